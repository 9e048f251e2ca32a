/// @file
/// @brief LongNumber: a number's text of any length, given in pieces, reduced
/// as it comes to a short text that reads the same, in bounded memory.
///
/// @class faktorialis::detail::LongNumber
/// @code
/// using faktorialis::detail::LongNumber;
/// const std::string zeros(40000, '0');
/// LongNumber number;
/// number.start(true, 10);                          // floating point
/// number.append("0.", 2);
/// number.append(zeros.data(), zeros.size());
/// number.append("25e40002", 8);
/// // number.finish() == true, number.text() == "0.25e2": 25
/// @endcode
///
/// ItemReader (detail/itemreader.hpp) hands a number's text to a LongNumber
/// once it is longer than it keeps. The text is checked against the grammar
/// of detail/numbertext.hpp character by character, however it is cut, and
/// of the number only what decides its value is kept:
///  - an integer: its sign and its digits from the first that isn't a
///    leading zero, at most `integerDigits` of them (already more than any
///    integer type holds);
///  - a floating-point number: its sign, its significant digits (the first
///    `keptDigits`, and whether any dropped after them was not 0, which is
///    all that rounding needs) and where the point stands among them, the
///    exponent added in; or its sign and `inf` or `nan`.
///
/// finish() then says whether the text is a number, whatever its length, and
/// if it is, text() is a short number of the grammar that the functions of
/// detail/numbertext.hpp read as they would read the whole text: the same
/// value, or out of range for the same type:
/// `-` then 40,000 zeros then `7` gives `-7`; `0.` then 40,000 zeros then
/// `1e40001` gives `0.1e1`.
///
/// Reused from number to number; not copyable. Memory: at most `keptDigits`
/// digits and a short text beyond them, whatever the text's length. Cost: a
/// run of digits in one loop, any other character one step of a state
/// machine.
#ifndef FAKTORIALIS_DETAIL_LONGNUMBER_HPP
#define FAKTORIALIS_DETAIL_LONGNUMBER_HPP

#if __cplusplus < 201703L
#error "faktorialis needs C++17 or later (-std=c++17)"
#else

#include <cstddef>
#include <cstdint>
#include <string>

#include "numbertext.hpp"

namespace faktorialis::detail {

// NOLINTBEGIN(cppcoreguidelines-pro-bounds-pointer-arithmetic): texts
// are read where they lie, between two pointers.
/// The text of one number given in pieces, checked as it comes and reduced
/// to a short text of the same value. Not copyable.
/// A template only in name (LongNumber is BasicLongNumber<>): a file that
/// includes the header and never uses it then doesn't pay for the analysis
/// of its member functions' bodies.
template <typename Unused = void>
class BasicLongNumber {
public:
    /// The significant digits of a floating-point number that are kept:
    /// more than the exact halfway point between two long doubles has.
    static constexpr std::size_t keptDigits = 16384;
    /// The digits of an integer that are kept, leading zeros aside: so many
    /// are beyond every integer type already.
    static constexpr std::size_t integerDigits = 64;

    BasicLongNumber() = default;
    BasicLongNumber(const BasicLongNumber&) = delete;
    BasicLongNumber& operator=(const BasicLongNumber&) = delete;

    /// Starts a new text: of a floating-point number if `floating`, else of
    /// an integer in `base` (8, 16, or 10 for any other).
    void start(bool floating, unsigned base)
    {
        _floating = floating;
        _base = floating || (base != 8 && base != 16) ? 10 : base;
        _state = State::LEAD;
        _negative = false;
        _digits.clear();
        _sticky = false;
        _mantissa = false;
        _shift = 0;
        _exponentNegative = false;
        _exponent = 0;
        _word = nullptr;
        _text.clear();
    }

    /// Adds the `n` characters at `p` to the text.
    void append(const char* p, std::size_t n)
    {
        const char* const end = p + n;
        while (p != end && _state != State::BAD) {
            p = _floating ? floatRun(p, end) : integerRun(p, end);
        }
    }

