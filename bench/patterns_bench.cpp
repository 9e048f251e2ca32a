// patterns_bench.cpp - each pattern against the std algorithm it replaces,
// for N = 10^3 .. 10^8 items: over a std::vector<int> here, over an interval
// in patterns_interval_bench.cpp.
//
//   Counting                    std::count_if     the even items
//   MaximumSearch               std::max_element  the largest item
//   LinearSearch (pessimist)    std::find_if      the first item >= 2^30, the last
//   LinearSearch (optimist)     std::all_of       whether every item is >= 0
//
// Both sides walk the first N items of one vector of random numbers in
// [0, 2^30): the framework through a RangeEnumerator, the algorithm over the
// same iterators. The framework's side builds its procedure and enumerator as
// locals of a [[gnu::flatten]] function, the way main.cpp does, and the
// benchmark links the Clang flags of faktorialis_devirtualize. The time
// divided by N (or items_per_second) is the cost of one item.
//
// The vector and the interval cases live in two translation units on
// purpose: GCC inlines the enumerator's operations only where one class
// derives from Enumerator<int> in the translation unit (see the README's
// Performance section).
#include <algorithm>
#include <cstddef>
#include <random>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>

#include "linearsearch.hpp"
#include "maximumsearch.hpp"
#include "patterns_bench.hpp"
#include "rangeenumerator.hpp"

namespace {

using namespace patterns_bench;

// The vector's numbers lie below this bound; the sought item is set to it.
constexpr int kBound = 1 << 30;

class Largest : public MaximumSearch<int> {
protected:
    int func(const int& e) const override { return e; }
};

class AtLeast : public LinearSearch<int> {
public:
    explicit AtLeast(int bound) : _bound(bound) {}

protected:
    bool cond(const int& e) const override { return e >= _bound; }

private:
    int _bound;
};

class AllNonNegative : public LinearSearch<int, true> {
protected:
    bool cond(const int& e) const override { return e >= 0; }
};

// One vector for every benchmark, kLargestN numbers (400 MB), made on first
// use; each benchmark walks its first N items.
std::vector<int>& numbers()
{
    static std::vector<int> items = [] {
        std::vector<int> v(kLargestN);
        std::mt19937 random(20261222);
        std::uniform_int_distribution<int> number(0, kBound - 1);
        std::generate(v.begin(), v.end(), [&] { return number(random); });
        return v;
    }();
    return items;
}

using Iterator = std::vector<int>::const_iterator;

// ---------------------------------------------------------------------------
// Both sides of each comparison

[[gnu::flatten]] unsigned long long frameworkCount(Iterator from, Iterator to)
{
    EvenCount pr;
    RangeEnumerator enor(from, to);
    pr.addEnumerator(&enor);
    pr.run();
    return pr.result();
}

std::ptrdiff_t stdCount(Iterator from, Iterator to)
{
    return std::count_if(from, to, isEven);
}

[[gnu::flatten]] int frameworkMax(Iterator from, Iterator to)
{
    Largest pr;
    RangeEnumerator enor(from, to);
    pr.addEnumerator(&enor);
    pr.run();
    return pr.bestItem();
}

int stdMax(Iterator from, Iterator to)
{
    return *std::max_element(from, to);
}

[[gnu::flatten]] int frameworkFind(Iterator from, Iterator to)
{
    AtLeast pr(kBound);
    RangeEnumerator enor(from, to);
    pr.addEnumerator(&enor);
    pr.run();
    return pr.item();
}

int stdFind(Iterator from, Iterator to)
{
    return *std::find_if(from, to, [](int e) { return e >= kBound; });
}

[[gnu::flatten]] bool frameworkAll(Iterator from, Iterator to)
{
    AllNonNegative pr;
    RangeEnumerator enor(from, to);
    pr.addEnumerator(&enor);
    pr.run();
    return pr.result();
}

bool stdAll(Iterator from, Iterator to)
{
    return std::all_of(from, to, [](int e) { return e >= 0; });
}

// ---------------------------------------------------------------------------
// The benchmarks. The range passes through DoNotOptimize, so that neither side
// is computed ahead of the loop; the answer of the last run is checked against
// the other side's.

template <Pattern pattern, auto compute>
void overVector(benchmark::State& state)
{
    const auto n = static_cast<std::ptrdiff_t>(state.range(0));
    const std::vector<int>& v = numbers();
    long long answer = 0;
    for (auto _ : state) {
        auto from = v.cbegin();
        benchmark::DoNotOptimize(from);
        const auto result = compute(from, from + n);
        benchmark::DoNotOptimize(result);
        answer = static_cast<long long>(result);
    }
    state.SetItemsProcessed(state.iterations() * n);
    checkAnswer(state, Walk::Vector, pattern, answer);
}

// The same with the sought item, kBound, as the last of the N.
template <auto compute>
void findInVector(benchmark::State& state)
{
    const auto last = static_cast<std::size_t>(state.range(0) - 1);
    std::vector<int>& v = numbers();
    int kept = kBound;
    std::swap(v[last], kept);
    overVector<Pattern::LinearSearch, compute>(state);
    std::swap(v[last], kept);
}

BENCHMARK(overVector<Pattern::Counting, stdCount>)->Name("Counting/Vector/count_if")->Apply(sizes);
BENCHMARK(overVector<Pattern::Counting, frameworkCount>)
    ->Name("Counting/Vector/Framework")
    ->Apply(sizes);
BENCHMARK(overVector<Pattern::MaximumSearch, stdMax>)
    ->Name("MaximumSearch/Vector/max_element")
    ->Apply(sizes);
BENCHMARK(overVector<Pattern::MaximumSearch, frameworkMax>)
    ->Name("MaximumSearch/Vector/Framework")
    ->Apply(sizes);
BENCHMARK(findInVector<stdFind>)->Name("LinearSearch/Vector/find_if")->Apply(sizes);
BENCHMARK(findInVector<frameworkFind>)->Name("LinearSearch/Vector/Framework")->Apply(sizes);
BENCHMARK(overVector<Pattern::OptimistSearch, stdAll>)
    ->Name("OptimistSearch/Vector/all_of")
    ->Apply(sizes);
BENCHMARK(overVector<Pattern::OptimistSearch, frameworkAll>)
    ->Name("OptimistSearch/Vector/Framework")
    ->Apply(sizes);

}  // namespace

BENCHMARK_MAIN();
