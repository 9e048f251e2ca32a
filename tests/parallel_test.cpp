// runParallel() against run(): each pattern over intervals and vectors under
// 1, 2, 3 and all threads, the same bits of a floating-point sum for every
// thread count, the exception of a hook in a middle part, no enumerator, and
// the cases it leaves to run().
#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstring>
#include <functional>
#include <mutex>
#include <ostream>
#include <set>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <oneapi/tbb/info.h>
#include <oneapi/tbb/task_arena.h>

#include "inplacesummation.hpp"
#include "intervalenumerator.hpp"
#include "parallel.hpp"
#include "rangeenumerator.hpp"

namespace {

/// The threads of a row: 0 is all of them.
int threadsOf(int threads)
{
    return threads == 0 ? oneapi::tbb::info::default_concurrency() : threads;
}

/// Runs `f` in an arena of `threads` threads.
template <typename F>
void inArena(int threads, F f)
{
    oneapi::tbb::task_arena arena(threadsOf(threads));
    arena.execute(f);
}

class SevenSum : public Summation<int, long long> {
protected:
    long long func(const int& e) const override { return e % 7; }
    long long neutral() const override { return 0; }
    long long add(const long long& a, const long long& b) const override { return a + b; }
    bool cond(const int& e) const override { return e % 3 != 0; }
};

/// Wrapping 32-bit products, as the program's factorial: associative.
class Product : public Summation<int, unsigned> {
protected:
    unsigned func(const int& e) const override { return static_cast<unsigned>(e) | 1U; }
    unsigned neutral() const override { return 1; }
    unsigned add(const unsigned& a, const unsigned& b) const override { return a * b; }
};

/// x -> a x + b, wrapping, as a pair (a, b).
using Affine = std::pair<unsigned, unsigned>;

/// The composition of affine maps, each item's after those before it:
/// associative, not commutative, so the parts' folds must be added in
/// enumeration order.
class Composed : public Summation<int, Affine> {
protected:
    Affine func(const int& e) const override
    {
        return {static_cast<unsigned>(e) | 1U, static_cast<unsigned>(e) * 2654435761U};
    }
    Affine neutral() const override { return {1, 0}; }
    Affine add(const Affine& a, const Affine& b) const override
    {
        return {a.first * b.first, b.first * a.second + b.second};
    }
};

/// The last digit of each multiple of 3, appended in place: the parts'
/// strings merged in enumeration order.
class Digits : public InPlaceSummation<int, std::string> {
protected:
    void add(std::string& digits, const int& e) const override
    {
        digits.push_back(static_cast<char>('0' + (e % 10 + 10) % 10));
    }
    bool cond(const int& e) const override { return e % 3 == 0; }
    void merge(std::string& digits, std::string&& later) const override { digits += later; }
};

/// A pattern of one's own, which parallel.hpp has never heard of: the
/// smallest and the largest item, its parts joined by its own hooks.
class Extremes : public Procedure<int> {
public:
    std::tuple<bool, int, int> extremes() const { return {_any, _low, _high}; }

protected:
    void init() override
    {
        _any = false;
        _low = 0;
        _high = 0;
    }
    void body(const int& e) override
    {
        _low = _any ? std::min(_low, e) : e;
        _high = _any ? std::max(_high, e) : e;
        _any = true;
    }

