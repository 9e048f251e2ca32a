/// @file
/// @brief StreamReader: the characters of a borrowed input stream, taken from
/// its buffer in blocks, for StreamEnumerator and RecordEnumerator: blanks
/// skipped, lines counted, a buffer's failures caught, and the stream's state
/// left as >> would leave it.
///
/// @class faktorialis::detail::StreamReader
/// @code
/// using faktorialis::detail::StreamReader;
/// std::istringstream in("  12 ab\n");
/// StreamReader reader(in);
/// std::string token;
/// reader.start();                                    // true: a walk may read
/// reader.skip(faktorialis::detail::Blank());
/// reader.take(faktorialis::detail::Blank(), [&](const char* b, const char* e) {
///     token.append(b, e);
/// });
/// // token == "12", reader.line() == 1
/// @endcode
///
/// Blocks. The characters are scanned where the stream buffer holds them,
/// between its get pointers, and handed on a block at a time. A buffer that
/// reads a C stdio FILE itself (std::cin while it is synchronised with C
/// stdio, as it is unless std::ios_base::sync_with_stdio(false) was called)
/// has no get area: with libstdc++ on the GNU C library (and run-time type
/// information on) the characters are scanned where the FILE holds them, its
/// read buffer, and taken as getc() would take them; elsewhere such a buffer
/// is read one character at a time.
/// held() and consumeBuffered() are the get area's alone, for the inline
/// paths, which pay nothing for the FILE; available(), consumeHeld(),
/// takeHeld(), skip() and take() reach the FILE too. The buffer is known by
/// its class (libstdc++'s stdio_sync_filebuf<char>, exactly, whose reads are
/// getc() and ungetc() on its FILE and nothing else), looked at when the
/// reader is made and again by start() whenever the stream's rdbuf() has
/// changed; std::cin after sync_with_stdio(false) has another buffer, which
/// has a get area. No state is asked of the library, and none is changed.
/// Nothing is consumed past the character that stopped a skip() or a
/// take(): it is left in the stream (or the FILE) for the next reader,
/// std::cin >> or std::getc(stdin) alike. Two threads must not read the
/// stream at once, as with any stream buffer; and std::cin.unget() does not
/// give back a character the reader took from the FILE's buffer: it puts
/// back the last one std::cin itself took, if any (std::cin.putback(c) and
/// std::ungetc(c, stdin) give back `c`).
///
/// Failures. A stream already failed or bad when start() is called (after a
/// `while (in >> x)` loop it has failbit and eofbit) is a failure, and only a
/// stream whose state is eofbit alone is at a clean end. An exception thrown
/// by the buffer, or by the flush of a tied output stream, is caught: the
/// stream gets badbit and a Failure holding the exception is thrown; throwReadError() turns it into
/// the READ_ERROR StreamError, nesting the cause. The end of std::cin synchronised with C stdio is
/// a failure when std::ferror(stdin) says its read failed (a directory as standard input), not the
/// end of the data. The stream's exception mask is not obeyed; the end shows as eofbit and
/// Traits::eof().
///
/// The stream is borrowed and must outlive the reader. Cost: per block one
/// scan with the caller's predicate; per character only that predicate (and
/// a comparison with \n, for the line count).
#ifndef FAKTORIALIS_DETAIL_STREAMREADER_HPP
#define FAKTORIALIS_DETAIL_STREAMREADER_HPP

#if __cplusplus < 201703L
#error "faktorialis needs C++17 or later (-std=c++17)"
#else

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <iostream>
#include <istream>
#include <streambuf>
#include <string>
#include <string_view>
#include <system_error>

// The FILE of a buffer synchronised with C stdio is scanned with libstdc++ on
// the GNU C library, where the buffer's class can be asked (run-time type
// information is on); elsewhere such a buffer is read a character at a time.
#if defined(__GLIBCXX__) && defined(__GLIBC__) && defined(__GXX_RTTI)
#define FAKTORIALIS_DETAIL_SCAN_FILE
#include <ext/stdio_sync_filebuf.h>
#include <typeinfo>
#endif

#include "../streamerror.hpp"
#include "blank.hpp"

