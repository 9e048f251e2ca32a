/// @file
/// @brief FieldSplitter: the grammar of a record, one line of fields split at
/// a separator (with quotes) or at runs of blanks, read over the characters
/// that a stream buffer holds, a block at a time, for RecordEnumerator.
///
/// @class faktorialis::detail::FieldSplitter
/// @code
/// using faktorialis::detail::FieldSplitter;
/// struct Fields {
///     std::vector<std::string> texts;
///     void begin(unsigned long long) { texts.clear(); }
///     void text(std::size_t field, const char* b, const char* e, bool first, bool) {
///         if (first) {
///             texts.resize(field + 1);
///         }
///         texts[field].append(b, e);
///     }
/// };
/// FieldSplitter split(',');
/// Fields fields;
/// const std::string text = "\n\"a,\"\"b\",c\r\nd";
/// const char* p = text.data();
/// const char* const e = p + text.size();
/// p = split.split(p, e, fields).stop;       // the first record: a,"b and c
/// const auto kept = fields.texts;
/// split.split(p, e, fields);                // d, and no line end yet
/// split.finish(fields);                     // the end of the input ends it
/// // kept.size() == 2, kept[0] == "a,\"b", kept[1] == "c", fields.texts[0] == "d"
/// @endcode
///
/// The grammar. A record is a line: lines end at `\n`, and a line holding
/// nothing but blanks (detail/blank.hpp), none of them the separator, is no
/// record (a line of tabs split at tabs is a record of empty fields). With a separator, the
/// line is split at every separator: a field that begins with a double quote
/// (at the start of the line only if no blank comes before it) is quoted;
/// its quotes are removed, two double quotes inside stand for one, separators
/// and line ends inside belong to it, and after its closing quote comes the
/// separator, the line end, `\r\n` or the end of the input: anything else is
/// a bad quote. A `\r` just before the line end of an unquoted field is
/// dropped; any other `\r` is text. A quote anywhere else is an ordinary
/// character. Without a separator, the line is split at runs of blanks and
/// the blanks at its ends belong to no field. A `\r` separator is no
/// separator (it would be text or a line end).
///
/// Blocks. split() takes the characters [p, e) of one block and goes on
/// from where the previous call left off, so a record may be cut anywhere:
/// it returns where it stopped, after the line end of a record, at the bad
/// character of a bad quote, or at `e`. At the end of the input, finish()
/// ends the record begun. Each field comes to the sink in order, in one or
/// more pieces: `sink.begin(lines)` when a record begins (`lines`: the line
/// ends consumed before it in this call), then `sink.text(field, b, e,
/// first, last)` for each piece of field `field` (0-based, as many as the
/// line has): `first` for its first piece, `last` for its last; a field that
/// lies whole in the block, with no doubled quote, comes as one piece, first
/// and last, where it stands. fields() is the number of fields of the record
/// (the caller checks it), lines() the number of line ends the last call
/// consumed, quoteLines() the line ends inside the record before the quote
/// that opened its last quoted field.
///
/// Cost: per line, a memchr for its end; per unquoted field a memchr for the
/// separator within the line; per quoted field a memchr per quote. The
/// common line, whole in the block with no field opening a quote, is split
/// inline in split(); the rest of the grammar is out of line.
/// The memory held: the blanks that begin a line cut by the block's end.
#ifndef FAKTORIALIS_DETAIL_FIELDSPLITTER_HPP
#define FAKTORIALIS_DETAIL_FIELDSPLITTER_HPP

#if __cplusplus < 201703L
#error "faktorialis needs C++17 or later (-std=c++17)"
#else

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>

#include "blank.hpp"

namespace faktorialis::detail {

// NOLINTBEGIN(cppcoreguidelines-pro-bounds-pointer-arithmetic): the block
// is scanned between two pointers.
/// The fields of the records in a stream's characters, a block at a time.
/// A template only in name (FieldSplitter is BasicFieldSplitter<>): a file
/// that includes the header and never uses it then doesn't pay for the
/// analysis of its member functions' bodies.
template <typename Unused = void>
class BasicFieldSplitter {
public:
    /// How a split() or finish() stopped.
    enum class Status {
        MORE,        ///< at the block's end, inside a record or before one
        RECORD,      ///< after a record
        NONE,        ///< finish(): no record was begun
        OPEN_QUOTE,  ///< finish(): a quote left open
        BAD_QUOTE    ///< text after a closing quote, at `stop`
    };

