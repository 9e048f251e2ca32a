// items_bench.cpp - the patterns over the items users have, strings longer
// than the 15 bytes std::string keeps inline and records with such a field,
// in code written the way a user writes it: several classes in one file,
// with external linkage (no anonymous namespace), each computation an
// ordinary function that builds its procedure and enumerator as locals and
// calls run(), built with the build's plain flags. Each row pairs a
// framework computation with the same computation without the framework:
//
//   Counting/Strings       strings whose last byte is below 'n'
//                          against std::count_if
//   LinearSearch/Strings   the first string equal to the last one
//                          against std::find_if
//   MaximumSearch/Records  the first record with the highest score
//                          against a std::getline + std::from_chars loop
//
// The strings are N random strings of 40 letters in a std::vector; the
// records are N `name,score` lines with 40-letter names after a header,
// read from a std::istringstream that holds the whole text (rewound before
// each walk), by a RecordEnumerator<std::string, int> on the framework's
// side. Each computation is called through a function pointer the
// optimiser can't resolve, so it is compiled as the separate function a
// user writes.
//
// This program replaces the global operator new with one that counts its
// calls. Each benchmark reports, as the counter allocs_per_item, the
// allocations of one call of its computation divided by N: what the walk
// copies of the items, beside what the computation keeps (the best record
// on a new best).
//
// Before anything is timed, both sides of every row are run once at every N
// and must agree. N = 10^3 and 10^6; bench/usercode_table.py prints the
// ratios and the allocations.
#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <new>
#include <random>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include <benchmark/benchmark.h>

#include "counting.hpp"
#include "linearsearch.hpp"
#include "maximumsearch.hpp"
#include "rangeenumerator.hpp"
#include "recordenumerator.hpp"
#include "scores.hpp"

// ---------------------------------------------------------------------------
// Allocations, counted

// NOLINTBEGIN(cppcoreguidelines-avoid-non-const-global-variables,
// cppcoreguidelines-no-malloc, cppcoreguidelines-owning-memory): the
// replacement of the global operator new counts in a global and takes its
// memory from malloc().

/// The calls of the global operator new so far. One thread allocates, so a
/// load and a store count without a locked instruction.
std::atomic<long long> allocations{0};

// All three out of line: GCC, seeing malloc() in an inlined operator new
// or free() in an inlined operator delete, takes the pair for a mismatch
// (-Wmismatched-new-delete).
[[gnu::noinline]] void* operator new(std::size_t size)
{
    allocations.store(allocations.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}

[[gnu::noinline]] void operator delete(void* p) noexcept
{
    std::free(p);
}

[[gnu::noinline]] void operator delete(void* p, std::size_t /*size*/) noexcept
{
    std::free(p);
}

// NOLINTEND(cppcoreguidelines-avoid-non-const-global-variables,
// cppcoreguidelines-no-malloc, cppcoreguidelines-owning-memory)

// ---------------------------------------------------------------------------
// The items

/// The length of every string and of every name: beyond std::string's
/// inline buffer.
constexpr std::size_t kLength = 40;

/// kLength random letters.
std::string randomText(std::mt19937_64& random)
{
    std::uniform_int_distribution<int> letter('a', 'z');
    std::string text(kLength, ' ');
    std::generate(text.begin(), text.end(), [&] { return static_cast<char>(letter(random)); });
    return text;
}

using Strings = std::vector<std::string>;

Strings makeStrings(std::size_t n)
{
    std::mt19937_64 random(20270105);
    Strings v;
    v.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        v.push_back(randomText(random));
    }
    return v;
}

/// A header `name,score` and n records with random names and scores in
/// [0, 10^8].
std::string makeRecords(std::size_t n)
{
    std::mt19937_64 random(20270106);
    std::uniform_int_distribution<int> score(0, 100000000);
    std::string text = "name,score\n";
    for (std::size_t i = 0; i < n; ++i) {
        text += randomText(random);
        text += ',';
        text += std::to_string(score(random));
        text += '\n';
    }
    return text;
}

// ---------------------------------------------------------------------------
// The user's procedures

bool isEarly(const std::string& e)
{
    return e.back() < 'n';
}

class EarlyCount : public Counting<std::string> {
protected:
    bool cond(const std::string& e) const override { return isEarly(e); }
};

class EqualTo : public LinearSearch<std::string> {
public:
    explicit EqualTo(const std::string& sought) : _sought(&sought) {}

protected:
    bool cond(const std::string& e) const override { return e == *_sought; }

private:
    const std::string* _sought;
};

using Score = std::tuple<std::string, int>;

class TopScore : public MaximumSearch<Score, int> {
protected:
    int func(const Score& e) const override { return std::get<1>(e); }
};

// ---------------------------------------------------------------------------
// The computations

using StringsComputation = long long (*)(const Strings&);
using RecordsComputation = std::string (*)(std::istream&);

long long countStrings(const Strings& v)
{
    RangeEnumerator enor(v.cbegin(), v.cend());
    EarlyCount pr;
    pr.addEnumerator(&enor);
    pr.run();
    return static_cast<long long>(pr.result());
}

long long stdCountStrings(const Strings& v)
{
    return std::count_if(v.cbegin(), v.cend(), isEarly);
}

/// A number for the string found, or -1 for none.
long long answer(bool found, const std::string& item)
{
    return found ? static_cast<long long>(std::hash<std::string>()(item) >> 1U) : -1;
}