namespace faktorialis::detail {

// NOLINTBEGIN(cppcoreguidelines-pro-bounds-pointer-arithmetic): the buffer
// is scanned between its get pointers.
/// The characters of a borrowed std::istream, a block at a time, with the
/// line count and the stream's failures. Not copyable. A template only in
/// name (StreamReader is BasicStreamReader<>): a file that includes the
/// header and never uses it then doesn't pay for the analysis of its member
/// functions' bodies.
template <typename Unused = void>
class BasicStreamReader {
public:
    /// The stream's character traits.
    using Traits = std::istream::traits_type;
    /// A character or Traits::eof(), as the stream buffer returns them.
    using IntType = Traits::int_type;

    /// What skip(), take(), peek() and bump() throw when the stream fails: the
    /// stream has badbit, and `cause` holds what the buffer threw (null for
    /// a stream that was failed before start()).
    struct Failure {
        /// The exception the buffer threw; null if there was none.
        std::exception_ptr cause;
    };

    /// Borrows `in`, which must outlive the reader. Nothing is read yet.
    explicit BasicStreamReader(std::istream& in) : _in(in) { lookAt(in.rdbuf()); }

    BasicStreamReader(const BasicStreamReader&) = delete;
    BasicStreamReader& operator=(const BasicStreamReader&) = delete;

    /// Called before each item: false if the stream is at a clean end
    /// (eofbit alone). Flushes a tied output stream, as >> would.
    /// @throw Failure if the stream is failed or bad, or the flush throws
    /// (the stream then gets badbit, as >> gives it).
    bool start()
    {
        if (!_in.good()) {
            if (_in.rdstate() == std::ios_base::eofbit) {
                return false;
            }
            throw Failure{nullptr};
        }
        if (_in.rdbuf() != _looked) {
            lookAt(_in.rdbuf());
        }
        flushTied();
        return true;
    }

    /// Flushes the output stream tied to the stream, if any, as >> would;
    /// whatever the flush throws (the tied stream's exception mask) becomes
    /// a Failure, never a throw of the stream's own exception mask.
    /// @throw Failure if the flush throws.
    void flushTied()
    {
        std::ostream* const tied = _in.tie();
        if (tied == nullptr) {
            return;
        }
        try {
            tied->flush();
        } catch (...) {
            setState(std::ios_base::badbit);
            throw Failure{std::current_exception()};
        }
    }

    /// Consumes the characters for which `skipped(c)` holds; returns the
    /// first other one, left unread, or Traits::eof() at the end.
    /// @throw Failure if the stream fails.
    template <typename Skipped>
    IntType skip(Skipped skipped)
    {
        auto discard = [](const char*, const char*) {};
        return consume(skipped, discard);
    }

    /// Consumes the characters up to the first for which `stop(c)` holds,
    /// handing them to `sink(begin, end)` in one or more blocks; returns that
    /// character, left unread, or Traits::eof() at the end.
    /// @throw Failure if the stream fails; what `sink` throws passes out.
    template <typename Stop, typename Sink>
    IntType take(Stop stop, Sink sink)
    {
        return consume([&](char c) { return !stop(c); }, sink);
    }

    /// The characters from the stream's position up to the first for which
    /// `stop(c)` holds, consumed, if available() holds them and that character
    /// (which is left unread); otherwise an empty view, and nothing is
    /// consumed. The view lasts until the stream is read again. Where it is
    /// empty, take() does the work; this only spares a copy. `stop('\n')`
    /// must hold: the view holds no line end.
    template <typename Stop>
    std::string_view takeHeld(Stop stop)
    {
        const std::string_view area = available();
        const char* const p = area.data();
        const char* const e = p + area.size();
        const char* q = p;
        while (q != e && !stop(*q)) {
            ++q;
        }
        if (q == e) {
            return {};
        }
        consumeHeld(static_cast<std::size_t>(q - p));
        return {p, static_cast<std::size_t>(q - p)};
    }

    /// What the stream buffer's get area holds from the stream's position
    /// on, unread; empty where it holds nothing yet or has no get area (a
    /// buffer that reads a C stdio FILE: see available()). See
    /// consumeHeld().
    std::string_view held() const { return held(buffer()); }

    /// held(), or for a buffer that reads a C stdio FILE what the FILE
    /// holds, unread. See consumeHeld().
    std::string_view available() const
    {
        const std::streambuf* const b = _in.rdbuf();
        if (b == _synced) {
            return fileHeld();
        }
        return held(*b);
    }

