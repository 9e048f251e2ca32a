/// @file
/// @brief RecordWriting: the pattern that writes records, std::tuple<Fields...>
/// items or the records func() makes of other items, as lines of fields, such
/// as a CSV file that RecordEnumerator reads back.
///
/// @class faktorialis::RecordWriting
/// RecordWriting<Fields...> writes the std::tuple<Fields...> items of an
/// enumeration, such as the records a RecordEnumerator<Fields...> reads. A
/// concrete record writing may override cond(), the filter (by default every
/// record is written). The records with a score above 100, with a header
/// line:
///
/// @code
/// #include "rangeenumerator.hpp"
/// #include <tuple>
///
/// using Score = std::tuple<std::string, int>;
/// class Above100 : public RecordWriting<std::string, int> {
/// public:
///     using RecordWriting<std::string, int>::RecordWriting;
/// protected:
///     bool cond(const Score& e) const override { return std::get<1>(e) > 100; }
/// };
///
/// const std::vector<Score> scores{{"ada", 136}, {"bob", 99}, {"Lovelace, A.", 101}};
/// RangeEnumerator enor(scores);
/// std::ostringstream out;
/// Above100 pr(out, ',', {"name", "score"});
/// pr.addEnumerator(&enor);
/// pr.run();   // pr.result() == 2, out.str() == "name,score\nada,136\n\"Lovelace, A.\",101\n"
/// @endcode
///
/// Other columns than the item's. RecordWriting<Item, std::tuple<Fields...>>
/// writes, for each Item with cond(), the record func(item): func() is pure,
/// and a concrete record writing defines it (cond() takes the Item). A Field
/// may be a const reference, so that func() hands on a text of the item
/// without copying it. The name and the total of each row, and the rows
/// without a second score:
///
/// @code
/// #include "rangeenumerator.hpp"
/// #include <tuple>
///
/// using Row = std::tuple<std::string, int, std::optional<int>>;
/// class Totals : public RecordWriting<Row, std::tuple<const std::string&, int>> {
/// public:
///     using RecordWriting::RecordWriting;
/// protected:
///     Record func(const Row& e) const override
///     { return {std::get<0>(e), std::get<1>(e) + std::get<2>(e).value_or(0)}; }
/// };
///
/// const std::vector<Row> rows{{"ada", 36, 7}, {"bob", 12, std::nullopt}};
/// RangeEnumerator enor(rows);
/// std::ostringstream out;
/// Totals pr(out, ',', {"name", "total"});
/// pr.addEnumerator(&enor);
/// pr.run();                         // out.str() == "name,total\nada,43\nbob,12\n"
///
/// std::ostringstream same;
/// RangeEnumerator again(rows);
/// RecordWriting<std::string, int, std::optional<int>> copy(same);
/// copy.addEnumerator(&again);
/// copy.run();                       // same.str() == "ada,36,7\nbob,12,\n"
/// @endcode
///
/// The answer: run() writes the header line, if one was given, then one line
/// for each item that satisfies cond(), among those up to (not including)
/// the first that whileCond() rejects, or to the end, in enumeration order,
/// and flushes the stream; result() is the number of records written (the
/// header aside): 0 before the first run(), and each run() counts from 0.
///
/// A line is the record's fields in order, the separator between them, and
/// `\n` at the end. A field is written exactly, whatever the stream's format
/// or locale:
///  - integers (but bool and the character types) in decimal, by
///    std::to_chars; bool as 0 or 1;
///  - floating-point values in the shortest form that reads back to the same
///    value (std::to_chars without a precision: `0.1`, `1e+308`, `-0`,
///    `5e-324`); infinities as `inf` and `-inf`, and every NaN, whatever its
///    sign bit, as `nan`;
///  - a std::string or char as its text, and any other type as its `<<` in
///    the "C" locale writes it;
///  - a std::optional<T> as its T, and std::nullopt as an empty field;
///  - a field is quoted, as RFC 4180 has it, exactly where its text holds
///    the separator (a number too: `"-5"` where the separator is `-`), a
///    double quote, CR or LF: in double quotes, each double quote inside
///    doubled (`say "hi"` gives `"say ""hi"""`). The first field of a line
///    is quoted too where the line would hold nothing but blanks, which a
///    reader skips (a record of one empty string: `""`), and where it begins
///    with a UTF-8 byte order mark, which a reader skips at the start of a
///    file.
///
/// So RecordEnumerator<Fields...>(in, separator) reading what RecordWriting
/// wrote gives the same records, blanks inside strings, empty fields and
/// std::optional fields included (but a char that is a blank, which `>>`
/// skips, and a std::optional<std::string> holding an empty string, which
/// reads back as std::nullopt), skipHeader(names) and columns by name find
/// the header it wrote, and a file in this form, read and written again,
/// comes back byte for byte. The separator must be one that RecordEnumerator
/// takes (neither a double quote, `\n` nor `\r`).
///
/// Write errors are those of Writing: a StreamError of kind WRITE_ERROR,
/// whose itemNumber() is the 1-based number of the record among those
/// written (result() + 1), or 0 for the header line, or at the flush at the
/// end result(); what() gives the reason.
///
/// Hooks, in the order run() calls them: init() resets the count, looks at
/// the stream and writes the header; then for each item whileCond(item),
/// and, if the walk goes on, cond(item) from body() and, only if it is true,
/// func(item), exactly once, where the items are no records. A concrete
/// record writing may override cond() (and define func()) and the
/// skeleton's whileCond(), first() and loopCond().
///
/// Each field type must be a std::string, a char, bool, an arithmetic type,
/// or writable with `<<`, or a std::optional of one of those, or a const
/// reference to one. The stream is borrowed: it must outlive every run().
///
/// Cost: per item the skeleton's calls and cond(), and func() where the
/// items are no records; each field is formatted into a line held by the
/// procedure, scanned once for the characters that need quotes (a number
/// only where the separator is a character of numbers, such as `-` or `.`),
/// and the line is copied into the stream's buffer at once (through the
/// buffer's own writes when it is full). The memory held is that of the
/// longest line: the line grows once for a long text field, with room for
/// the rest of the line, so that no second buffer is made after it.
#ifndef FAKTORIALIS_RECORDWRITING_HPP
#define FAKTORIALIS_RECORDWRITING_HPP

