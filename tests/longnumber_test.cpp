// Long numbers, read every way a text reaches ItemReader: whole, through a
// StreamEnumerator in blocks of 1, 7 and 4096 bytes, with no get area and
// from an istringstream, and as a RecordEnumerator field, plain (whole and in
// blocks of 7 bytes) and quoted.
// Each row has one answer for all of them. Then the base a stream is set to,
// taken for the first item read inline.
#include <algorithm>
#include <cstddef>
#include <ios>
#include <istream>
#include <iterator>
#include <limits>
#include <locale>
#include <random>
#include <sstream>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

#include <gtest/gtest.h>

#include "detail/itemreader.hpp"
#include "fixtures.hpp"
#include "recordenumerator.hpp"
#include "stream_buffers.hpp"
#include "streamenumerator.hpp"

namespace {

using faktorialis::detail::ItemReader;
using testing_fixtures::kindName;

enum class Way {
    WHOLE,
    BLOCKS_1,
    BLOCKS_7,
    BLOCKS_4096,
    NO_GET_AREA,
    STRING_STREAM,
    FIELD,
    FIELD_IN_BLOCKS_7,
    QUOTED
};

std::string wayName(Way way)
{
    switch (way) {
    case Way::WHOLE:
        return "Whole";
    case Way::BLOCKS_1:
        return "Blocks1";
    case Way::BLOCKS_7:
        return "Blocks7";
    case Way::BLOCKS_4096:
        return "Blocks4096";
    case Way::NO_GET_AREA:
        return "NoGetArea";
    case Way::STRING_STREAM:
        return "StringStream";
    case Way::FIELD:
        return "Field";
    case Way::FIELD_IN_BLOCKS_7:
        return "FieldInBlocks7";
    default:
        return "QuotedField";
    }
}

// Every digit that tells the value apart.
template <typename Item>
std::string shown(const Item& item)
{
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out.precision(std::numeric_limits<Item>::max_digits10);
    out << item;
    return out.str();
}

// The item of a walk over `in` that holds the text and then 7, or its error.
template <typename Item>
std::string walked(std::istream& in, std::ios_base::fmtflags base)
{
    in.setf(base, std::ios_base::basefield);
    StreamEnumerator<Item> enor(in);
    try {
        enor.first();
        const std::string got = shown(enor.current());
        enor.next();
        if (enor.end() || enor.current() != Item(7)) {
            return got + ", not then 7";
        }
        enor.next();
        return enor.end() ? got : got + ", not then the end";
    } catch (const StreamError& e) {
        EXPECT_LE(e.text().size(), ItemReader<Item>::kept) << "the error holds the whole text";
        EXPECT_EQ(e.itemNumber(), 1U);
        return kindName(e.kind());
    }
}

// The record `a,<field>,7`, its middle field read as an Item, from an
// istringstream or in blocks of `block` bytes.
template <typename Item>
std::string recorded(const std::string& field, std::ios_base::fmtflags base, std::size_t block = 0)
{
    std::istringstream whole("a," + field + ",7\n");
    testing_buffers::BlockBuffer buffer("a," + field + ",7\n", block);
    std::istream blocks(&buffer);
    std::istream& in = block == 0 ? static_cast<std::istream&>(whole) : blocks;
    in.setf(base, std::ios_base::basefield);
    RecordEnumerator<std::string, Item, int> enor(in, ',');
    try {
        enor.first();
        const auto [a, item, seven] = enor.current();
        const std::string got = shown(item);
        if (a != "a" || seven != 7) {
            return got + ", not between a and 7";
        }
        enor.next();
        return enor.end() ? got : got + ", not then the end";
    } catch (const StreamError& e) {
        EXPECT_EQ(e.field(), 2U);
        EXPECT_LE(e.text().size(), ItemReader<Item>::kept) << "the error holds the whole text";
        return kindName(e.kind());
    }
}

// `text` read as an Item in `base` by `way`, as shown() prints it, or why it
// is no Item; "n/a" where the way can't carry the text as one item (a blank
// splits a token, a separator or line end a field, a quote a quoted field).
template <typename Item, int radix = 10>
std::string readBy(const std::string& text, Way way)
{
    const std::ios_base::fmtflags base = radix == 16  ? std::ios_base::hex
                                         : radix == 8 ? std::ios_base::oct
                                                      : std::ios_base::dec;
    const bool token = text.find_first_of(" \t\n\v\f\r") == std::string::npos;
    switch (way) {
    case Way::WHOLE: {
        ItemReader<Item> reader(base);
        Item item{};
        StreamError::Kind why = StreamError::Kind::READ_ERROR;
        return reader.read(text, item, why) ? shown(item) : kindName(why);
    }
    case Way::BLOCKS_1:
    case Way::BLOCKS_7:
    case Way::BLOCKS_4096:
    case Way::NO_GET_AREA: {
        if (!token) {
            return "n/a";
        }
        const std::size_t block = way == Way::BLOCKS_1      ? 1
                                  : way == Way::BLOCKS_7    ? 7
                                  : way == Way::NO_GET_AREA ? 0
                                                            : 4096;
        testing_buffers::BlockBuffer buffer(" " + text + "\n7\n", block);
        std::istream in(&buffer);
        return walked<Item>(in, base);
    }
    case Way::STRING_STREAM: {
        if (!token) {
            return "n/a";
        }
        std::istringstream in(" " + text + "\n7\n");
        return walked<Item>(in, base);
    }
    case Way::FIELD:
    case Way::FIELD_IN_BLOCKS_7:
        if (text.find_first_of(",\n\r\"") != std::string::npos) {
            return "n/a";
        }
        return recorded<Item>(text, base, way == Way::FIELD ? 0 : 7);
    default:
        if (text.find('"') != std::string::npos) {
            return "n/a";
        }
        return recorded<Item>('"' + text + '"', base);
    }
}

struct Row {
    const char* name;
    std::string (*read)(const std::string&, Way);
    std::string text;
    // The value, as a short text of the same number in the same base read
    // whole, or why the text is no item.
    std::string expected;
};

void PrintTo(const Row& r, std::ostream* os)
{
    *os << r.name;
}

const auto asInt = &readBy<int>;
const auto asUnsigned = &readBy<unsigned>;
const auto asLongLong = &readBy<long long>;
const auto asHex = &readBy<int, 16>;
const auto asOct = &readBy<int, 8>;
const auto asFloat = &readBy<float>;
const auto asDouble = &readBy<double>;
const auto asLongDouble = &readBy<long double>;
const std::string oor = "out of range";
const std::string bad = "malformed";
const std::string Z(20000, '0');
const std::string ones(20000, '1');
const std::string blanks(20000, ' ');

const std::vector<Row> rows{
    // Texts that are no numbers, however long.
    Row{"ZerosThenMinus", asInt, Z + "-5", bad},
    Row{"ZerosThenPlus", asInt, Z + "+", bad},
    Row{"ZerosThenLetter", asInt, Z + "x", bad},
    Row{"DigitsThenLetter", asInt, std::string(20000, '7') + "x", bad},
    Row{"DigitsThenSecondNumber", asInt, "5" + blanks + "7", bad},
    Row{"DoubleThenSecondNumber", asDouble, "5" + blanks + "7", bad},
    Row{"LinesInsideADouble", asDouble, "0." + std::string(17916, '\n') + "0", bad},
    Row{"BlankInsideALongFraction", asDouble, "-." + std::string(16668, '1') + " 1", bad},
    Row{"TwoPoints", asDouble, "1." + Z + "0.5", bad},
    Row{"TwoExponents", asDouble, "1e" + Z + "e5", bad},
    Row{"ExponentSignAfterDigits", asDouble, "5e" + Z + "+", bad},
    Row{"ExponentWithoutDigits", asDouble, ones + "e", bad},
    Row{"ZerosThenX", asHex, Z + "x1", bad},
    Row{"PrefixThenNoHexDigit", asHex, "0x" + Z + "g", bad},
    Row{"NoOctalDigit", asOct, Z + "8", bad},
    // In range: leading zeros, long exponents of zeros, long fractions.
    Row{"LeadingZeros", asInt, Z + "5", "5"},
    Row{"ZerosAlone", asInt, Z, "0"},
    Row{"PlusThenZeros", asInt, "+" + Z + "7", "7"},
    Row{"MinusThenZeros", asInt, "-" + Z + "1", "-1"},
    Row{"BlanksAround", asInt, blanks + Z + "5" + blanks, "5"},
    Row{"IntMax", asInt, Z + "2147483647", "2147483647"},
    Row{"IntMin", asInt, "-" + Z + "2147483648", "-2147483648"},
    Row{"LongLongMin", asLongLong, "-" + Z + "9223372036854775808", "-9223372036854775808"},
    Row{"MinusZeroUnsigned", asUnsigned, "-" + Z, "0"},
    Row{"PrefixThenZeros", asHex, "0x" + Z + "1", "1"},
    Row{"PrefixThenZerosAlone", asHex, "0x" + Z, "0"},
    Row{"HexMax", asHex, "-0X" + Z + "7fffffff", "-7fffffff"},
    Row{"Octal", asOct, Z + "17", "17"},
    Row{"FractionOfZerosThenExponent", asDouble, "0." + Z + "1e20000", "0.1"},
    Row{"FloatFractionOfZerosThenExponent", asFloat, "0." + Z + "1e20000", "0.1"},
    Row{"LongDoubleFractionOfZerosThenExponent", asLongDouble, "0." + Z + "1e20000", "0.1"},
    Row{"ExponentOfZeros", asDouble, "5e" + Z, "5"},
    Row{"NegativeExponentOfZeros", asDouble, "5e-" + Z + "1", "0.5"},
    Row{"ZerosThenPoint", asDouble, Z + ".5", "0.5"},
    Row{"ZerosThenBarePoint", asDouble, Z + ".", "0"},
    Row{"PointThenZeros", asDouble, "." + Z, "0"},
    Row{"MinusZeros", asDouble, "-" + Z, "-0"},
    Row{"ZerosThenExponent", asDouble, Z + "e5", "0"},
    Row{"ZeroWithLongExponent", asDouble, "0e" + std::string(20000, '9'), "0"},
    Row{"FractionOfZeros", asDouble, "1." + Z, "1"},
    Row{"LongFractionThenExponent", asDouble, "0." + ones + "e3", "111.11111111111111"},
    Row{"FractionOfZerosThenNegativeExponent", asDouble, "1." + Z + "e-5", "1e-05"},
    Row{"LongIntegerThenNegativeExponent", asDouble, "1" + Z + "e-20000", "1"},
    Row{"LongDoubleLongIntegerThenExponent", asLongDouble, "1" + Z + "e-16000", "1e4000"},
    Row{"HalfwayRoundsToEven", asDouble, "9007199254740993." + Z, "9007199254740992"},
    Row{"PastHalfwayRoundsUp", asDouble, "9007199254740993." + Z + "1", "9007199254740994"},
    // Beyond the type.
    Row{"LongInteger", asInt, "1" + Z, oor},
    Row{"AboveIntMax", asInt, Z + "2147483648", oor},
    Row{"MinusUnsigned", asUnsigned, "-" + Z + "1", oor},
    Row{"AboveHexMax", asHex, Z + "80000000", oor},
    Row{"LongDoubleInteger", asDouble, "1" + Z, oor},
    Row{"Underflow", asDouble, "0." + Z + "1", oor},
    Row{"LongDoubleUnderflow", asLongDouble, "-0." + Z + "1", oor},
    Row{"LongExponent", asDouble, "1e" + std::string(20000, '9'), oor},
    Row{"LongNegativeExponent", asDouble, "1e-" + std::string(20000, '9'), oor},
    Row{"ExponentPastZeros", asDouble, "5e+" + Z + "400", oor}};

// The expected answer of `r`, its value read from the short text.
std::string expected(const Row& r)
{
    return r.expected == bad || r.expected == oor ? r.expected : r.read(r.expected, Way::WHOLE);
}

class LongNumberTest : public testing::TestWithParam<std::tuple<Row, Way>> {};

TEST_P(LongNumberTest, ReadsAsTheWholeTextAtEveryLength)
{
    const auto& [row, way] = GetParam();
    const std::string got = row.read(row.text, way);
    if (got != "n/a") {
        EXPECT_EQ(got, expected(row));
    }
}

INSTANTIATE_TEST_SUITE_P(Texts,
                         LongNumberTest,
                         testing::Combine(testing::ValuesIn(rows),
                                          testing::Values(Way::WHOLE,
                                                          Way::BLOCKS_1,
                                                          Way::BLOCKS_7,
                                                          Way::BLOCKS_4096,
                                                          Way::NO_GET_AREA,
                                                          Way::STRING_STREAM,
                                                          Way::FIELD,
                                                          Way::FIELD_IN_BLOCKS_7,
                                                          Way::QUOTED)),
                         [](const testing::TestParamInfo<std::tuple<Row, Way>>& row) {
                             return std::string(std::get<0>(row.param).name) +
                                    wayName(std::get<1>(row.param));
                         });

// Every row is read whole and at least one other way.
TEST(LongNumber, EveryRowIsReadTwoWays)
{
    for (const Row& r : rows) {
        int ways = 0;
        for (const Way way : {Way::BLOCKS_4096, Way::FIELD, Way::QUOTED}) {
            ways += r.read(r.text, way) != "n/a" ? 1 : 0;
        }
        EXPECT_GE(ways, 1) << r.name;
    }
}

// Random long numbers: blanks, a sign, runs of zeros and of digits, a
// point, an exponent (floating point), one in three with a stray character
// put in somewhere. Read in random pieces, each reads as it does whole.
template <typename Item, int radix = 10>
void randomTextsReadAsWhole(unsigned seed)
{
    const std::ios_base::fmtflags base = radix == 16  ? std::ios_base::hex
                                         : radix == 8 ? std::ios_base::oct
                                                      : std::ios_base::dec;
    constexpr bool floating = std::is_floating_point_v<Item>;
    std::mt19937 random(seed);
    const auto chance = [&](unsigned n) { return random() % n == 0; };
    // Mostly zeros, a few other digits, some long runs.
    const auto digits = [&](std::string& text) {
        const unsigned runs = random() % 4;
        for (unsigned i = 0; i < runs; ++i) {
            const std::size_t n = chance(2) ? random() % 20000 : random() % 20;
            text += std::string(n, chance(3) ? "1795"[random() % 4] : '0');
        }
    };
    const std::string stray = "09.eE+- xf";
    int values = 0;
    for (int round = 0; round < 300; ++round) {
        std::string text(chance(4) ? random() % 20000 : 0, ' ');
        if (chance(2)) {
            text += chance(2) ? '-' : '+';
        }
        if (radix == 16 && chance(2)) {
            text += "0x";
        }
        digits(text);
        text += chance(3) ? "1" : "";
        if (floating && chance(2)) {
            text += '.';
            digits(text);
        }
        if (floating && chance(2)) {
            text += chance(2) ? "e" : "e-";
            digits(text);
            text += chance(2) ? "3" : "";
        }
        text += std::string(chance(4) ? random() % 20000 : 0, ' ');
        if (chance(3)) {
            text.insert(random() % (text.size() + 1), 1, stray.at(random() % stray.size()));
        }
        ItemReader<Item> whole(base);
        ItemReader<Item> pieces(base);
        for (std::size_t at = 0; at < text.size();) {
            const std::size_t n = std::min<std::size_t>(1 + random() % 5000, text.size() - at);
            const char* const piece = &text.at(at);
            pieces.append(piece, std::next(piece, static_cast<std::ptrdiff_t>(n)));
            at += n;
        }
        Item a{};
        Item b{};
        StreamError::Kind whyA = StreamError::Kind::READ_ERROR;
        StreamError::Kind whyB = StreamError::Kind::READ_ERROR;
        const std::string inOne = whole.read(text, a, whyA) ? shown(a) : kindName(whyA);
        const std::string inPieces = pieces.read(b, whyB) ? shown(b) : kindName(whyB);
        ASSERT_EQ(inPieces, inOne) << "round " << round << ", text begins " << text.substr(0, 60);
        EXPECT_LE(pieces.text().size(), ItemReader<Item>::kept);
        values += inOne != "malformed" && inOne != "out of range" ? 1 : 0;
    }
    EXPECT_GE(values, 50) << "too few of the texts are values";
}

TEST(LongNumber, RandomLongTextsReadInPiecesAsWhole)
{
    randomTextsReadAsWhole<int>(1);
    randomTextsReadAsWhole<unsigned long long>(2);
    randomTextsReadAsWhole<int, 16>(3);
    randomTextsReadAsWhole<short, 8>(4);
    randomTextsReadAsWhole<double>(5);
    randomTextsReadAsWhole<float>(6);
    randomTextsReadAsWhole<long double>(7);
}

// The base the stream is set to is the base of the first item, which is read
// inline, and of the first record.
TEST(LongNumber, FirstItemReadInlineTakesTheStreamsBase)
{
    std::istringstream hex("10 ff\n");
    hex >> std::hex;
    StreamEnumerator<int> tokens(hex);
    tokens.first();
    EXPECT_EQ(tokens.current(), 16);
    tokens.next();
    EXPECT_EQ(tokens.current(), 255);

    std::istringstream oct("10 7\n");
    oct >> std::oct;
    StreamEnumerator<long long> octal(oct);
    octal.first();
    EXPECT_EQ(octal.current(), 8);

    std::istringstream fields("10,ff\n");
    fields >> std::hex;
    RecordEnumerator<int, int> records(fields, ',');
    records.first();
    EXPECT_EQ(records.current(), std::make_tuple(16, 255));
}

}  // namespace
