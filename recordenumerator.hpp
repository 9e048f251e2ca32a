/// @file
/// @brief RecordEnumerator<Fields...>: the records of an input stream, one a
/// line, each a std::tuple of typed fields, such as the `name,score` lines of a
/// data file.
///
/// @class faktorialis::RecordEnumerator
/// @code
/// std::istringstream in("name,score\nada,36\n\"Lovelace, A.\",\"7\"\n");
/// RecordEnumerator<std::string, int> enor(in, ',');
/// enor.skipHeader({"name", "score"});
/// std::string names;
/// int total = 0;
/// for (enor.first(); !enor.end(); enor.next()) {
///     const auto [name, score] = enor.current();
///     names += name + ";";
///     total += score;
/// }
/// // names == "ada;Lovelace, A.;", total == 43
/// // enor.itemNumber() == 2: the records read, the header aside
/// @endcode
///
/// Fields. RecordEnumerator<Fields...>(in) splits a line at runs of blanks,
/// as StreamEnumerator splits tokens; RecordEnumerator<Fields...>(in, sep)
/// splits it at every `sep` (`,` `;` `\t` `|` ...), so `a,,b` has three
/// fields, the middle one empty. With a separator, a field that begins with a
/// double quote is quoted as in RFC 4180: the quotes are removed, two double quotes
/// inside stand for one, and separators and line ends inside belong to the
/// field; after the closing quote comes the separator or the line end. A
/// quote anywhere else is an ordinary character.
///
/// Lines end at `\n`; a `\r` just before it is dropped, so CRLF files read the
/// same. Lines holding nothing but blanks are skipped. A header line is
/// skipped by skipHeader() before the walk: skipHeader() takes the first
/// record for a header whatever it holds, skipHeader({"name", "score"}) only
/// if its fields are exactly those texts (else it is the first record, so a
/// file may have the header or not).
///
/// Each field is one Item read by the rules of detail::ItemReader (detail/itemreader.hpp):
/// the whole field is one value, in the "C" locale, never clamped. Blanks
/// around a field of any type but std::string are ignored (`ada, 36` gives
/// 36); a std::string field keeps its text exactly, blanks and all (` 36` in
/// a string field is " 36").
///
/// Bad data is never the end of the data: first() and next() throw a
/// StreamError (streamerror.hpp), and the walk stays failed, as with
/// StreamEnumerator:
///  - MALFORMED: too few or too many fields (field() is the first missing or
///    extra one), a field that isn't its type, a quote left open at the end
///    of the input, text after a closing quote;
///  - OUT_OF_RANGE: a number its field's type can't hold;
///  - READ_ERROR: the stream failed (detail/streamreader.hpp); field() is 0.
///
/// itemNumber() is the record's 1-based number (records, not lines), line()
/// the line the record starts on, field() the 1-based field to blame. The
/// fields of a record are checked after its count: a record with the wrong
/// number of fields is reported as such, whatever its fields hold.
///
/// Single pass, as StreamEnumerator: first() reads the first record only the
/// first time; after the end or an error it changes nothing (or throws the
/// error again). The stream is read only in first() and next(), up to and
/// including the line end of the record read. The stream is borrowed and
/// must outlive the enumerator. Not copyable or movable.
///
/// Cost: a record that lies whole in the stream buffer's current block, with
/// no quote, is split there with memchr and its fields are read in place
/// (numbers with std::from_chars, strings into the current record's own
/// capacity, so nothing is allocated per record once warm); any other record
/// (cut by the block's end, quoted, or bad) is read the careful way, a field
/// at a time through a reused buffer, with the same results and errors.
/// current() returns a copy of the tuple. The memory held is that of the
/// longest record.
#ifndef FAKTORIALIS_RECORDENUMERATOR_HPP
#define FAKTORIALIS_RECORDENUMERATOR_HPP

#if __cplusplus < 201703L
#error "faktorialis needs C++17 or later (-std=c++17)"
#else

#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <istream>
#include <string>
#include <string_view>
#include <system_error>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "detail/itemreader.hpp"
#include "detail/streamreader.hpp"
#include "enumerator.hpp"
#include "streamerror.hpp"

namespace faktorialis {

// NOLINTBEGIN(cppcoreguidelines-pro-bounds-pointer-arithmetic): fields
// are handed on as pointer ranges.
/// Enumerates the records of a borrowed std::istream, one a line, each a
/// std::tuple<Fields...>. Single-pass; throws StreamError on bad data.
template <typename... Fields>
class RecordEnumerator : public Enumerator<std::tuple<Fields...>> {
    static_assert(sizeof...(Fields) > 0, "a record has at least one field");

public:
    /// One record.
    using Record = std::tuple<Fields...>;