    /// Whether the text added since start() is a number; if it is, text()
    /// now holds a short number that reads the same.
    bool finish()
    {
        _text.clear();
        if (_floating ? !floatComplete() : !integerComplete()) {
            return false;
        }
        if (_negative) {
            _text += '-';
        }
        if (_word != nullptr) {
            _text += _word;
        } else if (_digits.empty()) {
            _text += '0';
        } else if (!_floating) {
            _text += _digits;
        } else {
            // 0.<digits> times 10 to the power shift + exponent. Past a
            // million either way, any nonzero number is beyond every type.
            constexpr std::int64_t far = 1000000;
            std::int64_t power = _shift + (_exponentNegative ? -_exponent : _exponent);
            power = power > far ? far : power < -far ? -far : power;
            _text += "0.";
            _text += _digits;
            if (_sticky) {
                _text += '1';  // stands for the nonzero digits dropped
            }
            _text += 'e';
            _text += std::to_string(power);
        }
        return true;
    }

    /// The short text finish() made.
    const std::string& text() const { return _text; }

private:
    enum class State : unsigned char {
        LEAD,        // blanks only
        SIGN,        // after the sign
        ZERO,        // a first 0, which may begin a 0x (base 16)
        PREFIX,      // after 0x
        DIGITS,      // in the digits (a floating-point number's before its point)
        POINT,       // after the point
        EXPONENT,    // after the e
        EXP_SIGN,    // after the exponent's sign
        EXP_DIGITS,  // in the exponent's digits
        WORD,        // in inf or nan
        TRAIL,       // blanks after the number
        BAD          // no number
    };

    bool integerComplete() const
    {
        return _state == State::ZERO || _state == State::DIGITS || _state == State::TRAIL;
    }

    bool floatComplete() const
    {
        return _state == State::DIGITS || (_state == State::POINT && _mantissa) ||
               _state == State::EXP_DIGITS || _state == State::TRAIL ||
               (_state == State::WORD && _wordAt == 3);
    }

    // Reads the run of digits at `p` if the state takes digits, else one
    // character; returns where it stopped. Runs of digits are what most of a
    // long text is made of.
    const char* integerRun(const char* p, const char* end)
    {
        if (_state == State::DIGITS) {
            const char* q = p;
            while (_digits.empty() && q != end && *q == '0') {
                ++q;  // leading zeros
            }
            const char* r = q;
            while (r != end && isDigit(*r, _base)) {
                ++r;
            }
            const auto k = static_cast<std::size_t>(r - q);
            const std::size_t room = integerDigits - _digits.size();
            _digits.append(q, k < room ? k : room);
            if (r != p) {
                return r;
            }
        }
        integerStep(*p);
        return p + 1;
    }

    // integerRun() for a floating-point number.
    const char* floatRun(const char* p, const char* end)
    {
        if (_state == State::DIGITS || _state == State::POINT) {
            const bool fraction = _state == State::POINT;
            const char* q = p;
            while (_digits.empty() && q != end && *q == '0') {
                ++q;  // leading zeros: 0.001 is 0.1e-2
            }
            _shift -= fraction ? q - p : 0;
            const char* r = q;
            while (r != end && digitValue<10>(*r) < 10) {
                ++r;
            }
            const auto k = static_cast<std::size_t>(r - q);
            _shift += fraction ? 0 : r - q;  // 12.5 is 0.125e2
            const std::size_t room = keptDigits - _digits.size();
            _digits.append(q, k < room ? k : room);
            for (const char* d = q + (k < room ? k : room); d != r && !_sticky; ++d) {
                _sticky = *d != '0';
            }
            if (r != p) {
                _mantissa = true;
                return r;
            }
        } else if (_state == State::EXP_DIGITS) {
            const char* q = p;
            for (; q != end && digitValue<10>(*q) < 10; ++q) {
                exponentDigit(*q);
            }
            if (q != p) {
                return q;
            }
        }
        floatStep(*p);
        return p + 1;
    }

    // What both grammars take before the number: blanks, then a sign. True
    // where `c` was one of them.
    bool leadStep(char c)
    {
        if (isBlank(c)) {
            return true;
        }
        if (c == '+' || c == '-') {
            _negative = c == '-';
            _state = State::SIGN;
            return true;
        }
        return false;
    }

    void integerStep(char c)
    {
        const bool digit = isDigit(c, _base);
        switch (_state) {
        case State::LEAD:
            if (leadStep(c)) {
                return;
            }
            [[fallthrough]];
        case State::SIGN:
            if (digit && _base == 16 && c == '0') {
                _state = State::ZERO;
                return;
            }
            break;
        case State::ZERO:
            if (c == 'x' || c == 'X') {
                _state = State::PREFIX;
                return;
            }
            break;
        default:
            break;
        }
        if (digit && _state != State::TRAIL) {
            _state = State::DIGITS;
            integerDigit(c);
        } else if (isBlank(c) && _state != State::SIGN && _state != State::PREFIX) {
            _state = State::TRAIL;
        } else {
            _state = State::BAD;
        }
    }

