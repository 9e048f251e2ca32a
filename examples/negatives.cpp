// negatives - how many of the whole numbers on standard input are negative:
// a Counting over the numbers read by a StreamEnumerator.
//
//   $ printf '3 -1 4 -1 -5\n' | negatives
//   negative numbers: 3
//
// The numbers are ints, separated by blanks; anything else (a word, a number
// beyond the int range, a failed read) is reported on standard error, and
// the program exits with status 1 without an answer: a count of the numbers
// before the bad one would look like a count of them all.
#include <iostream>

#include "counting.hpp"
#include "streamenumerator.hpp"

namespace {

/// Counts the negative numbers.
class Negatives : public Counting<int> {
protected:
    bool cond(const int& e) const override { return e < 0; }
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
    Negatives pr;
    pr.addEnumerator(&numbers);
    try {
        pr.run();
    } catch (const StreamError& e) {
        std::cerr << "negatives: " << e.what() << '\n';
        return 1;
    }
    std::cout << "negative numbers: " << pr.result() << '\n';
    if (!std::cout.flush()) {
        std::cerr << "negatives: write error\n";
        return 1;
    }
    return 0;
}
