// RecordEnumerator: a table of inputs, each with the records a walk sees
// (their lines and fields) and how the walk ends, read whole and in small
// blocks; the single pass and the failed walk that stays failed.
#include <locale>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

#include <gtest/gtest.h>

#include "fixtures.hpp"
#include "recordenumerator.hpp"
#include "stream_buffers.hpp"
#include "usageerror.hpp"

namespace {

using testing_buffers::BlockBuffer;
using testing_buffers::FailingBuffer;
using testing_fixtures::kindName;

// A record is handed out as one std::tuple, and the class derives from Enumerator of that tuple,
// so a function written against the base reference accepts a RecordEnumerator unchanged.
static_assert(std::is_base_of_v<Enumerator<std::tuple<std::string, int>>,
                                RecordEnumerator<std::string, int>>);
// Two copies would both pull records from the one stream they refer to, and each would miss what
// the other took. Code that passes an enumerator around has to use references, as walkAll() and
// the lambdas below do.
static_assert(!std::is_copy_constructible_v<RecordEnumerator<int>>);

// The result of one walk as plain text, so that enumerators with different field types can share
// one table and be compared with ==. `records` holds the output of shown() for each good record;
// `ending` is either "end after N" or the description of the error that stopped the walk.
struct Walk {
    std::vector<std::string> records;
    std::string ending;
};

// The overload for std::optional below is more specialised and wins for optional fields. Both have
// to be declared before shown(): its arguments come from namespace std, so argument-dependent
// lookup wouldn't find a put() declared later in this namespace.
template <typename T>
void put(std::ostream& out, const T& field)
{
    out << field;
}

// std::nullopt as "-", a value as itself.
template <typename T>
void put(std::ostream& out, const std::optional<T>& field)
{
    // An empty cell in an optional field is told apart from an empty string here: the row ",\n"
    // gives "[-][-]" with optional fields, while a plain std::string field with nothing in it
    // prints as "[]".
    if (field) {
        out << *field;
    } else {
        // A string field holding a single minus sign would print the same, so a table row that
        // used one couldn't tell the two apart.
        out << '-';
    }
}

// "2: [ada][36]": the record's line, then each field as << prints it.
template <typename... Fields>
std::string shown(unsigned long long line, const std::tuple<Fields...>& record)
{
    // A new string stream starts with the global C++ locale. The classic locale is set before
    // anything is printed, so that numbers get no digit grouping and no other decimal point,
    // whatever the global locale is.
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << line << ": ";
    std::apply([&](const auto&... field) { ((out << '[', put(out, field), out << ']'), ...); },
               record);
    return out.str();
}

// Picks the constructor in with(): BLANKS uses the one without a separator, the others pass their
// character. It is a template argument, so each combination is a function of its own whose address
// can stand in a table.
enum class Split { BLANKS, COMMA, SEMICOLON, TAB };
// COLUMNS: the columns "name" and "score", by name.
enum class Head { NONE, ANY, NAMED, COLUMNS };

// Runs one whole walk and turns it into a Walk. An error doesn't leave this function: the records
// read before it stay in the result, and the error becomes the ending. A new kind of header has to
// be handled here or in with().
template <typename Enor>
Walk walkAll(Enor& enor, Head head)
{
    if (head == Head::ANY) {
        enor.skipHeader();
    } else if (head == Head::NAMED) {
        // Only a line with exactly these names is dropped. With "a,1\n" the first line doesn't
        // match and is kept as record 1. NONE and COLUMNS need no call here, the latter because
        // its names went to the constructor.
        enor.skipHeader({"name", "score"});
    }
    Walk w;
    try {
        // The cap of 100 records is far above what a table row holds. It keeps an enumerator that
        // never reached its end from filling memory, and lets the test fail on the comparison
        // instead.
        for (enor.first(); !enor.end() && w.records.size() < 100; enor.next()) {
            w.records.push_back(shown(enor.line(), enor.current()));
        }
        // Once the walk has ended, itemNumber() is the count of records read, so it has to agree
        // with the size of `records`: 0 for an empty input, 2 for "a,1\nb,2".
        w.ending = "end after " + std::to_string(enor.itemNumber());
    } catch (const StreamError& e) {
        // A failed walk also counts as ended, and the enumerator and the error have to name the
        // same record. The bad record is counted too: "a,1\nb\n" leaves one string in `records`
        // but gives itemNumber() 2.
        EXPECT_TRUE(enor.end());
        EXPECT_EQ(enor.itemNumber(), e.itemNumber());
        // All parts of the error go into one string, zeros included. Field 0 means that no single
        // field is to blame, as for a read error or a column that isn't there, and record 0 means
        // that the header failed before the first record.
        w.ending = kindName(e.kind()) + " at record " + std::to_string(e.itemNumber()) + ", line " +
                   std::to_string(e.line()) + ", field " + std::to_string(e.field()) + ": [" +
                   e.text() + "]";
    }
    return w;
}

// A UTF-8 byte order mark.
const std::string mark = "\xef\xbb\xbf";

// use(enor) for an enumerator of `in`, split as `split` says.
template <Split split, Head head, typename... Fields, typename Use>
auto with(std::istream& in, Use use)
{
    // BLANKS falls through to the tab here, but that value is never used: both branches for BLANKS
    // below call a constructor without a separator. A new Split value would also become a tab
    // unless it is added to this chain.
    const char separator = split == Split::COMMA ? ',' : split == Split::SEMICOLON ? ';' : '\t';
    // The constructor differs with the template arguments, so the choice is made at compile time,
    // and the branches not taken add nothing to the deduced return type. COLUMNS always names two
    // columns, so it has to be used with exactly two field types.
    if constexpr (head == Head::COLUMNS) {
        if constexpr (split == Split::BLANKS) {
            RecordEnumerator<Fields...> enor(in, {"name", "score"});
            // The enumerator is a local of this block and dies when use() returns. What use()
            // gives back must therefore be a value, not a reference into the enumerator; Walk and
            // std::string are.
            return use(enor);
        } else {
            RecordEnumerator<Fields...> enor(in, separator, {"name", "score"});
            return use(enor);
        }
    } else if constexpr (split == Split::BLANKS) {
        RecordEnumerator<Fields...> enor(in);
        return use(enor);
    } else {
        RecordEnumerator<Fields...> enor(in, separator);
        return use(enor);
    }
}

// Walks the records of `in`, split as `split` says.
template <Split split, Head head, typename... Fields>
Walk walk(std::istream& in)
{
    // `head` is a template parameter, so the lambda needs no capture for it. Field types and
    // options are all fixed in the instantiation, which leaves the one signature
    // Walk(std::istream&) that Input::walk can point to.
    return with<split, head, Fields...>(in, [](auto& enor) { return walkAll(enor, head); });
}

using Records = std::vector<std::string>;

// One row of the tables for RecordEnumeratorTest and RecordInPlaceTest: a text, how to split it,
// and the expected result in the notation of shown() and walkAll().
struct Input {
    // Becomes part of the test's name, so it has to consist of letters, digits and underscores and
    // be unique within its table. The same name in both tables, such as BlankSeparatedTooMany, is
    // no clash, since the fixtures differ.
    const char* name;
    std::string text;
    // Carries the field types, the separator and the header handling of the row. The row itself
    // has no type parameters, which is what lets records of ints, doubles and optionals stand in
    // one testing::Values list.
    Walk (*walk)(std::istream&);
    bool thenFail;  // the stream fails after the text instead of ending
    Records records;
    std::string ending;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Input.
// Without it a failing row would be shown as a dump of the object's bytes.
void PrintTo(const Input& c, std::ostream* os)
{
    *os << c.name;
}

class RecordEnumeratorTest : public testing::TestWithParam<Input> {};

// Checks the records and the ending separately, so a failure shows whether the walk read something
// wrong or only stopped in the wrong way. `where` goes into each message to tell which reading of
// the same text went wrong.
TEST_P(RecordEnumeratorTest, YieldsTheRecordsAndEndsAsExpected)
{
    const Input& c = GetParam();
    testing_buffers::expectWalks(
        c.text, c.thenFail, c.walk, [&](const Walk& w, const std::string& where) {
            EXPECT_EQ(w.records, c.records) << where;
            EXPECT_EQ(w.ending, c.ending) << where;
        });
}

// Each constant below is one instantiation of walk(), named for the rows that use it. The template
// arguments after the first two are the field types and decide what counts as malformed: "b,x"
// fails here because x is no int, but is a good record for twoWords.
const auto blankNameScore = &walk<Split::BLANKS, Head::NONE, std::string, int>;
const auto nameScore = &walk<Split::COMMA, Head::NONE, std::string, int>;
const auto anyHeader = &walk<Split::COMMA, Head::ANY, std::string, int>;
const auto namedHeader = &walk<Split::COMMA, Head::NAMED, std::string, int>;
const auto threeWords = &walk<Split::COMMA, Head::NONE, std::string, std::string, std::string>;
const auto threeInts = &walk<Split::COMMA, Head::NONE, int, int, int>;
const auto twoDoubles = &walk<Split::SEMICOLON, Head::NONE, double, double>;
const auto tabbed = &walk<Split::TAB, Head::NONE, std::string, int>;
const auto twoWords = &walk<Split::COMMA, Head::NONE, std::string, std::string>;
const auto oneWord = &walk<Split::COMMA, Head::NONE, std::string>;
const auto byName = &walk<Split::COMMA, Head::COLUMNS, std::string, int>;
const auto blankByName = &walk<Split::BLANKS, Head::COLUMNS, std::string, int>;
// With both fields optional, an empty cell and a quoted empty cell are std::nullopt. For the
// number so is a cell of blanks, but not for the string: "b, \n" gives "[b][-]", while " ,1\n"
// gives "[ ][1]". The cell itself has to be there: "a\n" still lacks field 2.
const auto optionalCells =
    &walk<Split::COMMA, Head::NONE, std::optional<std::string>, std::optional<int>>;
const auto optionalByName = &walk<Split::COMMA, Head::COLUMNS, std::string, std::optional<double>>;
// The two values for Input::thenFail, named so that a row doesn't carry a bare true or false.
const bool clean = false;
const bool fails = true;

INSTANTIATE_TEST_SUITE_P(
    Inputs,
    RecordEnumeratorTest,
    testing::Values(
        // Splitting.
        Input{"BlankSeparated",
              "ada 36\n  bob\t 7  \n",
              blankNameScore,
              clean,
              {"1: [ada][36]", "2: [bob][7]"},
              "end after 2"},
        Input{"CommaSeparated",
              "ada,36\nbob,7\n",
              nameScore,
              clean,
              {"1: [ada][36]", "2: [bob][7]"},
              "end after 2"},
        Input{"EmptyFields",
              "a,,b\n,,\n",
              threeWords,
              clean,
              {"1: [a][][b]", "2: [][][]"},
              "end after 2"},
        Input{"TabSeparated", "a b\t1\n", tabbed, clean, {"1: [a b][1]"}, "end after 1"},
        Input{"Doubles", "1.5;-2e3\n", twoDoubles, clean, {"1: [1.5][-2000]"}, "end after 1"},
        Input{"StringFieldKeepsItsBlanks",
              "  a ,1\n",
              nameScore,
              clean,
              {"1: [  a ][1]"},
              "end after 1"},
        Input{"BlanksAroundANumberIgnored",
              "a, 12 \n",
              nameScore,
              clean,
              {"1: [a][12]"},
              "end after 1"},
        // Quotes.
        Input{"QuotedWithDoubledQuote",
              "\"say \"\"hi\"\"\",1\n",
              nameScore,
              clean,
              {"1: [say \"hi\"][1]"},
              "end after 1"},
        Input{"QuotedSeparatorAndLineEnd",
              "\"a,b\nc\",2\nd,3\n",
              nameScore,
              clean,
              {"1: [a,b\nc][2]", "3: [d][3]"},
              "end after 2"},
        Input{"QuotedEmptyAndQuotedNumber",
              "\"\",\"7\"\n",
              nameScore,
              clean,
              {"1: [][7]"},
              "end after 1"},
        Input{
            "QuoteInsideIsOrdinary", "a\"b,1\n", nameScore, clean, {"1: [a\"b][1]"}, "end after 1"},
        // Lines.
        Input{
            "CrLf", "a,1\r\nb,2\r\n", nameScore, clean, {"1: [a][1]", "2: [b][2]"}, "end after 2"},
        Input{"CrInsideAField", "a\rb,1\n", nameScore, clean, {"1: [a\rb][1]"}, "end after 1"},
        Input{"BlankLinesSkipped",
              "\n  \n\ta,1\n \r\n\nb,2\n\n",
              nameScore,
              clean,
              {"3: [\ta][1]", "6: [b][2]"},
              "end after 2"},
        Input{"NoLineEndAtTheEnd",
              "a,1\nb,2",
              nameScore,
              clean,
              {"1: [a][1]", "2: [b][2]"},
              "end after 2"},
        Input{"Empty", "", nameScore, clean, {}, "end after 0"},
        // Headers.
        Input{
            "HeaderSkipped", "\nname,score\na,1\n", anyHeader, clean, {"3: [a][1]"}, "end after 1"},
        Input{"NamedHeaderSkipped",
              "name,score\r\na,1\n",
              namedHeader,
              clean,
              {"2: [a][1]"},
              "end after 1"},
        Input{"NamedHeaderAbsent", "a,1\n", namedHeader, clean, {"1: [a][1]"}, "end after 1"},
        Input{"OtherHeaderIsARecord",
              "name,points\n",
              namedHeader,
              clean,
              {},
              "malformed at record 1, line 1, field 2: [points]"},
        Input{"HeaderOnly", "name,score\n", anyHeader, clean, {}, "end after 0"},
        // Bad records.
        Input{"TooFewFields",
              "a,1\nb\n",
              nameScore,
              clean,
              {"1: [a][1]"},
              "malformed at record 2, line 2, field 2: []"},
        Input{"TooManyFields",
              "a,1,2\n",
              nameScore,
              clean,
              {},
              "malformed at record 1, line 1, field 3: [2]"},
        Input{"TooManyBlankSeparated",
              "a 1\nb 2 3\n",
              blankNameScore,
              clean,
              {"1: [a][1]"},
              "malformed at record 2, line 2, field 3: [3]"},
        Input{"BadFieldFirst",
              "x,1,2\n",
              threeInts,
              clean,
              {},
              "malformed at record 1, line 1, field 1: [x]"},
        Input{"BadFieldInTheMiddle",
              "1,2,3\n\n1,x,3\n",
              threeInts,
              clean,
              {"1: [1][2][3]"},
              "malformed at record 2, line 3, field 2: [x]"},
        Input{"BadFieldLast",
              "1,2,3x\n",
              threeInts,
              clean,
              {},
              "malformed at record 1, line 1, field 3: [3x]"},
        Input{"OutOfRange",
              "a,99999999999\n",
              nameScore,
              clean,
              {},
              "out of range at record 1, line 1, field 2: [99999999999]"},
        Input{"UnclosedQuote",
              "a,1\n\"b,2\n",
              nameScore,
              clean,
              {"1: [a][1]"},
              "malformed at record 2, line 2, field 1: [b,2\n]"},
        Input{"TextAfterTheClosingQuote",
              "\"a\"b,1\n",
              nameScore,
              clean,
              {},
              "malformed at record 1, line 1, field 1: [a]"},
        Input{"QuoteOpenAtTheEnd",
              "a,1\nb,\"",
              nameScore,
              clean,
              {"1: [a][1]"},
              "malformed at record 2, line 2, field 2: []"},
        Input{"QuoteOpenBeyondTheLastField",
              "a,1,2,\"x\n",
              nameScore,
              clean,
              {},
              "malformed at record 1, line 1, field 4: [x\n]"},
        Input{"LoneCrAfterTheClosingQuote",
              "\"a\"\rb,1\n",
              nameScore,
              clean,
              {},
              "malformed at record 1, line 1, field 1: [a]"},
        Input{"LoneCrAfterTheClosingQuoteAtTheEnd",
              "x,\"a\"\r",
              twoWords,
              clean,
              {},
              "malformed at record 1, line 1, field 2: [a]"},
        Input{"CrInsideAQuotedField",
              "\"a\rb\",\"c\r\"\r\nd,\"\r\"\n",
              twoWords,
              clean,
              {"1: [a\rb][c\r]", "2: [d][\r]"},
              "end after 2"},
        // A UTF-8 byte order mark at the start, with and without a header.
        Input{"MarkNoHeader", mark + "a,1\n", nameScore, clean, {"1: [a][1]"}, "end after 1"},
        Input{"MarkBeforeTheNamedHeader",
              mark + "name,score\na,1\n",
              namedHeader,
              clean,
              {"2: [a][1]"},
              "end after 1"},
        Input{"MarkBeforeAnyHeader",
              mark + "x,y\na,1\n",
              anyHeader,
              clean,
              {"2: [a][1]"},
              "end after 1"},
        Input{"MarkBeforeTheColumns",
              mark + "name,score\na,1\n",
              byName,
              clean,
              {"2: [a][1]"},
              "end after 1"},
        Input{"MarkBeforeABlankLine",
              mark + "\n  \na,1\n",
              nameScore,
              clean,
              {"3: [a][1]"},
              "end after 1"},
        Input{"MarkBeforeAQuote",
              mark + "\"a,b\",1\n",
              nameScore,
              clean,
              {"1: [a,b][1]"},
              "end after 1"},
        Input{"MarkBlankSeparated",
              mark + "ada 36\n",
              blankNameScore,
              clean,
              {"1: [ada][36]"},
              "end after 1"},
        Input{"MarkOnlyAtTheStart",
              "a,1\n" + mark + "b,2\n",
              nameScore,
              clean,
              {"1: [a][1]", "2: [" + mark + "b][2]"},
              "end after 2"},
        Input{"MarkCutShortIsText",
              "\xef\xbbx,1\n\xef,2\n",
              nameScore,
              clean,
              {"1: [\xef\xbbx][1]", "2: [\xef][2]"},
              "end after 2"},
        Input{"MarkCutShortAtTheEnd", "\xef\xbb", oneWord, clean, {"1: [\xef\xbb]"}, "end after 1"},
        Input{"MarkAloneIsEmpty", mark, nameScore, clean, {}, "end after 0"},
        Input{"MarkInANumberField",
              mark + "1,2,3\n",
              threeInts,
              clean,
              {"1: [1][2][3]"},
              "end after 1"},
        // Columns by name.
        Input{"ColumnsInOrder",
              "name,score\na,1\nb,2\n",
              byName,
              clean,
              {"2: [a][1]", "3: [b][2]"},
              "end after 2"},
        Input{"ColumnsReordered",
              "score,name\r\n1,a\r\n\"2\",\"b,c\"\r\n",
              byName,
              clean,
              {"2: [a][1]", "3: [b,c][2]"},
              "end after 2"},
        Input{"ColumnsAmongOthers",
              "id,score,x,name,y\n1,5,\"q,\"\"\",ada,\n2,7,,bob,z\n",
              byName,
              clean,
              {"2: [ada][5]", "3: [bob][7]"},
              "end after 2"},
        Input{"ColumnsHeaderQuotedAndBlankLines",
              "\n\"name\",\"score\"\n\na,1\n",
              byName,
              clean,
              {"4: [a][1]"},
              "end after 1"},
        Input{"ColumnsBlankSeparated",
              "x score name\n1 2 a\n",
              blankByName,
              clean,
              {"2: [a][2]"},
              "end after 1"},
        Input{"ColumnsHeaderOnly", "score,name\n", byName, clean, {}, "end after 0"},
        Input{"ColumnsEmpty", "", byName, clean, {}, "end after 0"},
        Input{"ColumnMissing",
              "name,points\na,1\n",
              byName,
              clean,
              {},
              "malformed at record 0, line 1, field 0: [score]"},
        Input{"ColumnNameMustBeWhole",
              "name,scores, score\na,1,2\n",
              byName,
              clean,
              {},
              "malformed at record 0, line 1, field 0: [score]"},
        Input{"ColumnTwiceInTheHeader",
              "score,name,score\n1,a,2\n",
              byName,
              clean,
              {},
              "malformed at record 0, line 1, field 0: [score]"},
        Input{"OtherNameTwiceIsIgnored",
              "x,name,x,score\n1,a,2,3\n",
              byName,
              clean,
              {"2: [a][3]"},
              "end after 1"},
        Input{"ColumnsRecordTooShort",
              "score,name,x\n1,a,\n2,b\n",
              byName,
              clean,
              {"2: [a][1]"},
              "malformed at record 2, line 3, field 3: []"},
        Input{"ColumnsRecordTooLong",
              "score,name\n1,a,x\n",
              byName,
              clean,
              {},
              "malformed at record 1, line 2, field 3: [x]"},
        Input{"ColumnsBadFieldNamesItsPlace",
              "id,score,name\n1,2x,a\n",
              byName,
              clean,
              {},
              "malformed at record 1, line 2, field 2: [2x]"},
        Input{"ColumnsUnreadColumnIsNotChecked",
              "id,score,name\nx,2,a\n",
              byName,
              clean,
              {"2: [a][2]"},
              "end after 1"},
        Input{"ColumnsQuoteOpenInAnUnreadColumn",
              "name,x,score\na,\"b,1\n",
              byName,
              clean,
              {},
              "malformed at record 1, line 2, field 2: []"},
        Input{"ColumnsQuoteOpenInTheHeader",
              "name,\"score\n",
              byName,
              clean,
              {},
              "malformed at record 0, line 1, field 2: []"},
        // Optional cells.
        Input{"OptionalCells",
              "a,1\n,\nb, \n\"\",\"\"\nc,\" 7 \"\n",
              optionalCells,
              clean,
              {"1: [a][1]", "2: [-][-]", "3: [b][-]", "4: [-][-]", "5: [c][7]"},
              "end after 5"},
        Input{"OptionalStringKeepsBlanks",
              " ,1\n",
              optionalCells,
              clean,
              {"1: [ ][1]"},
              "end after 1"},
        Input{"OptionalCellMalformed",
              "a,\nb,x\n",
              optionalCells,
              clean,
              {"1: [a][-]"},
              "malformed at record 2, line 2, field 2: [x]"},
        Input{"OptionalCellOutOfRange",
              "a,99999999999\n",
              optionalCells,
              clean,
              {},
              "out of range at record 1, line 1, field 2: [99999999999]"},
        Input{"OptionalCellStillCounted",
              "a\n",
              optionalCells,
              clean,
              {},
              "malformed at record 1, line 1, field 2: []"},
        Input{"OptionalDoubleByName",
              "score,name\n1.5,a\n,b\n",
              optionalByName,
              clean,
              {"2: [a][1.5]", "3: [b][-]"},
              "end after 2"},
        // Read errors.
        Input{"ReadErrorBetweenRecords",
              "a,1\n",
              nameScore,
              fails,
              {"1: [a][1]"},
              "read error at record 2, line 2, field 0: []"},
        Input{"ReadErrorInsideARecord",
              "a,1\nb,",
              nameScore,
              fails,
              {"1: [a][1]"},
              "read error at record 2, line 2, field 0: []"}),
    testing_fixtures::RowName());

// What what() says where a walk fails, row by row, read whole and in blocks
// of 1 and 3 bytes: the position, then what is wrong.
struct Message {
    // Serves as the row's part of the test name, under the same rules as Input::name.
    const char* name;
    std::string text;
    // An instantiation of what() below, chosen as Input::walk is.
    std::string (*what)(std::istream&);
    // The full text, compared character by character. The position leaves out what doesn't apply:
    // a bad record gives "line, item, field", an open quote in the header of named columns "line,
    // field", and a column that isn't in the header only "line".
    std::string expected;
};

// Found by argument-dependent lookup, as for Input, so that a failure names the row instead of
// dumping bytes.
void PrintTo(const Message& c, std::ostream* os)
{
    *os << c.name;
}

// The counterpart of walk() for messages: it throws the records away and returns what() of the
// error that ended the walk. Head::ANY has no effect here, since only NAMED is acted on below and
// COLUMNS in with().
template <Split split, Head head, typename... Fields>
std::string what(std::istream& in)
{
    return with<split, head, Fields...>(in, [](auto& enor) {
        // Has to come before first(). The names given here also show up in the message if the
        // first record then turns out to be bad.
        if (head == Head::NAMED) {
            enor.skipHeader({"name", "score"});
        }
        // Both ways out return a std::string, as the lambda's deduced return type requires. "no
        // error" equals none of the expected messages, so a row whose walk succeeds fails the
        // comparison.
        try {
            // The body is empty because only the error matters; the records are checked by the
            // tables of Input.
            for (enor.first(); !enor.end(); enor.next()) {
            }
        } catch (const StreamError& e) {
            return std::string(e.what());
        }
        return std::string("no error");
    });
}

class RecordMessageTest : public testing::TestWithParam<Message> {};

TEST_P(RecordMessageTest, SaysWhatIsWrong)
{
    const Message& c = GetParam();
    // Blocks of one byte put a boundary between any two characters, blocks of three put it in
    // changing places, and 4096 holds each text of this table in one piece. The message must not
    // depend on where a block ends.
    for (const std::size_t block : {std::size_t{1}, std::size_t{3}, std::size_t{4096}}) {
        // A fresh buffer for each size, since a walk uses up its input. The stream only keeps a
        // pointer to the buffer, so the buffer is declared first and outlives it.
        BlockBuffer blocks(c.text, block);
        std::istream in(&blocks);
        EXPECT_EQ(c.what(in), c.expected) << "in blocks of " << block;
    }
}

const auto pairWhat = &what<Split::COMMA, Head::NONE, std::string, int>;
const auto blankWhat = &what<Split::BLANKS, Head::NONE, std::string, int>;
const auto threeWhat = &what<Split::COMMA, Head::NONE, std::string, std::string, std::string>;
const auto intsWhat = &what<Split::COMMA, Head::NONE, int, int, int>;
// For the hint about the header. It is added only when the first record is bad and no header was
// found: "name,points\n" gets it, while a bad record after a found header, or after a good record,
// gets the plain message.
const auto headerWhat = &what<Split::COMMA, Head::NAMED, std::string, int>;
const auto columnsWhat = &what<Split::COMMA, Head::COLUMNS, std::string, int>;
// Two int fields, so that both cells of "x,y" are bad. The header "score,name" puts the
// enumerator's first column second in the line; the error still names field 1, x, because bad
// cells are reported by their place in the line and not in the tuple.
const auto twoIntColumnsWhat = &what<Split::COMMA, Head::COLUMNS, int, int>;

INSTANTIATE_TEST_SUITE_P(
    Messages,
    RecordMessageTest,
    testing::Values(
        Message{
            "FieldTooMany", "a,1,2\n", pairWhat, "line 1, item 1, field 3: 3 fields, expected 2"},
        Message{"FieldsTooMany",
                "a,1\nb,1,2,3\n",
                pairWhat,
                "line 2, item 2, field 3: 4 fields, expected 2"},
        Message{"BlankSeparatedTooMany",
                "a 1 2\n",
                blankWhat,
                "line 1, item 1, field 3: 3 fields, expected 2"},
        Message{"FieldMissing", "a,1\n\nb\n", pairWhat, "line 3, item 2, field 2: field 2 missing"},
        Message{"FieldsMissing", "1\n", intsWhat, "line 1, item 1, field 2: field 2 missing"},
        Message{"EmptyFieldIsNoMissingOne",
                "a,\n",
                pairWhat,
                "line 1, item 1, field 2: \"\" is malformed"},
        Message{"QuoteNeverClosed",
                "a,1\n\"b,2\nc,3\n",
                pairWhat,
                "line 2, item 2, field 1: quote opened on line 2 never closed"},
        Message{"QuoteOpenedOnALaterLine",
                "a,\"b\nc\",\"d\ne\n",
                threeWhat,
                "line 1, item 1, field 3: quote opened on line 2 never closed"},
        Message{"QuoteOpenedAtTheVeryEnd",
                "a,1\nb,\"",
                pairWhat,
                "line 2, item 2, field 2: quote opened on line 2 never closed"},
        Message{"TextAfterTheClosingQuote",
                "\"a\"b,1\n",
                pairWhat,
                "line 1, item 1, field 1: text after the closing quote"},
        Message{"LoneCrAfterTheClosingQuote",
                "a,1\nb,\"1\"\rx\n",
                pairWhat,
                "line 2, item 2, field 2: text after the closing quote"},
        Message{"LoneCrAfterTheClosingQuoteAtTheEnd",
                "a,\"1\"\r",
                pairWhat,
                "line 1, item 1, field 2: text after the closing quote"},
        Message{"FieldNoNumber",
                "1,2,3\n1,2x,3\n",
                intsWhat,
                "line 2, item 2, field 2: \"2x\" is malformed"},
        Message{"FieldOutOfRange",
                "a,99999999999\n",
                pairWhat,
                "line 1, item 1, field 2: \"99999999999\" is out of range"},
        Message{"HeaderOtherwise",
                "name,points\na,1\n",
                headerWhat,
                "line 1, item 1, field 2: \"points\" is malformed, and no header: expected "
                "\"name,score\""},
        Message{"HeaderWithAnotherSeparator",
                "name;score\na,1\n",
                headerWhat,
                "line 1, item 1, field 2: field 2 missing, and no header: expected "
                "\"name,score\""},
        Message{"HeaderWithAColumnMore",
                "name,score,x\na,1\n",
                headerWhat,
                "line 1, item 1, field 3: 3 fields, expected 2, and no header: expected "
                "\"name,score\""},
        Message{"HeaderFoundThenABadRecord",
                "name,score\na,x\n",
                headerWhat,
                "line 2, item 1, field 2: \"x\" is malformed"},
        Message{"NoHeaderThenABadRecord",
                "a,1\nb,x\n",
                headerWhat,
                "line 2, item 2, field 2: \"x\" is malformed"},
        Message{"ColumnMissing",
                "name,points\na,1\n",
                columnsWhat,
                "line 1: no column \"score\" in the header"},
        Message{"ColumnsAfterBlankLines",
                "\n\nid\n",
                columnsWhat,
                "line 3: no column \"name\" in the header"},
        Message{"ColumnTwice",
                "score,name,x,score\n",
                columnsWhat,
                "line 1: column \"score\" twice in the header, fields 1 and 4"},
        Message{"ColumnsHeaderQuoteNeverClosed",
                "name,\"score\n",
                columnsWhat,
                "line 1, field 2: quote opened on line 1 never closed"},
        Message{"ColumnsFieldMissing",
                "score,x,name\n1,2\n",
                columnsWhat,
                "line 2, item 1, field 3: field 3 missing"},
        Message{"ColumnsFieldTooMany",
                "score,name\n1,a,b\n",
                columnsWhat,
                "line 2, item 1, field 3: 3 fields, expected 2"},
        Message{"ColumnsBadFieldByItsPlace",
                "x,score,name\n,x,a\n",
                columnsWhat,
                "line 2, item 1, field 2: \"x\" is malformed"},
        Message{"ColumnsLeftmostBadFieldFirst",
                "score,name\nx,y\n",
                twoIntColumnsWhat,
                "line 2, item 1, field 1: \"x\" is malformed"}),
    testing_fixtures::RowName());

// Columns by name need one name for each field, no name twice.
TEST(RecordEnumerator, ColumnNamesAreCheckedWhenMade)
{
    // No enumerator in this test is walked, so what the stream holds doesn't matter to the checks:
    // they concern only the list of names and the number of field types.
    std::istringstream in("a,b\n");
    using Pair = RecordEnumerator<std::string, int>;
    // Runs `make` and returns the message of its UsageError. Returning "no error" otherwise lets
    // EXPECT_EQ show the difference as text.
    const auto usageError = [&](auto make) {
        try {
            make();
        } catch (const UsageError& e) {
            return std::string(e.what());
        }
        return std::string("no error");
    };
    // Both a shorter and a longer list are refused, and the message gives both counts.
    EXPECT_EQ(usageError([&] { Pair(in, ',', {"a"}); }),
              "faktorialis: RecordEnumerator: 1 columns named for 2 fields");
    EXPECT_EQ(usageError([&] {
                  Pair(in, ',', {"a", "b", "c"});
              }),
              "faktorialis: RecordEnumerator: 3 columns named for 2 fields");
    // Uses the constructor for blank-separated records, so the names are checked there as well.
    // The count is right here, two names for two fields, which leaves the repeated name as the
    // only reason to refuse.
    EXPECT_EQ(usageError([&] {
                  Pair(in, {"a", "a"});
              }),
              "faktorialis: RecordEnumerator: column \"a\" named twice");
    // A wrong list of names is a mistake in the calling code and comes as a std::logic_error from
    // the constructor. Wrong input comes as a StreamError from the walk instead.
    static_assert(std::is_base_of_v<std::logic_error, UsageError>);
    // The names may be in another order than in the header "a,b"; they follow the order of the
    // fields in the tuple.
    EXPECT_NO_THROW(Pair(in, ',', {"b", "a"}));
}

// skipHeader() leaves columns by name alone: their header is read anyway,
// and only once.
TEST(RecordEnumerator, SkipHeaderDoesNothingByName)
{
    // The header line appears twice, and the second one has to come out as an ordinary record. If
    // skipHeader() took a line of its own, either "1,a" or that last line would be lost.
    std::istringstream in("score,name\n1,a\nscore,name\n");
    RecordEnumerator<std::string, std::string> enor(in, ',', {"name", "score"});
    enor.skipHeader();
    // Names the columns exactly as both header lines spell them, so a skip by name would have
    // something to match.
    enor.skipHeader({"score", "name"});
    std::vector<std::string> names;
    // Field 0 is the column "name" and field 1 is "score", although the lines have them the other
    // way round. "1,a" gives "a=1", and the repeated header gives "name=score".
    for (enor.first(); !enor.end(); enor.next()) {
        names.push_back(std::get<0>(enor.current()) + "=" + std::get<1>(enor.current()));
    }
    EXPECT_EQ(names, (std::vector<std::string>{"a=1", "name=score"}));
}

// The walk that fails in the header of columns by name counts no record.
TEST(RecordEnumerator, HeaderErrorIsInNoRecord)
{
    // The header has "name" but not "score", so only the second column can't be found. The
    // constructor stays outside the try block because it doesn't look at the header; first() does.
    std::istringstream in("id,name\na,1\n");
    RecordEnumerator<std::string, int> enor(in, ',', {"name", "score"});
    try {
        enor.first();
        // Reached only if first() returns, which would otherwise let the test pass without a
        // single check of the error.
        ADD_FAILURE() << "no error";
    } catch (const StreamError& e) {
        EXPECT_EQ(e.kind(), StreamError::Kind::MALFORMED);
        // The count stays at 0, unlike for a bad first record, which counts itself and gives 1.
        // The field is 0 because a column that isn't in the header has no place in the line; the
        // text carries its name instead.
        EXPECT_EQ(e.itemNumber(), 0U);
        EXPECT_EQ(e.line(), 1U);
        EXPECT_EQ(e.field(), 0U);
        EXPECT_EQ(e.text(), "score");
    }
    EXPECT_TRUE(enor.end());
    EXPECT_EQ(enor.itemNumber(), 0U);
    // The failure sticks even though first() never delivered a record: next() throws again and
    // doesn't go on to read "a,1".
    EXPECT_THROW(enor.next(), StreamError);
}

TEST(RecordEnumerator, RecordBindsToNames)
{
    std::istringstream in("ada,36\n");
    RecordEnumerator<std::string, int> enor(in, ',');
    enor.first();
    // `const auto` copies the tuple, so both names stay valid after a later next(). They follow
    // the order of the field types, std::string and then int.
    const auto [name, score] = enor.current();
    EXPECT_EQ(name, "ada");
    EXPECT_EQ(score, 36);
}

TEST(RecordEnumerator, AfterAnErrorFirstAndNextThrowItAgain)
{
    // The good record after the bad one is what makes this test work: if a later call read on, it
    // would find "c,3" and not throw.
    std::istringstream in("a,1\nb,x\nc,3\n");
    RecordEnumerator<std::string, int> enor(in, ',');
    enor.first();
    EXPECT_THROW(enor.next(), StreamError);
    // Neither first() nor next() gets past the failed record. Both throw again without reading, so
    // the record number below is still 2.
    EXPECT_THROW(enor.first(), StreamError);
    EXPECT_THROW(enor.next(), StreamError);
    EXPECT_EQ(enor.itemNumber(), 2U);
    std::string rest;
    // A bad record must leave the stream itself usable: with failbit set, getline() would take
    // nothing and `rest` would stay empty. It also shows that the two repeated throws took no
    // further input.
    std::getline(in, rest);
    EXPECT_EQ(rest, "c,3") << "read up to the line end of the bad record";
}

TEST(RecordEnumerator, SecondFirstLeavesTheCurrentRecord)
{
    // A stream can't be rewound, so only the first call of first() reads. The second one, after
    // next(), leaves "b 2" as the current record and the count at 2; it neither goes back to "a 1"
    // nor moves on to the end.
    std::istringstream in("a 1\nb 2\n");
    RecordEnumerator<std::string, int> enor(in);
    enor.first();
    enor.next();
    enor.first();
    EXPECT_EQ(std::get<0>(enor.current()), "b");
    EXPECT_EQ(enor.itemNumber(), 2U);
}

TEST(RecordEnumerator, StreamFailedBeforeTheWalkIsAReadError)
{
    std::istringstream in("a 1");
    // These are the same flags that an ordinary read leaves when it finds nothing more. Set before
    // the walk they still make an error, so the walk isn't mistaken for one over an empty input.
    in.setstate(std::ios_base::failbit | std::ios_base::eofbit);
    RecordEnumerator<std::string, int> enor(in);
    EXPECT_THROW(enor.first(), StreamError);
    // The record that couldn't be read is counted, as in the rows for read errors, where a failure
    // after one good record is reported at record 2.
    EXPECT_EQ(enor.itemNumber(), 1U);
}

// Records read where they lie in the buffer's block and records read the
// careful way, side by side: each input is walked whole (every record but
// the odd one in one block) and in blocks of sizes that cut some records and
// not others; every way gives the same records and the same ending.
class RecordInPlaceTest : public testing::TestWithParam<Input> {};

// Walks the text in several block sizes and once from a string buffer, and compares each walk with
// the row, so the ways of reading are also equal to one another. It doesn't look at thenFail, so a
// row with `fails` would be walked to a normal end; the rows here all say `clean`.
TEST_P(RecordInPlaceTest, SameRecordsWhereverTheBlocksEnd)
{
    const Input& c = GetParam();
    // For "a,1\nb,2" blocks of 4 end right after the first record, blocks of 5 cut the second
    // after its b, and blocks of 7 hold the whole text. 64 takes short inputs in one piece, while
    // the rows with 20000 digits are cut at each of these sizes.
    for (const std::size_t block :
         {std::size_t{4}, std::size_t{5}, std::size_t{7}, std::size_t{64}}) {
        BlockBuffer blocks(c.text, block);
        std::istream in(&blocks);
        const Walk w = c.walk(in);
        EXPECT_EQ(w.records, c.records) << "in blocks of " << block;
        EXPECT_EQ(w.ending, c.ending) << "in blocks of " << block;
    }
    // The standard string buffer stands in for BlockBuffer here. As before, the stream only points
    // to it, so it has to be declared first.
    std::stringbuf text(c.text, std::ios_base::in);
    std::istream whole(&text);
    const Walk w = c.walk(whole);
    EXPECT_EQ(w.records, c.records);
    EXPECT_EQ(w.ending, c.ending);
}

// An unsigned field still takes a minus sign: "-0" is 0, and "-1" is out of range, not malformed.
// 4294967295 is the largest value of a 32-bit unsigned.
const auto nameCount = &walk<Split::COMMA, Head::NONE, std::string, unsigned>;
const auto tabbedThree = &walk<Split::TAB, Head::NONE, std::string, std::string, int>;
const auto blankWords = &walk<Split::BLANKS, Head::NONE, std::string, std::string>;
// String fields accept any text, so a header that doesn't match can't fail as a bad record.
// "name,scor" simply becomes record 1, whereas with an int field "name,points" ends the walk.
const auto namedWords = &walk<Split::COMMA, Head::NAMED, std::string, std::string>;
const auto anyWords = &walk<Split::COMMA, Head::ANY, std::string, std::string>;
const auto tabbedWords = &walk<Split::TAB, Head::NONE, std::string, std::string>;
// Makes a number far longer than the blocks used above. 20000 zeros followed by 5 are still the
// value 5, so leading zeros must neither overflow nor push the last digit out.
const std::string zeros(20000, '0');
// The same length, but out of range for an int. The error's text doesn't repeat all of it: the row
// expects only the first ItemReader<int>::kept digits.
const std::string nines(20000, '9');

// Many rows put an odd record next to plain ones, so that one walk has to change between the two
// ways of reading and keep its counts right. In CrBeforeTheLineEndOnly, "a\r,1\r\r\n", only the
// last CR belongs to the line end: the first stays in the string, giving [a\r], and the second is
// a blank after the number, giving [1].
INSTANTIATE_TEST_SUITE_P(
    Inputs,
    RecordInPlaceTest,
    testing::Values(
        Input{"QuotedBetweenPlainRecords",
              "a,1\n\"b,c\",2\n\"d\",3\n",
              nameScore,
              clean,
              {"1: [a][1]", "2: [b,c][2]", "3: [d][3]"},
              "end after 3"},
        Input{"QuoteInsideAfterPlain",
              "a,1\nb\"c,2\n",
              nameScore,
              clean,
              {"1: [a][1]", "2: [b\"c][2]"},
              "end after 2"},
        Input{"NumbersTheCarefulWay",
              "a,+5\nb, 6\nc,07\nd,-0\n",
              nameScore,
              clean,
              {"1: [a][5]", "2: [b][6]", "3: [c][7]", "4: [d][0]"},
              "end after 4"},
        Input{"MinusZeroUnsigned",
              "a,-0\nb,4294967295\n",
              nameCount,
              clean,
              {"1: [a][0]", "2: [b][4294967295]"},
              "end after 2"},
        Input{"NegativeUnsigned",
              "a,1\nb,-1\n",
              nameCount,
              clean,
              {"1: [a][1]"},
              "out of range at record 2, line 2, field 2: [-1]"},
        Input{"CrBeforeTheLineEndOnly",
              "a\r,1\r\r\nb,2\r\n",
              nameScore,
              clean,
              {"1: [a\r][1]", "2: [b][2]"},
              "end after 2"},
        Input{"TabSeparatedLeadingTab",
              "\ta\t1\na\t\t2\n",
              tabbedThree,
              clean,
              {"1: [][a][1]", "2: [a][][2]"},
              "end after 2"},
        Input{"BlankSeparatedCrLfAndTrailingBlanks",
              "ada 36 \r\n\r\n  bob\t7\n",
              blankNameScore,
              clean,
              {"1: [ada][36]", "3: [bob][7]"},
              "end after 2"},
        Input{"BlankSeparatedTooMany",
              "a 1\nb 2 3\n",
              blankNameScore,
              clean,
              {"1: [a][1]"},
              "malformed at record 2, line 2, field 3: [3]"},
        Input{"BadFieldAfterPlainRecords",
              "a,1\nb,2\nc,2x\n",
              nameScore,
              clean,
              {"1: [a][1]", "2: [b][2]"},
              "malformed at record 3, line 3, field 2: [2x]"},
        Input{"TooFewAfterPlainRecords",
              "a,1\n\nb\n",
              nameScore,
              clean,
              {"1: [a][1]"},
              "malformed at record 2, line 3, field 2: []"},
        Input{"LongNumberInALine",
              "a," + zeros + "5\nb,6\n",
              nameScore,
              clean,
              {"1: [a][5]", "2: [b][6]"},
              "end after 2"},
        Input{"LongNumberOutOfRange",
              "a,1\nb," + nines + "\n",
              nameScore,
              clean,
              {"1: [a][1]"},
              "out of range at record 2, line 2, field 2: [" +
                  nines.substr(0, faktorialis::detail::ItemReader<int>::kept) + "]"},
        Input{"LastLineWithoutLineEnd",
              "a,1\nb,2",
              nameScore,
              clean,
              {"1: [a][1]", "2: [b][2]"},
              "end after 2"},
        Input{"CrLfAfterAStringField",
              "a,b\r\nc,d\r\n",
              twoWords,
              clean,
              {"1: [a][b]", "2: [c][d]"},
              "end after 2"},
        Input{"CrLfAfterAQuotedField",
              "x,\"a\"\r\ny,\"b\"\r\n",
              twoWords,
              clean,
              {"1: [x][a]", "2: [y][b]"},
              "end after 2"},
        Input{"LoneCrAfterAQuoteInALine",
              "a,1\n\"b\"\rc,2\n",
              nameScore,
              clean,
              {"1: [a][1]"},
              "malformed at record 2, line 2, field 1: [b]"},
        Input{"BlankLineIsNoStringRecord",
              "a\n \t\r\nb\n",
              oneWord,
              clean,
              {"1: [a]", "3: [b]"},
              "end after 2"},
        Input{"BlankLinesOfTabsSplitAtTabsAreRecords",
              "a\tb\n\t\n \n\t \nc\td\n",
              tabbedWords,
              clean,
              {"1: [a][b]", "2: [][]", "4: [][ ]", "5: [c][d]"},
              "end after 4"},
        Input{"LastFieldHoldsNoSeparator",
              "a,b\nc,d,e\n",
              twoWords,
              clean,
              {"1: [a][b]"},
              "malformed at record 2, line 2, field 3: [e]"},
        Input{"QuoteAfterLeadingBlanksIsText",
              " \"a\",1\nb, \"c\"\n",
              twoWords,
              clean,
              {"1: [ \"a\"][1]", "2: [b][ \"c\"]"},
              "end after 2"},
        Input{"BlankSeparatedTooFewStrings",
              "a b\nc\n",
              blankWords,
              clean,
              {"1: [a][b]"},
              "malformed at record 2, line 2, field 2: []"},
        Input{"BlankSeparatedTooManyStrings",
              "a b\nc d e\n",
              blankWords,
              clean,
              {"1: [a][b]"},
              "malformed at record 2, line 2, field 3: [e]"},
        Input{"NamedHeaderOfStringFields",
              "name,score\na,b\n",
              namedWords,
              clean,
              {"2: [a][b]"},
              "end after 1"},
        Input{
            "AnyHeaderOfStringFields", "x,y\na,b\n", anyWords, clean, {"2: [a][b]"}, "end after 1"},
        Input{"NamedHeaderCutShortIsARecord",
              "name,scor\na,b\n",
              namedWords,
              clean,
              {"1: [name][scor]", "2: [a][b]"},
              "end after 2"}),
    [](const testing::TestParamInfo<Input>& row) { return row.param.name; });

TEST(RecordEnumerator, HexFlagReadsIntegerFieldsInBase16)
{
    // The flag is set on the stream, not on the enumerator, and the fields follow it: "ff" is 255,
    // "0x10" is 16 with its prefix accepted, and "-A" is -10.
    std::istringstream in("a,ff\nb,0x10\nc,-A\n");
    in >> std::hex;
    RecordEnumerator<std::string, int> enor(in, ',');
    std::vector<int> scores;
    for (enor.first(); !enor.end(); enor.next()) {
        scores.push_back(std::get<1>(enor.current()));
    }
    EXPECT_EQ(scores, (std::vector<int>{255, 16, -10}));
}

// The base flags apply to every field, whether it lies whole in the block or
// is cut: "10" is sixteen in hex and eight in octal, "-A" is no octal.
TEST(RecordEnumerator, BaseFlagsApplyWhereverTheBlocksEnd)
{
    // All three numbers are valid in both bases but have different values, so a field read in the
    // wrong base shows up at once. In hex they are 16, 23 and -18, in octal 8, 15 and -10, and
    // decimal would give 10, 17 and -12.
    const std::string text = "a,10\nb,17\nc,-12\n";
    // Blocks of 3 split the text into "a,1", "0\nb", ",17" and so on: the first number is cut
    // between its digits and the second lies whole in its block. Both have to be read in the same
    // base.
    for (const std::size_t block : {std::size_t{0}, std::size_t{3}, std::size_t{64}}) {
        for (const bool hex : {true, false}) {
            BlockBuffer blocks(text, block);
            std::istream in(&blocks);
            in >> (hex ? std::hex : std::oct);
            RecordEnumerator<std::string, int> enor(in, ',');
            std::vector<int> scores;
            for (enor.first(); !enor.end(); enor.next()) {
                scores.push_back(std::get<1>(enor.current()));
            }
            EXPECT_EQ(scores,
                      hex ? (std::vector<int>{16, 23, -18}) : (std::vector<int>{8, 15, -10}))
                << (hex ? "hex" : "oct") << ", blocks of " << block;
        }
    }
}

TEST(RecordEnumerator, TiedOutputIsFlushedBeforeEachRecord)
{
    std::istringstream in("a,1\nb,2\nc,3\n");
    // Counts the flushes that reach it. The buffer and the stream on top of it stay alive for the
    // whole walk, because `in` keeps only a pointer to the tied stream.
    testing_buffers::FlushBuffer counter;
    std::ostream prompt(&counter);
    in.tie(&prompt);
    RecordEnumerator<std::string, int> enor(in, ',');
    std::vector<int> flushes;
    for (enor.first(); !enor.end(); enor.next()) {
        // Taken after each record has been read. A record of two fields adds one flush and not
        // two, and the first one comes with first(). What next() does when it meets the end isn't
        // recorded, since the loop stops there.
        flushes.push_back(counter.flushes);
    }
    EXPECT_EQ(flushes, (std::vector<int>{1, 2, 3}));
}

// Every failure of the stream is a READ_ERROR that ends the walk: a tied
// stream whose flush throws, in first() and in next(), and a buffer failing
// under the stream's own exception mask.
TEST(RecordEnumerator, FailuresOfTheStreamAreReadErrorsThatEndTheWalk)
{
    // The enumerator is made by a function that returns it by value. That works although it can't
    // be copied, because a returned temporary is built directly in its place. The last argument
    // receives the errors and has nothing further to check here.
    testing_buffers::expectFailedFlushesEndTheWalk(
        "a,1\nb,2\n",
        [](std::istream& in) { return RecordEnumerator<std::string, int>(in, ','); },
        [](const StreamError&) {});
    FailingBuffer failing("a,1\nb,");
    std::istream broken(&failing);
    // With this mask the stream throws its own std::ios_base::failure as soon as one of the bits
    // is set. The caller of the enumerator still has to see a StreamError. The mask is set while
    // the stream is good, since exceptions() itself throws if a masked bit is already on.
    broken.exceptions(std::ios_base::badbit | std::ios_base::failbit | std::ios_base::eofbit);
    RecordEnumerator<std::string, int> enor(broken, ',');
    // The first record lies completely before the failure and must be delivered; only next(),
    // which runs into "b,", throws.
    enor.first();
    EXPECT_THROW(enor.next(), StreamError);
    EXPECT_TRUE(enor.end());
    // Turning the exception into a StreamError doesn't hide the state: badbit stays on for whoever
    // owns the stream.
    EXPECT_TRUE(broken.bad());
}

TEST(RecordEnumerator, StreamFailedDuringTheWalkIsAReadError)
{
    std::istringstream in("a,1\nb,2\n");
    RecordEnumerator<std::string, int> enor(in, ',');
    enor.first();
    // Something other than the enumerator marks the stream as failed between two records. "b,2" is
    // still unread in it, but next() has to respect the state and must neither deliver that record
    // nor report a normal end.
    in.setstate(std::ios_base::failbit);
    try {
        enor.next();
        ADD_FAILURE() << "no error";
    } catch (const StreamError& e) {
        EXPECT_EQ(e.kind(), StreamError::Kind::READ_ERROR);
        // Record 2 is the one that was about to be read. No field of it had been reached, hence
        // field 0, as in the rows for read errors.
        EXPECT_EQ(e.itemNumber(), 2U);
        EXPECT_EQ(e.field(), 0U);
    }
}

}  // namespace
