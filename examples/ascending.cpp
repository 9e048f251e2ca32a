// ascending - whether the whole numbers on standard input are in ascending
// order (equal neighbours allowed): an optimist LinearSearch over the pairs
// of consecutive numbers read by a StreamEnumerator.
//
//   $ printf '1 2 2 7\n' | ascending
//   ascending
//   $ printf '1 5 3 x\n' | ascending
//   not ascending: 3 after 5 (item 3, line 1)
//
// The search stops at the first number that is smaller than the one before
// it, and the input after it is not read: the answer is decided there, so a
// bad token later on doesn't change it. No number or a single one is in
// order. Up to the deciding number, the numbers are ints separated by
// blanks; anything else (a word, a number beyond the int range, a failed
// read) is reported on standard error, and the program exits with status 1
// without an answer. Either answer exits with status 0.
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <exception>
#include <iostream>

#include "linearsearch.hpp"
#include "streamenumerator.hpp"

namespace {

/// Two consecutive numbers, and where the second one stood.
struct Step {
    int before;
    int after;
    std::uint64_t item;
    std::uint64_t line;
};

/// The pairs (x1, x2), (x2, x3), ... of the numbers of a StreamEnumerator:
/// one pair fewer than there are numbers, none for fewer than two.
class StepEnumerator : public Enumerator<Step> {
public:
    /// Borrows `numbers`, which must outlive the enumerator.
    explicit StepEnumerator(StreamEnumerator<int>& numbers) : _numbers(numbers) {}

    void first() override
    {
        _numbers.first();
        if (!_numbers.end()) {
            next();
        }
    }
    void next() override
    {
        _before = _numbers.current();
        _numbers.next();
    }
    bool end() const override { return _numbers.end(); }
    Step current() const override
    {
        return Step{_before, _numbers.current(), _numbers.itemNumber(), _numbers.line()};
    }

private:
    StreamEnumerator<int>& _numbers;
    int _before = 0;
};

/// Whether every number is at least as large as the one before it.
class Ascending : public LinearSearch<Step, true> {
protected:
    bool cond(const Step& e) const override { return e.before <= e.after; }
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
    StepEnumerator steps(numbers);
    Ascending pr;
    pr.addEnumerator(&steps);
    pr.run();
    if (pr.result()) {
        std::cout << "ascending\n";
    } else {
        const Step& step = pr.item();
        std::cout << "not ascending: " << step.after << " after " << step.before << " (item "
                  << step.item << ", line " << step.line << ")\n";
    }
    if (!std::cout.flush()) {
        const int error = errno;
        std::cerr << "ascending: write error: " << std::strerror(error) << '\n';
        return 1;
    }
    return 0;
} catch (const std::exception& e) {
    std::cerr << "ascending: " << e.what() << '\n';
    return 1;
} catch (...) {
    std::cerr << "ascending: unknown error\n";
    return 1;
}
