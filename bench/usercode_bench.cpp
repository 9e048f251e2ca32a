// usercode_bench.cpp - every pattern against its std algorithm or hand loop,
// in code written the way a user writes it: several enumerator classes of
// item type int in one file (IntervalEnumerator, RangeEnumerator and one of
// this file's own), several procedures of each pattern, each computation an
// ordinary function that builds its procedure and enumerator as locals and
// calls run(). Only the Flattened row carries an attribute, and the target
// is built with the build's plain flags.
//
// Each computation is called through a function pointer the optimiser can't
// resolve, so it is compiled as the separate function a user writes, never
// inlined into the benchmark loop. Each row pairs a framework computation
// with the same computation written without the framework:
//
//   walk       the framework's enumerator              the other side
//   Vector     RangeEnumerator over a std::vector<int>  the std algorithm
//   Interval   IntervalEnumerator(0, N - 1)            a hand loop
//   Own        Prefix, this file's own enumerator      a hand loop by index
//
// Counting counts the even items (Interval: the items with a small key);
// Summation adds the items (Interval: their keys);
// MaximumSearch finds the largest item (Interval: the largest key); the
// pessimist LinearSearch finds the only item >= 2^30, the last one
// (Interval: the item with the key of N - 1); the optimist asks whether every
// item is >= 0 (Interval: whether no key is that of N). The vector holds
// random numbers in [0, 2^30) with 2^30 as its N-th item, so every search
// walks all N items. Over consecutive numbers a compiler computes the largest
// item without walking them, hence the keys: an injective mix of an item's
// bits that no compiler here sees through. "Hidden" rows run a framework
// computation through a base-class pointer the optimiser can't see through:
// the cost of the hooks as virtual calls. "Plain" rows walk the interval
// [1, N] with hooks a compiler vectorises (the sum of i % 7, the count of
// i < 100); the "Flattened" row is MaximumSearch over the vector in a
// function marked [[gnu::flatten]], as is its max_element side, the one
// attribute in the file. Rows named by a call, such as
// count()/Vector, are the same computations written as the function calls
// of algorithms.hpp (fold() is Summation's row with a lambda for add);
// Copying and Partitioning, as classes and as copy() and partition(),
// collect the even items, the std side reserving N as they do.
//
// Before anything is timed, both sides of every row are run once at every N
// and must agree. N = 10^3 .. 10^6 by default; --large adds 10^7 and 10^8
// (and a 400 MB vector). bench/usercode_table.py prints the ratios.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <functional>
#include <iterator>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "algorithms.hpp"
#include "copying.hpp"
#include "counting.hpp"
#include "intervalenumerator.hpp"
#include "linearsearch.hpp"
#include "maximumsearch.hpp"
#include "partitioning.hpp"
#include "rangeenumerator.hpp"
#include "summation.hpp"

// No anonymous namespace: the classes and functions have external linkage,
// as a user's do (internal linkage changes what the inliners do).

// The vector's numbers lie below this bound; its N-th item is set to it.
constexpr int kBound = 1 << 30;

/// A different number for each int.
unsigned key(int e)
{
    const auto u = static_cast<unsigned>(e);
    return (u ^ (u >> 16U)) * 2654435761U;
}

bool isEven(int e)
{
    return e % 2 == 0;
}

// ---------------------------------------------------------------------------
// The user's own enumerator and procedures

/// The first n items of an array, by index: an enumerator as a user writes one.
class Prefix : public Enumerator<int> {
public:
    Prefix(const std::vector<int>& items, std::size_t n) : _items(&items), _n(n) {}
    void first() override { _i = 0; }
    void next() override { ++_i; }
    bool end() const override { return _i == _n; }
    int current() const override { return (*_items)[_i]; }

private:
    const std::vector<int>* _items;
    std::size_t _n;
    std::size_t _i = 0;
};

class EvenCount : public Counting<int> {
protected:
    bool cond(const int& e) const override { return isEven(e); }
};

