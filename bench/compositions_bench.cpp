// compositions_bench.cpp - each enumerator built on an enumerator, under a
// pattern, against the hand-written loop that computes the same, over
// 10^7 ints in std::vectors:
//
//   Pairs   Counting over a PairEnumerator        descents v[i] < v[i - 1]
//   Groups  Counting over a GroupEnumerator       runs of equal v[i] / 16
//                                                 whose sum is even
//   Merge   Counting over a MergeEnumerator       keys in both of two sorted
//                                                 vectors of 5 * 10^6 each
//
// each composition written two ways: Framework over any Enumerator<int>
// (PairEnumerator<int>, ...), Named with the source's class named
// (PairEnumerator<int, Numbers>, ...; composedenumerator.hpp). And, as the
// second class of int items in the file that a user's program has, an
// IntervalEnumerator under a Counting:
//
//   Interval  Counting over an IntervalEnumerator  multiples of 7 in 1..10^7
//
// Written as a user writes it: the objects are locals of an ordinary
// function, built with the project's plain flags (no gnu::flatten, no
// -fstrict-vtable-pointers). The hand loops index the vectors; the merge's
// hand loop is the two-index merge, which (unlike MergeEnumerator) doesn't
// check that its inputs are sorted. The time divided by the items is the
// cost of one item; compare the two sides' times in one run.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <random>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>

#include "counting.hpp"
#include "groupenumerator.hpp"
#include "intervalenumerator.hpp"
#include "mergeenumerator.hpp"
#include "pairenumerator.hpp"
#include "rangeenumerator.hpp"

// No anonymous namespace: the classes and functions have external linkage,
// as a user's do (internal linkage changes what the inliners do).

constexpr std::size_t kItems = 10000000;

using Items = std::vector<int>;
using Numbers = RangeEnumerator<Items::const_iterator>;
using IntPair = std::pair<int, int>;
using MergePair = std::pair<std::optional<int>, std::optional<int>>;

// Random numbers in [0, 2^20): about half of the neighbours descend.
const Items& randomItems()
{
    static const Items items = [] {
        Items v(kItems);
        std::mt19937 random(20261222);
        std::uniform_int_distribution<int> number(0, (1 << 20) - 1);
        std::generate(v.begin(), v.end(), [&] { return number(random); });
        return v;
    }();
    return items;
}

// Ascending runs: v[i] / 16 grows by 0 or 1 at random, so runs of equal
// keys have random lengths, about two items on average.
const Items& runItems()
{
    static const Items items = [] {
        Items v(kItems);
        std::mt19937 random(1222);
        std::uniform_int_distribution<int> bits(0, 31);
        int key = 0;
        for (int& e : v) {
            const int r = bits(random);
            key += r & 1;
            e = key * 16 + (r >> 1);
        }
        return v;
    }();
    return items;
}

// Two strictly ascending vectors of kItems / 2 each, with about a third of
// their keys in common.
const std::pair<Items, Items>& sortedPair()
{
    static const std::pair<Items, Items> items = [] {
        std::pair<Items, Items> p;
        std::mt19937 random(2026);
        std::uniform_int_distribution<int> which(0, 2);
        int key = 0;
        while (p.first.size() < kItems / 2 || p.second.size() < kItems / 2) {
            ++key;
            const int w = which(random);
            if (w != 1 && p.first.size() < kItems / 2) {
                p.first.push_back(key);
            }
            if (w != 0 && p.second.size() < kItems / 2) {
                p.second.push_back(key);
            }
        }
        return p;
    }();
    return items;
}

// ---------------------------------------------------------------------------
// The framework's side

class Descents : public Counting<IntPair> {
protected:
    bool cond(const IntPair& e) const override { return e.second < e.first; }
};

class RunSums : public GroupEnumerator<int, int, long long> {
public:
    using GroupEnumerator::GroupEnumerator;

protected:
    int key(const int& e) const override { return e / 16; }
    long long func(const int& e) const override { return e; }
    long long neutral() const override { return 0; }
    long long add(const long long& a, const long long& b) const override { return a + b; }
};

