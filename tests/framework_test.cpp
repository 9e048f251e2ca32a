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

#include "hidden_run.hpp"
#include "intervalenumerator.hpp"
#include "summation.hpp"

namespace {

using IntProcedure = Procedure<int, int, Greater<int>, false>;

static_assert(std::is_abstract_v<Enumerator<int>>);
static_assert(std::is_abstract_v<Summation<int>>);
static_assert(std::is_same_v<Summation<int>, Summation<int, int>>, "Value defaults to Item");
static_assert(std::is_base_of_v<IntProcedure, Summation<int, int>>);
static_assert(std::is_base_of_v<Procedure<int, long long, Greater<long long>, false>,
                                Summation<int, long long>>);
static_assert(std::has_virtual_destructor_v<IntervalEnumerator>);
static_assert(std::has_virtual_destructor_v<Summation<int>>);
static_assert(!std::is_enum_v<IntProcedure> && std::is_enum_v<IntProcedure::Exceptions>);
static_assert(std::is_convertible_v<IntProcedure::Exceptions, int>, "an unscoped enumeration");
static_assert(sizeof(IntProcedure::Exceptions) == 4);
static_assert(IntProcedure::MISSING_ENUMERATOR == 0);

// Walks `enor` from first() to end(), asking current() twice per element, and
// gives up after `limit` elements so that a broken end() can't hang the test.
std::vector<int> walk(Enumerator<int>& enor, std::size_t limit)
{
    std::vector<int> items;
    for (enor.first(); !enor.end() && items.size() <= limit; enor.next()) {
        const int item = enor.current();
        // A second call must give the same item; the analyser can't know that
        // current() is virtual and may be wrong.
        // cppcheck-suppress knownConditionTrueFalse
        EXPECT_EQ(item, enor.current()) << "current() changed without next()";
        EXPECT_FALSE(enor.end()) << "end() changed without next()";
        items.push_back(item);
    }
    return items;
}

struct Interval {
    const char* name;
    int m, n;
    std::vector<int> items;
};

void PrintTo(const Interval& c, std::ostream* os)
{
    *os << c.name;
}

class IntervalEnumeratorTest : public testing::TestWithParam<Interval> {};

TEST_P(IntervalEnumeratorTest, YieldsTheIntervalInAscendingOrder)
{
    const Interval& c = GetParam();
    IntervalEnumerator enor(c.m, c.n);
    EXPECT_EQ(walk(enor, c.items.size()), c.items);
    EXPECT_TRUE(enor.end());
}

TEST_P(IntervalEnumeratorTest, FirstRestartsAfterTheEnd)
{
    const Interval& c = GetParam();
    IntervalEnumerator enor(c.m, c.n);
    walk(enor, c.items.size());
    EXPECT_EQ(walk(enor, c.items.size()), c.items);
}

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
    [](const testing::TestParamInfo<Interval>& row) { return row.param.name; });

TEST(IntervalEnumerator, FirstRestartsInTheMiddleOfAWalk)
{
    IntervalEnumerator enor(2, 5);
    enor.first();
    enor.next();
    enor.next();
    EXPECT_EQ(enor.current(), 4);
    EXPECT_EQ(walk(enor, 4), (std::vector<int>{2, 3, 4, 5}));
}

// ---------------------------------------------------------------------------
// Recording fixtures

using Log = std::vector<std::string>;

// Passes every call on to an IntervalEnumerator and logs it, after `prefix`.
class RecordingEnumerator : public Enumerator<int> {
public:
    RecordingEnumerator(Log& log, int m, int n, std::string prefix = "")
        : _log(log), _inner(m, n), _prefix(std::move(prefix))
    {
    }
    void first() override
    {
        _log.push_back(_prefix + "first");
        _inner.first();
    }
    void next() override
    {
        _log.push_back(_prefix + "next");
        _inner.next();
    }
    bool end() const override
    {
        const bool ended = _inner.end();
        _log.push_back(_prefix + (ended ? "end:true" : "end:false"));
        return ended;
    }
    int current() const override
    {
        const int item = _inner.current();
        _log.push_back(_prefix + "current:" + std::to_string(item));
        return item;
    }

private:
    Log& _log;
    IntervalEnumerator _inner;
    std::string _prefix;
};

// A product summation that logs each hook, then does what the framework's
// own hook (or, for the pure ones, a product) does.
class RecordingProduct : public Summation<int> {
public:
    explicit RecordingProduct(Log& log) : _log(log) {}
    RecordingProduct(Log& log, int initial) : Summation<int>(initial), _log(log) {}