    /// What split() returns: where it stopped, and why.
    struct Step {
        const char* stop;  ///< the first character not consumed
        Status status;     ///< why it stopped there
    };

    /// Fields at runs of blanks.
    BasicFieldSplitter() = default;

    /// Fields at every `separator`, which must be neither a double quote nor
    /// \n.
    explicit BasicFieldSplitter(char separator)
        : _separated(true), _separator(separator == '\r' ? '\n' : separator)
    {
    }

    /// Splits the characters [p, e) on from where the last call stopped, up
    /// to the end of the record begun. See the file's doc.
    template <typename Sink>
    [[gnu::always_inline]] Step split(const char* p, const char* const e, Sink& sink)
    {
        _lines = 0;
        if (_separated && _state == State::LINE_START && p != e && !isBlank(*p) && *p != '"' &&
            _pending.empty()) {
            beginRecord(sink);
            const Step step = splitLine(p, e, sink);
            return step.status == Status::RECORD ? step : splitSeparated(step.stop, e, sink);
        }
        return _separated ? splitSeparated(p, e, sink) : splitBlank(p, e, sink);
    }

    /// At the end of the input: ends the record begun (RECORD), finds that
    /// none was (NONE) or that its quote is open (OPEN_QUOTE) or bad
    /// (BAD_QUOTE, a `\r` after the closing quote).
    template <typename Sink>
    Status finish(Sink& sink)
    {
        const State state = _state;
        _state = State::LINE_START;
        _pending.clear();
        switch (state) {
        case State::LINE_START:
            return Status::NONE;
        case State::QUOTED:
            return Status::OPEN_QUOTE;
        case State::QUOTE_CR:
            return Status::BAD_QUOTE;
        case State::CR_PENDING:
            piece(sink, &cr, &cr + 1, true);
            return Status::RECORD;
        case State::BETWEEN:
            return Status::RECORD;
        default:  // a field begun, its text handed on
            piece(sink, &cr, &cr, true);
            return Status::RECORD;
        }
    }

    /// The separator; a space where fields are split at runs of blanks.
    char separator() const { return _separated ? _separator : ' '; }

    /// The fields of the record begun, or of the last one.
    std::size_t fields() const { return _field; }

    /// Whether a piece of the current field has been handed on.
    bool inField() const { return !_first; }

    /// The line ends that the last split() consumed.
    unsigned long long lines() const { return _lines; }

    /// The line ends inside the record begun before the opening quote of its
    /// last quoted field: the quote opened that many lines after the
    /// record's first line.
    unsigned long long quoteLines() const { return _quoteLines; }

private:
    enum class State {
        LINE_START,   // before a record: blank lines, the blanks of a line
        FIELD_START,  // after a separator
        UNQUOTED,     // in an unquoted field
        CR_PENDING,   // an unquoted field's \r at the block's end
        QUOTED,       // in a quoted field
        QUOTE_SEEN,   // a quote in a quoted field at the block's end
        QUOTE_CR,     // a \r after a closing quote at the block's end
        BETWEEN       // between two fields at runs of blanks
    };

    static constexpr char cr = '\r';
    static constexpr char quote = '"';

    // Hands [b, e) on as a piece of the current field.
    template <typename Sink>
    [[gnu::always_inline]] void piece(Sink& sink, const char* b, const char* e, bool last)
    {
        if (b == e && !last) {
            return;
        }
        sink.text(_field, b, e, _first, last);
        _first = last;
        if (last) {
            ++_field;
        }
    }

    template <typename Sink>
    [[gnu::always_inline]] void beginRecord(Sink& sink)
    {
        sink.begin(_lines);
        _field = 0;
        _first = true;
        _recordLines = 0;
    }

