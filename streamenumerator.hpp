// streamenumerator.hpp - StreamEnumerator<Item>: the items read with >> from
// an input stream, such as the numbers in a file or on standard input.
//
//   std::istringstream in("3 -1\n4");
//   StreamEnumerator<int> enor(in);                   // yields 3, -1, 4
//   std::vector<int> items;
//   for (enor.first(); !enor.end(); enor.next()) {
//       items.push_back(enor.current());
//   }
//   // items.size() == 3
//   // enor.itemNumber() == 3: the number of items read
//
// Tokens. The stream is cut into tokens at blanks: space, \t, \n, \v, \f
// and \r, the blanks of the "C" locale, whatever the stream's locale says.
// Each token must be exactly one Item, read with Item's operator>>: "12abc"
// as int is a malformed item, not 12 followed by something else, and "1,234"
// is malformed too. An Item whose >> would read across a blank (a pair
// written "1 2") can't be read this way; read its parts and combine them
// with an adaptor enumerator instead.
//
// Locale and flags. Each token is read from a private string stream in the
// classic "C" locale, so a data file reads the same whatever the locale of
// the program or of the stream: "3.5" is three and a half, "1.000" is not a
// thousand. The stream's own locale is neither used nor changed. Its format
// flags are used: `in >> std::hex` before the walk reads hexadecimal ints.
//
// Bad data is never the end of the data. first() and next() read the next
// token ahead and throw a StreamError (streamerror.hpp) when it is
//  - MALFORMED: not an Item, or more than one (`x`, `12x` or `+` as int);
//  - OUT_OF_RANGE: a number the Item can't hold (99999999999, -99999999999
//    as a 32-bit int; -1 as unsigned; 1e400 as double; 1e-400 too, rather
//    than a silent 0). The value is never clamped;
//  - READ_ERROR: the stream failed. An exception thrown by the stream
//    buffer (libstdc++'s file buffers throw on a failed read) is caught,
//    the stream gets badbit, and the StreamError carries the exception as
//    its nested one. A stream already failed or bad before the walk is a
//    READ_ERROR too. A buffer that reports a failure as the end of its data
//    can't be told apart from that end.
// Only a clean end of the stream, after blanks or after the last token, ends
// the walk without an error. The items before the bad one were delivered in
// full, so a procedure's result up to that point stays readable: run() lets
// the error pass out unchanged. After an error the enumerator stays failed:
// end() is true and first() and next() throw the same error again, so a
// second run() can't mistake the bad data for an empty stream.
//
// Single pass. A stream can't be read twice, so first() reads the first item
// only the first time it is called. Called again it leaves the walk where it
// stands: the item under the cursor stays current, or the walk stays ended.
// So a second procedure run over the same enumerator goes on where the first
// one stopped, and a search's deciding item comes again as its first item.
// Neither rewinding nor throwing would do better: many streams can't seek,
// and a throw would make every second run() fail.
//
// Extending. To read items of a type of your own, give it an operator>> that
// reads one token and sets failbit when the token is no item. To give the
// items more than the stream holds (their position, the item before them),
// wrap the enumerator in an enumerator of your own that asks it for
// current(), itemNumber() and line(); examples/largest.cpp and
// examples/ascending.cpp do so. The class has no hooks to override.
//
// Calling order: the Enumerator contract. The stream is read only inside
// first() and next(), one token at a time, up to the blank after it (left
// unread); a procedure that stops early leaves the rest of the stream unread.
//
// The stream is borrowed: it must outlive the enumerator, and nothing else
// should read it during a walk. It is left as >> would leave it: eofbit at
// the end, badbit after a read error. Its exception mask is not obeyed: the
// enumerator reports the end through end() and failures as StreamErrors.
// The enumerator is neither copyable nor movable. Item must be
// default-constructible, copyable and readable with >>.
//
// Cost: per item, the token is copied into a reused buffer and read with >>
// from a reused string stream; current() returns a copy of the Item. The
// memory held is that of the longest token. The stream's sentry (with its
// flush of a tied output stream) is made once per item, not per character.
// Counting the negative ones of 2 million ints from a file takes about twice
// as long (2.0 to 2.2 in the medians of two runs) as a bare
// `while (in >> x)` loop, which checks none of the above (whole-process
// figures, GCC 12, -O3).
#ifndef FAKTORIALIS_STREAMENUMERATOR_HPP
#define FAKTORIALIS_STREAMENUMERATOR_HPP

