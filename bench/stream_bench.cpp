// Whole-process benchmark of reading data files: one program, one variant a
// run, so that each variant is timed from its start to its exit.
//
//   stream_bench write DIR          writes DIR/ints.txt (10^7 ints),
//                                   DIR/doubles.txt (10^7 doubles) and
//                                   DIR/scores.csv (10^6 name,score lines)
//   stream_bench VARIANT FILE       prints the variant's answer for FILE
//   stream_bench VARIANT stdin      the same for standard input, read by
//                                   std::cin as it is, synchronised with C
//                                   stdio (the file redirected to it)
//   stream_bench VARIANT unsynced   the same after
//                                   std::ios_base::sync_with_stdio(false)
//   stream_bench VARIANT stdin-untied, unsynced-untied
//                                   the same with std::cin tied to no
//                                   output stream
//
// Variants: negatives of ints.txt by StreamEnumerator under Counting
// (`count-enumerator`), by `while (in >> x)` (`count-extract`) and by
// std::from_chars over the file read whole into memory (`count-fromchars`);
// the sum of doubles.txt the same three ways (`sum-enumerator`,
// `sum-extract`, `sum-fromchars`); the highest score of scores.csv by
// RecordEnumerator under MaximumSearch (`top-records`) and by std::getline,
// find and std::from_chars (`top-getline`). Each computation is an ordinary
// function, as a user would write it.
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <fstream>
#include <iostream>
#include <iterator>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "counting.hpp"
#include "maximumsearch.hpp"
#include "recordenumerator.hpp"
#include "scores.hpp"
#include "streamenumerator.hpp"
#include "summation.hpp"

// NOLINTBEGIN(cppcoreguidelines-pro-bounds-pointer-arithmetic): the
// hand loops scan bytes by pointer, as such loops do.
// No anonymous namespace: the classes and functions have external linkage,
// as a user's do (internal linkage changes what the inliners do).

// ---------------------------------------------------------------------------
// The files

void writeFiles(const std::string& dir)
{
    std::mt19937_64 random(20261222);
    {
        std::ofstream out(dir + "/ints.txt");
        std::uniform_int_distribution<int> value(-1000000000, 1000000000);
        for (int i = 0; i < 10000000; ++i) {
            out << value(random) << (i % 10 == 9 ? '\n' : ' ');
        }
    }
    {
        std::ofstream out(dir + "/doubles.txt");
        out.precision(17);
        std::uniform_real_distribution<double> value(-1e6, 1e6);
        for (int i = 0; i < 10000000; ++i) {
            out << value(random) << (i % 5 == 4 ? '\n' : ' ');
        }
    }
    {
        std::ofstream out(dir + "/scores.csv");
        bench_scores::writeScores(out, random, 1000000);
    }
}

// ---------------------------------------------------------------------------
// The framework

class Negatives : public Counting<int> {
protected:
    bool cond(const int& e) const override { return e < 0; }
};

class Total : public Summation<double> {
protected:
    double func(const double& e) const override { return e; }
    double neutral() const override { return 0; }
    double add(const double& a, const double& b) const override { return a + b; }
};

using Score = std::tuple<std::string, int>;

class Top : public MaximumSearch<Score, int> {
protected:
    int func(const Score& e) const override { return std::get<1>(e); }
};

unsigned long long countByEnumerator(std::istream& in)
{
    StreamEnumerator<int> enor(in);
    Negatives pr;
    pr.addEnumerator(&enor);
    pr.run();
    return pr.result();
}

double sumByEnumerator(std::istream& in)
{
    StreamEnumerator<double> enor(in);
    Total pr;
    pr.addEnumerator(&enor);
    pr.run();
    return pr.result();
}

std::string topByRecords(std::istream& in)
{
    RecordEnumerator<std::string, int> enor(in, ',');
    enor.skipHeader({"name", "score"});
    Top pr;
    pr.addEnumerator(&enor);
    pr.run();
    return std::get<0>(pr.item()) + " " + std::to_string(pr.best());
}

// ---------------------------------------------------------------------------
// By hand

unsigned long long countByExtraction(std::istream& in)
{
    unsigned long long n = 0;
    int x = 0;
    while (in >> x) {
        n += x < 0 ? 1 : 0;
    }
    return n;
}

double sumByExtraction(std::istream& in)
{
    double sum = 0;
    double x = 0;
    while (in >> x) {
        sum += x;
    }
    return sum;
}

std::string wholeFile(std::istream& in)
{
    in.seekg(0, std::ios_base::end);
    std::string text(static_cast<std::size_t>(in.tellg()), '\0');
    in.seekg(0);
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    return text;
}

bool blank(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

template <typename Number, typename Use>
void fromChars(const std::string& text, Use use)
{
    const char* p = text.data();
    const char* const end = p + text.size();
    for (;;) {
        while (p != end && blank(*p)) {
            ++p;
        }
        if (p == end) {
            return;
        }
        Number x{};
        const auto [next, ec] = std::from_chars(p, end, x);
        if (ec != std::errc()) {
            return;
        }
        use(x);
        p = next;
    }
}

unsigned long long countByFromChars(std::istream& in)
{
    unsigned long long n = 0;
    fromChars<int>(wholeFile(in), [&](int x) { n += x < 0 ? 1 : 0; });
    return n;
}

double sumByFromChars(std::istream& in)
{
    double sum = 0;
    fromChars<double>(wholeFile(in), [&](double x) { sum += x; });
    return sum;
}

// NOLINTEND(cppcoreguidelines-pro-bounds-pointer-arithmetic)

int main(int argc, char** argv)
try {
    const std::vector<std::string> args(argv, std::next(argv, argc));
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: stream_bench write DIR | stream_bench VARIANT FILE\n");
        return 2;
    }
    const std::string& variant = args[1];
    if (variant == "write") {
        writeFiles(args[2]);
        return 0;
    }
    const bool untied = args[2] == "stdin-untied" || args[2] == "unsynced-untied";
    const bool unsynced = args[2] == "unsynced" || args[2] == "unsynced-untied";
    const bool standardInput = untied || unsynced || args[2] == "stdin";
    if (unsynced) {
        std::ios_base::sync_with_stdio(false);
    }
    if (untied) {
        std::cin.tie(nullptr);
    }
    std::ifstream file;
    if (!standardInput) {
        file.open(args[2]);
        if (!file) {
            std::fprintf(stderr, "stream_bench: can't open %s\n", args[2].c_str());
            return 1;
        }
    }
    std::istream& in = standardInput ? std::cin : file;
    std::cout.precision(17);
    if (variant == "count-enumerator") {
        std::cout << countByEnumerator(in) << '\n';
    } else if (variant == "count-extract") {
        std::cout << countByExtraction(in) << '\n';
    } else if (variant == "count-fromchars") {
        std::cout << countByFromChars(in) << '\n';
    } else if (variant == "sum-enumerator") {
        std::cout << sumByEnumerator(in) << '\n';
    } else if (variant == "sum-extract") {
        std::cout << sumByExtraction(in) << '\n';
    } else if (variant == "sum-fromchars") {
        std::cout << sumByFromChars(in) << '\n';
    } else if (variant == "top-records") {
        std::cout << topByRecords(in) << '\n';
    } else if (variant == "top-getline") {
        std::cout << bench_scores::topByGetline(in) << '\n';
    } else {
        std::fprintf(stderr, "stream_bench: no variant %s\n", variant.c_str());
        return 2;
    }
    return 0;
} catch (const std::exception& e) {
    std::fprintf(stderr, "stream_bench: %s\n", e.what());
    return 1;
}
