/// @file
/// @brief RecordWriting<Fields...>: the pattern that writes the records of an
/// enumeration, std::tuple<Fields...> items, as lines of fields, such as a
/// CSV file that RecordEnumerator reads back.
///
/// @class faktorialis::RecordWriting
/// A concrete record writing may override cond(), the filter (by default
/// every record is written). The records with a score above 100, with a
/// header line:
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
/// The answer: run() writes the header line, if one was given, then one line
/// for each record that satisfies cond(), among those up to (not including)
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
///    `5e-324`); infinities and NaN as `inf`, `-inf` and `nan`, which
///    RecordEnumerator does not read;
///  - a std::string or char as its text, and any other type as its `<<` in
///    the "C" locale writes it;
///  - a text field is quoted, as RFC 4180 has it, exactly where it holds the
///    separator, a double quote, CR or LF: in double quotes, each double
///    quote inside doubled (`say "hi"` gives `"say ""hi"""`). A line that
///    would hold nothing but blanks, which a reader skips (a record of one
///    empty string), has its first field quoted too (`""`).
///
/// So RecordEnumerator<Fields...>(in, separator) reading what RecordWriting
/// wrote gives the same records, blanks inside strings and empty fields
/// included (but a char that is a blank, which `>>` skips), and a file in
/// this form, read and written again, comes back byte for byte.
///
/// Write errors are those of Writing: a StreamError of kind WRITE_ERROR,
/// whose itemNumber() is the 1-based number of the record among those
/// written (result() + 1), or 0 for the header line, or at the flush at the
/// end result(); what() gives the reason.
///
/// Hooks, in the order run() calls them: init() resets the count, looks at
/// the stream and writes the header; then for each record whileCond(record),
/// and, if the walk goes on, cond(record) from body(). A concrete record
/// writing may override cond() and the skeleton's whileCond(), first() and
/// loopCond().
///
/// Each field type must be a std::string, a char, bool, an arithmetic type,
/// or writable with `<<`. The stream is borrowed: it must outlive every
/// run().
///
/// Cost: per record the skeleton's calls and cond(); each field is formatted
/// into a line held by the procedure, scanned once for the characters that
/// need quotes, and the line is copied into the stream's buffer at once
/// (through the buffer's own writes when it is full). The memory held is
/// that of the longest line.
#ifndef FAKTORIALIS_RECORDWRITING_HPP
#define FAKTORIALIS_RECORDWRITING_HPP

#if __cplusplus < 201703L
#error "faktorialis needs C++17 or later (-std=c++17)"
#else

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <ios>  // std::locale as well, without the facets of <locale>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "detail/deferred.hpp"
#include "detail/numberlimits.hpp"
#include "detail/streamwriter.hpp"
#include "procedure.hpp"
#include "streamerror.hpp"

namespace faktorialis {

// NOLINTBEGIN(cppcoreguidelines-pro-bounds-pointer-arithmetic): fields are
// formatted and quoted as pointer ranges.
/// Writes std::tuple<Fields...> records with cond() as lines of fields, and
/// counts them.
template <typename... Fields>
class RecordWriting : public Procedure<std::tuple<Fields...>,
                                       std::tuple<Fields...>,
                                       Greater<std::tuple<Fields...>>,
                                       false> {
    using Base = Procedure<std::tuple<Fields...>,
                           std::tuple<Fields...>,
                           Greater<std::tuple<Fields...>>,
                           false>;

public:
    /// The records' type.
    using Record = std::tuple<Fields...>;

    /// Writes to `out`, borrowed, the fields separated by `separator`, each
    /// run() starting with the line of `header` unless it is empty.
    explicit RecordWriting(std::ostream& out,
                           char separator = ',',
                           std::vector<std::string> header = {})
        : _writer(out, std::string()), _separator(separator), _header(std::move(header))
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

    /// Writes the line of `e` if cond(e) is true.
    [[gnu::always_inline]] void body(const Record& e) override
    {
        if (cond(e)) {
            _line.clear();
            addFields(e, std::index_sequence_for<Fields...>());
            endLine();
            _writer.putBytes(_line.data(), _line.size(), _count + 1);
            ++_count;
        }
    }

    /// Whether a record is written; by default every record is. Called once
    /// per record that the walk reaches, from body(), in enumeration order.
    [[gnu::always_inline]] virtual bool cond(const Record& /*e*/) const { return true; }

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
        if constexpr (std::is_same_v<Field, std::string>) {
            addText(field.data(), field.size());
        } else if constexpr (std::is_same_v<Field, char>) {
            addText(&field, 1);
        } else if constexpr (std::is_same_v<Field, bool>) {
            _line += field ? '1' : '0';
        } else if constexpr (detail::kIntegerDigits<Field>
#if defined(__cpp_lib_to_chars)
                             || std::is_floating_point_v<Field>
#endif
        ) {
            // The longest: a sign and the digits, or a shortest
            // floating-point form such as -1.2345678901234567e-308.
            constexpr std::size_t room = 64;
            const std::size_t size = _line.size();
            _line.resize(size + room);
            char* const first = &_line[size];
            char* const last = std::to_chars(first, first + room, field).ptr;
            _line.resize(size + static_cast<std::size_t>(last - first));
        } else {
            if (!_format) {
                _format.emplace();
                _format->imbue(std::locale::classic());
                if constexpr (std::is_floating_point_v<Field>) {
                    _format->precision(detail::maxDigits10Of<Field>());
                }
            }
            _format->str(std::string());
            *_format << field;
            const std::string text = _format->str();
            addText(text.data(), text.size());
        }
    }

    // Text at the end of the line, in quotes where it holds the separator,
    // a double quote, CR or LF.
    void addText(const char* text, std::size_t size)
    {
        bool quoted = false;
        for (std::size_t i = 0; i < size; ++i) {
            const char c = text[i];
            if (c == _separator || c == '"' || c == '\r' || c == '\n') {
                quoted = true;
                break;
            }
        }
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

    // Ends the line; one of nothing but blanks, which a reader skips, gets
    // its first field, the text up to the first separator, quoted. Such a
    // line holds no quote and no separator inside a field.
    void endLine()
    {
        bool blank = true;
        for (std::size_t i = 0; i < _line.size() && blank; ++i) {
            const char c = _line[i];
            blank = c == ' ' || (c >= '\t' && c <= '\r');
        }
        if (blank) {
            const std::size_t end = std::min(_line.find(_separator), _line.size());
            _line.insert(end, 1, '"');
            _line.insert(0, 1, '"');
        }
        _line += '\n';
    }

    detail::StreamWriter _writer;
    char _separator;
    std::vector<std::string> _header;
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
