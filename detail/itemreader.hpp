/// @file
/// @brief ItemReader<Item>: the exact reading of one item from its text, as
/// StreamEnumerator reads a token and RecordEnumerator a field.
///
/// @class faktorialis::detail::ItemReader
/// @code
/// using faktorialis::detail::ItemReader;
/// ItemReader<int> reader;
/// int n = 0;
/// StreamError::Kind why = StreamError::Kind::MALFORMED;
/// reader.read("-42", n, why);                  // true
/// // n == -42
/// reader.read("2147483648", n, why);           // false
/// // why == StreamError::Kind::OUT_OF_RANGE, n == -42: left alone
/// @endcode
///
/// The rules. The whole text is one value, read in the "C" locale whatever
/// the locale, and never clamped:
///  - integers (every arithmetic type but bool and the character types) are
///    read with std::from_chars: an optional sign, then digits; `+` is
///    allowed, `-0` is 0 for an unsigned type and any other negative number
///    is out of range for it. Flags std::hex and std::oct read base 16
///    (`ff`, or `0xff`) and base 8; any other base setting reads base 10;
///  - floating point is read with std::from_chars where the standard library
///    provides it (libstdc++ does, for float, double and long double), else
///    with a string stream in the "C" locale; both give the same results.
///    A decimal mantissa with an optional exponent; no `inf`, `nan` or hex
///    floats. A number too large for the type is out of range, and so is one
///    too small to be told from 0 (`1e-400`, or `0.` then 400 zeros then `1`,
///    as double), rather than a silent 0; `0e-400` is 0;
///  - bool, the character types and other types are read with their >>, from
///    a string stream in the "C" locale with the flags given: a char is one
///    character, so `ab` as char is malformed;
///  - std::string takes the text exactly as it stands.
///
/// For all types but std::string, blanks (space, `\t`, `\n`, `\v`, `\f`, `\r`) before
/// and after the value are ignored: a field ` 12 ` is 12.
///
/// Text given in pieces. append() adds a piece of the text, as it comes from
/// a stream. For a number, the memory held stays bounded however long the
/// text is: leading zeros are dropped as they come, so a text of 40 million
/// zeros and a 5 is the int 5; past `kept` bytes the digits are counted but
/// not stored. A longer integer is out of range; a longer fraction is rounded
/// as its whole digits would be. A number too long to be read otherwise (an
/// exponent after `kept` digits) is out of range. text() holds the first
/// `kept` bytes of such a number, the whole text of anything else.
///
/// Extending: to read a type of your own, give it an operator>>; nothing
/// here needs to change.
///
/// Cost: for a number, one copy of its text into a reused string and one
/// std::from_chars; no string stream is made. Other types go through a
/// reused string stream, as >> would.
#ifndef FAKTORIALIS_DETAIL_ITEMREADER_HPP
#define FAKTORIALIS_DETAIL_ITEMREADER_HPP

#if __cplusplus < 201703L
#error "faktorialis needs C++17 or later (-std=c++17)"
#else

#include <charconv>
#include <cstddef>
#include <ios>
#include <limits>
#include <locale>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>

#include "../streamerror.hpp"

namespace faktorialis::detail {

#if defined(__GNUC__)
#define FAKTORIALIS_ITEMREADER_FLATTEN [[gnu::flatten]]
#else
#define FAKTORIALIS_ITEMREADER_FLATTEN
#endif

// NOLINTBEGIN(cppcoreguidelines-pro-bounds-pointer-arithmetic): texts
// are read where they lie, between two pointers.
/// Reads one Item from its whole text, exactly: no clamping, no text left
/// over, the "C" locale. Reused from item to item; not copyable.
template <typename Item>
class ItemReader {
public:
    /// Whether Item is read as a number by std::from_chars, in bounded
    /// memory: the arithmetic types but bool and the character types.
    static constexpr bool numeric =
        std::is_arithmetic_v<Item> && !std::is_same_v<Item, bool> && !std::is_same_v<Item, char> &&
        !std::is_same_v<Item, signed char> && !std::is_same_v<Item, unsigned char> &&
        !std::is_same_v<Item, wchar_t> && !std::is_same_v<Item, char16_t> &&
        !std::is_same_v<Item, char32_t>;

    /// The bytes of a number's text that are stored; more are counted only.
    static constexpr std::size_t kept = 16384;

