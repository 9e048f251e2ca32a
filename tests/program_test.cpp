// faktorialis as a user meets it: the built binary, spawned with pipes (and
// once on a pseudo-terminal), its standard output compared byte for byte.
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>
#include <pty.h>
#include <sys/syscall.h>
#include <termios.h>

#include "fixtures.hpp"
#include "process.hpp"

namespace {

using testing_process::Input;
using testing_process::Output;
using testing_process::Sigpipe;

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
    testing_fixtures::RowName());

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
                         testing_fixtures::RowName());

struct StandardInput {
    const char* name;
    // All three are read through GetParam(), which the analyser doesn't follow.
    // cppcheck-suppress unusedStructMember
    Input input;
    // cppcheck-suppress unusedStructMember
    std::string out;
    // cppcheck-suppress unusedStructMember
    std::string err;  // with a non-empty one, the exit status is 1
};

void PrintTo(const StandardInput& c, std::ostream* os)
{
    *os << c.name;
}

class StandardInputTest : public testing::TestWithParam<StandardInput> {};

TEST_P(StandardInputTest, ClosedIsEmptyUnreadableIsAReadError)
{
    const StandardInput& c = GetParam();
    const auto r = testing_process::run(program, "", Output::PIPE, c.input);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.status, c.err.empty() ? 0 : 1);
}

// A closed descriptor and one open for writing only both fail a read with
// EBADF: the first is an input with nothing in it, the second an error.
INSTANTIATE_TEST_SUITE_P(
    Inputs,
    StandardInputTest,
    testing::Values(StandardInput{"Closed", Input::CLOSED, prompt + "faktorialis:1\n", ""},
                    StandardInput{"OpenForWritingOnly",
                                  Input::WRITE_ONLY,
                                  prompt,
                                  "faktorialis: read error: Bad file descriptor\n"},
                    StandardInput{"Directory",
                                  Input::DIRECTORY,
                                  prompt,
                                  "faktorialis: read error: Is a directory\n"}),
    testing_fixtures::RowName());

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
    testing::Values(WriteFailure{"FullDevice", Output::DEV_FULL, "No space left on device"},
                    WriteFailure{"ClosedStandardOutput", Output::CLOSED, "Bad file descriptor"}),
    testing_fixtures::RowName());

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

TEST(Program, ResultLineLostToAClosedPipeIsReported)
{
    // The reader takes the prompt and goes away; with SIGPIPE ignored the
    // result line then fails with EPIPE.
    testing_process::Child child(program, Output::PIPE, Input::PIPE, Sigpipe::IGNORED);
    ASSERT_EQ(child.readOutput(prompt.size(), 10000), prompt);
    child.closeOutput();
    const auto r = child.finish("5\n");
    EXPECT_EQ(r.err, "faktorialis: write error: Broken pipe\n");
    EXPECT_EQ(r.status, 1);
}

// Bytes the process `pid` has read so far, all files together, or -1.
long long bytesRead(pid_t pid)
{
    std::ifstream io("/proc/" + std::to_string(pid) + "/io");
    std::string key;
    long long value = -1;
    while (io >> key >> value) {
        if (key == "rchar:") {
            return value;
        }
    }
    return -1;
}

// Whether the process `pid` is blocked in read() on its standard input.
bool blockedReadingStandardInput(pid_t pid)
{
    std::ifstream syscall("/proc/" + std::to_string(pid) + "/syscall");
    std::string number;
    std::string fd;
    return syscall >> number >> fd && number == std::to_string(SYS_read) && fd == "0x0";
}

