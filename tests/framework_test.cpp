// The framework on its own: IntervalEnumerator as a table of intervals, and
// the calling order and results of Procedure and Summation, recorded by a
// summation and an enumerator that log every call they receive.
#include <algorithm>
#include <climits>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "fixtures.hpp"
#include "hidden_run.hpp"
#include "intervalenumerator.hpp"
#include "summation.hpp"

namespace {

using testing_fixtures::Downward;
using testing_fixtures::Log;
using testing_fixtures::RecordingEnumerator;
using testing_fixtures::RowName;
using testing_fixtures::Upward;
using testing_fixtures::walk;
using testing_fixtures::withoutCurrent;
using Items = std::vector<int>;
using IntProcedure = Procedure<int, int, Greater<int>, false>;

// These asserts run at compile time: a changed default template argument, a lost virtual
// destructor or an enumeration made scoped stops the build before any test runs.
static_assert(std::is_abstract_v<Enumerator<int>>);
static_assert(std::is_abstract_v<Summation<int>>);
static_assert(std::is_same_v<Summation<int>, Summation<int, int>>, "Value defaults to Item");
static_assert(std::is_same_v<Procedure<int>, IntProcedure>, "the skeleton's defaults");
// Only Value is given here, so this shows that the default comparison follows Value: Greater<long
// long>, not Greater<int>.
static_assert(std::is_same_v<Procedure<int, long long>,
                             Procedure<int, long long, Greater<long long>, false>>);
static_assert(
    std::is_same_v<Procedure<int, int, Less<int>>, Procedure<int, int, Less<int>, false>>);
static_assert(std::has_virtual_destructor_v<IntervalEnumerator>);
static_assert(std::has_virtual_destructor_v<Summation<int>>);
static_assert(std::is_enum_v<IntProcedure::Exceptions>);
// is_enum_v would also accept an enum class; the conversion to int is what rules one out, and the
// comparison with 0 in the next assert relies on it.
static_assert(std::is_convertible_v<IntProcedure::Exceptions, int>, "an unscoped enumeration");
static_assert(IntProcedure::MISSING_ENUMERATOR == 0);

struct Interval {
    const char* name;
    int m, n;
    // The expected walk, in order, and empty when n < m. Its size also serves as the limit given
    // to walk().
    std::vector<int> items;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the row's name in its
// messages instead of the raw bytes of the struct.
void PrintTo(const Interval& c, std::ostream* os)
{
    *os << c.name;
}

class IntervalEnumeratorTest : public testing::TestWithParam<Interval> {};

TEST_P(IntervalEnumeratorTest, YieldsTheIntervalInAscendingOrder)
{
    const Interval& c = GetParam();
    IntervalEnumerator enor(c.m, c.n);
    // walk() stops after one item more than its limit, so an enumerator that runs on gives a
    // vector that is too long and fails the comparison. For 2 to 5 the limit is 4 and at most 5
    // items are collected.
    EXPECT_EQ(walk(enor, c.items.size()), c.items);
    EXPECT_TRUE(enor.end());
}

TEST_P(IntervalEnumeratorTest, FirstRestartsAfterTheEnd)
{
    const Interval& c = GetParam();
    IntervalEnumerator enor(c.m, c.n);
    // The returned items are dropped because this walk only has to leave the cursor at the end;
    // walk()'s own checks still count.
    walk(enor, c.items.size());
    EXPECT_EQ(walk(enor, c.items.size()), c.items);
}

TEST_P(IntervalEnumeratorTest, CopyWalksTheSameIntervalOnItsOwnCursor)
{
    const Interval& c = GetParam();
    // The original is const and never started, so the copy must get going by its own first().
    const IntervalEnumerator original(c.m, c.n);
    IntervalEnumerator copy = original;
    EXPECT_EQ(walk(copy, c.items.size()), c.items);
    // Assignment has to replace the bounds as well as the cursor. end() is asked before any new
    // first(), so it shows the cursor taken over from the finished copy; the walk after it shows
    // the bounds.
    IntervalEnumerator assigned(0, 0);
    assigned = copy;
    EXPECT_TRUE(assigned.end()) << "the copy of an ended walk is ended";
    EXPECT_EQ(walk(assigned, c.items.size()), c.items);
}

// The rows at the ends of int catch arithmetic that overflows. With n = INT_MAX an int cursor
// can't step to n + 1, and a test such as cursor > n would never become true. With m = INT_MAX and
// n = INT_MIN the interval is empty, though n - m doesn't fit an int either.
INSTANTIATE_TEST_SUITE_P(
    Intervals,
    IntervalEnumeratorTest,
    testing::Values(
        Interval{"TwoToFive", 2, 5, {2, 3, 4, 5}},
        Interval{"Single", 2, 2, {2}},
        Interval{"UpperBoundOneBelow", 2, 1, {}},
        Interval{"UpperBoundZero", 2, 0, {}},
        Interval{"UpperBoundNegative", 2, -7, {}},
        Interval{"NegativeBounds", -3, -1, {-3, -2, -1}},
        Interval{"AcrossZero", -1, 1, {-1, 0, 1}},
        Interval{"UpToIntMax", INT_MAX - 2, INT_MAX, {INT_MAX - 2, INT_MAX - 1, INT_MAX}},
        Interval{"IntMaxOnly", INT_MAX, INT_MAX, {INT_MAX}},
        Interval{"FromIntMin", INT_MIN, INT_MIN + 2, {INT_MIN, INT_MIN + 1, INT_MIN + 2}},
        Interval{"IntMinOnly", INT_MIN, INT_MIN, {INT_MIN}},
        Interval{"IntMaxToIntMin", INT_MAX, INT_MIN, {}}),
    RowName());

TEST(IntervalEnumerator, FirstRestartsInTheMiddleOfAWalk)
{
    IntervalEnumerator enor(2, 5);
    enor.first();
    enor.next();
    enor.next();
    // The cursor is now on the third item, neither at the start nor at the end. If first() left a
    // walk in progress alone, the next walk would give only 4 and 5.
    EXPECT_EQ(enor.current(), 4);
    EXPECT_EQ(walk(enor, 4), (std::vector<int>{2, 3, 4, 5}));
}

TEST(IntervalEnumerator, CopiesCarryTheirOwnCursor)
{
    // The interval ends at INT_MAX so that the copies must also carry whatever marks the end
    // there, since no int value lies past the last item.
    IntervalEnumerator enor(INT_MAX - 2, INT_MAX);
    enor.first();
    enor.next();
    IntervalEnumerator copy = enor;
    copy.next();
    EXPECT_EQ(enor.current(), INT_MAX - 1);
    EXPECT_EQ(copy.current(), INT_MAX);
    copy.next();
    EXPECT_TRUE(copy.end()) << "the step past INT_MAX, on the copy";
    EXPECT_FALSE(enor.end());
    // Before this, enor stands on INT_MAX - 1 and isn't ended, so a true end() afterwards can only
    // come from the assigned state.
    enor = copy;
    EXPECT_TRUE(enor.end()) << "assignment takes the cursor";
}

// ---------------------------------------------------------------------------
// Recording fixtures

// A product summation that logs each hook, then does what the framework's
// own hook (or, for the pure ones, a product) does.
class RecordingProduct : public Summation<int> {
public:
    explicit RecordingProduct(Log& log) : _log(log) {}
    // The initial value is what result() gives until a run's init() puts the neutral element in
    // its place.
    RecordingProduct(Log& log, int initial) : Summation<int>(initial), _log(log) {}

