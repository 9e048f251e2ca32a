/// @file
/// @brief StreamEnumerator<Item>: the items read from an input stream, one
/// blank-delimited token each, such as the numbers in a file or on standard
/// input.
///
/// @class faktorialis::StreamEnumerator
/// @code
/// std::istringstream in("3 -1\n4");
/// StreamEnumerator<int> enor(in);                   // yields 3, -1, 4
/// std::vector<int> items;
/// for (enor.first(); !enor.end(); enor.next()) {
///     items.push_back(enor.current());
/// }
/// // items.size() == 3
/// // enor.itemNumber() == 3: the number of items read
/// @endcode
///
/// Tokens. The stream is cut into tokens at blanks: space, `\t`, `\n`, `\v`, `\f`
/// and `\r`, the blanks of the "C" locale, whatever the stream's locale says.
/// Each token must be exactly one Item, read by the rules of detail::ItemReader
/// (detail/itemreader.hpp): numbers with std::from_chars, std::string as it stands,
/// bool, characters and types of your own with their operator>>. "12abc"
/// as int is a malformed item, not 12 followed by something else, and "1,234"
/// is malformed too. An Item whose >> would read across a blank (a pair
/// written "1 2") can't be read this way; read its parts and combine them
/// with an adaptor enumerator instead.
///
/// Locale and flags. Each token is read in the classic "C" locale, so a data
/// file reads the same whatever the locale of the program or of the stream:
/// "3.5" is three and a half, "1.000" is not a thousand. The stream's own
/// locale is neither used nor changed. Its format flags are used:
/// `in >> std::hex` before the walk reads hexadecimal ints.
///
/// Bad data is never the end of the data. first() and next() read the next
/// token ahead and throw a StreamError (streamerror.hpp) when it is
///  - MALFORMED: not an Item, or more than one (`x`, `12x` or `+` as int);
///  - OUT_OF_RANGE: a number the Item can't hold (99999999999, -99999999999
///    as a 32-bit int; -1 as unsigned; 1e400 as double; 1e-400 too, rather
///    than a silent 0). The value is never clamped;
///  - READ_ERROR: the stream failed (detail/streamreader.hpp). An exception thrown
///    by the stream buffer (libstdc++'s file buffers throw on a failed read)
///    or by the flush of the tied output stream (one whose exception mask
///    says so) is caught, the stream gets badbit, and the StreamError carries
///    the exception as its nested one: no other exception of the stream's
///    leaves first() or next(). A stream already failed or bad before the
///    walk is a READ_ERROR too, with eofbit or without. std::cin is safe as
///    it stands: synchronised with C stdio, its failed read is told from its
///    end by std::ferror(stdin). Another buffer that reports a failure as
///    the end of its data can't be told apart from that end.
///
/// Only a clean end of the stream, after blanks or after the last token, ends
/// the walk without an error. The items before the bad one were delivered in
/// full, so a procedure's result up to that point stays readable: run() lets
/// the error pass out unchanged. After an error the enumerator stays failed:
/// end() is true and first() and next() throw the same error again, so a
/// second run() can't mistake the bad data for an empty stream.
///
/// Single pass. A stream can't be read twice, so first() reads the first item
/// only the first time it is called. Called again it leaves the walk where it
/// stands: the item under the cursor stays current, or the walk stays ended.
/// So a second procedure run over the same enumerator goes on where the first
/// one stopped, and a search's deciding item comes again as its first item.
/// Neither rewinding nor throwing would do better: many streams can't seek,
/// and a throw would make every second run() fail.
///
/// Extending. To read items of a type of your own, give it an operator>> that
/// reads one token and sets failbit when the token is no item. To read lines
/// of several fields, use RecordEnumerator (recordenumerator.hpp). To give the
/// items more than the stream holds (their position, the item before them),
/// wrap the enumerator in an enumerator of your own that asks it for
/// current(), itemNumber() and line(); examples/largest.cpp and
/// examples/ascending.cpp do so. The class has no hooks to override.
///
/// Calling order: the Enumerator contract. The stream is read only inside
/// first() and next(), one token at a time, up to the blank after it (left
/// unread); a procedure that stops early leaves the rest of the stream unread.
/// A walk that has ended stays ended, even if the stream is cleared and gets
/// more data.
///
/// The stream is borrowed: it must outlive the enumerator, and nothing else
/// should read it during a walk. It is left as >> would leave it: eofbit at
/// the end, badbit after a read error. Its exception mask is not obeyed: the
/// enumerator reports the end through end() and failures as StreamErrors.
/// The enumerator is neither copyable nor movable. Item must be
/// default-constructible and copyable; a type other than a number or
/// std::string must be readable with >>.
///
/// Cost: per item, the characters are scanned where the stream buffer holds
/// them, a block at a time; std::cin synchronised with C stdio is scanned
/// where stdin's FILE holds them, and what is left stays there for
/// std::cin and C stdio alike (libstdc++ on the GNU C library, with
/// run-time type information on; elsewhere it
/// is read a character at a time: call std::ios_base::sync_with_stdio(false)
/// there). The common token, a number that lies whole in the
/// buffer's current block with the blank after it, is read inline in next(),
/// where it stands (a plain decimal integer digit by digit, a floating-point
/// number by std::from_chars); everything else takes the careful way, a call
/// out of line, which copies a token the block doesn't hold whole into a
/// reused buffer first. Both give the same items, errors and positions.
/// current() returns a copy of the Item; held() gives it in place, so that a
/// procedure's walk copies nothing. The memory held is bounded for
/// numbers, whatever the token's length (detail/itemreader.hpp); a std::string item
/// is its whole token, assembled in the current item itself, so a token of
/// n bytes is held once by the enumerator, and once more by a copy that
/// current() returns; its storage is freed once the walk reaches the end.
/// A stream tied to an output stream (std::cin to
/// std::cout) has it flushed once per item, as >> would. For the time
/// taken against a `while (in >> x)` loop and a std::from_chars loop, see the
/// README's Performance section.
#ifndef FAKTORIALIS_STREAMENUMERATOR_HPP
#define FAKTORIALIS_STREAMENUMERATOR_HPP