    /// Borrows `in`; fields are separated by runs of blanks.
    explicit RecordEnumerator(std::istream& in) : _stream(in) {}

    /// Borrows `in`; fields are separated by every `separator`, which must be
    /// neither a double quote nor \n.
    RecordEnumerator(std::istream& in, char separator)
        : _stream(in), _separated(true), _separator(separator)
    {
        _stops.at(static_cast<unsigned char>(separator)) = true;
        _stops.at(static_cast<unsigned char>('\n')) = true;
        _stops.at(static_cast<unsigned char>('\r')) = true;
    }

    RecordEnumerator(const RecordEnumerator&) = delete;
    RecordEnumerator& operator=(const RecordEnumerator&) = delete;

    /// Before first(): the first record is a header, skipped whatever it
    /// holds. It must still be well formed (no quote left open).
    void skipHeader()
    {
        _header = Header::ANY;
        _names.clear();
    }

    /// Before first(): the first record is a header, skipped, if its fields
    /// are exactly `names`; otherwise it is read as the first record.
    void skipHeader(std::vector<std::string> names)
    {
        _header = Header::NAMED;
        _names = std::move(names);
    }

    /// The first call reads the first record (or finds the stream empty);
    /// later calls change nothing.
    /// @throw StreamError if the record read is bad, or the walk has failed.
    void first() override
    {
        if (_state == State::UNSTARTED) {
            advance();
        } else if (_state == State::FAILED) {
            std::rethrow_exception(_error);
        }
    }

    /// Reads the next record. Precondition: !end(), except after an error,
    /// where it throws that error again.
    /// @throw StreamError if the record read is bad, or the walk has failed.
    void next() override
    {
        if (_state == State::ON_ITEM) {
            if (_header != Header::NONE || !readHeld()) {
                advance();
            }
        } else if (_state == State::FAILED) {
            std::rethrow_exception(_error);
        }
    }

    /// True before the first first(), after the last record, and after an
    /// error.
    bool end() const override { return _state != State::ON_ITEM; }

    /// The record under the cursor, by value. Precondition: !end().
    Record current() const override { return _current; }

    /// The 1-based number of the current record. After the end, the number
    /// of records read; after an error, the number of the bad record.
    std::uint64_t itemNumber() const { return _count; }

    /// The 1-based line on which the current record starts. After the end,
    /// the line the stream ended on.
    std::uint64_t line() const { return _state == State::ON_ITEM ? _recordLine : _stream.line(); }

private:
    enum class State { UNSTARTED, ON_ITEM, ENDED, FAILED };
    enum class Header { NONE, ANY, NAMED };
    using Traits = detail::StreamReader::Traits;
    static constexpr std::size_t fieldCount = sizeof...(Fields);

    static bool isEnd(detail::StreamReader::IntType c)
    {
        return Traits::eq_int_type(c, Traits::eof());
    }
    static bool is(detail::StreamReader::IntType c, char ch)
    {
        return Traits::eq_int_type(c, Traits::to_int_type(ch));
    }

    // Reads the next record and makes it current; at a clean end the walk
    // ends, and bad data fails it.
    void advance()
    {
        bool inRecord = false;
        try {
            if (_header == Header::NONE && _state == State::UNSTARTED && readHeld()) {
                _state = State::ON_ITEM;
                return;
            }
            for (;;) {
                const bool header = _header != Header::NONE;
                _toScratch = header;
                if (!readRecord(inRecord)) {
                    _state = State::ENDED;
                    return;
                }
                if (!header) {
                    break;
                }
                _header = Header::NONE;
                _toScratch = false;
                if (!isHeader()) {
                    fromScratch();
                    break;
                }
                inRecord = false;
                --_count;
            }
        } catch (const detail::StreamReader::Failure& failure) {
            const std::uint64_t item = inRecord ? _count : _count + 1;
            try {
                detail::StreamReader::throwReadError(
                    failure, item, _stream.line(), 0, std::string());
            } catch (...) {
                failWith(std::current_exception(), item);
            }
        }
        if (_fields != fieldCount) {
            fail(StreamError::Kind::MALFORMED,
                 _fields < fieldCount ? _fields + 1 : fieldCount + 1,
                 _fields < fieldCount ? std::string() : _extra);
        }
        convert(std::index_sequence_for<Fields...>());
        _state = State::ON_ITEM;
    }

    using Texts = std::array<std::string_view, fieldCount>;

