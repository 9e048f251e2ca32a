// The example programs as a user meets them: spawned with pipes, their
// standard output, standard error and exit status compared byte for byte.
#include <algorithm>
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fixtures.hpp"
#include "process.hpp"

namespace {

using testing_process::Input;

// A row of ExampleTest: one run of one program, with what goes in and what has to come out. The
// rows pair a non-empty `err` with status 1 and an empty one with status 0, so answers such as "no
// numbers" or "not ascending" count as success.
struct Session {
    const char* name;
    const char* program;  // a path from the build
    // Left empty in the rows whose `in` makes reading fail, since no byte of it could reach the
    // program.
    std::string input;
    // Read through GetParam(), which the analyser doesn't follow.
    // cppcheck-suppress unusedStructMember
    Input in;
    // Compared even when the run fails: totals has already written its finished groups when it
    // meets bad data.
    std::string out;
    std::string err;
    int status;
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of Session. Without it a failing row would be printed as the raw bytes of the struct.
void PrintTo(const Session& c, std::ostream* os)
{
    *os << c.name;
}

// Has no state of its own. The suites Largest, Negatives, Ascending, Totals and Topscore all
// instantiate it, so one test body serves five programs.
class ExampleTest : public testing::TestWithParam<Session> {};

// Runs the row's program to its end with standard output on a pipe, then compares the three
// results. EXPECT rather than ASSERT lets a failing row show all its differences at once, the
// error text next to the missing output.
TEST_P(ExampleTest, PrintsTheAnswerOrReportsTheBadData)
{
    const Session& c = GetParam();
    const auto r = testing_process::run(c.program, c.input, testing_process::Output::PIPE, c.in);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.status, c.status);
}

// The macros come from the build and give the paths of the programs. The rows should name these
// constants and not the macros, because argsOf() tells merge from the others by comparing
// pointers.
const char* const largest = FAKTORIALIS_EXAMPLE_LARGEST;
const char* const negatives = FAKTORIALIS_EXAMPLE_NEGATIVES;
const char* const ascending = FAKTORIALIS_EXAMPLE_ASCENDING;
const char* const merge = FAKTORIALIS_EXAMPLE_MERGE;
const char* const totals = FAKTORIALIS_EXAMPLE_TOTALS;
const char* const topscore = FAKTORIALIS_EXAMPLE_TOPSCORE;
const char* const above = FAKTORIALIS_EXAMPLE_ABOVE;
const char* const wordcount = FAKTORIALIS_EXAMPLE_WORDCOUNT;
const Input pipe = Input::PIPE;
const Input closed = Input::CLOSED;        // reading fails with EBADF
const Input directory = Input::DIRECTORY;  // reading fails with EISDIR

// Input of many blocks of C stdio's buffer, read through a pipe by std::cin
// synchronised with C stdio: name,score lines, the highest on record 20001.
std::string manyScores()
{
    std::string s = "name,score\n";
    for (int i = 1; i <= 30000; ++i) {
        s += i == 20001 ? "top,5000\n"
                        : "p" + std::to_string(i) + "," + std::to_string(i % 1000) + "\n";
    }
    return s;
}

// Thirty keys of a thousand lines each, and their totals.
std::string manyAmounts()
{
    std::string s;
    // i / 1000 keeps equal keys next to each other, which totals needs to see them as one group.
    // Within a key, 500 even lines add 3 and 500 odd lines take 1 away: 1500 - 500 = 1000, the
    // total in manyTotals().
    for (int i = 0; i < 30000; ++i) {
        s += "k" + std::to_string(i / 1000) + (i % 2 == 0 ? " 3\n" : " -1\n");
    }
    return s;
}

// The output expected for manyAmounts(), so the two have to change together: the same thirty keys,
// k0 to k29, in the order of the input and not sorted as strings.
std::string manyTotals()
{
    std::string s;
    for (int k = 0; k < 30; ++k) {
        s += "k" + std::to_string(k) + " 1000\n";
    }
    return s;
}

INSTANTIATE_TEST_SUITE_P(
    Largest,
    ExampleTest,
    testing::Values(
        Session{"Largest",
                largest,
                "4 8 15\n16 -23 16\n",
                pipe,
                "largest: 16 (item 4, line 2)\n",
                "",
                0},
        Session{"OneNumberNoLineEnd", largest, "-7", pipe, "largest: -7 (item 1, line 1)\n", "", 0},
        Session{"IntLimits",
                largest,
                "-2147483648\n\n2147483647",
                pipe,
                "largest: 2147483647 (item 2, line 3)\n",
                "",
                0},
        Session{"NoNumbers", largest, " \n\t\n", pipe, "no numbers\n", "", 0},
        Session{"ZeroIsANumber", largest, "\n0\n", pipe, "largest: 0 (item 1, line 2)\n", "", 0},
        Session{"ByteOrderMarkShown",
                largest,
                "\xef\xbb\xbf"
                "5\n",
                pipe,
                "",
                "largest: line 1, item 1: \"\\xef\\xbb\\xbf5\" is malformed\n",
                1},
        Session{"MalformedAtTheEnd",
                largest,
                "1 2\n3 4x\n",
                pipe,
                "",
                "largest: line 2, item 4: \"4x\" is malformed\n",
                1},
        Session{"OutOfRange",
                largest,
                "5 99999999999 7",
                pipe,
                "",
                "largest: line 1, item 2: \"99999999999\" is out of range\n",
                1},
        Session{"ReadError",
                largest,
                "",
                closed,
                "",
                "largest: line 1, item 1: read error: Bad file descriptor\n",
                1},
        Session{"Directory",
                largest,
                "",
                directory,
                "",
                "largest: line 1, item 1: read error: Is a directory\n",
                1}),
    testing_fixtures::RowName());

INSTANTIATE_TEST_SUITE_P(
    Negatives,
    ExampleTest,
    testing::Values(
        Session{"SomeNegative", negatives, "3 -1 4 -1 -5\n", pipe, "negative numbers: 3\n", "", 0},
        Session{"ZeroIsNotNegative", negatives, "0 -0 +0", pipe, "negative numbers: 0\n", "", 0},
        Session{"Empty", negatives, "", pipe, "negative numbers: 0\n", "", 0},
        Session{"MalformedAtTheStart",
                negatives,
                "- 1",
                pipe,
                "",
                "negatives: line 1, item 1: \"-\" is malformed\n",
                1},
        Session{"BelowIntMin",
                negatives,
                "-1\n-2147483649\n",
                pipe,
                "",
                "negatives: line 2, item 2: \"-2147483649\" is out of range\n",
                1},
        Session{"ReadError",
                negatives,
                "",
                closed,
                "",
                "negatives: line 1, item 1: read error: Bad file descriptor\n",
                1},
        Session{"Directory",
                negatives,
                "",
                directory,
                "",
                "negatives: line 1, item 1: read error: Is a directory\n",
                1}),
    testing_fixtures::RowName());

// The program stops at the first descent, and two rows pin this down from both sides: "1 5 3 x"
// gives an answer with status 0, since x comes after the descent 5, 3, whereas "1 5 x 3" fails at
// x, before any descent is known. A descent is an answer, not an error. An empty input and a
// single number are ascending, as there is no pair to break the order.
INSTANTIATE_TEST_SUITE_P(
    Ascending,
    ExampleTest,
    testing::Values(
        Session{"EqualNeighboursAllowed", ascending, "1 2 2 7\n", pipe, "ascending\n", "", 0},
        Session{"Descent",
                ascending,
                "1 5\n3 9\n",
                pipe,
                "not ascending: 3 after 5 (item 3, line 2)\n",
                "",
                0},
        Session{"DescentAtTheEnd",
                ascending,
                "-5 0 -1",
                pipe,
                "not ascending: -1 after 0 (item 3, line 1)\n",
                "",
                0},
        Session{"BadDataAfterTheDescentIsNotRead",
                ascending,
                "1 5 3 x",
                pipe,
                "not ascending: 3 after 5 (item 3, line 1)\n",
                "",
                0},
        Session{"BadDataBeforeTheDescent",
                ascending,
                "1 5 x 3",
                pipe,
                "",
                "ascending: line 1, item 3: \"x\" is malformed\n",
                1},
        Session{"SingleNumber", ascending, "42\n", pipe, "ascending\n", "", 0},
        Session{"Empty", ascending, "", pipe, "ascending\n", "", 0},
        Session{"OutOfRangeFirst",
                ascending,
                "2147483648 1",
                pipe,
                "",
                "ascending: line 1, item 1: \"2147483648\" is out of range\n",
                1},
        Session{"ReadError",
                ascending,
                "",
                closed,
                "",
                "ascending: line 1, item 1: read error: Bad file descriptor\n",
                1},
        Session{"Directory",
                ascending,
                "",
                directory,
                "",
                "ascending: line 1, item 1: read error: Is a directory\n",
                1}),
    testing_fixtures::RowName());

// A group is a run of neighbouring equal keys, so a, b, a gives three lines. Its total is printed
// once the next key has been read in full. Hence MalformedAmount shows "a 1", closed by the good
// line "b 2", but not the unfinished b, while in MissingAmount the bad line comes right after a
// and nothing is printed. TotalOutOfRange has two amounts that each fit in 64 bits and a sum that
// doesn't; its report names the line but no item or field.
INSTANTIATE_TEST_SUITE_P(
    Totals,
    ExampleTest,
    testing::Values(
        Session{
            "TotalPerKey", totals, "anna 5\nanna 7\nbela -2\n", pipe, "anna 12\nbela -2\n", "", 0},
        Session{"KeyComingBackIsAGroupAgain",
                totals,
                "a 1\nb 2\na 3\n",
                pipe,
                "a 1\nb 2\na 3\n",
                "",
                0},
        Session{"BlankLinesNoLineEnd", totals, "\nx 1\n\n  x\t2", pipe, "x 3\n", "", 0},
        Session{"ManyBlocksThroughAPipe", totals, manyAmounts(), pipe, manyTotals(), "", 0},
        Session{"Empty", totals, "", pipe, "", "", 0},
        Session{"Extremes",
                totals,
                "a -9223372036854775808\nb 9223372036854775807\n",
                pipe,
                "a -9223372036854775808\nb 9223372036854775807\n",
                "",
                0},
        Session{"MalformedAmount",
                totals,
                "a 1\nb 2\nb 2x\n",
                pipe,
                "a 1\n",
                "totals: line 3, item 3, field 2: \"2x\" is malformed\n",
                1},
        Session{"MissingAmount",
                totals,
                "a 1\nb\nc 3\n",
                pipe,
                "",
                "totals: line 2, item 2, field 2: field 2 missing\n",
                1},
        Session{"WordAfterTheAmount",
                totals,
                "a 1 2\n",
                pipe,
                "",
                "totals: line 1, item 1, field 3: 3 fields, expected 2\n",
                1},
        Session{"AmountOutOfRange",
                totals,
                "a 9223372036854775808\n",
                pipe,
                "",
                "totals: line 1, item 1, field 2: \"9223372036854775808\" is out of range\n",
                1},
        Session{"TotalOutOfRange",
                totals,
                "a 9223372036854775807\na 1\n",
                pipe,
                "",
                "totals: line 2: total out of range\n",
                1},
        Session{"ReadError",
                totals,
                "",
                closed,
                "",
                "totals: line 1, item 1: read error: Bad file descriptor\n",
                1},
        Session{"Directory",
                totals,
                "",
                directory,
                "",
                "totals: line 1, item 1: read error: Is a directory\n",
                1}),
    testing_fixtures::RowName());

// merge reads two files named on its command line: each row writes the
// files `first` and `second` (nullptr: not made) into a directory of its own
// and runs the program there with `args`.
struct MergeSession {
    // Becomes part of the test's name through RowName(), and is what PrintTo() shows for a failing
    // row.
    const char* name;
    // The empty string isn't the same as nullptr: it makes an empty file, which merge reads as a
    // source without keys.
    const char* first;
    const char* second;
    // Pasted unquoted into a shell command, so the shell splits it into words: "first second" is
    // two arguments. Characters special to the shell would take effect here.
    const char* args;
    std::string out;
    std::string err;
    int status;
};

// Its own overload, since the one for Session doesn't accept this type.
void PrintTo(const MergeSession& c, std::ostream* os)
{
    *os << c.name;
}

// Apart from ExampleTest because these rows need files on disk and a working directory, which a
// Session can't describe.
class MergeTest : public testing::TestWithParam<MergeSession> {};

// Reads through stream buffer iterators, which keep blanks and line ends where >> would skip them.
// A file that can't be opened gives the empty string, so a missing file looks the same as an empty
// one to the caller.
std::string contents(const std::string& path)
{
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs the program through the shell, which does the change of directory and the redirections. The
// steps depend on their order: make the directory, write the sources, run, read `out` and `err`
// back, and remove the files before the directory that holds them.
TEST_P(MergeTest, PrintsTheMergedKeysOrReportsTheBadData)
{
    const MergeSession& c = GetParam();
    // A modifiable string, because mkdtemp() overwrites the six X in place. From the next line on,
    // `dir` holds the name of the directory really made, unique to this run, so rows running at
    // the same time don't meet.
    std::string dir = testing::TempDir() + "merge_XXXXXX";
    // ASSERT, since without the directory the steps below would have nowhere to put their files.
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    if (c.first != nullptr) {
        // The stream is a temporary, destroyed at the end of this statement, which flushes and
        // closes the file. A named stream still open at the std::system() call could leave the
        // program an empty file.
        std::ofstream(dir + "/first") << c.first;
    }
    if (c.second != nullptr) {
        std::ofstream(dir + "/second") << c.second;
    }
    // Changing directory first lets the messages name plain "first" and "second" instead of a path
    // that differs from run to run. The redirections belong to the command after &&, so `out` and
    // `err` are made inside the new directory. A relative path in `merge` would be looked up there
    // too, so it has to be absolute. The single quotes keep blanks in the paths from splitting
    // them.
    const std::string command =
        "cd '" + dir + "' && '" + merge + "' " + c.args + " </dev/null >out 2>err";
    const int status = std::system(command.c_str());
    // std::system() returns a wait status, not an exit code, and WEXITSTATUS below has a meaning
    // only after a normal exit.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(contents(dir + "/out"), c.out);
    EXPECT_EQ(contents(dir + "/err"), c.err);
    EXPECT_EQ(WEXITSTATUS(status), c.status);
    // std::remove() takes a directory only when it's empty, so the files go first. For a file the
    // row didn't make, the call just fails, and its result is ignored.
    for (const char* file : {"first", "second", "out", "err"}) {
        std::remove((dir + "/" + file).c_str());
    }
    std::remove(dir.c_str());
}

INSTANTIATE_TEST_SUITE_P(
    Merge,
    MergeTest,
    testing::Values(
        MergeSession{"Merged",
                     "apple\nfig\npear\n",
                     "fig\nkiwi\n",
                     "first second",
                     "< apple\nfig\n> kiwi\n< pear\n",
                     "",
                     0},
        MergeSession{"Identical", "a\nb\n", "a\nb\n", "first second", "a\nb\n", "", 0},
        MergeSession{"BothEmpty", "", "", "first second", "", "", 0},
        MergeSession{"OneEmpty", "", "k\n", "first second", "> k\n", "", 0},
        MergeSession{"FirstUnsorted",
                     "b\na\n",
                     "c\n",
                     "first second",
                     "< b\n",
                     "merge: first: left source, line 2, item 2: key \"a\" not above the key "
                     "before it, \"b\"\n",
                     1},
        MergeSession{"SecondRepeatsAKey",
                     "x\n",
                     "a\nb\n\nb\n",
                     "first second",
                     "> a\n> b\n",
                     "merge: second: right source, line 4, item 3: key \"b\" not above the key "
                     "before it, \"b\"\n",
                     1},
        MergeSession{"MissingFile",
                     "a\n",
                     nullptr,
                     "first second",
                     "",
                     "merge: second: cannot open: No such file or directory\n",
                     1},
        MergeSession{"DirectoryIsAReadError",
                     "a\n",
                     "",
                     "first .",
                     "",
                     "merge: .: line 1, item 1: read error: Is a directory\n",
                     1},
        MergeSession{"OneFile", "a\n", "", "first", "", "usage: merge FILE1 FILE2\n", 1}),
    testing_fixtures::RowName());

INSTANTIATE_TEST_SUITE_P(
    Topscore,
    ExampleTest,
    testing::Values(Session{"ManyBlocksThroughAPipe",
                            topscore,
                            manyScores(),
                            pipe,
                            "topscore: top with 5000 (line 20002)\n",
                            "",
                            0},
                    Session{"HeaderAndQuotedNames",
                            topscore,
                            "name,score\nada,36\n\"Lovelace, A.\",41\nbob,41\n",
                            pipe,
                            "topscore: Lovelace, A. with 41 (line 3)\n",
                            "",
                            0},
                    Session{"NoHeaderCrLfAndBlanks",
                            topscore,
                            "ada, 36\r\n\r\n\"say \"\"hi\"\"\", 40 \r\n",
                            pipe,
                            "topscore: say \"hi\" with 40 (line 3)\n",
                            "",
                            0},
                    Session{"NegativeScores",
                            topscore,
                            "a,-5\nb,-2",
                            pipe,
                            "topscore: b with -2 (line 2)\n",
                            "",
                            0},
                    Session{"HeaderOnly", topscore, "name,score\n", pipe, "no scores\n", "", 0},
                    Session{"Empty", topscore, "", pipe, "no scores\n", "", 0},
                    Session{"ScoreNoInt",
                            topscore,
                            "name,score\nada,36\nbob,4x\n",
                            pipe,
                            "",
                            "topscore: line 3, item 2, field 2: \"4x\" is malformed\n",
                            1},
                    Session{"TooManyFields",
                            topscore,
                            "ada,36,7\n",
                            pipe,
                            "",
                            "topscore: line 1, item 1, field 3: 3 fields, expected 2, "
                            "and no header: expected \"name,score\"\n",
                            1},
                    Session{"TooFewFields",
                            topscore,
                            "ada\n",
                            pipe,
                            "",
                            "topscore: line 1, item 1, field 2: field 2 missing, "
                            "and no header: expected \"name,score\"\n",
                            1},
                    Session{
                        "QuoteLeftOpen",
                        topscore,
                        "ada,36\n\"bob,41\n",
                        pipe,
                        "",
                        "topscore: line 2, item 2, field 1: quote opened on line 2 never closed\n",
                        1},
                    Session{"OutOfRange",
                            topscore,
                            "ada,2147483648\n",
                            pipe,
                            "",
                            "topscore: line 1, item 1, field 2: \"2147483648\" is out of range\n",
                            1},
                    Session{"ReadError",
                            topscore,
                            "",
                            closed,
                            "",
                            "topscore: line 1, item 1: read error: Bad file descriptor\n",
                            1},
                    Session{"Directory",
                            topscore,
                            "",
                            directory,
                            "",
                            "topscore: line 1, item 1: read error: Is a directory\n",
                            1}),
    testing_fixtures::RowName());

// Standard output on a full disk or closed: what can't be written is
// reported with its reason, as the program's last word or, when bad data
// follows output still held in the program's buffer (totals and merge
// write as they read), on the line before the bad data. The others write
// nothing before their answer, so bad data is all they have to report.
struct Unwritten {
    const char* name;
    const char* program;
    // Given to the program on a pipe; for merge, argsOf() makes that pipe its first source.
    std::string input;
    // Where standard output goes: `full` or `shut` in the rows below.
    testing_process::Output output;
    // The whole of standard error, so a row with two messages also fixes their order.
    std::string err;
};

// Shows the row's name in place of the bytes of the struct.
void PrintTo(const Unwritten& c, std::ostream* os)
{
    *os << c.name;
}

// Stateless like the others; the expected status is fixed in its test, not in the rows, as each of
// these runs has to fail.
class WriteErrorTest : public testing::TestWithParam<Unwritten> {};

// merge reads its keys from standard input and an empty second file.
const std::vector<std::string> mergeStdin{"/dev/stdin", "/dev/null"};

// Gives a program the arguments it needs to read the test's standard input: merge insists on two
// file names, the others here take none. The reference stays valid after the call, since both
// vectors have static storage.
const std::vector<std::string>& argsOf(const char* program)
{
    static const std::vector<std::string> none;
    // Compares the pointers, not the text. This works because the rows pass the constant `merge`
    // itself; an equal path held elsewhere could miss and run merge without arguments, which ends
    // in its usage message.
    return program == merge ? mergeStdin : none;
}

// An answer lost on its way out has to show in the exit status, so 1 is expected even where the
// computation went well.
TEST_P(WriteErrorTest, IsReportedWithItsReason)
{
    const Unwritten& c = GetParam();
    const auto r =
        testing_process::run(c.program, c.input, c.output, Input::PIPE, argsOf(c.program));
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.status, 1);
}

// Writing to /dev/full fails with ENOSPC and writing to a closed descriptor with EBADF, so the two
// give different reasons in the messages.
const testing_process::Output full = testing_process::Output::DEV_FULL;
const testing_process::Output shut = testing_process::Output::CLOSED;

INSTANTIATE_TEST_SUITE_P(
    Programs,
    WriteErrorTest,
    testing::Values(
        Unwritten{"Negatives",
                  negatives,
                  "-1",
                  full,
                  "negatives: write error: No space left on device\n"},
        Unwritten{
            "Largest", largest, "4 8", full, "largest: write error: No space left on device\n"},
        Unwritten{"Ascending",
                  ascending,
                  "1 2",
                  full,
                  "ascending: write error: No space left on device\n"},
        Unwritten{
            "Topscore", topscore, "a,1", full, "topscore: write error: No space left on device\n"},
        Unwritten{"Totals", totals, "a 1", full, "totals: write error: No space left on device\n"},
        Unwritten{"Merge", merge, "a\nb\n", full, "merge: write error: No space left on device\n"},
        Unwritten{
            "TotalsClosed", totals, "a 1", shut, "totals: write error: Bad file descriptor\n"},
        Unwritten{"TotalsThenMalformed",
                  totals,
                  "a 1\nb 2\nb 2x\n",
                  full,
                  "totals: write error: No space left on device\n"
                  "totals: line 3, item 3, field 2: \"2x\" is malformed\n"},
        Unwritten{"TotalsClosedThenOutOfRange",
                  totals,
                  "a 1\nb 9223372036854775807\nb 1\n",
                  shut,
                  "totals: write error: Bad file descriptor\n"
                  "totals: line 3: total out of range\n"},
        Unwritten{"MergeThenUnsorted",
                  merge,
                  "a\nc\nb\n",
                  full,
                  "merge: write error: No space left on device\n"
                  "merge: /dev/stdin: left source, line 3, item 3: key \"b\" not above the "
                  "key before it, \"c\"\n"},
        Unwritten{"NegativesBadDataOnly",
                  negatives,
                  "-1 x",
                  full,
                  "negatives: line 1, item 2: \"x\" is malformed\n"},
        Unwritten{"LargestBadDataOnly",
                  largest,
                  "4 x",
                  full,
                  "largest: line 1, item 2: \"x\" is malformed\n"},
        Unwritten{"AscendingBadDataOnly",
                  ascending,
                  "1 x",
                  full,
                  "ascending: line 1, item 2: \"x\" is malformed\n"},
        Unwritten{"TopscoreBadDataOnly",
                  topscore,
                  "a,1\nb,x\n",
                  full,
                  "topscore: line 2, item 2, field 2: \"x\" is malformed\n"}),
    testing_fixtures::RowName());

// The reader of standard output gone before the program writes: its first
// write fails, and ends it, killed by SIGPIPE or, with SIGPIPE ignored (as
// a parent may leave it), saying so. totals and merge write as they read:
// they must stop reading there, long before the end of their input.
struct ReaderGone {
    // Also the prefix expected in the program's error message, so it has to be spelled as the
    // program spells itself, in lower case, unlike the row names of the other suites.
    const char* name;
    const char* program;
    // A plain function pointer, which lambdas without captures convert to. The index counts from
    // 0, and lines are made on demand, so the long inputs needn't be in memory whole.
    std::string (*line)(std::size_t i);  // the i-th line of the input
    // A thousand lines suffice for programs that read to the end before answering. Those that
    // stream need far more than the 4 MiB limit, or stopping early couldn't be told from reading
    // everything.
    std::size_t lines;
    bool streams;  // writes as it reads
};

// Prints the name alone; the function pointer would tell a reader nothing.
void PrintTo(const ReaderGone& c, std::ostream* os)
{
    *os << c.name;
}

// A std::size_t, so products such as 200 * MiB = 209715200 are computed in that type and not in
// int.
constexpr std::size_t MiB = 1 << 20;

// Holds the run that both tests share. They differ in how the program is started with regard to
// SIGPIPE, and each checks the ending that goes with it.
class ReaderGoneTest : public testing::TestWithParam<ReaderGone> {
protected:
    // Can be static because GetParam() is static too. It returns the outcome for the caller to
    // judge and checks here just what holds under either treatment of SIGPIPE.
    static testing_process::Outcome runWithoutReader(testing_process::Sigpipe sigpipe)
    {
        const ReaderGone& c = GetParam();
        testing_process::Child child(
            c.program, testing_process::Output::PIPE, Input::PIPE, sigpipe, argsOf(c.program));
        // Has to come before finish() hands over any input: otherwise the program could get its
        // first output into the pipe while there was still a reader, and that write would succeed.
        child.closeOutput();
        // Captured by reference, so it keeps the position in the input from one call of the lambda
        // to the next.
        std::size_t next = 0;
        auto r = child.finish([&](std::string& piece) {
            // Adds whole lines until the piece holds at least 64 KiB, so it may run over by part
            // of a line. Once the lines are used up the piece gets nothing more.
            while (next < c.lines && piece.size() < 65536) {
                piece += c.line(next++);
            }
        });
        // The other programs need their whole input before they write, so the amount taken says
        // nothing about them. The check is an EXPECT because ASSERT returns without a value, which
        // a function with a result doesn't allow.
        if (c.streams) {
            // Of an input of over 30 MiB, the program stopped at its first
            // block of output has read little, and the pipe holds 64 KiB.
            EXPECT_LT(r.taken, 4 * MiB) << "bytes of input taken";
        }
        return r;
    }
};

// With the signal ignored the failing write returns EPIPE, and the program lives on to report
// "Broken pipe" and exit with 1 by itself.
TEST_P(ReaderGoneTest, WithSigpipeIgnoredIsAWriteError)
{
    const auto r = runWithoutReader(testing_process::Sigpipe::IGNORED);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, std::string(GetParam().name) + ": write error: Broken pipe\n");
    EXPECT_EQ(r.status, 1);
}