    /// Reads with `flags` (of a stream's flags(), only the base is used by
    /// numbers; other types get them all).
    explicit ItemReader(std::ios_base::fmtflags flags = std::ios_base::dec) : _flags(flags) {}

    ItemReader(const ItemReader&) = delete;
    ItemReader& operator=(const ItemReader&) = delete;

    /// Reads with `flags` from now on.
    void flags(std::ios_base::fmtflags flags) { _flags = flags; }

    /// Forgets the text, to start the next one.
    void clear()
    {
        _text.clear();
        if (_long) {
            _digits.clear();
            _zeros = 0;
            _long = false;
            _leading = true;
            _droppedDigits = false;
            _droppedNonzero = false;
            _droppedOther = false;
            _droppedForeign = false;
        }
    }

    /// Adds [begin, end) to the text.
    void append(const char* begin, const char* end)
    {
        const auto n = static_cast<std::size_t>(end - begin);
        if constexpr (numeric) {
            if (_long || _text.size() + n > kept) {
                appendLong(begin, end);
                return;
            }
        }
        _text.append(begin, n);
    }

    /// Whether nothing has been added since clear().
    bool empty() const { return _text.empty(); }

    /// The text: whole, or for a number longer than `kept` bytes, its first
    /// `kept` bytes.
    const std::string& text() const { return _text; }

    /// Reads the text added since clear() into `item`. If it is no Item, says
    /// why in `why` and leaves `item` alone.
    bool read(Item& item, StreamError::Kind& why)
    {
        if constexpr (numeric) {
            if (_long) {
                return readLong(item, why);
            }
        }
        return read(std::string_view(_text), item, why);
    }

    /// Reads `text`, whole, into `item`, as read() would after clear() and
    /// append(text); the reader's own text is left alone.
    bool read(std::string_view text, Item& item, StreamError::Kind& why)
    {
        if constexpr (std::is_same_v<Item, std::string>) {
            item.assign(text.data(), text.size());
            return true;
        } else {
            text = trimmed(text);
            if constexpr (std::is_integral_v<Item> && numeric) {
                return readInteger(text, item, why);
            } else if constexpr (std::is_floating_point_v<Item>) {
#if defined(__cpp_lib_to_chars) && !defined(FAKTORIALIS_NO_FLOAT_FROM_CHARS)
                return readFloat(text, item, why);
#else
                return readFloatByStream(text, item, why);
#endif
            } else {
                return readByStream(text, item, why);
            }
        }
    }

    /// The fast way for a number that stands at the start of `area` and ends
    /// before a blank there: reads it into `item`, sets `used` to its length
    /// and returns true. Returns false, leaving both alone, wherever read()
    /// must decide instead: not a number or not in range, another base than
    /// 10, a leading +, a floating-point 0, or no blank after it in `area`.
    FAKTORIALIS_ITEMREADER_FLATTEN bool
    readHeld(std::string_view area, Item& item, std::size_t& used) const
    {
        if constexpr (!numeric) {
            return false;
        } else {
            const char* const begin = area.data();
            const char* const end = begin + area.size();
            if (begin == end) {
                return false;
            }
            const char* p = begin;
            if (*p == '-') {
                if (std::is_unsigned_v<Item>) {
                    return false;
                }
                ++p;
            }
            if (p == end || !((*p >= '0' && *p <= '9') || *p == '.')) {
                return false;  // no inf or nan, no second sign
            }
            Item value{};
            std::from_chars_result r{};
            if constexpr (std::is_integral_v<Item>) {
                if (base() != 10) {
                    return false;
                }
                r = std::from_chars(begin, end, value);
            } else {
#if defined(__cpp_lib_to_chars) && !defined(FAKTORIALIS_NO_FLOAT_FROM_CHARS)
                r = std::from_chars(begin, end, value);
                if (value == Item()) {
                    return false;
                }
#else
                return false;
#endif
            }
            if (r.ec != std::errc() || r.ptr == end || !isBlank(*r.ptr)) {
                return false;
            }
            item = value;
            used = static_cast<std::size_t>(r.ptr - begin);
            return true;
        }
    }