class NamedRunSums : public GroupEnumerator<int, int, long long, Numbers> {
public:
    using GroupEnumerator::GroupEnumerator;

protected:
    int key(const int& e) const override { return e / 16; }
    long long func(const int& e) const override { return e; }
    long long neutral() const override { return 0; }
    long long add(const long long& a, const long long& b) const override { return a + b; }
};

class EvenSums : public Counting<std::pair<int, long long>> {
protected:
    bool cond(const std::pair<int, long long>& e) const override { return e.second % 2 == 0; }
};

class ByValue : public MergeEnumerator<int, int> {
public:
    using MergeEnumerator::MergeEnumerator;

protected:
    int key(const int& e) const override { return e; }
};

class NamedByValue : public MergeEnumerator<int, int, Numbers> {
public:
    using MergeEnumerator::MergeEnumerator;

protected:
    int key(const int& e) const override { return e; }
};

class InBoth : public Counting<MergePair> {
protected:
    bool cond(const MergePair& e) const override { return e.first && e.second; }
};

unsigned long long frameworkDescents(const Items& v)
{
    RangeEnumerator items(v);
    PairEnumerator<int> pairs(items);
    Descents pr;
    pr.addEnumerator(&pairs);
    pr.run();
    return pr.result();
}

unsigned long long frameworkEvenRuns(const Items& v)
{
    RangeEnumerator items(v);
    RunSums groups(items);
    EvenSums pr;
    pr.addEnumerator(&groups);
    pr.run();
    return pr.result();
}

unsigned long long frameworkInBoth(const Items& a, const Items& b)
{
    RangeEnumerator left(a);
    RangeEnumerator right(b);
    ByValue merged(left, right);
    InBoth pr;
    pr.addEnumerator(&merged);
    pr.run();
    return pr.result();
}

unsigned long long namedDescents(const Items& v)
{
    RangeEnumerator items(v);
    PairEnumerator<int, Numbers> pairs(items);
    Descents pr;
    pr.addEnumerator(&pairs);
    pr.run();
    return pr.result();
}

unsigned long long namedEvenRuns(const Items& v)
{
    RangeEnumerator items(v);
    NamedRunSums groups(items);
    EvenSums pr;
    pr.addEnumerator(&groups);
    pr.run();
    return pr.result();
}

unsigned long long namedInBoth(const Items& a, const Items& b)
{
    RangeEnumerator left(a);
    RangeEnumerator right(b);
    NamedByValue merged(left, right);
    InBoth pr;
    pr.addEnumerator(&merged);
    pr.run();
    return pr.result();
}

class Sevens : public Counting<int> {
protected:
    bool cond(const int& e) const override { return e % 7 == 0; }
};

unsigned long long frameworkSevens(const Items& v)
{
    IntervalEnumerator numbers(1, static_cast<int>(v.size()));
    Sevens pr;
    pr.addEnumerator(&numbers);
    pr.run();
    return pr.result();
}

// ---------------------------------------------------------------------------
// The hand loops

unsigned long long handSevens(const Items& v)
{
    unsigned long long count = 0;
    const int n = static_cast<int>(v.size());
    for (int i = 1; i <= n; ++i) {
        count += i % 7 == 0 ? 1U : 0U;
    }
    return count;
}

unsigned long long handDescents(const Items& v)
{
    unsigned long long count = 0;
    for (std::size_t i = 1; i < v.size(); ++i) {
        count += v[i] < v[i - 1] ? 1U : 0U;
    }
    return count;
}

unsigned long long handEvenRuns(const Items& v)
{
    unsigned long long count = 0;
    std::size_t i = 0;
    while (i < v.size()) {
        const int key = v[i] / 16;
        long long sum = 0;
        for (; i < v.size() && v[i] / 16 == key; ++i) {
            sum += v[i];
        }
        count += sum % 2 == 0 ? 1U : 0U;
    }
    return count;
}