// With the default action the signal ends the program inside the write, before it can print
// anything, so an empty standard error is part of what's expected.
TEST_P(ReaderGoneTest, KillsTheProgramBySigpipe)
{
    const auto r = runWithoutReader(testing_process::Sigpipe::DEFAULT);
    EXPECT_EQ(r.err, "");
    // A death by signal is given as 128 plus its number, as shells do: SIGPIPE is 13, so 141.
    EXPECT_EQ(r.status, 128 + SIGPIPE);
}

// A zero-padded number after `prefix`, so that the lines ascend.
std::string numbered(const char* prefix, std::size_t i, const char* suffix)
{
    std::string digits = std::to_string(i);
    return prefix + std::string(10 - digits.size(), '0') + digits + suffix;
}

// For totals each line has a new key, so each one closes the group before it and yields output;
// for merge the padded keys ascend strictly. Three million lines of 14 bytes for totals are about
// 40 MiB, and of 12 bytes for merge about 34 MiB, both well above the 4 MiB limit.
INSTANTIATE_TEST_SUITE_P(
    Programs,
    ReaderGoneTest,
    testing::Values(
        ReaderGone{"negatives",
                   negatives,
                   [](std::size_t i) { return "-" + std::to_string(i) + "\n"; },
                   1000,
                   false},
        ReaderGone{"largest",
                   largest,
                   [](std::size_t i) { return std::to_string(i) + "\n"; },
                   1000,
                   false},
        ReaderGone{"ascending",
                   ascending,
                   [](std::size_t i) { return std::to_string(i) + "\n"; },
                   1000,
                   false},
        ReaderGone{"topscore",
                   topscore,
                   [](std::size_t i) { return numbered("n", i, ",1\n"); },
                   1000,
                   false},
        ReaderGone{"totals",
                   totals,
                   [](std::size_t i) { return numbered("k", i, " 1\n"); },
                   3'000'000,
                   true},
        ReaderGone{
            "merge", merge, [](std::size_t i) { return numbered("k", i, "\n"); }, 3'000'000, true}),
    testing_fixtures::RowName());

