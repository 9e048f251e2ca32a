// patterns_interval_bench.cpp - each pattern against the std algorithm it
// replaces over the interval [0, N - 1], for N = 10^3 .. 10^8; the vector
// cases, and why the two are apart, are in patterns_bench.cpp.
//
//   Counting                    std::count_if     the even items
//   MaximumSearch               std::max_element  the item with the largest key
//   LinearSearch (pessimist)    std::find_if      the item whose key is that of N - 1
//   LinearSearch (optimist)     std::all_of       whether no key is that of N
//
// The framework walks IntervalEnumerator(0, N - 1), the algorithm a counting
// iterator over the same numbers. Over consecutive numbers a compiler
// computes the largest item, or whether all are >= 0, without walking them, so
// three of the computations ask about a key of each item instead: an
// injective mix of its bits that no compiler here sees through.
#include <algorithm>
#include <cstddef>
#include <iterator>

#include <benchmark/benchmark.h>

#include "intervalenumerator.hpp"
#include "linearsearch.hpp"
#include "maximumsearch.hpp"
#include "patterns_bench.hpp"

namespace {

using namespace patterns_bench;

/// A different number for each int.
unsigned key(int e)
{
    const auto u = static_cast<unsigned>(e);
    return (u ^ (u >> 16U)) * 2654435761U;
}

class LargestKey : public MaximumSearch<int, unsigned> {
protected:
    unsigned func(const int& e) const override { return key(e); }
};

class KeyIs : public LinearSearch<int> {
public:
    explicit KeyIs(unsigned sought) : _sought(sought) {}

protected:
    bool cond(const int& e) const override { return key(e) == _sought; }

private:
    unsigned _sought;
};

class NoKeyIs : public LinearSearch<int, true> {
public:
    explicit NoKeyIs(unsigned avoided) : _avoided(avoided) {}

protected:
    bool cond(const int& e) const override { return key(e) != _avoided; }

private:
    unsigned _avoided;
};

// The numbers from, from + 1, ... as a forward iterator.
class CountingIterator {
public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = int;
    using difference_type = std::ptrdiff_t;
    using pointer = const int*;
    using reference = int;

    CountingIterator() = default;
    explicit CountingIterator(int from) : _value(from) {}
    int operator*() const { return _value; }
    CountingIterator& operator++()
    {
        ++_value;
        return *this;
    }
    CountingIterator operator++(int)
    {
        CountingIterator before = *this;
        ++_value;
        return before;
    }
    bool operator==(const CountingIterator& other) const { return _value == other._value; }
    bool operator!=(const CountingIterator& other) const { return _value != other._value; }

private:
    int _value = 0;
};

// ---------------------------------------------------------------------------
// Both sides of each comparison, over [0, n - 1]

[[gnu::flatten]] unsigned long long frameworkCount(int n)
{
    EvenCount pr;
    IntervalEnumerator enor(0, n - 1);
    pr.addEnumerator(&enor);
    pr.run();
    return pr.result();
}

std::ptrdiff_t stdCount(int n)
{
    return std::count_if(CountingIterator(0), CountingIterator(n), isEven);
}

[[gnu::flatten]] int frameworkMax(int n)
{
    LargestKey pr;
    IntervalEnumerator enor(0, n - 1);
    pr.addEnumerator(&enor);
    pr.run();
    return pr.bestItem();
}

int stdMax(int n)
{
    return *std::max_element(
        CountingIterator(0), CountingIterator(n), [](int a, int b) { return key(a) < key(b); });
}

[[gnu::flatten]] int frameworkFind(int n)
{
    KeyIs pr(key(n - 1));
    IntervalEnumerator enor(0, n - 1);
    pr.addEnumerator(&enor);
    pr.run();
    return pr.item();
}

int stdFind(int n)
{
    const unsigned sought = key(n - 1);
    return *std::find_if(
        CountingIterator(0), CountingIterator(n), [sought](int e) { return key(e) == sought; });
}

[[gnu::flatten]] bool frameworkAll(int n)
{
    NoKeyIs pr(key(n));
    IntervalEnumerator enor(0, n - 1);
    pr.addEnumerator(&enor);
    pr.run();
    return pr.result();
}

bool stdAll(int n)
{
    const unsigned avoided = key(n);
    return std::all_of(
        CountingIterator(0), CountingIterator(n), [avoided](int e) { return key(e) != avoided; });
}

// ---------------------------------------------------------------------------
// The benchmarks. N passes through DoNotOptimize, so that neither side is
// computed ahead of the loop; the answer of the last run is checked against
// the other side's.

template <Pattern pattern, auto compute>
void overInterval(benchmark::State& state)
{
    const auto n = static_cast<int>(state.range(0));
    long long answer = 0;
    for (auto _ : state) {
        int size = n;
        benchmark::DoNotOptimize(size);
        const auto result = compute(size);
        benchmark::DoNotOptimize(result);
        answer = static_cast<long long>(result);
    }
    state.SetItemsProcessed(state.iterations() * n);
    checkAnswer(state, Walk::Interval, pattern, answer);
}

BENCHMARK(overInterval<Pattern::Counting, stdCount>)
    ->Name("Counting/Interval/count_if")
    ->Apply(sizes);
BENCHMARK(overInterval<Pattern::Counting, frameworkCount>)
    ->Name("Counting/Interval/Framework")
    ->Apply(sizes);
BENCHMARK(overInterval<Pattern::MaximumSearch, stdMax>)
    ->Name("MaximumSearch/Interval/max_element")
    ->Apply(sizes);
BENCHMARK(overInterval<Pattern::MaximumSearch, frameworkMax>)
    ->Name("MaximumSearch/Interval/Framework")
    ->Apply(sizes);
BENCHMARK(overInterval<Pattern::LinearSearch, stdFind>)
    ->Name("LinearSearch/Interval/find_if")
    ->Apply(sizes);
BENCHMARK(overInterval<Pattern::LinearSearch, frameworkFind>)
    ->Name("LinearSearch/Interval/Framework")
    ->Apply(sizes);
BENCHMARK(overInterval<Pattern::OptimistSearch, stdAll>)
    ->Name("OptimistSearch/Interval/all_of")
    ->Apply(sizes);
BENCHMARK(overInterval<Pattern::OptimistSearch, frameworkAll>)
    ->Name("OptimistSearch/Interval/Framework")
    ->Apply(sizes);

}  // namespace