    int rejectWhile = INT_MAX;         // whileCond rejects this item
    int skipModulo = 0;                // cond rejects items divisible by this, if not 0
    int throwAt = INT_MAX;             // func throws at this item
    mutable bool addSawResult = true;  // add's first argument was always _result itself

protected:
    void init() override
    {
        _log.push_back("init");
        Summation<int>::init();
    }
    void first() override
    {
        _log.push_back("first()");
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
        Summation<int>::body(e);
    }
    bool cond(const int& e) const override
    {
        _log.push_back("cond:" + std::to_string(e));
        return skipModulo == 0 || e % skipModulo != 0;
    }
    int func(const int& e) const override
    {
        _log.push_back("func:" + std::to_string(e));
        if (e == throwAt) {
            throw std::string("func failed");
        }
        return e;
    }
    int neutral() const override
    {
        _log.push_back("neutral");
        return 1;
    }
    int add(const int& a, const int& b) const override
    {
        _log.push_back("add:" + std::to_string(a) + "*" + std::to_string(b));
        if (&a != &result()) {
            addSawResult = false;
        }
        return a * b;
    }

private:
    Log& _log;
};

// Each test runs on both paths: on the object itself, where the optimiser
// sees every type, and through a base reference it can't see through.
class SummationTest : public testing::TestWithParam<Path> {
protected:
    void run(RecordingProduct& procedure) { runOn(GetParam(), procedure); }

    Log log;
    RecordingProduct pr{log};
};

TEST_P(SummationTest, CallsEveryHookInTheDocumentedOrder)
{
    RecordingEnumerator enor(log, 2, 3);
    pr.addEnumerator(&enor);
    run(pr);
    EXPECT_EQ(pr.result(), 6);
    // One line an element.
    // clang-format off
    EXPECT_EQ(log, (Log{"init", "neutral", "first()", "first",
                        "loopCond", "end:false", "current:2", "whileCond:2",
                        "current:2", "body:2", "cond:2", "func:2", "add:1*2", "next",
                        "loopCond", "end:false", "current:3", "whileCond:3",
                        "current:3", "body:3", "cond:3", "func:3", "add:2*3", "next",
                        "loopCond", "end:true"}));
    // clang-format on
    EXPECT_TRUE(pr.addSawResult) << "add() must receive _result itself, not a copy";
}

TEST_P(SummationTest, EmptyEnumerationGivesTheNeutralElement)
{
    RecordingEnumerator enor(log, 2, 1);
    pr.addEnumerator(&enor);
    run(pr);
    EXPECT_EQ(pr.result(), 1);
    EXPECT_EQ(log, (Log{"init", "neutral", "first()", "first", "loopCond", "end:true"}));
}

TEST_P(SummationTest, RunWithoutEnumeratorThrowsBeforeAnyHook)
{
    RecordingProduct fresh(log, 42);
    EXPECT_EQ(fresh.result(), 42);
    try {
        run(fresh);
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
    pr.addEnumerator(nullptr);
    EXPECT_THROW(run(pr), IntProcedure::Exceptions);
    EXPECT_TRUE(log.empty());
}

TEST_P(SummationTest, WhileCondRejectingTheFirstItemSkipsEveryBody)
{
    RecordingEnumerator enor(log, 2, 5);
    pr.rejectWhile = 2;
    pr.addEnumerator(&enor);
    run(pr);
    EXPECT_EQ(pr.result(), 1);
    EXPECT_EQ(log,
              (Log{"init",
                   "neutral",
                   "first()",
                   "first",
                   "loopCond",
                   "end:false",
                   "current:2",
                   "whileCond:2"}));
}

TEST_P(SummationTest, WhileCondStopsTheWalkAtTheRejectedItem)
{
    IntervalEnumerator enor(2, 10);
    pr.rejectWhile = 5;
    pr.addEnumerator(&enor);
    run(pr);
    EXPECT_EQ(pr.result(), 2 * 3 * 4);
}

TEST_P(SummationTest, CondSkipsItemsWithoutCallingFunc)
{
    IntervalEnumerator enor(2, 7);
    pr.skipModulo = 2;
    pr.addEnumerator(&enor);
    run(pr);
    EXPECT_EQ(pr.result(), 3 * 5 * 7);
    for (const char* skipped : {"func:2", "func:4", "func:6"}) {
        EXPECT_EQ(std::count(log.begin(), log.end(), skipped), 0) << skipped;
    }
    EXPECT_EQ(std::count(log.begin(), log.end(), "cond:6"), 1);
}

TEST_P(SummationTest, SecondRunGivesTheSameResult)
{
    IntervalEnumerator enor(2, 6);
    pr.addEnumerator(&enor);
    run(pr);
    EXPECT_EQ(pr.result(), 720);
    run(pr);
    EXPECT_EQ(pr.result(), 720);
}

TEST_P(SummationTest, SecondAddEnumeratorIsTheOneWalked)
{
    IntervalEnumerator first(2, 6);
    IntervalEnumerator second(3, 4);
    pr.addEnumerator(&first);
    pr.addEnumerator(&second);
    run(pr);
    EXPECT_EQ(pr.result(), 12);
}

TEST_P(SummationTest, ExceptionFromAHookPassesOutAndKeepsTheResult)
{
    IntervalEnumerator enor(2, 6);
    pr.throwAt = 4;
    pr.addEnumerator(&enor);
    try {
        run(pr);
        FAIL() << "run() returned";
    } catch (const std::string& e) {
        EXPECT_EQ(e, "func failed");
    }
    EXPECT_EQ(pr.result(), 2 * 3);
}

TEST_P(SummationTest, ConstructorValueHoldsUntilTheFirstRun)
{
    RecordingProduct seeded(log, 42);
    IntervalEnumerator enor(2, 4);
    seeded.addEnumerator(&enor);
    EXPECT_EQ(seeded.result(), 42);
    run(seeded);
    EXPECT_EQ(seeded.result(), 24);
}

INSTANTIATE_TEST_SUITE_P(Paths,
                         SummationTest,
                         testing::Values(Path::Visible, Path::Hidden),
                         [](const testing::TestParamInfo<Path>& path) {
                             return path.param == Path::Visible ? "Visible" : "Hidden";
                         });

// ---------------------------------------------------------------------------
// A hook that replaces the enumerator during a run

// A sum that, in `hook` at item `at` (in init(), at once), starts a second
// enumerator and lends it to the procedure.
class SwitchingSum : public Summation<int> {
public:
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
        Summation<int>::init();
        if (_hook == "init") {
            switchEnumerator();
        }
    }
    bool whileCond(const int& e) const override
    {
        if (_hook == "whileCond" && e == _at) {
            // A const hook that changes the procedure, through a pointer
            // to itself: only a test does that.
            _self->switchEnumerator();
        }
        return true;
    }
    void body(const int& e) override
    {
        Summation<int>::body(e);
        if (_hook == "body" && e == _at) {
            switchEnumerator();
        }
    }

private:
    void switchEnumerator()
    {
        _log.push_back("switch");
        _other.first();
        addEnumerator(&_other);
    }

    Log& _log;
    std::string _hook;
    int _at;
    Enumerator<int>& _other;
    SwitchingSum* _self = this;
};

