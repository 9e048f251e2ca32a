// faktorialis against input nobody should type: thousands of random inputs
// compared with a model of the reading rules written here, and inputs of tens
// of megabytes that must cost neither time nor memory beyond their size.
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "fixtures.hpp"
#include "process.hpp"
#include "recordenumerator.hpp"
#include "stream_buffers.hpp"
#include "streamenumerator.hpp"

namespace {

const std::string program = testing_process::programPath(FAKTORIALIS_PROGRAM);
const std::string prompt = "termeszetes szam: ";
const std::string blanks = " \t\n\v\f\r";

// ---------------------------------------------------------------------------
// The model: what k an input gives, and what the program prints for it.

long long modelK(const std::string& input)
{
    std::size_t i = input.find_first_not_of(blanks);
    if (i == std::string::npos) {
        return 0;
    }
    const bool negative = input[i] == '-';
    if (input[i] == '-' || input[i] == '+') {
        ++i;
    }
    const std::size_t digitsEnd = input.find_first_not_of("0123456789", i);
    std::string digits =
        input.substr(i, digitsEnd == std::string::npos ? std::string::npos : digitsEnd - i);
    if (digits.empty()) {
        return 0;
    }
    digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size() - 1));
    if (digits.size() > 10) {
        return negative ? INT_MIN : INT_MAX;
    }
    const long long magnitude = std::stoll(digits);
    const long long k = negative ? -magnitude : magnitude;
    return std::max<long long>(INT_MIN, std::min<long long>(INT_MAX, k));
}

std::string modelOutput(const std::string& input)
{
    const long long k = modelK(input);
    std::uint64_t product = 1;  // exact until it wraps, then modulo 2^32
    for (long long i = 2; i <= std::min(k, 40LL); ++i) {
        product = (product * static_cast<std::uint64_t>(i)) % (1ULL << 32);
    }
    const long long value = product >= (1ULL << 31) ? static_cast<long long>(product) - (1LL << 32)
                                                    : static_cast<long long>(product);
    return prompt + "faktorialis:" + std::to_string(value) + "\n";
}

TEST(Model, AgreesWithTheDocumentedExamples)
{
    EXPECT_EQ(modelK("  +4"), 4);
    EXPECT_EQ(modelK("-99999999999999999999x"), INT_MIN);
    EXPECT_EQ(modelK("-2147483649"), INT_MIN);
    EXPECT_EQ(modelK("00002147483648"), INT_MAX);
    EXPECT_EQ(modelK("+ 4"), 0);
    EXPECT_EQ(modelOutput("17"), prompt + "faktorialis:-288522240\n");
    EXPECT_EQ(modelOutput("33"), prompt + "faktorialis:-2147483648\n");
}

// ---------------------------------------------------------------------------
// Random inputs

std::string escaped(const std::string& bytes)
{
    std::ostringstream out;
    for (const char byte : bytes) {
        const auto c = static_cast<unsigned char>(byte);
        if (c >= 0x20 && c < 0x7f && c != '\\') {
            out << c;
        } else {
            constexpr std::string_view hex = "0123456789abcdef";
            out << "\\x" << hex[c >> 4] << hex[c & 15];
        }
    }
    return out.str();
}

class InputGenerator {
public:
    explicit InputGenerator(std::uint64_t seed) : _random(seed) {}

    std::string next()
    {
        std::string s;
        repeat(4, [&] { s += pick(blanks); });
        if (chance(10)) {
            s += junk();  // a non-blank before the number: it reads as 0
        }
        const std::string sign = pickOf({"", "", "+", "-", "-", "+-", "--", "-+", "++"});
        s += sign;
        if (chance(10)) {
            s += pick(blanks);  // a sign followed by a blank
        }
        repeat(chance(3) ? 20 : 0, [&] { s += '0'; });
        if (sign == "-" || sign == "--") {
            // Any magnitude, well beyond 64 bits: negative numbers give 1 fast.
            repeat(40, [&] { s += static_cast<char>('0' + uniform(0, 9)); });
        } else if (!chance(10)) {
            // Positive numbers stay small, so that each run is quick.
            s += std::to_string(uniform(0, 10000));
        }
        if (chance(2)) {
            // Trailing text, after a character that ends the number.
            s += chance(2) ? junk() : std::string(1, pick(blanks + ".,x+-"));
            repeat(6, [&] { s += chance(2) ? junk() : std::string(1, pick("0123456789.,x+- ")); });
        }
        return s;
    }

private:
    std::string junk()
    {
        // NUL, bytes above 127 (including the Latin-1 no-break space and next
        // line, which are not blanks here), letters and punctuation.
        const std::string bytes{
            '\0', '\x80', '\x85', '\xa0', '\xff', 'a', 'x', '.', ',', '#', '\x1b'};
        return std::string{pick(bytes)};
    }

