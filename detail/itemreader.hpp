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
///  - numbers (every arithmetic type but bool and the character types) by
///    the grammar of detail/numbertext.hpp: for integers an optional sign
///    (`+` too), then digits; `-0` is 0 for an unsigned type and any other
///    negative number is out of range for it. Flags std::hex and std::oct
///    read base 16 (`ff`, or `0xff`) and base 8; any other base setting reads
///    base 10;
///  - floating point is a decimal mantissa with an optional exponent, or
///    `inf` or `nan` (lower case, after an optional sign); no hex floats.
///    It is read with std::from_chars where the standard library provides
///    it (libstdc++ does, for float, double and long double), else with a
///    string stream in the "C" locale; both give
///    the same results. A number too large for the type is out of range, and
///    so is one too small to be told from 0 (`1e-400`, or `0.` then 400
///    zeros then `1`, as double), rather than a silent 0; `0e-400` is 0;
///  - bool, the character types and other types are read with their >>, from
///    a string stream in the "C" locale with the flags given: a char is one
///    character, so `ab` as char is malformed;
///  - std::string takes the text exactly as it stands.
///
/// For all types but std::string, blanks (space, `\t`, `\n`, `\v`, `\f`, `\r`) before
/// and after the value are ignored: a field ` 12 ` is 12.
///
/// Text given in pieces. append() adds a piece of the text, as it comes from
/// a stream. A number's text, however it is cut and however long, reads as
/// the whole text would: once it is longer than `kept` bytes, a LongNumber
/// (detail/longnumber.hpp) checks the rest as it comes and keeps only what
/// decides the value, so 40 million zeros and a 5 are the int 5, a text that
/// isn't a number is malformed at any length, and the memory held stays
/// bounded. text() holds the first `kept` bytes of such a number, the whole
/// text of anything else.
///
/// Extending: to read a type of your own, give it an operator>>; nothing
/// here needs to change.
///
/// Cost: for a number, one copy of its text into a reused string and one
/// pass of detail/numbertext.hpp (with std::from_chars for floating point);
/// no string stream is made. Other types go through a reused string stream,
/// as >> would.
#ifndef FAKTORIALIS_DETAIL_ITEMREADER_HPP
#define FAKTORIALIS_DETAIL_ITEMREADER_HPP

#if __cplusplus < 201703L
#error "faktorialis needs C++17 or later (-std=c++17)"
#else

#include <cstddef>
#include <ios>  // std::locale as well, without the facets of <locale>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>

#include "../streamerror.hpp"
#include "deferred.hpp"
#include "longnumber.hpp"
#include "numbertext.hpp"

namespace faktorialis::detail {

#if defined(__GNUC__)
#define FAKTORIALIS_DETAIL_ITEMREADER_FLATTEN [[gnu::flatten]]
#else
#define FAKTORIALIS_DETAIL_ITEMREADER_FLATTEN
#endif

// NOLINTBEGIN(cppcoreguidelines-pro-bounds-pointer-arithmetic): texts
// are read where they lie, between two pointers.
/// Reads one Item from its whole text, exactly: no clamping, no text left
/// over, the "C" locale. Reused from item to item; not copyable.
template <typename Item>
class ItemReader {
public:
    /// Whether Item is read as a number by detail/numbertext.hpp, in bounded
    /// memory: the arithmetic types but bool and the character types.
    static constexpr bool numeric =
        std::is_arithmetic_v<Item> && !std::is_same_v<Item, bool> && !std::is_same_v<Item, char> &&
        !std::is_same_v<Item, signed char> && !std::is_same_v<Item, unsigned char> &&
        !std::is_same_v<Item, wchar_t> && !std::is_same_v<Item, char16_t> &&
        !std::is_same_v<Item, char32_t>;

    /// The bytes of a number's text that are stored; the rest is only read
    /// as it comes.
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
        _inPieces = false;
    }

