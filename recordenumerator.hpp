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
/// double quote is quoted as in RFC 4180: the quotes are removed, two double
/// quotes inside stand for one, and separators, line ends and `\r` inside
/// belong to the field; after the closing quote comes the separator or the
/// line end (`\n` or `\r\n`), nothing else, a lone `\r` neither. A quote
/// anywhere else is an ordinary character, also one after blanks that begin
/// the line. The grammar is written once, in detail/fieldsplitter.hpp.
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
///    A failure of its buffer, of the flush of its tied output stream or
///    one its exception mask would throw is caught and nested in the
///    READ_ERROR: no other exception of the stream's leaves first() or
///    next(), and the walk has ended.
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
/// Cost: each record is split where the stream buffer holds it, with memchr,
/// a block at a time; a field that lies whole in the block, unquoted or
/// quoted without a doubled quote, is read where it stands (numbers with
/// std::from_chars, strings into the current record's own capacity, so
/// nothing is allocated per record once warm). A field cut by the block's
/// end or by a doubled quote is assembled piece by piece: a string field in
/// the current record itself, a number in its reader (bounded, see
/// detail/itemreader.hpp). Both ways give the same results and errors. A
/// stream tied to an output stream (std::cin to std::cout) has it flushed
/// once per record. current() returns a copy of the tuple. The memory held
/// is the current record (the header check compares fields with the names
/// as they come and keeps no text of its own): a record of n bytes is held
/// once by the enumerator and once more by the copy current() returns.
#ifndef FAKTORIALIS_RECORDENUMERATOR_HPP
#define FAKTORIALIS_RECORDENUMERATOR_HPP

#if __cplusplus < 201703L
#error "faktorialis needs C++17 or later (-std=c++17)"
#else

#include <array>
#include <cstddef>
#include <cstdint>
#include <istream>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "detail/fieldsplitter.hpp"
#include "detail/itemline.hpp"
#include "detail/itemreader.hpp"
#include "detail/singlepass.hpp"
#include "detail/streamreader.hpp"
#include "enumerator.hpp"
#include "streamerror.hpp"

namespace faktorialis {

// NOLINTBEGIN(cppcoreguidelines-pro-bounds-pointer-arithmetic): fields
// are handed on as pointer ranges.
/// Enumerates the records of a borrowed std::istream, one a line, each a
/// std::tuple<Fields...>. Single-pass; throws StreamError on bad data.
template <typename... Fields>
class RecordEnumerator : public Enumerator<std::tuple<Fields...>>, public detail::ItemLine {
    static_assert(sizeof...(Fields) > 0, "a record has at least one field");

public:
    /// One record.
    using Record = std::tuple<Fields...>;

    /// Borrows `in`; fields are separated by runs of blanks.
    explicit RecordEnumerator(std::istream& in) : _stream(in) {}

    /// Borrows `in`; fields are separated by every `separator`, which must be
    /// neither a double quote nor \n.
    RecordEnumerator(std::istream& in, char separator) : _stream(in), _split(separator) {}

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
        if (_walk.firstReads()) {
            advance();
        }
    }

    /// Reads the next record. Precondition: !end(), except after an error,
    /// where it throws that error again.
    /// @throw StreamError if the record read is bad, or the walk has failed.
    void next() override
    {
        if (_walk.nextReads()) {
            advanceHeld();
        }
    }

    /// True before the first first(), after the last record, and after an
    /// error.
    bool end() const override { return _walk.end(); }

    /// The record under the cursor, by value. Precondition: !end().
    Record current() const override { return _current; }

    /// The 1-based number of the current record. After the end, the number
    /// of records read; after an error, the number of the bad record.
    std::uint64_t itemNumber() const { return _walk.itemNumber(); }

    /// The 1-based line on which the current record starts. After the end,
    /// the line the stream ended on.
    std::uint64_t line() const { return _walk.line(_stream); }

    /// line(), for a composition that holds the enumerator as a plain
    /// Enumerator and reports an error (mergeenumerator.hpp).
    std::uint64_t itemLine() const override { return line(); }

private:
    enum class Header { NONE, ANY, NAMED };
    using Traits = detail::StreamReader::Traits;
    using Status = detail::FieldSplitter::Status;
    static constexpr std::size_t fieldCount = sizeof...(Fields);
    template <std::size_t I>
    using Field = std::tuple_element_t<I, Record>;