#if __cplusplus < 201703L
#error "faktorialis needs C++17 or later (-std=c++17)"
#else

#include <istream>
#include <string>
#include <string_view>
#include <type_traits>

#include "detail/blank.hpp"
#include "detail/itemline.hpp"
#include "detail/itemreader.hpp"
#include "detail/singlepass.hpp"
#include "detail/streamreader.hpp"
#include "enumerator.hpp"
#include "streamerror.hpp"

namespace faktorialis {

/// Enumerates the Items read from a borrowed std::istream, one
/// blank-delimited token each. Single-pass; throws StreamError on bad data.
template <typename Item>
class StreamEnumerator : public Enumerator<Item>, public detail::ItemLine {
public:
    /// Borrows `in`, which must outlive the enumerator. Nothing is read
    /// until first().
    explicit StreamEnumerator(std::istream& in) : _stream(in), _current() {}

    /// Not copyable: two cursors can't share one stream's position.
    StreamEnumerator(const StreamEnumerator&) = delete;
    /// Not assignable, for the same reason.
    StreamEnumerator& operator=(const StreamEnumerator&) = delete;

    /// The first call reads the first item (or finds the stream empty);
    /// later calls change nothing, since a stream can't be read again.
    /// @throw StreamError if the item read is bad, or the walk has failed.
    void first() override
    {
        if (_walk.firstReads()) {
            advance();
        }
    }

    /// Reads the next item. Precondition: !end(), except after an error,
    /// where it throws that error again.
    /// @throw StreamError if the item read is bad, or the walk has failed.
    [[gnu::always_inline]] void next() override
    {
        if (_walk.nextReads()) {
            advance();
        }
    }

    /// True before the first first(), after the last item, and after an
    /// error.
    bool end() const override { return _walk.end(); }

    /// The item under the cursor, by value. Precondition: !end().
    Item current() const override { return _current; }

    /// The item under the cursor in place: a procedure's walk copies
    /// nothing. Precondition: !end().
    const Item* held() const override { return &_current; }

    /// The 1-based number of the current item. After the end, the number of
    /// items read; after an error, the number of the bad item.
    unsigned long long itemNumber() const { return _walk.itemNumber(); }

