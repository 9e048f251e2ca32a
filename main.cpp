// main.cpp - faktorialis: asks for a natural number on the console and prints
// its factorial, computed as a Summation over the interval [2, k].
//
//   $ ./faktorialis
//   termeszetes szam: 5
//   faktorialis:120
//
// Arithmetic is that of a signed 32-bit int, wrapped modulo 2^32: 12! is the
// largest factorial that fits, from 34 on every result is 0. Every k below 2
// gives 1. The number is read by the stream's formatted extraction in the "C"
// locale; input that isn't a number reads as 0. When the result line can't be
// written, the program says so on standard error and exits with status 1.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <locale>

#include "intervalenumerator.hpp"
#include "summation.hpp"

/// The product of the enumerated items, wrapped modulo 2^32 like the
/// two's-complement int it returns.
class Faktorialis : public Summation<int, int> {
protected:
    int func(const int& e) const override { return e; }
    int neutral() const override { return 1; }
    int add(const int& a, const int& b) const override
    {
        // Unsigned arithmetic wraps without undefined behaviour; the
        // conversion back to int is modular since C++20 and in every
        // compiler we build with before it.
        return static_cast<int>(static_cast<unsigned>(a) * static_cast<unsigned>(b));
    }
};

namespace {

/// The factorial of k as a Faktorialis over [2, k].
///
/// Kept out of main(), which compilers treat as code that runs once, and
/// flattened, so that run() and every hook are inlined here, where the
/// dynamic types of pr and enor are known: the loop then costs what a
/// hand-written one does. The attribute only changes speed.
[[gnu::flatten]] int factorial(int k)
{
    Faktorialis pr;
    IntervalEnumerator enor(2, k);
    pr.addEnumerator(&enor);
    pr.run();
    return pr.result();
}

/// Reports a failed write of the dialogue, naming the error in `err`.
int writeError(int err)
{
    if (err != 0) {
        std::fprintf(stderr, "faktorialis: write error: %s\n", std::strerror(err));
    } else {
        std::fputs("faktorialis: write error\n", stderr);
    }
    return 1;
}

} // namespace

int main()
{
    std::cin.imbue(std::locale::classic());
    std::cout.imbue(std::locale::classic());

    std::cout << "termeszetes szam: ";
    // Extraction flushes the prompt first (cin is tied to cout). Input that
    // ends before any non-blank character leaves k as it is: 0.
    int k = 0;
    errno = 0;
    std::cin >> k;
    const int promptErrno = errno;
    const bool promptFailed = std::cout.fail();

    const int value = factorial(k);

    errno = 0;
    std::cout << "faktorialis:" << value << '\n' << std::flush;
    if (promptFailed) {
        return writeError(promptErrno);
    }
    if (std::cout.fail()) {
        return writeError(errno);
    }
    return 0;
}
