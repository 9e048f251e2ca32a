// main.cpp - faktorialis: asks for a natural number on the console and prints
// its factorial, computed as a Summation over the interval [2, k].
//
//   $ ./faktorialis
//   termeszetes szam: 5
//   faktorialis:120
//
// Arithmetic is that of a signed 32-bit int, wrapped modulo 2^32: 12! is the
// largest factorial that fits, from 34 on every result is 0. Every k below 2
// gives 1. The number is read by the rules of the stream's formatted
// extraction in the "C" locale; input that isn't a number reads as 0, and so
// does input that ends before a number. When standard input can't be read
// (an I/O error, not its end, or a descriptor open for writing only) or the
// dialogue can't be written, the program says so on standard error and exits
// with status 1; a failed read prints no result. A closed standard input reads
// as an empty one.
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <iostream>
#include <locale>

#include <fcntl.h>
#include <unistd.h>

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

/// The factorial of k as a Faktorialis over [2, k]; run() and every hook are
/// inlined, because the types of pr and enor are known here.
///
/// On x86-64 with the GNU C library the walk is built three times, and the
/// dynamic loader picks the widest build the CPU runs, once, as the program
/// starts: the baseline (SSE2, which has no 32-bit vector multiply, so the
/// product stays scalar or is emulated), AVX2 (8 products at a time) and
/// AVX-512 (16). The choice depends on the CPU's features only, and every
/// build gives the same answers. FAKTORIALIS_BASELINE_ONLY leaves the
/// baseline alone (the faktorialis_baseline target); elsewhere (another
/// architecture, or a C library whose loader may not resolve the choice, an
/// indirect function) there is nothing to choose.
#if defined(__x86_64__) && defined(__GLIBC__) && !defined(FAKTORIALIS_BASELINE_ONLY)
[[gnu::target_clones("avx512f", "avx2", "default")]]
#endif
int factorial(int k)
{
    Faktorialis pr;
    IntervalEnumerator enor(2, k);
    pr.addEnumerator(&enor);
    pr.run();
    return pr.result();
}

/// Space, \t, \n, \v, \f or \r: what the "C" locale counts as white space.
bool isBlank(std::streambuf::int_type c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

/// Reads an int as formatted extraction does in the "C" locale, one character
/// at a time, so that neither the digits nor the blanks are ever buffered and
/// every standard library gives the same answer:
///  - standard output is flushed first (the prompt must be seen);
///  - blanks are skipped: space, \t, \n, \v, \f and \r, nothing else;
///  - an optional sign directly followed by decimal digits, leading zeros
///    allowed; reading stops at the first non-digit, which stays unread;
///  - a value beyond int gives INT_MIN or INT_MAX, all its digits consumed;
///  - anything else reads as 0 (a sign is consumed, any other character not),
///    and so does input that ends before a non-blank character.
int readNumber(std::istream& in)
{
    const std::istream::sentry flushed(in, true);
    if (!flushed) {
        return 0;
    }
    std::streambuf& buf = *in.rdbuf();
    using Traits = std::streambuf::traits_type;
    Traits::int_type c = buf.sgetc();
    while (isBlank(c)) {
        c = buf.snextc();
    }
    const bool negative = Traits::eq_int_type(c, '-');
    if (negative || Traits::eq_int_type(c, '+')) {
        c = buf.snextc();
    }
    // The magnitude saturates at what an int holds, however many digits
    // follow; the stream's state isn't looked at, so it isn't kept.
    const long long limit = negative ? -static_cast<long long>(INT_MIN) : INT_MAX;
    long long magnitude = 0;
    while (!Traits::eq_int_type(c, Traits::eof()) && c >= '0' && c <= '9') {
        magnitude = std::min(magnitude * 10 + (c - '0'), limit);
        c = buf.snextc();
    }
    return static_cast<int>(negative ? -magnitude : magnitude);
}

/// The outcome of one input or output step: `what` names the step that
/// failed ("read" or "write"), or is null when it succeeded; `err` is the
/// errno it failed with, 0 when the library set none.
struct Status {
    const char* what = nullptr;
    int err = 0;

    bool failed() const { return what != nullptr; }
};

/// Writes the prompt and flushes it. The read flushes it anyway; flushing it
/// here as well keeps the prompt's error apart from the read's.
Status writePrompt()
{
    std::cout << "termeszetes szam: ";
    errno = 0;
    std::cout.flush();
    const int err = errno;
    return std::cout.fail() ? Status{"write", err} : Status{};
}

/// The number read from standard input, and whether the read failed.
struct Reading {
    int number = 0;
    Status status;
};

/// Reads the number from standard input. cin reads through stdin, whose
/// error flag tells a failed read from the end of the input. A standard input
/// that isn't open at all has simply nothing in it, like an empty file; one
/// that is open but can't be read (open for writing only) is a read error.
/// Both fail with EBADF, and only the closed one has no file status flags.
Reading readInput()
{
    errno = 0;
    const int number = readNumber(std::cin);
    const int err = errno;
    const bool closed = err == EBADF && fcntl(STDIN_FILENO, F_GETFL) == -1;
    if (std::ferror(stdin) && !closed) {
        return {number, Status{"read", err}};
    }
    return {number, Status{}};
}

/// Writes the result line and flushes it.
Status writeResult(int value)
{
    errno = 0;
    std::cout << "faktorialis:" << value << '\n' << std::flush;
    const int err = errno;
    return std::cout.fail() ? Status{"write", err} : Status{};
}

/// The exit status after `steps`: 0 when none failed, else 1, after one line
/// on standard error for each step that failed, in the order given.
int finish(std::initializer_list<Status> steps)
{
    int exitStatus = 0;
    for (const Status& step : steps) {
        if (!step.failed()) {
            continue;
        }
        if (step.err != 0) {
            std::fprintf(stderr, "faktorialis: %s error: %s\n", step.what, std::strerror(step.err));
        } else {
            std::fprintf(stderr, "faktorialis: %s error\n", step.what);
        }
        exitStatus = 1;
    }
    return exitStatus;
}

}  // namespace

// run() throws only without an enumerator, and factorial() always adds one.
int main()  // NOLINT(bugprone-exception-escape)
{
    // The number is printed by the "C" locale, whatever the environment says.
    std::cout.imbue(std::locale::classic());

    const Status prompted = writePrompt();
    const Reading reading = readInput();
    if (reading.status.failed()) {
        return finish({prompted, reading.status});  // a failed read prints no result
    }
    const Status printed = writeResult(factorial(reading.number));
    // Once the prompt is lost, the result line's error says nothing new.
    return finish({prompted.failed() ? prompted : printed});
}
