// Stream buffers for the tests of the stream readers: one that fails after
// its text, one that serves its text in small blocks or with no get area and
// one that counts its flushes; the walk of a text through the first two, and
// walks whose tied stream fails to flush.
#ifndef FAKTORIALIS_TESTS_STREAM_BUFFERS_HPP
#define FAKTORIALIS_TESTS_STREAM_BUFFERS_HPP

#include <algorithm>
#include <cerrno>
#include <istream>
#include <iterator>
#include <ostream>
#include <sstream>
#include <streambuf>
#include <string>
#include <system_error>
#include <utility>

#include <gtest/gtest.h>

#include "streamerror.hpp"

namespace testing_buffers {

// Serves `text`, then fails the way libstdc++'s file buffers do: underflow()
// throws instead of reporting the end.
class FailingBuffer : public std::streambuf {
public:
    explicit FailingBuffer(std::string text) : _text(std::move(text))
    {
        char* const begin = _text.data();
        setg(begin, begin, std::next(begin, static_cast<std::ptrdiff_t>(_text.size())));
    }

protected:
    int_type underflow() override { throw std::system_error(EIO, std::generic_category(), "read"); }

private:
    std::string _text;
};

// Serves `text` in blocks of `block` bytes, or, with a block of 0, with no
// get area at all, one character per call, as standard input synchronised
// with C stdio does.
class BlockBuffer : public std::streambuf {
public:
    BlockBuffer(std::string text, std::size_t block) : _text(std::move(text)), _block(block) {}

protected:
    int_type underflow() override
    {
        if (_at == _text.size()) {
            return traits_type::eof();
        }
        const char c = _text[_at];
        if (_block > 0) {
            const std::size_t n = std::min(_block, _text.size() - _at);
            char* const begin = std::next(_text.data(), static_cast<std::ptrdiff_t>(_at));
            setg(begin, begin, std::next(begin, static_cast<std::ptrdiff_t>(n)));
            _at += n;
        }
        return traits_type::to_int_type(c);
    }
    int_type uflow() override
    {
        if (_block > 0) {
            return std::streambuf::uflow();
        }
        const int_type c = underflow();
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            ++_at;
        }
        return c;
    }

private:
    std::string _text;
    std::size_t _block;
    std::size_t _at = 0;
};

// Checks the walks of `text` with `expect(result, where)`: `walk` over the
// text read whole or, where `thenFail`, through a FailingBuffer, which must
// leave the stream bad, and only then; where the text ends instead, also in
// blocks of 0 (no get area), 1 and 3 bytes, which must give the same.
template <typename Walk, typename Expect>
void expectWalks(const std::string& text, bool thenFail, Walk (*walk)(std::istream&), Expect expect)
{
    FailingBuffer failing(text);
    std::stringbuf whole(text, std::ios_base::in);
    std::istream in(thenFail ? static_cast<std::streambuf*>(&failing) : &whole);
    expect(walk(in), std::string());
    EXPECT_EQ(in.bad(), thenFail) << "a read error, and only that, leaves the stream bad";
    if (!thenFail) {
        for (const std::size_t block : {std::size_t{0}, std::size_t{1}, std::size_t{3}}) {
            BlockBuffer blocks(text, block);
            std::istream small(&blocks);
            expect(walk(small), "in blocks of " + std::to_string(block));
        }
    }
}

// An output buffer that counts its flushes and fails the `failAt`th and
// every later one (0: none): with badbit in its stream's exception mask, that
// stream's flush() throws.
class FlushBuffer : public std::streambuf {
public:
    explicit FlushBuffer(int failAt = 0) : _failAt(failAt) {}

    int flushes = 0;

protected:
    int sync() override
    {
        ++flushes;
        return _failAt != 0 && flushes >= _failAt ? -1 : 0;
    }
    int_type overflow(int_type c) override { return traits_type::not_eof(c); }

private:
    int _failAt;
};

// Walks `text` by the enumerator `make(in)` gives, under the input stream's
// exception mask, with a tied stream whose flush throws the first time (in
// first()) and, in a second walk, the second time (in next()): each walk ends
// with a READ_ERROR at that item, after which end() is true and next() throws
// again. `check(e)` adds what the reader's own test checks of the error.
template <typename Make, typename Check>
void expectFailedFlushesEndTheWalk(const std::string& text, Make make, Check check)
{
    for (const int failAt : {1, 2}) {
        std::istringstream in(text);
        in.exceptions(std::ios_base::badbit | std::ios_base::failbit);
        FlushBuffer out(failAt);
        std::ostream prompt(&out);
        prompt.exceptions(std::ios_base::badbit);
        in.tie(&prompt);
        auto enor = make(in);
        try {
            for (enor.first(); !enor.end(); enor.next()) {
            }
            ADD_FAILURE() << "no error";
        } catch (const StreamError& e) {
            EXPECT_EQ(e.kind(), StreamError::Kind::READ_ERROR);
            EXPECT_EQ(e.itemNumber(), static_cast<unsigned long long>(failAt));
            check(e);
        }
        EXPECT_TRUE(enor.end());
        EXPECT_THROW(enor.next(), StreamError);
    }
}

// Serves `size` bytes, each `fill`, after `head` and before `tail`, in
// blocks of 64 KiB, making them as it goes: a stream of any length in little
// memory.
class MadeBuffer : public std::streambuf {
public:
    MadeBuffer(std::string head, char fill, std::size_t size, std::string tail)
        : _head(std::move(head)), _tail(std::move(tail)), _fill(fill), _size(size)
    {
    }

protected:
    int_type underflow() override
    {
        _block.clear();
        if (!_headSent) {
            _block = _head;
            _headSent = true;
        }
        while (_block.size() < (std::size_t{1} << 16) && _sent < _size) {
            const std::size_t n = std::min((std::size_t{1} << 16) - _block.size(), _size - _sent);
            _block.append(n, _fill);
            _sent += n;
        }
        if (_sent == _size && !_tailSent && _block.size() < (std::size_t{1} << 16)) {
            _block += _tail;
            _tailSent = true;
        }
        if (_block.empty()) {
            return traits_type::eof();
        }
        char* const begin = _block.data();
        setg(begin, begin, std::next(begin, static_cast<std::ptrdiff_t>(_block.size())));
        return traits_type::to_int_type(*begin);
    }

private:
    std::string _head;
    std::string _tail;
    char _fill;
    std::size_t _size;
    std::size_t _sent = 0;
    bool _headSent = false;
    bool _tailSent = false;
    std::string _block;
};

}  // namespace testing_buffers

#endif