    /// The 1-based line on which the current item starts (lines end at
    /// \n). After the end, the line the stream ended on.
    /// A composition that holds the enumerator as a plain Enumerator asks
    /// it when it reports an error (mergeenumerator.hpp).
    unsigned long long line() const override { return _walk.line(_stream); }

private:
    // Reads the next token and makes it the current item; at a clean end the
    // walk ends, and bad data fails it.
    [[gnu::always_inline]] void advance()
    {
        if (!advanceHeld()) {
            advanceCarefully();
        }
    }

    // The common token, read inline where the buffer holds it: a number (for
    // integers, plain decimal) that, with the blanks before it and the blank
    // after it, lies whole in the buffer's current block, on a stream that is
    // good and untied. Returns false, having consumed and changed nothing,
    // for anything else, which advanceCarefully() reads.
    // With `inFile`, the same where a buffer synchronised with C stdio has
    // its FILE hold the characters (detail/streamreader.hpp).
    template <bool inFile = false>
    [[gnu::always_inline]] bool advanceHeld()
    {
        if constexpr (!detail::ItemReader<Item>::numeric) {
            return false;
        } else {
            if (!_stream.quietStart()) {
                return false;
            }
            const std::string_view area = inFile ? _stream.fileAvailable() : _stream.held();
            std::size_t start = 0;
            unsigned long long lines = 0;
            while (start != area.size() && detail::isBlank(area[start])) {
                lines += area[start] == '\n' ? 1 : 0;
                ++start;
            }
            _reader.flags(_stream.stream().flags());
            std::size_t used = 0;
            if constexpr (std::is_integral_v<Item>) {
                if (!_reader.readDecimal(area.substr(start), _current, used)) {
                    return false;
                }
            } else if (!_reader.readHeld(area.substr(start), _current, used)) {
                return false;
            }
            if constexpr (inFile) {
                _stream.consumeHeld(start + used, lines);
            } else {
                _stream.consumeBuffered(start + used, lines);
            }
            _walk.begin(_stream.line());
            _walk.deliver();
            return true;
        }
    }

    // advance() for every token: blocks, the end, failures and errors.
    [[gnu::noinline]] void advanceCarefully()
    {
        if (advanceHeld<true>()) {
            return;
        }
        _reader.clear();
        _reader.flags(_stream.stream().flags());
        if constexpr (std::is_same_v<Item, std::string>) {
            _current.clear();
        }
        std::string_view token;
        try {
            if (!_stream.start() ||
                detail::StreamReader::Traits::eq_int_type(_stream.skip(detail::Blank()),
                                                          detail::StreamReader::Traits::eof())) {
                // No item is left: a long last token's storage is given up.
                if constexpr (std::is_same_v<Item, std::string>) {
                    std::string().swap(_current);
                }
                _walk.finish();
                return;
            }
            _walk.begin(_stream.line());
            std::size_t used = 0;
            if (_reader.readHeld(_stream.available(), _current, used)) {
                _stream.consumeHeld(used);  // a number read where it stands
                _walk.deliver();
                return;
            }
            token = _stream.takeHeld(detail::Blank());
            if constexpr (std::is_same_v<Item, std::string>) {
                // A string is its token: assembled in the item itself.
                if (!token.empty()) {
                    _current.assign(token);
                    _walk.deliver();
                    return;
                }
                _stream.take(detail::Blank(),
                             [this](const char* b, const char* e) { _current.append(b, e); });
                _walk.deliver();
                return;
            } else if (token.empty()) {
                _stream.take(detail::Blank(),
                             [this](const char* b, const char* e) { _reader.append(b, e); });
            }
        } catch (const detail::StreamReader::Failure& failure) {
            if constexpr (std::is_same_v<Item, std::string>) {
                _walk.failRead(failure, _stream, _current);
            } else {
                _walk.failRead(failure, _stream, _reader.text());
            }
        }
        StreamError::Kind why = StreamError::Kind::MALFORMED;
        if (token.empty() ? !_reader.read(_current, why) : !_reader.read(token, _current, why)) {
            _reader.append(token.data(), token.data() + token.size());
            _walk.fail(why, 0, _reader.text());
        }
        _walk.deliver();
    }

    detail::StreamReader _stream;
    detail::ItemReader<Item> _reader;
    Item _current;
    detail::SinglePass _walk;
};

}  // namespace faktorialis

#ifndef FAKTORIALIS_NO_GLOBAL_NAMES
using faktorialis::StreamEnumerator;
#endif

#endif  // C++17
#endif