    /// Adds [begin, end) to the text.
    void append(const char* begin, const char* end)
    {
        const auto n = static_cast<std::size_t>(end - begin);
        if constexpr (numeric) {
            if (_inPieces || _text.size() + n > kept) {
                appendLong(begin, n);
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
            if (_inPieces) {
                if (!_long.finish()) {
                    why = StreamError::Kind::MALFORMED;
                    return false;
                }
                return read(std::string_view(_long.text()), item, why);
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
            text = trimBlanks(text);
            if constexpr (std::is_integral_v<Item> && numeric) {
                return accepted(parseInteger(text.data(), text.data() + text.size(), base(), item),
                                why);
            } else if constexpr (std::is_floating_point_v<Item>) {
#if defined(__cpp_lib_to_chars) && !defined(FAKTORIALIS_NO_FLOAT_FROM_CHARS)
                return accepted(parseFloat(text, item), why);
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
    /// must decide instead: not a number or not in range, a floating-point 0
    /// or a floating-point number with a leading +, or no blank after it in
    /// `area`. What it reads, read() reads the same.
    FAKTORIALIS_DETAIL_ITEMREADER_FLATTEN bool
    readHeld(std::string_view area, Item& item, std::size_t& used) const
    {
        if constexpr (numeric && std::is_integral_v<Item>) {
            const unsigned b = base();
            return b == 10   ? readHeldInteger<10>(area, item, used)
                   : b == 16 ? readHeldInteger<16>(area, item, used)
                             : readHeldInteger<8>(area, item, used);
        }
#if defined(__cpp_lib_to_chars) && !defined(FAKTORIALIS_NO_FLOAT_FROM_CHARS)
        else if constexpr (std::is_floating_point_v<Item>) {
            const char* const stop = scanFloat(area.data(), area.data() + area.size(), item);
            if (stop == nullptr) {
                return false;
            }
            used = static_cast<std::size_t>(stop - area.data());
            return true;
        }
#endif
        else {
            return false;
        }
    }

    /// The common integer, read inline: readHeld() for an integer Item read
    /// in base 10 (an optional sign, decimal digits in Item's range, then a
    /// blank in `area`). In every other case (another base, anything
    /// readHeld() hands over, not an integer Item) returns false, leaving
    /// both alone, and read() or readHeld() decides.
    [[gnu::always_inline]] bool
    readDecimal(std::string_view area, Item& item, std::size_t& used) const
    {
        if constexpr (!(numeric && std::is_integral_v<Item>)) {
            return false;
        } else {
            return base() == 10 && readHeldInteger<10>(area, item, used);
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
            text = trimBlanks(text);
            bool nonzero = false;
            if (!floatSyntax(text, nonzero)) {
                why = StreamError::Kind::MALFORMED;
                return false;
            }
            const std::string_view word = text.substr(text[0] == '+' || text[0] == '-' ? 1 : 0);
            if (word == "inf" || word == "nan") {
                item = word == "inf" ? std::numeric_limits<Item>::infinity()
                                     : std::numeric_limits<Item>::quiet_NaN();
                item = text[0] == '-' ? -item : item;
                return true;
            }
            Item value{};
            if (!parseByStream(text, value, why)) {
                if (why == StreamError::Kind::MALFORMED && value != Item()) {
                    why = StreamError::Kind::OUT_OF_RANGE;  // >> gives the limit
                }
                return false;
            }
            return accepted(finishFloat(nonzero, value, item), why);
        }
    }

private:
    unsigned base() const
    {
        const std::ios_base::fmtflags b = _flags & std::ios_base::basefield;
        return b == std::ios_base::hex ? 16U : b == std::ios_base::oct ? 8U : 10U;
    }

    static bool accepted(Parsed parsed, StreamError::Kind& why)
    {
        if (parsed == Parsed::VALUE) {
            return true;
        }
        why = parsed == Parsed::MALFORMED ? StreamError::Kind::MALFORMED
                                          : StreamError::Kind::OUT_OF_RANGE;
        return false;
    }

    template <unsigned Base>
    [[gnu::always_inline]] static bool
    readHeldInteger(std::string_view area, Item& item, std::size_t& used)
    {
        const char* const begin = area.data();
        const char* const end = begin + area.size();
        Item value{};
        bool inRange = false;
        const char* const stop = scanInteger<Base>(begin, end, value, inRange);
        if (stop == nullptr || stop == end || !isBlank(*stop) || !inRange) {
            return false;
        }
        item = value;
        used = static_cast<std::size_t>(stop - begin);
        return true;
    }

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

    // A number past `kept` bytes: from here on _long reads it, and _text
    // keeps its first `kept` bytes.
    void appendLong(const char* begin, std::size_t n)
    {
        if (!_inPieces) {
            _inPieces = true;
            _long.start(std::is_floating_point_v<Item>, base());
            _long.append(_text.data(), _text.size());
        }
        const std::size_t room = kept - _text.size();
        _text.append(begin, n < room ? n : room);
        _long.append(begin, n);
    }

    std::ios_base::fmtflags _flags;
    std::string _text;
    // Made on first use, for the items read with >>: a std::istringstream
    // built with the reader would be a call the optimiser can't see into,
    // made with the enumerator's address, in the enumerator's constructor,
    // after which it no longer knows the enumerator's dynamic type, and a
    // procedure over it calls its operations indirectly. Deferred: the
    // std::optional is instantiated with a reader, not with the header.
    std::optional<Deferred<std::istringstream, Item>> _parser;
    LongNumber _long;        // a number's text past `kept` bytes
    bool _inPieces = false;  // the text is longer than `kept`: _long reads it
};

// NOLINTEND(cppcoreguidelines-pro-bounds-pointer-arithmetic)

}  // namespace faktorialis::detail

#endif  // C++17
#endif
