/// @file
/// @brief StreamWriter: values written to a borrowed output stream, each
/// followed by a separator, numbers straight into the stream's buffer, and
/// every failure of the stream turned into a WRITE_ERROR StreamError.
///
/// @class faktorialis::detail::StreamWriter
/// @code
/// using faktorialis::detail::StreamWriter;
/// std::ostringstream out;
/// StreamWriter writer(out, ",");
/// writer.start();
/// writer.put(12, 1);
/// writer.put(std::string("ab"), 2);
/// writer.finish(2);                 // out.str() == "12,ab,"
/// @endcode
///
/// The format. start() looks at the stream once: where it is good, has a
/// buffer, is tied to no other stream, has the default format flags (dec,
/// skipws or not, nothing else: no unitbuf), width 0 and the "C" locale,
/// integers (but bool and the character types, which << writes otherwise)
/// are written by std::to_chars, and floating-point values too where the
/// precision is the default 6 (`%.6g`, as << writes them) and the standard
/// library has std::to_chars for them: the same bytes as <<. They go straight
/// into the buffer's put area where it has room, and through sputn()
/// otherwise; the separator with them. Every other value, and every value on
/// a stream of another format, is written with << and the separator with
/// write(), with badbit added to the stream's exception mask for the time
/// of the two calls, so that what the buffer throws comes through.
/// putBytes() writes bytes as they are (RecordWriting's lines), as write()
/// would: into the put area where the stream is good and tied to no other
/// and has no unitbuf, whatever its format, else with write(). A change of the stream's format,
/// buffer or locale after start() is not seen until the next start().
///
/// Failures. A value that the stream doesn't take whole (sputn() takes less,
/// the stream fails, or its buffer throws) and a failed flush at finish()
/// throw a StreamError of kind WRITE_ERROR, whatever the stream's exception
/// mask: its item number is the number put() or finish() was given, its
/// reason the message of the buffer's exception, or of errno where the
/// failure set it, and the buffer's exception, if any, is nested in it (an
/// ios_base::failure of the stream's mask is not). The
/// stream is left with badbit. What was written before the failure stays in
/// the stream.
///
/// The stream is borrowed and must outlive the writer. Cost: per number one
/// std::to_chars, two comparisons and the separator's bytes, where the put
/// area has room; per other value one << and one write().
#ifndef FAKTORIALIS_DETAIL_STREAMWRITER_HPP
#define FAKTORIALIS_DETAIL_STREAMWRITER_HPP

#if __cplusplus < 201703L
#error "faktorialis needs C++17 or later (-std=c++17)"
#else

#include <array>
#include <cerrno>
#include <charconv>
#include <cstddef>
#include <cstring>
#include <exception>
#include <ios>  // std::locale as well, without the facets of <locale>
#include <ostream>
#include <streambuf>
#include <string>
#include <system_error>
#include <type_traits>
#include <utility>

#include "../streamerror.hpp"
#include "numberlimits.hpp"

namespace faktorialis::detail {

/// Whether << writes a T as the digits std::to_chars gives: every integer
/// type but bool and the character types.
template <typename T>
constexpr bool writtenAsDigits =
    std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char> &&
    !std::is_same_v<T, signed char> && !std::is_same_v<T, unsigned char> &&
    !std::is_same_v<T, wchar_t> && !std::is_same_v<T, char16_t> && !std::is_same_v<T, char32_t>;

/// Whether a T is written by std::to_chars where the format allows.
template <typename T>
constexpr bool writtenByToChars = writtenAsDigits<T>
#if defined(__cpp_lib_to_chars)
                                  || std::is_floating_point_v<T>
#endif
    ;

// NOLINTBEGIN(cppcoreguidelines-pro-bounds-pointer-arithmetic): a put area
/// Writes values and separators to a borrowed std::ostream. A template only
/// in name (StreamWriter is BasicStreamWriter<>): a file that includes the
/// header and never uses it then doesn't pay for the analysis of its member
/// functions' bodies.
template <typename Unused = void>
class BasicStreamWriter {
public:
    /// Writes to `out`, each value followed by `separator`.
    BasicStreamWriter(std::ostream& out, std::string separator)
        : _out(out), _separator(std::move(separator))
    {
    }

