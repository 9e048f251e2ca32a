/// @file
/// @brief The Compare contract: what a pattern's Compare argument, Greater
/// (greater.hpp), Less (less.hpp) or an ordering of a user's own, keeps.
///
/// A procedure's Compare argument says which of two values is the better one.
/// Pattern code asks Compare()(a, b) and takes a as the new best only when it
/// is true. A Compare is a class with a default constructor and a const
/// operator()(a, b) that is a strict weak ordering of the values, true when a
/// is better than b and never true for equal values, so that on ties the
/// earlier value stays. It holds no state that a pattern would have to keep:
/// each comparison may use a new object. Patterns to which the order doesn't
/// matter, such as Summation and Counting, pass Greater<Value>. The shortest
/// word, an ordering of one's own:
///
/// @code
/// #include "maximumsearch.hpp"
/// #include "rangeenumerator.hpp"
///
/// struct Shorter {
///     bool operator()(const std::string& a, const std::string& b) const
///     { return a.size() < b.size(); }
/// };
/// class Shortest : public MaximumSearch<std::string, std::string, Shorter> {
/// protected:
///     std::string func(const std::string& e) const override { return e; }
/// };
/// const std::vector<std::string> words{"pear", "fig", "kiwi", "yam"};
/// RangeEnumerator enor(words);
/// Shortest pr;
/// pr.addEnumerator(&enor);
/// pr.run();                         // pr.best() == "fig": the earlier on ties
/// @endcode
///
/// This header includes greater.hpp and less.hpp, for the code that names
/// both through it.
#ifndef FAKTORIALIS_ORDERING_HPP
#define FAKTORIALIS_ORDERING_HPP

#if __cplusplus < 201703L
#error "faktorialis needs C++17 or later (-std=c++17)"
#else

#include "greater.hpp"
#include "less.hpp"

#endif  // C++17
#endif