#include <cstdint>
#include <exception>
#include <istream>
#include <limits>
#include <locale>
#include <sstream>
#include <string>
#include <system_error>
#include <type_traits>

#include "enumerator.hpp"
#include "streamerror.hpp"

/// Enumerates the Items read with >> from a borrowed std::istream, one
/// blank-delimited token each. Single-pass; throws StreamError on bad data.
template <typename Item>
class StreamEnumerator : public Enumerator<Item> {
public:
    /// Borrows `in`, which must outlive the enumerator. Nothing is read
    /// until first().
    explicit StreamEnumerator(std::istream& in) : _in(in), _current()
    {
        _parser.imbue(std::locale::classic());
    }

    /// Not copyable: two cursors can't share one stream's position.
    StreamEnumerator(const StreamEnumerator&) = delete;
    /// Not assignable, for the same reason.
    StreamEnumerator& operator=(const StreamEnumerator&) = delete;

    /// The first call reads the first item (or finds the stream empty);
    /// later calls change nothing, since a stream can't be read again.
    /// @throw StreamError if the item read is bad, or the walk has failed.
    void first() override
    {
        if (_state == State::UNSTARTED) {
            advance();
        } else if (_state == State::FAILED) {
            std::rethrow_exception(_error);
        }
    }

    /// Reads the next item. Precondition: !end(), except after an error,
    /// where it throws that error again.
    /// @throw StreamError if the item read is bad, or the walk has failed.
    void next() override
    {
        if (_state == State::ON_ITEM) {
            advance();
        } else if (_state == State::FAILED) {
            std::rethrow_exception(_error);
        }
    }

    /// True before the first first(), after the last item, and after an
    /// error.
    bool end() const override { return _state != State::ON_ITEM; }

    /// The item under the cursor, by value. Precondition: !end().
    Item current() const override { return _current; }

    /// The 1-based number of the current item. After the end, the number of
    /// items read; after an error, the number of the bad item.
    std::uint64_t itemNumber() const { return _count; }

    /// The 1-based line on which the current item starts (lines end at
    /// \n). After the end, the line the stream ended on.
    std::uint64_t line() const { return _state == State::ON_ITEM ? _itemLine : _line; }

private:
    enum class State { UNSTARTED, ON_ITEM, ENDED, FAILED };
    using Traits = std::istream::traits_type;