    // advance() where the stream is good and untied and no header is
    // expected: the record is split where the buffer holds it, inline.
    [[gnu::always_inline]] void advanceHeld()
    {
        if (_header != Header::NONE || !_stream.quietStart()) {
            advance(false);
            return;
        }
        const std::string_view area = detail::StreamReader::held(_stream.buffer());
        if (area.empty()) {
            advance(false);
            return;
        }
        if (splitHeld(area)) {
            finishRecord();
        } else {
            advance(true);
        }
    }

    // Reads the next record and makes it current; at a clean end the walk
    // ends, and bad data fails it. A header is read as a record, then
    // skipped or kept. `going`: splitHeld() has read the record's start.
    void advance(bool going = false)
    {
        try {
            for (;;) {
                if (!(going ? readRest() : readRecord())) {
                    _walk.finish();
                    return;
                }
                going = false;
                if (_header == Header::NONE) {
                    break;
                }
                const bool skipped = isHeader();
                _header = Header::NONE;
                if (!skipped) {
                    break;
                }
                _walk.forget();
            }
        } catch (const detail::StreamReader::Failure& failure) {
            _walk.failRead(failure, _stream, std::string());
        }
        finishRecord();
    }

    // The record split: its count checked, its fields read, made current.
    void finishRecord()
    {
        const std::size_t fields = _split.fields();
        if (fields != fieldCount) {
            _walk.fail(StreamError::Kind::MALFORMED,
                       fields < fieldCount ? fields + 1 : fieldCount + 1,
                       fields < fieldCount ? std::string() : _extra);
        }
        convert(std::index_sequence_for<Fields...>());
        _walk.deliver();
    }

    // Splits the next record, a block of the stream buffer at a time, its
    // fields read as they come (begin(), text()); false at a clean end.
    bool readRecord() { return _stream.start() && readRest(); }

    // Splits the characters `area` that the buffer holds, consumed: true
    // after a whole record.
    bool splitHeld(std::string_view area)
    {
        const char* const p = area.data();
        const detail::FieldSplitter::Step step = _split.split(p, p + area.size(), *this);
        _stream.consumeHeld(static_cast<std::size_t>(step.stop - p), _split.lines());
        if (step.status == Status::BAD_QUOTE) {
            failQuote();
        }
        return step.status == Status::RECORD;
    }

    // readRecord() after start().
    bool readRest()
    {
        for (;;) {
            std::string_view area = _stream.available();
            if (area.empty()) {
                const detail::StreamReader::IntType c = _stream.peek();
                if (Traits::eq_int_type(c, Traits::eof())) {
                    return ended(_split.finish(*this));
                }
                area = _stream.available();
                if (area.empty()) {  // no get area: one character at a time
                    const char ch = Traits::to_char_type(c);
                    const detail::FieldSplitter::Step step = _split.split(&ch, &ch + 1, *this);
                    if (step.status == Status::BAD_QUOTE) {
                        failQuote();
                    }
                    _stream.bump();
                    if (step.status == Status::RECORD) {
                        return true;
                    }
                    continue;
                }
            }
            if (splitHeld(area)) {
                return true;
            }
        }
    }

    // The record at the end of the input: ended, absent or bad.
    bool ended(Status status)
    {
        if (status == Status::NONE) {
            return false;
        }
        if (status != Status::RECORD) {
            failQuote();
        }
        return true;
    }

    // A quote left open or text after a closing one, in the current field.
    [[noreturn]] void failQuote()
    {
        const std::size_t field = _split.fields();
        _walk.fail(StreamError::Kind::MALFORMED,
                   field + 1,
                   _split.inField() ? fieldText(field, std::index_sequence_for<Fields...>())
                                    : std::string());
    }

    // FieldSplitter's sink: a record begins, `lines` line ends after the
    // stream's line.
    void begin(std::uint64_t lines)
    {
        _walk.begin(_stream.line() + lines);
        const std::ios_base::fmtflags flags = _stream.stream().flags();
        const std::ios_base::fmtflags base = flags & std::ios_base::basefield;
        _decimal = base != std::ios_base::hex && base != std::ios_base::oct;
        setFlags(flags, std::index_sequence_for<Fields...>());
        if (_header == Header::NAMED) {
            _matched.assign(_names.size(), 0);
            _named = true;
        }
    }

