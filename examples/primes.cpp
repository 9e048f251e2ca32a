// primes - how many primes there are below N: a Counting over [2, N) whose
// cond() is trial division, run on every core by runParallel() (oneTBB).
//
//   $ primes 1000000
//   primes below 1000000: 78498
//   $ primes 1000000 --threads 2
//   primes below 1000000: 78498
//
// N is an int from 0 up; --threads K, an int from 1 up, runs the count on K
// threads rather than on all of the machine's cores, on as many as there
// are cores where K is more. The answer is the same either way. Anything else on the command line
// is reported on standard error with the usage, and the program exits with status 1, as it does
// when the answer can't be written.
#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstddef>
#include <cstring>
#include <exception>
#include <iostream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include <oneapi/tbb/info.h>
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
    const char* const end = std::next(text.data(), static_cast<std::ptrdiff_t>(text.size()));
    const auto [last, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && last == end && !text.empty() && value >= least;
}

/// The count below `n` on `threads` threads, 0 for all cores. An arena of
/// more threads than the cores the process may run on would get no more
/// (oneTBB's workers are as many as the cores, less one) and oneTBB would
/// say so on standard error: the arena is of the cores then.
unsigned long long count(int n, int threads)
{
    IntervalEnumerator below(2, n - 1);
    Primes pr;
    if (threads == 0) {
        runParallel(pr, below);
    } else {
        oneapi::tbb::task_arena arena(std::min(threads, oneapi::tbb::info::default_concurrency()));
        arena.execute([&] { runParallel(pr, below); });
    }
    return pr.result();
}

}  // namespace

// Every exception ends the program with one line on standard error and
// status 1.
int main(int argc, char** argv)
try {
    const std::vector<std::string> args(std::next(argv), std::next(argv, argc));
    int n = 0;
    int threads = 0;  // all cores
    if (args.size() != 1 && !(args.size() == 3 && args[1] == "--threads")) {
        std::cerr << kUsage;
        return 1;
    }
    if (!parse(args[0], 0, n)) {
        std::cerr << "primes: N must be an int from 0 up: \"" << args[0] << "\"\n" << kUsage;
        return 1;
    }
    if (args.size() == 3 && !parse(args[2], 1, threads)) {
        std::cerr << "primes: K must be an int from 1 up: \"" << args[2] << "\"\n" << kUsage;
        return 1;
    }
    std::cout << "primes below " << n << ": " << count(n, threads) << '\n';
    if (!std::cout.flush()) {
        const int error = errno;
        std::cerr << "primes: write error: " << std::strerror(error) << '\n';
        return 1;
    }
    return 0;
} catch (const std::exception& e) {
    std::cerr << "primes: " << e.what() << '\n';
    return 1;
} catch (...) {
    std::cerr << "primes: unknown error\n";
    return 1;
}
