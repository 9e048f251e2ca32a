// Compiled, never run: a consumer that turns the global names off and
// declares names of its own that the framework also has. With
// FAKTORIALIS_NO_GLOBAL_NAMES the framework's names are only in namespace
// faktorialis, so the consumer's Less, Counting, Enumerator, Error and Best
// are its own.
#define FAKTORIALIS_NO_GLOBAL_NAMES

#include "algorithms.hpp"
#include "composedenumerator.hpp"
#include "counting.hpp"
#include "detail/streamreader.hpp"
#include "enumeratorrange.hpp"
#include "error.hpp"
#include "faktorialis.hpp"
#include "greater.hpp"
#include "groupenumerator.hpp"
#include "intervalenumerator.hpp"
#include "less.hpp"
#include "linearsearch.hpp"
#include "maximumsearch.hpp"
#include "mergeenumerator.hpp"
#include "ordererror.hpp"
#include "ordering.hpp"
#include "pairenumerator.hpp"
#include "procedure.hpp"
#include "rangeenumerator.hpp"
#include "recordenumerator.hpp"
#include "streamenumerator.hpp"
#include "streamerror.hpp"
#include "summation.hpp"
#include "usageerror.hpp"

struct Less {
    int rank = 0;
};
struct Counting {
    long count = 0;
};
struct Enumerator {
    bool done = true;
};
struct Error {
    int code = 0;
};
struct Best {
    int score = 0;
};

class SmallestSquare : public faktorialis::MaximumSearch<int, int, faktorialis::Less<int>> {
protected:
    int func(const int& e) const override { return e * e; }
};

int smallestSquare()
{
    faktorialis::IntervalEnumerator enor(-3, 3);
    SmallestSquare pr;
    pr.addEnumerator(&enor);
    pr.run();
    const Less mine{pr.best()};
    return mine.rank;
}

// The calls, unqualified: found through the enumerator's namespace.
unsigned long long evens()
{
    faktorialis::IntervalEnumerator enor(1, 10);
    return count(enor, [](int e) { return e % 2 == 0; });
}
