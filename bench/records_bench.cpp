// Reading `name,score` files of 10^6 and 10^7 lines, in one process, the
// two ways side by side: RecordEnumerator under MaximumSearch, which checks
// every record (field count, quotes, `\r`, blank lines, the whole number),
// and a std::getline loop that splits each line at its comma and reads the
// score with std::from_chars, checking nothing. Each is an ordinary
// function, as a user would write it, reading the file through an
// std::ifstream of its own.
//
//   records_bench DIR [ROUNDS]
//
// writes DIR/scores6.csv and DIR/scores7.csv if they are missing, then for
// each file runs the two ways in turn, ROUNDS times (default 9), and prints
// the least and the median time of each and the ratio of the two, least to
// least and median of the rounds' ratios. The two must give the same answer.
// Built with RECORDS_BY_NAME defined (records_bench_by_name), the enumerator
// is given the columns by name instead; each way is a program of its own, as
// a user's program would use one of them.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>
#include <fstream>
#include <iostream>
#include <iterator>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "maximumsearch.hpp"
#include "recordenumerator.hpp"
#include "scores.hpp"

// No anonymous namespace: the classes and functions have external linkage,
// as a user's do (internal linkage changes what the inliners do).

void writeFile(const std::string& path, int lines)
{
    std::ifstream present(path);
    if (present) {
        return;
    }
    std::mt19937_64 random(20261225);
    std::ofstream out(path);
    bench_scores::writeScores(out, random, lines);
}

using Score = std::tuple<std::string, int>;

class Top : public MaximumSearch<Score, int> {
protected:
    int func(const Score& e) const override { return std::get<1>(e); }
};

#ifndef RECORDS_BY_NAME
const char* const way = "RecordEnumerator";

std::string topByRecords(const std::string& path)
{
    std::ifstream in(path);
    RecordEnumerator<std::string, int> enor(in, ',');
    enor.skipHeader({"name", "score"});
    Top pr;
    pr.addEnumerator(&enor);
    pr.run();
    return std::get<0>(pr.item()) + " " + std::to_string(pr.best());
}
#else
const char* const way = "RecordEnumerator by name";

std::string topByRecords(const std::string& path)
{
    std::ifstream in(path);
    RecordEnumerator<std::string, int> enor(in, ',', {"name", "score"});
    Top pr;
    pr.addEnumerator(&enor);
    pr.run();
    return std::get<0>(pr.item()) + " " + std::to_string(pr.best());
}
#endif

std::string topByGetline(const std::string& path)
{
    std::ifstream in(path);
    return bench_scores::topByGetline(in);
}

double seconds(std::string (*way)(const std::string&), const std::string& path, std::string& answer)
{
    const auto start = std::chrono::steady_clock::now();
    answer = way(path);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    return took.count();
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

int main(int argc, char** argv)
try {
    const std::vector<std::string> args(argv, std::next(argv, argc));
    if (args.size() != 2 && args.size() != 3) {
        std::fprintf(stderr, "usage: records_bench DIR [ROUNDS]\n");
        return 2;
    }
    const int rounds = args.size() == 3 ? std::stoi(args[2]) : 9;
    std::printf("| lines | %s ms (least / median) | getline loop ms | ratio, least | ratio, "
                "median of rounds |\n|---|---|---|---|---|\n",
                way);
    for (const auto& [name, lines] : {std::pair<const char*, int>{"scores6.csv", 1000000},
                                      std::pair<const char*, int>{"scores7.csv", 10000000}}) {
        const std::string path = args[1] + "/" + name;
        writeFile(path, lines);
        std::vector<double> records;
        std::vector<double> hand;
        std::vector<double> ratios;
        for (int i = 0; i < rounds; ++i) {
            std::string a;
            std::string b;
            records.push_back(seconds(&topByRecords, path, a));
            hand.push_back(seconds(&topByGetline, path, b));
            ratios.push_back(records.back() / hand.back());
            if (a != b) {
                std::fprintf(stderr, "records_bench: %s against %s\n", a.c_str(), b.c_str());
                return 1;
            }
        }
        const double leastRecords = *std::min_element(records.begin(), records.end());
        const double leastHand = *std::min_element(hand.begin(), hand.end());
        std::printf("| 10^%d | %.1f / %.1f | %.1f / %.1f | %.3f | %.3f |\n",
                    lines == 1000000 ? 6 : 7,
                    1e3 * leastRecords,
                    1e3 * median(records),
                    1e3 * leastHand,
                    1e3 * median(hand),
                    leastRecords / leastHand,
                    median(ratios));
    }
    return 0;
} catch (const std::exception& e) {
    std::fprintf(stderr, "records_bench: %s\n", e.what());
    return 1;
}
