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
/// Columns by name. Given the names of its columns, the enumerator takes the
/// first record for the header and reads, from each record, the fields in
/// the columns of those names, wherever they stand; other columns are not
/// read. A field of type std::optional<T> is std::nullopt where its cell is
/// empty:
/// @code
/// std::istringstream in("id,score,name\n1,36,ada\n2,,bob\n");
/// RecordEnumerator<std::string, std::optional<int>> enor(in, ',', {"name", "score"});
/// std::string names;
/// int total = 0;
/// int unscored = 0;
/// for (enor.first(); !enor.end(); enor.next()) {
///     const auto [name, score] = enor.current();
///     names += name + ";";
///     total += score.value_or(0);
///     unscored += score ? 0 : 1;
/// }
/// // names == "ada;bob;", total == 36, unscored == 1
/// @endcode
///
/// Fields. RecordEnumerator<Fields...>(in) splits a line at runs of blanks,
/// as StreamEnumerator splits tokens; RecordEnumerator<Fields...>(in, sep)
/// splits it at every `sep` (`,` `;` `\t` `|` ...), so `a,,b` has three
/// fields, the middle one empty. With a separator, a field that begins with a
/// double quote is quoted as in RFC 4180: the quotes are removed, two double
/// quotes inside stand for one, and separators, line ends and `\r` inside
/// belong to the field; after the closing quote comes the separator or the
/// line end (`\n` or `\r\n`), nothing else, a lone `\r` neither. A field of
/// any type may be quoted: `"-5"` is the int -5, as RecordWriting writes a
/// number that holds the separator. A quote anywhere else is an ordinary
/// character, also one after blanks that begin the line. The grammar is
/// written once, in detail/fieldsplitter.hpp.
///
/// Lines end at `\n`; a `\r` just before it is dropped, so CRLF files read the
/// same. Lines holding nothing but blanks are skipped, but for one that holds
/// the separator where the separator is itself a blank (`\t`, space): such
/// a line is a record of the fields between its separators, `\t` alone two
/// empty fields, as other lines are. A UTF-8 byte order mark (the bytes EF
/// BB BF, as spreadsheet programs write it) at the stream's position when
/// the walk starts is skipped: it belongs to no field. A header line is
/// skipped by skipHeader() before the walk: skipHeader() takes the first
/// record for a header whatever it holds,
/// skipHeader({"name", "score"}) only if its fields are exactly those texts
/// (else it is the first record, so a file may have the header or not).
///
/// With columns by name (the constructors given `columns`, one name for each
/// field, in the order of Fields), the first record is always the header,
/// and skipHeader() does nothing. Each name must be the whole text of one of
/// its fields (compared exactly, as skipHeader() compares); a name that no
/// field of the header holds, or two of them hold, fails the walk at the
/// header. Columns whose names were not given are split (their quotes must
/// be well formed) but not read. Every record has as many fields as the
/// header. An empty stream has no header and no records.
///
/// Empty cells. A field of type std::optional<T> is std::nullopt where its
/// text is empty (a quoted `""` too) or, for a T other than std::string,
/// nothing but blanks; any other text is read as a T, and a text that is no
/// T is an error as for a T field. This holds by position and by name.
///
/// Each field is one Item read by the rules of detail::ItemReader (detail/itemreader.hpp):
/// the whole field is one value, in the "C" locale, never clamped. Blanks
/// around a field of any type but std::string are ignored (`ada, 36` gives
/// 36); a std::string field keeps its text exactly, blanks and all (` 36` in
/// a string field is " 36").
///
/// Bad data is never the end of the data: first() and next() throw a
/// StreamError (streamerror.hpp), and the walk stays failed, as with
/// StreamEnumerator. Its what() says what is wrong:
///  - MALFORMED: too few fields (`line 2, item 2, field 2: field 2 missing`,
///    field() the first missing one), too many (`line 1, item 1, field 3: 3
///    fields, expected 2`, field() the first extra one), a field that isn't
///    its type (`line 3, item 2, field 2: "4x" is malformed`), a quote left
///    open at the end of the input (`quote opened on line 4 never closed`),
///    text after a closing quote (`text after the closing quote`); a first
///    record that is neither the header skipHeader(names) expects nor a
///    record adds the header expected (`, and no header: expected
///    "name,score"`). In the header of columns by name, which is no item
///    (itemNumber() is 0): `line 1: no column "score" in the header`, or
///    `line 1: column "score" twice in the header, fields 2 and 4`;
///  - OUT_OF_RANGE: a number its field's type can't hold;
///  - READ_ERROR: the stream failed (detail/streamreader.hpp); field() is 0.
///    A failure of its buffer, of the flush of its tied output stream or
///    one its exception mask would throw is caught and nested in the
///    READ_ERROR: no other exception of the stream's leaves first() or
///    next(), and the walk has ended.
///
/// itemNumber() is the record's 1-based number (records, not lines), line()
/// the line the record starts on, field() the 1-based field to blame (by
/// name too, its place in the line). The fields of a record are checked
/// after its count: a record with the wrong number of fields is reported as
/// such, whatever its fields hold; then its fields from left to right.
///
/// Single pass, as StreamEnumerator: first() reads the first record only the
/// first time; after the end or an error it changes nothing (or throws the
/// error again). The stream is read only in first() and next(), up to and
/// including the line end of the record read. The stream is borrowed and
/// must outlive the enumerator. Not copyable or movable.
///
/// Cost: each record is split where the stream buffer holds it, with memchr,
/// a block at a time; a field that lies whole in the block, unquoted or
/// quoted without a doubled quote, is read where it stands (decimal
/// integers by the inline scanner of detail/numbertext.hpp, floating point
/// with std::from_chars, strings into the current record's own capacity, so
/// nothing is allocated per record once warm). A field cut by the block's
/// end or by a doubled quote is assembled piece by piece: a string field in
/// the current record itself, a number in its reader (bounded, see
/// detail/itemreader.hpp). Both ways give the same results and errors. A
/// stream tied to an output stream (std::cin to std::cout) has it flushed
/// once per record. current() returns a copy of the tuple; held() gives it
/// in place, so that a procedure's walk copies nothing. The memory held
/// is the current record (the header checks compare fields with the names
/// as they come and keep no text of their own): a record of n bytes is held
/// once by the enumerator, and once more by a copy that current() returns;
/// its storage is freed once the walk reaches the end. Columns by name cost, per field of a record,
/// a look-up of its slot in a table made from the header, and for a record with a field cut by the
/// block's end a pass over the columns read; the header costs a comparison
/// of each of its fields with each name.
#ifndef FAKTORIALIS_RECORDENUMERATOR_HPP
#define FAKTORIALIS_RECORDENUMERATOR_HPP

