// The patterns built on the skeleton: Counting, MaximumSearch and
// LinearSearch as tables of enumerations and expected results, the calling
// order of the searches recorded by an enumerator that logs every call, and
// RangeEnumerator over the standard containers.
#include <array>
#include <climits>
#include <forward_list>
#include <list>
#include <set>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "counting.hpp"
#include "fixtures.hpp"
#include "hidden_run.hpp"
#include "intervalenumerator.hpp"
#include "less.hpp"
#include "linearsearch.hpp"
#include "maximumsearch.hpp"
#include "rangeenumerator.hpp"
#include "summation.hpp"

namespace {

using testing_fixtures::CountedRecordingEnumerator;
using testing_fixtures::Downward;
using testing_fixtures::Log;
using testing_fixtures::nameOf;
using testing_fixtures::RecordingEnumerator;
using testing_fixtures::RowName;
using testing_fixtures::Upward;
using testing_fixtures::walk;
using testing_fixtures::withoutCurrent;
using Items = std::vector<int>;

constexpr std::array<Path, 2> kPaths{Path::Visible, Path::Hidden};

// Every row of the pattern tables runs twice: on a fresh procedure, and on
// one whose last run, over other items, left other results.
constexpr std::array<bool, 2> kAfterAnotherRun{false, true};

const char* runName(bool afterAnotherRun)
{
    return afterAnotherRun ? "after another run" : "first run";
}

// ---------------------------------------------------------------------------
// Types

static_assert(Greater<int>()(2, 1) && !Greater<int>()(1, 1) && !Greater<int>()(1, 2));
static_assert(Greater<int>()(INT_MAX, INT_MIN) && !Greater<int>()(INT_MIN, INT_MAX));
static_assert(Less<int>()(1, 2) && !Less<int>()(1, 1) && !Less<int>()(2, 1));
static_assert(Less<int>()(INT_MIN, INT_MAX) && !Less<int>()(INT_MAX, INT_MIN));

static_assert(!std::is_abstract_v<Counting<int>>, "every item counts by default");
static_assert(std::is_abstract_v<MaximumSearch<int>> && std::is_abstract_v<LinearSearch<int>>);
static_assert(std::has_virtual_destructor_v<Counting<int>>);

// IntervalEnumerator(INT_MIN, INT_MAX) has 2^32 items; the count holds them.
using Count = std::remove_cv_t<std::remove_reference_t<decltype(Counting<int>().result())>>;
static_assert(std::is_same_v<Count, unsigned long long>);

// Building from a container deduces its const iterator; a temporary container
// is refused, copies and moves of an enumerator are not.
using VectorEnumerator = RangeEnumerator<Items::const_iterator>;
static_assert(
    std::is_same_v<decltype(RangeEnumerator(std::declval<const Items&>())), VectorEnumerator>);
// NOLINTNEXTLINE(cppcoreguidelines-avoid-c-arrays,modernize-avoid-c-arrays): a plain array
static_assert(std::is_same_v<decltype(RangeEnumerator(std::declval<const int (&)[3]>())),
                             RangeEnumerator<const int*>>);
static_assert(std::is_same_v<decltype(RangeEnumerator(std::declval<Items::iterator>(),
                                                      std::declval<Items::iterator>())),
                             RangeEnumerator<Items::iterator>>);
static_assert(std::is_base_of_v<Enumerator<int>, VectorEnumerator>);
static_assert(std::is_base_of_v<Enumerator<std::string>,
                                RangeEnumerator<std::list<std::string>::const_iterator>>);
static_assert(std::is_constructible_v<VectorEnumerator, const Items&>);
static_assert(!std::is_constructible_v<VectorEnumerator, Items>, "would dangle");
static_assert(!std::is_convertible_v<const Items&, VectorEnumerator>, "explicit");
static_assert(std::is_copy_constructible_v<VectorEnumerator> &&
              std::is_move_constructible_v<VectorEnumerator>);

// ---------------------------------------------------------------------------
// Fixtures

// Properties the rows choose from; a plain pointer keeps the rows literal.
using Property = bool (*)(int);
bool any(int /*e*/)
{
    return true;
}
bool even(int e)
{
    return e % 2 == 0;
}
bool negative(int e)
{
    return e < 0;
}
bool nonNegative(int e)
{
    return e >= 0;
}

// Counts the items with the row's property.
class CountIf : public Counting<int> {
public:
    explicit CountIf(Property property) : _property(property) {}

protected:
    bool cond(const int& e) const override { return _property(e); }

private:
    Property _property;
};

// The best magnitude, in a type wide enough for that of INT_MIN, over the
// items with the row's property. Item and value differ, so a row can tell
// which of two items with the same magnitude won.
template <typename Compare>
class BestMagnitude : public MaximumSearch<int, long long, Compare> {
public:
    explicit BestMagnitude(Property property, Log* log = nullptr) : _property(property), _log(log)
    {
    }

protected:
    long long func(const int& e) const override
    {
        record("func:" + std::to_string(e));
        return e < 0 ? -static_cast<long long>(e) : e;
    }
    bool cond(const int& e) const override
    {
        record("cond:" + std::to_string(e));
        return _property(e);
    }

private:
    void record(const std::string& entry) const
    {
        if (_log != nullptr) {
            _log->push_back(entry);
        }
    }
    Property _property;
    Log* _log;
};

// Searches for the row's property, logging each cond() when asked to.
template <bool optimist>
class Search : public LinearSearch<int, optimist> {
public:
    explicit Search(Property property, Log* log = nullptr) : _property(property), _log(log) {}

protected:
    bool cond(const int& e) const override
    {
        if (_log != nullptr) {
            _log->push_back("cond:" + std::to_string(e));
        }
        return _property(e);
    }

private:
    Property _property;
    Log* _log;
};

// Runs `pr` over `items`, after a run over `before` if there is one: the
// results of a table row, also as a second run.
template <typename Procedure>
void runOver(Procedure& pr, const Items& items, const Items* before)
{
    if (before != nullptr) {
        RangeEnumerator enor(*before);
        pr.addEnumerator(&enor);
        pr.run();
    }
    RangeEnumerator enor(items);
    pr.addEnumerator(&enor);
    pr.run();
}

// ---------------------------------------------------------------------------
// Counting

struct CountingCase {
    const char* name;
    Items items;
    Property property;
    unsigned long long count;
};

void PrintTo(const CountingCase& c, std::ostream* os)
{
    *os << c.name;
}

class CountingTest : public testing::TestWithParam<CountingCase> {};

// The count of the row's property over `items`, after a run over `before`
// if there is one.
unsigned long long countIf(const Items& items, Property property, const Items* before = nullptr)
{
    CountIf pr(property);
    runOver(pr, items, before);
    return pr.result();
}

const Items kOtherCountingItems{-2, -4, -6, -8, -10, -12, -14};

TEST_P(CountingTest, CountsTheItemsWithTheProperty)
{
    const CountingCase& c = GetParam();
    for (const bool afterAnotherRun : kAfterAnotherRun) {
        SCOPED_TRACE(runName(afterAnotherRun));
        if (afterAnotherRun) {
            ASSERT_NE(countIf(kOtherCountingItems, c.property), c.count)
                << "the run before must leave another result";
        }
        EXPECT_EQ(countIf(c.items, c.property, afterAnotherRun ? &kOtherCountingItems : nullptr),
                  c.count);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Enumerations,
    CountingTest,
    testing::Values(CountingCase{"Empty", {}, any, 0},
                    CountingCase{"EmptyFiltered", {}, even, 0},
                    CountingCase{"Single", {7}, any, 1},
                    CountingCase{"SingleNotQualifying", {7}, even, 0},
                    CountingCase{"EveryItem", {1, 1, 2, 3, 5}, any, 5},
                    CountingCase{"EqualItemsEachCount", {4, 4, 1, 4}, even, 3},
                    CountingCase{"NoneQualifies", {1, 3, 5}, even, 0},
                    CountingCase{"Extremes", {INT_MIN, 0, INT_MAX}, negative, 1},
                    CountingCase{"ExtremesUnfiltered", {INT_MAX, INT_MIN}, any, 2}),
    RowName());

TEST(Counting, IntervalsAtTheEndsOfInt)
{
    IntervalEnumerator low(INT_MIN, INT_MIN + 2);
    IntervalEnumerator high(INT_MAX - 3, INT_MAX);
    CountIf pr(even);
    pr.addEnumerator(&low);
    pr.run();
    EXPECT_EQ(pr.result(), 2U);
    pr.addEnumerator(&high);
    pr.run();
    EXPECT_EQ(pr.result(), 2U);
}

// Counts the even items, logging each cond().
class LoggedEvenCount : public Counting<int> {
public:
    explicit LoggedEvenCount(Log& log) : _log(log) {}

protected:
    bool cond(const int& e) const override
    {
        _log.push_back("cond:" + std::to_string(e));
        return e % 2 == 0;
    }

private:
    Log& _log;
};

TEST(Counting, AsksCondOncePerItem)
{
    for (const Path path : kPaths) {
        SCOPED_TRACE(nameOf(path));
        Log log;
        RecordingEnumerator enor(log, {3, 2});
        LoggedEvenCount pr(log);
        pr.addEnumerator(&enor);
        runOn(path, pr);
        EXPECT_EQ(pr.result(), 1U);
        // clang-format off
        EXPECT_EQ(withoutCurrent(log), (Log{"first",
                                            "end:false", "cond:3", "next",
                                            "end:false", "cond:2", "next",
                                            "end:true"}));
        // clang-format on
    }
}

// 2^32 items: a count of 32 bits would wrap to 0. Seconds where the walk is
// optimised, far longer where it isn't, so only in optimised builds.
TEST(Counting, EveryIntIsCounted)
{
#ifdef NDEBUG
    IntervalEnumerator enor(INT_MIN, INT_MAX);
    Counting<int> pr;
    pr.addEnumerator(&enor);
    pr.run();
    EXPECT_EQ(pr.result(), 1ULL << 32U);
#else
    GTEST_SKIP() << "2^32 items: optimised builds only";
#endif
}

TEST(Counting, BeforeTheFirstRunIsZero)
{
    EXPECT_EQ(CountIf(even).result(), 0U);
}

// ---------------------------------------------------------------------------
// MaximumSearch

struct MaximumCase {
    const char* name;
    Items items;
    Property property;
    bool minimum;  // Less instead of Greater
    bool found;
    long long best;
    int bestItem;
};

void PrintTo(const MaximumCase& c, std::ostream* os)
{
    *os << c.name;
}

using MaximumResults = std::tuple<bool, long long, int>;

// found(), best() and item() of a search over `items`, after a run over
// `before` if there is one.
template <typename Compare>
MaximumResults bestMagnitude(const Items& items, Property property, const Items* before)
{
    BestMagnitude<Compare> pr(property);
    runOver(pr, items, before);
    return {pr.found(), pr.best(), pr.item()};
}

MaximumResults bestMagnitude(const MaximumCase& c, const Items& items, const Items* before)
{
    return c.minimum ? bestMagnitude<Less<long long>>(items, c.property, before)
                     : bestMagnitude<Greater<long long>>(items, c.property, before);
}

// Found under every property and order, and better than most rows' best.
const Items kOtherMaximumItems{-8, 0};

class MaximumSearchTest : public testing::TestWithParam<MaximumCase> {};

TEST_P(MaximumSearchTest, FindsTheEarliestBestValue)
{
    const MaximumCase& c = GetParam();
    const MaximumResults expected{c.found, c.best, c.bestItem};
    for (const bool afterAnotherRun : kAfterAnotherRun) {
        SCOPED_TRACE(runName(afterAnotherRun));
        if (afterAnotherRun) {
            ASSERT_NE(bestMagnitude(c, kOtherMaximumItems, nullptr), expected)
                << "the run before must leave other results";
        }
        const auto [found, best, bestItem] =
            bestMagnitude(c, c.items, afterAnotherRun ? &kOtherMaximumItems : nullptr);
        EXPECT_EQ(found, c.found);
        EXPECT_EQ(best, c.best);
        EXPECT_EQ(bestItem, c.bestItem);
    }
}

constexpr bool kMax = false;
constexpr bool kMin = true;
constexpr long long kIntMinMagnitude = 2147483648LL;

INSTANTIATE_TEST_SUITE_P(
    Enumerations,
    MaximumSearchTest,
    testing::Values(
        MaximumCase{"EmptyMax", {}, any, kMax, false, 0, 0},
        MaximumCase{"EmptyMin", {}, any, kMin, false, 0, 0},
        MaximumCase{"SingleMax", {-7}, any, kMax, true, 7, -7},
        MaximumCase{"SingleMin", {-7}, any, kMin, true, 7, -7},
        MaximumCase{"NoneQualifiesMax", {1, 3, 5}, even, kMax, false, 0, 0},
        MaximumCase{"NoneQualifiesMin", {1, 3, 5}, even, kMin, false, 0, 0},
        MaximumCase{"TieEarliestWinsMax", {3, -3, 1, 3}, any, kMax, true, 3, 3},
        MaximumCase{"TieEarliestNegativeWinsMax", {1, -3, 3}, any, kMax, true, 3, -3},
        MaximumCase{"TieEarliestWinsMin", {2, -1, 1}, any, kMin, true, 1, -1},
        MaximumCase{"TieEarliestPositiveWinsMin", {2, 1, -1}, any, kMin, true, 1, 1},
        MaximumCase{"AllEqual", {5, 5, 5}, any, kMax, true, 5, 5},
        MaximumCase{"SameItemsMax", {4, -9, 2, 7}, any, kMax, true, 9, -9},
        MaximumCase{"SameItemsMin", {4, -9, 2, 7}, any, kMin, true, 2, 2},
        MaximumCase{"FilterSkipsTheBestMax", {9, 4, -6, 3}, even, kMax, true, 6, -6},
        MaximumCase{"FilterSkipsTheBestMin", {3, 4, -6, 1}, even, kMin, true, 4, 4},
        MaximumCase{"BestIsLast", {1, 2, 3}, any, kMax, true, 3, 3},
        MaximumCase{
            "ExtremesMax", {0, INT_MAX, INT_MIN}, any, kMax, true, kIntMinMagnitude, INT_MIN},
        MaximumCase{"ExtremesMin", {INT_MIN, INT_MAX}, any, kMin, true, INT_MAX, INT_MAX},
        MaximumCase{
            "IntMinFilteredOut", {INT_MIN, INT_MAX}, nonNegative, kMax, true, INT_MAX, INT_MAX}),
    RowName());

// Value defaults to Item, Compare to Greater: the largest item itself.
class Largest : public MaximumSearch<int> {
protected:
    int func(const int& e) const override { return e; }
};

TEST(MaximumSearch, DefaultsFindTheLargestItem)
{
    const Items items{INT_MIN, -1, INT_MAX, 0};
    RangeEnumerator enor(items);
    Largest pr;
    pr.addEnumerator(&enor);
    pr.run();
    EXPECT_TRUE(pr.found());
    EXPECT_EQ(pr.best(), INT_MAX);
    EXPECT_EQ(pr.item(), INT_MAX);
}

TEST(MaximumSearch, CallsFuncOncePerQualifyingItem)
{
    for (const Path path : kPaths) {
        SCOPED_TRACE(nameOf(path));
        Log log;
        RecordingEnumerator enor(log, {3, 2, 4});
        BestMagnitude<Greater<long long>> pr(even, &log);
        pr.addEnumerator(&enor);
        runOn(path, pr);
        EXPECT_EQ(pr.best(), 4);
        // clang-format off
        EXPECT_EQ(withoutCurrent(log), (Log{"first",
                                            "end:false", "cond:3", "next",
                                            "end:false", "cond:2", "func:2", "next",
                                            "end:false", "cond:4", "func:4", "next",
                                            "end:true"}));
        // clang-format on
    }
}

// Other value types: the least string in the order of std::string's <.
class FirstWord : public MaximumSearch<std::string, std::string, Less<std::string>> {
protected:
    std::string func(const std::string& e) const override { return e; }
    bool cond(const std::string& e) const override { return !e.empty(); }
};

TEST(MaximumSearch, StringsUnderLess)
{
    const std::list<std::string> words{"szam", "", "termeszetes", "faktorialis", "szam"};
    RangeEnumerator enor(words);
    FirstWord pr;
    pr.addEnumerator(&enor);
    pr.run();
    EXPECT_EQ(pr.best(), "faktorialis");
}

TEST(MaximumSearch, NothingFoundGivesEmptyStrings)
{
    const std::vector<std::string> words{"", ""};
    RangeEnumerator enor(words);
    FirstWord pr;
    pr.addEnumerator(&enor);
    pr.run();
    EXPECT_FALSE(pr.found());
    EXPECT_EQ(pr.best(), "");
    EXPECT_EQ(pr.item(), "");
}

TEST(MaximumSearch, BeforeTheFirstRunNothingIsFound)
{
    const BestMagnitude<Greater<long long>> pr(any);
    EXPECT_FALSE(pr.found());
    EXPECT_EQ(pr.best(), 0);
    EXPECT_EQ(pr.item(), 0);
    const FirstWord words;
    EXPECT_FALSE(words.found());
    EXPECT_EQ(words.best(), "");
    EXPECT_EQ(words.item(), "");
}

// ---------------------------------------------------------------------------
// LinearSearch

struct SearchCase {
    const char* name;
    Items items;
    Property property;
    bool optimist;
    bool result;
    int item;
};

void PrintTo(const SearchCase& c, std::ostream* os)
{
    *os << c.name;
}

// The answer and the deciding item of a search over `items`, after a run
// over `before` if there is one.
template <bool optimist>
std::pair<bool, int> search(const Items& items, Property property, const Items* before)
{
    Search<optimist> pr(property);
    runOver(pr, items, before);
    return {pr.result(), pr.item()};
}

std::pair<bool, int> search(const SearchCase& c, const Items& items, const Items* before)
{
    return c.optimist ? search<true>(items, c.property, before)
                      : search<false>(items, c.property, before);
}

// Another answer or another deciding item than every row's.
const Items kOtherSearchItems{-6, 7};

class LinearSearchTest : public testing::TestWithParam<SearchCase> {};

TEST_P(LinearSearchTest, AnswersAndNamesTheDecidingItem)
{
    const SearchCase& c = GetParam();
    for (const bool afterAnotherRun : kAfterAnotherRun) {
        SCOPED_TRACE(runName(afterAnotherRun));
        if (afterAnotherRun) {
            ASSERT_NE(search(c, kOtherSearchItems, nullptr), std::make_pair(c.result, c.item))
                << "the run before must leave other results";
        }
        const auto [result, item] =
            search(c, c.items, afterAnotherRun ? &kOtherSearchItems : nullptr);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(item, c.item);
    }
}

constexpr bool kSome = false;  // pessimist: is there an item with cond?
constexpr bool kAll = true;    // optimist: do all items have cond?

INSTANTIATE_TEST_SUITE_P(
    Enumerations,
    LinearSearchTest,
    testing::Values(
        SearchCase{"EmptySome", {}, even, kSome, false, 0},
        SearchCase{"EmptyAll", {}, even, kAll, true, 0},
        SearchCase{"SingleFoundSome", {-4}, negative, kSome, true, -4},
        SearchCase{"SingleNotFoundSome", {4}, negative, kSome, false, 0},
        SearchCase{"SingleHoldsAll", {4}, nonNegative, kAll, true, 0},
        SearchCase{"SingleFailsAll", {-4}, nonNegative, kAll, false, -4},
        SearchCase{"FirstMatchDecidesSome", {1, -2, -3}, negative, kSome, true, -2},
        SearchCase{"FirstFailureDecidesAll", {1, -2, -3}, nonNegative, kAll, false, -2},
        SearchCase{"NoneQualifiesSome", {1, 3, 5}, even, kSome, false, 0},
        SearchCase{"NoneQualifiesAll", {1, 3, 5}, even, kAll, false, 1},
        SearchCase{"EveryItemQualifiesSome", {2, 4}, even, kSome, true, 2},
        SearchCase{"EveryItemQualifiesAll", {2, 4}, even, kAll, true, 0},
        SearchCase{"SameItemsSome", {2, 4, 5, 6}, even, kSome, true, 2},
        SearchCase{"SameItemsAll", {2, 4, 5, 6}, even, kAll, false, 5},
        SearchCase{"IntMinLastSome", {5, INT_MAX, INT_MIN}, negative, kSome, true, INT_MIN},
        SearchCase{"IntMinLastAll", {0, INT_MAX, INT_MIN}, nonNegative, kAll, false, INT_MIN},
        SearchCase{"ExtremesHoldAll", {0, INT_MAX}, nonNegative, kAll, true, 0},
        SearchCase{"IntMaxIsOdd", {INT_MIN, INT_MAX}, even, kAll, false, INT_MAX}),
    RowName());

// The exact calls a search makes. run() asks current() once for loopCond()
// and once for body(); at the deciding item it stops before body().
struct StopCase {
    const char* name;
    Items items;
    bool optimist;
    Log log;
};

void PrintTo(const StopCase& c, std::ostream* os)
{
    *os << c.name;
}

class LinearSearchStopTest : public testing::TestWithParam<std::tuple<StopCase, Path>> {};

// The calls a search for an even item makes over a Recorder of c.items, on
// `path`, with cond() logged.
template <typename Recorder>
Log searchCalls(const StopCase& c, Path path)
{
    Log log;
    Recorder enor(log, c.items);
    if (c.optimist) {
        Search<true> pr(even, &log);
        pr.addEnumerator(&enor);
        runOn(path, pr);
    } else {
        Search<false> pr(even, &log);
        pr.addEnumerator(&enor);
        runOn(path, pr);
    }
    return log;
}

TEST_P(LinearSearchStopTest, NeverTouchesTheEnumeratorPastTheDecidingItem)
{
    const StopCase& c = std::get<0>(GetParam());
    EXPECT_EQ(searchCalls<RecordingEnumerator>(c, std::get<1>(GetParam())), c.log);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Enumerations,
    LinearSearchStopTest,
    testing::Combine(testing::Values(
        StopCase{"SomeStopsAtTheFirstMatch", {1, 2, 3, 4}, kSome,
                 {"first",
                  "end:false", "current:1", "cond:1", "current:1", "next",
                  "end:false", "current:2", "cond:2"}},
        StopCase{"SomeStopsAtTheVeryFirstItem", {2, 3}, kSome,
                 {"first", "end:false", "current:2", "cond:2"}},
        StopCase{"SomeWithoutMatchWalksToTheEnd", {1, 3}, kSome,
                 {"first",
                  "end:false", "current:1", "cond:1", "current:1", "next",
                  "end:false", "current:3", "cond:3", "current:3", "next",
                  "end:true"}},
        StopCase{"AllStopsAtTheFirstFailure", {2, 4, 5, 6}, kAll,
                 {"first",
                  "end:false", "current:2", "cond:2", "current:2", "next",
                  "end:false", "current:4", "cond:4", "current:4", "next",
                  "end:false", "current:5", "cond:5"}},
        StopCase{"AllWithoutFailureWalksToTheEnd", {2, 4}, kAll,
                 {"first",
                  "end:false", "current:2", "cond:2", "current:2", "next",
                  "end:false", "current:4", "cond:4", "current:4", "next",
                  "end:true"}},
        StopCase{"EmptyAsksEndOnly", {}, kAll, {"first", "end:true"}}),
        testing::ValuesIn(kPaths)),
    RowName());
// clang-format on

// Over an enumerator that tells how many items are left, the search asks
// itemsLeft() once, after first(), and takes four items at a time without
// asking end() as long as the count lasts; the last items, fewer than four,
// it walks asking end() as before.
class LinearSearchBlockTest : public testing::TestWithParam<std::tuple<StopCase, Path>> {};

TEST_P(LinearSearchBlockTest, AsksEndOncePerFourItems)
{
    const StopCase& c = std::get<0>(GetParam());
    EXPECT_EQ(withoutCurrent(searchCalls<CountedRecordingEnumerator>(c, std::get<1>(GetParam()))),
              c.log);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Enumerations,
    LinearSearchBlockTest,
    testing::Combine(testing::Values(
        StopCase{"SomeStopsInTheSecondBlock", {1, 3, 5, 7, 9, 2, 11, 13, 15}, kSome,
                 {"first", "itemsLeft:9",
                  "cond:1", "next", "cond:3", "next", "cond:5", "next", "cond:7", "next",
                  "cond:9", "next", "cond:2"}},
        StopCase{"SomeStopsAtTheFirstItem", {2, 1, 3, 5}, kSome,
                 {"first", "itemsLeft:4", "cond:2"}},
        StopCase{"SomeWithoutMatchEndsStepByStep", {1, 3, 5, 7, 9, 11}, kSome,
                 {"first", "itemsLeft:6",
                  "cond:1", "next", "cond:3", "next", "cond:5", "next", "cond:7", "next",
                  "end:false", "cond:9", "next",
                  "end:false", "cond:11", "next",
                  "end:true"}},
        StopCase{"AllWithoutFailureWalksFourByFour", {2, 4, 6, 8, 10, 12, 14, 16}, kAll,
                 {"first", "itemsLeft:8",
                  "cond:2", "next", "cond:4", "next", "cond:6", "next", "cond:8", "next",
                  "cond:10", "next", "cond:12", "next", "cond:14", "next", "cond:16", "next",
                  "end:true"}},
        StopCase{"AllStopsAtTheLastItemOfABlock", {2, 4, 6, 7, 8}, kAll,
                 {"first", "itemsLeft:5",
                  "cond:2", "next", "cond:4", "next", "cond:6", "next", "cond:7"}},
        StopCase{"FewerThanFourStepByStep", {1, 3, 4}, kSome,
                 {"first", "itemsLeft:3",
                  "end:false", "cond:1", "next",
                  "end:false", "cond:3", "next",
                  "end:false", "cond:4"}},
        StopCase{"EmptyAsksEndOnce", {}, kAll, {"first", "itemsLeft:0", "end:true"}}),
        testing::ValuesIn(kPaths)),
    RowName());
// clang-format on

// A pessimist search for an even item that, in cond() at item `at`, starts a
// second enumerator and lends it to the procedure.
class SwitchingSearch : public LinearSearch<int> {
public:
    SwitchingSearch(Log& log, int at, Enumerator<int>& other) : _log(log), _at(at), _other(other) {}

protected:
    bool cond(const int& e) const override
    {
        _log.push_back("cond:" + std::to_string(e));
        if (e == _at) {
            switchEnumerator();
        }
        return e % 2 == 0;
    }

    // A const hook that changes the procedure, through a pointer to itself:
    // only a test does that.
    void switchEnumerator() const
    {
        _log.push_back("switch");
        _other.first();
        _self->addEnumerator(&_other);
    }

private:
    Log& _log;
    int _at;
    Enumerator<int>& _other;
    SwitchingSearch* _self = this;
};

// The same search switching at the start of its `at`-th loopCond() call
// instead, before LinearSearch::loopCond() decides on the new enumerator's
// first item.
class LoopCondSwitchingSearch : public SwitchingSearch {
public:
    LoopCondSwitchingSearch(Log& log, int at, Enumerator<int>& other)
        : SwitchingSearch(log, INT_MIN, other), _at(at)
    {
    }

protected:
    bool loopCond() const override
    {
        if (++_calls == _at) {
            switchEnumerator();
        }
        return SwitchingSearch::loopCond();
    }

private:
    int _at;
    mutable int _calls = 0;
};

struct SearchSwitchCase {
    const char* name;
    bool inLoopCond;  // switches in loopCond() at call `at`, else in cond() at item `at`
    int at;
    Log log;
};

void PrintTo(const SearchSwitchCase& c, std::ostream* os)
{
    *os << c.name;
}

class LinearSearchSwitchTest : public testing::TestWithParam<std::tuple<SearchSwitchCase, Path>> {};

// The calls of a search over a (counted, "a.") that switches to b
// (counted, "b.") where the row says.
template <typename Searcher>
Log switchCalls(const SearchSwitchCase& c, Path path)
{
    Log log;
    CountedRecordingEnumerator a(log, {1, 3, 5, 7, 9}, "a.");
    CountedRecordingEnumerator b(log, {11, 4}, "b.");
    Searcher pr(log, c.at, b);
    pr.addEnumerator(&a);
    runOn(path, pr);
    EXPECT_TRUE(pr.result());
    EXPECT_EQ(pr.item(), 4);
    return withoutCurrent(log);
}

// The count the first enumerator gave holds for it alone: after the switch,
// within the first block, the search asks the new one's end() before each of
// its items.
TEST_P(LinearSearchSwitchTest, AReplacedEnumeratorIsAskedForItsEnd)
{
    const SearchSwitchCase& c = std::get<0>(GetParam());
    const Path path = std::get<1>(GetParam());
    EXPECT_EQ(c.inLoopCond ? switchCalls<LoopCondSwitchingSearch>(c, path)
                           : switchCalls<SwitchingSearch>(c, path),
              c.log);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Hooks,
    LinearSearchSwitchTest,
    testing::Combine(testing::Values(
        SearchSwitchCase{"InCond", false, 3,
                         {"a.first", "a.itemsLeft:5",
                          "cond:1", "a.next",
                          "cond:3", "switch", "b.first",
                          "b.next",
                          "b.end:false", "cond:4"}},
        SearchSwitchCase{"InLoopCond", true, 2,
                         {"a.first", "a.itemsLeft:5",
                          "cond:1", "a.next",
                          "switch", "b.first", "b.end:false", "cond:11",
                          "b.next",
                          "b.end:false", "cond:4"}}),
        testing::ValuesIn(kPaths)),
    RowName());
// clang-format on

// A search for an item of at least 100 over the enumerator of `slot` that,
// in `hook` (cond() at item `at`, or loopCond() at its `at`-th call), puts
// `down` in its place, starts it and lends it.
class InPlaceSearch : public LinearSearch<int> {
public:
    InPlaceSearch(testing_fixtures::Slot& slot, std::string hook, int at, Downward down)
        : _slot(slot), _hook(std::move(hook)), _at(at), _down(std::move(down))
    {
    }

protected:
    bool cond(const int& e) const override
    {
        if (_hook == "cond" && e == _at) {
            replace();
        }
        return e >= 100;
    }
    bool loopCond() const override
    {
        if (_hook == "loopCond" && ++_calls == _at) {
            replace();
        }
        return LinearSearch<int>::loopCond();
    }

private:
    // A const hook that changes the procedure: only a test does that.
    void replace() const
    {
        Enumerator<int>* const enor = _slot.replace(_down);
        enor->first();
        _self->addEnumerator(enor);
    }

    testing_fixtures::Slot& _slot;
    std::string _hook;
    int _at;
    Downward _down;
    mutable int _calls = 0;
    InPlaceSearch* _self = this;
};

struct InPlaceSearchCase {
    const char* name;
    const char* hook;
    int at;
    int downFrom, downTo;
    bool result;
    int item;
};

void PrintTo(const InPlaceSearchCase& c, std::ostream* os)
{
    *os << c.name;
}

class LinearSearchInPlaceTest
    : public testing::TestWithParam<
          std::tuple<InPlaceSearchCase, testing_fixtures::Storage, Path>> {};

// Within the first block over Upward(1, 8), the enumerator is replaced by a
// Downward in the same storage: the search walks the new object, asking its
// end(), though its address is the old one's.
TEST_P(LinearSearchInPlaceTest, TheNewObjectIsWalked)
{
    const InPlaceSearchCase& c = std::get<0>(GetParam());
    testing_fixtures::Slot slot(std::get<1>(GetParam()), Upward(1, 8));
    InPlaceSearch pr(slot, c.hook, c.at, Downward(c.downFrom, c.downTo));
    pr.addEnumerator(slot.get());
    runOn(std::get<2>(GetParam()), pr);
    EXPECT_EQ(pr.result(), c.result);
    EXPECT_EQ(pr.item(), c.item);
}

INSTANTIATE_TEST_SUITE_P(
    Hooks,
    LinearSearchInPlaceTest,
    testing::Combine(testing::Values(
                         // cond() at 2 decides on the old item; 300 goes to body().
                         InPlaceSearchCase{"InCond", "cond", 2, 300, 290, true, 299},
                         InPlaceSearchCase{"InLoopCond", "loopCond", 2, 300, 290, true, 300},
                         // The new enumerator is empty: its end() must be asked.
                         InPlaceSearchCase{"EmptyInLoopCond", "loopCond", 2, 300, 301, false, 0}),
                     testing::Values(testing_fixtures::Storage::VARIANT,
                                     testing_fixtures::Storage::UNIQUE_PTR),
                     testing::ValuesIn(kPaths)),
    RowName());

// A search that also stops at a sentinel, with whileCond() and cond()
// logged.
class LoggedNegativeBeforeZero : public LinearSearch<int> {
public:
    explicit LoggedNegativeBeforeZero(Log& log) : _log(log) {}

protected:
    bool cond(const int& e) const override
    {
        _log.push_back("cond:" + std::to_string(e));
        return e < 0;
    }
    bool whileCond(const int& e) const override
    {
        _log.push_back("whileCond:" + std::to_string(e));
        return e != 0;
    }

private:
    Log& _log;
};

// whileCond() ends the search undecided, comes before cond(), and cond() is
// not asked of the item that whileCond() rejects.
TEST(LinearSearch, WhileCondEndsTheSearchUndecidedBeforeCond)
{
    for (const Path path : kPaths) {
        SCOPED_TRACE(nameOf(path));
        Log log;
        RecordingEnumerator enor(log, {1, 0, -1});
        LoggedNegativeBeforeZero pr(log);
        pr.addEnumerator(&enor);
        runOn(path, pr);
        EXPECT_FALSE(pr.result());
        EXPECT_EQ(pr.item(), 0);
        // clang-format off
        EXPECT_EQ(log, (Log{"first",
                            "end:false", "current:1", "whileCond:1", "cond:1", "current:1", "next",
                            "end:false", "current:0", "whileCond:0"}));
        // clang-format on
    }
}

TEST(LinearSearch, BeforeTheFirstRunAnswersAsForNoItems)
{
    EXPECT_FALSE(Search<false>(even).result());
    EXPECT_TRUE(Search<true>(even).result());
    EXPECT_EQ(Search<true>(even).item(), 0);
}

// ---------------------------------------------------------------------------
// Overrides two levels below a pattern

// Counts the even items; below it, the even items above 10.
class EvenCount : public Counting<int> {
protected:
    bool cond(const int& e) const override { return e % 2 == 0; }
};

class EvenAboveTen : public EvenCount {
protected:
    bool cond(const int& e) const override { return EvenCount::cond(e) && e > 10; }
};

// Finds the first negative item.
class FirstNegative : public LinearSearch<int> {
protected:
    bool cond(const int& e) const override { return e < 0; }
};

// A search below a pattern's class with a loopCond() of its own: it counts
// its calls and ends the walk after `limit` items, before the pattern's
// loopCond() is asked.
template <typename Base>
class StopsAfter : public Base {
public:
    explicit StopsAfter(int limit) : _limit(limit) {}
    int steps() const { return _steps; }

protected:
    bool loopCond() const override { return _steps++ < _limit && Base::loopCond(); }

private:
    int _limit;
    mutable int _steps = 0;
};

// What a search found: whether an item decided, the item, the loopCond()
// calls.
struct Outcome {
    bool found;
    int item;
    int steps;
    bool operator==(const Outcome& o) const
    {
        return found == o.found && item == o.item && steps == o.steps;
    }
};

void PrintTo(const Outcome& o, std::ostream* os)
{
    *os << "{found " << o.found << ", item " << o.item << ", steps " << o.steps << "}";
}

bool foundBy(const Largest& pr)
{
    return pr.found();
}

bool foundBy(const FirstNegative& pr)
{
    return pr.result();
}

// Runs StopsAfter<Search>(limit) over a RangeEnumerator of `items`.
template <typename Search>
Outcome stopsAfter(const Items& items, int limit, Path path)
{
    RangeEnumerator enor(items);
    StopsAfter<Search> pr(limit);
    pr.addEnumerator(&enor);
    runOn(path, pr);
    return Outcome{foundBy(pr), pr.item(), pr.steps()};
}

struct LoopCondCase {
    const char* name;
    Outcome (*run)(const Items&, int, Path);
    Items items;
    int limit;
    Outcome outcome;
};

void PrintTo(const LoopCondCase& c, std::ostream* os)
{
    *os << c.name;
}

// The searches have a loop of their own: each still calls the lowest
// loopCond() once per step, and ends where it says.
class LoopCondOverrideTest : public testing::TestWithParam<std::tuple<LoopCondCase, Path>> {};

TEST_P(LoopCondOverrideTest, TheLowestLoopCondIsTheOneCalled)
{
    const LoopCondCase& c = std::get<0>(GetParam());
    EXPECT_EQ(c.run(c.items, c.limit, std::get<1>(GetParam())), c.outcome);
}

INSTANTIATE_TEST_SUITE_P(
    Overrides,
    LoopCondOverrideTest,
    testing::Combine(testing::Values(LoopCondCase{"MaximumSearchToTheEnd",
                                                  stopsAfter<Largest>,
                                                  {3, 1, 9, 4},
                                                  10,
                                                  Outcome{true, 9, 5}},
                                     LoopCondCase{"MaximumSearchEndsWhereLoopCondSays",
                                                  stopsAfter<Largest>,
                                                  {3, 1, 9, 4},
                                                  2,
                                                  Outcome{true, 3, 3}},
                                     LoopCondCase{"MaximumSearchNothingTaken",
                                                  stopsAfter<Largest>,
                                                  {3, 1, 9, 4},
                                                  0,
                                                  Outcome{false, 0, 1}},
                                     LoopCondCase{"LinearSearchToTheDecidingItem",
                                                  stopsAfter<FirstNegative>,
                                                  {3, 1, -4, 1, -5},
                                                  10,
                                                  Outcome{true, -4, 3}},
                                     LoopCondCase{"LinearSearchEndsWhereLoopCondSays",
                                                  stopsAfter<FirstNegative>,
                                                  {3, 1, -4, 1, -5},
                                                  2,
                                                  Outcome{false, 0, 3}}),
                     testing::ValuesIn(kPaths)),
    RowName());

TEST(Overrides, TheLowestCondIsTheOneCalled)
{
    for (const Path path : kPaths) {
        SCOPED_TRACE(nameOf(path));
        IntervalEnumerator enor(1, 20);
        EvenAboveTen pr;
        pr.addEnumerator(&enor);
        runOn(path, pr);
        EXPECT_EQ(pr.result(), 5U);  // 12, 14, 16, 18, 20
    }
}

// ---------------------------------------------------------------------------
// RangeEnumerator

// Walks the enumerator twice, the second time after the end: both walks
// must give the same items.
template <typename Item>
std::vector<Item> walkTwice(Enumerator<Item>&& enor)
{
    std::vector<Item> once = walk(enor, 64);
    EXPECT_TRUE(enor.end());
    EXPECT_EQ(walk(enor, 64), once) << "first() must restart the walk";
    return once;
}

struct RangeCase {
    const char* name;
    Items (*walk)();
    Items items;
};

void PrintTo(const RangeCase& c, std::ostream* os)
{
    *os << c.name;
}

class RangeEnumeratorTest : public testing::TestWithParam<RangeCase> {};

TEST_P(RangeEnumeratorTest, YieldsTheRangeInOrderAndRestarts)
{
    const RangeCase& c = GetParam();
    EXPECT_EQ(c.walk(), c.items);
}

INSTANTIATE_TEST_SUITE_P(
    Containers,
    RangeEnumeratorTest,
    testing::Values(RangeCase{"Vector",
                              [] {
                                  const Items v{INT_MIN, 0, INT_MAX};
                                  return walkTwice(RangeEnumerator(v));
                              },
                              {INT_MIN, 0, INT_MAX}},
                    RangeCase{"EmptyVector",
                              [] {
                                  const Items v;
                                  return walkTwice(RangeEnumerator(v));
                              },
                              {}},
                    RangeCase{"List",
                              [] {
                                  const std::list<int> l{5, 5, -6};
                                  return walkTwice(RangeEnumerator(l));
                              },
                              {5, 5, -6}},
                    RangeCase{"EmptyList",
                              [] {
                                  const std::list<int> l;
                                  return walkTwice(RangeEnumerator(l));
                              },
                              {}},
                    RangeCase{"ForwardList",
                              [] {
                                  const std::forward_list<int> l{3, 2, 1};
                                  return walkTwice(RangeEnumerator(l));
                              },
                              {3, 2, 1}},
                    RangeCase{"Array",
                              [] {
                                  const std::array<int, 4> a{9, 8, 7, 6};
                                  return walkTwice(RangeEnumerator(a));
                              },
                              {9, 8, 7, 6}},
                    RangeCase{"CArray",
                              [] {
                                  // NOLINTNEXTLINE(*-avoid-c-arrays): the case under test
                                  const int a[] = {1, 2};
                                  return walkTwice(RangeEnumerator(a));
                              },
                              {1, 2}},
                    RangeCase{"SetInItsOwnOrder",
                              [] {
                                  const std::set<int> s{3, -1, 2};
                                  return walkTwice(RangeEnumerator(s));
                              },
                              {-1, 2, 3}},
                    RangeCase{"IteratorPair",
                              [] {
                                  const Items v{1, 2, 3, 4};
                                  return walkTwice(RangeEnumerator(v.begin() + 1, v.end() - 1));
                              },
                              {2, 3}},
                    RangeCase{"EmptyIteratorPair",
                              [] {
                                  const Items v{1, 2};
                                  return walkTwice(RangeEnumerator(v.begin() + 1, v.begin() + 1));
                              },
                              {}}),
    RowName());

TEST(RangeEnumerator, FirstRestartsInTheMiddleOfAWalk)
{
    const Items v{4, 5, 6};
    RangeEnumerator enor(v);
    enor.first();
    enor.next();
    EXPECT_EQ(enor.current(), 5);
    EXPECT_EQ(walk(enor, 3), v);
}

TEST(RangeEnumerator, ReadsTheItemWhenAskedAndReturnsACopy)
{
    Items v{1, 2};
    RangeEnumerator<Items::iterator> enor(v.begin(), v.end());
    enor.first();
    const int before = enor.current();
    // Read back through the enumerator's iterators.
    // cppcheck-suppress unreadVariable
    v[0] = 10;
    EXPECT_EQ(before, 1);
    EXPECT_EQ(enor.current(), 10);
}

TEST(RangeEnumerator, CopiesCarryTheirOwnCursor)
{
    const Items v{1, 2, 3};
    RangeEnumerator enor(v);
    enor.first();
    RangeEnumerator copy = enor;
    copy.next();
    EXPECT_EQ(enor.current(), 1);
    EXPECT_EQ(copy.current(), 2);
}

}  // namespace
