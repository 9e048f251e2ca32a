// patterns_bench.hpp - what the two halves of patterns_bench share: the
// sizes, the check that both sides agree and the one computation both walk.
#ifndef FAKTORIALIS_BENCH_PATTERNS_BENCH_HPP
#define FAKTORIALIS_BENCH_PATTERNS_BENCH_HPP

#include <map>
#include <tuple>

#include <benchmark/benchmark.h>

#include "counting.hpp"

namespace patterns_bench {

constexpr int kLargestN = 100000000;

/// N = 10^3, 10^4, ..., 10^8.
inline void sizes(benchmark::internal::Benchmark* b)
{
    b->RangeMultiplier(10)->Range(1000, kLargestN);
}

/// What a benchmark walks, to pair the answers of both sides.
enum class Walk { Vector, Interval };
/// What a benchmark computes, to pair the answers of both sides.
enum class Pattern { Counting, MaximumSearch, LinearSearch, OptimistSearch };

/// Checks that the std algorithm and the framework agree: the first of the
/// two to run records its answer for the computation and N, the second one
/// compares its own with it and fails the benchmark when they differ.
inline void checkAnswer(benchmark::State& state, Walk walk, Pattern pattern, long long answer)
{
    static std::map<std::tuple<Walk, Pattern, long long>, long long> answers;
    const auto [entry, first] =
        answers.emplace(std::make_tuple(walk, pattern, state.range(0)), answer);
    if (!first && entry->second != answer) {
        state.SkipWithError("the std algorithm and the framework disagree");
    }
}

inline bool isEven(int e)
{
    return e % 2 == 0;
}

/// The number of even items.
class EvenCount : public Counting<int> {
protected:
    bool cond(const int& e) const override { return isEven(e); }
};

}  // namespace patterns_bench

#endif