class SmallKeyCount : public Counting<int> {
protected:
    bool cond(const int& e) const override { return key(e) < (1U << 31U); }
};

class Sum : public Summation<int, long long> {
protected:
    long long func(const int& e) const override { return e; }
    long long neutral() const override { return 0; }
    long long add(const long long& a, const long long& b) const override { return a + b; }
};

// Unsigned, so that the sum wraps modulo 2^64 without undefined behaviour.
class KeySum : public Summation<int, unsigned long long> {
protected:
    unsigned long long func(const int& e) const override { return key(e); }
    unsigned long long neutral() const override { return 0; }
    unsigned long long add(const unsigned long long& a, const unsigned long long& b) const override
    {
        return a + b;
    }
};

class RemainderSum : public Summation<int, long long> {
protected:
    long long func(const int& e) const override { return e % 7; }
    long long neutral() const override { return 0; }
    long long add(const long long& a, const long long& b) const override { return a + b; }
};

class SmallCount : public Counting<int> {
protected:
    bool cond(const int& e) const override { return e < 100; }
};

class Largest : public MaximumSearch<int> {
protected:
    int func(const int& e) const override { return e; }
};

class LargestKey : public MaximumSearch<int, unsigned> {
protected:
    unsigned func(const int& e) const override { return key(e); }
};

class AtLeast : public LinearSearch<int> {
public:
    explicit AtLeast(int bound) : _bound(bound) {}

protected:
    bool cond(const int& e) const override { return e >= _bound; }

private:
    int _bound;
};

class KeyIs : public LinearSearch<int> {
public:
    explicit KeyIs(unsigned sought) : _sought(sought) {}

protected:
    bool cond(const int& e) const override { return key(e) == _sought; }

private:
    unsigned _sought;
};

class AllNonNegative : public LinearSearch<int, true> {
protected:
    bool cond(const int& e) const override { return e >= 0; }
};

class NoKeyIs : public LinearSearch<int, true> {
public:
    explicit NoKeyIs(unsigned avoided) : _avoided(avoided) {}

protected:
    bool cond(const int& e) const override { return key(e) != _avoided; }

private:
    unsigned _avoided;
};

// ---------------------------------------------------------------------------
// The computations: each takes the data and N and returns its answer.

using Data = std::vector<int>;
using Iterator = Data::const_iterator;
using Computation = long long (*)(const Data&, int);

Iterator nth(const Data& v, int n)
{
    return v.cbegin() + static_cast<std::ptrdiff_t>(n);
}

// Over the vector, framework and std

long long countVector(const Data& v, int n)
{
    RangeEnumerator enor(v.cbegin(), nth(v, n));
    EvenCount pr;
    pr.addEnumerator(&enor);
    pr.run();
    return static_cast<long long>(pr.result());
}

long long stdCountVector(const Data& v, int n)
{
    return std::count_if(v.cbegin(), nth(v, n), isEven);
}

long long sumVector(const Data& v, int n)
{
    RangeEnumerator enor(v.cbegin(), nth(v, n));
    Sum pr;
    pr.addEnumerator(&enor);
    pr.run();
    return pr.result();
}

long long stdSumVector(const Data& v, int n)
{
    return std::accumulate(v.cbegin(), nth(v, n), 0LL);
}

long long maxVector(const Data& v, int n)
{
    RangeEnumerator enor(v.cbegin(), nth(v, n));
    Largest pr;
    pr.addEnumerator(&enor);
    pr.run();
    return pr.best();
}

long long stdMaxVector(const Data& v, int n)
{
    return *std::max_element(v.cbegin(), nth(v, n));
}

long long findVector(const Data& v, int n)
{
    RangeEnumerator enor(v.cbegin(), nth(v, n));
    AtLeast pr(kBound);
    pr.addEnumerator(&enor);
    pr.run();
    return pr.result() ? pr.item() : -1;
}

long long stdFindVector(const Data& v, int n)
{
    const auto found = std::find_if(v.cbegin(), nth(v, n), [](int e) { return e >= kBound; });
    return found != nth(v, n) ? *found : -1;
}

