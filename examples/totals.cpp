// totals - the total of each key of the `key amount` lines on standard
// input, which are sorted by key: a GroupEnumerator over the records, one
// `key total` line for each run of lines with the same key.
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
#include <charconv>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <iostream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <system_error>

#include "enumeratorrange.hpp"
#include "groupenumerator.hpp"
#include "streamenumerator.hpp"

namespace {

/// One `key amount` line.
struct Record {
    std::string key;
    long long amount = 0;
};

// ---------------------------------------------------------------------------
// The records of a stream: a stand-in for a record enumerator of the
// framework, reading the words of a StreamEnumerator two at a time. Only
// main() and the Totals below name it.

/// The `key amount` records of the words of a StreamEnumerator, one a line.
class Records : public Enumerator<Record> {
public:
    /// Borrows `words`, which must outlive the enumerator.
    explicit Records(StreamEnumerator<std::string>& words) : _words(words) {}

    void first() override
    {
        _words.first();
        read();
    }
    void next() override
    {
        _words.next();
        read();
    }
    bool end() const override { return _words.end(); }
    Record current() const override { return _record; }

    /// The line of the current record.
    std::uint64_t line() const { return _line; }

private:
    // Reads the record whose key is the current word, leaving the words on
    // its amount.
    void read()
    {
        if (_words.end()) {
            return;
        }
        if (_words.line() == _line) {
            throw std::runtime_error("line " + std::to_string(_line) + ": \"" + _words.current() +
                                     "\" after the amount");
        }
        _line = _words.line();
        _record.key = _words.current();
        _words.next();
        if (_words.end() || _words.line() != _line) {
            throw std::runtime_error("line " + std::to_string(_line) + ": no amount after \"" +
                                     _record.key + "\"");
        }
        const std::string text = _words.current();
        const char* const last = std::next(text.data(), static_cast<std::ptrdiff_t>(text.size()));
        const auto [stop, error] = std::from_chars(text.data(), last, _record.amount);
        if (error == std::errc::result_out_of_range) {
            throw StreamError(StreamError::Kind::OUT_OF_RANGE, _words.itemNumber(), _line, text);
        }
        if (error != std::errc() || stop != last) {
            throw StreamError(StreamError::Kind::MALFORMED, _words.itemNumber(), _line, text);
        }
    }

    StreamEnumerator<std::string>& _words;
    Record _record;
    std::uint64_t _line = 0;
};

// ---------------------------------------------------------------------------

/// The runs of records with the same key, each with the sum of its amounts.
class Totals : public GroupEnumerator<Record, std::string, long long> {
public:
    using GroupEnumerator::GroupEnumerator;

protected:
    std::string key(const Record& e) const override { return e.key; }
    long long func(const Record& e) const override { return e.amount; }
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

}  // namespace

// The errors of the walk are caught; only std::bad_alloc could escape, and
// then ending the program is the answer.
int main()  // NOLINT(bugprone-exception-escape)
{
    // Without the sync, libstdc++ reads standard input through a file buffer,
    // which reports a failed read instead of taking it for the end.
    std::ios_base::sync_with_stdio(false);
    StreamEnumerator<std::string> words(std::cin);
    Records records(words);
    Totals totals(records);
    try {
        for (const auto& [key, total] : EnumeratorRange(totals)) {
            std::cout << key << ' ' << total << '\n';
        }
    } catch (const std::overflow_error& e) {
        std::cout.flush();
        std::cerr << "totals: line " << records.line() << ": " << e.what() << '\n';
        return 1;
    } catch (const std::runtime_error& e) {
        std::cout.flush();
        std::cerr << "totals: " << e.what() << '\n';
        return 1;
    }
    if (!std::cout.flush()) {
        std::cerr << "totals: write error\n";
        return 1;
    }
    return 0;
}
