/// @file
/// @brief The grammar of a number's text and its reading, as plain functions
/// over characters: integers in base 8, 10 or 16, decimal floating point.
/// ItemReader (detail/itemreader.hpp) reads every number with them, and
/// LongNumber (detail/longnumber.hpp) reduces a text too long to keep to one
/// they read the same.
///
/// @code
/// using faktorialis::detail::Parsed;
/// using faktorialis::detail::parseInteger;
/// const std::string_view text = "-0x1f";
/// int n = 0;
/// parseInteger<16>(text.data(), text.data() + text.size(), n);  // Parsed::VALUE
/// // n == -31
/// @endcode
///
/// The grammar:
///  - an integer is an optional sign (`+` or `-`), then in base 16 an
///    optional `0x` or `0X` (followed by a digit), then one or more digits of
///    the base. `-0` is 0 for an unsigned type; any other negative number is
///    out of range for it;
///  - a floating-point number is an optional sign, then digits with at most
///    one point among them (at least one digit), then optionally `e` or `E`,
///    an optional sign and one or more digits; or an optional sign and `inf`
///    (infinity) or `nan` (a quiet NaN, with its sign bit after a minus),
///    in lower case, as RecordWriting writes them. No other spelling of
///    them (`Infinity`, `NAN`, `nan(1)`) and no hex floats.
///    Too large for the type is out of range, and so is too small to be told
///    from 0 (`1e-400` as double) rather than a silent 0; `0e-400` is 0.
///
/// Nothing else belongs to the text: no blanks (trimBlanks() takes them off
/// first), no locale. A value is never clamped, and the item is written only
/// when the text is a value of its type.
///
/// Cost: one pass over the digits. An integer's first digits (19 in base 10)
/// are read inline without overflow checks, in base 10 eight at a time
/// while eight bytes of the text are left (on a little-endian machine), any
/// more out of line with them.
#ifndef FAKTORIALIS_DETAIL_NUMBERTEXT_HPP
#define FAKTORIALIS_DETAIL_NUMBERTEXT_HPP

#if __cplusplus < 201703L
#error "faktorialis needs C++17 or later (-std=c++17)"
#else

#include <charconv>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <system_error>
#include <type_traits>

#include "blank.hpp"
#include "numberlimits.hpp"