    // INT_MAX stands for "reject nothing", which holds as long as INT_MAX isn't itself among the
    // items; the same goes for throwAt.
    int rejectWhile = INT_MAX;         // whileCond rejects this item
    int skipModulo = 0;                // cond rejects items divisible by this, if not 0
    int throwAt = INT_MAX;             // func throws at this item
    // Mutable because add() is const. It only ever goes from true to false, so one wrong call
    // among many is still seen after the run.
    mutable bool addSawResult = true;  // add's first argument was always _result itself

protected:
    void init() override
    {
        _log.push_back("init");
        // The framework's init() asks neutral() for the starting result, which is why "neutral"
        // follows "init" in the expected logs.
        Summation<int>::init();
    }
    void first() override
    {
        _log.push_back("first()");
        // The framework's first() starts the enumerator. The hook is logged with parentheses to
        // tell it from the enumerator's own "first" entry in the same log.
        Summation<int>::first();
    }
    bool loopCond() const override
    {
        _log.push_back("loopCond");
        return Summation<int>::loopCond();
    }
    bool whileCond(const int& e) const override
    {
        _log.push_back("whileCond:" + std::to_string(e));
        return e != rejectWhile;
    }
    void body(const int& e) override
    {
        _log.push_back("body:" + std::to_string(e));
        // The framework's body() calls cond() and, if that accepts the item, func() and add(), so
        // their entries follow this one.
        Summation<int>::body(e);
    }
    bool cond(const int& e) const override
    {
        _log.push_back("cond:" + std::to_string(e));
        // Zero is tested first because e % 0 is undefined. With skipModulo 2, item 4 is skipped
        // and 5 is kept.
        return skipModulo == 0 || e % skipModulo != 0;
    }
    int func(const int& e) const override
    {
        _log.push_back("func:" + std::to_string(e));
        // The throw comes after the log entry but before add() is reached, so the result still
        // holds the product of the earlier items.
        if (e == throwAt) {
            throw std::string("func failed");
        }
        return e;
    }
    int neutral() const override
    {
        _log.push_back("neutral");
        // 1 leaves a product unchanged, so an empty walk gives 1 and the first accepted item is
        // logged as "add:1*2".
        return 1;
    }
    int add(const int& a, const int& b) const override
    {
        _log.push_back("add:" + std::to_string(a) + "*" + std::to_string(b));
        // The addresses are compared, not the values: a copy of the result would be equal to it
        // but lie elsewhere.
        if (&a != &result()) {
            addSawResult = false;
        }
        return a * b;
    }

private:
    // A reference, so that an enumerator given the same log interleaves its calls with the hooks'
    // in one sequence. The const hooks can still append to it, and the log must outlive the
    // object.
    Log& _log;
};

// ---------------------------------------------------------------------------
// The hooks a run calls, as a table: the items, what whileCond() rejects and
// cond() skips, and the result and the calls (current() aside: the skeleton
// may ask it any number of times). Each row runs on both paths, on a fresh
// product and on one whose last run, over other items, left another result.

struct HookCase {
    const char* name;
    Items items;
    int rejectWhile;  // INT_MAX: none
    int skipModulo;   // 0: none
    int result;
    // The calls in order, without the current() entries. For items 2 to 6 with 5 rejected, 2, 3
    // and 4 are folded to 24 and the log stops at "whileCond:5": no body() and no next() follow a
    // rejection.
    Log log;
};

void PrintTo(const HookCase& c, std::ostream* os)
{
    *os << c.name;
}

class SummationHooksTest : public testing::TestWithParam<std::tuple<HookCase, Path>> {};

TEST_P(SummationHooksTest, CallsTheHooksInTheDocumentedOrder)
{
    const HookCase& c = std::get<0>(GetParam());
    const Path path = std::get<1>(GetParam());
    for (const bool afterAnotherRun : {false, true}) {
        SCOPED_TRACE(afterAnotherRun ? "after another run" : "first run");
        Log log;
        RecordingProduct pr(log);
        pr.rejectWhile = c.rejectWhile;
        pr.skipModulo = c.skipModulo;
        if (afterAnotherRun) {
            // The product of -3, -2 and -1 is -6, or 3 when even items are skipped, and no row
            // expects either. A result left over from this run therefore can't pass for the right
            // one.
            IntervalEnumerator other(-3, -1);
            pr.addEnumerator(&other);
            runOn(path, pr);
            ASSERT_NE(pr.result(), c.result) << "the run before must leave another result";
            // The hooks of the earlier run were logged too; the comparison below is for the second
            // run alone.
            log.clear();
        }
        RecordingEnumerator enor(log, c.items);
        // After another run this also replaces the pointer to `other`, which ended with the block
        // above, so it must come before the next run.
        pr.addEnumerator(&enor);
        runOn(path, pr);
        EXPECT_EQ(pr.result(), c.result);
        EXPECT_EQ(withoutCurrent(log), c.log);
        EXPECT_TRUE(pr.addSawResult) << "add() must receive _result itself, not a copy";
    }
}

constexpr int kNone = INT_MAX;

// One line an item.
// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Hooks,
    SummationHooksTest,
    testing::Combine(
        testing::Values(
            HookCase{"EveryItem", {2, 3}, kNone, 0, 6,
                     {"init", "neutral", "first()", "first",
                      "loopCond", "end:false", "whileCond:2", "body:2", "cond:2", "func:2", "add:1*2", "next",
                      "loopCond", "end:false", "whileCond:3", "body:3", "cond:3", "func:3", "add:2*3", "next",
                      "loopCond", "end:true"}},
            HookCase{"EmptyGivesTheNeutralElement", {}, kNone, 0, 1,
                     {"init", "neutral", "first()", "first", "loopCond", "end:true"}},
            HookCase{"WhileCondRejectingTheFirstItemSkipsEveryBody", {2, 3, 4, 5}, 2, 0, 1,
                     {"init", "neutral", "first()", "first",
                      "loopCond", "end:false", "whileCond:2"}},
            HookCase{"WhileCondStopsTheWalkAtTheRejectedItem", {2, 3, 4, 5, 6}, 5, 0, 2 * 3 * 4,
                     {"init", "neutral", "first()", "first",
                      "loopCond", "end:false", "whileCond:2", "body:2", "cond:2", "func:2", "add:1*2", "next",
                      "loopCond", "end:false", "whileCond:3", "body:3", "cond:3", "func:3", "add:2*3", "next",
                      "loopCond", "end:false", "whileCond:4", "body:4", "cond:4", "func:4", "add:6*4", "next",
                      "loopCond", "end:false", "whileCond:5"}},
            HookCase{"CondSkipsItemsWithoutCallingFunc", {2, 3, 4, 5, 6, 7}, kNone, 2, 3 * 5 * 7,
                     {"init", "neutral", "first()", "first",
                      "loopCond", "end:false", "whileCond:2", "body:2", "cond:2", "next",
                      "loopCond", "end:false", "whileCond:3", "body:3", "cond:3", "func:3", "add:1*3", "next",
                      "loopCond", "end:false", "whileCond:4", "body:4", "cond:4", "next",
                      "loopCond", "end:false", "whileCond:5", "body:5", "cond:5", "func:5", "add:3*5", "next",
                      "loopCond", "end:false", "whileCond:6", "body:6", "cond:6", "next",
                      "loopCond", "end:false", "whileCond:7", "body:7", "cond:7", "func:7", "add:15*7", "next",
                      "loopCond", "end:true"}}),
        testing::Values(Path::Visible, Path::Hidden)),
    RowName());
// clang-format on

// Each test runs on both paths: on the object itself, where the optimiser
// sees every type, and through a base reference it can't see through.
class SummationTest : public testing::TestWithParam<Path> {
protected:
    // The procedure is a parameter because some tests build their own, with a constructor value,
    // instead of using pr.
    void run(RecordingProduct& procedure) { runOn(GetParam(), procedure); }

