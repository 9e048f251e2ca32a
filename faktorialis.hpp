/// @file
/// @brief Every public header of the framework in one include.
///
/// For a program that would rather not pick headers: all the enumerators,
/// the patterns, their function-call forms (algorithms.hpp), the orderings
/// and the errors; not parallel.hpp, which needs oneTBB and is included by
/// itself. A program that wants to compile faster includes only the
/// headers it uses. How many numbers of a stream are negative, and the
/// largest of them:
///
/// @code
/// std::istringstream in("3 -1 4 -1 5");
/// StreamEnumerator<int> numbers(in);
/// const auto negatives = count(numbers, [](int e) { return e < 0; });
/// use(negatives);                   // negatives == 2
///
/// std::istringstream again("3 -1 4 -1 5");
/// StreamEnumerator<int> more(again);
/// const auto top = maximum(more);   // top.best == 5
/// @endcode
///
/// The list below is checked against headers.txt, the list of the
/// framework's headers (the test `lists`): a public header that is missing
/// here, or an include of something that isn't one, fails it.
#ifndef FAKTORIALIS_FAKTORIALIS_HPP
#define FAKTORIALIS_FAKTORIALIS_HPP

#if __cplusplus < 201703L
#error "faktorialis needs C++17 or later (-std=c++17)"
#else

#include "algorithms.hpp"
#include "composedenumerator.hpp"
#include "copying.hpp"
#include "counting.hpp"
#include "enumerator.hpp"
#include "enumeratorrange.hpp"
#include "error.hpp"
#include "greater.hpp"
#include "groupenumerator.hpp"
#include "inplacesummation.hpp"
#include "intervalenumerator.hpp"
#include "less.hpp"
#include "linearsearch.hpp"
#include "maximumsearch.hpp"
#include "mergeenumerator.hpp"
#include "ordererror.hpp"
#include "ordering.hpp"
#include "pairenumerator.hpp"
#include "partitioning.hpp"
#include "procedure.hpp"
#include "rangeenumerator.hpp"
#include "recordenumerator.hpp"
#include "recordwriting.hpp"
#include "runtogether.hpp"
#include "streamenumerator.hpp"
#include "streamerror.hpp"
#include "summation.hpp"
#include "usageerror.hpp"
#include "writing.hpp"

#endif  // C++17
#endif