    // FieldSplitter's sink: a piece of field `field` of the record begun.
    [[gnu::always_inline]] void
    text(std::size_t field, const char* b, const char* e, bool first, bool last)
    {
        if (_header == Header::NAMED) {
            match(field, b, e);
        }
        if (field < fieldCount) {
            textTo(field, b, e, first, last, std::index_sequence_for<Fields...>());
        } else {
            std::string& kept = field == fieldCount ? _extra : _beyond;
            if (first) {
                kept.clear();
            }
            kept.append(b, e);
        }
    }

    template <std::size_t... I>
    [[gnu::always_inline]] void textTo(std::size_t field,
                                       const char* b,
                                       const char* e,
                                       bool first,
                                       bool last,
                                       std::index_sequence<I...>)
    {
        ((field == I ? textTo<I>(b, e, first, last) : void()), ...);
    }

    // A field that comes whole is read where it stands; a string field is
    // assembled in the record itself, any other in its reader, and read at
    // the record's end.
    template <std::size_t I>
    [[gnu::always_inline]] void textTo(const char* b, const char* e, bool first, bool last)
    {
        const std::string_view piece(b, static_cast<std::size_t>(e - b));
        if (first && last && readField<I>(piece, _decimal)) {
            std::get<I>(_toRead) = false;
            return;
        }
        std::get<I>(_toRead) = true;
        if constexpr (std::is_same_v<Field<I>, std::string>) {
            std::string& item = std::get<I>(_current);
            if (first) {
                item.clear();
            }
            item.append(b, e);
        } else {
            if (first) {
                std::get<I>(_readers).clear();
            }
            std::get<I>(_readers).append(b, e);
        }
    }

    // Reads `text` into field I of _current by the rules of detail::ItemReader, which
    // reads it whole (a number longer than it keeps is assembled in the reader).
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

    // Whether the record just read is the header to skip.
    bool isHeader() const
    {
        if (_header == Header::ANY) {
            return true;
        }
        if (!_named || _split.fields() != _names.size()) {
            return false;
        }
        for (std::size_t i = 0; i < _names.size(); ++i) {
            if (_matched[i] != _names[i].size()) {
                return false;
            }
        }
        return true;
    }

    // Compares a piece of a field with the header's name for it, as it
    // comes: the header check holds no text of its own.
    void match(std::size_t field, const char* b, const char* e)
    {
        const auto n = static_cast<std::size_t>(e - b);
        if (!_named || field >= _names.size() || _names[field].size() - _matched[field] < n ||
            _names[field].compare(_matched[field], n, b, n) != 0) {
            _named = false;
            return;
        }
        _matched[field] += n;
    }

    template <std::size_t... I>
    std::string fieldText(std::size_t field, std::index_sequence<I...>) const
    {
        if (field >= fieldCount) {
            return field == fieldCount ? _extra : _beyond;
        }
        std::string found;
        ((field == I ? void(found = fieldText<I>()) : void()), ...);
        return found;
    }

    template <std::size_t I>
    std::string fieldText() const
    {
        if constexpr (std::is_same_v<Field<I>, std::string>) {
            return std::get<I>(_current);
        } else {
            return std::get<I>(_readers).text();
        }
    }

    template <std::size_t... I>
    void setFlags(std::ios_base::fmtflags flags, std::index_sequence<I...>)
    {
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
        if constexpr (!std::is_same_v<Field<I>, std::string>) {
            StreamError::Kind why = StreamError::Kind::MALFORMED;
            if (std::get<I>(_toRead) && !std::get<I>(_readers).read(std::get<I>(_current), why)) {
                _walk.fail(why, I + 1, std::get<I>(_readers).text());
            }
        }
    }

    friend class detail::FieldSplitter;

    detail::StreamReader _stream;
    detail::FieldSplitter _split;
    std::tuple<detail::ItemReader<Fields>...> _readers;
    Record _current;
    detail::SinglePass _walk;
    bool _decimal = true;                    // the stream reads integers in base 10
    std::array<bool, fieldCount> _toRead{};  // the field waits in its reader
    Header _header = Header::NONE;
    std::vector<std::string> _names;    // the header's fields, for Header::NAMED
    std::vector<std::size_t> _matched;  // how much of each name a field has matched
    bool _named = false;                // the record may still be the named header
    std::string _extra;                 // the first field beyond the last
    std::string _beyond;                // a field after that one, for its error
};
// NOLINTEND(cppcoreguidelines-pro-bounds-pointer-arithmetic)

}  // namespace faktorialis

#ifndef FAKTORIALIS_NO_GLOBAL_NAMES
using faktorialis::RecordEnumerator;
#endif

#endif  // C++17
#endif