// A token of hundreds of megabytes: a number's digits are not stored, so
// the program stays small whatever the token's length.
struct LongToken {
    const char* name;
    std::string head;
    char filler;
    // Counts the filler bytes alone, not the head or the final 5.
    std::size_t size;
    std::string out;
    std::string err;
    int status;
};

// Shows the name, since the expected texts would only clutter a failure report.
void PrintTo(const LongToken& c, std::ostream* os)
{
    *os << c.name;
}

class LongTokenTest : public testing::TestWithParam<LongToken> {};

// Feeds the token piece by piece through a pipe, so its size shows in the memory of the program
// only if the program stores it.
TEST_P(LongTokenTest, IsReadInLittleMemory)
{
    const LongToken& c = GetParam();
    testing_process::Child child(negatives);
    // The closing "5\n" gives the row of zeros its value: "-", 40 MiB of zeros and 5 make -5, one
    // negative number. Were the digits after the zeros dropped, the count would be 0.
    const auto r =
        child.finish(testing_process::madeInput(c.head, std::string(1, c.filler), c.size, "5\n"));
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.status, c.status);
    // A sanitizer's own memory would swamp the figure, so the limit applies to plain builds only.
    // 16 MiB is less than the smaller token of 40 MiB, so a program that kept the token couldn't
    // pass.
    if (!FAKTORIALIS_SANITIZED) {
        EXPECT_LT(r.peakKiB, 16 * 1024) << "peak resident set in KiB";
    }
    // Put into the test report in every build, so the figure can be followed over time even while
    // the limit holds.
    RecordProperty("peak_kib", std::to_string(r.peakKiB));
}