    template <typename Sink>
    Step splitSeparated(const char* p, const char* const e, Sink& sink)
    {
        const char* nl = nullptr;  // the first \n at or after p, or e
        const char* start = p;     // where the field's piece in [p, e) starts
        for (;;) {
            switch (_state) {
            case State::LINE_START: {
                const char* q = p;
                while (q != e && isBlank(*q) && *q != '\n' && *q != _separator) {
                    ++q;
                }
                if (q == e) {
                    _pending.append(p, e);
                    return {e, Status::MORE};
                }
                if (*q == '\n') {
                    ++_lines;
                    _pending.clear();
                    p = q + 1;
                    continue;
                }
                beginRecord(sink);
                if (!_pending.empty()) {
                    piece(sink, _pending.data(), _pending.data() + _pending.size(), false);
                    _pending.clear();
                    start = p;
                    p = q;
                    _state = State::UNQUOTED;
                } else if (q == p && *q == '"') {
                    start = p = q + 1;
                    _quoteLines = _recordLines;
                    _state = State::QUOTED;
                } else {
                    start = p;
                    p = q;
                    _state = State::UNQUOTED;
                }
                continue;
            }
            case State::FIELD_START:
                if (p == e) {
                    return {e, Status::MORE};
                }
                if (*p == '"') {
                    ++p;
                    _quoteLines = _recordLines;
                    _state = State::QUOTED;
                } else {
                    _state = State::UNQUOTED;
                }
                start = p;
                continue;
            case State::UNQUOTED: {
                if (nl == nullptr || nl < p) {
                    nl = find(p, e, '\n');
                }
                const char* const q = find(p, nl, _separator);
                if (q != nl) {
                    piece(sink, start, q, true);
                    p = q + 1;
                    _state = State::FIELD_START;
                    continue;
                }
                const char* end = nl;
                if (end != start && *(end - 1) == '\r') {
                    --end;
                    if (nl == e) {
                        piece(sink, start, end, false);
                        _state = State::CR_PENDING;
                        return {e, Status::MORE};
                    }
                }
                if (nl == e) {
                    piece(sink, start, e, false);
                    return {e, Status::MORE};
                }
                piece(sink, start, end, true);
                return endLine(nl);
            }
            case State::CR_PENDING:
                if (p == e) {
                    return {e, Status::MORE};
                }
                if (*p == '\n') {
                    piece(sink, p, p, true);
                    return endLine(p);
                }
                piece(sink, &cr, &cr + 1, false);
                start = p;
                _state = State::UNQUOTED;
                continue;
            case State::QUOTED: {
                const char* const q = find(p, e, '"');
                const auto inside = static_cast<unsigned long long>(std::count(p, q, '\n'));
                _lines += inside;
                _recordLines += inside;
                if (q == e) {
                    piece(sink, start, e, false);
                    return {e, Status::MORE};
                }
                if (q + 1 == e) {
                    piece(sink, start, q, false);
                    _state = State::QUOTE_SEEN;
                    return {e, Status::MORE};
                }
                if (*(q + 1) == '"') {
                    piece(sink, start, q + 1, false);  // one quote of the two
                    start = p = q + 2;
                    continue;
                }
                p = q + 1;
                const Step after = afterQuote(sink, start, q, p, e);
                if (after.status != Status::MORE || after.stop == e) {
                    return after;
                }
                p = after.stop;
                continue;
            }
            case State::QUOTE_SEEN:
                if (p == e) {
                    return {e, Status::MORE};
                }
                if (*p == '"') {
                    piece(sink, &quote, &quote + 1, false);
                    start = ++p;
                    _state = State::QUOTED;
                    continue;
                }
                {
                    const Step after = afterQuote(sink, p, p, p, e);
                    if (after.status != Status::MORE || after.stop == e) {
                        return after;
                    }
                    p = after.stop;
                    continue;
                }
            case State::QUOTE_CR:
                if (p == e) {
                    return {e, Status::MORE};
                }
                if (*p != '\n') {
                    return {p, Status::BAD_QUOTE};
                }
                piece(sink, p, p, true);
                return endLine(p);
            case State::BETWEEN:  // only between fields at runs of blanks
                return {p, Status::MORE};
            }
        }
    }