long long allVector(const Data& v, int n)
{
    RangeEnumerator enor(v.cbegin(), nth(v, n));
    AllNonNegative pr;
    pr.addEnumerator(&enor);
    pr.run();
    return pr.result() ? 1 : 0;
}

long long stdAllVector(const Data& v, int n)
{
    return std::all_of(v.cbegin(), nth(v, n), [](int e) { return e >= 0; }) ? 1 : 0;
}

// Over the interval [0, N - 1], framework and hand loop

long long countInterval(const Data& /*v*/, int n)
{
    IntervalEnumerator enor(0, n - 1);
    SmallKeyCount pr;
    pr.addEnumerator(&enor);
    pr.run();
    return static_cast<long long>(pr.result());
}

long long loopCountInterval(const Data& /*v*/, int n)
{
    long long count = 0;
    for (int i = 0; i < n; ++i) {
        if (key(i) < (1U << 31U)) {
            ++count;
        }
    }
    return count;
}

long long sumInterval(const Data& /*v*/, int n)
{
    IntervalEnumerator enor(0, n - 1);
    KeySum pr;
    pr.addEnumerator(&enor);
    pr.run();
    return static_cast<long long>(pr.result() % (1ULL << 62U));
}

long long loopSumInterval(const Data& /*v*/, int n)
{
    unsigned long long sum = 0;
    for (int i = 0; i < n; ++i) {
        sum += key(i);
    }
    return static_cast<long long>(sum % (1ULL << 62U));
}

long long maxInterval(const Data& /*v*/, int n)
{
    IntervalEnumerator enor(0, n - 1);
    LargestKey pr;
    pr.addEnumerator(&enor);
    pr.run();
    return pr.item();
}

long long loopMaxInterval(const Data& /*v*/, int n)
{
    int bestItem = 0;
    unsigned best = key(0);
    for (int i = 1; i < n; ++i) {
        const unsigned k = key(i);
        if (k > best) {
            best = k;
            bestItem = i;
        }
    }
    return bestItem;
}

long long findInterval(const Data& /*v*/, int n)
{
    IntervalEnumerator enor(0, n - 1);
    KeyIs pr(key(n - 1));
    pr.addEnumerator(&enor);
    pr.run();
    return pr.result() ? pr.item() : -1;
}

long long loopFindInterval(const Data& /*v*/, int n)
{
    const unsigned sought = key(n - 1);
    for (int i = 0; i < n; ++i) {
        if (key(i) == sought) {
            return i;
        }
    }
    return -1;
}

long long allInterval(const Data& /*v*/, int n)
{
    IntervalEnumerator enor(0, n - 1);
    NoKeyIs pr(key(n));
    pr.addEnumerator(&enor);
    pr.run();
    return pr.result() ? 1 : 0;
}

long long loopAllInterval(const Data& /*v*/, int n)
{
    const unsigned avoided = key(n);
    for (int i = 0; i < n; ++i) {
        if (key(i) == avoided) {
            return 0;
        }
    }
    return 1;
}

// Over the interval [1, N] with plain hooks, framework and hand loop

long long countPlain(const Data& /*v*/, int n)
{
    IntervalEnumerator enor(1, n);
    SmallCount pr;
    pr.addEnumerator(&enor);
    pr.run();
    return static_cast<long long>(pr.result());
}

long long loopCountPlain(const Data& /*v*/, int n)
{
    long long count = 0;
    for (int i = 1; i <= n; ++i) {
        if (i < 100) {
            ++count;
        }
    }
    return count;
}

long long sumPlain(const Data& /*v*/, int n)
{
    IntervalEnumerator enor(1, n);
    RemainderSum pr;
    pr.addEnumerator(&enor);
    pr.run();
    return pr.result();
}

long long loopSumPlain(const Data& /*v*/, int n)
{
    long long sum = 0;
    for (int i = 1; i <= n; ++i) {
        sum += i % 7;
    }
    return sum;
}