    // The fast way, for a record that lies whole in the stream buffer's block
    // up to its \n and needs none of the rules below: its line begins with no
    // blank, no field begins with a quote, it has the right number of fields
    // and each is of its type. Its fields are read where they lie, straight
    // into _current, and its line is consumed. Anywhere else it returns false
    // having consumed nothing (_current may be half written), and
    // readRecord() reads the record and reports what is wrong with it. It
    // reads nothing from a stream that isn't good, so it throws nothing.
    bool readHeld()
    {
        const std::istream& in = _stream.stream();
        if (in.rdstate() != std::ios_base::goodbit) {
            return false;
        }
        if (in.tie() != nullptr && !_stream.start()) {
            return false;  // start() flushes the tied stream, as >> would
        }
        std::streambuf& buf = _stream.buffer();
        std::string_view text = detail::StreamReader::held(buf);
        const std::size_t lineEnd = text.find('\n');
        if (lineEnd == std::string_view::npos || lineEnd == 0 ||
            detail::StreamReader::isBlank(text.front())) {
            return false;
        }
        text = text.substr(0, lineEnd);
        if (text.back() == '\r') {
            text.remove_suffix(1);
        }
        Texts fields;
        if (!(_separated ? splitSeparated(text, fields) : splitBlank(text, fields))) {
            return false;
        }
        setFlags(std::index_sequence_for<Fields...>());
        if (!readFields(fields, std::index_sequence_for<Fields...>())) {
            return false;
        }
        ++_count;
        _recordLine = _stream.line();
        _stream.consumeHeldLine(buf, lineEnd + 1);
        return true;
    }

    // Splits `line`, which holds no \n, at every separator into exactly
    // fieldCount fields, none of them quoted.
    bool splitSeparated(std::string_view line, Texts& fields) const
    {
        if (_separator == '\r') {
            return false;  // a \r is never a separator, see readSeparated()
        }
        for (std::size_t i = 0; i + 1 < fieldCount; ++i) {
            const std::size_t at = line.find(_separator);
            if (at == std::string_view::npos) {
                return false;
            }
            fields.at(i) = line.substr(0, at);
            if (quoted(fields.at(i))) {
                return false;
            }
            line.remove_prefix(at + 1);
        }
        if (line.find(_separator) != std::string_view::npos) {
            return false;
        }
        fields.back() = line;
        return !quoted(line);
    }

    static bool quoted(std::string_view field) { return !field.empty() && field.front() == '"'; }

    // Splits `line`, which holds no \n, at runs of blanks into exactly
    // fieldCount fields.
    static bool splitBlank(std::string_view line, Texts& fields)
    {
        std::size_t n = 0;
        const char* p = line.data();
        const char* const e = p + line.size();
        for (;;) {
            while (p != e && detail::StreamReader::isBlank(*p)) {
                ++p;
            }
            if (p == e) {
                return n == fieldCount;
            }
            if (n == fieldCount) {
                return false;
            }
            const char* q = p;
            while (q != e && !detail::StreamReader::isBlank(*q)) {
                ++q;
            }
            fields.at(n++) = std::string_view(p, static_cast<std::size_t>(q - p));
            p = q;
        }
    }

    template <std::size_t... I>
    bool readFields(const Texts& fields, std::index_sequence<I...>)
    {
        const std::ios_base::fmtflags base = _stream.stream().flags() & std::ios_base::basefield;
        const bool decimal = base != std::ios_base::hex && base != std::ios_base::oct;
        return (readField<I>(std::get<I>(fields), decimal) && ...);
    }

    // Reads `text` into field I of _current by the rules of detail::ItemReader, which
    // reads it whole (a number longer than it keeps is left to readRecord()).
    // A string is copied into the field's own capacity; a decimal integer
    // without blanks goes straight to detail::parseInteger(), as detail::ItemReader
    // would read it.
    template <std::size_t I>
    bool readField(std::string_view text, bool decimal)
    {
        using Item = std::tuple_element_t<I, Record>;
        using Reader = detail::ItemReader<Item>;
        Item& item = std::get<I>(_current);
        if constexpr (std::is_same_v<Item, std::string>) {
            item.clear();
            item.append(text.data(), text.size());
            return true;
        } else {
            if (Reader::numeric && text.size() > Reader::kept) {
                return false;
            }
            if constexpr (Reader::numeric && std::is_integral_v<Item>) {
                if (decimal &&
                    detail::parseInteger<10>(text.data(), text.data() + text.size(), item) ==
                        detail::Parsed::VALUE) {
                    return true;
                }
            }
            StreamError::Kind why = StreamError::Kind::MALFORMED;
            return std::get<I>(_readers).read(text, item, why);
        }
    }