// A terminal whose other side hangs up while the program is in the middle of
// a number: the read it is blocked in fails with EIO. (A read that starts only
// after the hangup sees the end of the input instead, so the hangup waits
// until the program has taken both digits and is blocked again.) The terminal
// is raw, so that the digits reach the program before the line ends, and isn't
// the program's controlling terminal, so that the hangup sends no SIGHUP.
TEST(Program, TerminalHangupInTheMiddleOfANumberIsAReadError)
{
    int master = -1;
    int slave = -1;
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    termios raw{};
    ASSERT_EQ(tcgetattr(slave, &raw), 0);
    cfmakeraw(&raw);
    ASSERT_EQ(tcsetattr(slave, TCSANOW, &raw), 0);
    std::array<int, 2> err{};
    ASSERT_EQ(pipe(err.data()), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, slave, 0);
    posix_spawn_file_actions_adddup2(&actions, slave, 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    posix_spawn_file_actions_addclose(&actions, master);
    posix_spawn_file_actions_addclose(&actions, err[0]);
    std::string name = program;
    const std::array<char*, 2> argv{name.data(), nullptr};
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(err[1]);
    ASSERT_EQ(spawned, 0);

    std::string seen;
    EXPECT_EQ(readTerminal(master, seen, prompt), prompt);
    const long long before = bytesRead(pid);
    ASSERT_GE(before, 0);
    ASSERT_EQ(write(master, "12", 2), 2);
    bool waiting = false;
    for (int i = 0; i < 10000 && !waiting; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        waiting = bytesRead(pid) >= before + 2 && blockedReadingStandardInput(pid);
    }
    EXPECT_TRUE(waiting);
    close(master);

    std::string diagnostic;
    std::array<char, 256> buf{};
    for (ssize_t n = 0; (n = read(err[0], buf.data(), buf.size())) > 0;) {
        diagnostic.append(buf.data(), static_cast<std::size_t>(n));
    }
    int status = 0;
    waitpid(pid, &status, 0);
    close(err[0]);
    close(slave);
    EXPECT_EQ(diagnostic, "faktorialis: read error: Input/output error\n");
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
}

struct Leftover {
    const char* name;
    std::string input;
    // Both are read through GetParam(), which the analyser doesn't follow.
    // cppcheck-suppress unusedStructMember
    std::string value;  // printed right after "faktorialis:"
    // cppcheck-suppress unusedStructMember
    std::string rest;  // what the next reader of the same file gets
};

void PrintTo(const Leftover& c, std::ostream* os)
{
    *os << c.name;
}

/// Runs `(program; cat) < file` with `input` in the file: the program and
/// cat share one open file, so cat prints exactly what the program left.
std::string runThenCat(const std::string& input)
{
    const char* tmp = std::getenv("TMPDIR");
    std::string path =
        std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/faktorialis-leftover-XXXXXX";
    const int fd = mkstemp(path.data());
    if (fd < 0 || write(fd, input.data(), input.size()) != static_cast<ssize_t>(input.size())) {
        ADD_FAILURE() << "can't write " << path;
    }
    close(fd);
    const std::string command = "('" + program + "'; cat) < '" + path + "'";
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe != nullptr) {
        std::array<char, 4096> buf{};
        for (std::size_t n = 0; (n = std::fread(buf.data(), 1, buf.size(), pipe)) > 0;) {
            out.append(buf.data(), n);
        }
        EXPECT_EQ(pclose(pipe), 0);
    }
    std::remove(path.c_str());
    return out;
}

class LeftoverTest : public testing::TestWithParam<Leftover> {};

TEST_P(LeftoverTest, StaysUnreadForTheNextReader)
{
    const Leftover& c = GetParam();
    EXPECT_EQ(runThenCat(c.input), prompt + "faktorialis:" + c.value + "\n" + c.rest);
}

INSTANTIATE_TEST_SUITE_P(
    Inputs,
    LeftoverTest,
    testing::Values(Leftover{"DecimalPointAndText", "7.9 rest\n", "5040", ".9 rest\n"},
                    Leftover{"HexPrefix", "0x1A\n", "1", "x1A\n"},
                    Leftover{"PlusThenBlank", "+ 4\n", "1", " 4\n"},
                    Leftover{"MinusThenLetter", "-x\n", "1", "x\n"},
                    Leftover{"Letters", "abc\n", "1", "abc\n"},
                    Leftover{"DigitGroup", "1,234\n", "1", ",234\n"},
                    Leftover{"SecondLine", "5\nsecond line\n", "120", "\nsecond line\n"},
                    Leftover{"BlanksAfterTheNumber", "3  \t \n", "6", "  \t \n"},
                    Leftover{"BlanksBeforeAreTaken", " \n\t4 x", "24", " x"},
                    Leftover{"DigitsOfAHugeNumberAreTaken", "-99999999999999999999x\n", "1", "x\n"},
                    Leftover{"NothingLeft", "5", "120", ""}),
    testing_fixtures::RowName());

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