// The largest item of the vector in a flattened function, both sides

[[gnu::flatten]] long long maxFlattened(const Data& v, int n)
{
    RangeEnumerator enor(v.cbegin(), nth(v, n));
    Largest pr;
    pr.addEnumerator(&enor);
    pr.run();
    return pr.best();
}

[[gnu::flatten]] long long stdMaxFlattened(const Data& v, int n)
{
    return *std::max_element(v.cbegin(), nth(v, n));
}

// Over the user's own enumerator, framework and hand loop by index

std::size_t size(int n)
{
    return static_cast<std::size_t>(n);
}

long long countOwn(const Data& v, int n)
{
    Prefix enor(v, size(n));
    EvenCount pr;
    pr.addEnumerator(&enor);
    pr.run();
    return static_cast<long long>(pr.result());
}

long long loopCountOwn(const Data& v, int n)
{
    long long count = 0;
    for (std::size_t i = 0; i < size(n); ++i) {
        if (isEven(v[i])) {
            ++count;
        }
    }
    return count;
}

long long sumOwn(const Data& v, int n)
{
    Prefix enor(v, size(n));
    Sum pr;
    pr.addEnumerator(&enor);
    pr.run();
    return pr.result();
}

long long loopSumOwn(const Data& v, int n)
{
    long long sum = 0;
    for (std::size_t i = 0; i < size(n); ++i) {
        sum += v[i];
    }
    return sum;
}

long long maxOwn(const Data& v, int n)
{
    Prefix enor(v, size(n));
    Largest pr;
    pr.addEnumerator(&enor);
    pr.run();
    return pr.best();
}

long long loopMaxOwn(const Data& v, int n)
{
    int best = v[0];
    for (std::size_t i = 1; i < size(n); ++i) {
        if (v[i] > best) {
            best = v[i];
        }
    }
    return best;
}

long long findOwn(const Data& v, int n)
{
    Prefix enor(v, size(n));
    AtLeast pr(kBound);
    pr.addEnumerator(&enor);
    pr.run();
    return pr.result() ? pr.item() : -1;
}

long long loopFindOwn(const Data& v, int n)
{
    for (std::size_t i = 0; i < size(n); ++i) {
        if (v[i] >= kBound) {
            return v[i];
        }
    }
    return -1;
}

long long allOwn(const Data& v, int n)
{
    Prefix enor(v, size(n));
    AllNonNegative pr;
    pr.addEnumerator(&enor);
    pr.run();
    return pr.result() ? 1 : 0;
}

long long loopAllOwn(const Data& v, int n)
{
    for (std::size_t i = 0; i < size(n); ++i) {
        if (v[i] < 0) {
            return 0;
        }
    }
    return 1;
}

// Hidden types: the procedure run through a base pointer the optimiser must
// assume may point anywhere.

template <typename Value, typename Compare, bool optimist>
void runHidden(Procedure<int, Value, Compare, optimist>* procedure)
{
    benchmark::DoNotOptimize(procedure);
    procedure->run();
}

long long countVectorHidden(const Data& v, int n)
{
    RangeEnumerator enor(v.cbegin(), nth(v, n));
    EvenCount pr;
    pr.addEnumerator(&enor);
    runHidden(&pr);
    return static_cast<long long>(pr.result());
}

long long sumIntervalHidden(const Data& /*v*/, int n)
{
    IntervalEnumerator enor(0, n - 1);
    KeySum pr;
    pr.addEnumerator(&enor);
    runHidden(&pr);
    return static_cast<long long>(pr.result() % (1ULL << 62U));
}

long long findVectorHidden(const Data& v, int n)
{
    RangeEnumerator enor(v.cbegin(), nth(v, n));
    AtLeast pr(kBound);
    pr.addEnumerator(&enor);
    runHidden(&pr);
    return pr.result() ? pr.item() : -1;
}

// ---------------------------------------------------------------------------
// The function-call forms (algorithms.hpp): the computations above written
// as calls with lambdas, against the same other sides.