    /// What a buffer that reads a C stdio FILE has the FILE hold, unread, as
    /// available() gives it; empty for any other buffer.
    std::string_view fileAvailable() const
    {
        return _in.rdbuf() == _synced ? fileHeld() : std::string_view();
    }

    /// Consumes the first `n` characters of available() (or of held()), which
    /// must hold no \n.
    void consumeHeld(std::size_t n)
    {
        std::streambuf* const b = _in.rdbuf();
        if (b == _synced) {
            consumeFileHeld(n);
            return;
        }
        Area::advance(*b, static_cast<std::ptrdiff_t>(n));
    }

    /// Consumes the first `n` characters of held(), of which `lines` are \n;
    /// held() must not have been empty.
    void consumeBuffered(std::size_t n, unsigned long long lines)
    {
        Area::advance(buffer(), static_cast<std::ptrdiff_t>(n));
        _line += lines;
    }

    /// The stream's buffer, looked up once for held(buffer) and
    /// consumeHeldLine(buffer, n); valid while the stream's rdbuf() stays.
    std::streambuf& buffer() const { return *_in.rdbuf(); }

    /// What the get area of the stream buffer `buf` holds, unread: held()
    /// for a buffer with a get area.
    static std::string_view held(const std::streambuf& buf)
    {
        const char* const p = Area::next(buf);
        return {p, static_cast<std::size_t>(Area::last(buf) - p)};
    }

    /// Consumes the first `n` characters of held(buf), the last of which must
    /// be its first \n: the line count moves on by one.
    void consumeHeldLine(std::streambuf& buf, std::size_t n)
    {
        Area::advance(buf, static_cast<std::ptrdiff_t>(n));
        ++_line;
    }

    /// Consumes the first `n` characters of available() (or of held()), of
    /// which `lines` are \n.
    void consumeHeld(std::size_t n, unsigned long long lines)
    {
        consumeHeld(n);
        _line += lines;
    }

    /// Whether start() would return true and do nothing: the stream is good
    /// and tied to no output stream. A reader that finds it so may read
    /// held() without calling start().
    bool quietStart() const
    {
        return _in.rdstate() == std::ios_base::goodbit && _in.tie() == nullptr;
    }

    /// The character at the stream's position, unread, or Traits::eof().
    /// @throw Failure if the stream fails.
    IntType peek()
    {
        const IntType c = guarded([](std::streambuf& b) { return b.sgetc(); });
        if (Traits::eq_int_type(c, Traits::eof())) {
            atEnd();
        }
        return c;
    }

    /// Consumes the character peek() returned, which must not be the end.
    /// @throw Failure if the stream fails.
    void bump()
    {
        const IntType c = guarded([](std::streambuf& b) { return b.sbumpc(); });
        if (Traits::eq_int_type(c, Traits::to_int_type('\n'))) {
            ++_line;
        }
    }

    /// The 1-based line the stream's position is on (lines end at \n).
    unsigned long long line() const { return _line; }

    /// The borrowed stream.
    std::istream& stream() const { return _in; }

    /// Throws the READ_ERROR of `failure` at item `item`, line `line`, field
    /// `field`, with the text read so far; the buffer's exception, if any, is
    /// nested in it and its message ends what().
    [[noreturn]] static void throwReadError(const Failure& failure,
                                            unsigned long long item,
                                            unsigned long long line,
                                            unsigned long long field,
                                            const std::string& text)
    {
        if (!failure.cause) {
            throw StreamError(StreamError::Kind::READ_ERROR, item, line, field, text);
        }
        std::string why;
        try {
            std::rethrow_exception(failure.cause);
        } catch (const std::system_error& e) {
            why = e.code().message();
        } catch (const std::exception& e) {
            why = e.what();
        } catch (...) {  // NOLINT(bugprone-empty-catch): no message to add
        }
        try {
            std::rethrow_exception(failure.cause);
        } catch (...) {
            std::throw_with_nested(
                StreamError(StreamError::Kind::READ_ERROR, item, line, field, text, why));
        }
    }

private:
    // Reaches the get area of any stream buffer: a pointer to a protected
    // member formed in a derived class may be applied to a base object.
    struct Area : std::streambuf {
        static char* next(const std::streambuf& b) { return (b.*&Area::gptr)(); }
        static char* last(const std::streambuf& b) { return (b.*&Area::egptr)(); }
        // gbump() takes an int: a get area may hold more (2 GiB of blanks
        // in a string stream, a mapped file), taken in steps of INT_MAX.
        static void advance(std::streambuf& b, std::ptrdiff_t n)
        {
            constexpr int most = static_cast<int>(~0U >> 1);
            while (__builtin_expect(n > most, false)) {
                (b.*&Area::gbump)(most);
                n -= most;
            }
            (b.*&Area::gbump)(static_cast<int>(n));
        }
    };