    // Declared before pr, which keeps a reference to it: members are built in this order and
    // destroyed in reverse. GoogleTest makes a new fixture object for each test, so the log starts
    // empty.
    Log log;
    RecordingProduct pr{log};
};

TEST_P(SummationTest, RunWithoutEnumeratorThrowsBeforeAnyHook)
{
    // 42 differs from the neutral element 1, so the last check also shows that init() didn't touch
    // the result.
    RecordingProduct fresh(log, 42);
    EXPECT_EQ(fresh.result(), 42);
    try {
        run(fresh);
        // FAIL() returns from the test at once; reaching it means that the missing enumerator went
        // unnoticed.
        FAIL() << "run() returned";
    } catch (const IntProcedure::Exceptions& e) {
        EXPECT_EQ(e, IntProcedure::MISSING_ENUMERATOR);
    }
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(fresh.result(), 42);
}

TEST_P(SummationTest, NullEnumeratorReplacesAnEarlierOne)
{
    IntervalEnumerator enor(2, 5);
    pr.addEnumerator(&enor);
    // Lending a null pointer isn't an error in itself, but it must not be ignored either: the run
    // would then walk 2 to 5 instead of throwing.
    pr.addEnumerator(nullptr);
    EXPECT_THROW(run(pr), IntProcedure::Exceptions);
    EXPECT_TRUE(log.empty());
}

TEST_P(SummationTest, SecondAddEnumeratorIsTheOneWalked)
{
    IntervalEnumerator first(2, 6);
    IntervalEnumerator second(3, 4);
    pr.addEnumerator(&first);
    pr.addEnumerator(&second);
    run(pr);
    // 3 * 4 is 12; walking the first interval would give 720, and walking both 8640.
    EXPECT_EQ(pr.result(), 12);
}

TEST_P(SummationTest, ExceptionFromAHookPassesOutAndKeepsTheResult)
{
    IntervalEnumerator enor(2, 6);
    pr.throwAt = 4;
    pr.addEnumerator(&enor);
    // A try block instead of EXPECT_THROW, so that the text of the exception can be checked as
    // well as its type.
    try {
        run(pr);
        FAIL() << "run() returned";
    } catch (const std::string& e) {
        EXPECT_EQ(e, "func failed");
    }
    // 2 and 3 were folded before func() threw at 4, so the partial product 6 stays readable.
    EXPECT_EQ(pr.result(), 2 * 3);
}

TEST_P(SummationTest, ConstructorValueHoldsUntilTheFirstRun)
{
    RecordingProduct seeded(log, 42);
    IntervalEnumerator enor(2, 4);
    seeded.addEnumerator(&enor);
    EXPECT_EQ(seeded.result(), 42);
    run(seeded);
    // 2 * 3 * 4 is 24. Had the run gone on from the constructor's value, it would be 1008.
    EXPECT_EQ(seeded.result(), 24);
}

INSTANTIATE_TEST_SUITE_P(Paths,
                         SummationTest,
                         testing::Values(Path::Visible, Path::Hidden),
                         RowName());

// ---------------------------------------------------------------------------
// A first() that starts the walk elsewhere

// Sums the items from the third on: its first() moves the enumerator two
// items on from where the enumerator's own first() puts it.
class SumFromTheThird : public Summation<int> {
protected:
    int func(const int& e) const override { return e; }
    int neutral() const override { return 0; }
    int add(const int& a, const int& b) const override { return a + b; }
    void first() override
    {
        // This must come first: it puts the enumerator on its first item, and next() isn't allowed
        // before that.
        Summation<int>::first();
        // end() is asked before each step, so with fewer than two items the loop stops at the end
        // instead of stepping past it. After two steps the count stops it without another end().
        for (int skip = 0; skip < 2 && !_enor->end(); ++skip) {
            _enor->next();
        }
    }
};

TEST(FirstOverride, TheWalkStartsWhereItLeavesTheEnumerator)
{
    for (const Path path : {Path::Visible, Path::Hidden}) {
        SCOPED_TRACE(testing_fixtures::nameOf(path));
        Log log;
        RecordingEnumerator enor(log, {1, 10, 100, 1000});
        SumFromTheThird pr;
        pr.addEnumerator(&enor);
        runOn(path, pr);
        // 1 and 10 are skipped and 100 + 1000 remain. In the log below, the first two pairs of
        // "end:false" and "next" come from the hook, the rest from the run's own loop.
        EXPECT_EQ(pr.result(), 1100);
        // clang-format off
        EXPECT_EQ(withoutCurrent(log), (Log{"first", "end:false", "next", "end:false", "next",
                                            "end:false", "next",
                                            "end:false", "next",
                                            "end:true"}));
        // clang-format on
    }
}

// ---------------------------------------------------------------------------
// A hook that replaces the enumerator during a run

// A sum that, in `hook` at item `at` (in init(), at once), starts a second
// enumerator and lends it to the procedure.
class SwitchingSum : public Summation<int> {
public:
    // The log and the second enumerator are kept by reference, so both must outlive the procedure.
    SwitchingSum(Log& log, std::string hook, int at, Enumerator<int>& other)
        : _log(log), _hook(std::move(hook)), _at(at), _other(other)
    {
    }

protected:
    int func(const int& e) const override { return e; }
    int neutral() const override { return 0; }
    int add(const int& a, const int& b) const override { return a + b; }
    void init() override
    {
        // The framework's init() sets the result before the switch. The run then calls first() on
        // whichever enumerator is lent by now, so the new one is started twice: "b.first" appears
        // two times in the log.
        Summation<int>::init();
        if (_hook == "init") {
            switchEnumerator();
        }
    }
    bool whileCond(const int& e) const override
    {
        // The switch happens between the check of an item and its body(), so body() gets the new
        // enumerator's current item. At item 2 the 2 is never added, but 10 is: 1 + 10 + 11 + 12 =
        // 34.
        if (_hook == "whileCond" && e == _at) {
            // A const hook that changes the procedure, through a pointer
            // to itself: only a test does that.
            _self->switchEnumerator();
        }
        return true;
    }
    void body(const int& e) override
    {
        // The item is added before the switch, so 2 still counts. The next() that follows then
        // moves the new enumerator from 10 to 11, and 10 is never added: 1 + 2 + 11 + 12 = 26.
        Summation<int>::body(e);
        if (_hook == "body" && e == _at) {
            switchEnumerator();
        }
    }

private:
    void switchEnumerator()
    {
        _log.push_back("switch");
        // A run calls first() only at its start, so an enumerator lent later must already be
        // started; otherwise its first call could be a forbidden next().
        _other.first();
        addEnumerator(&_other);
    }

