// sequences_bench.cpp - the patterns whose answers are sequences, and the
// fold in place, each against the std algorithm or hand loop that computes
// the same, in code written the way a user writes it: the procedure and its
// enumerator are locals of an ordinary function, called through a function
// pointer the optimiser can't resolve; built at plain -O2.
//
//   Copying           the odd items of 10^7 random ints into a std::vector
//                     against std::copy_if with a std::back_inserter, the
//                     same reserve (all 10^7) on both sides
//   Partitioning      the same ints, odd and even, against
//                     std::partition_copy, each side reserving 10^7 twice
//   Writing           the same ints to a file, one a line, against
//                     `out << x << '\n'`, both through a std::ofstream
//   RecordWriting     10^6 name,score records (the names from the words
//                     below, the scores random in [0, 10^6)) to a file as
//                     CSV, against `out << name << ',' << score << '\n'`,
//                     which quotes nothing
//   Histogram1M, 2M   how often each word occurs in 10^6 and 2 * 10^6 words
//                     of a vocabulary of 10^4, in a std::map, by
//                     InPlaceSummation against `++counts[word]`
//
// Before anything is timed, both sides of each row run once and must agree.
// The file is written in --dir=DIR, by default /dev/shm.
// bench/sequences_table.py prints the ratios.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <numeric>
#include <random>
#include <string>
#include <tuple>
#include <unistd.h>
#include <vector>

#include <benchmark/benchmark.h>

#include "copying.hpp"
#include "inplacesummation.hpp"
#include "partitioning.hpp"
#include "rangeenumerator.hpp"
#include "recordwriting.hpp"
#include "writing.hpp"

// No anonymous namespace: the classes and functions have external linkage,
// as a user's do (internal linkage changes what the inliners do).

constexpr std::size_t kItems = 10000000;
constexpr std::size_t kWords = 2000000;
constexpr std::size_t kVocabulary = 10000;
constexpr std::size_t kRecords = 1000000;

using Data = std::vector<int>;
using Words = std::vector<std::string>;
using Counts = std::map<std::string, long long>;
using Score = std::tuple<std::string, int>;
using Scores = std::vector<Score>;

bool isOdd(int e)
{
    return e % 2 != 0;
}

// ---------------------------------------------------------------------------
// The procedures

class OddItems : public Copying<int> {
protected:
    bool cond(const int& e) const override { return isOdd(e); }
};

class OddOrEven : public Partitioning<int> {
protected:
    bool cond(const int& e) const override { return isOdd(e); }
};

class WordCount : public InPlaceSummation<std::string, Counts> {
protected:
    void add(Counts& counts, const std::string& e) const override { ++counts[e]; }
};

// ---------------------------------------------------------------------------
// The data: random ints in [0, 2^30); words of 3 to 10 lowercase letters,
// drawn at random from the vocabulary.

const Data& data()
{
    static const Data v = [] {
        Data d(kItems);
        std::mt19937 random(20261225);
        std::uniform_int_distribution<int> number(0, (1 << 30) - 1);
        std::generate(d.begin(), d.end(), [&] { return number(random); });
        return d;
    }();
    return v;
}

const Words& words()
{
    static const Words w = [] {
        std::mt19937 random(1225);
        std::uniform_int_distribution<int> letter('a', 'z');
        std::uniform_int_distribution<std::size_t> length(3, 10);
        Words vocabulary(kVocabulary);
        for (std::string& word : vocabulary) {
            word.resize(length(random));
            std::generate(
                word.begin(), word.end(), [&] { return static_cast<char>(letter(random)); });
        }
        std::uniform_int_distribution<std::size_t> which(0, kVocabulary - 1);
        Words all(kWords);
        std::generate(all.begin(), all.end(), [&] { return vocabulary[which(random)]; });
        return all;
    }();
    return w;
}

// The directory of the file Writing writes: --dir=DIR, by default /dev/shm
// (a tmpfs, where the file system's own work is least), else /tmp.
std::string& directory()
{
    static std::string dir = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    return dir;
}

const Scores& scores()
{
    static const Scores s = [] {
        Scores all(kRecords);
        std::mt19937 random(2512);
        std::uniform_int_distribution<int> score(0, 999999);
        for (std::size_t i = 0; i < kRecords; ++i) {
            all[i] = {words()[i], score(random)};
        }
        return all;
    }();
    return s;
}

const std::string& fileName()
{
    static const std::string name =
        directory() + "/faktorialis_sequences_bench_" + std::to_string(getpid()) + ".txt";
    return name;
}

// ---------------------------------------------------------------------------
// The computations: each returns a digest of its answer for the check.

using Computation = unsigned long long (*)(std::size_t n);

unsigned long long digest(const Data& v)
{
    return std::accumulate(
        v.begin(),
        v.end(),
        static_cast<unsigned long long>(v.size()),
        [](unsigned long long d, int e) { return d * 31 + static_cast<unsigned>(e); });
}