// In the first row "-1 " is item 1 and the sevens are item 2. The message quotes the first 40
// digits and marks the cut with "...", so the error text stays short too. In the second row the
// minus sign is in `head` and belongs to the token itself.
INSTANTIATE_TEST_SUITE_P(
    Tokens,
    LongTokenTest,
    testing::Values(
        LongToken{"TwoHundredMiBOfSevens",
                  "-1 ",
                  '7',
                  200 * MiB,
                  "",
                  "negatives: line 1, item 2: \"" + std::string(40, '7') +
                      "\"... is out of range\n",
                  1},
        LongToken{"FortyMiBOfLeadingZeros", "-", '0', 40 * MiB, "negative numbers: 1\n", "", 0}),
    testing_fixtures::RowName());

// A record with a string field of 200 MiB: the program holds the field a
// few times over, as many as the contracts need (the record or token read,
// and what the computation keeps of it), and little besides.
struct LongField {
    const char* name;
    const char* program;
    // Given here and not by argsOf(), because above needs its N.
    std::vector<std::string> args;
    std::string head;    // the input before the field
    // Must differ from the first byte of `after`, by which the test finds where the field ends in
    // the output.
    char filler;         // the field's bytes
    std::string rest;    // the rest of the record, after the field
    std::string before;  // the output before the field
    std::string after;   // and after it
    std::size_t copies;  // how many times the program may hold the field
};