    /// The common integer, read inline: at the start of `area`, an optional
    /// minus, 1 to 19 decimal digits in Item's range, then a blank in `area`.
    /// Reads it into `item`, sets `used` to its length and returns true; in
    /// every other case (another base, a +, more digits, out of range, no
    /// blank after it in `area`, not an integer Item) returns false, leaving
    /// both alone, and read() or readHeld() decides. What it reads, read()
    /// reads the same.
    [[gnu::always_inline]] bool
    readDecimal(std::string_view area, Item& item, std::size_t& used) const
    {
        if constexpr (!(numeric && std::is_integral_v<Item> &&
                        sizeof(Item) <= sizeof(unsigned long long))) {
            return false;
        } else {
            constexpr std::size_t maxDigits = 19;  // 10^19 - 1 fits the magnitude
            const char* p = area.data();
            const char* const end = p + area.size();
            const bool negative = p != end && *p == '-';
            if (negative) {
                ++p;
            }
            const char* const digits = p;
            const char* const last =
                static_cast<std::size_t>(end - p) > maxDigits ? p + maxDigits : end;
            unsigned long long magnitude = 0;
            while (p != last && *p >= '0' && *p <= '9') {
                magnitude = magnitude * 10 + static_cast<unsigned>(*p - '0');
                ++p;
            }
            if (p == digits || p == end || !isBlank(*p) || base() != 10) {
                return false;
            }
            const auto max = static_cast<unsigned long long>(std::numeric_limits<Item>::max());
            if (!negative) {
                if (magnitude > max) {
                    return false;
                }
                item = static_cast<Item>(magnitude);
            } else if constexpr (std::is_signed_v<Item>) {
                if (magnitude > max + 1U) {
                    return false;
                }
                item = magnitude == max + 1U ? std::numeric_limits<Item>::min()
                                             : static_cast<Item>(-static_cast<Item>(magnitude));
            } else {
                return false;  // -0 and the out of range: read() decides
            }
            used = static_cast<std::size_t>(p - area.data());
            return true;
        }
    }

    /// The "C"-locale string stream reading of floating point, which read()
    /// uses where std::from_chars can't read Item; the same results.
    bool readFloatByStream(std::string_view text, Item& item, StreamError::Kind& why)
    {
        if constexpr (!std::is_floating_point_v<Item>) {
            why = StreamError::Kind::MALFORMED;  // floating point only
            return false;
        } else {
            text = trimmed(text);
            std::string_view mantissa;
            if (!floatSyntax(text, mantissa)) {
                why = StreamError::Kind::MALFORMED;
                return false;
            }
            Item value{};
            if (!parseByStream(text, value, why)) {
                if (why == StreamError::Kind::MALFORMED && value != Item()) {
                    why = StreamError::Kind::OUT_OF_RANGE;  // >> gives the limit
                }
                return false;
            }
            return finishFloat(mantissa, value, item, why);
        }
    }

private:
    static bool isBlank(char c)
    {
        return c == ' ' || (c >= '\t' && c <= '\r');
    }

    static std::string_view trimmed(std::string_view text)
    {
        while (!text.empty() && isBlank(text.front())) {
            text.remove_prefix(1);
        }
        while (!text.empty() && isBlank(text.back())) {
            text.remove_suffix(1);
        }
        return text;
    }

    int base() const
    {
        const std::ios_base::fmtflags b = _flags & std::ios_base::basefield;
        return b == std::ios_base::hex ? 16 : b == std::ios_base::oct ? 8 : 10;
    }

    bool isDigit(char c) const
    {
        if constexpr (std::is_integral_v<Item>) {
            const int b = base();
            if (b == 16) {
                return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
            }
            return c >= '0' && c < static_cast<char>('0' + b);
        } else {
            return c >= '0' && c <= '9';
        }
    }

