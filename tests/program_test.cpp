// faktorialis as a user meets it: the built binary, spawned with pipes (and
// once on a pseudo-terminal), its standard output compared byte for byte.
#include <array>
#include <string>

#include <gtest/gtest.h>
#include <pty.h>
#include <termios.h>

#include "process.hpp"

namespace {

using testing_process::Input;
using testing_process::Output;

const std::string program = testing_process::programPath(FAKTORIALIS_PROGRAM);
const std::string prompt = "termeszetes szam: ";

struct Dialogue {
    const char* name;
    std::string input;
    std::string value;  // printed right after "faktorialis:"
};

void PrintTo(const Dialogue& c, std::ostream* os)
{
    *os << c.name;
}

void expectDialogue(const Dialogue& c)
{
    const auto r = testing_process::run(program, c.input);
    EXPECT_EQ(r.out, prompt + "faktorialis:" + c.value + "\n");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
}

class DialogueTest : public testing::TestWithParam<Dialogue> {};

TEST_P(DialogueTest, PrintsThePromptAndOneResultLine)
{
    expectDialogue(GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    Inputs,
    DialogueTest,
    testing::Values(Dialogue{"Zero", "0\n", "1"},
                    Dialogue{"One", "1\n", "1"},
                    Dialogue{"Two", "2\n", "2"},
                    Dialogue{"Five", "5\n", "120"},
                    Dialogue{"Ten", "10\n", "3628800"},
                    Dialogue{"LargestThatFits", "12\n", "479001600"},
                    Dialogue{"FirstThatWraps", "13\n", "1932053504"},
                    Dialogue{"WrapsNegative", "17\n", "-288522240"},
                    Dialogue{"WrapsToIntMin", "33\n", "-2147483648"},
                    Dialogue{"MultipleOfTwoToThe32", "34\n", "0"},
                    Dialogue{"WellPastZero", "100000\n", "0"},
                    Dialogue{"Negative", "-5\n", "1"},
                    Dialogue{"BlanksThenPlus", "  +4\n", "24"},
                    Dialogue{"DecimalPointStopsTheRead", "7.9\n", "5040"},
                    Dialogue{"Letters", "abc\n", "1"},
                    Dialogue{"BelowIntMin", "-3000000000\n", "1"},
                    Dialogue{"MinusZero", "-0\n", "1"},
                    Dialogue{"LeadingZeros", "007\n", "5040"},
                    Dialogue{"NoHexPrefix", "0x1A\n", "1"},
                    Dialogue{"NoDigitGrouping", "1,234\n", "1"},
                    Dialogue{"SignThenBlank", "+ 4\n", "1"},
                    Dialogue{"LoneMinus", "-\n", "1"},
                    Dialogue{"AllSixBlanks", " \t\r\v\f\n3\n", "6"},
                    Dialogue{"NoLineEnd", "5", "120"},
                    Dialogue{"IntMin", "-2147483648\n", "1"},
                    Dialogue{"FarBelowIntMinThenJunk", "-99999999999999999999x\n", "1"},
                    Dialogue{"ByteAbove127IsNoBlank", "\2405\n", "1"},  // \240 then 5
                    Dialogue{"ByteAbove127IsNoSign", "\2535\n", "1"},   // 128 + '+', then 5
                    Dialogue{"ByteAbove127IsNoDigit", "3\267\n", "6"},  // 3, then 128 + '7'
                    Dialogue{"TrailingText", "6 7 8\n", "720"},
                    Dialogue{"Empty", "", "1"},
                    Dialogue{"OnlyBlanks", " \t\n\n", "1"}),
    [](const testing::TestParamInfo<Dialogue>& info) { return info.param.name; });

// The largest bound walks 2^31 - 2 elements: run only where that is seconds.
class FullRangeTest : public testing::TestWithParam<Dialogue> {};

TEST_P(FullRangeTest, PrintsThePromptAndOneResultLine)
{
    if (!FAKTORIALIS_FULL_RANGE) {
        GTEST_SKIP() << "takes minutes without optimisation or under sanitizers";
    }
    expectDialogue(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Inputs,
                         FullRangeTest,
                         testing::Values(Dialogue{"IntMax", "2147483647\n", "0"},
                                         Dialogue{"AboveIntMax", "99999999999\n", "0"}),
                         [](const testing::TestParamInfo<Dialogue>& info) {
                             return info.param.name;
                         });

TEST(Program, ClosedStandardInputReadsAsZero)
{
    const auto r = testing_process::run(program, "", Output::Pipe, Input::Closed);
    EXPECT_EQ(r.out, prompt + "faktorialis:1\n");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
}

TEST(Program, PromptArrivesBeforeTheProgramWaitsForInput)
{
    testing_process::Child child(program);
    EXPECT_EQ(child.readOutput(prompt.size(), 10000), prompt);
    const auto r = child.finish("5\n");
    EXPECT_EQ(r.out, prompt + "faktorialis:120\n");
    EXPECT_EQ(r.status, 0);
}

struct WriteFailure {
    const char* name;
    // Both are read through GetParam(), which the analyser doesn't follow.
    // cppcheck-suppress unusedStructMember
    Output output;
    // cppcheck-suppress unusedStructMember
    std::string message;
};

void PrintTo(const WriteFailure& c, std::ostream* os)
{
    *os << c.name;
}

class WriteFailureTest : public testing::TestWithParam<WriteFailure> {};

TEST_P(WriteFailureTest, IsReportedOnStandardErrorWithStatusOne)
{
    const auto r = testing_process::run(program, "5\n", GetParam().output);
    EXPECT_EQ(r.err, "faktorialis: write error: " + GetParam().message + "\n");
    EXPECT_EQ(r.status, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Outputs,
    WriteFailureTest,
    testing::Values(WriteFailure{"FullDevice", Output::DevFull, "No space left on device"},
                    WriteFailure{"ClosedStandardOutput", Output::Closed, "Bad file descriptor"}),
    [](const testing::TestParamInfo<WriteFailure>& info) { return info.param.name; });

// Reads from a pty master until `expected` has arrived or the child is gone.
std::string readTerminal(int master, std::string& seen, const std::string& expected)
{
    while (seen.find(expected) == std::string::npos) {
        pollfd p{master, POLLIN, 0};
        if (poll(&p, 1, 10000) <= 0) {
            break;
        }
        std::array<char, 256> buf{};
        const ssize_t n = read(master, buf.data(), buf.size());
        if (n <= 0) {
            break;  // EIO once the child has closed the terminal
        }
        seen.append(buf.data(), static_cast<std::size_t>(n));
    }
    return seen;
}

TEST(Program, SessionOnATerminal)
{
    int master = -1;
    const pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    std::string seen;
    EXPECT_EQ(readTerminal(master, seen, prompt), prompt);
    ASSERT_EQ(write(master, "5\n", 2), 2);
    // The terminal echoes the typed line and turns every line end into CR LF.
    const std::string session = prompt + "5\r\nfaktorialis:120\r\n";
    EXPECT_EQ(readTerminal(master, seen, session), session);
    int status = 0;
    waitpid(pid, &status, 0);
    close(master);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