long long findStrings(const Strings& v)
{
    RangeEnumerator enor(v.cbegin(), v.cend());
    EqualTo pr(v.back());
    pr.addEnumerator(&enor);
    pr.run();
    return answer(pr.result(), pr.item());
}

long long stdFindStrings(const Strings& v)
{
    const std::string& sought = v.back();
    const auto found =
        std::find_if(v.cbegin(), v.cend(), [&sought](const std::string& e) { return e == sought; });
    return answer(found != v.cend(), found != v.cend() ? *found : sought);
}

std::string topRecords(std::istream& in)
{
    RecordEnumerator<std::string, int> enor(in, ',');
    enor.skipHeader({"name", "score"});
    TopScore pr;
    pr.addEnumerator(&enor);
    pr.run();
    return std::get<0>(pr.item()) + " " + std::to_string(pr.best());
}

std::string loopTopRecords(std::istream& in)
{
    return bench_scores::topByGetline(in);
}

// ---------------------------------------------------------------------------
// The rows

template <typename Computation>
struct Row {
    const char* name;       // Pattern/Walk
    const char* otherSide;  // the std algorithm's name, or Loop
    Computation framework;
    Computation other;
};

const std::array<Row<StringsComputation>, 2> kStringRows{{
    {"Counting/Strings", "count_if", countStrings, stdCountStrings},
    {"LinearSearch/Strings", "find_if", findStrings, stdFindStrings},
}};

const std::array<Row<RecordsComputation>, 1> kRecordRows{{
    {"MaximumSearch/Records", "Loop", topRecords, loopTopRecords},
}};

const std::array<std::size_t, 2> kSizes{1000, 1000000};

/// The data of every N.
struct Data {
    std::map<std::size_t, Strings> strings;
    std::map<std::size_t, std::unique_ptr<std::istringstream>> records;
};

/// `in` at its start again.
std::istream& rewound(std::istream& in)
{
    in.clear();
    in.seekg(0);
    return in;
}

/// Calls compute once on the data and returns its answer; `counted` is its
/// allocations.
long long callOnce(StringsComputation compute, Data& data, std::size_t n, long long& counted)
{
    const long long before = allocations.load();
    const long long result = compute(data.strings.at(n));
    counted = allocations.load() - before;
    return result;
}

std::string callOnce(RecordsComputation compute, Data& data, std::size_t n, long long& counted)
{
    std::istream& in = rewound(*data.records.at(n));
    const long long before = allocations.load();
    std::string result = compute(in);
    counted = allocations.load() - before;
    return result;
}

void timed(benchmark::State& state, StringsComputation compute, Data& data)
{
    const auto n = static_cast<std::size_t>(state.range(0));
    const Strings& v = data.strings.at(n);
    long long counted = 0;
    callOnce(compute, data, n, counted);
    for (auto _ : state) {
        StringsComputation opaque = compute;
        benchmark::DoNotOptimize(opaque);
        benchmark::DoNotOptimize(opaque(v));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long long>(n));
    state.counters["allocs_per_item"] = static_cast<double>(counted) / static_cast<double>(n);
}

void timed(benchmark::State& state, RecordsComputation compute, Data& data)
{
    const auto n = static_cast<std::size_t>(state.range(0));
    std::istream& in = *data.records.at(n);
    long long counted = 0;
    callOnce(compute, data, n, counted);
    for (auto _ : state) {
        RecordsComputation opaque = compute;
        benchmark::DoNotOptimize(opaque);
        benchmark::DoNotOptimize(opaque(rewound(in)));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long long>(n));
    state.counters["allocs_per_item"] = static_cast<double>(counted) / static_cast<double>(n);
}

/// Both sides of each row must give the same answer at every N.
template <typename Computation>
bool agree(const Row<Computation>& row, Data& data)
{
    for (const std::size_t n : kSizes) {
        long long counted = 0;
        if (callOnce(row.framework, data, n, counted) != callOnce(row.other, data, n, counted)) {
            std::fprintf(stderr, "%s at N = %zu: the two sides disagree\n", row.name, n);
            return false;
        }
    }
    return true;
}

template <typename Computation>
void registerRow(const Row<Computation>& row, Data& data)
{
    for (const bool framework : {true, false}) {
        const std::string name =
            std::string(row.name) + "/" + (framework ? "Framework" : row.otherSide);
        const Computation compute = framework ? row.framework : row.other;
        auto* b =
            benchmark::RegisterBenchmark(name.c_str(), [compute, &data](benchmark::State& state) {
                timed(state, compute, data);
            });
        for (const std::size_t n : kSizes) {
            b->Arg(static_cast<long long>(n));
        }
    }
}

int main(int argc, char** argv)
{
    static Data data;
    for (const std::size_t n : kSizes) {
        data.strings[n] = makeStrings(n);
        data.records[n] = std::make_unique<std::istringstream>(makeRecords(n));
    }
    bool same = true;
    for (const auto& row : kStringRows) {
        same = agree(row, data) && same;
    }
    for (const auto& row : kRecordRows) {
        same = agree(row, data) && same;
    }
    if (!same) {
        return 1;
    }
    for (const auto& row : kStringRows) {
        registerRow(row, data);
    }
    for (const auto& row : kRecordRows) {
        registerRow(row, data);
    }

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