#if __cplusplus < 201703L
#error "faktorialis needs C++17 or later (-std=c++17)"
#else

#include <algorithm>
#include <array>
#include <cstddef>
#include <istream>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "detail/blank.hpp"
#include "detail/fieldsplitter.hpp"
#include "detail/itemline.hpp"
#include "detail/itemreader.hpp"
#include "detail/numbertext.hpp"
#include "detail/singlepass.hpp"
#include "detail/streamreader.hpp"
#include "enumerator.hpp"
#include "streamerror.hpp"
#include "usageerror.hpp"

namespace faktorialis {

namespace detail {

/// What a record's field of type F holds when its cell has text: F itself,
/// or T for a std::optional<T>, whose empty cell is std::nullopt.
template <typename F>
struct RecordCell {
    /// The type the cell's text is read as.
    using Value = F;
    /// Whether an empty cell is std::nullopt.
    // cppcheck-suppress unusedStructMember
    static constexpr bool optional = false;
};

/// A std::optional<T> field: T, or std::nullopt for an empty cell.
template <typename T>
struct RecordCell<std::optional<T>> {
    /// The type the cell's text is read as.
    using Value = T;
    /// Whether an empty cell is std::nullopt.
    // cppcheck-suppress unusedStructMember
    static constexpr bool optional = true;
};

}  // namespace detail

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

