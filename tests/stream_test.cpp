// StreamEnumerator: a table of inputs, each with the items a walk sees and
// how the walk ends; read errors from a buffer that fails and from a real
// file; the single-pass first(); and procedures whose results survive bad
// data.
#include <algorithm>
#include <cerrno>
#include <climits>
#include <fstream>
#include <iterator>
#include <locale>
#include <sstream>
#include <string>
#include <system_error>
#include <type_traits>
#include <vector>

#include <gtest/gtest.h>

#include "fixtures.hpp"
#include "linearsearch.hpp"
#include "stream_buffers.hpp"
#include "streamenumerator.hpp"
#include "summation.hpp"

namespace {

using testing_buffers::BlockBuffer;
using testing_buffers::FailingBuffer;
using testing_fixtures::kindName;
using testing_fixtures::RowName;

// The tests below pass the address of a StreamEnumerator<int> to addEnumerator() of a summation
// and of a search, so it has to be an Enumerator<int>.
static_assert(std::is_base_of_v<Enumerator<int>, StreamEnumerator<int>>);
// A handler for Error or for std::runtime_error has to be able to catch a stream error too. The
// tests catch the exact type because they need kind(), itemNumber() and line().
static_assert(std::is_base_of_v<Error, StreamError> &&
              std::is_base_of_v<std::runtime_error, Error>);
// A walk uses up its stream, so two enumerators holding the same position would take items from
// each other. A function can still return one by value, as the lambda in
// FailedFlushOfTheTiedStreamIsAReadError does, because C++17 builds a returned temporary directly
// in the caller's variable.
static_assert(!std::is_copy_constructible_v<StreamEnumerator<int>>);
static_assert(!std::is_move_constructible_v<StreamEnumerator<int>>);

// What a walk saw: each item as << prints it in the "C" locale, and how it
// ended.
struct Walk {
    // Text instead of values gives walkAll() the same signature for each item type, so that one
    // table can mix int, double and std::string rows.
    std::vector<std::string> items;
    // Either "end after N", with N the number of the last item, or what describe() makes of the
    // error.
    std::string ending;
};

// "malformed at item 2, line 1: [x]", the text in brackets.
std::string describe(const StreamError& e)
{
    return kindName(e.kind()) + " at item " + std::to_string(e.itemNumber()) + ", line " +
           std::to_string(e.line()) + ": [" + e.text() + "]";
}

// Walks the whole stream, giving up after 100 items so that a broken end()
// can't hang the test.
template <typename Item>
Walk walkAll(std::istream& in)
{
    // Declared outside the try block, so the items seen before an error are still returned with
    // it.
    Walk w;
    StreamEnumerator<Item> enor(in);
    try {
        // The limit is tested after next() has moved on. A stream of more than 100 items therefore
        // leaves 100 strings here but "end after 101" as its ending, which no row expects, so the
        // test fails instead of hanging.
        for (enor.first(); !enor.end() && w.items.size() < 100; enor.next()) {
            std::ostringstream item;
            item.imbue(std::locale::classic());
            item << enor.current();
            w.items.push_back(item.str());
        }
        w.ending = "end after " + std::to_string(enor.itemNumber());
    } catch (const StreamError& e) {
        // Each row that ends in an error passes through here, so the state after a failure is
        // checked for all of them. These have to be EXPECT_ checks: the ASSERT_ macros return
        // without a value and don't compile in a function that returns a Walk.
        EXPECT_TRUE(enor.end()) << "a failed walk must have ended";
        EXPECT_EQ(enor.itemNumber(), e.itemNumber()) << "after an error, the bad item's number";
        w.ending = describe(e);
    }
    return w;
}

using Items = std::vector<std::string>;

// One row of the table: the text to read, the walk that picks the item type, and the items and
// ending it has to give.
struct Input {
    const char* name;
    std::string text;
    // An instance of walkAll(), which fixes the item type of the row.
    Walk (*walk)(std::istream&);
    bool thenFail;  // the stream fails after the text instead of ending
    Items items;
    std::string ending;
};

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of Input.
// Without it a failing row would be shown as a dump of the object's bytes.
void PrintTo(const Input& c, std::ostream* os)
{
    *os << c.name;
}

class StreamEnumeratorTest : public testing::TestWithParam<Input> {};

TEST_P(StreamEnumeratorTest, YieldsTheItemsAndEndsAsExpected)
{
    const Input& c = GetParam();
    // The lambda runs once for a row that fails and four times for one that ends: over the whole
    // text, then in blocks of 0, 1 and 3 bytes. `where` is empty for the first walk and names the
    // block size in the others.
    testing_buffers::expectWalks(
        c.text, c.thenFail, c.walk, [&](const Walk& w, const std::string& where) {
            EXPECT_EQ(w.items, c.items) << where;
            EXPECT_EQ(w.ending, c.ending) << where;
        });
}

// Short names that keep the rows below readable: the walk over int, and the two values of
// thenFail.
const auto ints = &walkAll<int>;
const bool clean = false;
const bool fails = true;

INSTANTIATE_TEST_SUITE_P(
    Inputs,
    StreamEnumeratorTest,
    testing::Values(
        // Clean ends.
        Input{"Clean",
              "4 8 15\n16 23 42\n",
              ints,
              clean,
              {"4", "8", "15", "16", "23", "42"},
              "end after 6"},
        Input{"Empty", "", ints, clean, {}, "end after 0"},
        Input{"OnlyBlanks", " \t\r\n\v\f ", ints, clean, {}, "end after 0"},
        Input{"NoLineEnd", "1 2", ints, clean, {"1", "2"}, "end after 2"},
        Input{"EverySixBlanksSeparate",
              "1\t2\n3\r\n4\v5\f6 7",
              ints,
              clean,
              {"1", "2", "3", "4", "5", "6", "7"},
              "end after 7"},
        Input{"SignsAndLeadingZeros", "+7 -0 007", ints, clean, {"7", "0", "7"}, "end after 3"},
        Input{"IntLimits",
              "-2147483648 2147483647",
              ints,
              clean,
              {"-2147483648", "2147483647"},
              "end after 2"},
        // Malformed items, wherever they stand.
        Input{"MalformedAtTheStart", "x 1 2", ints, clean, {}, "malformed at item 1, line 1: [x]"},
        Input{"MalformedInTheMiddle",
              "12 x 5",
              ints,
              clean,
              {"12"},
              "malformed at item 2, line 1: [x]"},
        Input{"MalformedAtTheEnd",
              "1 2\n3 x",
              ints,
              clean,
              {"1", "2", "3"},
              "malformed at item 4, line 2: [x]"},
        Input{"DigitsThenLettersIsOneBadToken",
              "1 12abc 3",
              ints,
              clean,
              {"1"},
              "malformed at item 2, line 1: [12abc]"},
        Input{"DecimalPointInAnInt", "7.9", ints, clean, {}, "malformed at item 1, line 1: [7.9]"},
        Input{"DigitGrouping", "1,234", ints, clean, {}, "malformed at item 1, line 1: [1,234]"},
        Input{"SignThenBlank", "+ 4", ints, clean, {}, "malformed at item 1, line 1: [+]"},
        Input{"NoHexByDefault", "0x1A", ints, clean, {}, "malformed at item 1, line 1: [0x1A]"},
        Input{"ByteAbove127IsNoBlank",
              "1 \2405",
              ints,
              clean,
              {"1"},
              "malformed at item 2, line 1: [\2405]"},
        Input{"LinesCountedAcrossEmptyOnes",
              "\n\n1\n\n x",
              ints,
              clean,
              {"1"},
              "malformed at item 2, line 5: [x]"},
        Input{"CrLfLines",
              "1\r\n2\r\nx\r\n",
              ints,
              clean,
              {"1", "2"},
              "malformed at item 3, line 3: [x]"},
        // Out of range, not clamped.
        Input{"AboveIntMax",
              "99999999999",
              ints,
              clean,
              {},
              "out of range at item 1, line 1: [99999999999]"},
        Input{"BelowIntMin",
              "1 -99999999999",
              ints,
              clean,
              {"1"},
              "out of range at item 2, line 1: [-99999999999]"},
        Input{"JustAboveIntMax",
              "2147483648",
              ints,
              clean,
              {},
              "out of range at item 1, line 1: [2147483648]"},
        Input{"JustBelowIntMin",
              "-2147483649",
              ints,
              clean,
              {},
              "out of range at item 1, line 1: [-2147483649]"},
        Input{"OutOfRangeThenLettersIsMalformed",
              "99999999999x",
              ints,
              clean,
              {},
              "malformed at item 1, line 1: [99999999999x]"},
        // Read errors: the stream fails after the text.
        Input{"ReadErrorAtTheStart", "", ints, fails, {}, "read error at item 1, line 1: []"},
        Input{"ReadErrorInsideAToken",
              "1\n23",
              ints,
              fails,
              {"1"},
              "read error at item 2, line 2: [23]"},
        Input{"ReadErrorAfterBlanks",
              "1 2\n",
              ints,
              fails,
              {"1", "2"},
              "read error at item 3, line 2: []"},
        // Other item types.
        Input{"UnsignedLimits",
              "0 -0 4294967295",
              &walkAll<unsigned>,
              clean,
              {"0", "0", "4294967295"},
              "end after 3"},
        Input{"NegativeUnsignedIsNotWrapped",
              "1 -1",
              &walkAll<unsigned>,
              clean,
              {"1"},
              "out of range at item 2, line 1: [-1]"},
        Input{"AboveUnsignedMax",
              "4294967296",
              &walkAll<unsigned>,
              clean,
              {},
              "out of range at item 1, line 1: [4294967296]"},
        Input{"LongLong",
              "99999999999 -9223372036854775808",
              &walkAll<long long>,
              clean,
              {"99999999999", "-9223372036854775808"},
              "end after 2"},
        // The lengths and limits where the inline reading of a number hands
        // over to the careful one.
        Input{"NineteenAndTwentyDigits",
              "0000000000000000007 00000000000000000008 9223372036854775807 ",
              &walkAll<long long>,
              clean,
              {"7", "8", "9223372036854775807"},
              "end after 3"},
        Input{"NineteenDigitsAboveLongLongMax",
              "1 9999999999999999999\n",
              &walkAll<long long>,
              clean,
              {"1"},
              "out of range at item 2, line 1: [9999999999999999999]"},
        Input{"UnsignedLongLongOfTwentyDigits",
              "9999999999999999999 18446744073709551615 18446744073709551616\n",
              &walkAll<unsigned long long>,
              clean,
              {"9999999999999999999", "18446744073709551615"},
              "out of range at item 3, line 1: [18446744073709551616]"},
        Input{"ShortLimits",
              "-32768 32767\n32768",
              &walkAll<short>,
              clean,
              {"-32768", "32767"},
              "out of range at item 3, line 2: [32768]"},
        Input{"LineEndsRightAfterTheTokens",
              "1\n2\n\n3\n-4\n5x\n",
              ints,
              clean,
              {"1", "2", "3", "-4"},
              "malformed at item 5, line 6: [5x]"},
        Input{"Doubles",
              "2.5 -1e3 0e-400",
              &walkAll<double>,
              clean,
              {"2.5", "-1000", "0"},
              "end after 3"},
        Input{"DoubleOverflow",
              "1 -1e400",
              &walkAll<double>,
              clean,
              {"1"},
              "out of range at item 2, line 1: [-1e400]"},
        Input{"DoubleUnderflowIsNotZero",
              "1e-400",
              &walkAll<double>,
              clean,
              {},
              "out of range at item 1, line 1: [1e-400]"},
        Input{"ExponentWithoutDigits",
              "1e",
              &walkAll<double>,
              clean,
              {},
              "malformed at item 1, line 1: [1e]"},
        Input{"Words", "a b\nc", &walkAll<std::string>, clean, {"a", "b", "c"}, "end after 3"},
        Input{"OneCharacterEach",
              "a bc",
              &walkAll<char>,
              clean,
              {"a"},
              "malformed at item 2, line 1: [bc]"},
        Input{"UnsignedCharIsACharacter",
              "7 a",
              &walkAll<unsigned char>,
              clean,
              {"7", "a"},
              "end after 2"},
        Input{"DoubleUnderflowWithoutExponent",
              "0." + std::string(400, '0') + "1",
              &walkAll<double>,
              clean,
              {},
              "out of range at item 1, line 1: [0." + std::string(400, '0') + "1]"},
        Input{"NegativeUnderflowWithoutExponent",
              "1 -0." + std::string(400, '0') + "1",
              &walkAll<double>,
              clean,
              {"1"},
              "out of range at item 2, line 1: [-0." + std::string(400, '0') + "1]"},
        Input{"FloatUnderflowWithoutExponent",
              "0." + std::string(50, '0') + "1",
              &walkAll<float>,
              clean,
              {},
              "out of range at item 1, line 1: [0." + std::string(50, '0') + "1]"},
        Input{"LongDoubleUnderflowWithoutExponent",
              "0." + std::string(5000, '0') + "1",
              &walkAll<long double>,
              clean,
              {},
              "out of range at item 1, line 1: [0." + std::string(5000, '0') + "1]"},
        Input{"ManyLeadingZeros",
              "1\n" + std::string(4 << 20, '0') + "5 6",
              ints,
              clean,
              {"1", "5", "6"},
              "end after 3"},
        Input{"LongTokenOutOfRangeKeepsAPrefix",
              std::string(1 << 20, '7') + "\n",
              ints,
              clean,
              {},
              "out of range at item 1, line 1: [" + std::string(16384, '7') + "]"},
        Input{"WordsThenReadError",
              "a b",
              &walkAll<std::string>,
              fails,
              {"a"},
              "read error at item 2, line 1: [b]"}),
    RowName());

// ---------------------------------------------------------------------------
// Messages

struct Message {
    const char* name;
    // Built directly in the table, without a stream, so the rows can combine kind, position, field
    // and cause freely.
    StreamError error;
    // Read through GetParam(), which the analyser doesn't follow.
    // cppcheck-suppress unusedStructMember
    std::string what;
};

void PrintTo(const Message& c, std::ostream* os)
{
    *os << c.name;
}

class StreamErrorTest : public testing::TestWithParam<Message> {};

TEST_P(StreamErrorTest, WhatSaysWhereAndWhat)
{
    EXPECT_EQ(std::string(GetParam().error.what()), GetParam().what);
}

using Kind = StreamError::Kind;

INSTANTIATE_TEST_SUITE_P(
    Messages,
    StreamErrorTest,
    testing::Values(Message{"Malformed",
                            StreamError(Kind::MALFORMED, 4, 2, "x"),
                            "line 2, item 4: \"x\" is malformed"},
                    Message{"OutOfRange",
                            StreamError(Kind::OUT_OF_RANGE, 1, 1, "99999999999"),
                            "line 1, item 1: \"99999999999\" is out of range"},
                    Message{"ReadErrorWithCause",
                            StreamError(Kind::READ_ERROR, 3, 7, "", "Is a directory"),
                            "line 7, item 3: read error: Is a directory"},
                    Message{"ReadErrorWithoutCause",
                            StreamError(Kind::READ_ERROR, 1, 1, "12"),
                            "line 1, item 1: read error"},
                    Message{"ControlBytesEscaped",
                            StreamError(Kind::MALFORMED, 1, 1, std::string("a\0\x1b\x7f", 4)),
                            "line 1, item 1: \"a\\x00\\x1b\\x7f\" is malformed"},
                    Message{"LongTextCutAfter40Bytes",
                            StreamError(Kind::MALFORMED, 1, 1, std::string(39, '7') + "xy"),
                            "line 1, item 1: \"" + std::string(39, '7') + "x\"... is malformed"},
                    Message{"ByteOrderMarkEscaped",
                            StreamError(Kind::MALFORMED,
                                        1,
                                        1,
                                        "\xef\xbb\xbf"
                                        "5"),
                            "line 1, item 1: \"\\xef\\xbb\\xbf5\" is malformed"},
                    Message{"NoBreakSpaceEscaped",
                            StreamError(Kind::MALFORMED,
                                        2,
                                        1,
                                        "1\xc2\xa0"
                                        "000"),
                            "line 1, item 2: \"1\\xc2\\xa0000\" is malformed"},
                    Message{"CutKeepsEscapesWhole",
                            StreamError(Kind::MALFORMED, 1, 1, std::string(39, 'x') + "\xef\xbb"),
                            "line 1, item 1: \"" + std::string(39, 'x') +
                                "\\xef\"... is malformed"},
                    Message{"Field",
                            StreamError(Kind::MALFORMED, 2, 3, 2, "abc"),
                            "line 3, item 2, field 2: \"abc\" is malformed"},
                    Message{"NoField",
                            StreamError(Kind::READ_ERROR, 2, 3, 0, "", "Is a directory"),
                            "line 3, item 2: read error: Is a directory"},
                    Message{"FortyBytesShownWhole",
                            StreamError(Kind::MALFORMED, 1, 1, std::string(40, 'x')),
                            "line 1, item 1: \"" + std::string(40, 'x') + "\" is malformed"}),
    RowName());

TEST(StreamEnumerator, BufferFailureIsNestedAndNamedInTheMessage)
{
    // The blank matters: it ends the token 5, so first() succeeds without asking the buffer for
    // more. With "5" alone the failure would already strike while item 1 was being read.
    FailingBuffer buf("5 ");
    std::istream in(&buf);
    StreamEnumerator<int> enor(in);
    enor.first();
    try {
        enor.next();
        FAIL() << "next() returned";
    } catch (const StreamError& e) {
        EXPECT_EQ(std::string(e.what()), "line 1, item 2: read error: Input/output error");
        try {
            // Throws the cause if one is nested in the error and otherwise simply returns, in
            // which case the FAIL() after it reports the missing cause.
            std::rethrow_if_nested(e);
            FAIL() << "nothing nested";
        } catch (const std::system_error& cause) {
            // The cause arrives as the buffer threw it, with its error code, and not only as words
            // in the message.
            EXPECT_EQ(cause.code().value(), EIO);
        }
    }
}

TEST(StreamEnumerator, DirectoryOpenedAsAFileIsAReadError)
{
#ifdef _LIBCPP_VERSION
    // The macro comes from libc++'s own headers, so this test of it has to follow the includes.
    // GTEST_SKIP() returns from the test, and nothing below it runs.
    GTEST_SKIP() << "libc++'s file buffer reports a failed read as the end of the file";
#endif
    // libstdc++ opens a directory for reading without complaint, and only the first read fails. A
    // check of is_open() therefore can't catch this case, and the walk has to.
    std::ifstream dir(".");
    ASSERT_TRUE(dir.is_open());
    try {
        StreamEnumerator<int> enor(dir);
        enor.first();
        FAIL() << "the directory read as a clean end";
    } catch (const StreamError& e) {
        EXPECT_EQ(e.kind(), Kind::READ_ERROR);
        EXPECT_EQ(std::string(e.what()), "line 1, item 1: read error: Is a directory");
    }
}

TEST(StreamEnumerator, LastTokenWithoutABlankLeavesEofbit)
{
    std::istringstream in("1 2");
    StreamEnumerator<int> enor(in);
    enor.first();
    // The token 1 ended at the blank, so the end of the stream hasn't been touched yet.
    EXPECT_FALSE(in.eof());
    enor.next();
    EXPECT_EQ(enor.current(), 2);
    // The token 2 can only end where the stream does, which sets eofbit. Comparing the whole state
    // also shows that failbit stays unset: the item was read, and the walk has not ended yet.
    EXPECT_EQ(in.rdstate(), std::ios_base::eofbit) << "as in >> x would leave it";
}

TEST(StreamEnumerator, EndedWalkStaysEndedWhenTheStreamGetsMore)
{
    std::stringstream in("1");
    StreamEnumerator<int> enor(in);
    enor.first();
    enor.next();
    ASSERT_TRUE(enor.end());
    // Drops the eofbit that the walk left. With it set, the insertion below would fail and the
    // stream would get no new text.
    in.clear();
    in << " 2";
    // The stream now holds a readable 2, so only the enumerator's own memory of having ended keeps
    // this call from reading it. The item number staying 1 shows that nothing was counted.
    enor.first();
    EXPECT_TRUE(enor.end());
    EXPECT_EQ(enor.itemNumber(), 1U);
}

// ---------------------------------------------------------------------------
// Streams in another state than good when the walk starts

struct Prepared {
    const char* name;
    const char* text;
    // Puts the stream into its state before an enumerator exists. The lambdas in the table capture
    // nothing, so they convert to this plain function pointer.
    void (*prepare)(std::istream&);
    std::string ending;
};

void PrintTo(const Prepared& c, std::ostream* os)
{
    *os << c.name;
}

class PreparedStreamTest : public testing::TestWithParam<Prepared> {};

TEST_P(PreparedStreamTest, ReadErrorUnlessCleanlyAtItsEnd)
{
    const Prepared& c = GetParam();
    std::istringstream in(c.text);
    c.prepare(in);
    // walkAll() also checks itemNumber() against the error's.
    EXPECT_EQ(walkAll<int>(in).ending, c.ending);
}

// The rows fix one rule: failbit or badbit at the start is a read error at item 1, whatever else
// is set, and eofbit alone is an empty walk.
INSTANTIATE_TEST_SUITE_P(
    States,
    PreparedStreamTest,
    testing::Values(Prepared{"Failed",
                             "1 2",
                             [](std::istream& in) { in.setstate(std::ios_base::failbit); },
                             "read error at item 1, line 1: []"},
                    Prepared{"FailedAtItsEndByAReadLoop",
                             "1 2",
                             [](std::istream& in) {
                                 int x = 0;
                                 // Reading 2 reaches the end and sets eofbit. The third attempt
                                 // finds nothing and adds failbit, which stops the loop, so the
                                 // stream is handed over with both bits set.
                                 while (in >> x) {
                                 }
                             },
                             "read error at item 1, line 1: []"},
                    Prepared{"BadAtItsEnd",
                             "1",
                             [](std::istream& in) {
                                 // Both bits at once: a walk that looked at eofbit first would
                                 // take this for an empty stream and hide the error.
                                 in.setstate(std::ios_base::eofbit | std::ios_base::badbit);
                             },
                             "read error at item 1, line 1: []"},
                    Prepared{"AtItsEndIsEmpty",
                             "7",
                             [](std::istream& in) {
                                 // Reading the only token runs into the end of the text but
                                 // succeeds, so eofbit is set without failbit.
                                 int seven = 0;
                                 in >> seven;
                             },
                             "end after 0"}),
    RowName());

TEST(StreamEnumerator, ExceptionMaskOfTheStreamIsNotObeyed)
{
    std::istringstream good("1 2\n");
    // The stream is still good here, so setting the mask doesn't throw. Under this mask, setting
    // eofbit in the usual way throws std::ios_base::failure, which walkAll() doesn't catch. The
    // walk must reach the end and still leave eofbit set.
    good.exceptions(std::ios_base::eofbit | std::ios_base::failbit | std::ios_base::badbit);
    EXPECT_EQ(walkAll<int>(good).ending, "end after 2");
    EXPECT_TRUE(good.eof());

    // No blank follows the 2, so the buffer throws while that token is still open. The error is
    // thus for item 2 and carries the "2" read so far.
    FailingBuffer failing("1 2");
    std::istream broken(&failing);
    // With badbit in the mask, the standard extractors rethrow what the buffer threw. Here the
    // caller has to get a StreamError instead, with the stream left bad.
    broken.exceptions(std::ios_base::badbit);
    EXPECT_EQ(walkAll<int>(broken).ending, "read error at item 2, line 1: [2]");
    EXPECT_TRUE(broken.bad());
}

// A tied stream whose flush throws, in first() and in next(), under the
// input stream's own exception mask: a READ_ERROR that ends the walk.
TEST(StreamEnumerator, FailedFlushOfTheTiedStreamIsAReadError)
{
    // The helper walks twice, with the flush failing at item 1 and then at item 2. The lambda
    // makes a new enumerator for each walk, since an ended one can't be used again.
    testing_buffers::expectFailedFlushesEndTheWalk(
        "1 2\n3",
        [](std::istream& in) { return StreamEnumerator<int>(in); },
        [](const StreamError& e) {
            // The nested exception is the one the tied stream throws when its failed flush sets
            // badbit under its own mask.
            EXPECT_THROW(std::rethrow_if_nested(e), std::ios_base::failure);
        });
}

TEST(StreamEnumerator, FormatFlagsOfTheStreamApply)
{
    // In base 16, ff is 255 and -10 is -16, while g is no digit in that base. The flag is set
    // before the enumerator is built.
    std::istringstream in("ff -10 g");
    in >> std::hex;
    const Walk w = walkAll<int>(in);
    // The values appear in decimal because walkAll() prints through a stream of its own, which
    // doesn't share the flags of `in`. The inner parentheses keep the commas in the braces from
    // splitting the macro's arguments.
    EXPECT_EQ(w.items, (Items{"255", "-16"}));
    EXPECT_EQ(w.ending, "malformed at item 3, line 1: [g]");
}

// A decimal comma and thousands grouped by dots, as some locales have it.
class CommaDecimal : public std::numpunct<char> {
protected:
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    // A character of value 3, not the digit '3': the digits are grouped in threes.
    std::string do_grouping() const override { return "\3"; }
};

TEST(StreamEnumerator, ReadsInTheCLocaleWhateverTheStreamsAndTheGlobalOne)
{
    // The locale takes ownership of the facet and deletes it with its last copy, so there is no
    // delete here.
    const std::locale comma(std::locale::classic(), new CommaDecimal);
    const std::locale previous = std::locale::global(comma);
    // Under the comma locale 1.000 would be a thousand and 1,5 a valid number. Read by the C
    // locale's rules they are 1 and a malformed token.
    std::istringstream in("3.5 1.000 1,5");
    in.imbue(comma);
    const Walk w = walkAll<double>(in);
    // The global locale belongs to the whole process, so it is put back before the checks and
    // before other tests run.
    std::locale::global(previous);
    EXPECT_EQ(w.items, (Items{"3.5", "1"}));
    EXPECT_EQ(w.ending, "malformed at item 3, line 1: [1,5]");
    EXPECT_TRUE(in.getloc() == comma) << "the stream's locale was changed";
}

TEST(StreamEnumerator, StopsReadingAtTheBlankAfterTheToken)
{
    std::istringstream in("1 22 333");
    StreamEnumerator<int> enor(in);
    enor.first();
    enor.next();
    EXPECT_EQ(enor.current(), 22);
    EXPECT_EQ(enor.itemNumber(), 2U);
    std::string rest;
    std::getline(in, rest);
    // The blank that ended 22 is still in the stream. Code that goes on reading after the walk
    // relies on this, because the enumerator holds back no characters.
    EXPECT_EQ(rest, " 333");
}

TEST(StreamEnumerator, LineIsThatOfTheCurrentItem)
{
    std::istringstream in("1\n\n2 3\n");
    StreamEnumerator<int> enor(in);
    std::vector<unsigned long long> lines;
    for (enor.first(); !enor.end(); enor.next()) {
        lines.push_back(enor.line());
    }
    EXPECT_EQ(lines, (std::vector<unsigned long long>{1, 3, 3}));
    EXPECT_EQ(enor.line(), 4U) << "after the end, the line the stream ended on";
}

TEST(StreamEnumerator, LinesAreTheSameInEveryBlockSize)
{
    const std::string text = "1\n\n2 3\r\n\t-4\n\n\n5";
    const std::vector<unsigned long long> expected{1, 3, 3, 4, 7};
    // Size 0 gives no get area, 1 refills at each character, 2 splits -4 between two blocks, and
    // 64 holds all 15 bytes at once. Counting lines must not depend on where a block ends.
    for (const std::size_t block :
         {std::size_t{0}, std::size_t{1}, std::size_t{2}, std::size_t{64}}) {
        BlockBuffer blocks(text, block);
        std::istream in(&blocks);
        StreamEnumerator<int> enor(in);
        std::vector<unsigned long long> lines;
        for (enor.first(); !enor.end(); enor.next()) {
            lines.push_back(enor.line());
        }
        EXPECT_EQ(lines, expected) << "in blocks of " << block;
        EXPECT_EQ(enor.line(), 7U) << "in blocks of " << block;
        EXPECT_EQ(enor.itemNumber(), 5U) << "in blocks of " << block;
    }
}

TEST(StreamEnumerator, TiedOutputIsFlushedBeforeEachItem)
{
    std::istringstream in("1 2\n3");
    // With the default of 0 no flush fails, so this buffer only counts.
    testing_buffers::FlushBuffer counter;
    std::ostream prompt(&counter);
    in.tie(&prompt);
    StreamEnumerator<int> enor(in);
    std::vector<int> flushes;
    for (enor.first(); !enor.end(); enor.next()) {
        // The count is taken while an item is current: one flush has happened by the first item
        // and one more by each later one. This holds although the string buffer has the whole text
        // ready, so a program's prompt is shown before its item is read.
        flushes.push_back(counter.flushes);
    }
    EXPECT_EQ(flushes, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(enor.line(), 2U);
}

// ---------------------------------------------------------------------------
// Single pass

TEST(StreamEnumerator, SecondFirstLeavesTheCurrentItem)
{
    std::istringstream in("1 2 3");
    StreamEnumerator<int> enor(in);
    enor.first();
    enor.next();
    // Must do nothing once the walk has begun. If it read on, 2 would be lost to a second
    // procedure that starts on the same enumerator.
    enor.first();
    EXPECT_FALSE(enor.end());
    EXPECT_EQ(enor.current(), 2);
    EXPECT_EQ(enor.itemNumber(), 2U);
}

TEST(StreamEnumerator, SecondFirstAfterTheEndStaysEnded)
{
    std::istringstream in("1");
    StreamEnumerator<int> enor(in);
    enor.first();
    enor.next();
    enor.first();
    EXPECT_TRUE(enor.end());
    EXPECT_EQ(enor.itemNumber(), 1U);
}

TEST(StreamEnumerator, AfterAnErrorFirstAndNextThrowItAgain)
{
    std::istringstream in("1 x 3");
    StreamEnumerator<int> enor(in);
    enor.first();
    EXPECT_THROW(enor.next(), StreamError);
    EXPECT_TRUE(enor.end());
    // Calls first() and then next() on the failed walk. Both have to repeat the same error, with
    // its item, line and text, and must not go on to the 3 after the bad token.
    for (int i = 0; i < 2; ++i) {
        try {
            if (i == 0) {
                enor.first();
            } else {
                enor.next();
            }
            FAIL() << "call " << i << " returned";
        } catch (const StreamError& e) {
            EXPECT_EQ(describe(e), "malformed at item 2, line 1: [x]");
        }
    }
}

// ---------------------------------------------------------------------------
// Procedures over a stream

// The sum of the items, stopping before the first negative one when asked.
class Sum : public Summation<int, long long> {
public:
    explicit Sum(bool stopAtNegative = false) : _stopAtNegative(stopAtNegative) {}

protected:
    // Widens each int before it is added, so a sum may exceed the range of int.
    long long func(const int& e) const override { return e; }
    long long neutral() const override { return 0; }
    long long add(const long long& a, const long long& b) const override { return a + b; }
    // False ends the walk before the item is added: with the flag set, 1 2 -3 sums to 3. Zero is
    // not negative and lets the walk go on. Without the flag this is true for any item.
    bool whileCond(const int& e) const override { return !_stopAtNegative || e >= 0; }

private:
    bool _stopAtNegative;
};

TEST(StreamProcedure, ResultUpToTheBadItemStaysReadable)
{
    std::istringstream in("1 2\n3 99999999999 5");
    StreamEnumerator<int> enor(in);
    Sum pr;
    pr.addEnumerator(&enor);
    try {
        pr.run();
        FAIL() << "run() returned";
    } catch (const StreamError& e) {
        EXPECT_EQ(describe(e), "out of range at item 4, line 2: [99999999999]");
    }
    // The items 1, 2 and 3 were added before the fourth failed, and the exception leaving run()
    // doesn't discard their sum. The 5 after the bad token isn't counted.
    EXPECT_EQ(pr.result(), 6);
}

TEST(StreamProcedure, SecondRunAfterAnErrorFailsAgain)
{
    std::istringstream in("1 x");
    StreamEnumerator<int> enor(in);
    Sum pr;
    pr.addEnumerator(&enor);
    EXPECT_THROW(pr.run(), StreamError);
    // end() is true after the error, so without a repeated throw the second run would look like
    // one over an empty stream and return normally.
    EXPECT_THROW(pr.run(), StreamError);
}

TEST(StreamProcedure, WalkThatStopsEarlyLeavesTheRestUnread)
{
    // The bad token after the stop is never read, so it is no error.
    std::istringstream in("1 2 -3 x");
    StreamEnumerator<int> enor(in);
    Sum pr(true);
    pr.addEnumerator(&enor);
    pr.run();
    EXPECT_EQ(pr.result(), 3);
    std::string rest;
    std::getline(in, rest);
    // The deciding -3 was read up to the blank after it, so the blank and the x are what is left.
    EXPECT_EQ(rest, " x");
}

class FirstNegative : public LinearSearch<int> {
protected:
    bool cond(const int& e) const override { return e < 0; }
};

TEST(StreamProcedure, SearchReadsNothingAfterTheDecidingItem)
{
    // Had the search read one item too many, 99999999999 would have thrown as out of range for an
    // int, and run() would not have returned.
    std::istringstream in("4 -3\n99999999999 x");
    StreamEnumerator<int> enor(in);
    FirstNegative pr;
    pr.addEnumerator(&enor);
    pr.run();
    EXPECT_TRUE(pr.result());
    EXPECT_EQ(pr.item(), -3);
    EXPECT_EQ(enor.itemNumber(), 2U);
    std::string rest;
    std::getline(in, rest);
    // Only the line feed after -3 is left of the first line, so this getline() gives an empty
    // string and the next one gives the untouched second line.
    EXPECT_EQ(rest, "");
    std::getline(in, rest);
    EXPECT_EQ(rest, "99999999999 x") << "the line after the deciding item was read";
}

TEST(StreamProcedure, SecondProcedureGoesOnWhereTheFirstStopped)
{
    std::istringstream in("1 2 -3 4");
    StreamEnumerator<int> enor(in);
    Sum head(true);
    head.addEnumerator(&enor);
    head.run();
    Sum rest;
    // Both sums share one enumerator, whose current item is still the -3 that stopped `head`. The
    // new run starts on that item because first() leaves a walk that has begun where it is.
    rest.addEnumerator(&enor);
    rest.run();
    EXPECT_EQ(head.result(), 3);
    EXPECT_EQ(rest.result(), 1) << "-3 + 4: the item that stopped the first walk comes again";
}

}  // namespace
