// framework_bench.cpp - the per-element cost of a framework summation against
// the same computation written as a loop, for N = 10^3 .. 10^8 elements.
//
// Two shapes: the factorial's (a product over [2, N]) and one with a cond()
// filter (the product of the odd items). "Framework" builds the procedure and
// its enumerator where the compiler sees their types, as main.cpp does;
// "Opaque" runs the same procedure through a reference the compiler can't see
// through, so every hook is an indirect call: the cost of dispatch itself.
#include <benchmark/benchmark.h>

#include "intervalenumerator.hpp"
#include "summation.hpp"

namespace {

// Products wrap modulo 2^32, as in main.cpp; unsigned keeps that defined.
class Product : public Summation<int, unsigned> {
protected:
    unsigned func(const int& e) const override { return static_cast<unsigned>(e); }
    unsigned neutral() const override { return 1; }
    unsigned add(const unsigned& a, const unsigned& b) const override { return a * b; }
};

class OddProduct : public Product {
protected:
    bool cond(const int& e) const override { return e % 2 != 0; }
};

template <typename Computation>
[[gnu::flatten]] unsigned framework(int n)
{
    Computation pr;
    IntervalEnumerator enor(2, n);
    pr.addEnumerator(&enor);
    pr.run();
    return pr.result();
}

template <typename Computation>
unsigned opaque(int n)
{
    Computation pr;
    IntervalEnumerator enor(2, n);
    pr.addEnumerator(&enor);
    // The optimiser must assume `procedure` may now point anywhere.
    Procedure<int, unsigned, Greater<unsigned>, false>* procedure = &pr;
    benchmark::DoNotOptimize(procedure);
    procedure->run();
    return pr.result();
}

unsigned handProduct(int n)
{
    unsigned product = 1;
    for (long long i = 2; i <= n; ++i) {
        product *= static_cast<unsigned>(i);
    }
    return product;
}

unsigned handOddProduct(int n)
{
    unsigned product = 1;
    for (long long i = 2; i <= n; ++i) {
        if (i % 2 != 0) {
            product *= static_cast<unsigned>(i);
        }
    }
    return product;
}

template <unsigned (*compute)(int)>
void perElement(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        int bound = n;
        benchmark::DoNotOptimize(bound);
        benchmark::DoNotOptimize(compute(bound));
    }
    state.SetItemsProcessed(state.iterations() * (n - 1));
}

void sizes(benchmark::internal::Benchmark* b)
{
    b->RangeMultiplier(10)->Range(1000, 100000000);
}

BENCHMARK(perElement<handProduct>)->Name("Product/HandLoop")->Apply(sizes);
BENCHMARK(perElement<framework<Product>>)->Name("Product/Framework")->Apply(sizes);
BENCHMARK(perElement<opaque<Product>>)->Name("Product/Opaque")->Apply(sizes);
BENCHMARK(perElement<handOddProduct>)->Name("OddProduct/HandLoop")->Apply(sizes);
BENCHMARK(perElement<framework<OddProduct>>)->Name("OddProduct/Framework")->Apply(sizes);
BENCHMARK(perElement<opaque<OddProduct>>)->Name("OddProduct/Opaque")->Apply(sizes);

}  // namespace

BENCHMARK_MAIN();
