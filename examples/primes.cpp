// primes - how many primes there are below N: a Counting over [2, N) whose
// cond() is trial division, run on every core by runParallel() (oneTBB).
//
//   $ primes 1000000
//   primes below 1000000: 78498
//   $ primes 1000000 --threads 2
//   primes below 1000000: 78498
//
// N is an int from 0 up; --threads K, an int from 1 up, runs the count on K
// threads rather than on all of the machine's cores. The answer is the same
// either way. Anything else on the command line is reported on standard
// error with the usage, and the program exits with status 1, as it does when
// the answer can't be written.
#include <cerrno>
#include <charconv>
#include <cstring>
#include <exception>
#include <iostream>
#include <string>
#include <system_error>

#include <oneapi/tbb/task_arena.h>

#include "intervalenumerator.hpp"
#include "parallel.hpp"

namespace {

/// Counts the primes among items of 2 and up, by trial division. cond() is
/// called from several threads at once, and reads nothing but its item.
class Primes : public Counting<int> {
protected:
    bool cond(const int& e) const override
    {
        for (int d = 2; d <= e / d; ++d) {
            if (e % d == 0) {
                return false;
            }
        }
        return true;
    }
};

const char* const kUsage = "usage: primes N [--threads K]\n";

/// `text` as an int of at least `least`, or false.
bool parse(const std::string& text, int least, int& value)
{
    const char* const end = text.data() + text.size();
    const auto [last, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && last == end && !text.empty() && value >= least;
}

}  // namespace

int main(int argc, char** argv)
{
    int n = 0;
    int threads = 0;  // all cores
    if (argc != 2 && !(argc == 4 && std::strcmp(argv[2], "--threads") == 0)) {
        std::cerr << kUsage;
        return 1;
    }
    if (!parse(argv[1], 0, n)) {
        std::cerr << "primes: N must be an int from 0 up: \"" << argv[1] << "\"\n" << kUsage;
        return 1;
    }
    if (argc == 4 && !parse(argv[3], 1, threads)) {
        std::cerr << "primes: K must be an int from 1 up: \"" << argv[3] << "\"\n" << kUsage;
        return 1;
    }
    try {
        IntervalEnumerator below(2, n - 1);
        Primes pr;
        if (threads == 0) {
            runParallel(pr, below);
        } else {
            oneapi::tbb::task_arena arena(threads);
            arena.execute([&] { runParallel(pr, below); });
        }
        std::cout << "primes below " << n << ": " << pr.result() << '\n';
    } catch (const std::exception& e) {
        std::cerr << "primes: " << e.what() << '\n';
        return 1;
    }
    if (!std::cout.flush()) {
        const int error = errno;
        std::cerr << "primes: write error: " << std::strerror(error) << '\n';
        return 1;
    }
    return 0;
}