    int uniform(int low, int high)
    {
        return std::uniform_int_distribution<int>(low, high)(_random);
    }
    bool chance(int oneIn) { return uniform(1, oneIn) == 1; }
    char pick(const std::string& from)
    {
        return from[static_cast<std::size_t>(uniform(0, static_cast<int>(from.size()) - 1))];
    }
    std::string pickOf(std::initializer_list<const char*> from)
    {
        return *std::next(from.begin(), uniform(0, static_cast<int>(from.size()) - 1));
    }
    template <typename Append>
    void repeat(int most, Append append)
    {
        for (int n = uniform(0, most); n > 0; --n) {
            append();
        }
    }

    std::mt19937_64 _random;
};

std::uint64_t envNumber(const char* name, std::uint64_t fallback)
{
    const char* text = std::getenv(name);
    return text != nullptr && *text != '\0' ? std::strtoull(text, nullptr, 10) : fallback;
}

TEST(Differential, RandomInputsMatchTheModel)
{
    // FAKTORIALIS_SEED and FAKTORIALIS_INPUTS reproduce or widen a run.
    const std::uint64_t seed = envNumber("FAKTORIALIS_SEED", 20261222);
    const std::uint64_t count = envNumber("FAKTORIALIS_INPUTS", 2000);
    InputGenerator generator(seed);
    int mismatches = 0;
    for (std::uint64_t i = 0; i < count && mismatches < 10; ++i) {
        const std::string input = generator.next();
        const auto r = testing_process::run(program, input);
        const std::string expected = modelOutput(input);
        if (r.out != expected || !r.err.empty() || r.status != 0) {
            ++mismatches;
            ADD_FAILURE() << "seed " << seed << ", input #" << i << ": \"" << escaped(input)
                          << "\"\n  expected \"" << escaped(expected) << "\"\n  got      \""
                          << escaped(r.out) << "\", stderr \"" << escaped(r.err) << "\", status "
                          << r.status;
        }
    }
    RecordProperty("seed", std::to_string(seed));
    RecordProperty("inputs", std::to_string(count));
}

// ---------------------------------------------------------------------------
// Large inputs, produced piece by piece so that this process stays small:
// the peak that wait4 reports for the child includes what it was at fork.

struct LargeInput {
    const char* name;
    std::string head;    // sent once
    std::string filler;  // repeated up to `size` bytes
    std::size_t size;
    std::string tail;
    std::string value;
};

void PrintTo(const LargeInput& c, std::ostream* os)
{
    *os << c.name;
}

class LargeInputTest : public testing::TestWithParam<LargeInput> {};

TEST_P(LargeInputTest, GivesTheAnswerInLittleMemory)
{
    const LargeInput& c = GetParam();
    testing_process::Child child(program);
    const auto r = child.finish(testing_process::madeInput(c.head, c.filler, c.size, c.tail));
    EXPECT_EQ(r.out, prompt + "faktorialis:" + c.value + "\n");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
    if (!FAKTORIALIS_SANITIZED) {
        EXPECT_LT(r.peakKiB, 16 * 1024) << "peak resident set in KiB";
    }
    RecordProperty("peak_kib", std::to_string(r.peakKiB));
}

constexpr std::size_t MiB = 1 << 20;

INSTANTIATE_TEST_SUITE_P(
    Inputs,
    LargeInputTest,
    testing::Values(LargeInput{"SixtyFourMiBOfBlanks", "", blanks, 64 * MiB, "5\n", "120"},
                    LargeInput{"SixteenMiBOfLeadingZeros", "+", "0", 16 * MiB, "7\n", "5040"},
                    LargeInput{"ThirtyTwoMiBOfDigits", "-", "1234567890", 32 * MiB, "x\n", "1"}),
    testing_fixtures::RowName());