void PrintTo(const LongField& c, std::ostream* os)
{
    *os << c.name;
}

class LongFieldTest : public testing::TestWithParam<LongField> {};

// Checks the output in parts instead of against one expected string, which would cost another 200
// MiB and, on a mismatch, print it all.
TEST_P(LongFieldTest, NeedsTheFieldAFewTimesOver)
{
    const LongField& c = GetParam();
    // Skips the whole test, whereas LongTokenTest only drops its memory check: here the memory is
    // the point of the run.
    if (FAKTORIALIS_SANITIZED) {
        GTEST_SKIP() << "the sanitizers' shadow memory is not the program's";
    }
    const std::size_t size = 200 * MiB;
    testing_process::Child child(c.program,
                                 testing_process::Output::PIPE,
                                 Input::PIPE,
                                 testing_process::Sigpipe::DEFAULT,
                                 c.args);
    const auto r =
        child.finish(testing_process::madeInput(c.head, std::string(1, c.filler), size, c.rest));
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
    // ASSERT, because the checks below index into the output by these lengths, and compare()
    // throws std::out_of_range for a position past the end.
    ASSERT_EQ(r.out.size(), c.before.size() + size + c.after.size());
    EXPECT_EQ(r.out.compare(0, c.before.size(), c.before), 0);
    // The first byte that isn't the filler has to come right after the field, which proves all of
    // its bytes in one pass. This relies on `after` being non-empty and starting with another
    // byte.
    EXPECT_EQ(r.out.find_first_not_of(c.filler, c.before.size()), c.before.size() + size);
    EXPECT_EQ(r.out.compare(c.before.size() + size, c.after.size(), c.after), 0);
    // Allows 64 MiB on top of the copies for the program itself. With two copies the limit is (2 *
    // 200 + 64) MiB = 475136 KiB, with three 679936 KiB, so one copy more than allowed goes over
    // it.
    EXPECT_LE(r.peakKiB, static_cast<long>((c.copies * size + 64 * MiB) / 1024))
        << "peak resident set in KiB";
    RecordProperty("peak_kib", std::to_string(r.peakKiB));
}