    /// Borrows `in`, whose fields are separated by runs of blanks; the first
    /// record is a header, and the fields of each record are the columns it
    /// names `columns`, in this order.
    /// @throw UsageError unless `columns` holds one name for each field, no
    /// name twice.
    RecordEnumerator(std::istream& in, std::vector<std::string> columns) : _stream(in)
    {
        byName(std::move(columns));
    }

    /// Borrows `in`, whose fields are separated by every `separator`; the
    /// first record is a header, and the fields of each record are the
    /// columns it names `columns`, in this order.
    /// @throw UsageError unless `columns` holds one name for each field, no
    /// name twice.
    RecordEnumerator(std::istream& in, char separator, std::vector<std::string> columns)
        : _stream(in), _split(separator)
    {
        byName(std::move(columns));
    }

    RecordEnumerator(const RecordEnumerator&) = delete;
    RecordEnumerator& operator=(const RecordEnumerator&) = delete;

    /// Before first(): the first record is a header, skipped whatever it
    /// holds. It must still be well formed (no quote left open). With
    /// columns by name, whose header is read in any case, it does nothing.
    void skipHeader()
    {
        if (!_byName) {
            _header = Header::ANY;
            _route = Route::FIXED;
            _names.clear();
        }
    }

    /// Before first(): the first record is a header, skipped, if its fields
    /// are exactly `names`; otherwise it is read as the first record. With
    /// columns by name, whose header is read in any case, it does nothing.
    void skipHeader(std::vector<std::string> names)
    {
        if (!_byName) {
            _header = Header::NAMED;
            _route = Route::NAMED_HEADER;
            _names = std::move(names);
        }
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

    /// The record under the cursor in place: a procedure's walk copies
    /// nothing. Precondition: !end().
    const Record* held() const override { return &_current; }

    /// The 1-based number of the current record. After the end, the number
    /// of records read; after an error, the number of the bad record (0 for
    /// an error in the header of columns by name).
    unsigned long long itemNumber() const { return _walk.itemNumber(); }

    /// The 1-based line on which the current record starts. After the end,
    /// the line the stream ended on.
    /// A composition that holds the enumerator as a plain Enumerator asks
    /// it when it reports an error (mergeenumerator.hpp).
    unsigned long long line() const override { return _walk.line(_stream); }

private:
    enum class Header { NONE, ANY, NAMED, COLUMNS };
    // How text() hands on the fields of the record begun: by position, by
    // position while also matched with skipHeader()'s names, matched with
    // the columns' names (the header of columns by name), or by column.
    enum class Route { FIXED, NAMED_HEADER, COLUMN_HEADER, COLUMNS };
    using Traits = detail::StreamReader::Traits;
    using Status = detail::FieldSplitter::Status;
    static constexpr std::size_t fieldCount = sizeof...(Fields);
    static constexpr std::size_t none = static_cast<std::size_t>(-1);
    template <std::size_t I>
    using Field = std::tuple_element_t<I, Record>;
    template <std::size_t I>
    using Cell = detail::RecordCell<Field<I>>;
    template <std::size_t I>
    using Value = typename Cell<I>::Value;
    template <std::size_t I>
    static constexpr bool isString = std::is_same_v<Value<I>, std::string>;

    // The constructors' columns by name.
    void byName(std::vector<std::string> columns)
    {
        if (columns.size() != fieldCount) {
            throw UsageError("RecordEnumerator: " + std::to_string(columns.size()) +
                             " columns named for " + std::to_string(fieldCount) + " fields");
        }
        for (std::size_t i = 0; i < columns.size(); ++i) {
            for (std::size_t j = 0; j < i; ++j) {
                if (columns[i] == columns[j]) {
                    throw UsageError("RecordEnumerator: column " + StreamError::shown(columns[i]) +
                                     " named twice");
                }
            }
        }
        _byName = true;
        _header = Header::COLUMNS;
        _route = Route::COLUMN_HEADER;
        _names = std::move(columns);
    }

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
    // skipped, kept, or taken for the columns. `going`: splitHeld() has read
    // the record's start.
    void advance(bool going = false)
    {
        try {
            for (;;) {
                if (!(going ? readRest() : readRecord())) {
                    // No record is left: a long last field's storage is
                    // given up.
                    _current = Record();
                    _walk.finish();
                    return;
                }
                going = false;
                if (_header == Header::NONE || !takeHeader()) {
                    break;
                }
                _walk.forget();
            }
        } catch (const detail::StreamReader::Failure& failure) {
            _walk.failRead(failure, _stream, std::string());
        }
        finishRecord();
    }

    // The record just read as the header: true if it is one, and then it is
    // done with.
    bool takeHeader()
    {
        const Header header = _header;
        _header = Header::NONE;
        if (header == Header::ANY) {
            return true;
        }
        if (header == Header::NAMED) {
            const bool skipped = isHeader();
            if (skipped) {
                _route = Route::FIXED;
            }
            return skipped;
        }
        takeColumns();
        return true;
    }

    // The record split: its count checked, its fields read, made current.
    void finishRecord()
    {
        if (_route == Route::FIXED) {
            if (_split.fields() != fieldCount) {
                failCount(fieldCount);
            }
            convert(std::index_sequence_for<Fields...>());
        } else {
            finishRouted();
        }
        _walk.deliver();
    }

    // finishRecord() by column, or of a record that was no named header.
    [[gnu::noinline]] void finishRouted()
    {
        if (_route == Route::COLUMNS) {
            if (_split.fields() != _width) {
                failCount(_width);
            }
            if (std::find(_toRead.begin(), _toRead.end(), true) == _toRead.end()) {
                return;  // every field was read where it stood
            }
            for (const std::size_t column : _used) {
                convertAt(_slot[column], column + 1, std::index_sequence_for<Fields...>());
            }
            return;
        }
        if (_split.fields() != fieldCount) {
            failCount(fieldCount);
        }
        convert(std::index_sequence_for<Fields...>());
        _route = Route::FIXED;
    }

    // A record with `expected` fields has fields() of them.
    [[noreturn, gnu::cold, gnu::noinline]] void failCount(std::size_t expected)
    {
        const std::size_t fields = _split.fields();
        if (fields < expected) {
            failWith(StreamError::Kind::MALFORMED,
                     fields + 1,
                     std::string(),
                     "field " + std::to_string(fields + 1) + " missing");
        }
        failWith(StreamError::Kind::MALFORMED,
                 expected + 1,
                 _extra,
                 std::to_string(fields) + " fields, expected " + std::to_string(expected));
    }

    // Field `field` (1-based) holds `text`, which is no value of its type.
    [[noreturn, gnu::cold, gnu::noinline]] void
    failValue(StreamError::Kind why, std::size_t field, const std::string& text)
    {
        if (_route != Route::NAMED_HEADER || why != StreamError::Kind::MALFORMED) {
            _walk.fail(why, field, text);
        }
        failWith(why, field, text, StreamError::shown(text) + " is malformed");
    }

    // The record begun is bad, for the reason `words`; a first record that
    // might have been the named header says which header was expected.
    [[noreturn]] void
    failWith(StreamError::Kind why, std::size_t field, const std::string& text, std::string words)
    {
        if (_route == Route::NAMED_HEADER) {
            std::string names;
            for (std::size_t i = 0; i < _names.size(); ++i) {
                names += (i == 0 ? "" : std::string(1, _split.separator())) + _names[i];
            }
            words += ", and no header: expected " + StreamError::shown(names);
        }
        _walk.fail(why, field, text, StreamError::Problem{std::move(words)});
    }

    // Splits the next record, a block of the stream buffer at a time, its
    // fields read as they come (begin(), text()); false at a clean end.
    // A UTF-8 byte order mark before the first record is skipped.
    bool readRecord()
    {
        if (!_stream.start()) {
            return false;
        }
        if (_atStart) {
            _atStart = false;
            skipByteOrderMark();
        }
        return readRest();
    }

    // Consumes the three bytes of a UTF-8 byte order mark at the stream's
    // position; the first bytes of one that is cut short are the record's.
    void skipByteOrderMark()
    {
        constexpr std::string_view mark("\xef\xbb\xbf", 3);
        const std::string_view start = detail::StreamReader::held(_stream.buffer());
        if (start.size() >= 3) {
            if (start.substr(0, 3) == mark) {
                _stream.consumeHeld(3);
            }
            return;
        }
        std::size_t n = 0;
        while (n < 3) {
            const detail::StreamReader::IntType c = _stream.peek();
            if (Traits::eq_int_type(c, Traits::eof()) || Traits::to_char_type(c) != mark[n]) {
                break;
            }
            _stream.bump();
            ++n;
        }
        if (n != 0 && n != 3) {
            _split.split(mark.data(), mark.data() + n, *this);  // no line end: the record goes on
        }
    }

    // Splits the characters `area` that the buffer holds, consumed: true
    // after a whole record.
    bool splitHeld(std::string_view area)
    {
        const char* const p = area.data();
        const detail::FieldSplitter::Step step = _split.split(p, p + area.size(), *this);
        _stream.consumeHeld(static_cast<std::size_t>(step.stop - p), _split.lines());
        if (step.status == Status::BAD_QUOTE) {
            failQuote(Status::BAD_QUOTE);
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
                        failQuote(Status::BAD_QUOTE);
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
            failQuote(status);
        }
        return true;
    }

    // A quote left open (OPEN_QUOTE) or text after a closing one
    // (BAD_QUOTE), in the current field.
    [[noreturn]] void failQuote(Status status)
    {
        const std::size_t field = _split.fields();
        const std::string found = _split.inField() ? fieldText(field) : std::string();
        const StreamError::Problem problem{
            status == Status::OPEN_QUOTE
                ? "quote opened on line " + std::to_string(_walk.itemLine() + _split.quoteLines()) +
                      " never closed"
                : "text after the closing quote"};
        if (_route == Route::COLUMN_HEADER) {
            _walk.failHeader(field + 1, found, problem);
        }
        _walk.fail(StreamError::Kind::MALFORMED, field + 1, found, problem);
    }

    // FieldSplitter's sink: a record begins, `lines` line ends after the
    // stream's line.
    [[gnu::always_inline]] void begin(unsigned long long lines)
    {
        _walk.begin(_stream.line() + lines);
        const std::ios_base::fmtflags flags = _stream.stream().flags();
        const std::ios_base::fmtflags base = flags & std::ios_base::basefield;
        _decimal = base != std::ios_base::hex && base != std::ios_base::oct;
        setFlags(flags, std::index_sequence_for<Fields...>());
        if (_header != Header::NONE) {
            beginHeader();
        }
    }

    // begin() of a record that may be the header.
    [[gnu::noinline]] void beginHeader()
    {
        if (_header == Header::NAMED) {
            _matched.assign(_names.size(), 0);
            _named = true;
        } else if (_header == Header::COLUMNS) {
            _found.assign(_names.size(), none);
            _again.assign(_names.size(), none);
        }
    }

    // FieldSplitter's sink: a piece of field `field` of the record begun.
    // By column, a field in the header's width goes to its slot.
    [[gnu::always_inline]] void
    text(std::size_t field, const char* b, const char* e, bool first, bool last)
    {
        if (_route != Route::FIXED) {
            if (_route != Route::COLUMNS || field >= _width) {
                textRouted(field, b, e, first, last);
                return;
            }
            field = _slot[field];
            if (field >= fieldCount) {
                return;  // a column not read
            }
        }
        if (field < fieldCount) {
            textTo(field, b, e, first, last, std::index_sequence_for<Fields...>());
        } else {
            keepExtra(field - fieldCount, b, e, first);
        }
    }

    // text() in a header, or beyond the header's width by column.
    [[gnu::noinline]] void
    textRouted(std::size_t field, const char* b, const char* e, bool first, bool last)
    {
        if (_route == Route::COLUMN_HEADER) {
            matchColumn(field, b, e, first, last);
        } else if (_route == Route::COLUMNS) {
            keepExtra(field - _width, b, e, first);
        } else {
            match(field, b, e);
            if (field < fieldCount) {
                textTo(field, b, e, first, last, std::index_sequence_for<Fields...>());
            } else {
                keepExtra(field - fieldCount, b, e, first);
            }
        }
    }

    // A piece of a field beyond the last, the one after it if `beyond` > 0:
    // kept for the error.
    void keepExtra(std::size_t beyond, const char* b, const char* e, bool first)
    {
        std::string& kept = beyond == 0 ? _extra : _beyond;
        if (first) {
            kept.clear();
        }
        kept.append(b, e);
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
        if constexpr (isString<I>) {
            std::string& item = valueOf<I>();
            if (first) {
                item.clear();
            }
            item.append(b, e);
        } else {
            if (first) {
                std::get<I>(_readers).clear();
            }
            if constexpr (Cell<I>::optional) {
                if (first || std::get<I>(_blank)) {
                    std::get<I>(_blank) = std::all_of(b, e, detail::Blank());
                }
            }
            std::get<I>(_readers).append(b, e);
        }
    }

    // The value that field I holds: for a std::optional field, the one it
    // is given now if it held none.
    template <std::size_t I>
    Value<I>& valueOf()
    {
        if constexpr (Cell<I>::optional) {
            auto& cell = std::get<I>(_current);
            if (!cell) {
                cell.emplace();
            }
            return *cell;
        } else {
            return std::get<I>(_current);
        }
    }

    // Reads the whole text of field I into _current: a std::optional field
    // is std::nullopt where the text is empty (for any type but std::string,
    // blank).
    template <std::size_t I>
    bool readField(std::string_view text, bool decimal)
    {
        if constexpr (Cell<I>::optional) {
            const std::string_view cell = isString<I> ? text : detail::trimBlanks(text);
            if (cell.empty()) {
                std::get<I>(_current).reset();
                return true;
            }
        }
        return readValue<I>(text, decimal, valueOf<I>());
    }

    // Reads `text` into `item`, field I, by the rules of detail::ItemReader,
    // which reads it whole (a number longer than it keeps is assembled in
    // the reader). A string is copied into the field's own capacity; a
    // decimal integer without blanks goes straight to
    // detail::scanInteger(), inline, as detail::ItemReader would read it.
    template <std::size_t I>
    bool readValue(std::string_view text, bool decimal, Value<I>& item)
    {
        using Item = Value<I>;
        using Reader = detail::ItemReader<Item>;
        if constexpr (std::is_same_v<Item, std::string>) {
            item.clear();
            item.append(text.data(), text.size());
            return true;
        } else {
            if (Reader::numeric && text.size() > Reader::kept) {
                return false;
            }
            if constexpr (Reader::numeric && std::is_integral_v<Item>) {
                if (decimal) {
                    const char* const stop = text.data() + text.size();
                    Item value{};
                    bool inRange = false;
                    if (detail::scanInteger<10>(text.data(), stop, value, inRange) == stop &&
                        inRange) {
                        item = value;
                        return true;
                    }
                }
            }
            StreamError::Kind why = StreamError::Kind::MALFORMED;
            return std::get<I>(_readers).read(text, item, why);
        }
    }

    // Whether the record just read is the header to skip.
    bool isHeader() const
    {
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

    // Compares a piece of field `field` of the header with every column's
    // name, as it comes; at the field's last piece, a name it matched whole
    // has found its column (or is there twice).
    void matchColumn(std::size_t field, const char* b, const char* e, bool first, bool last)
    {
        const auto n = static_cast<std::size_t>(e - b);
        if (first) {
            _matched.assign(_names.size(), 0);
        }
        for (std::size_t i = 0; i < _names.size(); ++i) {
            std::size_t& matched = _matched[i];
            if (matched != none && _names[i].size() - matched >= n &&
                _names[i].compare(matched, n, b, n) == 0) {
                matched += n;
            } else {
                matched = none;
            }
            if (last && matched == _names[i].size()) {
                if (_found[i] == none) {
                    _found[i] = field;
                } else if (_again[i] == none) {
                    _again[i] = field;
                }
            }
        }
    }

    // The header of columns by name, read: each column's place, or the
    // error of a column missing or there twice.
    void takeColumns()
    {
        for (std::size_t i = 0; i < _names.size(); ++i) {
            const std::string name = StreamError::shown(_names[i]);
            if (_found[i] == none) {
                _walk.failHeader(0, _names[i], {"no column " + name + " in the header"});
            }
            if (_again[i] != none) {
                _walk.failHeader(0,
                                 _names[i],
                                 {"column " + name + " twice in the header, fields " +
                                  std::to_string(_found[i] + 1) + " and " +
                                  std::to_string(_again[i] + 1)});
            }
        }
        _width = _split.fields();
        _slot.assign(_width, fieldCount);
        _used.clear();
        for (std::size_t i = 0; i < _names.size(); ++i) {
            _slot[_found[i]] = i;
        }
        for (std::size_t column = 0; column < _width; ++column) {
            if (_slot[column] < fieldCount) {
                _used.push_back(column);
            }
        }
        _route = Route::COLUMNS;
    }

    // The text of field `field` (0-based, of the line) read so far.
    std::string fieldText(std::size_t field) const
    {
        std::size_t slot = field;
        std::size_t width = fieldCount;
        if (_route == Route::COLUMNS) {
            width = _width;
            slot = field < _width ? _slot[field] : none;
        } else if (_route == Route::COLUMN_HEADER) {
            return {};  // the header's text is not kept
        }
        if (field >= width) {
            return field == width ? _extra : _beyond;
        }
        return fieldText(slot, std::index_sequence_for<Fields...>());
    }

    template <std::size_t... I>
    std::string fieldText(std::size_t slot, std::index_sequence<I...>) const
    {
        std::string found;
        ((slot == I ? void(found = fieldText<I>()) : void()), ...);
        return found;
    }

    template <std::size_t I>
    std::string fieldText() const
    {
        if constexpr (isString<I>) {
            if constexpr (Cell<I>::optional) {
                return std::get<I>(_current).value_or(std::string());
            } else {
                return std::get<I>(_current);
            }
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
        (convertField<I>(I + 1), ...);
    }

    template <std::size_t... I>
    void convertAt(std::size_t slot, std::size_t blame, std::index_sequence<I...>)
    {
        ((slot == I ? convertField<I>(blame) : void()), ...);
    }

    // Reads field I, assembled in its reader, blaming field `blame`
    // (1-based, of the line) if it is bad.
    template <std::size_t I>
    void convertField(std::size_t blame)
    {
        if (!std::get<I>(_toRead)) {
            return;
        }
        if constexpr (isString<I>) {
            if constexpr (Cell<I>::optional) {
                if (std::get<I>(_current)->empty()) {
                    std::get<I>(_current).reset();
                }
            }
        } else {
            if constexpr (Cell<I>::optional) {
                if (std::get<I>(_blank)) {
                    std::get<I>(_current).reset();
                    return;
                }
            }
            StreamError::Kind why = StreamError::Kind::MALFORMED;
            if (!std::get<I>(_readers).read(valueOf<I>(), why)) {
                failValue(why, blame, std::get<I>(_readers).text());
            }
        }
    }

    friend detail::FieldSplitter;

    detail::StreamReader _stream;
    detail::FieldSplitter _split;
    std::tuple<detail::ItemReader<typename detail::RecordCell<Fields>::Value>...> _readers;
    Record _current;
    detail::SinglePass _walk;
    bool _decimal = true;                    // the stream reads integers in base 10
    Route _route = Route::FIXED;             // how text() hands on the record begun
    std::array<bool, fieldCount> _toRead{};  // the field waits in its reader
    std::array<bool, fieldCount> _blank{};   // all its pieces so far are blank
    Header _header = Header::NONE;
    bool _atStart = true;               // no record read yet: a byte order mark may come
    bool _byName = false;               // the fields are columns named in the header
    std::vector<std::string> _names;    // skipHeader()'s names, or the columns'
    std::vector<std::size_t> _matched;  // how much of each name a field has matched
    bool _named = false;                // the record may still be the named header
    std::vector<std::size_t> _found;    // the header's field of each column, 0-based
    std::vector<std::size_t> _again;    // the header's second field of that name
    std::size_t _width = 0;             // the header's fields, by name
    std::vector<std::size_t> _slot;     // the record's field for each column, or fieldCount
    std::vector<std::size_t> _used;     // the columns read, in order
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