    // Whether the record just read into _scratch is the header to skip.
    bool isHeader() const { return _names.empty() || _scratch == _names; }

    // Hands the fields of _scratch to the readers, as if just read.
    void fromScratch()
    {
        for (std::size_t i = 0; i < _fields; ++i) {
            appendField(i, _scratch[i].data(), _scratch[i].data() + _scratch[i].size());
        }
    }

    // Reads the fields of the next record; false at a clean end.
    bool readRecord(bool& inRecord)
    {
        clearFields(std::index_sequence_for<Fields...>());
        _extra.clear();
        for (std::string& s : _scratch) {
            s.clear();
        }
        _fields = 0;
        if (!_stream.start()) {
            return false;
        }
        setFlags(std::index_sequence_for<Fields...>());
        detail::StreamReader::IntType c = _separated ? startSeparated() : startBlank();
        if (isEnd(c) && _pending.empty()) {
            return false;
        }
        inRecord = true;
        ++_count;
        if (_separated) {
            readSeparated(c);
        } else {
            readBlank(c);
        }
        if (_toScratch) {
            _scratch.resize(_fields);
        }
        return true;
    }

    // Skips blank lines; returns the first character of the record.
    detail::StreamReader::IntType startBlank()
    {
        _pending.clear();
        const detail::StreamReader::IntType c = _stream.skip(detail::StreamReader::Blank());
        _recordLine = _stream.line();
        return c;
    }

    // Skips lines of nothing but blanks; the blanks that begin the record's
    // line are kept in _pending, the start of its first field.
    detail::StreamReader::IntType startSeparated()
    {
        const char sep = _separator;
        for (;;) {
            _pending.clear();
            const detail::StreamReader::IntType c = _stream.take(
                [sep](char ch) {
                    return !detail::StreamReader::isBlank(ch) || ch == '\n' || ch == sep;
                },
                [this](const char* b, const char* e) { _pending.append(b, e); });
            if (is(c, '\n')) {
                _stream.bump();
                continue;
            }
            _recordLine = _stream.line();
            if (isEnd(c)) {
                _pending.clear();
            }
            return c;
        }
    }

    // Fields at runs of blanks, up to \n or the end.
    void readBlank(detail::StreamReader::IntType c)
    {
        for (;;) {
            const std::size_t field = _fields++;
            c = _stream.take(
                detail::StreamReader::Blank(),
                [this, field](const char* b, const char* e) { appendField(field, b, e); });
            c = _stream.skip(
                [](char ch) { return detail::StreamReader::isBlank(ch) && ch != '\n'; });
            if (is(c, '\n')) {
                _stream.bump();
                return;
            }
            if (isEnd(c)) {
                return;
            }
        }
    }

    // Fields at every separator, quoted or not, up to \n or the end.
    void readSeparated(detail::StreamReader::IntType c)
    {
        const char sep = _separator;
        bool atFieldStart = true;
        for (;;) {
            const std::size_t field = atFieldStart ? _fields : _fields - 1;
            if (atFieldStart) {
                ++_fields;
                if (!_pending.empty()) {
                    appendField(field, _pending.data(), _pending.data() + _pending.size());
                    _pending.clear();
                } else if (is(c, '"')) {
                    c = readQuoted(field);
                }
            }
            atFieldStart = false;
            if (!is(c, sep) && !is(c, '\n') && !is(c, '\r') && !isEnd(c)) {
                const auto stop = [this](char ch) {
                    return _stops.at(static_cast<unsigned char>(ch));
                };
                const std::string_view held = _stream.takeHeld(stop);
                if (!held.empty()) {
                    appendField(field, held.data(), held.data() + held.size());
                    // The character that stopped it, still in the buffer.
                    c = Traits::to_int_type(*(held.data() + held.size()));
                } else {
                    c = _stream.take(stop, [this, field](const char* b, const char* e) {
                        appendField(field, b, e);
                    });
                }
            }
            if (is(c, '\r')) {
                _stream.bump();
                c = _stream.peek();
                if (!is(c, '\n')) {
                    const char cr = '\r';
                    appendField(field, &cr, &cr + 1);
                    continue;
                }
            }
            if (is(c, sep)) {
                _stream.bump();
                c = _stream.peek();
                atFieldStart = true;
                continue;
            }
            if (is(c, '\n')) {
                _stream.bump();
            }
            return;
        }
    }

