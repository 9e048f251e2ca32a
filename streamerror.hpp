/// @file
/// @brief StreamError: what a StreamEnumerator or a RecordEnumerator throws
/// when the data it reads is not a clean sequence of items.
///
/// @class faktorialis::StreamError
/// Bad data is never the end of the data: a token that isn't an item, a number
/// the item type can't hold, and a stream that fails while it is read each end
/// the walk with a StreamError instead. The error tells where it happened (the
/// 1-based number of the item and the line it stands on), what stood there,
/// and which of the three it was:
///
/// @code
/// #include "streamenumerator.hpp"
/// std::istringstream in("4 8\n15 x 23");
/// StreamEnumerator<int> enor(in);
/// try {
///     for (enor.first(); !enor.end(); enor.next()) {
///         use(enor.current());
///     }
/// } catch (const StreamError& e) {
///     // e.kind() == StreamError::Kind::MALFORMED: x is no int
///     // e.itemNumber() == 4: the fourth token
///     // e.line() == 2: it stands on the second line
///     // e.text() == "x"
/// }
/// @endcode
///
/// what() says the same in one line, for instance
/// @verbatim
/// line 2, item 4: "x" is malformed
/// @endverbatim
/// with the text cut after 40 bytes and every byte outside printable ASCII
/// (control characters, and each byte of a UTF-8 byte order mark or no-break
/// space) written as `\xNN`, so that nothing in the text is invisible; the cut
/// never splits such an escape. A RecordEnumerator's error also names the
/// 1-based field to blame, field() (0 where no field is to blame):
/// @verbatim
/// line 3, item 2, field 2: "abc" is malformed
/// @endverbatim
/// Where no one text is to blame, what() says what is wrong in words, for
/// instance a record with a field too many, or a header without a column
/// asked for (an error in a header is in no item: itemNumber() is 0):
/// @verbatim
/// line 3, item 2, field 3: 3 fields, expected 2
/// line 1: no column "score" in the header
/// @endverbatim
/// From a source of a MergeEnumerator, what() begins with the source, as an
/// OrderError's does (`left source, line 3, item 2: "x" is malformed`).
/// StreamError is an Error (error.hpp), as OrderError is.
///
/// A READ_ERROR raised by an exception of the stream buffer carries that
/// exception as its nested one (std::rethrow_if_nested reaches it), and what()
/// ends with its message.
///
/// To add a kind of error of your own, derive from StreamError; a handler
/// that catches StreamError by reference catches it too.
///
/// Cost: the message is built once, when the error is made; the object holds
/// it and a copy of the text.
#ifndef FAKTORIALIS_STREAMERROR_HPP
#define FAKTORIALIS_STREAMERROR_HPP

#if __cplusplus < 201703L
#error "faktorialis needs C++17 or later (-std=c++17)"
#else

#include <string>
#include <utility>

#include "detail/quoted.hpp"
#include "error.hpp"

namespace faktorialis {

/// The failure of a stream walk: which kind, at which item, on which line,
/// and the text that stood there. Copyable; what() stays valid as long as the
/// object lives.
class StreamError : public Error {
public:
    /// Why the walk stopped.
    enum class Kind {
        /// The token is not an item of the type read: `x` or `12x` as int.
        MALFORMED,
        /// The token is a number the item type can't hold, such as
        /// 99999999999 as a 32-bit int; the value is not clamped.
        OUT_OF_RANGE,
        /// The stream failed while it was read (or was already failed).
        READ_ERROR,
        /// An output stream failed while it was written (writing.hpp):
        /// itemNumber() is the value that could not be written, line() is
        /// 0 and text() empty; what() reads "item 3: write error: " and the
        /// reason.
        WRITE_ERROR
    };

    /// Makes the error of the item numbered `itemNumber` (1-based), whose
    /// token starts on line `line` (1-based) and reads `text`. `cause`, if
    /// not empty, is added to the message after a colon.
    StreamError(Kind kind,
                unsigned long long itemNumber,
                unsigned long long line,
                const std::string& text,
                const std::string& cause = std::string())
        : Error(message(kind, itemNumber, line, text, cause)), _kind(kind), _itemNumber(itemNumber),
          _line(line), _text(text)
    {
    }