unsigned long long copyFramework(std::size_t /*n*/)
{
    RangeEnumerator enor(data());
    OddItems pr;
    pr.addEnumerator(&enor);
    pr.run();
    return digest(pr.result());
}

unsigned long long copyStd(std::size_t /*n*/)
{
    Data out;
    out.reserve(data().size());
    std::copy_if(data().begin(), data().end(), std::back_inserter(out), isOdd);
    return digest(out);
}

unsigned long long partitionFramework(std::size_t /*n*/)
{
    RangeEnumerator enor(data());
    OddOrEven pr;
    pr.addEnumerator(&enor);
    pr.run();
    return digest(pr.accepted()) * 7 + digest(pr.rejected());
}

unsigned long long partitionStd(std::size_t /*n*/)
{
    Data odd;
    Data even;
    odd.reserve(data().size());
    even.reserve(data().size());
    std::partition_copy(
        data().begin(), data().end(), std::back_inserter(odd), std::back_inserter(even), isOdd);
    return digest(odd) * 7 + digest(even);
}

unsigned long long fileSize()
{
    std::ifstream in(fileName(), std::ios::binary | std::ios::ate);
    return static_cast<unsigned long long>(in.tellg());
}

unsigned long long writeFramework(std::size_t /*n*/)
{
    {
        std::ofstream out(fileName());
        RangeEnumerator enor(data());
        Writing<int> pr(out);
        pr.addEnumerator(&enor);
        pr.run();
    }
    return fileSize();
}

unsigned long long writeShift(std::size_t /*n*/)
{
    {
        std::ofstream out(fileName());
        for (const int x : data()) {
            out << x << '\n';
        }
    }
    return fileSize();
}

unsigned long long recordsFramework(std::size_t /*n*/)
{
    {
        std::ofstream out(fileName());
        RangeEnumerator enor(scores());
        RecordWriting<std::string, int> pr(out);
        pr.addEnumerator(&enor);
        pr.run();
    }
    return fileSize();
}

unsigned long long recordsShift(std::size_t /*n*/)
{
    {
        std::ofstream out(fileName());
        for (const auto& [name, score] : scores()) {
            out << name << ',' << score << '\n';
        }
    }
    return fileSize();
}

unsigned long long digest(const Counts& counts)
{
    auto d = static_cast<unsigned long long>(counts.size());
    for (const auto& [word, count] : counts) {
        d = d * 31 + word.size() * static_cast<unsigned long long>(count);
    }
    return d;
}

unsigned long long histogramFramework(std::size_t n)
{
    RangeEnumerator enor(words().cbegin(), words().cbegin() + static_cast<std::ptrdiff_t>(n));
    WordCount pr;
    pr.addEnumerator(&enor);
    pr.run();
    return digest(pr.result());
}

unsigned long long histogramLoop(std::size_t n)
{
    Counts counts;
    for (std::size_t i = 0; i < n; ++i) {
        ++counts[words()[i]];
    }
    return digest(counts);
}

// ---------------------------------------------------------------------------
// The rows

struct Row {
    const char* name;
    const char* otherSide;
    std::size_t n;
    Computation framework;
    Computation other;
};

const std::array<Row, 6> kRows{{
    {"Copying", "copy_if", kItems, copyFramework, copyStd},
    {"Partitioning", "partition_copy", kItems, partitionFramework, partitionStd},
    {"Writing", "Shift", kItems, writeFramework, writeShift},
    {"RecordWriting", "Shift", kRecords, recordsFramework, recordsShift},
    {"Histogram1M", "Loop", kWords / 2, histogramFramework, histogramLoop},
    {"Histogram2M", "Loop", kWords, histogramFramework, histogramLoop},
}};

void timed(benchmark::State& state, Computation compute, std::size_t n)
{
    for (auto _ : state) {
        Computation opaque = compute;
        benchmark::DoNotOptimize(opaque);
        benchmark::DoNotOptimize(opaque(n));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long long>(n));
}

int main(int argc, char** argv)
{
    std::vector<char*> args;
    for (char* arg : std::vector<char*>(argv, std::next(argv, argc))) {
        if (std::strncmp(arg, "--dir=", 6) == 0) {
            directory() = std::next(arg, 6);
        } else {
            args.push_back(arg);
        }
    }
    for (const Row& row : kRows) {
        const unsigned long long framework = row.framework(row.n);
        const unsigned long long other = row.other(row.n);
        if (framework != other) {
            std::fprintf(
                stderr, "%s: framework %llu, %s %llu\n", row.name, framework, row.otherSide, other);
            return 1;
        }
    }
    for (const Row& row : kRows) {
        for (const bool framework : {true, false}) {
            const std::string name =
                std::string(row.name) + "/" + (framework ? "Framework" : row.otherSide);
            const Computation compute = framework ? row.framework : row.other;
            const std::size_t n = row.n;
            benchmark::RegisterBenchmark(name.c_str(), [compute, n](benchmark::State& state) {
                timed(state, compute, n);
            })->Unit(benchmark::kMillisecond);
        }
    }
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::remove(fileName().c_str());
    return 0;
}