long long countVectorCall(const Data& v, int n)
{
    return static_cast<long long>(
        count(RangeEnumerator(v.cbegin(), nth(v, n)), [](int e) { return isEven(e); }));
}

long long sumVectorCall(const Data& v, int n)
{
    return sum(RangeEnumerator(v.cbegin(), nth(v, n)), [](int e) { return 1LL * e; });
}

long long foldVectorCall(const Data& v, int n)
{
    return fold(
        RangeEnumerator(v.cbegin(), nth(v, n)),
        0LL,
        [](long long a, long long b) { return a + b; },
        [](int e) { return 1LL * e; });
}

long long maxVectorCall(const Data& v, int n)
{
    return maximum(RangeEnumerator(v.cbegin(), nth(v, n))).best;
}

long long findVectorCall(const Data& v, int n)
{
    const auto found =
        find(RangeEnumerator(v.cbegin(), nth(v, n)), [](int e) { return e >= kBound; });
    return found.result ? found.item : -1;
}

long long allVectorCall(const Data& v, int n)
{
    return all(RangeEnumerator(v.cbegin(), nth(v, n)), [](int e) { return e >= 0; }).result ? 1 : 0;
}

long long countIntervalCall(const Data& /*v*/, int n)
{
    return static_cast<long long>(
        count(IntervalEnumerator(0, n - 1), [](int e) { return key(e) < (1U << 31U); }));
}

long long sumIntervalCall(const Data& /*v*/, int n)
{
    const unsigned long long total =
        sum(IntervalEnumerator(0, n - 1), [](int e) { return 1ULL * key(e); });
    return static_cast<long long>(total % (1ULL << 62U));
}

long long maxIntervalCall(const Data& /*v*/, int n)
{
    return maximum(IntervalEnumerator(0, n - 1), [](int e) { return key(e); }).item;
}

long long findIntervalCall(const Data& /*v*/, int n)
{
    const unsigned sought = key(n - 1);
    const auto found =
        find(IntervalEnumerator(0, n - 1), [sought](int e) { return key(e) == sought; });
    return found.result ? found.item : -1;
}

long long allIntervalCall(const Data& /*v*/, int n)
{
    const unsigned avoided = key(n);
    return all(IntervalEnumerator(0, n - 1), [avoided](int e) { return key(e) != avoided; }).result
               ? 1
               : 0;
}

long long countOwnCall(const Data& v, int n)
{
    Prefix enor(v, size(n));
    return static_cast<long long>(count(enor, [](int e) { return isEven(e); }));
}

long long sumOwnCall(const Data& v, int n)
{
    Prefix enor(v, size(n));
    return sum(enor, [](int e) { return 1LL * e; });
}

long long maxOwnCall(const Data& v, int n)
{
    Prefix enor(v, size(n));
    return maximum(enor).best;
}

long long findOwnCall(const Data& v, int n)
{
    Prefix enor(v, size(n));
    const auto found = find(enor, [](int e) { return e >= kBound; });
    return found.result ? found.item : -1;
}

long long allOwnCall(const Data& v, int n)
{
    Prefix enor(v, size(n));
    return all(enor, [](int e) { return e >= 0; }).result ? 1 : 0;
}

/// A digest of a sequence answer: its size and last value.
long long digest(const std::vector<int>& values)
{
    return static_cast<long long>(values.size()) * 4 + (values.empty() ? 0 : values.back());
}

class EvenItems : public Copying<int> {
protected:
    bool cond(const int& e) const override { return isEven(e); }
};

class EvenOrOdd : public Partitioning<int> {
protected:
    bool cond(const int& e) const override { return isEven(e); }
};

long long copyVector(const Data& v, int n)
{
    RangeEnumerator enor(v.cbegin(), nth(v, n));
    EvenItems pr;
    pr.addEnumerator(&enor);
    pr.run();
    return digest(pr.result());
}