    static bool isBlank(Traits::int_type c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

    // Reads the next token and makes it the current item; at a clean end the
    // walk ends, and bad data fails it.
    void advance()
    {
        if (!readToken()) {
            _state = State::ENDED;
            return;
        }
        StreamError::Kind why = StreamError::Kind::MALFORMED;
        if (!parse(why)) {
            fail(StreamError(why, _count, _itemLine, _text));
        }
        _state = State::ON_ITEM;
    }

    // Skips blanks and collects the token after them into _text; false at a
    // clean end of the stream.
    bool readToken()
    {
        _text.clear();
        // Checked before the sentry, which would add failbit to a stream at
        // its end (and throw, if the stream's exception mask says so).
        if (!_in.good()) {
            if (_in.eof() && !_in.bad()) {
                return false;
            }
            fail(StreamError(StreamError::Kind::READ_ERROR, _count + 1, _line, _text));
        }
        const std::istream::sentry ready(_in, true);
        if (!ready) {
            fail(StreamError(StreamError::Kind::READ_ERROR, _count + 1, _line, _text));
        }
        std::streambuf& buf = *_in.rdbuf();
        Traits::int_type c = peek(buf);
        while (isBlank(c)) {
            if (c == '\n') {
                ++_line;
            }
            c = step(buf);
        }
        if (Traits::eq_int_type(c, Traits::eof())) {
            setState(std::ios_base::eofbit);
            return false;
        }
        ++_count;
        _itemLine = _line;
        while (!Traits::eq_int_type(c, Traits::eof()) && !isBlank(c)) {
            _text.push_back(Traits::to_char_type(c));
            c = step(buf);
        }
        if (Traits::eq_int_type(c, Traits::eof())) {
            setState(std::ios_base::eofbit);
        }
        return true;
    }

    // The character at the buffer's position, as sgetc(); a throw of the
    // buffer becomes a read error.
    Traits::int_type peek(std::streambuf& buf)
    {
        try {
            return buf.sgetc();
        } catch (...) {
            bufferFailed(std::current_exception());
        }
    }

    // Moves on one character and returns the next, as snextc(); a throw of
    // the buffer becomes a read error.
    Traits::int_type step(std::streambuf& buf)
    {
        try {
            return buf.snextc();
        } catch (...) {
            bufferFailed(std::current_exception());
        }
    }

    // Reads _text as an Item into _current; if it isn't one, says why and
    // leaves _current alone.
    bool parse(StreamError::Kind& why)
    {
        _parser.clear();
        _parser.str(_text);
        _parser.flags(_in.flags());
        Item item{};
        _parser >> item;
        const bool failed = _parser.fail();
        _parser.clear();
        if (!Traits::eq_int_type(_parser.rdbuf()->sgetc(), Traits::eof())) {
            why = StreamError::Kind::MALFORMED;  // text left after the item
            return false;
        }
        if constexpr (std::is_arithmetic_v<Item>) {
            if (outOfRange(item, failed)) {
                why = StreamError::Kind::OUT_OF_RANGE;
                return false;
            }
        }
        if (failed) {
            why = StreamError::Kind::MALFORMED;
            return false;
        }
        _current = item;
        return true;
    }

    // Whether the whole token, read as `item`, is a number the Item can't
    // hold. >> gives the nearest limit (or an infinity) with failbit for one
    // too large, wraps a negative unsigned, and may give 0 for one too small.
    bool outOfRange(const Item& item, bool failed) const
    {
        if (failed && item != Item()) {
            return true;
        }
        if constexpr (std::is_floating_point_v<Item>) {
            return item == Item() && underflows();
        } else if constexpr (std::is_unsigned_v<Item> && !isCharacter()) {
            return !failed && _text[0] == '-' && item != Item();
        } else {
            return false;
        }
    }

    // Whether _text is a number with a nonzero digit before an exponent
    // that has digits: read as 0, it has underflowed.
    bool underflows() const
    {
        const std::size_t e = _text.find_first_of("eE");
        if (e == std::string::npos || _text.find_first_of("123456789") > e ||
            _text.find_first_of("0123456789", e) == std::string::npos) {
            return false;
        }
        return true;
    }

    // Character types are read as one character each, not as numbers.
    static constexpr bool isCharacter()
    {
        return std::is_same_v<Item, char> || std::is_same_v<Item, signed char> ||
               std::is_same_v<Item, unsigned char> || std::is_same_v<Item, wchar_t> ||
               std::is_same_v<Item, char16_t> || std::is_same_v<Item, char32_t>;
    }

    // Called inside the handler of `thrown`, the buffer's exception: marks
    // the stream bad and fails the walk with a READ_ERROR that nests it.
    [[noreturn]] void bufferFailed(const std::exception_ptr& thrown)
    {
        std::string cause;
        try {
            std::rethrow_exception(thrown);
        } catch (const std::system_error& e) {
            cause = e.code().message();
        } catch (const std::exception& e) {
            cause = e.what();
        } catch (...) {  // NOLINT(bugprone-empty-catch): no message to add
        }
        setState(std::ios_base::badbit);
        const std::uint64_t item = _text.empty() ? _count + 1 : _count;
        try {
            std::throw_with_nested(
                StreamError(StreamError::Kind::READ_ERROR, item, _line, _text, cause));
        } catch (...) {
            failWith(std::current_exception(), item);
        }
    }

    // Adds `state` to the stream's state. The stream's exception mask is not
    // obeyed: the end shows in end(), a failure as a StreamError.
    void setState(std::ios_base::iostate state)
    {
        try {
            _in.setstate(state);
        } catch (const std::ios_base::failure&) {  // NOLINT(bugprone-empty-catch)
        }
    }

    // Ends the walk with `error`, kept to be thrown again by first()/next().
    [[noreturn]] void fail(const StreamError& error)
    {
        failWith(std::make_exception_ptr(error), error.itemNumber());
    }

    // Ends the walk at item `item` with `error` (a StreamError, possibly
    // with a nested cause) and throws it.
    [[noreturn]] void failWith(const std::exception_ptr& error, std::uint64_t item)
    {
        _error = error;
        _count = item;
        _state = State::FAILED;
        std::rethrow_exception(_error);
    }

    std::istream& _in;
    std::istringstream _parser;
    std::string _text;
    Item _current;
    State _state = State::UNSTARTED;
    std::uint64_t _count = 0;     // tokens read so far
    std::uint64_t _line = 1;      // the line the stream's position is on
    std::uint64_t _itemLine = 1;  // the line the current token starts on
    std::exception_ptr _error;    // the error that failed the walk
};

#endif