    /// Looks at the stream's buffer and format, for the put() calls up to
    /// the next start().
    void start()
    {
        _buf = _out.rdbuf();
        _integers = _out.good() && _buf != nullptr && _out.tie() == nullptr &&
                    (_out.flags() & ~std::ios_base::skipws) == std::ios_base::dec &&
                    _out.width() == 0 && _out.getloc() == std::locale::classic();
        _floats = _integers && _out.precision() == 6;
        _raw = _out.good() && _buf != nullptr && _out.tie() == nullptr &&
               (_out.flags() & std::ios_base::unitbuf) == 0;
    }

    /// Writes the `count` bytes from `first` as they are, as the stream's
    /// write() would: straight into the put area where it has room and the
    /// stream is tied to no other and has no unitbuf; with write() otherwise.
    /// @throw StreamError WRITE_ERROR at item `number` where the stream
    ///        doesn't take them.
    void putBytes(const char* first, std::size_t count, unsigned long long number)
    {
        if (count == 0) {
            return;
        }
        if (_raw) {
            std::streambuf& buf = *_buf;
            char* const p = Area::next(buf);
            if (static_cast<std::size_t>(Area::last(buf) - p) >= count &&
                count <= static_cast<std::size_t>(maxOf<int>())) {
                std::memcpy(p, first, count);
                Area::advance(buf, static_cast<std::ptrdiff_t>(count));
                return;
            }
            write(first, static_cast<std::streamsize>(count), number);
            return;
        }
        putFormatted(Bytes{first, count}, number, false);
    }

    /// Writes `value` and the separator.
    /// @throw StreamError WRITE_ERROR at item `number` where the stream
    ///        doesn't take them.
    template <typename Value>
    [[gnu::always_inline]] void put(const Value& value, unsigned long long number)
    {
        if constexpr (writtenByToChars<Value>) {
            const bool plain = std::is_floating_point_v<Value> ? _floats : _integers;
            if (plain) {
                std::streambuf& buf = *_buf;
                char* const p = Area::next(buf);
                const std::size_t separatorSize = _separator.size();
                if (static_cast<std::size_t>(Area::last(buf) - p) >=
                    roomFor<Value> + separatorSize) {
                    char* e = digits(p, p + roomFor<Value>, value);
                    if (separatorSize == 1) {
                        *e++ = _separator[0];
                    } else {
                        std::memcpy(e, _separator.data(), separatorSize);
                        e += separatorSize;
                    }
                    Area::advance(buf, e - p);
                    return;
                }
                putThroughBuffer(value, number);
                return;
            }
        }
        putFormatted(value, number);
    }

    /// Flushes the stream's buffer.
    /// @throw StreamError WRITE_ERROR at item `number` where the stream is
    ///        failed or the flush fails.
    void finish(unsigned long long number)
    {
        if (_out.fail()) {
            fail(number, 0, nullptr, "the stream had failed");
        }
        std::streambuf* const buf = _out.rdbuf();
        errno = 0;
        int synced = 0;
        try {
            synced = buf->pubsync();
        } catch (...) {
            fail(number, errno, std::current_exception());
        }
        if (synced == -1) {
            fail(number, errno, nullptr);
        }
    }

    /// The borrowed stream.
    std::ostream& stream() const { return _out; }

private:
    // Reaches the put area of any stream buffer: a pointer to a protected
    // member formed in a derived class may be applied to a base object.
    struct Area : std::streambuf {
        static char* next(const std::streambuf& b) { return (b.*&Area::pptr)(); }
        static char* last(const std::streambuf& b) { return (b.*&Area::epptr)(); }
        static void advance(std::streambuf& b, std::ptrdiff_t n)
        {
            (b.*&Area::pbump)(static_cast<int>(n));
        }
    };

    // The most characters std::to_chars writes of a T here: the digits and
    // a sign; for floating point `%.6g`, such as -1.23457e-4951.
    template <typename T>
    static constexpr std::size_t roomFor = std::is_floating_point_v<T> ? 32 : digits10Of<T>() + 3;

    // The digits of `value` from `first`, as << writes them in the format
    // start() accepted; where they end.
    template <typename Value>
    [[gnu::always_inline]] static char* digits(char* first, char* last, const Value& value)
    {
#if defined(__cpp_lib_to_chars)
        if constexpr (std::is_floating_point_v<Value>) {
            return std::to_chars(first, last, value, std::chars_format::general, 6).ptr;
        } else
#endif
        {
            return std::to_chars(first, last, value).ptr;
        }
    }