    void integerDigit(char c)
    {
        if (_digits.empty() && c == '0') {
            return;  // a leading zero
        }
        if (_digits.size() < integerDigits) {
            _digits += c;
        }
    }

    void floatStep(char c)
    {
        const bool digit = digitValue<10>(c) < 10;
        switch (_state) {
        case State::LEAD:
            if (leadStep(c)) {
                return;
            }
            [[fallthrough]];
        case State::SIGN:
        case State::DIGITS:
            if (digit) {
                _state = State::DIGITS;
                mantissaDigit(c, false);
            } else if (c == '.') {
                _state = State::POINT;
            } else if ((c == 'i' || c == 'n') && _state != State::DIGITS) {
                _state = State::WORD;
                _word = c == 'i' ? "inf" : "nan";
                _wordAt = 1;
            } else {
                mantissaEnd(c);
            }
            return;
        case State::WORD:
            if (_wordAt < 3 && c == _word[_wordAt]) {
                ++_wordAt;
            } else {
                _state = _wordAt == 3 && isBlank(c) ? State::TRAIL : State::BAD;
            }
            return;
        case State::POINT:
            if (digit) {
                mantissaDigit(c, true);
            } else {
                mantissaEnd(c);
            }
            return;
        case State::EXPONENT:
            if (c == '+' || c == '-') {
                _exponentNegative = c == '-';
                _state = State::EXP_SIGN;
                return;
            }
            [[fallthrough]];
        case State::EXP_SIGN:
        case State::EXP_DIGITS:
            if (digit) {
                _state = State::EXP_DIGITS;
                exponentDigit(c);
            } else {
                _state = _state == State::EXP_DIGITS && isBlank(c) ? State::TRAIL : State::BAD;
            }
            return;
        default:  // TRAIL
            _state = isBlank(c) ? State::TRAIL : State::BAD;
            return;
        }
    }

    // A digit of the mantissa, before or after the point.
    void mantissaDigit(char c, bool fraction)
    {
        _mantissa = true;
        if (_digits.empty() && c == '0') {
            _shift -= fraction ? 1 : 0;  // 0.001 is 0.1e-2
            return;
        }
        _shift += fraction ? 0 : 1;  // 12.5 is 0.125e2
        if (_digits.size() == keptDigits) {
            _sticky = _sticky || c != '0';
            return;
        }
        _digits += c;
    }

    // After the mantissa (in DIGITS or POINT), a character that isn't a
    // digit and, before a point, no point either.
    void mantissaEnd(char c)
    {
        const bool afterDigits = _state != State::LEAD && _state != State::SIGN && _mantissa;
        if (afterDigits && (c == 'e' || c == 'E')) {
            _state = State::EXPONENT;
        } else if (afterDigits && isBlank(c)) {
            _state = State::TRAIL;
        } else {
            _state = State::BAD;
        }
    }

    void exponentDigit(char c)
    {
        // Held below 10^15: beyond, any exponent is as far as any other
        // from the shift, which no text of fewer than 10^14 bytes moves far.
        constexpr std::int64_t cap = 1000000000000000;
        if (_exponent < cap) {
            _exponent = _exponent * 10 + (c - '0');
        }
    }

    State _state = State::LEAD;
    bool _floating = false;
    unsigned _base = 10;
    bool _negative = false;
    std::string _digits;      // from the first nonzero digit on, at most keptDigits
    bool _sticky = false;     // a nonzero digit dropped after keptDigits
    bool _mantissa = false;   // a digit before the exponent
    std::int64_t _shift = 0;  // where the point stands: the value is 0.<digits> e shift
    bool _exponentNegative = false;
    std::int64_t _exponent = 0;
    const char* _word = nullptr;  // "inf" or "nan", where the number is one
    std::size_t _wordAt = 0;      // the characters of _word read
    std::string _text;            // what finish() made
};
// NOLINTEND(cppcoreguidelines-pro-bounds-pointer-arithmetic)

/// The LongNumber that readers use.
using LongNumber = BasicLongNumber<>;

}  // namespace faktorialis::detail

#endif  // C++17
#endif