INSTANTIATE_TEST_SUITE_P(Fields,
                         LongFieldTest,
                         testing::Values(LongField{"TopscoreName",
                                                   topscore,
                                                   {},
                                                   "",
                                                   'x',
                                                   ",5\n",
                                                   "topscore: ",
                                                   " with 5 (line 1)\n",
                                                   // the record read in place, the best item kept
                                                   2},
                                         LongField{
                                             "TotalsKey",
                                             totals,
                                             {},
                                             "",
                                             'k',
                                             " 5\n",
                                             "",
                                             " 5\n",
                                             // the record, the group's item read ahead and its key
                                             3},
                                         LongField{"AboveName",
                                                   above,
                                                   {"0"},
                                                   "name,score\n",
                                                   'x',
                                                   ",5\n",
                                                   "name,score\n",
                                                   ",5\n",
                                                   // the record read in place, the line written
                                                   2},
                                         LongField{"WordcountWord",
                                                   wordcount,
                                                   {},
                                                   "",
                                                   'w',
                                                   "\n",
                                                   "",
                                                   " 1\n",
                                                   // the map's key, then the line written
                                                   2}),
                         testing_fixtures::RowName());

// The programs that write their answers with the framework, with arguments
// and where their output goes.
struct Filter {
    const char* name;
    const char* program;
    // The arguments after the program's name; an empty list tests the call without any.
    std::vector<std::string> args;
    std::string input;
    // Read through GetParam(), which the analyser doesn't follow.
    // cppcheck-suppress unusedStructMember
    Input in;
    // cppcheck-suppress unusedStructMember
    testing_process::Output output;
    std::string out;
    std::string err;
    int status;
};