namespace faktorialis::detail {

// NOLINTBEGIN(cppcoreguidelines-pro-bounds-pointer-arithmetic): texts
// are read where they lie, between two pointers.

/// What a number's text reads as.
enum class Parsed {
    /// A value of the type, now in the item.
    VALUE,
    /// Not a number of the grammar.
    MALFORMED,
    /// A number the type can't hold.
    OUT_OF_RANGE
};

/// `text` without its leading and trailing blanks.
constexpr std::string_view trimBlanks(std::string_view text)
{
    while (!text.empty() && isBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

/// The value of `c` as a digit of `Base` (8, 10 or 16), or `Base` or more if
/// it is none.
template <unsigned Base>
constexpr unsigned digitValue(char c)
{
    static_assert(Base == 8 || Base == 10 || Base == 16, "bases 8, 10 and 16");
    const auto d = static_cast<unsigned>(static_cast<unsigned char>(c)) - unsigned{'0'};
    if constexpr (Base == 16) {
        if (d < 10) {
            return d;
        }
        // Folds A-F onto a-f; anything else lands at 16 or beyond.
        const auto letter =
            (static_cast<unsigned>(static_cast<unsigned char>(c)) | 0x20U) - unsigned{'a'};
        return letter < 6 ? letter + 10 : Base;
    } else {
        return d;
    }
}

/// Whether `c` is a digit of `base` (8, 10 or 16).
constexpr bool isDigit(char c, unsigned base)
{
    return base == 16  ? digitValue<16>(c) < 16
           : base == 8 ? digitValue<8>(c) < 8
                       : digitValue<10>(c) < 10;
}

/// Whether the eight bytes at `p` are decimal digits, and if so their value
/// in `value`. Eight digits are checked and combined at once where the
/// bytes of a 64-bit word lie in little-endian order; elsewhere it says no,
/// and the digits are read one by one.
[[gnu::always_inline]] inline bool eightDigits(const char* p, std::uint64_t& value)
{
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    std::uint64_t word = 0;
    std::memcpy(&word, p, sizeof word);
    // Each byte's high nibble must be 3, and still be 3 once 6 is added:
    // 0x30 to 0x39.
    constexpr std::uint64_t high = 0xf0f0f0f0f0f0f0f0U;
    if (((word & high) | (((word + 0x0606060606060606U) & high) >> 4)) != 0x3333333333333333U) {
        return false;
    }
    // The first digit is the lowest byte: pairs, then fours, then the eight.
    word = ((word & 0x0f0f0f0f0f0f0f0fU) * (10 * 256 + 1)) >> 8;
    word = ((word & 0x00ff00ff00ff00ffU) * (100 * 65536 + 1)) >> 16;
    value = ((word & 0x0000ffff0000ffffU) * (10000 * 4294967296U + 1)) >> 32;
    return true;
#else
    (void)p;
    (void)value;
    return false;
#endif
}

/// Where scanMoreDigits() stopped, and the magnitude it reached.
template <typename Magnitude>
struct MoreDigits {
    /// The end of the digits.
    const char* stop;
    /// The magnitude, if `fits`.
    Magnitude magnitude;
    /// Whether Magnitude holds the number.
    bool fits;
};

/// The digits of `Base` from `p` on, after `magnitude`, read with overflow
/// checks. Out of line, and its results returned by value, so that only a
/// number with many digits pays for it.
template <unsigned Base, typename Magnitude>
[[gnu::noinline]] MoreDigits<Magnitude>
scanMoreDigits(const char* p, const char* end, Magnitude magnitude)
{
    constexpr auto maxMagnitude = maxOf<Magnitude>();
    bool fits = true;
    for (; p != end; ++p) {
        const unsigned d = digitValue<Base>(*p);
        if (d >= Base) {
            break;
        }
        if (magnitude > (maxMagnitude - d) / Base) {
            fits = false;  // the digits go on being read
        } else {
            magnitude = magnitude * Base + d;
        }
    }
    return {p, magnitude, fits};
}

/// The integer that begins at `begin` (no blanks before it): an optional
/// sign, in base 16 an optional 0x, digits of `Base`. Returns the end of its
/// digits, or null if it has none; `inRange` says whether Integer holds its
/// value, which then is in `item` (left alone otherwise).
template <unsigned Base, typename Integer>
[[gnu::always_inline]] inline const char*
scanInteger(const char* begin, const char* end, Integer& item, bool& inRange)
{
    static_assert(std::is_integral_v<Integer>, "an integer type");
    using Magnitude = std::conditional_t<(sizeof(Integer) > sizeof(unsigned long long)),
                                         std::make_unsigned_t<Integer>,
                                         unsigned long long>;
    constexpr auto maxMagnitude = maxOf<Magnitude>();
    // Any number of this many digits fits Magnitude: Base^unchecked <= max.
    constexpr int unchecked = [] {
        int n = 0;
        for (Magnitude power = 1; power <= maxMagnitude / Base; power *= Base) {
            ++n;
        }
        return n;
    }();
    const char* p = begin;
    const bool negative = p != end && *p == '-';
    if (p != end && (*p == '-' || *p == '+')) {
        ++p;
    }
    if constexpr (Base == 16) {
        if (end - p > 2 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X') &&
            digitValue<16>(p[2]) < 16) {
            p += 2;
        }
    }
    const char* const digits = p;
    const char* const fastEnd = end - p > unchecked ? p + unchecked : end;
    Magnitude magnitude = 0;
    if constexpr (Base == 10) {
        std::uint64_t eight = 0;
        while (fastEnd - p >= 8 && eightDigits(p, eight)) {
            magnitude = magnitude * 100000000U + eight;
            p += 8;
        }
    }
    while (p != fastEnd) {
        const unsigned d = digitValue<Base>(*p);
        if (d >= Base) {
            break;
        }
        magnitude = magnitude * Base + d;
        ++p;
    }
    if (p == digits) {
        return nullptr;
    }
    bool fits = true;
    if (p == fastEnd && p != end) {
        const MoreDigits<Magnitude> more = scanMoreDigits<Base>(p, end, magnitude);
        p = more.stop;
        magnitude = more.magnitude;
        fits = more.fits;
    }
    const auto max = static_cast<Magnitude>(maxOf<Integer>());
    if (!negative) {
        inRange = fits && magnitude <= max;
        if (inRange) {
            item = static_cast<Integer>(magnitude);
        }
    } else if constexpr (std::is_signed_v<Integer>) {
        inRange = fits && magnitude <= max + 1U;
        if (inRange) {
            item = magnitude == max + 1U ? minOf<Integer>()
                                         : static_cast<Integer>(-static_cast<Integer>(magnitude));
        }
    } else {
        inRange = fits && magnitude == 0;  // -0
        if (inRange) {
            item = Integer();
        }
    }
    return p;
}

/// Reads [begin, end), the whole text of an integer in `Base`, into `item`.
template <unsigned Base, typename Integer>
Parsed parseInteger(const char* begin, const char* end, Integer& item)
{
    Integer value{};
    bool inRange = false;
    const char* const stop = scanInteger<Base>(begin, end, value, inRange);
    if (stop == nullptr || stop != end) {
        return Parsed::MALFORMED;
    }
    if (!inRange) {
        return Parsed::OUT_OF_RANGE;
    }
    item = value;
    return Parsed::VALUE;
}

/// parseInteger() in the base `base`, 8, 16 or (for any other) 10.
template <typename Integer>
Parsed parseInteger(const char* begin, const char* end, unsigned base, Integer& item)
{
    return base == 16  ? parseInteger<16>(begin, end, item)
           : base == 8 ? parseInteger<8>(begin, end, item)
                       : parseInteger<10>(begin, end, item);
}

/// Whether `text` is a floating-point number of the grammar, whole;
/// `nonzero` says whether a digit before its exponent is not 0.
constexpr bool floatSyntax(std::string_view text, bool& nonzero)
{
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        ++i;
    }
    nonzero = false;
    if (text.substr(i) == "inf" || text.substr(i) == "nan") {
        return true;
    }
    std::size_t digits = 0;
    bool point = false;
    for (; i < text.size(); ++i) {
        if (digitValue<10>(text[i]) < 10) {
            ++digits;
            nonzero = nonzero || text[i] != '0';
        } else if (text[i] == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (digits == 0) {
        return false;
    }
    if (i == text.size()) {
        return true;
    }
    if (text[i] != 'e' && text[i] != 'E') {
        return false;
    }
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        ++i;
    }
    if (i == text.size()) {
        return false;
    }
    for (; i < text.size(); ++i) {
        if (digitValue<10>(text[i]) >= 10) {
            return false;
        }
    }
    return true;
}

/// The end of a value read from a text of the grammar: `value` into `item`,
/// unless it is 0 from nonzero digits, which has underflowed.
template <typename Float>
Parsed finishFloat(bool nonzero, const Float& value, Float& item)
{
    if (nonzero && value == Float()) {
        return Parsed::OUT_OF_RANGE;
    }
    item = value;
    return Parsed::VALUE;
}

#if defined(__cpp_lib_to_chars)
/// Reads `text`, the whole text of a floating-point number, into `item`
/// with std::from_chars.
template <typename Float>
Parsed parseFloat(std::string_view text, Float& item)
{
    bool nonzero = false;
    if (!floatSyntax(text, nonzero)) {
        return Parsed::MALFORMED;
    }
    const char* p = text.data();
    const char* const end = p + text.size();
    if (*p == '+') {
        ++p;  // from_chars takes a minus only
    }
    Float value{};
    const auto [stop, ec] = std::from_chars(p, end, value);
    if (ec == std::errc::result_out_of_range) {
        return Parsed::OUT_OF_RANGE;
    }
    if (ec != std::errc() || stop != end) {
        return Parsed::MALFORMED;
    }
    return finishFloat(nonzero, value, item);
}

/// The floating-point number that begins at `begin` with a digit, a point or
/// a minus and ends before a blank in [begin, end), if it is a nonzero value
/// of Float: read into `item`, its end returned. Null, `item` left alone, for
/// anything else (parseFloat() then decides).
template <typename Float>
const char* scanFloat(const char* begin, const char* end, Float& item)
{
    const char* p = begin;
    if (p != end && *p == '-') {
        ++p;
    }
    if (p == end || !(digitValue<10>(*p) < 10 || *p == '.')) {
        return nullptr;  // no inf or nan, no second sign
    }
    Float value{};
    const auto [stop, ec] = std::from_chars(begin, end, value);
    if (ec != std::errc() || stop == end || !isBlank(*stop) || value == Float()) {
        return nullptr;
    }
    item = value;
    return stop;
}
#endif

// NOLINTEND(cppcoreguidelines-pro-bounds-pointer-arithmetic)

}  // namespace faktorialis::detail

#endif  // C++17
#endif
