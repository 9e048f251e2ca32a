// largest - the largest of the whole numbers on standard input, and where it
// stands: a MaximumSearch over the numbers read by a StreamEnumerator.
//
//   $ printf '4 8 15\n16 -23 16\n' | largest
//   largest: 16 (item 4, line 2)
//
// Ties go to the earliest number. Without any number the answer is
// "no numbers". The numbers are ints, separated by blanks; anything else
// (a word, a number beyond the int range, a failed read) is reported on
// standard error, and the program exits with status 1 without an answer.
#include <cerrno>
#include <cstring>
#include <exception>
#include <iostream>

#include "maximumsearch.hpp"
#include "streamenumerator.hpp"

namespace {

/// A number and where it stood in the input.
struct Entry {
    int value;
    unsigned long long item;
    unsigned long long line;
};

/// The numbers of a StreamEnumerator, each with its item and line number.
class EntryEnumerator : public Enumerator<Entry> {
public:
    /// Borrows `numbers`, which must outlive the enumerator.
    explicit EntryEnumerator(StreamEnumerator<int>& numbers) : _numbers(numbers) {}

    void first() override { _numbers.first(); }
    void next() override { _numbers.next(); }
    bool end() const override { return _numbers.end(); }
    Entry current() const override
    {
        return Entry{_numbers.current(), _numbers.itemNumber(), _numbers.line()};
    }

private:
    StreamEnumerator<int>& _numbers;
};

/// The entry with the largest value; the earliest of equal ones.
class Largest : public MaximumSearch<Entry, int> {
protected:
    int func(const Entry& e) const override { return e.value; }
};

}  // namespace

// Every exception, bad data and std::bad_alloc alike, ends the program with
// one line on standard error and status 1.
int main()
try {
    // Unsynchronised with C stdio, standard input is read a block at a time;
    // a failed read is reported either way.
    std::ios_base::sync_with_stdio(false);
    StreamEnumerator<int> numbers(std::cin);
    EntryEnumerator entries(numbers);
    Largest pr;
    pr.addEnumerator(&entries);
    pr.run();
    if (pr.found()) {
        const Entry& best = pr.item();
        std::cout << "largest: " << best.value << " (item " << best.item << ", line " << best.line
                  << ")\n";
    } else {
        std::cout << "no numbers\n";
    }
    if (!std::cout.flush()) {
        const int error = errno;
        std::cerr << "largest: write error: " << std::strerror(error) << '\n';
        return 1;
    }
    return 0;
} catch (const std::exception& e) {
    std::cerr << "largest: " << e.what() << '\n';
    return 1;
} catch (...) {
    std::cerr << "largest: unknown error\n";
    return 1;
}
