// ranges_bench.cpp - EnumeratorRange under the std algorithms against the
// same algorithm over the std::vector itself, 10^7 ints:
//
//   CountIf     std::ranges::count_if    the even items
//   FindIf      std::ranges::find_if     the only item >= 2^30, the last
//   Accumulate  std::accumulate          the sum, as a long long
//   Copy        std::ranges::copy        into a reserved std::vector through
//                                        std::back_inserter (the loop holds
//                                        a call to the allocator)
//
// Written as a user writes it: the enumerator and the range are locals of an
// ordinary function, called through a function pointer the optimiser can't
// resolve, built with the build's plain flags. Both sides of a row must agree
// before anything is timed. Compare the two sides' times in one run.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <numeric>
#include <random>
#include <vector>

#include <benchmark/benchmark.h>

#include "enumeratorrange.hpp"
#include "rangeenumerator.hpp"

// No anonymous namespace: the classes and functions have external linkage,
// as a user's do (internal linkage changes what the inliners do).

constexpr std::size_t kItems = 10000000;
constexpr int kBound = 1 << 30;

using Items = std::vector<int>;

// Random numbers in [0, 2^30), the last one 2^30.
const Items& items()
{
    static const Items v = [] {
        Items w(kItems);
        std::mt19937 random(20261225);
        std::uniform_int_distribution<int> number(0, kBound - 1);
        std::generate(w.begin(), w.end(), [&] { return number(random); });
        w.back() = kBound;
        return w;
    }();
    return v;
}

bool even(int e)
{
    return e % 2 == 0;
}

bool atBound(int e)
{
    return e >= kBound;
}

// ---------------------------------------------------------------------------
// Over the range, and over the vector

long long rangeCountIf(const Items& v)
{
    RangeEnumerator enor(v);
    EnumeratorRange range(enor);
    return std::ranges::count_if(range, even);
}

long long vectorCountIf(const Items& v)
{
    return std::ranges::count_if(v, even);
}

long long rangeFindIf(const Items& v)
{
    RangeEnumerator enor(v);
    EnumeratorRange range(enor);
    const auto found = std::ranges::find_if(range, atBound);
    return found == range.end() ? -1 : *found;
}

long long vectorFindIf(const Items& v)
{
    const auto found = std::ranges::find_if(v, atBound);
    return found == v.end() ? -1 : *found;
}

long long rangeAccumulate(const Items& v)
{
    RangeEnumerator enor(v);
    EnumeratorRange range(enor);
    return std::accumulate(range.begin(), range.end(), 0LL);
}

long long vectorAccumulate(const Items& v)
{
    return std::accumulate(v.begin(), v.end(), 0LL);
}

long long rangeCopy(const Items& v)
{
    RangeEnumerator enor(v);
    EnumeratorRange range(enor);
    Items out;
    out.reserve(v.size());
    std::ranges::copy(range, std::back_inserter(out));
    return static_cast<long long>(out.size()) + out.back();
}

long long vectorCopy(const Items& v)
{
    Items out;
    out.reserve(v.size());
    std::ranges::copy(v, std::back_inserter(out));
    return static_cast<long long>(out.size()) + out.back();
}

// ---------------------------------------------------------------------------
// The benchmarks

using Computation = long long (*)(const Items&);

void timeBoth(benchmark::State& state, Computation compute, Computation other)
{
    const Items& v = items();
    if (compute(v) != other(v)) {
        state.SkipWithError("the range and the vector disagree");
        return;
    }
    for (auto _ : state) {
        Computation f = compute;
        benchmark::DoNotOptimize(f);
        long long answer = f(v);
        benchmark::DoNotOptimize(answer);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * v.size()));
}

BENCHMARK_CAPTURE(timeBoth, CountIfVector, vectorCountIf, rangeCountIf)
    ->Name("CountIf/Vector")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(timeBoth, CountIfRange, rangeCountIf, vectorCountIf)
    ->Name("CountIf/Range")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(timeBoth, FindIfVector, vectorFindIf, rangeFindIf)
    ->Name("FindIf/Vector")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(timeBoth, FindIfRange, rangeFindIf, vectorFindIf)
    ->Name("FindIf/Range")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(timeBoth, AccumulateVector, vectorAccumulate, rangeAccumulate)
    ->Name("Accumulate/Vector")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(timeBoth, AccumulateRange, rangeAccumulate, vectorAccumulate)
    ->Name("Accumulate/Range")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(timeBoth, CopyVector, vectorCopy, rangeCopy)
    ->Name("Copy/Vector")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(timeBoth, CopyRange, rangeCopy, vectorCopy)
    ->Name("Copy/Range")
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