    // A number where the put area hasn't room: through sputn().
    template <typename Value>
    [[gnu::noinline]] void putThroughBuffer(const Value& value, unsigned long long number)
    {
        std::array<char, roomFor<Value>> block{};
        char* const e = digits(block.data(), block.data() + block.size(), value);
        write(block.data(), e - block.data(), number);
        write(_separator.data(), static_cast<std::streamsize>(_separator.size()), number);
    }

    // `count` characters from `first` through the buffer's sputn().
    void write(const char* first, std::streamsize count, unsigned long long number)
    {
        errno = 0;
        std::streamsize taken = 0;
        try {
            taken = _buf->sputn(first, count);
        } catch (...) {
            fail(number, errno, std::current_exception());
        }
        if (taken != count) {
            fail(number, errno, nullptr);
        }
    }

    // Bytes written as they are, by putBytes().
    struct Bytes {
        // Read in putFormatted(), which the analyser doesn't follow there.
        // cppcheck-suppress unusedStructMember
        const char* first;
        // cppcheck-suppress unusedStructMember
        std::size_t count;
    };

    // A value of any type, with << (Bytes with write()); the separator, if
    // `separated`, with write().
    template <typename Value>
    [[gnu::noinline]] void
    putFormatted(const Value& value, unsigned long long number, bool separated = true)
    {
        if (_out.fail()) {
            fail(number, 0, nullptr, "the stream had failed");
        }
        // With badbit in the mask, << passes on what the buffer throws
        // rather than keep it to itself; the mask is the stream's own again
        // after.
        const std::ios_base::iostate mask = _out.exceptions();
        errno = 0;
        std::exception_ptr cause;
        try {
            _out.exceptions(mask | std::ios_base::badbit);
            if constexpr (std::is_same_v<Value, Bytes>) {
                _out.write(value.first, static_cast<std::streamsize>(value.count));
            } else {
                _out << value;
            }
            if (separated) {
                _out.write(_separator.data(), static_cast<std::streamsize>(_separator.size()));
            }
        } catch (...) {
            cause = std::current_exception();
        }
        const int error = errno;
        try {
            _out.exceptions(mask);
        } catch (const std::ios_base::failure&) {  // NOLINT(bugprone-empty-catch): failed below
        }
        if (cause || _out.fail()) {
            fail(number, error, cause);
        }
    }

    // Leaves the stream bad and throws the WRITE_ERROR of item `number`:
    // the reason is the message of the buffer's exception `cause`, or of
    // `error`, or `otherwise`; the buffer's exception is nested. An
    // ios_base::failure is the stream's report of its state, which the
    // error tells already: neither its message nor it is kept.
    [[noreturn]] void
    fail(unsigned long long number, int error, std::exception_ptr cause, const char* otherwise = "")
    {
        try {
            _out.setstate(std::ios_base::badbit);
        } catch (const std::ios_base::failure&) {  // NOLINT(bugprone-empty-catch): the mask
        }
        std::string why;
        if (cause) {
            try {
                std::rethrow_exception(cause);
            } catch (const std::ios_base::failure&) {
                cause = nullptr;
            } catch (const std::system_error& e) {
                why = e.code().message();
            } catch (const std::exception& e) {
                why = e.what();
            } catch (...) {  // NOLINT(bugprone-empty-catch): no message to add
            }
        }
        if (why.empty() && error != 0) {
            why = std::generic_category().message(error);
        }
        if (why.empty()) {
            why = otherwise;
        }
        const StreamError failure(StreamError::Kind::WRITE_ERROR, number, 0, std::string(), why);
        if (!cause) {
            throw failure;
        }
        try {
            std::rethrow_exception(cause);
        } catch (...) {
            std::throw_with_nested(failure);
        }
    }

    std::ostream& _out;
    std::string _separator;
    std::streambuf* _buf = nullptr;
    bool _integers = false;
    bool _floats = false;
    bool _raw = false;
};
// NOLINTEND(cppcoreguidelines-pro-bounds-pointer-arithmetic)

/// The StreamWriter that writers use.
using StreamWriter = BasicStreamWriter<>;

}  // namespace faktorialis::detail

#endif  // C++17
#endif
