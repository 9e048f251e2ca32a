// parallel_bench.cpp - runParallel() against run(), a hand-written
// tbb::parallel_deterministic_reduce and the std algorithms with
// std::execution::par, on all the machine's cores, in code written as users
// write it: the procedures and enumerators as locals of ordinary functions,
// several classes of each kind in the file, the build's plain flags.
//
// Each computation is called through a function pointer the optimiser can't
// resolve (benchmark::DoNotOptimize), so it is compiled as the separate
// function a user writes. Every
// row runs its two sides one after the other, `--runs` times (default 5),
// and prints the median time of each and their ratio; the two sides must
// agree. The rows:
//
//   sum        Summation of i % 7 over [1, 2^31): runParallel() against
//              run(), and against tbb::parallel_deterministic_reduce over a
//              blocked_range<int> of grain 2^16
//   count      Counting the even items of 4*10^8 random ints in a vector
//              against std::count_if(std::execution::par, ...)
//   max        MaximumSearch over the same vector against
//              std::max_element(std::execution::par, ...)
//   find       LinearSearch for the one item >= 2^30, at three quarters of
//              the vector, against std::find_if(std::execution::par, ...)
//   small      Counting over 10^4 ints, 10^4 times: runParallel() against
//              run() (the cut-off below which runParallel() is run())
//   pays N     a hand tbb::parallel_reduce over N ints, in parts as
//              runParallel() makes them, against the sequential count: where
//              threads start to pay, the measure of the cut-off
//
// Usage: parallel_bench [--runs R] [--quick]   (--quick: 4*10^7 ints, [1, 2^28))
#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstring>
#include <execution>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>
#include <oneapi/tbb/blocked_range.h>
#include <oneapi/tbb/info.h>
#include <oneapi/tbb/parallel_reduce.h>

#include "counting.hpp"
#include "intervalenumerator.hpp"
#include "linearsearch.hpp"
#include "maximumsearch.hpp"
#include "parallel.hpp"
#include "rangeenumerator.hpp"
#include "summation.hpp"

// No anonymous namespace: the classes and functions have external linkage,
// as a user's do (internal linkage changes what the inliners do).

constexpr int kBound = 1 << 30;

// ---------------------------------------------------------------------------
// The procedures

class SevenSum : public Summation<int, long long> {
protected:
    long long func(const int& e) const override { return e % 7; }
    long long neutral() const override { return 0; }
    long long add(const long long& a, const long long& b) const override { return a + b; }
};

/// A second Summation in the file, so that no call is devirtualised by
/// there being one class only.
class SquareSum : public Summation<int, long long> {
protected:
    long long func(const int& e) const override { return 1LL * e * e; }
    long long neutral() const override { return 0; }
    long long add(const long long& a, const long long& b) const override { return a + b; }
};

class Evens : public Counting<int> {
protected:
    bool cond(const int& e) const override { return e % 2 == 0; }
};

class Odds : public Counting<int> {
protected:
    bool cond(const int& e) const override { return e % 2 != 0; }
};

class Largest : public MaximumSearch<int> {
protected:
    int func(const int& e) const override { return e; }
};

class Smallest : public MaximumSearch<int, int, Less<int>> {
protected:
    int func(const int& e) const override { return e; }
};

class Bound : public LinearSearch<int> {
protected:
    bool cond(const int& e) const override { return e >= kBound; }
};

class Negative : public LinearSearch<int> {
protected:
    bool cond(const int& e) const override { return e < 0; }
};

// ---------------------------------------------------------------------------
// The computations, each an ordinary function

long long sumParallel(int n)
{
    IntervalEnumerator enor(1, n - 1);
    SevenSum pr;
    runParallel(pr, enor);
    return pr.result();
}

long long sumRun(int n)
{
    IntervalEnumerator enor(1, n - 1);
    SevenSum pr;
    pr.addEnumerator(&enor);
    pr.run();
    return pr.result();
}

