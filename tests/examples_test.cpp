// The example programs as a user meets them: spawned with pipes, their
// standard output, standard error and exit status compared byte for byte.
#include <string>

#include <gtest/gtest.h>

#include "process.hpp"

namespace {

using testing_process::Input;

struct Session {
    const char* name;
    const char* program;  // a path from the build
    std::string input;
    // Read through GetParam(), which the analyser doesn't follow.
    // cppcheck-suppress unusedStructMember
    Input in;
    std::string out;
    std::string err;
    int status;
};

void PrintTo(const Session& c, std::ostream* os)
{
    *os << c.name;
}

class ExampleTest : public testing::TestWithParam<Session> {};

TEST_P(ExampleTest, PrintsTheAnswerOrReportsTheBadData)
{
    const Session& c = GetParam();
    const auto r = testing_process::run(c.program, c.input, testing_process::Output::Pipe, c.in);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.status, c.status);
}

const char* const largest = FAKTORIALIS_EXAMPLE_LARGEST;
const char* const negatives = FAKTORIALIS_EXAMPLE_NEGATIVES;
const char* const ascending = FAKTORIALIS_EXAMPLE_ASCENDING;
const Input pipe = Input::Pipe;
const Input closed = Input::Closed;  // reading fails with EBADF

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
                1}),
    [](const testing::TestParamInfo<Session>& row) { return row.param.name; });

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
                1}),
    [](const testing::TestParamInfo<Session>& row) { return row.param.name; });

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
                1}),
    [](const testing::TestParamInfo<Session>& row) { return row.param.name; });

TEST(Example, WriteErrorIsReported)
{
    const auto r = testing_process::run(negatives, "-1", testing_process::Output::DevFull);
    EXPECT_EQ(r.err, "negatives: write error\n");
    EXPECT_EQ(r.status, 1);
}

}  // namespace