    struct ParallelPart {
        bool any;
        int low;
        int high;
    };
    ParallelPart parallelPart() { return {_any, _low, _high}; }
    void parallelJoin(ParallelPart& into, ParallelPart&& later) const
    {
        if (!into.any) {
            into = later;
        } else if (later.any) {
            into.low = std::min(into.low, later.low);
            into.high = std::max(into.high, later.high);
        }
    }
    void parallelSettle(ParallelPart&& all)
    {
        _any = all.any;
        _low = all.low;
        _high = all.high;
    }

private:
    bool _any = false;
    int _low = 0;
    int _high = 0;
};

class Thirds : public Counting<int> {
protected:
    bool cond(const int& e) const override { return e % 3 == 0; }
};

/// The value of an item is its thousands: items of one thousand tie.
class Largest : public MaximumSearch<int> {
protected:
    int func(const int& e) const override { return e / 1000; }
};

class Smallest : public MaximumSearch<int, int, Less<int>> {
protected:
    int func(const int& e) const override { return e / 1000; }
    bool cond(const int& e) const override { return e % 2 == 0; }
};

/// The first item of at least `_from`.
class AtLeast : public LinearSearch<int> {
public:
    explicit AtLeast(int from) : _from(from) {}

protected:
    bool cond(const int& e) const override { return e >= _from; }

private:
    int _from;
};

/// Whether every item is below `_limit`.
class AllBelow : public LinearSearch<int, true> {
public:
    explicit AllBelow(int limit) : _limit(limit) {}

protected:
    bool cond(const int& e) const override { return e < _limit; }

private:
    int _limit;
};

class Multiples : public Copying<int> {
protected:
    bool cond(const int& e) const override { return e % 5 == 0; }
};

class Signs : public Partitioning<int, long long> {
protected:
    long long func(const int& e) const override { return 2LL * e; }
    bool cond(const int& e) const override { return e % 2 == 0; }
};

/// Each pattern's answers as one comparable value.
auto answers(const Summation<int, long long>& pr)
{
    return pr.result();
}
auto answers(const Summation<int, unsigned>& pr)
{
    return pr.result();
}
auto answers(const Summation<int, Affine>& pr)
{
    return pr.result();
}
auto answers(const InPlaceSummation<int, std::string>& pr)
{
    return pr.result();
}
auto answers(const Extremes& pr)
{
    return pr.extremes();
}
auto answers(const Counting<int>& pr)
{
    return pr.result();
}
template <typename Compare>
auto answers(const MaximumSearch<int, int, Compare>& pr)
{
    return std::make_tuple(pr.found(), pr.best(), pr.item());
}
template <bool optimist>
auto answers(const LinearSearch<int, optimist>& pr)
{
    return std::make_tuple(pr.result(), pr.item());
}
auto answers(const Copying<int>& pr)
{
    return pr.result();
}
auto answers(const Partitioning<int, long long>& pr)
{
    return std::make_pair(pr.accepted(), pr.rejected());
}

/// The items of a row: an interval, or a vector.
struct Items {
    std::string name;
    int m = 0, n = -1;
    std::function<std::vector<int>()> vector;
};

/// A row in gtest's messages: its name.
void PrintTo(const Items& items, std::ostream* out)
{
    *out << items.name;
}

/// The size of the parts of n items.
unsigned long long partSize(unsigned long long n)
{
    return faktorialis::detail::ParallelParts(n).size;
}

/// `n` items, each its position modulo 1000 (one thousand: they tie under
/// Largest), with `values` at the positions given.
std::vector<int> itemsWith(std::size_t n, const std::vector<std::pair<std::size_t, int>>& values)
{
    std::vector<int> items(n);
    for (std::size_t i = 0; i != n; ++i) {
        items[i] = static_cast<int>(i % 1000);
    }
    for (const auto& [at, value] : values) {
        items[at] = value;
    }
    return items;
}

constexpr std::size_t parted = 10 * (1U << 14) + 5;  // 11 parts, the last of 5 items

// 10^7 items where the build is optimised, 2 * 10^6 in the unoptimised and
// sanitized builds, where each row would take half a minute.
constexpr int kMillions = FAKTORIALIS_FULL_RANGE ? 10000000 : 2000000;

const std::vector<Items>& itemRows()
{
    static const std::size_t s = partSize(parted);
    static const std::vector<Items> rows{
        {"Empty", 5, 4, {}},
        {"OneItem", 7, 7, {}},
        {"BelowCutoff", -5000, 5000, {}},
        {"EndOfInt", INT_MAX - 300000, INT_MAX, {}},
        {"StartOfInt", INT_MIN, INT_MIN + 300000, {}},
        {"TenMillion", 1, kMillions, {}},
        {"NegativeMillions", -3000000, -1, {}},
        // Ties of the best value at both sides of part edges: the earliest wins.
        {"TiesAtPartEdges",
         0,
         0,
         [] {
             return itemsWith(parted,
                              {{s - 1, 900001},
                               {s, 900002},
                               {2 * s - 1, 900003},
                               {2 * s, 900004},
                               {5 * s, 900005},
                               {parted - 1, 900006}});
         }},
        {"TiesAcrossParts",
         0,
         0,
         [] {
             return itemsWith(parted, {{3 * s + 17, 500000}, {7 * s + 3, 500999}});
         }},
        // The match (500000 and above; AllBelow's limit) in the first part,
        // the last part, at a part's start, or nowhere.
        {"MatchInFirstPart",
         0,
         0,
         [] {
             return itemsWith(parted, {{3, 500000}, {4 * s, 600000}});
         }},
        {"MatchInLastPart",
         0,
         0,
         [] {
             return itemsWith(parted, {{parted - 2, 700000}});
         }},
        {"MatchAtPartStart",
         0,
         0,
         [] {
             return itemsWith(parted, {{6 * s, 800000}, {6 * s + 1, 800001}});
         }},
        {"NoMatch", 0, 0, [] { return itemsWith(parted, {}); }},
        {"BelowCutoffMatch",
         0,
         0,
         [] {
             return itemsWith(10000, {{9000, 500001}});
         }},
    };
    return rows;
}

using Row = std::tuple<Items, int>;

class EveryPattern : public testing::TestWithParam<Row> {
protected:
    /// run() and runParallel() of `P` over the row's items, under the row's
    /// threads: the same answers.
    template <typename P, typename... Arguments>
    void same(Arguments... arguments)
    {
        const auto& [items, threads] = GetParam();
        P sequential(arguments...);
        P parallel(arguments...);
        if (items.vector) {
            const std::vector<int> v = items.vector();
            RangeEnumerator walked(v);
            sequential.addEnumerator(&walked);
            sequential.run();
            RangeEnumerator split(v);
            inArena(threads, [&] { runParallel(parallel, split); });
        } else {
            IntervalEnumerator walked(items.m, items.n);
            sequential.addEnumerator(&walked);
            sequential.run();
            IntervalEnumerator split(items.m, items.n);
            inArena(threads, [&] { runParallel(parallel, split); });
        }
        EXPECT_EQ(answers(parallel), answers(sequential));
    }
};

TEST_P(EveryPattern, AnswersAsRun)
{
    same<SevenSum>();
    same<Product>();
    same<Composed>();
    same<Digits>();
    same<Extremes>();
    same<Thirds>();
    same<Largest>();
    same<Smallest>();
    same<AtLeast>(500000);
    same<AtLeast>(INT_MAX);
    same<AtLeast>(INT_MIN);
    same<AllBelow>(500000);
    same<AllBelow>(INT_MIN + 5);
    same<Multiples>();
    same<Signs>();
}

INSTANTIATE_TEST_SUITE_P(ParallelPatterns,
                         EveryPattern,
                         testing::Combine(testing::ValuesIn(itemRows()),
                                          testing::Values(1, 2, 3, 0)),
                         [](const testing::TestParamInfo<Row>& row) {
                             const int threads = std::get<1>(row.param);
                             return std::get<0>(row.param).name +
                                    (threads == 0 ? std::string("AllThreads")
                                                  : std::to_string(threads) + "Threads");
                         });

/// The count of every int, 2^32, and of every other one.
TEST(ParallelCounting, BeyondTwoToThe32)
{
    if (!FAKTORIALIS_FULL_RANGE) {
        GTEST_SKIP() << "2^33 items: for the optimised builds";
    }
    IntervalEnumerator all(INT_MIN, INT_MAX);
    Counting<int> every;
    runParallel(every, all);
    EXPECT_EQ(every.result(), 1ULL << 32);
    Thirds thirds;
    runParallel(thirds, all);
    // INT_MIN = -2^31 and INT_MAX = 2^31 - 1; of 0 and 715827882 multiples
    // of 3 on each side.
    EXPECT_EQ(thirds.result(), 2ULL * 715827882 + 1);
}

/// Non-associative sums: 1/e, each part from 0.
class Reciprocals : public Summation<int, double> {
protected:
    double func(const int& e) const override { return 1.0 / e; }
    double neutral() const override { return 0.0; }
    double add(const double& a, const double& b) const override { return a + b; }
};

std::uint64_t bitsOf(double value)
{
    std::uint64_t bits = 0;
    static_assert(sizeof bits == sizeof value);
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

TEST(ParallelSummation, FloatingPointSameBitsForEveryThreadCount)
{
    IntervalEnumerator enor(1, 3000000);
    std::vector<double> sums;
    for (int threads : {1, 2, 3, 0, 1, 0}) {
        Reciprocals pr;
        inArena(threads, [&] { runParallel(pr, enor); });
        sums.push_back(pr.result());
    }
    for (double sum : sums) {
        EXPECT_EQ(bitsOf(sum), bitsOf(sums[0])) << sum << " against " << sums[0];
    }
    // The parts' sums: not run()'s left fold, but close to it.
    Reciprocals sequential;
    sequential.addEnumerator(&enor);
    sequential.run();
    EXPECT_NEAR(sums[0], sequential.result(), 1e-9);
}

/// What a hook throws.
struct Thrown {
    int item;
};

/// The cond() calls under way and made.
struct Tally {
    std::atomic<int> running{0};
    std::atomic<long long> calls{0};
};

/// Throws at `_at`; counts its calls in `_tally`.
class Throwing : public Counting<int> {
public:
    Throwing(int at, Tally& tally) : _at(at), _tally(&tally) {}

protected:
    bool cond(const int& e) const override
    {
        ++_tally->running;
        ++_tally->calls;
        struct Leave {
            std::atomic<int>& running;
            ~Leave() { --running; }
        } leave{_tally->running};
        if (e == _at) {
            throw Thrown{e};
        }
        return e % 2 == 0;
    }

private:
    int _at;
    Tally* _tally;
};

class ParallelThrowing : public testing::TestWithParam<int> {};

TEST_P(ParallelThrowing, ComesOutUnchangedWithNothingLeftRunning)
{
    const int n = 10000000;
    const int at = GetParam() == 0 ? 5000 : static_cast<int>(5 * partSize(n) + 17);
    for (int threads : {1, 2, 0}) {
        Tally tally;
        Throwing pr(at, tally);
        IntervalEnumerator enor(1, GetParam() == 0 ? 10000 : n);
        bool caught = false;
        try {
            inArena(threads, [&] { runParallel(pr, enor); });
        } catch (const Thrown& thrown) {
            caught = true;
            EXPECT_EQ(thrown.item, at);
        }
        EXPECT_TRUE(caught);
        EXPECT_EQ(tally.running.load(), 0);
        const long long calls = tally.calls.load();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_EQ(tally.calls.load(), calls) << "a part went on after runParallel()";
        EXPECT_EQ(pr.result(), 0U) << "the answers are those of init()";
    }
}

INSTANTIATE_TEST_SUITE_P(Parallel,
                         ParallelThrowing,
                         testing::Values(0, 1),
                         [](const testing::TestParamInfo<int>& row) {
                             return std::string(row.param == 0 ? "OnePart" : "MiddlePart");
                         });

/// The first item of at least `_from`; cond() throws at `_throwAt`.
class AtLeastOrThrow : public LinearSearch<int> {
public:
    explicit AtLeastOrThrow(int from) : _from(from) {}
    void throwAt(int at) { _throwAt = at; }

protected:
    bool cond(const int& e) const override
    {
        if (e == _throwAt) {
            throw Thrown{e};
        }
        return e >= _from;
    }

private:
    int _from;
    int _throwAt = INT_MIN;
};

/// Largest; func() throws at `_throwAt`.
class LargestOrThrow : public MaximumSearch<int> {
public:
    void throwAt(int at) { _throwAt = at; }

protected:
    int func(const int& e) const override
    {
        if (e == _throwAt) {
            throw Thrown{e};
        }
        return e / 1000;
    }

private:
    int _throwAt = INT_MIN;
};

/// Items [1, n) under all threads, in one part or in several.
class ParallelRunAgain : public testing::TestWithParam<int> {
protected:
    /// Three runParallel() of one `P` over [1, n]: one that decides, one
    /// that throws, whose answers are then init()'s, and one over [1, n / 4],
    /// whose answers are run()'s. None keeps anything of the one before.
    template <typename P, typename... Arguments>
    void startsFromInit(Arguments... arguments)
    {
        const int n = GetParam();
        P pr(arguments...);
        IntervalEnumerator all(1, n);
        inArena(0, [&] { runParallel(pr, all); });
        ASSERT_NE(answers(pr), answers(P(arguments...))) << "the first run decides";
        pr.throwAt(n / 3);
        bool caught = false;
        try {
            inArena(0, [&] { runParallel(pr, all); });
        } catch (const Thrown& thrown) {
            caught = thrown.item == n / 3;
        }
        EXPECT_TRUE(caught);
        EXPECT_EQ(answers(pr), answers(P(arguments...))) << "after an exception, init()'s";
        pr.throwAt(INT_MIN);
        IntervalEnumerator quarter(1, n / 4);
        inArena(0, [&] { runParallel(pr, quarter); });
        P sequential(arguments...);
        sequential.addEnumerator(&quarter);
        sequential.run();
        EXPECT_EQ(answers(pr), answers(sequential)) << "the run after the exception";
    }
};

TEST_P(ParallelRunAgain, StartsFromInitAfterARunAndAfterAnException)
{
    startsFromInit<AtLeastOrThrow>(GetParam() / 2);
    startsFromInit<LargestOrThrow>();
}

INSTANTIATE_TEST_SUITE_P(Parallel,
                         ParallelRunAgain,
                         testing::Values(10000, 1000000),
                         [](const testing::TestParamInfo<int>& row) {
                             return std::string(row.param < static_cast<int>(parallelCutoff)
                                                    ? "OnePart"
                                                    : "Parts");
                         });

/// The items asked in each part, by the part's number.
using PartsAsked = std::vector<std::atomic<long long>>;

/// Counts the items of [0, n), noting in `_asked` those asked in each part
/// of `_size` items; cond() throws at `_at` and takes 50 ms at the first
/// item of every other part, so that while the exception is on its way no
/// thread gets through a part and starts the next.
class PartsStarted : public Counting<int> {
public:
    PartsStarted(int at, int size, PartsAsked& asked) : _at(at), _size(size), _asked(&asked) {}

protected:
    bool cond(const int& e) const override
    {
        ++(*_asked)[static_cast<std::size_t>(e / _size)];
        if (e == _at) {
            throw Thrown{e};
        }
        if (e % _size == 0 && e / _size != _at / _size) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return true;
    }

private:
    int _at;
    int _size;
    PartsAsked* _asked;
};

class ParallelPartsAfterAThrow : public testing::TestWithParam<int> {};

TEST_P(ParallelPartsAfterAThrow, AreNotStarted)
{
    const int threads = GetParam();
    const auto size = static_cast<int>(partSize(parted));
    // On one thread the parts are walked in order: those before the one
    // that throws whole, none after it. On more, the part that throws is
    // the first, at its first item: each other thread may be in one part
    // when it throws, and starts no other.
    const int part = threads == 1 ? 3 : 0;
    const int at = threads == 1 ? part * size + 17 : 0;
    IntervalEnumerator enor(0, static_cast<int>(parted) - 1);
    PartsAsked asked(11);  // parted's parts
    PartsStarted pr(at, size, asked);
    EXPECT_THROW(inArena(threads, [&] { runParallel(pr, enor); }), Thrown);
    int startedAfter = 0;
    for (std::size_t i = 0; i != asked.size(); ++i) {
        const auto p = static_cast<int>(i);
        if (p < part) {
            EXPECT_EQ(asked[i].load(), size) << "part " << p;
        } else if (p == part) {
            EXPECT_EQ(asked[i].load(), at - part * size + 1) << "part " << p;
        } else if (asked[i].load() != 0) {
            ++startedAfter;
        }
    }
    EXPECT_LE(startedAfter, threads - 1);
}

INSTANTIATE_TEST_SUITE_P(Parallel,
                         ParallelPartsAfterAThrow,
                         testing::Values(1, 2, 3),
                         [](const testing::TestParamInfo<int>& row) {
                             return std::to_string(row.param) + "Threads";
                         });

/// The first item above 0: a 2 of the first part, which cond() takes
/// 100 ms over, so that the other threads decide later parts first, each
/// on a 10 + its part's number. Counts those in `_later`.
class FirstPositive : public LinearSearch<int> {
public:
    explicit FirstPositive(std::atomic<int>& later) : _later(&later) {}

protected:
    bool cond(const int& e) const override
    {
        if (e == 2) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        } else if (e > 0) {
            ++*_later;
        }
        return e > 0;
    }

private:
    std::atomic<int>* _later;
};

class ParallelDecision : public testing::TestWithParam<int> {};

TEST_P(ParallelDecision, TheFirstDecidingPartGivesTheItem)
{
    const std::size_t size = faktorialis::detail::ParallelParts(
                                 parted, faktorialis::detail::ParallelParts::smallestSearch)
                                 .size;
    std::vector<int> items(parted, 0);
    items[100] = 2;
    for (std::size_t p = 1; p * size + 7 < parted; ++p) {
        items[p * size + 7] = 10 + static_cast<int>(p);
    }
    RangeEnumerator enor(items);
    std::atomic<int> later{0};
    FirstPositive pr(later);
    inArena(GetParam(), [&] { runParallel(pr, enor); });
    EXPECT_TRUE(pr.result());
    EXPECT_EQ(pr.item(), 2);
    EXPECT_GT(later.load(), 0) << "no later part decided first: the row shows nothing";
}

INSTANTIATE_TEST_SUITE_P(Parallel,
                         ParallelDecision,
                         testing::Values(2, 3, 0),
                         [](const testing::TestParamInfo<int>& row) {
                             return row.param == 0 ? std::string("AllThreads")
                                                   : std::to_string(row.param) + "Threads";
                         });

/// Counts its hooks' calls in `_hooks`.
class Counted : public Summation<int, long long> {
public:
    explicit Counted(std::atomic<int>& hooks) : _hooks(&hooks) {}

protected:
    long long func(const int& e) const override
    {
        ++*_hooks;
        return e;
    }
    long long neutral() const override
    {
        ++*_hooks;
        return 0;
    }
    long long add(const long long& a, const long long& b) const override
    {
        ++*_hooks;
        return a + b;
    }

private:
    std::atomic<int>* _hooks;
};

TEST(ParallelErrors, MissingEnumeratorBeforeAnyHook)
{
    std::atomic<int> hooks{0};
    Counted pr(hooks);
    try {
        runParallel<IntervalEnumerator>(pr);
        ADD_FAILURE() << "no exception";
    } catch (Counted::Exceptions error) {
        EXPECT_EQ(error, Counted::MISSING_ENUMERATOR);
    }
    EXPECT_EQ(hooks.load(), 0);
}

/// The threads a hook has been called on.
struct Seen {
    std::mutex lock;
    std::set<std::thread::id> threads;
};

/// Notes in `_seen` the threads cond() is called on.
class Threads : public Counting<int> {
public:
    explicit Threads(Seen& seen) : _seen(&seen) {}

protected:
    bool cond(const int& /*e*/) const override
    {
        const std::lock_guard<std::mutex> hold(_seen->lock);
        _seen->threads.insert(std::this_thread::get_id());
        return true;
    }

private:
    Seen* _seen;
};

TEST(ParallelCutoff, BelowItTheCallingThreadAlone)
{
    IntervalEnumerator enor(1, static_cast<int>(parallelCutoff) - 1);
    Seen seen;
    Threads pr(seen);
    inArena(0, [&] { runParallel(pr, enor); });
    EXPECT_EQ(pr.result(), parallelCutoff - 1);
    EXPECT_EQ(seen.threads, std::set<std::thread::id>{std::this_thread::get_id()});
}

/// Counts the items cond() is asked about, each but the first part's after
/// a while: the thread that walks the first part, where the match is, has
/// all the time it needs to decide before the other threads are through.
class Asked : public LinearSearch<int> {
public:
    explicit Asked(std::atomic<long long>& asked) : _asked(&asked) {}

protected:
    bool cond(const int& e) const override
    {
        ++*_asked;
        if (e > 20000) {
            volatile int spin = 0;
            for (int i = 0; i < 200; ++i) {
                spin = spin + i;
            }
        }
        return e == 3;
    }

private:
    std::atomic<long long>* _asked;
};

TEST(ParallelLinearSearch, PartsAfterTheDecidingOneStop)
{
    const int n = 4000000;
    IntervalEnumerator enor(1, n);
    for (int threads : {1, 0}) {
        std::atomic<long long> asked{0};
        Asked pr(asked);
        inArena(threads, [&] { runParallel(pr, enor); });
        EXPECT_TRUE(pr.result());
        EXPECT_EQ(pr.item(), 3);
        if (threads == 1) {
            // The first part decides, and no other part is started.
            EXPECT_EQ(asked.load(), 3);
        } else {
            EXPECT_LT(asked.load(), n / 2);
        }
    }
}

/// An interval whose items are shifted: of a class derived from the one
/// runParallel() is told, so that the parts wouldn't walk its items.
class Shifted : public IntervalEnumerator {
public:
    using IntervalEnumerator::IntervalEnumerator;
    int current() const override { return IntervalEnumerator::current() + 1; }
};

/// Thirds, one more class down, counting other items.
class Fourths : public Thirds {
protected:
    bool cond(const int& e) const override { return e % 4 == 0; }
};

TEST(ParallelFallback, DerivedClassesAreRun)
{
    Shifted shifted(0, 999999);
    Thirds thirds;
    thirds.addEnumerator(&shifted);
    runParallel<IntervalEnumerator>(thirds);
    EXPECT_EQ(thirds.result(), 333333U);  // 1..1000000
    IntervalEnumerator enor(1, 1000000);
    Fourths fourths;
    Thirds& base = fourths;
    runParallel(base, enor);
    EXPECT_EQ(fourths.result(), 250000U);
}

/// A splittable enumerator of one's own: the squares of [from, to).
class Squares : public Enumerator<long long> {
public:
    Squares(long long from, long long to) : _from(from), _to(to) {}
    void first() override { _ind = _from; }
    void next() override { ++_ind; }
    bool end() const override { return _ind >= _to; }
    long long current() const override { return _ind * _ind; }
    unsigned long long itemCount() const
    {
        return _from < _to ? static_cast<unsigned long long>(_to - _from) : 0;
    }
    Squares part(unsigned long long from, unsigned long long to) const
    {
        return {_from + static_cast<long long>(from), _from + static_cast<long long>(to)};
    }

private:
    long long _from, _to;
    long long _ind = 0;
};

class SumOfSquares : public Summation<long long> {
protected:
    long long func(const long long& e) const override { return e; }
    long long neutral() const override { return 0; }
    long long add(const long long& a, const long long& b) const override { return a + b; }
};

TEST(ParallelSplitting, EnumeratorOfOnesOwn)
{
    for (long long to : {0LL, 1LL, 1000LL, 2000001LL}) {
        Squares squares(-1000, to);
        SumOfSquares sequential;
        sequential.addEnumerator(&squares);
        sequential.run();
        SumOfSquares parallel;
        inArena(3, [&] { runParallel(parallel, squares); });
        EXPECT_EQ(parallel.result(), sequential.result()) << to;
    }
}

TEST(ParallelSplitting, PartsOfTheEnumerators)
{
    IntervalEnumerator all(INT_MIN, INT_MAX);
    EXPECT_EQ(all.itemCount(), 1ULL << 32);
    IntervalEnumerator last = all.part((1ULL << 32) - 2, 1ULL << 32);
    EXPECT_EQ(last.itemCount(), 2U);
    last.first();
    EXPECT_EQ(last.current(), INT_MAX - 1);
    EXPECT_EQ(all.part(5, 5).itemCount(), 0U);
    EXPECT_EQ(IntervalEnumerator(3, 2).itemCount(), 0U);
    const std::vector<int> v{1, 2, 3, 4, 5};
    RangeEnumerator range(v);
    EXPECT_EQ(range.itemCount(), 5U);
    auto middle = range.part(1, 3);
    middle.first();
    EXPECT_EQ(middle.current(), 2);
    EXPECT_EQ(middle.itemsLeft(), 2U);
}

}  // namespace