// ---------------------------------------------------------------------------
// Memory bounded by the field: a record walked holds its text once, and the
// copy current() hands out once more.

// Runs `walk` in a child process; its peak resident set in KiB, or -1 if it
// failed (walk() returned false or threw).
template <typename Walk>
long childPeakKiB(Walk walk)
{
    const pid_t pid = fork();
    if (pid == 0) {
        bool ok = false;
        try {
            ok = walk();
        } catch (...) {  // NOLINT(bugprone-empty-catch): reported as failure
        }
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    rusage usage{};
    if (pid < 0 || wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0) {
        return -1;
    }
    return usage.ru_maxrss;
}

// The checks on a walk's peak from childPeakKiB(): the walk succeeded and,
// outside the sanitizers, its peak stayed below `bytes`; the peak is
// recorded as the test's property.
void expectPeakBelow(long peak, std::size_t bytes)
{
    ASSERT_NE(peak, -1) << "the walk failed";
    if (!FAKTORIALIS_SANITIZED) {
        EXPECT_LT(peak, static_cast<long>(bytes / 1024)) << "peak in KiB";
    }
    testing::Test::RecordProperty("peak_kib", std::to_string(peak));
}

// The sum of the second fields of the records `enor` walks.
int secondFieldTotal(RecordEnumerator<std::string, int>& enor)
{
    int total = 0;
    for (enor.first(); !enor.end(); enor.next()) {
        total += std::get<1>(enor.current());
    }
    return total;
}

TEST(LargeRecord, StringFieldIsHeldTwiceAtMost)
{
    constexpr std::size_t size = 200 * MiB;
    const long peak = childPeakKiB([] {
        testing_buffers::MadeBuffer made("x,", 'a', size, "\ny,2\n");
        std::istream in(&made);
        RecordEnumerator<std::string, std::string> enor(in, ',');
        std::size_t longest = 0;
        for (enor.first(); !enor.end(); enor.next()) {
            const auto record = enor.current();
            longest = std::max(longest, std::get<1>(record).size());
        }
        return longest == size && enor.itemNumber() == 2;
    });
    expectPeakBelow(peak, 2 * size + 64 * MiB);
}

TEST(LargeRecord, NumberFieldIsReadInLittleMemory)
{
    constexpr std::size_t size = 200 * MiB;
    const long peak = childPeakKiB([] {
        testing_buffers::MadeBuffer made("x,", '0', size, "7\ny,2\n");
        std::istream in(&made);
        RecordEnumerator<std::string, int> enor(in, ',');
        return secondFieldTotal(enor) == 9;
    });
    expectPeakBelow(peak, 16 * MiB);
}

TEST(LargeRecord, HeaderCheckHoldsNoTextOfItsOwn)
{
    constexpr std::size_t size = 200 * MiB;
    const long peak = childPeakKiB([] {
        testing_buffers::MadeBuffer made("x,", '0', size, "7\ny,2\n");
        std::istream in(&made);
        RecordEnumerator<std::string, int> enor(in, ',');
        enor.skipHeader({"name", "score"});
        return secondFieldTotal(enor) == 9;
    });
    expectPeakBelow(peak, 16 * MiB);
}

// A column that is not read by name costs no memory, however long its cell.
TEST(LargeRecord, UnreadColumnIsNotHeld)
{
    constexpr std::size_t size = 200 * MiB;
    const long peak = childPeakKiB([] {
        testing_buffers::MadeBuffer made("name,notes,score\nx,", 'a', size, ",7\ny,b,2\n");
        std::istream in(&made);
        RecordEnumerator<std::string, int> enor(in, ',', {"name", "score"});
        return secondFieldTotal(enor) == 9;
    });
    expectPeakBelow(peak, 16 * MiB);
}

TEST(LargeToken, StringTokenIsHeldTwiceAtMost)
{
    constexpr std::size_t size = 200 * MiB;
    const long peak = childPeakKiB([] {
        testing_buffers::MadeBuffer made("x ", 'a', size, "\ny\n");
        std::istream in(&made);
        StreamEnumerator<std::string> enor(in);
        std::size_t longest = 0;
        for (enor.first(); !enor.end(); enor.next()) {
            longest = std::max(longest, enor.current().size());
        }
        return longest == size && enor.itemNumber() == 3;
    });
    expectPeakBelow(peak, 2 * size + 64 * MiB);
}

}  // namespace