    Log& _log;
    std::string _hook;
    int _at;
    Enumerator<int>& _other;
    // Holds a non-const pointer to this object, through which the const whileCond() can call
    // switchEnumerator(). The object must not be copied, as the copy's pointer would still lead to
    // the original.
    SwitchingSum* _self = this;
};

struct SwitchCase {
    const char* name;
    const char* hook;
    // The item at which the switch happens; "init" switches at once and ignores it.
    int at;
    int result;
    Log log;
};

void PrintTo(const SwitchCase& c, std::ostream* os)
{
    *os << c.name;
}

class SwitchTest : public testing::TestWithParam<std::tuple<SwitchCase, Path>> {};

TEST_P(SwitchTest, EveryLaterStepUsesTheNewEnumerator)
{
    const SwitchCase& c = std::get<0>(GetParam());
    const Path path = std::get<1>(GetParam());
    Log log;
    // Both enumerators write to one log, and the prefixes tell them apart. After the switch no
    // "a." entry may follow.
    RecordingEnumerator a(log, {1, 2, 3}, "a.");
    RecordingEnumerator b(log, {10, 11, 12}, "b.");
    SwitchingSum pr(log, c.hook, c.at, b);
    pr.addEnumerator(&a);
    runOn(path, pr);
    EXPECT_EQ(pr.result(), c.result);
    EXPECT_EQ(withoutCurrent(log), c.log);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Hooks,
    SwitchTest,
    testing::Combine(
        testing::Values(
            SwitchCase{"InInit", "init", 0, 10 + 11 + 12,
                       {"switch", "b.first", "b.first",
                        "b.end:false", "b.next",
                        "b.end:false", "b.next",
                        "b.end:false", "b.next",
                        "b.end:true"}},
            SwitchCase{"InWhileCond", "whileCond", 2, 1 + 10 + 11 + 12,
                       {"a.first",
                        "a.end:false", "a.next",
                        "a.end:false", "switch", "b.first",
                        "b.next",
                        "b.end:false", "b.next",
                        "b.end:false", "b.next",
                        "b.end:true"}},
            SwitchCase{"InBody", "body", 2, 1 + 2 + 11 + 12,
                       {"a.first",
                        "a.end:false", "a.next",
                        "a.end:false", "switch", "b.first",
                        "b.next",
                        "b.end:false", "b.next",
                        "b.end:false", "b.next",
                        "b.end:true"}}),
        testing::Values(Path::Visible, Path::Hidden)),
    RowName());
// clang-format on

// A hook that replaces the enumerator with one of another type in the same
// storage and lends it: the run must call the new object's operations, though
// its address is the old one's.

// A sum over the enumerator of `slot` that, in `hook` at item `at`, puts a
// Downward(from, to) in its place, starts it and lends it.
class InPlaceSum : public Summation<int> {
public:
    InPlaceSum(testing_fixtures::Slot& slot, std::string hook, int at, Downward down)
        : _slot(slot), _hook(std::move(hook)), _at(at), _down(std::move(down))
    {
    }

protected:
    int func(const int& e) const override { return e; }
    int neutral() const override { return 0; }
    int add(const int& a, const int& b) const override { return a + b; }
    bool whileCond(const int& e) const override
    {
        if (_hook == "whileCond" && e == _at) {
            _self->replace();
        }
        return true;
    }
    void body(const int& e) override
    {
        // The item is folded before the replacement, so at item 1 the 1 counts, and the step after
        // body() takes the new enumerator from 300 to 299.
        Summation<int>::body(e);
        if (_hook == "body" && e == _at) {
            replace();
        }
    }

private:
    void replace()
    {
        // This ends the enumerator that the procedure still points to, so nothing may use the old
        // pointer until addEnumerator() lends the returned one.
        Enumerator<int>* const enor = _slot.replace(_down);
        // A Downward's cursor is 0 before first(), and 0 is below 298, so without this call the
        // new walk would count as ended at once.
        enor->first();
        addEnumerator(enor);
    }

