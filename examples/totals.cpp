// totals - the total of each key of the `key amount` lines on standard
// input, which are sorted by key: a GroupEnumerator over the records of a
// RecordEnumerator, one `key total` line for each run of lines with the same
// key.
//
//   $ printf 'anna 5\nanna 7\nbela -2\n' | totals
//   anna 12
//   bela -2
//
// The groups are runs: a key that comes back after another one is a group
// of its own again, as it would be in a file that isn't sorted. A key is a
// word, an amount a whole number that fits 64 bits, one record a line;
// blank lines are skipped. Anything else (a missing or malformed amount, a
// word after the amount, a total beyond 64 bits, a failed read) is reported
// on standard error with its line, and the program exits with status 1;
// the totals already printed stay printed.
//
// The totals are written a block at a time (a line at a time to a
// terminal). A write that fails (a full disk, a closed standard output, a
// pipe whose reader has gone while SIGPIPE is ignored) ends the program
// there, before it reads on, with
//   totals: write error: REASON
// and status 1. When bad data ends the program first, the totals before it
// are written then: if that fails, the write error is reported before the
// bad data.
#include <cerrno>
#include <climits>
#include <cstring>
#include <exception>
#include <iostream>
#include <stdexcept>
#include <string>
#include <tuple>

#include "enumeratorrange.hpp"
#include "groupenumerator.hpp"
#include "recordenumerator.hpp"

namespace {

/// One `key amount` line.
using Record = std::tuple<std::string, long long>;
using Records = RecordEnumerator<std::string, long long>;

/// The runs of records with the same key, each with the sum of its amounts.
class Totals : public GroupEnumerator<Record, std::string, long long> {
public:
    using GroupEnumerator::GroupEnumerator;

protected:
    std::string key(const Record& e) const override { return std::get<0>(e); }
    long long func(const Record& e) const override { return std::get<1>(e); }
    long long neutral() const override { return 0; }
    /// @throw std::overflow_error if the sum is beyond long long.
    long long add(const long long& a, const long long& b) const override
    {
        if ((b > 0 && a > LLONG_MAX - b) || (b < 0 && a < LLONG_MIN - b)) {
            throw std::overflow_error("total out of range");
        }
        return a + b;
    }
};

/// Says that writing to standard output failed with `error`, the errno of
/// the failed write; returns the exit status.
int writeError(int error)
{
    std::cerr << "totals: write error: " << std::strerror(error) << '\n';
    return 1;
}

/// Writes what standard output holds; returns 0, or the status of a failed
/// write after saying so.
int flushOutput()
{
    if (!std::cout.flush()) {
        return writeError(errno);
    }
    return 0;
}

int run()
{
    // Standard input stays synchronised with C stdio: the enumerator tells
    // its failed read from its end. It is tied to no output stream: a tie
    // would flush the totals before each record is read, and a write failed
    // there would be seen only at the next total, its reason lost.
    std::cin.tie(nullptr);
    Records records(std::cin);
    Totals totals(records);
    try {
        for (const auto& [key, total] : EnumeratorRange(totals)) {
            if (!(std::cout << key << ' ' << total << '\n')) {
                return writeError(errno);
            }
        }
    } catch (const std::overflow_error& e) {
        flushOutput();
        std::cerr << "totals: line " << records.line() << ": " << e.what() << '\n';
        return 1;
    }
    return flushOutput();
}

}  // namespace

// Every exception, bad data and std::bad_alloc alike, ends the program with
// one line on standard error and status 1; the totals already printed stay
// printed (or their write error is the line before).
int main()
{
    try {
        return run();
    } catch (const std::exception& e) {
        flushOutput();
        std::cerr << "totals: " << e.what() << '\n';
    } catch (...) {
        flushOutput();
        std::cerr << "totals: unknown error\n";
    }
    return 1;
}