struct SwitchCase {
    const char* name;
    const char* hook;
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
    RecordingEnumerator a(log, 1, 3, "a.");
    RecordingEnumerator b(log, 10, 12, "b.");
    SwitchingSum pr(log, c.hook, c.at, b);
    pr.addEnumerator(&a);
    runOn(path, pr);
    EXPECT_EQ(pr.result(), c.result);
    EXPECT_EQ(log, c.log);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Hooks,
    SwitchTest,
    testing::Combine(
        testing::Values(
            SwitchCase{"InInit", "init", 0, 10 + 11 + 12,
                       {"switch", "b.first", "b.first",
                        "b.end:false", "b.current:10", "b.current:10", "b.next",
                        "b.end:false", "b.current:11", "b.current:11", "b.next",
                        "b.end:false", "b.current:12", "b.current:12", "b.next",
                        "b.end:true"}},
            SwitchCase{"InWhileCond", "whileCond", 2, 1 + 10 + 11 + 12,
                       {"a.first",
                        "a.end:false", "a.current:1", "a.current:1", "a.next",
                        "a.end:false", "a.current:2", "switch", "b.first",
                        "b.current:10", "b.next",
                        "b.end:false", "b.current:11", "b.current:11", "b.next",
                        "b.end:false", "b.current:12", "b.current:12", "b.next",
                        "b.end:true"}},
            SwitchCase{"InBody", "body", 2, 1 + 2 + 11 + 12,
                       {"a.first",
                        "a.end:false", "a.current:1", "a.current:1", "a.next",
                        "a.end:false", "a.current:2", "a.current:2", "switch", "b.first",
                        "b.next",
                        "b.end:false", "b.current:11", "b.current:11", "b.next",
                        "b.end:false", "b.current:12", "b.current:12", "b.next",
                        "b.end:true"}}),
        testing::Values(Path::Visible, Path::Hidden)),
    [](const testing::TestParamInfo<std::tuple<SwitchCase, Path>>& row) {
        return std::string(std::get<0>(row.param).name) +
               (std::get<1>(row.param) == Path::Visible ? "Visible" : "Hidden");
    });
// clang-format on

// ---------------------------------------------------------------------------
// Other item and value types

class WordEnumerator : public Enumerator<std::string> {
public:
    explicit WordEnumerator(std::vector<std::string> words) : _words(std::move(words)) {}
    void first() override { _ind = 0; }
    void next() override { ++_ind; }
    bool end() const override { return _ind >= _words.size(); }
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
        return a.empty() ? b : a + " " + b;
    }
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
    long long func(const int& e) const override { return 1LL * e * e; }
    long long neutral() const override { return 0; }
    long long add(const long long& a, const long long& b) const override { return a + b; }
    bool cond(const int& e) const override { return e % 2 != 0; }
};

TEST(SummationTypes, WiderValueTypeThanItems)
{
    IntervalEnumerator enor(INT_MAX - 2, INT_MAX);
    OddSquares pr;
    pr.addEnumerator(&enor);
    pr.run();
    const long long a = INT_MAX - 2, b = INT_MAX;
    EXPECT_EQ(pr.result(), a * a + b * b);
}

}  // namespace