    testing_fixtures::Slot& _slot;
    std::string _hook;
    int _at;
    // Copied into the slot at the replacement; the walk moves the slot's copy and leaves this one
    // as it was.
    Downward _down;
    InPlaceSum* _self = this;
};

struct InPlaceCase {
    const char* name;
    const char* hook;
    int at;
    // The sum tells which operations ran. If Upward's were still called after the switch in
    // body(), next() would go from 300 to 301, which is past 298 for an Upward, and the sum would
    // stay 1 instead of 598.
    int result;
};

void PrintTo(const InPlaceCase& c, std::ostream* os)
{
    *os << c.name;
}

class InPlaceTest
    : public testing::TestWithParam<std::tuple<InPlaceCase, testing_fixtures::Storage, Path>> {};

TEST_P(InPlaceTest, TheNewObjectIsWalked)
{
    const InPlaceCase& c = std::get<0>(GetParam());
    // Declared before the procedure, which holds a reference to the slot and a pointer into it, so
    // it outlives both uses.
    testing_fixtures::Slot slot(std::get<1>(GetParam()), Upward(1, 3));
    InPlaceSum pr(slot, c.hook, c.at, Downward(300, 298));
    pr.addEnumerator(slot.get());
    runOn(std::get<2>(GetParam()), pr);
    EXPECT_EQ(pr.result(), c.result);
}

INSTANTIATE_TEST_SUITE_P(
    Hooks,
    InPlaceTest,
    testing::Combine(testing::Values(
                         // body() at 1: next() moves the new one on from 300.
                         InPlaceCase{"InBody", "body", 1, 1 + 299 + 298},
                         // whileCond() at 2: the new one's 300 goes to body().
                         InPlaceCase{"InWhileCond", "whileCond", 2, 1 + 300 + 299 + 298}),
                     testing::Values(testing_fixtures::Storage::VARIANT,
                                     testing_fixtures::Storage::UNIQUE_PTR),
                     testing::Values(Path::Visible, Path::Hidden)),
    RowName());

// ---------------------------------------------------------------------------
// Other item and value types

class WordEnumerator : public Enumerator<std::string> {
public:
    explicit WordEnumerator(std::vector<std::string> words) : _words(std::move(words)) {}
    void first() override { _ind = 0; }
    void next() override { ++_ind; }
    bool end() const override { return _ind >= _words.size(); }
    // There is no range check here: the caller must have called first() and seen end() return
    // false.
    std::string current() const override { return _words[_ind]; }

private:
    std::vector<std::string> _words;
    std::size_t _ind = 0;
};

// Joins the non-empty words with blanks; Value defaults to std::string.
class Sentence : public Summation<std::string> {
protected:
    std::string func(const std::string& e) const override { return e; }
    std::string neutral() const override { return ""; }
    std::string add(const std::string& a, const std::string& b) const override
    {
        // Nothing joined yet means that b stands alone, so no blank leads the sentence. The order
        // of the arguments matters: the result so far must come in as a, the new word as b.
        return a.empty() ? b : a + " " + b;
    }
    // Without this, an empty word would still add its blank.
    bool cond(const std::string& e) const override { return !e.empty(); }
};

TEST(SummationTypes, FoldsStringsInEnumerationOrder)
{
    WordEnumerator enor({"", "termeszetes", "", "szam"});
    Sentence pr;
    pr.addEnumerator(&enor);
    pr.run();
    EXPECT_EQ(pr.result(), "termeszetes szam");
}

// Sum of the squares of the odd items, in a wider value type than the items.
class OddSquares : public Summation<int, long long> {
protected:
    // 1LL comes first so that the whole product is computed in long long; e * e alone would
    // overflow int for items near INT_MAX.
    long long func(const int& e) const override { return 1LL * e * e; }
    long long neutral() const override { return 0; }
    long long add(const long long& a, const long long& b) const override { return a + b; }
    // Compared with 0 and not with 1, because e % 2 is -1 for a negative odd item.
    bool cond(const int& e) const override { return e % 2 != 0; }
};

TEST(SummationTypes, WiderValueTypeThanItems)
{
    // INT_MAX - 2 and INT_MAX are odd, and the even item between them is skipped. With a 32-bit
    // int and a 64-bit long long, the two squares add up to 2^63 - 2^34 + 10, which just fits,
    // while a single one is far beyond int.
    IntervalEnumerator enor(INT_MAX - 2, INT_MAX);
    OddSquares pr;
    pr.addEnumerator(&enor);
    pr.run();
    // Stored as long long so that the expected squares are computed in the wide type too.
    const long long a = INT_MAX - 2, b = INT_MAX;
    EXPECT_EQ(pr.result(), a * a + b * b);
}

}  // namespace