    // An optional sign, then digits of the base (after an optional 0x in
    // base 16), read with std::from_chars, inlined here: called out of line,
    // it would cost as much as the rest of the reading.
    FAKTORIALIS_ITEMREADER_FLATTEN bool
    readInteger(std::string_view text, Item& item, StreamError::Kind& why) const
    {
        using Magnitude = std::make_unsigned_t<Item>;
        why = StreamError::Kind::MALFORMED;
        const char* p = text.data();
        const char* const end = p + text.size();
        bool negative = false;
        if (p != end && (*p == '+' || *p == '-')) {
            negative = *p == '-';
            ++p;
        }
        const int b = base();
        if (b == 16 && end - p > 2 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
            p += 2;
        }
        if (p == end || !isDigit(*p)) {
            return false;  // no digits, or a second sign
        }
        Magnitude magnitude = 0;
        // Base 10 spelled out, so that the compiler can specialise it.
        const auto [stop, ec] =
            b == 10 ? std::from_chars(p, end, magnitude) : std::from_chars(p, end, magnitude, b);
        if (stop != end) {
            return false;
        }
        why = StreamError::Kind::OUT_OF_RANGE;
        if (ec == std::errc::result_out_of_range) {
            return false;
        }
        const auto max = static_cast<Magnitude>(std::numeric_limits<Item>::max());
        if (!negative) {
            if (magnitude > max) {
                return false;
            }
            item = static_cast<Item>(magnitude);
        } else if constexpr (std::is_signed_v<Item>) {
            if (magnitude > static_cast<Magnitude>(max + 1U)) {
                return false;
            }
            item = magnitude == static_cast<Magnitude>(max + 1U)
                       ? std::numeric_limits<Item>::min()
                       : static_cast<Item>(-static_cast<Item>(magnitude));
        } else {
            if (magnitude != 0) {
                return false;
            }
            item = Item();  // -0
        }
        return true;
    }

    // Whether `text` is a decimal floating-point number: an optional sign,
    // digits with at most one point (at least one digit), then optionally e
    // or E, an optional sign and digits. `mantissa` gets the digits and point.
    static bool floatSyntax(std::string_view text, std::string_view& mantissa)
    {
        std::size_t i = 0;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
            ++i;
        }
        const std::size_t start = i;
        std::size_t digits = 0;
        bool point = false;
        for (; i < text.size(); ++i) {
            if (text[i] >= '0' && text[i] <= '9') {
                ++digits;
            } else if (text[i] == '.' && !point) {
                point = true;
            } else {
                break;
            }
        }
        if (digits == 0) {
            return false;
        }
        mantissa = text.substr(start, i - start);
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
            if (text[i] < '0' || text[i] > '9') {
                return false;
            }
        }
        return true;
    }

    // A value read from a text whose mantissa is `mantissa`: 0 from nonzero
    // digits has underflowed.
    static bool
    finishFloat(std::string_view mantissa, const Item& value, Item& item, StreamError::Kind& why)
    {
        if (value == Item() && mantissa.find_first_of("123456789") != std::string_view::npos) {
            why = StreamError::Kind::OUT_OF_RANGE;
            return false;
        }
        item = value;
        return true;
    }

#if defined(__cpp_lib_to_chars)
    static bool readFloat(std::string_view text, Item& item, StreamError::Kind& why)
    {
        std::string_view mantissa;
        if (!floatSyntax(text, mantissa)) {
            why = StreamError::Kind::MALFORMED;
            return false;
        }
        const char* p = text.data();
        if (*p == '+') {
            ++p;  // from_chars takes a minus only
        }
        Item value{};
        const auto [stop, ec] = std::from_chars(p, text.data() + text.size(), value);
        if (ec == std::errc::result_out_of_range) {
            why = StreamError::Kind::OUT_OF_RANGE;
            return false;
        }
        if (ec != std::errc() || stop != text.data() + text.size()) {
            why = StreamError::Kind::MALFORMED;
            return false;
        }
        return finishFloat(mantissa, value, item, why);
    }