long long partitionVector(const Data& v, int n)
{
    RangeEnumerator enor(v.cbegin(), nth(v, n));
    EvenOrOdd pr;
    pr.addEnumerator(&enor);
    pr.run();
    return digest(pr.accepted()) * 3 + digest(pr.rejected());
}

long long copyVectorCall(const Data& v, int n)
{
    return digest(copy(RangeEnumerator(v.cbegin(), nth(v, n)), faktorialis::itself, [](int e) {
        return isEven(e);
    }));
}

long long stdCopyVector(const Data& v, int n)
{
    std::vector<int> out;
    out.reserve(size(n));
    std::copy_if(v.cbegin(), nth(v, n), std::back_inserter(out), isEven);
    return digest(out);
}

long long partitionVectorCall(const Data& v, int n)
{
    const auto parts =
        partition(RangeEnumerator(v.cbegin(), nth(v, n)), [](int e) { return isEven(e); });
    return digest(parts.accepted) * 3 + digest(parts.rejected);
}

long long stdPartitionVector(const Data& v, int n)
{
    std::vector<int> accepted;
    std::vector<int> rejected;
    accepted.reserve(size(n));
    rejected.reserve(size(n));
    std::partition_copy(
        v.cbegin(), nth(v, n), std::back_inserter(accepted), std::back_inserter(rejected), isEven);
    return digest(accepted) * 3 + digest(rejected);
}

// ---------------------------------------------------------------------------
// The rows

struct Row {
    const char* name;       // Pattern/Walk
    const char* otherSide;  // the std algorithm's name, or Loop
    Computation framework;
    Computation other;
};

const std::array<Row, 21> kRows{{
    {"Counting/Vector", "count_if", countVector, stdCountVector},
    {"Counting/Interval", "Loop", countInterval, loopCountInterval},
    {"Counting/Own", "Loop", countOwn, loopCountOwn},
    {"Counting/Plain", "Loop", countPlain, loopCountPlain},
    {"Summation/Vector", "accumulate", sumVector, stdSumVector},
    {"Summation/Interval", "Loop", sumInterval, loopSumInterval},
    {"Summation/Own", "Loop", sumOwn, loopSumOwn},
    {"Summation/Plain", "Loop", sumPlain, loopSumPlain},
    {"MaximumSearch/Vector", "max_element", maxVector, stdMaxVector},
    {"MaximumSearch/Interval", "Loop", maxInterval, loopMaxInterval},
    {"MaximumSearch/Own", "Loop", maxOwn, loopMaxOwn},
    {"MaximumSearch/Flattened", "max_element", maxFlattened, stdMaxFlattened},
    {"LinearSearch/Vector", "find_if", findVector, stdFindVector},
    {"LinearSearch/Interval", "Loop", findInterval, loopFindInterval},
    {"LinearSearch/Own", "Loop", findOwn, loopFindOwn},
    {"OptimistSearch/Vector", "all_of", allVector, stdAllVector},
    {"OptimistSearch/Interval", "Loop", allInterval, loopAllInterval},
    {"OptimistSearch/Own", "Loop", allOwn, loopAllOwn},
    {"HiddenCounting/Vector", "count_if", countVectorHidden, stdCountVector},
    {"HiddenSummation/Interval", "Loop", sumIntervalHidden, loopSumInterval},
    {"HiddenLinearSearch/Vector", "find_if", findVectorHidden, stdFindVector},
}};