    /// The same, in field `field` (1-based) of a record; 0 names no field.
    StreamError(Kind kind,
                unsigned long long itemNumber,
                unsigned long long line,
                unsigned long long field,
                const std::string& text,
                const std::string& cause = std::string())
        : Error(message(kind, itemNumber, line, field, text, cause)), _kind(kind),
          _itemNumber(itemNumber), _line(line), _field(field), _text(text)
    {
    }

    /// What is wrong, in words, for an error that a quoted text would not
    /// explain ("3 fields, expected 2"): what() gives `words` after the
    /// position, in place of `"text" is malformed`.
    struct Problem {
        /// The words, shown as they are.
        std::string words;
    };

    /// The error of field `field` (1-based, 0 for none) of the item numbered
    /// `itemNumber` (0 for none: a header), whose text starts on line `line`,
    /// with `text` the text to blame, and what is wrong said as `problem`.
    StreamError(Kind kind,
                unsigned long long itemNumber,
                unsigned long long line,
                unsigned long long field,
                std::string text,
                const Problem& problem)
        : Error(position(itemNumber, line, field) + problem.words), _kind(kind),
          _itemNumber(itemNumber), _line(line), _field(field), _text(std::move(text))
    {
    }

    /// Says that the error is that of a composition's source: what() then
    /// begins with `source` and a comma (`left source, line 3, item 2: ...`).
    /// A MergeEnumerator calls it with OrderError::sourceName() on an error
    /// of one of its sources, which it then passes on, its type unchanged.
    void inSource(const std::string& source) { prefix(source); }

    /// `text` as what() shows it: in double quotes, cut after 40 bytes, and
    /// every byte outside printable ASCII written as `\xNN`.
    static std::string shown(const std::string& text) { return quoted(text); }

    /// Which of the three failures it was.
    Kind kind() const { return _kind; }
    /// The 1-based number of the item that failed: the items before it were
    /// read and delivered. For a READ_ERROR, the item that was being read;
    /// 0 for an error in a record enumerator's header.
    unsigned long long itemNumber() const { return _itemNumber; }
    /// The 1-based line on which the failed token starts (lines end at \n);
    /// for a READ_ERROR, the line the reading had reached.
    unsigned long long line() const { return _line; }
    /// The offending token, whole and unchanged; for a READ_ERROR, whatever
    /// of a token was read before the failure, often nothing.
    const std::string& text() const { return _text; }
    /// The 1-based field of the record to blame; 0 for a StreamEnumerator's
    /// errors and where no field is (a read error between records).
    unsigned long long field() const { return _field; }

private:
    static std::string message(Kind kind,
                               unsigned long long itemNumber,
                               unsigned long long line,
                               const std::string& text,
                               const std::string& cause)
    {
        return message(kind, itemNumber, line, 0, text, cause);
    }

    static std::string message(Kind kind,
                               unsigned long long itemNumber,
                               unsigned long long line,
                               unsigned long long field,
                               const std::string& text,
                               const std::string& cause)
    {
        if (kind == Kind::WRITE_ERROR) {
            return "item " + std::to_string(itemNumber) + ": write error" +
                   (cause.empty() ? std::string() : ": " + cause);
        }
        std::string m = position(itemNumber, line, field);
        if (kind == Kind::READ_ERROR) {
            m += "read error";
        } else {
            m += quoted(text) + (kind == Kind::MALFORMED ? " is malformed" : " is out of range");
        }
        if (!cause.empty()) {
            m += ": " + cause;
        }
        return m;
    }

    // "line 3, item 2, field 3: ", without the item where it is 0 and
    // without the field where it is 0.
    static std::string
    position(unsigned long long itemNumber, unsigned long long line, unsigned long long field)
    {
        std::string m = "line " + std::to_string(line);
        if (itemNumber != 0) {
            m += ", item " + std::to_string(itemNumber);
        }
        if (field != 0) {
            m += ", field " + std::to_string(field);
        }
        return m + ": ";
    }

    // The text in double quotes, cut after 40 bytes, bytes outside printable
    // ASCII as \xNN.
    static std::string quoted(const std::string& text) { return detail::quoted(text); }

    Kind _kind;
    unsigned long long _itemNumber;
    unsigned long long _line;
    unsigned long long _field = 0;
    std::string _text;
};

}  // namespace faktorialis

#ifndef FAKTORIALIS_NO_GLOBAL_NAMES
using faktorialis::StreamError;
#endif

#endif  // C++17
#endif