#endif

    // Reads `text` with Item's >> into `value`; false, MALFORMED, if that
    // fails or leaves text over.
    bool parseByStream(std::string_view text, Item& value, StreamError::Kind& why)
    {
        if (!_parser) {
            _parser.emplace();
            if constexpr (!numeric && !std::is_same_v<Item, std::string>) {
                _parser->imbue(std::locale::classic());
            }
        }
        std::istringstream& parser = *_parser;
        parser.clear();
        parser.str(std::string(text));
        parser.flags(_flags);
        parser >> value;
        const bool failed = parser.fail();
        parser.clear();
        why = StreamError::Kind::MALFORMED;
        using Traits = std::istream::traits_type;
        if (!Traits::eq_int_type(parser.rdbuf()->sgetc(), Traits::eof())) {
            value = Item();  // text left after the item
            return false;
        }
        return !failed;
    }

    // bool, the character types and user types: Item's >>.
    bool readByStream(std::string_view text, Item& item, StreamError::Kind& why)
    {
        Item value{};
        if (!parseByStream(text, value, why)) {
            if constexpr (std::is_arithmetic_v<Item>) {
                if (value != Item()) {
                    why = StreamError::Kind::OUT_OF_RANGE;  // >> gives the limit
                }
            }
            return false;
        }
        item = value;
        return true;
    }

    // A number past `kept` bytes: from here on _digits holds the text without
    // its leading blanks and zeros, up to `kept` bytes; what comes after is
    // only classified.
    void appendLong(const char* begin, const char* end)
    {
        if (!_long) {
            _long = true;
            const std::string head = _text;
            _text.clear();
            appendShown(head.data(), head.data() + head.size());
            appendDigits(head.data(), head.data() + head.size());
        }
        appendShown(begin, end);
        appendDigits(begin, end);
    }

    void appendShown(const char* begin, const char* end)
    {
        const std::size_t room = kept - _text.size();
        const auto n = static_cast<std::size_t>(end - begin);
        _text.append(begin, n < room ? n : room);
    }

    void appendDigits(const char* p, const char* end)
    {
        for (; p != end && _leading; ++p) {
            const char c = *p;
            const bool nothingYet = _digits.empty() && _zeros == 0;
            if (nothingYet && isBlank(c)) {
                continue;
            }
            if (nothingYet && (c == '+' || c == '-')) {
                _digits += c;
            } else if (c == '0') {
                ++_zeros;
            } else {
                _leading = false;
                break;
            }
        }
        const std::size_t room = kept - _digits.size();
        const auto n = static_cast<std::size_t>(end - p);
        _digits.append(p, n < room ? n : room);
        p += n < room ? n : room;
        // Past `kept`: only what kind of characters they are.
        const bool decimal = !std::is_integral_v<Item> || base() != 8;
        for (; p != end; ++p) {
            const char c = *p;
            if (decimal && c >= '0' && c <= '9') {
                _droppedDigits = true;
                _droppedNonzero = _droppedNonzero || c != '0';
            } else if (isDigit(c)) {
                _droppedDigits = true;
                _droppedNonzero = true;
            } else if (std::is_floating_point_v<Item> &&
                       (c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-')) {
                _droppedOther = true;
            } else if (!isBlank(c)) {
                _droppedForeign = true;
            }
        }
    }

    bool readLong(Item& item, StreamError::Kind& why)
    {
        if (_droppedForeign) {
            why = StreamError::Kind::MALFORMED;
            return false;
        }
        std::string digits = _digits;
        const std::size_t signs = digits.empty() || (digits[0] != '+' && digits[0] != '-') ? 0 : 1;
        if (_zeros > 0 && (digits.size() == signs || !isDigit(digits[signs]))) {
            digits.insert(signs, _zeros > 1 ? "00" : "0");  // 0.5, 0x1A: a zero that counts
        }
        if (!_droppedDigits && !_droppedOther) {
            return read(std::string_view(digits), item, why);
        }
        Item probe{};
        if (!read(std::string_view(digits), probe, why) && why == StreamError::Kind::MALFORMED) {
            return false;
        }
        if constexpr (std::is_floating_point_v<Item>) {
            if (!_droppedOther && digits.find('.') != std::string::npos &&
                digits.find_first_of("eE") == std::string::npos) {
                if (_droppedNonzero) {
                    digits += '1';  // stands for the nonzero digits dropped
                }
                return read(std::string_view(digits), item, why);
            }
        }
        why = StreamError::Kind::OUT_OF_RANGE;
        return false;
    }

    std::ios_base::fmtflags _flags;
    std::string _text;
    // Made on first use, for the items read with >>: a std::istringstream
    // built with the reader would be a call the optimiser can't see into,
    // made with the enumerator's address, in the enumerator's constructor,
    // after which it no longer knows the enumerator's dynamic type, and a
    // procedure over it calls its operations indirectly.
    std::optional<std::istringstream> _parser;
    // Numbers longer than `kept` bytes only.
    std::string _digits;
    std::size_t _zeros = 0;
    bool _long = false;
    bool _leading = true;          // only blanks, a sign and zeros so far
    bool _droppedDigits = false;   // digits past `kept`
    bool _droppedNonzero = false;  // ... some of them nonzero
    bool _droppedOther = false;    // a point, an exponent or a sign past `kept`
    bool _droppedForeign = false;  // a character no number has, past `kept`
};

// NOLINTEND(cppcoreguidelines-pro-bounds-pointer-arithmetic)

}  // namespace faktorialis::detail

#endif  // C++17
#endif