long long sumDeterministicReduce(int n)
{
    return oneapi::tbb::parallel_deterministic_reduce(
        oneapi::tbb::blocked_range<int>(1, n, 1 << 16),
        0LL,
        [](const oneapi::tbb::blocked_range<int>& r, long long s) {
            for (int i = r.begin(); i != r.end(); ++i) {
                s += i % 7;
            }
            return s;
        },
        [](long long a, long long b) { return a + b; });
}

long long squaresParallel(int n)
{
    IntervalEnumerator enor(1, n - 1);
    SquareSum pr;
    runParallel(pr, enor);
    return pr.result();
}

long long countParallel(const std::vector<int>& v)
{
    RangeEnumerator enor(v);
    Evens pr;
    runParallel(pr, enor);
    return static_cast<long long>(pr.result());
}

long long countRun(const std::vector<int>& v)
{
    RangeEnumerator enor(v);
    Evens pr;
    pr.addEnumerator(&enor);
    pr.run();
    return static_cast<long long>(pr.result());
}

long long countStd(const std::vector<int>& v)
{
    return std::count_if(std::execution::par, v.begin(), v.end(), [](int e) { return e % 2 == 0; });
}

long long oddsParallel(const std::vector<int>& v)
{
    RangeEnumerator enor(v);
    Odds pr;
    runParallel(pr, enor);
    return static_cast<long long>(pr.result());
}

long long maxParallel(const std::vector<int>& v)
{
    RangeEnumerator enor(v);
    Largest pr;
    runParallel(pr, enor);
    return pr.best();
}

long long maxStd(const std::vector<int>& v)
{
    return *std::max_element(std::execution::par, v.begin(), v.end());
}

long long minParallel(const std::vector<int>& v)
{
    RangeEnumerator enor(v);
    Smallest pr;
    runParallel(pr, enor);
    return pr.best();
}

long long findParallel(const std::vector<int>& v)
{
    RangeEnumerator enor(v);
    Bound pr;
    runParallel(pr, enor);
    return pr.result() ? pr.item() : -1;
}

long long findStd(const std::vector<int>& v)
{
    const auto at =
        std::find_if(std::execution::par, v.begin(), v.end(), [](int e) { return e >= kBound; });
    return at == v.end() ? -1 : *at;
}

long long negativeParallel(const std::vector<int>& v)
{
    RangeEnumerator enor(v);
    Negative pr;
    runParallel(pr, enor);
    return pr.result() ? pr.item() : -1;
}

/// The hand-written parallel count over the first n items, in parts of
/// 2^14 as runParallel() makes them.
long long countHandParallel(const std::vector<int>& v, std::size_t n)
{
    return oneapi::tbb::parallel_reduce(
        oneapi::tbb::blocked_range<std::size_t>(0, n, 1 << 14),
        0LL,
        [&v](const oneapi::tbb::blocked_range<std::size_t>& r, long long s) {
            for (std::size_t i = r.begin(); i != r.end(); ++i) {
                s += v[i] % 2 == 0 ? 1 : 0;
            }
            return s;
        },
        [](long long a, long long b) { return a + b; });
}

long long countHandSequential(const std::vector<int>& v, std::size_t n)
{
    return std::count_if(
        v.begin(), v.begin() + static_cast<std::ptrdiff_t>(n), [](int e) { return e % 2 == 0; });
}

// ---------------------------------------------------------------------------
// Timing

/// `f`, through a copy the optimiser can't see through: the computation is
/// called as the separate function a user writes.
template <typename F>
F opaque(F f)
{
    benchmark::DoNotOptimize(f);
    return f;
}

double seconds(const std::function<long long()>& f, long long& answer, int repeat)
{
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < repeat; ++i) {
        answer = f();
    }
    const auto stop = std::chrono::steady_clock::now();
    return std::chrono::duration<double>(stop - start).count() / repeat;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.size() % 2 == 1 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

