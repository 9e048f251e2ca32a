// Reading a stream that is synchronised with C stdio: std::cin as a program
// starts, and a libstdc++ stdio_sync_filebuf over a FILE of one's own. Each
// input of a table is read by StreamEnumerator and RecordEnumerator from an
// std::istringstream, whose buffer has a get area, and from C stdio; the items,
// their numbers and lines, the error that ends the walk and what is left unread
// must be the same.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <tuple>
#include <typeinfo>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "fixtures.hpp"
#include "recordenumerator.hpp"
#include "streamenumerator.hpp"

#if defined(__GLIBCXX__)
#include <ext/stdio_sync_filebuf.h>
#endif

namespace {

using testing_fixtures::RowName;

// What a walk saw: each item with its number and line, how it ended, and
// the characters left unread.
struct Reading {
    std::vector<std::string> items;
    std::string ending;
    std::string rest;
};

bool operator==(const Reading& a, const Reading& b)
{
    return a.items == b.items && a.ending == b.ending && a.rest == b.rest;
}

void PrintTo(const Reading& r, std::ostream* os)
{
    *os << r.items.size() << " items";
    if (!r.items.empty()) {
        *os << ", last " << r.items.back();
    }
    *os << "; " << r.ending << "; rest of " << r.rest.size() << " [" << r.rest.substr(0, 60) << "]";
}

enum class Reader { INTS, WORDS, RECORDS };

struct Case {
    // Read by RowName, which the analyser doesn't follow.
    // cppcheck-suppress unusedStructMember
    const char* name;
    Reader reader;
    std::string input;
    std::size_t stopAfter;  // the walk stops on this item; 0: it reads on to its end
};

void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

std::string text(int i)
{
    return std::to_string(i);
}

std::string text(const std::string& s)
{
    return s;
}

std::string text(const std::tuple<std::string, int>& r)
{
    return std::get<0>(r) + "," + std::to_string(std::get<1>(r));
}

// Walks `enor` to its end, its error or its item `stopAfter`.
template <typename Enor>
void walk(Enor& enor, std::size_t stopAfter, Reading& r)
{
    try {
        for (enor.first(); !enor.end(); enor.next()) {
            r.items.push_back(text(enor.current()) + " #" + std::to_string(enor.itemNumber()) +
                              " line " + std::to_string(enor.line()));
            if (r.items.size() == stopAfter) {
                r.ending = "stopped";
                return;
            }
        }
        r.ending = "end at line " + std::to_string(enor.line());
    } catch (const StreamError& e) {
        r.ending = e.what();
    }
}

// Reads `c` from `in`; `rest()` then reads what is left.
template <typename Rest>
Reading readFrom(std::istream& in, const Case& c, Rest rest)
{
    Reading r;
    if (c.reader == Reader::INTS) {
        StreamEnumerator<int> enor(in);
        walk(enor, c.stopAfter, r);
    } else if (c.reader == Reader::WORDS) {
        StreamEnumerator<std::string> enor(in);
        walk(enor, c.stopAfter, r);
    } else {
        RecordEnumerator<std::string, int> enor(in, ',');
        walk(enor, c.stopAfter, r);
    }
    r.rest = rest();
    return r;
}

// What a FILE has left, read by C stdio itself.
std::string restOf(std::FILE* f)
{
    std::string rest;
    for (int ch = std::fgetc(f); ch != EOF; ch = std::fgetc(f)) {
        rest += static_cast<char>(ch);
    }
    return rest;
}

std::string restOf(std::istream& in)
{
    in.clear();
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The reading where the buffer has a get area.
Reading fromString(const Case& c)
{
    std::istringstream in(c.input);
    return readFrom(in, c, [&] { return restOf(in); });
}

// A temporary file holding `text`, removed with the object.
class TextFile {
public:
    explicit TextFile(const std::string& text) : _path(testing::TempDir() + "stdio_XXXXXX")
    {
        const int fd = mkstemp(_path.data());
        EXPECT_NE(fd, -1);
        close(fd);
        std::ofstream(_path, std::ios_base::binary) << text;
    }
    TextFile(const TextFile&) = delete;
    TextFile& operator=(const TextFile&) = delete;
    ~TextFile() { std::remove(_path.c_str()); }
    const std::string& path() const { return _path; }

private:
    std::string _path;
};

// Whether std::cin's buffer is libstdc++'s synchronised with C stdio (false
// where that can't be told).
bool cinSynchronised()
{
#if defined(__GLIBCXX__)
    const std::streambuf* const buf = std::cin.rdbuf();
    return typeid(*buf) == typeid(__gnu_cxx::stdio_sync_filebuf<char>);
#else
    return false;
#endif
}

// Standard input from the file at `path`, as from a redirection; std::cin is
// the stream it starts with, synchronised with C stdio.
void readStandardInputFrom(const std::string& path)
{
    // NOLINTNEXTLINE(cppcoreguidelines-owning-memory): stdin stays open, reading another file
    ASSERT_NE(std::freopen(path.c_str(), "r", stdin), nullptr);
    std::cin.clear();
#if defined(__GLIBCXX__)
    ASSERT_TRUE(cinSynchronised());
#endif
}

class SynchronisedTest : public testing::TestWithParam<Case> {};

TEST_P(SynchronisedTest, StdCinReadsAsAStringStream)
{
    const Case& c = GetParam();
    const TextFile file(c.input);
    readStandardInputFrom(file.path());
    const Reading got = readFrom(std::cin, c, [] { return restOf(stdin); });
    EXPECT_EQ(got, fromString(c));
}

TEST_P(SynchronisedTest, StdCinLeavesTheRestToStdCin)
{
    const Case& c = GetParam();
    const TextFile file(c.input);
    readStandardInputFrom(file.path());
    const Reading got = readFrom(std::cin, c, [] { return restOf(std::cin); });
    EXPECT_EQ(got, fromString(c));
}

#if defined(__GLIBCXX__)
TEST_P(SynchronisedTest, AStdioBufferOfOnesOwnReadsAsAStringStream)
{
    const Case& c = GetParam();
    const TextFile file(c.input);
    // NOLINTNEXTLINE(cppcoreguidelines-owning-memory): closed below
    std::FILE* const f = std::fopen(file.path().c_str(), "r");
    ASSERT_NE(f, nullptr);
    Reading got;
    {
        __gnu_cxx::stdio_sync_filebuf<char> buf(f);
        std::istream in(&buf);
        got = readFrom(in, c, [&] { return restOf(f); });
    }
    std::fclose(f);  // NOLINT(cppcoreguidelines-owning-memory): opened above
    EXPECT_EQ(got, fromString(c));
}
#endif

// Reads `c` from std::cin, standard input from `path`, by a reader made while
// std::cin is synchronised, after std::ios_base::sync_with_stdio(false) was
// called before anything was read: 0 if std::cin's new buffer was read as
// a string stream is.
int readAfterSyncWithStdioFalse(const Case& c, const std::string& path)
{
    readStandardInputFrom(path);
    Reading got;
    {
        StreamEnumerator<int> enor(std::cin);
        std::ios_base::sync_with_stdio(false);
        walk(enor, 0, got);
    }
    got.rest = restOf(std::cin);
    // Known only to the analyser, which takes the branch for other libraries.
    // cppcheck-suppress knownConditionTrueFalse
    return !cinSynchronised() && got == fromString(c) ? 0 : 1;
}

// In a child process, since the call is for the whole program.
TEST(Synchronised, NoLongerOnceSyncWithStdioFalseIsCalled)
{
    const Case c{"Ints", Reader::INTS, "4 8\n15 -16\n\n23 42 x", 0};
    const TextFile file(c.input);
    EXPECT_EXIT(
        std::exit(readAfterSyncWithStdioFalse(c, file.path())), testing::ExitedWithCode(0), "");
}

// Text of `n` bytes or more: the ints 1, 2, ... `perLine` to a line.
std::string ints(std::size_t n, int perLine)
{
    std::string s;
    for (int i = 1; s.size() < n; ++i) {
        s += std::to_string(i * 7919 % 100003) + (i % perLine == 0 ? "\n" : " ");
    }
    return s;
}

// `n` records or more of name,score, lines ending in `end`.
std::string records(std::size_t n, const std::string& end)
{
    std::string s;
    for (std::size_t i = 0; i < n; ++i) {
        s += "name" + std::to_string(i) + "," + std::to_string(i * 31 % 1000) + end;
    }
    return s;
}

const std::string bigInts = ints(20000, 10);  // some blocks of the FILE's buffer
const std::string longDigits(10000, '7');     // one token across blocks
const std::string longWord(9000, 'w');        // the same as a string
const std::string bigRecords = records(1500, "\n");

INSTANTIATE_TEST_SUITE_P(
    Table,
    SynchronisedTest,
    testing::Values(
        Case{"IntsEmpty", Reader::INTS, "", 0},
        Case{"IntsBlanksOnly", Reader::INTS, " \n\t\n ", 0},
        Case{"IntsFew", Reader::INTS, "4 8\n15 -16\n\n23 42", 0},
        Case{"IntsMany", Reader::INTS, bigInts, 0},
        Case{"IntsStopInTheMiddle", Reader::INTS, bigInts, 1234},
        Case{"IntsStopBeforeTheLineEnd", Reader::INTS, "1 2\n3 4\n", 2},
        Case{"IntsMalformedLate", Reader::INTS, bigInts + "12x 5\n", 0},
        Case{"IntsOutOfRange", Reader::INTS, "1\n99999999999 3\n", 0},
        Case{"IntsLongToken", Reader::INTS, "5 " + longDigits + " 6\n", 0},
        Case{"IntsLongZerosThenDigit", Reader::INTS, "1 " + std::string(9000, '0') + "9 2", 0},
        Case{"IntsByteOrderMark",
             Reader::INTS,
             "\xef\xbb\xbf"
             "5\n",
             0},
        Case{"WordsMany", Reader::WORDS, "a bb\nccc\r\n" + bigInts, 0},
        Case{"WordsLong", Reader::WORDS, "x " + longWord + "\ny", 0},
        Case{"WordsStop", Reader::WORDS, "one two\nthree four", 3},
        Case{"RecordsFew", Reader::RECORDS, "ann,3\n\"b,ob\",12\r\nc,-1", 0},
        Case{"RecordsMany", Reader::RECORDS, bigRecords, 0},
        Case{"RecordsCrLf", Reader::RECORDS, records(800, "\r\n"), 0},
        Case{"RecordsStop", Reader::RECORDS, bigRecords, 700},
        Case{"RecordsBadLate", Reader::RECORDS, bigRecords + "zed,x1\nmore,2\n", 0},
        Case{"RecordsFieldMissing", Reader::RECORDS, bigRecords + "zed\n", 0},
        Case{"RecordsQuoteOpen", Reader::RECORDS, bigRecords + "\"zed,1\n", 0},
        Case{"RecordsLongField", Reader::RECORDS, "a,1\n" + longWord + ",2\n", 0}),
    RowName());

}  // namespace
