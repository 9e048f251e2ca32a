// ascending - whether the whole numbers on standard input are in ascending
// order (equal neighbours allowed): an optimist LinearSearch over the pairs
// of consecutive numbers (a PairEnumerator) read by a StreamEnumerator.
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
#include <cstring>
#include <exception>
#include <iostream>
#include <utility>

#include "linearsearch.hpp"
#include "pairenumerator.hpp"
#include "streamenumerator.hpp"

namespace {

/// Whether every number is at least as large as the one before it, over the
/// pairs of consecutive numbers.
class Ascending : public LinearSearch<std::pair<int, int>, true> {
protected:
    bool cond(const std::pair<int, int>& e) const override { return e.first <= e.second; }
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
    PairEnumerator<int> pairs(numbers);
    Ascending pr;
    pr.addEnumerator(&pairs);
    pr.run();
    if (pr.result()) {
        std::cout << "ascending\n";
    } else {
        // The search stops on the pair, and the numbers on its second one.
        const std::pair<int, int>& step = pr.item();
        std::cout << "not ascending: " << step.second << " after " << step.first << " (item "
                  << numbers.itemNumber() << ", line " << numbers.line() << ")\n";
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