#if __cplusplus < 201703L
#error "faktorialis needs C++17 or later (-std=c++17)"
#else

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <ios>  // std::locale as well, without the facets of <locale>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "detail/blank.hpp"
#include "detail/deferred.hpp"
#include "detail/numberlimits.hpp"
#include "detail/streamwriter.hpp"
#include "procedure.hpp"
#include "streamerror.hpp"

namespace faktorialis {

namespace detail {

/// The items and the records of a RecordWriting<Fields...>: both
/// std::tuple<Fields...>, ...
template <typename... Fields>
struct RecordTypes {
    /// The items written.
    using Item = std::tuple<Fields...>;
    /// The records written.
    using Record = std::tuple<Fields...>;
};

/// ... but for RecordWriting<Item, std::tuple<Fields...>>: Items, and
/// std::tuple<Fields...> records.
template <typename Item_, typename... Fields>
struct RecordTypes<Item_, std::tuple<Fields...>> {
    /// The items written.
    using Item = Item_;
    /// The records written.
    using Record = std::tuple<Fields...>;
};

/// The func() hook of a RecordWriting whose items are no records: pure.
template <typename Base,
          typename Item,
          typename Record,
          bool records = std::is_same_v<Item, Record>>
class RecordFunc : public Base {
protected:
    /// The record written for an item with cond().
    virtual Record func(const Item& e) const = 0;
};

/// The items are the records: no func().
template <typename Base, typename Item, typename Record>
class RecordFunc<Base, Item, Record, true> : public Base {
};

}  // namespace detail

// NOLINTBEGIN(cppcoreguidelines-pro-bounds-pointer-arithmetic): fields are
// formatted and quoted as pointer ranges.
/// Writes std::tuple<Fields...> items, or for RecordWriting<Item,
/// std::tuple<Fields...>> the record func(item) of each Item, with cond() as
/// lines of fields, and counts them.
template <typename... Fields>
class RecordWriting
    : public detail::RecordFunc<Procedure<typename detail::RecordTypes<Fields...>::Item,
                                          typename detail::RecordTypes<Fields...>::Record,
                                          Greater<typename detail::RecordTypes<Fields...>::Record>,
                                          false>,
                                typename detail::RecordTypes<Fields...>::Item,
                                typename detail::RecordTypes<Fields...>::Record> {
    using Base = Procedure<typename detail::RecordTypes<Fields...>::Item,
                           typename detail::RecordTypes<Fields...>::Record,
                           Greater<typename detail::RecordTypes<Fields...>::Record>,
                           false>;

public:
    /// The items' type: std::tuple<Fields...>, or the Item of
    /// RecordWriting<Item, std::tuple<...>>.
    using Item = typename detail::RecordTypes<Fields...>::Item;
    /// The records' type: std::tuple<Fields...>, or the tuple of
    /// RecordWriting<Item, std::tuple<...>>.
    using Record = typename detail::RecordTypes<Fields...>::Record;

    /// Writes to `out`, borrowed, the fields separated by `separator`, each
    /// run() starting with the line of `header` unless it is empty.
    explicit RecordWriting(std::ostream& out,
                           char separator = ',',
                           std::vector<std::string> header = {})
        : _writer(out, std::string()), _separator(separator), _header(std::move(header)),
          _numberQuoted(std::string_view("0123456789+-.aefin").find(separator) !=
                        std::string_view::npos)
    {
    }

    /// The number of records the last run() wrote, the header aside; 0
    /// before the first run(). Valid as long as the procedure lives; the
    /// next run() overwrites it.
    const unsigned long long& result() const { return _count; }

    /// The skeleton's run(), then a flush of the stream.
    /// @throw StreamError WRITE_ERROR where the stream fails.
    /// @throw Exceptions MISSING_ENUMERATOR, before any hook, without an
    ///        enumerator. Exceptions from hooks or the enumerator pass out
    ///        unchanged.
    [[gnu::always_inline]] void run() override
    {
        Base::run();
        _writer.finish(_count);
    }

protected:
    /// Starts the count at 0, looks at the stream and writes the header.
    void init() override
    {
        _count = 0;
        _writer.start();
        if (!_header.empty()) {
            _line.clear();
            for (std::size_t i = 0; i < _header.size(); ++i) {
                if (i != 0) {
                    _line += _separator;
                }
                addText(_header[i].data(), _header[i].size());
            }
            endLine();
            _writer.putBytes(_line.data(), _line.size(), 0);
        }
    }

    /// Writes the line of func(e), or of e where the items are the records,
    /// if cond(e) is true.
    [[gnu::always_inline]] void body(const Item& e) override
    {
        if (cond(e)) {
            _line.clear();
            if constexpr (std::is_same_v<Item, Record>) {
                addFields(e, std::make_index_sequence<std::tuple_size_v<Record>>());
            } else {
                addFields(this->func(e), std::make_index_sequence<std::tuple_size_v<Record>>());
            }
            endLine();
            _writer.putBytes(_line.data(), _line.size(), _count + 1);
            ++_count;
        }
    }

    /// Whether an item is written; by default every item is. Called once
    /// per item that the walk reaches, from body(), in enumeration order.
    [[gnu::always_inline]] virtual bool cond(const Item& /*e*/) const { return true; }

private:
    template <std::size_t... i>
    void addFields(const Record& e, std::index_sequence<i...> /*fields*/)
    {
        ((i != 0 ? static_cast<void>(_line += _separator) : static_cast<void>(0),
          addField(std::get<i>(e))),
         ...);
    }

    // One field at the end of the line.
    template <typename Field>
    void addField(const Field& field)
    {
        if constexpr (IsOptional<Field>::value) {
            if (field) {
                addField(*field);
            }
        } else if constexpr (std::is_same_v<Field, std::string>) {
            addText(field.data(), field.size());
        } else if constexpr (std::is_same_v<Field, char>) {
            addText(&field, 1);
        } else if constexpr (std::is_same_v<Field, bool>) {
            const std::size_t size = _line.size();
            _line += field ? '1' : '0';
            quoteNumber(size);
        } else if constexpr (std::is_floating_point_v<Field>) {
            if (std::isnan(field)) {
                const std::size_t size = _line.size();
                _line += "nan";
                quoteNumber(size);
            } else {
#if defined(__cpp_lib_to_chars)
                addDigits(field);
#else
                addFormatted(field);
#endif
            }
        } else if constexpr (detail::writtenAsDigits<Field>) {
            addDigits(field);
        } else {
            addFormatted(field);
        }
    }

    template <typename T>
    struct IsOptional : std::false_type {
    };
    template <typename T>
    struct IsOptional<std::optional<T>> : std::true_type {
    };

    // A number by std::to_chars, quoted where it holds the separator.
    template <typename Number>
    void addDigits(const Number& field)
    {
        // The longest: a sign and the digits, or a shortest floating-point
        // form such as -1.2345678901234567e-308.
        constexpr std::size_t room = 64;
        const std::size_t size = _line.size();
        _line.resize(size + room);
        char* const first = &_line[size];
        char* const last = std::to_chars(first, first + room, field).ptr;
        _line.resize(size + static_cast<std::size_t>(last - first));
        quoteNumber(size);
    }

    // A field as its << writes it in the "C" locale.
    template <typename Field>
    void addFormatted(const Field& field)
    {
        if (!_format) {
            _format.emplace();
            _format->imbue(std::locale::classic());
        }
        if constexpr (std::is_floating_point_v<Field>) {
            _format->precision(detail::maxDigits10Of<Field>());
        }
        _format->str(std::string());
        *_format << field;
        const std::string text = _format->str();
        addText(text.data(), text.size());
    }

    // The number written from `size` on, in quotes where it holds the
    // separator (a number holds no double quote, CR or LF).
    void quoteNumber(std::size_t size)
    {
        if (_numberQuoted && _line.find(_separator, size) != std::string::npos) {
            _line.insert(size, 1, '"');
            _line += '"';
        }
    }

    // Text at the end of the line, in quotes where it holds the separator,
    // a double quote, CR or LF.
    void addText(const char* text, std::size_t size)
    {
        std::size_t from = 0;
        while (from != size && text[from] != _separator && text[from] != '"' &&
               text[from] != '\r' && text[from] != '\n') {
            ++from;
        }
        const bool quoted = from != size;
        // Room for the text, its quotes and the rest of a line, made at
        // once: a line grown by the appends after a long text would hold
        // the old buffer and the new at once.
        reserve(quoted
                    ? size + 2 + static_cast<std::size_t>(std::count(text + from, text + size, '"'))
                    : size);
        if (!quoted) {
            _line.append(text, size);
            return;
        }
        _line += '"';
        for (std::size_t i = 0; i < size; ++i) {
            if (text[i] == '"') {
                _line += '"';
            }
            _line += text[i];
        }
        _line += '"';
    }

    // Makes room in the line for `size` more bytes and what any other field
    // but a text takes after them (a separator, a number in quotes, the
    // line's end), where it has less: twice the storage it had, or more
    // where that is too little.
    void reserve(std::size_t size)
    {
        constexpr std::size_t rest = (std::tuple_size_v<Record> + 1) * 72;
        if (_line.capacity() - _line.size() < size + rest) {
            _line.reserve(std::max(_line.size() + size + rest, 2 * _line.capacity()));
        }
    }

    // Ends the line. Its first field, the text up to the first separator,
    // is quoted where the line holds nothing but blanks, which a reader
    // skips, or begins with a UTF-8 byte order mark, which a reader skips at
    // the start of the input: such a field is unquoted, so it holds no
    // quote and no separator.
    void endLine()
    {
        bool blank = true;
        for (std::size_t i = 0; i < _line.size() && blank; ++i) {
            blank = detail::isBlank(_line[i]);
        }
        if (blank || _line.compare(0, 3, "\xef\xbb\xbf", 3) == 0) {
            const std::size_t end = std::min(_line.find(_separator), _line.size());
            _line.insert(end, 1, '"');
            _line.insert(0, 1, '"');
        }
        _line += '\n';
    }

    detail::StreamWriter _writer;
    char _separator;
    std::vector<std::string> _header;
    bool _numberQuoted;  // the separator may stand in the text of a number
    std::string _line;
    // Made on first use; Deferred: the std::optional is instantiated with a
    // RecordWriting, not with the header.
    std::optional<detail::Deferred<std::ostringstream, Record>> _format;
    unsigned long long _count = 0;
};

// NOLINTEND(cppcoreguidelines-pro-bounds-pointer-arithmetic)

}  // namespace faktorialis

#ifndef FAKTORIALIS_NO_GLOBAL_NAMES
using faktorialis::RecordWriting;
#endif

#endif  // C++17
#endif
