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
#include <cstdint>
#include <iostream>

#include "maximumsearch.hpp"
#include "streamenumerator.hpp"

namespace {

/// A number and where it stood in the input.
struct Entry {
    int value;
    std::uint64_t item;
    std::uint64_t line;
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

// StreamError is caught; only std::bad_alloc could escape, and then ending
// the program is the answer.
int main()  // NOLINT(bugprone-exception-escape)
{
    // Without the sync, libstdc++ reads standard input through a file buffer,
    // which reports a failed read instead of taking it for the end.
    std::ios_base::sync_with_stdio(false);
    StreamEnumerator<int> numbers(std::cin);
    EntryEnumerator entries(numbers);
    Largest pr;
    pr.addEnumerator(&entries);
    try {
        pr.run();
    } catch (const StreamError& e) {
        std::cerr << "largest: " << e.what() << '\n';
        return 1;
    }
    if (pr.found()) {
        const Entry& best = pr.bestItem();
        std::cout << "largest: " << best.value << " (item " << best.item << ", line " << best.line
                  << ")\n";
    } else {
        std::cout << "no numbers\n";
    }
    if (!std::cout.flush()) {
        std::cerr << "largest: write error\n";
        return 1;
    }
    return 0;
}