    // Reads a quoted field from its opening quote; returns the character
    // after the closing one, which must end the field.
    detail::StreamReader::IntType readQuoted(std::size_t field)
    {
        _stream.bump();
        for (;;) {
            const detail::StreamReader::IntType c = _stream.take(
                [](char ch) { return ch == '"'; },
                [this, field](const char* b, const char* e) { appendField(field, b, e); });
            if (isEnd(c)) {
                failField(field);  // a quote left open
            }
            _stream.bump();
            const detail::StreamReader::IntType after = _stream.peek();
            if (!is(after, '"')) {
                if (!is(after, _separator) && !is(after, '\n') && !is(after, '\r') &&
                    !isEnd(after)) {
                    failField(field);  // text after the closing quote
                }
                return after;
            }
            const char quote = '"';
            appendField(field, &quote, &quote + 1);
            _stream.bump();
        }
    }

    // A malformed field found while reading the record.
    [[noreturn]] void failField(std::size_t field)
    {
        fail(StreamError::Kind::MALFORMED,
             field + 1,
             fieldText(field, std::index_sequence_for<Fields...>()));
    }

    void appendField(std::size_t field, const char* b, const char* e)
    {
        if (_toScratch) {
            if (_scratch.size() <= field) {
                _scratch.resize(field + 1);
            }
            _scratch[field].append(b, e);
        } else if (field < fieldCount) {
            appendTo(field, b, e, std::index_sequence_for<Fields...>());
        } else if (field == fieldCount) {
            _extra.append(b, e);
        }
    }

    template <std::size_t... I>
    void appendTo(std::size_t field, const char* b, const char* e, std::index_sequence<I...>)
    {
        ((field == I ? std::get<I>(_readers).append(b, e) : void()), ...);
    }

    template <std::size_t... I>
    std::string fieldText(std::size_t field, std::index_sequence<I...>) const
    {
        if (_toScratch) {
            return field < _scratch.size() ? _scratch[field] : std::string();
        }
        if (field == fieldCount) {
            return _extra;
        }
        std::string text;
        ((field == I ? void(text = std::get<I>(_readers).text()) : void()), ...);
        return text;
    }

    template <std::size_t... I>
    void clearFields(std::index_sequence<I...>)
    {
        (std::get<I>(_readers).clear(), ...);
    }

    template <std::size_t... I>
    void setFlags(std::index_sequence<I...>)
    {
        const std::ios_base::fmtflags flags = _stream.stream().flags();
        (std::get<I>(_readers).flags(flags), ...);
    }

    template <std::size_t... I>
    void convert(std::index_sequence<I...>)
    {
        (convertField<I>(), ...);
    }

    template <std::size_t I>
    void convertField()
    {
        StreamError::Kind why = StreamError::Kind::MALFORMED;
        if (!std::get<I>(_readers).read(std::get<I>(_current), why)) {
            fail(why, I + 1, std::get<I>(_readers).text());
        }
    }

    [[noreturn]] void fail(StreamError::Kind why, std::size_t field, const std::string& text)
    {
        failWith(std::make_exception_ptr(StreamError(why, _count, _recordLine, field, text)),
                 _count);
    }

    // Ends the walk at record `item` with `error`, kept to be thrown again.
    [[noreturn]] void failWith(const std::exception_ptr& error, std::uint64_t item)
    {
        _error = error;
        _count = item;
        _state = State::FAILED;
        std::rethrow_exception(_error);
    }

    detail::StreamReader _stream;
    bool _separated = false;
    std::array<bool, 256> _stops{};  // the separator, \n and \r: an unquoted field's ends
    char _separator = ' ';
    std::tuple<detail::ItemReader<Fields>...> _readers;
    Record _current;
    State _state = State::UNSTARTED;
    Header _header = Header::NONE;
    std::vector<std::string> _names;    // the header's fields, for Header::NAMED
    std::vector<std::string> _scratch;  // the fields of a record that may be the header
    bool _toScratch = false;            // fields go to _scratch, not to the readers
    std::string _pending;               // blanks that begin a record's line
    std::string _extra;                 // the first field beyond the last
    std::size_t _fields = 0;            // fields of the record read so far
    std::uint64_t _count = 0;           // records read so far
    std::uint64_t _recordLine = 1;      // the line the current record starts on
    std::exception_ptr _error;          // the error that failed the walk
};
// NOLINTEND(cppcoreguidelines-pro-bounds-pointer-arithmetic)

}  // namespace faktorialis

#ifndef FAKTORIALIS_NO_GLOBAL_NAMES
using faktorialis::RecordEnumerator;
#endif

#endif  // C++17
#endif
