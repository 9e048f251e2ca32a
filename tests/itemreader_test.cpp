// ItemReader without a stream: a table of texts, each with the value read
// or why it is no item; the floating-point rows read by both ways of reading
// floats; long texts given in pieces, in bounded memory; LongNumber against
// the whole-text reading over every short text of a few characters.
#include <algorithm>
#include <charconv>
#include <ios>
#include <iterator>
#include <locale>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>
#include <vector>

#include <gtest/gtest.h>

#include "detail/itemreader.hpp"
#include "detail/longnumber.hpp"
#include "detail/numbertext.hpp"
#include "fixtures.hpp"

namespace {

using faktorialis::detail::ItemReader;
using testing_fixtures::kindName;

// Checks how texts become values by turning each answer into a string, the value or the kind of
// failure, and comparing strings. One table drives three suites: a row's function pointer picks
// the Item type and base for the main run, and the other two suites filter the same table by that
// pointer and repeat its rows through the string stream reading of floats and the inline reading
// of integers. Separate tests hold parseInteger() against std::from_chars, and LongNumber against
// the whole-text reading over enumerated texts. The string constants must stand before the table,
// since it is built from them in order of definition.
template <typename Item>
std::string shown(const Item& item)
{
    std::ostringstream out;
    // The classic locale keeps digit grouping or a decimal comma of the global locale out of the
    // strings compared.
    out.imbue(std::locale::classic());
    // The unary plus promotes character types to int, so that the character 7 prints as 55 and not
    // as itself; bool prints as 0 or 1.
    out << +item;
    return out.str();
}

// The value read, as << prints it, or why there is none. The text is given
// in pieces of 4096 bytes, as a stream buffer would hand it on.
template <typename Item, int base = 10>
std::string readAs(const std::string& text)
{
    // Any `base` other than 16 or 8 means decimal.
    ItemReader<Item> reader(base == 16  ? std::ios_base::hex
                            : base == 8 ? std::ios_base::oct
                                        : std::ios_base::dec);
    // An empty text appends nothing, so read() then answers for a reader that was given no bytes.
    // substr() cuts the last piece short: 40001 bytes come as nine pieces of 4096 and one of 3137.
    for (std::size_t i = 0; i < text.size(); i += 4096) {
        const std::string_view piece = std::string_view(text).substr(i, 4096);
        reader.append(piece.data(), piece.data() + piece.size());
    }
    // Checked before read(), on what append() alone has kept. EXPECT and not ASSERT, because a
    // fatal assertion can only stand in a function returning void.
    EXPECT_LE(reader.text().size(), ItemReader<Item>::kept) << "memory beyond the bound";
    Item item{};
    // No row expects READ_ERROR, so it is only a start value that a failing read() has to replace
    // with its own reason.
    StreamError::Kind why = StreamError::Kind::READ_ERROR;
    return reader.read(item, why) ? shown(item) : kindName(why);
}

// `read` is both the function to call and the key by which the later suites recognise the row's
// type and base. `name` becomes part of the test's name, so it has to be unique in the table and
// made of letters and digits.
struct Row {
    const char* name;
    std::string (*read)(const std::string&);
    std::string text;
    std::string expected;
};

// GoogleTest finds this by argument-dependent lookup and prints the name in its messages, where
// the text itself may run to tens of thousands of characters.
void PrintTo(const Row& r, std::ostream* os)
{
    *os << r.name;
}

class ItemReaderTest : public testing::TestWithParam<Row> {};

TEST_P(ItemReaderTest, ReadsTheWholeTextOrSaysWhyNot)
{
    // `text` goes in as it stands, and `expected` is compared character by character, so it has to
    // be spelled as shown() prints it: "+7" is expected as "7", "ff" in hex as "255".
    EXPECT_EQ(GetParam().read(GetParam().text), GetParam().expected);
}

// Each pointer is a different instantiation, so comparing a row's `read` with one of these tells
// its Item and base. A new one also needs a branch in the suites that choose by pointer, whose
// last branch takes whatever is left.
const auto asInt = &readAs<int>;
const auto asShort = &readAs<short>;
const auto asUnsigned = &readAs<unsigned>;
const auto asLongLong = &readAs<long long>;
const auto asULongLong = &readAs<unsigned long long>;
const auto asHex = &readAs<int, 16>;
const auto asOct = &readAs<int, 8>;
const auto asFloat = &readAs<float>;
const auto asDouble = &readAs<double>;
const auto asLongDouble = &readAs<long double>;
const std::string oor = "out of range";
const std::string bad = "malformed";
// 400 zeros after the point push a following 1 below the smallest double, and 5000 do so for an
// x87 long double. The runs of 40000 span several pieces of 4096 bytes, so that state has to carry
// over from one append() to the next.
const std::string zeros400(400, '0');
const std::string zeros5000(5000, '0');
const std::string zeros40000(40000, '0');
const std::string blanks40000(40000, ' ');

// Values are expected with the six significant digits << gives by default: 4e-320 is rounded to a
// multiple of the smallest subnormal and prints as 3.99996e-320, and 40000 ones with e-39990 leave
// ten digits before the point, 1.11111e+09. A stray character outranks overflow, so 99999999999x
// is malformed. A minus before a nonzero unsigned number is out of range and doesn't wrap. The
// long double rows need a type with a wider exponent than double, holding 1e400 but not 1e4933.
const std::vector<Row> texts{
    // Limits and one past them.
    Row{"IntMin", asInt, "-2147483648", "-2147483648"},
    Row{"IntMax", asInt, "2147483647", "2147483647"},
    Row{"BelowIntMin", asInt, "-2147483649", oor},
    Row{"AboveIntMax", asInt, "2147483648", oor},
    Row{"ShortMin", asShort, "-32768", "-32768"},
    Row{"BelowShortMin", asShort, "-32769", oor},
    Row{"AboveShortMax", asShort, "32768", oor},
    Row{"UnsignedMax", asUnsigned, "4294967295", "4294967295"},
    Row{"AboveUnsignedMax", asUnsigned, "4294967296", oor},
    Row{"LongLongMin", asLongLong, "-9223372036854775808", "-9223372036854775808"},
    Row{"BelowLongLongMin", asLongLong, "-9223372036854775809", oor},
    Row{"ULongLongMax", asULongLong, "18446744073709551615", "18446744073709551615"},
    Row{"AboveULongLongMax", asULongLong, "18446744073709551616", oor},
    Row{"FloatMax", asFloat, "3.4e38", "3.4e+38"},
    Row{"AboveFloatMax", asFloat, "3.5e38", oor},
    Row{"AboveDoubleMax", asDouble, "1.8e308", oor},
    Row{"LongDoubleHoldsWhatDoubleCant", asLongDouble, "1e400", "1e+400"},
    Row{"AboveLongDoubleMax", asLongDouble, "1e4933", oor},
    // Signs.
    Row{"Plus", asInt, "+7", "7"},
    Row{"MinusZeroUnsigned", asUnsigned, "-0", "0"},
    Row{"MinusOneUnsigned", asUnsigned, "-1", oor},
    Row{"PlusMinus", asInt, "+-5", bad},
    Row{"MinusPlus", asInt, "-+5", bad},
    Row{"TwoMinus", asInt, "--5", bad},
    Row{"SignAlone", asInt, "-", bad},
    Row{"PlusMinusDouble", asDouble, "+-5", bad},
    Row{"PlusDouble", asDouble, "+2.5", "2.5"},
    Row{"Empty", asInt, "", bad},
    Row{"BlanksAround", asInt, " \t12\r ", "12"},
    Row{"BlankInside", asInt, "1 2", bad},
    Row{"DigitsThenLetters", asInt, "12abc", bad},
    Row{"OutOfRangeThenLetters", asInt, "99999999999x", bad},
    // Bases.
    Row{"NoHexByDefault", asInt, "0x1A", bad},
    Row{"Hex", asHex, "ff", "255"},
    Row{"HexWithPrefix", asHex, "0xFF", "255"},
    Row{"NegativeHex", asHex, "-10", "-16"},
    Row{"AboveIntMaxInHex", asHex, "80000000", oor},
    Row{"NoHexDigit", asHex, "g", bad},
    Row{"PrefixAlone", asHex, "0x", bad},
    Row{"PrefixBeforeOneDigit", asHex, "0x5", "5"},
    Row{"NegativeUpperPrefixBeforeOneDigit", asHex, "-0XA", "-10"},
    Row{"PrefixBeforeNoDigit", asHex, "0xg", bad},
    Row{"PrefixAfterZero", asHex, "00x5", bad},
    Row{"Octal", asOct, "17", "15"},
    Row{"NoOctalDigit", asOct, "8", bad},
    // Floating point: the forms, and underflow with and without exponent.
    Row{"PointFirst", asDouble, ".5", "0.5"},
    Row{"PointLast", asDouble, "1.", "1"},
    Row{"PointAlone", asDouble, ".", bad},
    Row{"ExponentWithoutDigits", asDouble, "1e+", bad},
    Row{"Infinity", asDouble, "inf", "inf"},
    Row{"MinusInfinity", asDouble, "-inf", "-inf"},
    Row{"PlusInfinityFloat", asFloat, "+inf", "inf"},
    Row{"Nan", asDouble, "nan", "nan"},
    Row{"NanWithItsSignBit", asLongDouble, " -nan ", "-nan"},
    Row{"NoCapitalInfinity", asDouble, "Inf", bad},
    Row{"NoInfinityWord", asDouble, "infinity", bad},
    Row{"NoNanPayload", asDouble, "nan(1)", bad},
    Row{"NoInfinityAfterTwoSigns", asDouble, "+-inf", bad},
    Row{"NoInfinityAsInt", asInt, "inf", bad},
    Row{"NoHexFloat", asDouble, "0x1p3", bad},
    Row{"ZeroWithHugeNegativeExponent", asDouble, "0e-400", "0"},
    Row{"Subnormal", asDouble, "4e-320", "3.99996e-320"},
    Row{"UnderflowWithExponent", asDouble, "1e-400", oor},
    Row{"UnderflowWithoutExponent", asDouble, "0." + zeros400 + "1", oor},
    Row{"NegativeUnderflowWithoutExponent", asDouble, "-0." + zeros400 + "1", oor},
    Row{"FloatUnderflow", asFloat, "0." + std::string(50, '0') + "1", oor},
    Row{"LongDoubleUnderflow", asLongDouble, "0." + zeros5000 + "1", oor},
    Row{"LongDoubleUnderflowWithExponent", asLongDouble, "-1e-5000", oor},
    // Very long texts, in bounded memory.
    Row{"LeadingZerosOfAnInt", asInt, zeros40000 + "5", "5"},
    Row{"LeadingZerosAfterASign", asInt, "-" + zeros40000 + "1", "-1"},
    Row{"ZerosAlone", asInt, zeros40000, "0"},
    Row{"LongDigits", asInt, std::string(40000, '7'), oor},
    Row{"LongDigitsThenLetter", asInt, std::string(40000, '7') + "x", bad},
    Row{"LongHexDigits", asHex, std::string(40000, 'f'), oor},
    Row{"LongFractionOfZeros", asDouble, "1." + zeros40000, "1"},
    Row{"LongFractionUnderflows", asDouble, "0." + zeros40000 + "1", oor},
    Row{"LongIntegerPartOverflows", asLongDouble, "1" + zeros40000, oor},
    Row{"LongThenExponent", asDouble, std::string(40000, '1') + "e-39990", "1.11111e+09"},
    Row{"LongFractionThenExponent", asDouble, "0." + std::string(40000, '1') + "e3", "111.111"},
    Row{"LongZerosThenExponent", asDouble, "1." + zeros40000 + "e-5", "1e-05"},
    Row{"LongExponentOfZeros", asDouble, "5e" + zeros40000, "5"},
    Row{"ZerosThenPoint", asDouble, zeros40000 + ".5", "0.5"},
    Row{"ZerosOfADouble", asDouble, "-" + zeros40000, "-0"},
    Row{"InfinityAmongLongBlanks", asDouble, blanks40000 + "-inf" + blanks40000, "-inf"},
    Row{"NanAfterLongBlanks", asDouble, blanks40000 + "nan", "nan"},
    Row{"LongTextAfterInfinity", asDouble, "inf" + zeros40000, bad},
    Row{"LongBlanksInsideNan", asDouble, "na" + blanks40000 + "n", bad},
    Row{"LongTextWithTwoPoints", asDouble, "1." + zeros40000 + "0.5", bad},
    Row{"LongTextThenSign", asInt, zeros40000 + "-5", bad},
    Row{"LongTextThenPlus", asInt, zeros40000 + "+", bad},
    Row{"LongHexAfterPrefix", asHex, "0x" + zeros40000 + "1", "1"},
    Row{"LongZerosThenX", asHex, zeros40000 + "x1", bad},
    Row{"LeadingZerosOfADouble", asDouble, zeros40000 + "2.5", "2.5"},
    Row{"LongTextThenBlank", asInt, std::string(40000, '7') + " x", bad}};

INSTANTIATE_TEST_SUITE_P(Texts,
                         ItemReaderTest,
                         testing::ValuesIn(texts),
                         testing_fixtures::RowName());

TEST(ItemReader, LongTextKeepsItsFirstBytes)
{
    // The x is byte 40001, well past what is kept, so text() can't show it; the row
    // LongDigitsThenLetter checks that such a letter still makes the number malformed.
    const std::string text = std::string(40000, '7') + "x";
    ItemReader<int> reader;
    reader.append(text.data(), std::next(text.data(), static_cast<std::ptrdiff_t>(text.size())));
    EXPECT_EQ(reader.text(), std::string(ItemReader<int>::kept, '7'));
}

TEST(ItemReader, StringTakesItsTextExactly)
{
    ItemReader<std::string> reader;
    std::string s;
    StreamError::Kind why = StreamError::Kind::READ_ERROR;
    // The blanks around and inside belong to the string, whereas a number drops those around it
    // and is malformed with one inside.
    ASSERT_TRUE(reader.read(" a b ", s, why));
    EXPECT_EQ(s, " a b ");
}

TEST(ItemReader, CharactersAreNotNumbers)
{
    // A character type takes exactly one character, hence "77" is malformed, while bool is read as
    // a number, hence "2" is out of range and not malformed.
    EXPECT_EQ(readAs<unsigned char>("7"), "55") << "the character 7, not the number";
    EXPECT_EQ(readAs<unsigned char>("77"), bad);
    EXPECT_EQ(readAs<signed char>("a"), "97");
    EXPECT_EQ(readAs<bool>("1"), "1");
    EXPECT_EQ(readAs<bool>("2"), oor);
}

// The string stream way of reading floats, which a standard library without
// a floating-point std::from_chars uses, gives the same results.
class FloatByStreamTest : public testing::TestWithParam<Row> {};

// Goes straight to readFloatByStream() with the whole text, past append() and read(), so this way
// is tested even where read() would use std::from_chars.
template <typename Item>
std::string readByStreamAs(const std::string& text)
{
    ItemReader<Item> reader;
    Item item{};
    StreamError::Kind why = StreamError::Kind::READ_ERROR;
    return reader.readFloatByStream(text, item, why) ? shown(item) : kindName(why);
}

TEST_P(FloatByStreamTest, AgreesWithFromChars)
{
    const Row& r = GetParam();
    // The item type can't be had from the row at run time other than by its pointer. The last
    // branch is long double, as the suite's filter lets only the three floating-point readers
    // through.
    if (r.read == asFloat) {
        EXPECT_EQ(readByStreamAs<float>(r.text), r.expected);
    } else if (r.read == asDouble) {
        EXPECT_EQ(readByStreamAs<double>(r.text), r.expected);
    } else {
        EXPECT_EQ(readByStreamAs<long double>(r.text), r.expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Texts,
                         FloatByStreamTest,
                         testing::ValuesIn([] {
                             std::vector<Row> rows;
                             for (const Row& r : texts) {
                                 // Longer rows stay out because readFloatByStream() gets the row's
                                 // text directly, with no append() before it to cut the text down
                                 // to the bound.
                                 if ((r.read == asFloat || r.read == asDouble ||
                                      r.read == asLongDouble) &&
                                     r.text.size() <= ItemReader<double>::kept) {
                                     rows.push_back(r);
                                 }
                             }
                             return rows;
                         }()),
                         testing_fixtures::RowName());

// readDecimal(), the inline reading of the common integer: what it reads
// from a token (a row without blanks), read() reads the same, and it hands
// over everything else.
template <typename Item, int base = 10>
std::string readDecimalAs(const std::string& area)
{
    const ItemReader<Item> reader(base == 16  ? std::ios_base::hex
                                  : base == 8 ? std::ios_base::oct
                                              : std::ios_base::dec);
    Item item{};
    // Counts the characters of the number, sign and leading zeros included but not the blank after
    // it: "-42 7" gives "-42 of 3".
    std::size_t used = 0;
    return reader.readDecimal(area, item, used) ? shown(item) + " of " + std::to_string(used)
                                                : "handed over";
}

class ReadDecimalTest : public testing::TestWithParam<Row> {};

TEST_P(ReadDecimalTest, ReadsWhatReadReadsOrHandsOver)
{
    const Row& r = GetParam();
    // The blank ends the token inside the area; without it readDecimal() would hand over, as it
    // does for "42", and the comparison below would never be made.
    const std::string area = r.text + " ";
    // Picks the instantiation with the row's own type and base; what is left for the last branch
    // is unsigned long long, as the filter admits integer rows only.
    const std::string got = r.read == asInt        ? readDecimalAs<int>(area)
                            : r.read == asShort    ? readDecimalAs<short>(area)
                            : r.read == asUnsigned ? readDecimalAs<unsigned>(area)
                            : r.read == asLongLong ? readDecimalAs<long long>(area)
                            : r.read == asHex      ? readDecimalAs<int, 16>(area)
                            : r.read == asOct      ? readDecimalAs<int, 8>(area)
                                                   : readDecimalAs<unsigned long long>(area);
    // Handing over is right for any row, so only a value is checked. A row that expects an error
    // must be handed over, since a value ending in " of 3" can't equal "malformed of 3".
    if (got != "handed over") {
        EXPECT_EQ(got, r.expected + " of " + std::to_string(r.text.size()));
    }
}

INSTANTIATE_TEST_SUITE_P(Texts,
                         ReadDecimalTest,
                         testing::ValuesIn([] {
                             std::vector<Row> rows;
                             for (const Row& r : texts) {
                                 const bool integer =
                                     r.read == asInt || r.read == asShort || r.read == asUnsigned ||
                                     r.read == asLongLong || r.read == asULongLong ||
                                     r.read == asHex || r.read == asOct;
                                 // With a blank inside, the two ways answer different questions:
                                 // for "1 2" the inline reading may stop after the 1, while read()
                                 // calls the whole text malformed. The empty text passes this
                                 // filter, and its area is a single blank.
                                 const bool token =
                                     r.text.find_first_of(" \t\n\v\f\r") == std::string::npos;
                                 if (integer && token) {
                                     rows.push_back(r);
                                 }
                             }
                             return rows;
                         }()),
                         [](const testing::TestParamInfo<Row>& row) { return row.param.name; });

// Decimal integers are read eight digits at a time where eight bytes are
// left: every text of 8 and 9 characters from digits and the bytes just
// below and above them, and random longer ones, read as std::from_chars
// reads them whole.
const char* endOf(const std::string& text)
{
    return std::next(text.data(), static_cast<std::ptrdiff_t>(text.size()));
}

// The reference for parsed(): both boil a reading down to the value or one of the same two words,
// so that comparing strings compares value and error at once.
template <typename Int>
std::string fromCharsReading(const std::string& text)
{
    Int value{};
    const char* const end = endOf(text);
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // Malformed is decided before out of range. std::from_chars runs over all the digits even when
    // they overflow, so "99999999999x" as an int reports out of range with `stop` at the x, and
    // the leftover x makes it malformed.
    if (stop != end || error == std::errc::invalid_argument || text.empty()) {
        return "malformed";
    }
    return error == std::errc::result_out_of_range ? "out of range" : std::to_string(value);
}

// parseInteger() gets the bare range of characters, with no ItemReader around it to drop blanks or
// cut the text.
template <typename Int>
std::string parsed(const std::string& text)
{
    Int value{};
    const faktorialis::detail::Parsed p =
        faktorialis::detail::parseInteger<10>(text.data(), endOf(text), value);
    return p == faktorialis::detail::Parsed::VALUE       ? std::to_string(value)
           : p == faktorialis::detail::Parsed::MALFORMED ? "malformed"
                                                         : "out of range";
}

TEST(NumberText, EightDigitsAtATimeAgreeWithFromChars)
{
    const std::string bytes = "09/:";
    // Mismatches are counted and asserted once at the end, so that a broken parser doesn't print
    // hundreds of thousands of failures.
    int mismatches = 0;
    for (const std::size_t length : {std::size_t{8}, std::size_t{9}}) {
        std::string text(length, '0');
        // `n` holds one of the four bytes in each two bits, lowest bits first, so 65536 texts of
        // length 8 and 262144 of length 9 are made. For n = 6 the first two bits give 2, a '/',
        // the next two give 1, a '9', and the text is "/9000000".
        for (std::size_t n = 0; n < (std::size_t{1} << (2 * length)); ++n) {
            for (std::size_t i = 0; i < length; ++i) {
                text[i] = bytes[(n >> (2 * i)) & 3U];
            }
            mismatches += parsed<int>(text) != fromCharsReading<int>(text) ? 1 : 0;
        }
    }
    // The fixed seed makes a failure repeat with the same library; the distributions may draw
    // other texts from it in another one.
    std::mt19937 random(20261225);
    // No '+' here: std::from_chars doesn't accept one, so it can't serve as the reference for such
    // texts.
    const std::string alphabet = "0123456789/:-";
    for (int n = 0; n < 200000; ++n) {
        // 10 to 26 characters lie on both sides of the limits: ten digits may or may not fit an
        // int, 19 a long long and 20 an unsigned long long.
        std::string text(std::uniform_int_distribution<std::size_t>(10, 26)(random), '0');
        // Digits only every other time, else with '/', ':' and '-' among them.
        std::uniform_int_distribution<std::size_t> pick(0, n % 2 == 0 ? 9 : alphabet.size() - 1);
        std::generate(text.begin(), text.end(), [&] { return alphabet[pick(random)]; });
        mismatches += parsed<long long>(text) != fromCharsReading<long long>(text) ? 1 : 0;
        mismatches += parsed<int>(text) != fromCharsReading<int>(text) ? 1 : 0;
        // std::from_chars takes a minus for signed types only, so for an unsigned type a text like
        // "-0" would be malformed by the reference, while the reader accepts it as 0.
        if (text.find('-') == std::string::npos) {
            mismatches +=
                parsed<unsigned long long>(text) != fromCharsReading<unsigned long long>(text) ? 1
                                                                                               : 0;
        }
    }
    EXPECT_EQ(mismatches, 0);
}

TEST(ItemReader, ReadDecimalTakesTheCommonIntegerOnly)
{
    EXPECT_EQ(readDecimalAs<int>("-42 7"), "-42 of 3");
    EXPECT_EQ(readDecimalAs<int>("2147483647\n"), "2147483647 of 10");
    EXPECT_EQ(readDecimalAs<long long>("0000000000000000007\t"), "7 of 19");
    // 19 nines are above the maximum of long long but below that of unsigned long long, which is
    // 18446744073709551615.
    EXPECT_EQ(readDecimalAs<unsigned long long>("9999999999999999999 "),
              "9999999999999999999 of 19");
    EXPECT_EQ(readDecimalAs<int>("-0 "), "0 of 2");
    EXPECT_EQ(readDecimalAs<int>("+42 "), "42 of 3");
    // Leading zeros don't count towards the limit of the type, but they do count in the characters
    // used, here 26.
    EXPECT_EQ(readDecimalAs<int>("00000000000000000000000007 "), "7 of 26");
    // The minimum of each type is read inline, not handed over.
    EXPECT_EQ(readDecimalAs<int>("-2147483648 "), "-2147483648 of 11");
    EXPECT_EQ(readDecimalAs<short>("-32768 "), "-32768 of 6");
    EXPECT_EQ(readDecimalAs<long long>("-9223372036854775808 "), "-9223372036854775808 of 20");
    EXPECT_EQ(readDecimalAs<unsigned long long>("18446744073709551615 "),
              "18446744073709551615 of 20");
    // In "42" and "" nothing in the area shows that the token is over. The others have a blank in
    // front, a letter after the digits, a sign without digits, or a value one past either limit of
    // int.
    for (const char* area : {"42", "", " 42 ", "42x ", "- ", "-2147483649 ", "2147483648 "}) {
        EXPECT_EQ(readDecimalAs<int>(area), "handed over") << area;
    }
    EXPECT_EQ(readDecimalAs<unsigned>("-0 "), "0 of 2");
    EXPECT_EQ(readDecimalAs<unsigned>("-1 "), "handed over");
    EXPECT_EQ(readDecimalAs<unsigned long long>("18446744073709551616 "), "handed over");
    // The extra parentheses keep the macro from taking the comma between the template arguments as
    // its own. Read inline as decimal, the text would wrongly give 12 instead of 18.
    EXPECT_EQ((readDecimalAs<int, 16>("12 ")), "handed over");
    EXPECT_EQ(readDecimalAs<double>("12 "), "handed over");
}

// LongNumber reads every text as the whole-text reading does: each text of
// up to `length` characters over `alphabet`, reduced by a LongNumber (fed one
// character at a time, and in one piece) and read, gives the same value or
// the same error as the text read whole.
template <typename Item>
void agreesOnEveryShortText(std::ios_base::fmtflags base, std::string_view alphabet, int length)
{
    // LongNumber takes the base as a number where ItemReader takes a stream flag; both have to
    // name the same base or the comparison means nothing.
    const unsigned b = base == std::ios_base::hex ? 16U : base == std::ios_base::oct ? 8U : 10U;
    ItemReader<Item> reader(base);
    // One LongNumber serves for all the texts, so this also checks that start() leaves nothing
    // over from the text before.
    faktorialis::detail::LongNumber number;
    std::string text;
    int mismatches = 0;
    const auto check = [&](bool byCharacter) {
        Item whole{};
        StreamError::Kind wholeWhy = StreamError::Kind::READ_ERROR;
        const std::string expected =
            reader.read(text, whole, wholeWhy) ? shown(whole) : kindName(wholeWhy);
        // The order is start(), append() as often as needed, finish(), and only then text().
        number.start(std::is_floating_point_v<Item>, b);
        if (byCharacter) {
            for (const char c : text) {
                number.append(&c, 1);
            }
        } else {
            number.append(text.data(), text.size());
        }
        Item reduced{};
        StreamError::Kind why = StreamError::Kind::READ_ERROR;
        // finish() returning false is itself the answer malformed. Otherwise the reduced text goes
        // through the same reader as the whole one, so any difference comes from the reduction.
        const std::string got =
            number.finish()
                ? (reader.read(number.text(), reduced, why) ? shown(reduced) : kindName(why))
                : kindName(StreamError::Kind::MALFORMED);
        // The count goes up only on a mismatch; the first five are printed, the others just
        // counted for the final check.
        if (got != expected && ++mismatches <= 5) {
            ADD_FAILURE() << '"' << text << "\"" << (byCharacter ? " by character: " : ": ") << got
                          << ", whole " << expected;
        }
    };
    // Every text of 0 to `length` characters, as the digits of a counter.
    std::vector<std::size_t> at;
    for (;;) {
        text.clear();
        for (const std::size_t i : at) {
            text += alphabet[i];
        }
        check(true);
        check(false);
        std::size_t k = 0;
        // Adds one to the counter, with at[0] the fastest place. Over three characters {2, 1}
        // carries to {0, 2}; {2, 2} carries out of every place, leaves {0, 0}, and grows to {0, 0,
        // 0}. Starting with no places makes the empty text the first one checked. The alphabet
        // must not be empty, as a new place starts at its first character.
        while (k < at.size() && at[k] + 1 == alphabet.size()) {
            at[k++] = 0;
        }
        if (k == at.size()) {
            if (at.size() == static_cast<std::size_t>(length)) {
                break;
            }
            at.push_back(0);
        } else {
            ++at[k];
        }
    }
    EXPECT_EQ(mismatches, 0);
}

// What a LongNumber keeps is bounded, however many digits come.
TEST(LongNumber, KeepsBoundedTextWhateverTheLength)
{
    using faktorialis::detail::LongNumber;
    // About a million digits, appended eight times, so the bound is tried with more than eight
    // million digits while the test itself holds only one piece.
    const std::string digits(1 << 20, '7');
    LongNumber number;
    number.start(true, 10);
    number.append("-0.", 3);
    for (int i = 0; i < 8; ++i) {
        number.append(digits.data(), digits.size());
    }
    number.append("e-5", 3);
    ASSERT_TRUE(number.finish());
    // The 32 on top of the digits leaves room for the sign, the point, the exponent and the like.
    EXPECT_LE(number.text().size(), LongNumber::keptDigits + 32);
    EXPECT_EQ(number.text().substr(0, 6), "-0.777");
    // The kept digits end in a 7, then a 1 stands for the dropped ones. Being nonzero, it tells
    // the rounding that the number goes on, so a value that looks exactly halfway between two
    // others still rounds up.
    EXPECT_EQ(number.text().substr(number.text().size() - 5), "71e-5") << "a 1 for the rest";

    number.start(false, 10);
    for (int i = 0; i < 8; ++i) {
        number.append(digits.data(), digits.size());
    }
    ASSERT_TRUE(number.finish());
    // An integer is cut to its first `integerDigits` digits, with no 1 added for the rest.
    // Starting the same object again also shows that the floating-point text is gone.
    EXPECT_EQ(number.text(), std::string(LongNumber::integerDigits, '7'));
}

TEST(LongNumber, ReadsEveryShortIntegerAsTheWholeText)
{
    // The lengths are chosen to reach the limits: 9999 fits a short and 99999 doesn't, with two
    // characters to spare for signs, blanks or zeros. Nine nines fit an int and ten don't, which
    // is why the last line goes up to 11 over an alphabet of only three, 265720 texts.
    agreesOnEveryShortText<short>(std::ios_base::dec, "09+-x \t", 7);
    agreesOnEveryShortText<unsigned>(std::ios_base::dec, "01+- a", 6);
    agreesOnEveryShortText<int>(std::ios_base::dec, "09-", 11);
}

TEST(LongNumber, ReadsEveryShortHexOrOctalIntegerAsTheWholeText)
{
    // fff fits a short and ffff, 65535, doesn't, and six characters still hold "0xffff" or
    // "-0xfff". In octal the 8 is the digit that must be refused.
    agreesOnEveryShortText<short>(std::ios_base::hex, "0fxX-+ g", 6);
    agreesOnEveryShortText<int>(std::ios_base::oct, "078- ", 7);
}

TEST(LongNumber, ReadsEveryShortFloatingPointNumberAsTheWholeText)
{
    // Six characters are enough for overflow and underflow of a double, "9e999" and "9e-999";
    // "9e99" and "1e-99" do the same for float, and "5e5555" is beyond long double.
    agreesOnEveryShortText<double>(std::ios_base::dec, "09.eE+- ", 6);
    agreesOnEveryShortText<float>(std::ios_base::dec, "19.e-", 7);
    agreesOnEveryShortText<long double>(std::ios_base::dec, "05.e+ x", 6);
}

}  // namespace