void PrintTo(const Filter& c, std::ostream* os)
{
    *os << c.name;
}

// Shared by the suites Above and Wordcount, and by Primes where that is built.
class FilterTest : public testing::TestWithParam<Filter> {};

TEST_P(FilterTest, WritesTheAnswerOrReportsTheError)
{
    const Filter& c = GetParam();
    // The row lists the input's kind before the output's, but run() takes the output first.
    const auto r = testing_process::run(c.program, c.input, c.output, c.in, c.args);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.status, c.status);
}

const testing_process::Output piped = testing_process::Output::PIPE;
// Chosen for the limit 100: bob has exactly 100 and so isn't above it, and the blank before his
// score has to be accepted. The two quoted names, one with a comma and one with quotes, have to be
// quoted again on output.
const char* const kScores =
    "name,score\nada,36\n\"Lovelace, A.\",141\nbob, 100\n\"say \"\"hi\"\"\",101\n";

// The comparison is strict: with N = -1 the score -1 is left out and 0 stays. The header is
// written even when the input has none or is empty, and before a read error too, but not after a
// wrong N, which is found before any output. In BadRecordAfterGoodOnes a,1 is still written, b,x
// is reported and c,2 isn't reached. In DevFull the four records all pass, and the error names
// item 4, so the header isn't counted as an item.
INSTANTIATE_TEST_SUITE_P(
    Above,
    FilterTest,
    testing::Values(
        Filter{"AboveHundred",
               above,
               {"100"},
               kScores,
               pipe,
               piped,
               "name,score\n\"Lovelace, A.\",141\n\"say \"\"hi\"\"\",101\n",
               "",
               0},
        Filter{"NoHeaderInTheInput",
               above,
               {"-1"},
               "a,0\nb,-1\n",
               pipe,
               piped,
               "name,score\na,0\n",
               "",
               0},
        Filter{"NoneAbove", above, {"2147483647"}, kScores, pipe, piped, "name,score\n", "", 0},
        Filter{"Empty", above, {"0"}, "", pipe, piped, "name,score\n", "", 0},
        Filter{"BadRecordAfterGoodOnes",
               above,
               {"0"},
               "a,1\nb,x\nc,2\n",
               pipe,
               piped,
               "name,score\na,1\n",
               "above: line 2, item 2, field 2: \"x\" is malformed\n",
               1},
        Filter{"NoN", above, {}, "", pipe, piped, "", "usage: above N\n", 1},
        Filter{"TwoNs", above, {"1", "2"}, "", pipe, piped, "", "usage: above N\n", 1},
        Filter{
            "BadN", above, {"1e3"}, "", pipe, piped, "", "above: N must be an int: \"1e3\"\n", 1},
        Filter{"NTooLarge",
               above,
               {"2147483648"},
               "",
               pipe,
               piped,
               "",
               "above: N must be an int: \"2147483648\"\n",
               1},
        Filter{"Directory",
               above,
               {"0"},
               "",
               directory,
               piped,
               "name,score\n",
               "above: line 1, item 1: read error: Is a directory\n",
               1},
        Filter{"DevFull",
               above,
               {"0"},
               kScores,
               pipe,
               full,
               "",
               "above: item 4: write error: No space left on device\n",
               1}),
    testing_fixtures::RowName());

