// usercomposition_bench.cpp - an enumerator of one's own built on a borrowed
// enumerator, the running difference x2 - x1, x3 - x2, ... of 10^7 ints in
// a std::vector, under a Summation of its positive items (the total rise),
// written in the ways a user writes it, against the hand loop:
//
//   Composed  on ComposedEnumerator, as composedenumerator.hpp teaches:
//             start(), step(), ended() and item(), the source any
//             Enumerator<int>
//   Named     the same, the source's class named in the base's list:
//             RangeEnumerator<Items::const_iterator>
//   Plain     an Enumerator<int> of its own that holds its source by
//             reference and defines first(), next(), end() and current(),
//             as enumerator.hpp teaches for a sequence of one's own
//   Pairs     the framework's PairEnumerator, the rise from each pair
//   Hand      for (i = 1; i < n; ++i) over the vector
//
// Differences, NamedDifferences, PlainDifferences and RangeEnumerator are
// four classes of one item type, int, in one file, as in a user's program,
// all of external linkage (bench/README.md says what that changes).
//
// The objects are locals of an ordinary function, built with the project's
// plain flags. Compare the three sides' times in one run.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>

#include "composedenumerator.hpp"
#include "pairenumerator.hpp"
#include "rangeenumerator.hpp"
#include "summation.hpp"

// No anonymous namespace: the classes and functions have external linkage,
// as a user's do (internal linkage changes what the inliners do).

constexpr std::size_t kItems = 10000000;

using Items = std::vector<int>;

// Random numbers in [0, 2^20): about half of the differences are rises.
const Items& randomItems()
{
    static const Items items = [] {
        Items v(kItems);
        std::mt19937 random(20261225);
        std::uniform_int_distribution<int> number(0, (1 << 20) - 1);
        std::generate(v.begin(), v.end(), [&] { return number(random); });
        return v;
    }();
    return items;
}

// ---------------------------------------------------------------------------
// The framework's side

class Differences : public ComposedEnumerator<Differences, int, int> {
public:
    using ComposedEnumerator::ComposedEnumerator;
    void start(Borrowed<int>& numbers)
    {
        numbers.first();
        if (!numbers.end()) {
            _last = numbers.current();
            step(numbers);
        }
    }
    void step(Borrowed<int>& numbers)
    {
        numbers.next();
        if (!numbers.end()) {
            const int e = numbers.current();
            _difference = e - _last;
            _last = e;
        }
    }
    bool ended(const Borrowed<int>& numbers) const { return numbers.end(); }
    int item(const Borrowed<int>& /*numbers*/) const { return _difference; }

private:
    int _last = 0;
    int _difference = 0;
};

using Numbers = RangeEnumerator<Items::const_iterator>;

class NamedDifferences : public ComposedEnumerator<NamedDifferences, int, Numbers> {
public:
    using ComposedEnumerator::ComposedEnumerator;
    void start(Borrowed<Numbers>& numbers)
    {
        numbers.first();
        if (!numbers.end()) {
            _last = numbers.current();
            step(numbers);
        }
    }
    void step(Borrowed<Numbers>& numbers)
    {
        numbers.next();
        if (!numbers.end()) {
            const int e = numbers.current();
            _difference = e - _last;
            _last = e;
        }
    }
    bool ended(const Borrowed<Numbers>& numbers) const { return numbers.end(); }
    int item(const Borrowed<Numbers>& /*numbers*/) const { return _difference; }

private:
    int _last = 0;
    int _difference = 0;
};

class PlainDifferences : public Enumerator<int> {
public:
    explicit PlainDifferences(Enumerator<int>& numbers) : _numbers(numbers) {}
    void first() override
    {
        _numbers.first();
        if (!_numbers.end()) {
            _last = _numbers.current();
            next();
        }
    }
    void next() override
    {
        _numbers.next();
        if (!_numbers.end()) {
            const int e = _numbers.current();
            _difference = e - _last;
            _last = e;
        }
    }
    bool end() const override { return _numbers.end(); }
    int current() const override { return _difference; }

private:
    Enumerator<int>& _numbers;
    int _last = 0;
    int _difference = 0;
};

class TotalRise : public Summation<int, long long> {
protected:
    long long func(const int& e) const override { return e; }
    long long neutral() const override { return 0; }
    long long add(const long long& a, const long long& b) const override { return a + b; }
    bool cond(const int& e) const override { return e > 0; }
};

class PairRise : public Summation<std::pair<int, int>, long long> {
protected:
    long long func(const std::pair<int, int>& e) const override { return e.second - e.first; }
    long long neutral() const override { return 0; }
    long long add(const long long& a, const long long& b) const override { return a + b; }
    bool cond(const std::pair<int, int>& e) const override { return e.second > e.first; }
};

long long composedRise(const Items& v)
{
    RangeEnumerator numbers(v);
    Differences steps(numbers);
    TotalRise pr;
    pr.addEnumerator(&steps);
    pr.run();
    return pr.result();
}

long long namedRise(const Items& v)
{
    RangeEnumerator numbers(v);
    NamedDifferences steps(numbers);
    TotalRise pr;
    pr.addEnumerator(&steps);
    pr.run();
    return pr.result();
}

long long plainRise(const Items& v)
{
    RangeEnumerator numbers(v);
    PlainDifferences steps(numbers);
    TotalRise pr;
    pr.addEnumerator(&steps);
    pr.run();
    return pr.result();
}

long long pairsRise(const Items& v)
{
    RangeEnumerator numbers(v);
    PairEnumerator<int> pairs(numbers);
    PairRise pr;
    pr.addEnumerator(&pairs);
    pr.run();
    return pr.result();
}

// ---------------------------------------------------------------------------
// The hand loop

long long handRise(const Items& v)
{
    long long rise = 0;
    for (std::size_t i = 1; i < v.size(); ++i) {
        const int d = v[i] - v[i - 1];
        if (d > 0) {
            rise += d;
        }
    }
    return rise;
}

// ---------------------------------------------------------------------------
// The benchmarks; each side's answer must be the hand loop's.

template <long long (*compute)(const Items&)>
void overItems(benchmark::State& state)
{
    const Items& v = randomItems();
    long long answer = 0;
    for (auto _ : state) {
        const Items* items = &v;
        benchmark::DoNotOptimize(items);
        answer = compute(*items);
        benchmark::DoNotOptimize(answer);
    }
    if (answer != handRise(v)) {
        state.SkipWithError("the framework and the hand loop disagree");
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * v.size()));
}

BENCHMARK(overItems<handRise>)->Name("Differences/Hand")->Unit(benchmark::kMillisecond);
BENCHMARK(overItems<composedRise>)->Name("Differences/Composed")->Unit(benchmark::kMillisecond);
BENCHMARK(overItems<namedRise>)->Name("Differences/Named")->Unit(benchmark::kMillisecond);
BENCHMARK(overItems<plainRise>)->Name("Differences/Plain")->Unit(benchmark::kMillisecond);
BENCHMARK(overItems<pairsRise>)->Name("Differences/Pairs")->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