/// The function-call forms against the same other sides as the class forms.
const std::array<Row, 20> kCallRows{{
    {"count()/Vector", "count_if", countVectorCall, stdCountVector},
    {"count()/Interval", "Loop", countIntervalCall, loopCountInterval},
    {"count()/Own", "Loop", countOwnCall, loopCountOwn},
    {"sum()/Vector", "accumulate", sumVectorCall, stdSumVector},
    {"sum()/Interval", "Loop", sumIntervalCall, loopSumInterval},
    {"sum()/Own", "Loop", sumOwnCall, loopSumOwn},
    {"fold()/Vector", "accumulate", foldVectorCall, stdSumVector},
    {"maximum()/Vector", "max_element", maxVectorCall, stdMaxVector},
    {"maximum()/Interval", "Loop", maxIntervalCall, loopMaxInterval},
    {"maximum()/Own", "Loop", maxOwnCall, loopMaxOwn},
    {"find()/Vector", "find_if", findVectorCall, stdFindVector},
    {"find()/Interval", "Loop", findIntervalCall, loopFindInterval},
    {"find()/Own", "Loop", findOwnCall, loopFindOwn},
    {"all()/Vector", "all_of", allVectorCall, stdAllVector},
    {"all()/Interval", "Loop", allIntervalCall, loopAllInterval},
    {"all()/Own", "Loop", allOwnCall, loopAllOwn},
    {"Copying/Vector", "copy_if", copyVector, stdCopyVector},
    {"Partitioning/Vector", "partition_copy", partitionVector, stdPartitionVector},
    {"copy()/Vector", "copy_if", copyVectorCall, stdCopyVector},
    {"partition()/Vector", "partition_copy", partitionVectorCall, stdPartitionVector},
}};

/// Every row: the class forms', then the calls'.
std::vector<Row> allRows()
{
    std::vector<Row> rows(kRows.begin(), kRows.end());
    rows.insert(rows.end(), kCallRows.begin(), kCallRows.end());
    return rows;
}

/// Random numbers in [0, kBound), with kBound as the n-th item for each n
/// measured, so that every search walks all n items up to it.
Data makeData(const std::vector<int>& sizes)
{
    Data v(static_cast<std::size_t>(sizes.back()));
    std::mt19937 random(20261222);
    std::uniform_int_distribution<int> number(0, kBound - 1);
    std::generate(v.begin(), v.end(), [&] { return number(random); });
    return v;
}

/// Calls compute(data, n) with kBound as the n-th item of data.
long long withSought(Computation compute, Data& data, int n)
{
    const int saved = data[size(n) - 1];
    data[size(n) - 1] = kBound;
    const long long answer = compute(data, n);
    data[size(n) - 1] = saved;
    return answer;
}

void timed(benchmark::State& state, Computation compute, Data& data)
{
    const int n = static_cast<int>(state.range(0));
    const int saved = data[size(n) - 1];
    data[size(n) - 1] = kBound;
    for (auto _ : state) {
        Computation opaque = compute;
        benchmark::DoNotOptimize(opaque);
        benchmark::DoNotOptimize(opaque(data, n));
    }
    data[size(n) - 1] = saved;
    state.SetItemsProcessed(state.iterations() * n);
}

int main(int argc, char** argv)
{
    std::vector<int> sizes{1000, 10000, 100000, 1000000};
    std::vector<char*> args;
    for (char* arg : std::vector<char*>(argv, std::next(argv, argc))) {
        if (std::strcmp(arg, "--large") == 0) {
            sizes.push_back(10000000);
            sizes.push_back(100000000);
        } else {
            args.push_back(arg);
        }
    }
    static Data data = makeData(sizes);
    const std::vector<Row> rows = allRows();

    // Both sides of each row must give the same answer.
    for (const Row& row : rows) {
        for (const int n : sizes) {
            const long long framework = withSought(row.framework, data, n);
            const long long other = withSought(row.other, data, n);
            if (framework != other) {
                std::fprintf(stderr,
                             "%s at N = %d: framework %lld, %s %lld\n",
                             row.name,
                             n,
                             framework,
                             row.otherSide,
                             other);
                return 1;
            }
        }
    }

    for (const Row& row : rows) {
        for (const bool framework : {true, false}) {
            const std::string name =
                std::string(row.name) + "/" + (framework ? "Framework" : row.otherSide);
            const Computation compute = framework ? row.framework : row.other;
            auto* b = benchmark::RegisterBenchmark(
                name.c_str(), [compute](benchmark::State& state) { timed(state, compute, data); });
            for (const int n : sizes) {
                b->Arg(n);
            }
        }
    }

    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