/// One row: `ours` and `theirs` alternately, `runs` times each; the
/// medians and the ratio ours / theirs. False where they disagree.
bool row(const char* name,
         const char* against,
         const std::function<long long()>& ours,
         const std::function<long long()>& theirs,
         int runs,
         int repeat = 1)
{
    std::vector<double> a, b;
    bool agree = true;
    for (int run = 0; run < runs; ++run) {
        long long x = 0, y = 0;
        a.push_back(seconds(ours, x, repeat));
        b.push_back(seconds(theirs, y, repeat));
        if (x != y) {
            std::printf("%s: %lld against %lld\n", name, x, y);
            agree = false;
        }
    }
    const double ma = median(a), mb = median(b);
    std::printf("%-8s %-38s %12.3f %12.3f %8.2f\n", name, against, ma * 1e3, mb * 1e3, ma / mb);
    std::fflush(stdout);
    return agree;
}

std::string cpuName()
{
    std::ifstream cpuinfo("/proc/cpuinfo");
    std::string line;
    while (std::getline(cpuinfo, line)) {
        if (line.rfind("model name", 0) == 0) {
            return line.substr(line.find(':') + 2);
        }
    }
    return "?";
}

int main(int argc, char** argv)
{
    int runs = 5;
    bool quick = false;
    const std::vector<std::string> args(std::next(argv), std::next(argv, argc));
    for (std::size_t i = 0; i != args.size(); ++i) {
        if (args[i] == "--runs" && i + 1 < args.size()) {
            runs = std::stoi(args[++i]);
        } else if (args[i] == "--quick") {
            quick = true;
        }
    }
    bool agree = true;
    const int sumEnd = quick ? 1 << 28 : INT_MAX;
    const std::size_t items = quick ? 40000000 : 400000000;
    std::printf("cores %u, TBB threads %d, CPU %s, %s, %d runs each, medians\n",
                std::thread::hardware_concurrency(),
                oneapi::tbb::info::default_concurrency(),
                cpuName().c_str(),
#if defined(__clang__)
                "Clang " __clang_version__,
#else
                "GCC " __VERSION__,
#endif
                runs);
    std::printf("%-8s %-38s %12s %12s %8s\n", "row", "against", "ours ms", "theirs ms", "ratio");

    agree &= row(
        "sum",
        "run()",
        [&] { return opaque(&sumParallel)(sumEnd); },
        [&] { return opaque(&sumRun)(sumEnd); },
        runs);
    agree &= row(
        "sum",
        "tbb::parallel_deterministic_reduce",
        [&] { return opaque(&sumParallel)(sumEnd); },
        [&] { return opaque(&sumDeterministicReduce)(sumEnd); },
        runs);
    static_cast<void>(opaque(&squaresParallel)(1000));

    std::vector<int> v(items);
    std::mt19937 random(12345);
    std::uniform_int_distribution<int> below(0, kBound - 1);
    for (int& e : v) {
        e = below(random);
    }
    v[items / 4 * 3] = kBound;
    agree &= row(
        "count",
        "std::count_if(par)",
        [&] { return opaque(&countParallel)(v); },
        [&] { return opaque(&countStd)(v); },
        runs);
    agree &= row(
        "max",
        "std::max_element(par)",
        [&] { return opaque(&maxParallel)(v); },
        [&] { return opaque(&maxStd)(v); },
        runs);
    agree &= row(
        "find",
        "std::find_if(par), match at 3/4",
        [&] { return opaque(&findParallel)(v); },
        [&] { return opaque(&findStd)(v); },
        runs);
    static_cast<void>(opaque(&oddsParallel)(v) + opaque(&minParallel)(v) +
                      opaque(&negativeParallel)(v));

    const std::vector<int> small(v.begin(), v.begin() + 10000);
    agree &= row(
        "small",
        "run(), 10^4 items",
        [&] { return opaque(&countParallel)(small); },
        [&] { return opaque(&countRun)(small); },
        runs,
        10000);

    for (std::size_t n = 1 << 12; n <= (1U << 22); n *= 2) {
        const std::string name = "pays " + std::to_string(n);
        agree &= row(
            name.c_str(),
            "parallel_reduce against sequential",
            [&] { return opaque(&countHandParallel)(v, n); },
            [&] { return opaque(&countHandSequential)(v, n); },
            runs,
            static_cast<int>((1U << 24) / n));
    }
    return agree ? 0 : 1;
}