unsigned long long handInBoth(const Items& a, const Items& b)
{
    unsigned long long count = 0;
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() || j < b.size()) {
        if (j == b.size() || (i < a.size() && a[i] < b[j])) {
            ++i;
        } else if (i == a.size() || b[j] < a[i]) {
            ++j;
        } else {
            ++count;
            ++i;
            ++j;
        }
    }
    return count;
}

// ---------------------------------------------------------------------------
// The benchmarks; each side's answer must be the other's.

template <unsigned long long (*compute)(const Items&), unsigned long long (*other)(const Items&)>
void overOne(benchmark::State& state, const Items& v)
{
    unsigned long long answer = 0;
    for (auto _ : state) {
        const Items* items = &v;
        benchmark::DoNotOptimize(items);
        answer = compute(*items);
        benchmark::DoNotOptimize(answer);
    }
    if (answer != other(v)) {
        state.SkipWithError("the framework and the hand loop disagree");
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * v.size()));
}

template <unsigned long long (*compute)(const Items&, const Items&),
          unsigned long long (*other)(const Items&, const Items&)>
void overTwo(benchmark::State& state)
{
    const auto& [a, b] = sortedPair();
    unsigned long long answer = 0;
    for (auto _ : state) {
        const Items* left = &a;
        benchmark::DoNotOptimize(left);
        answer = compute(*left, b);
        benchmark::DoNotOptimize(answer);
    }
    if (answer != other(a, b)) {
        state.SkipWithError("the framework and the hand loop disagree");
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * (a.size() + b.size())));
}

void pairsHand(benchmark::State& s)
{
    overOne<handDescents, frameworkDescents>(s, randomItems());
}
void pairsFramework(benchmark::State& s)
{
    overOne<frameworkDescents, handDescents>(s, randomItems());
}
void pairsNamed(benchmark::State& s)
{
    overOne<namedDescents, handDescents>(s, randomItems());
}
void groupsHand(benchmark::State& s)
{
    overOne<handEvenRuns, frameworkEvenRuns>(s, runItems());
}
void groupsFramework(benchmark::State& s)
{
    overOne<frameworkEvenRuns, handEvenRuns>(s, runItems());
}
void groupsNamed(benchmark::State& s)
{
    overOne<namedEvenRuns, handEvenRuns>(s, runItems());
}
void intervalHand(benchmark::State& s)
{
    overOne<handSevens, frameworkSevens>(s, randomItems());
}
void intervalFramework(benchmark::State& s)
{
    overOne<frameworkSevens, handSevens>(s, randomItems());
}

BENCHMARK(pairsHand)->Name("Pairs/Hand")->Unit(benchmark::kMillisecond);
BENCHMARK(pairsFramework)->Name("Pairs/Framework")->Unit(benchmark::kMillisecond);
BENCHMARK(pairsNamed)->Name("Pairs/Named")->Unit(benchmark::kMillisecond);
BENCHMARK(groupsHand)->Name("Groups/Hand")->Unit(benchmark::kMillisecond);
BENCHMARK(groupsFramework)->Name("Groups/Framework")->Unit(benchmark::kMillisecond);
BENCHMARK(groupsNamed)->Name("Groups/Named")->Unit(benchmark::kMillisecond);
BENCHMARK(overTwo<handInBoth, frameworkInBoth>)->Name("Merge/Hand")->Unit(benchmark::kMillisecond);
BENCHMARK(overTwo<frameworkInBoth, handInBoth>)
    ->Name("Merge/Framework")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(overTwo<namedInBoth, handInBoth>)->Name("Merge/Named")->Unit(benchmark::kMillisecond);
BENCHMARK(intervalHand)->Name("Interval/Hand")->Unit(benchmark::kMillisecond);
BENCHMARK(intervalFramework)->Name("Interval/Framework")->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