    // Consumes characters while `go(c)`, handing them to `sink` in blocks.
    template <typename Go, typename Sink>
    IntType consume(Go go, Sink& sink)
    {
        for (;;) {
            const std::string_view area = available();
            const char* const p = area.data();
            const char* const e = p + area.size();
            if (p == e) {
                const IntType c = peek();
                if (Traits::eq_int_type(c, Traits::eof())) {
                    return c;
                }
                if (available().empty()) {
                    // No get area: one character at a time.
                    const char ch = Traits::to_char_type(c);
                    if (!go(ch)) {
                        return c;
                    }
                    sink(&ch, &ch + 1);
                    bump();
                    continue;
                }
                continue;
            }
            const char* q = p;
            while (q != e && go(*q)) {
                _line += *q == '\n' ? 1 : 0;
                ++q;
            }
            if (q != p) {
                sink(p, q);
                consumeHeld(static_cast<std::size_t>(q - p));
            }
            if (q != e) {
                return Traits::to_int_type(*q);
            }
        }
    }

    // Notes whether `b` is a buffer that reads a C stdio FILE with getc() and
    // ungetc() and nothing else: then the FILE's read buffer is scanned.
    void lookAt(std::streambuf* b)
    {
        _looked = b;
        _synced = nullptr;
        _file = nullptr;
#ifdef FAKTORIALIS_DETAIL_SCAN_FILE
        using Synced = __gnu_cxx::stdio_sync_filebuf<char>;
        if (b != nullptr && typeid(*b) == typeid(Synced)) {
            _file = dynamic_cast<Synced&>(*b).file();
            _synced = _file != nullptr ? b : nullptr;
        }
#endif
    }

#ifdef FAKTORIALIS_DETAIL_SCAN_FILE
    // The characters the FILE holds, unread: those getc() takes next without
    // reading the file.
    std::string_view fileHeld() const
    {
        const char* const p = _file->_IO_read_ptr;
        return {p, static_cast<std::size_t>(_file->_IO_read_end - p)};
    }

    // Takes the first `n` characters of fileHeld(), as n getc() calls would.
    void consumeFileHeld(std::size_t n)
    {
        _file->_IO_read_ptr += n;
    }
#else
    std::string_view fileHeld() const
    {
        return {};
    }
    void consumeFileHeld(std::size_t /*n*/) {}
#endif

    // Calls `read` on the buffer; what it throws becomes a Failure.
    template <typename Read>
    IntType guarded(Read read)
    {
        try {
            return read(*_in.rdbuf());
        } catch (...) {
            setState(std::ios_base::badbit);
            throw Failure{std::current_exception()};
        }
    }

    // At the end of the buffer's data: eofbit, or a Failure where the data
    // ended in a failed read of C stdio.
    void atEnd()
    {
        const int error = errno;
        setState(std::ios_base::eofbit);
        if (_in.rdbuf() == std::cin.rdbuf() && std::ferror(stdin) != 0) {
            setState(std::ios_base::badbit);
            throw Failure{std::make_exception_ptr(
                std::system_error(error != 0 ? error : EIO, std::generic_category(), "read"))};
        }
    }

    // Adds `state` to the stream's state, whatever its exception mask.
    void setState(std::ios_base::iostate state)
    {
        try {
            _in.setstate(state);
        } catch (const std::ios_base::failure&) {  // NOLINT(bugprone-empty-catch)
        }
    }

    std::istream& _in;
    unsigned long long _line = 1;
    const std::streambuf* _looked = nullptr;  // the buffer lookAt() saw
    const std::streambuf* _synced = nullptr;  // that buffer, if it reads _file
    std::FILE* _file = nullptr;
};
// NOLINTEND(cppcoreguidelines-pro-bounds-pointer-arithmetic)

/// The StreamReader that the enumerators use.
using StreamReader = BasicStreamReader<>;

}  // namespace faktorialis::detail

#endif  // C++17
#endif