// Words come out in byte order, so the capital B stands before a, and B and b are counted apart.
// Tabs, blank lines and a missing line end only separate words. As the counts are known just at
// the end of the input, a read error leaves the output empty. In DevFull "a b a" has two distinct
// words, and the error names item 2: items are the lines written, not the words read.
INSTANTIATE_TEST_SUITE_P(
    Wordcount,
    FilterTest,
    testing::Values(Filter{"Words",
                           wordcount,
                           {},
                           "to be or\nnot to be\n",
                           pipe,
                           piped,
                           "be 2\nnot 1\nor 1\nto 2\n",
                           "",
                           0},
                    Filter{"BlanksAndByteOrder",
                           wordcount,
                           {},
                           "\tB a\n\n  a B b",
                           pipe,
                           piped,
                           "B 2\na 2\nb 1\n",
                           "",
                           0},
                    Filter{"Empty", wordcount, {}, "", pipe, piped, "", "", 0},
                    Filter{"Directory",
                           wordcount,
                           {},
                           "",
                           directory,
                           piped,
                           "",
                           "wordcount: line 1, item 1: read error: Is a directory\n",
                           1},
                    Filter{"DevFull",
                           wordcount,
                           {},
                           "a b a",
                           pipe,
                           full,
                           "",
                           "wordcount: item 2: write error: No space left on device\n",
                           1}),
    testing_fixtures::RowName());

// primes, on runParallel(): built where TBB is found.
#ifdef FAKTORIALIS_EXAMPLE_PRIMES
const char* const primes = FAKTORIALIS_EXAMPLE_PRIMES;
// A std::string and not a char pointer, so that the rows can join a message to it with +.
const std::string kPrimesUsage = "usage: primes N [--threads K]\n";

// "Below" is strict: under 2 there are no primes, under 3 there is one, the 2 itself. The three
// rows for a million expect the same 78498 with the default number of threads, with one and with
// three, so the answer may not depend on how the range is split. A missing argument or an unknown
// option gives the usage line alone; a value that is present but wrong is named first, with the
// usage after it.
INSTANTIATE_TEST_SUITE_P(
    Primes,
    FilterTest,
    testing::Values(
        Filter{"None", primes, {"0"}, "", pipe, piped, "primes below 0: 0\n", "", 0},
        Filter{"BelowTwo", primes, {"2"}, "", pipe, piped, "primes below 2: 0\n", "", 0},
        Filter{"Two", primes, {"3"}, "", pipe, piped, "primes below 3: 1\n", "", 0},
        Filter{"Hundred", primes, {"100"}, "", pipe, piped, "primes below 100: 25\n", "", 0},
        Filter{"Million",
               primes,
               {"1000000"},
               "",
               pipe,
               piped,
               "primes below 1000000: 78498\n",
               "",
               0},
        Filter{"MillionOneThread",
               primes,
               {"1000000", "--threads", "1"},
               "",
               pipe,
               piped,
               "primes below 1000000: 78498\n",
               "",
               0},
        Filter{"MillionThreeThreads",
               primes,
               {"1000000", "--threads", "3"},
               "",
               pipe,
               piped,
               "primes below 1000000: 78498\n",
               "",
               0},
        Filter{"NoN", primes, {}, "", pipe, piped, "", kPrimesUsage, 1},
        Filter{"NegativeN",
               primes,
               {"-5"},
               "",
               pipe,
               piped,
               "",
               "primes: N must be an int from 0 up: \"-5\"\n" + kPrimesUsage,
               1},
        Filter{"NoK", primes, {"10", "--threads"}, "", pipe, piped, "", kPrimesUsage, 1},
        Filter{"ZeroK",
               primes,
               {"10", "--threads", "0"},
               "",
               pipe,
               piped,
               "",
               "primes: K must be an int from 1 up: \"0\"\n" + kPrimesUsage,
               1},
        Filter{"OtherOption", primes, {"10", "--cores", "2"}, "", pipe, piped, "", kPrimesUsage, 1},
        Filter{"DevFull",
               primes,
               {"100"},
               "",
               pipe,
               full,
               "",
               "primes: write error: No space left on device\n",
               1}),
    testing_fixtures::RowName());
#endif

}  // namespace
