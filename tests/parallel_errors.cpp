// What runParallel() can't split, one case a compile (parallel_errors.cmake
// compiles it with -DFAKTORIALIS_CASE=<name> and reads the message): each is a
// static_assert that says why.
#include <list>
#include <memory>
#include <vector>

#include "inplacesummation.hpp"
#include "intervalenumerator.hpp"
#include "parallel.hpp"
#include "rangeenumerator.hpp"

// The cases are chosen by the preprocessor, one a compile.
// NOLINTBEGIN(cppcoreguidelines-macro-usage)
#define CASE(name) (FAKTORIALIS_CASE_##name == FAKTORIALIS_CASE)
// The numbers have to be distinct and nonzero: in #if an identifier that is no macro counts as 0,
// so an unknown case equals none of them.
#define FAKTORIALIS_CASE_overridesFirst 1
#define FAKTORIALIS_CASE_overridesWhileCond 2
#define FAKTORIALIS_CASE_overridesLoopCond 3
#define FAKTORIALIS_CASE_overridesBody 4
#define FAKTORIALIS_CASE_noPattern 5
#define FAKTORIALIS_CASE_notCopyable 6
#define FAKTORIALIS_CASE_listRange 7
#define FAKTORIALIS_CASE_ownEnumerator 8
#define FAKTORIALIS_CASE_publicOverride 9
#define FAKTORIALIS_CASE_splits 10
#define FAKTORIALIS_CASE_noMerge 11
#define FAKTORIALIS_CASE_finalClass 12
// NOLINTEND(cppcoreguidelines-macro-usage)

namespace {

// Without a case of its own this is a plain Counting that differs from it in cond() alone. Each
// case adds a single member, so a failed compile can be put down to that member.
class Evens : public Counting<int> {
protected:
    bool cond(const int& e) const override { return e % 2 == 0; }
#if CASE(overridesFirst)
    void first() override
    {
        _enor->first();
    }
#elif CASE(overridesWhileCond)
    bool whileCond(const int& e) const override
    {
        return e < 10;
    }
#elif CASE(overridesBody)
    void body(const int& e) override
    {
        // Calls the base and changes no answer: the override itself is the case, not what it does.
        Counting<int>::body(e);
    }
#elif CASE(notCopyable)
    // A unique_ptr member deletes the implicit copy constructor, so Evens can't be copied.
    std::unique_ptr<int> _owned;
#endif
#if CASE(publicOverride)
public:
    // The same hook as in overridesWhileCond, here in a public section.
    bool whileCond(const int& e) const override
    {
        return e < 10;
    }
#endif
};

class Decided : public LinearSearch<int> {
protected:
    bool cond(const int& e) const override { return e == 5; }
#if CASE(overridesLoopCond)
    bool loopCond() const override
    {
        return LinearSearch<int>::loopCond();
    }
#endif
};

class Folded : public InPlaceSummation<int, long long> {
protected:
    // add() takes an int item, not a second long long, so it gives no way to join two partial
    // sums; Merged adds that with merge().
    long long neutral() const override { return 0; }
    void add(long long& a, const int& e) const override { a += e; }
};

/// Folded, with the merge of two partial sums.
class Merged : public Folded {
protected:
    void merge(long long& a, long long&& later) const override { a += later; }
};

/// A procedure of no pattern.
class Plain : public Procedure<int> {
protected:
    // Has none of the parallelPart(), parallelJoin() and parallelSettle() that Extremes in
    // parallel_test.cpp declares for itself.
    void init() override {}
    void body(const int& /*e*/) override {}
};

// Evens but for `final`, which forbids deriving from it.
class Sealed final : public Counting<int> {
protected:
    bool cond(const int& e) const override { return e % 2 == 0; }
};

/// An enumerator without the splitting operations.
class Countdown : public Enumerator<int> {
public:
    // Walks 10 down to 0, eleven items, but declares no itemCount() or part() to cut them by.
    void first() override { _ind = 10; }
    void next() override { --_ind; }
    bool end() const override { return _ind < 0; }
    int current() const override { return _ind; }

private:
    int _ind = 0;
};

}  // namespace

void compiled()
{
    IntervalEnumerator enor(1, 100);
#if CASE(noPattern)
    Plain plain;
    runParallel(plain, enor);
#elif CASE(noMerge)
    Folded folded;
    runParallel(folded, enor);
#elif CASE(finalClass)
    Sealed sealed;
    runParallel(sealed, enor);
#elif CASE(listRange)
    // A list's iterators are bidirectional: reaching the k-th item takes k steps.
    std::list<int> items{1, 2, 3};
    RangeEnumerator range(items);
    Evens evens;
    runParallel(evens, range);
#elif CASE(ownEnumerator)
    Countdown countdown;
    Evens evens;
    runParallel(evens, countdown);
#elif CASE(overridesLoopCond)
    Decided decided;
    runParallel(decided, enor);
#elif CASE(splits)
    Evens evens;
    runParallel(evens, enor);
    std::vector<int> v{1, 2, 3};
    RangeEnumerator range(v);
    runParallel(evens, range);
    Decided decided;
    // No enumerator is passed, so its type has to be named.
    runParallel<IntervalEnumerator>(decided);
    Merged merged;
    runParallel(merged, range);
#else
    // The cases that change Evens itself all end here.
    Evens evens;
    runParallel(evens, enor);
#endif
}