    // The fields of a line from `p`, a field's start that is no quote, up to
    // its line end in [p, e), each handed on whole: RECORD after the line,
    // or MORE at the start of a field that the general loop reads (a quote,
    // or a line not whole in the block), with the state set for it.
    template <typename Sink>
    [[gnu::always_inline]] Step splitLine(const char* p, const char* const e, Sink& sink)
    {
        const char* const nl = find(p, e, '\n');
        if (nl == e) {
            _state = State::UNQUOTED;
            return {p, Status::MORE};
        }
        std::size_t field = _field;
        for (;;) {
            const char* const q = find(p, nl, _separator);
            if (q == nl) {
                const char* const end = q != p && *(q - 1) == '\r' ? q - 1 : q;
                sink.text(field, p, end, true, true);
                _field = field + 1;
                return endLine(nl);
            }
            sink.text(field, p, q, true, true);
            ++field;
            p = q + 1;
            if (p != nl && *p == '"') {
                _field = field;
                _state = State::FIELD_START;
                return {p, Status::MORE};
            }
        }
    }

    // After the closing quote of a field whose text [b, q) is still to hand
    // on: `p` is the character after the quote. Returns MORE with the field
    // ended and the state set where the record goes on.
    template <typename Sink>
    Step afterQuote(Sink& sink, const char* b, const char* q, const char* p, const char* e)
    {
        if (*p == '\n') {
            piece(sink, b, q, true);
            return endLine(p);
        }
        if (*p == _separator) {
            piece(sink, b, q, true);
            _state = State::FIELD_START;
            return {p + 1, Status::MORE};
        }
        if (*p == '\r') {
            if (p + 1 == e) {
                piece(sink, b, q, false);
                _state = State::QUOTE_CR;
                return {e, Status::MORE};
            }
            if (*(p + 1) == '\n') {
                piece(sink, b, q, true);
                return endLine(p + 1);
            }
            // A lone \r: the character after it is the bad one, as where the
            // \r ends a block (QUOTE_CR), so that the stop is the same
            // however the text is cut.
            piece(sink, b, q, false);
            return {p + 1, Status::BAD_QUOTE};
        }
        piece(sink, b, q, false);
        return {p, Status::BAD_QUOTE};
    }

    // The record ends at the \n at `nl`.
    Step endLine(const char* nl)
    {
        ++_lines;
        _state = State::LINE_START;
        return {nl + 1, Status::RECORD};
    }

    template <typename Sink>
    Step splitBlank(const char* p, const char* const e, Sink& sink)
    {
        for (;;) {
            switch (_state) {
            case State::LINE_START:
                while (p != e && isBlank(*p)) {
                    _lines += *p == '\n' ? 1 : 0;
                    ++p;
                }
                if (p == e) {
                    return {e, Status::MORE};
                }
                beginRecord(sink);
                _state = State::UNQUOTED;
                break;
            case State::UNQUOTED: {
                const char* q = p;
                while (q != e && !isBlank(*q)) {
                    ++q;
                }
                piece(sink, p, q, q != e);
                if (q == e) {
                    return {e, Status::MORE};
                }
                p = q;
                _state = State::BETWEEN;
                break;
            }
            default:  // BETWEEN
                while (p != e && *p != '\n' && isBlank(*p)) {
                    ++p;
                }
                if (p == e) {
                    return {e, Status::MORE};
                }
                if (*p == '\n') {
                    return endLine(p);
                }
                _state = State::UNQUOTED;
                break;
            }
        }
    }

    static const char* find(const char* p, const char* e, char c)
    {
        const void* const q = std::memchr(p, c, static_cast<std::size_t>(e - p));
        return q != nullptr ? static_cast<const char*>(q) : e;
    }

    bool _separated = false;
    char _separator = ' ';
    State _state = State::LINE_START;
    std::size_t _field = 0;               // the current field, 0-based
    bool _first = true;                   // no piece of the current field handed on yet
    unsigned long long _lines = 0;        // line ends consumed by the last split()
    unsigned long long _recordLines = 0;  // line ends inside the record begun
    unsigned long long _quoteLines = 0;   // _recordLines at the last opening quote
    std::string _pending;                 // the blanks that begin a line cut by a block's end
};
// NOLINTEND(cppcoreguidelines-pro-bounds-pointer-arithmetic)

/// The FieldSplitter that RecordEnumerator uses.
using FieldSplitter = BasicFieldSplitter<>;

}  // namespace faktorialis::detail

#endif  // C++17
#endif
