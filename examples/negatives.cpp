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
#include <cerrno>
#include <cstring>
#include <exception>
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

// Every exception, bad data and std::bad_alloc alike, ends the program with
// one line on standard error and status 1.
int main()
try {
    // Unsynchronised with C stdio, standard input is read a block at a time;
    // a failed read is reported either way.
    std::ios_base::sync_with_stdio(false);
    StreamEnumerator<int> numbers(std::cin);
    Negatives pr;
    pr.addEnumerator(&numbers);
    pr.run();
    std::cout << "negative numbers: " << pr.result() << '\n';
    if (!std::cout.flush()) {
        const int error = errno;
        std::cerr << "negatives: write error: " << std::strerror(error) << '\n';
        return 1;
    }
    return 0;
} catch (const std::exception& e) {
    std::cerr << "negatives: " << e.what() << '\n';
    return 1;
} catch (...) {
    std::cerr << "negatives: unknown error\n";
    return 1;
}
