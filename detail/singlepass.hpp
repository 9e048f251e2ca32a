/// @file
/// @brief SinglePass: the walk of an enumerator that reads a stream once, for
/// StreamEnumerator and RecordEnumerator: not started, reading an item, on an
/// item, ended or failed; the item count, the item's line and the error kept to be thrown
/// again.
///
/// @class faktorialis::detail::SinglePass
/// @code
/// using faktorialis::detail::SinglePass;
/// std::istringstream in("");
/// faktorialis::detail::StreamReader stream(in);
/// SinglePass walk;
/// int reads = 0;
/// const auto advance = [&] {                         // reads one item
///     if (++reads == 3) {
///         walk.finish();
///         return;
///     }
///     walk.begin(stream.line());
///     walk.deliver();
/// };
/// for (int i = 0; i < 2; ++i) {                      // two calls of first
///     if (walk.firstReads()) {
///         advance();
///     }
/// }
/// for (int i = 0; i < 3; ++i) {                      // three calls of next
///     if (walk.nextReads()) {
///         advance();
///     }
/// }
/// // reads == 3, walk.end(), walk.itemNumber() == 2
/// @endcode
///
/// The walk. An enumerator's first() reads an item if firstReads(), only the
/// first time; its next() if nextReads(), only on an item; both throw the
/// error again after a failure. Reading an item is begin() when its text
/// starts, then deliver() when it is the current item (or forget() when it
/// was a header after all, and on to the next); finish() at a clean end;
/// or fail() or failRead(), which throw and end the walk for good: end() is
/// true and first() and next() throw the same error again.
///
/// Errors. fail() makes the StreamError of bad data in the item begun,
/// failHeader() that of a header, which is no item.
/// failRead(), called in a handler of StreamReader::Failure, makes the
/// READ_ERROR, nesting what the stream threw; the item is the one begun, or
/// the next one when the failure came between two items.
///
/// Cost: one comparison of the state per first(), next() and end(); the
/// error is kept as a std::exception_ptr.
#ifndef FAKTORIALIS_DETAIL_SINGLEPASS_HPP
#define FAKTORIALIS_DETAIL_SINGLEPASS_HPP

#if __cplusplus < 201703L
#error "faktorialis needs C++17 or later (-std=c++17)"
#else

#include <exception>
#include <string>

#include "../streamerror.hpp"
#include "streamreader.hpp"

namespace faktorialis::detail {

/// The state of a single-pass walk over a stream, with its count, its line
/// and its error. Not copyable. A template only in name (SinglePass is
/// BasicSinglePass<>): a file that includes the header and never uses it
/// then doesn't pay for the analysis of its member functions' bodies.
template <typename Unused = void>
class BasicSinglePass {
public:
    BasicSinglePass() = default;
    BasicSinglePass(const BasicSinglePass&) = delete;
    BasicSinglePass& operator=(const BasicSinglePass&) = delete;

    /// Whether first() reads an item: only if the walk has not started.
    /// @throw the error again if the walk has failed.
    bool firstReads() const
    {
        if (_state == State::FAILED) {
            std::rethrow_exception(_error);
        }
        return _state == State::UNSTARTED;
    }

    /// Whether next() reads an item: only on an item.
    /// @throw the error again if the walk has failed.
    [[gnu::always_inline]] bool nextReads() const
    {
        if (_state == State::ON_ITEM) {
            return true;
        }
        if (_state == State::FAILED) {
            std::rethrow_exception(_error);
        }
        return false;
    }

    /// True unless the walk is on an item.
    bool end() const { return _state != State::ON_ITEM; }

    /// The items begun so far: the current one's number, or after the end
    /// the number read, or after an error the bad one's.
    unsigned long long itemNumber() const { return _count; }

    /// The line the current item starts on; off an item, `stream`'s line.
    unsigned long long line(const StreamReader& stream) const
    {
        return _state == State::ON_ITEM ? _itemLine : stream.line();
    }

    /// The line the item begun starts on.
    unsigned long long itemLine() const { return _itemLine; }

    /// The text of the next item starts, on line `line`.
    void begin(unsigned long long line)
    {
        ++_count;
        _itemLine = line;
        _state = State::READING;
    }

    /// The item begun is no item after all (a header): it is not counted.
    void forget()
    {
        --_count;
        _state = State::UNSTARTED;
    }

    /// The item begun is the current item.
    void deliver() { _state = State::ON_ITEM; }

    /// The stream ended cleanly: so does the walk.
    void finish() { _state = State::ENDED; }

    /// Whether fail() or failRead() has ended the walk.
    bool failed() const { return _state == State::FAILED; }

    /// Fails the walk with the StreamError `why` of the item begun, blaming
    /// field `field` (0 for none) and `text`, and throws it.
    [[noreturn]] void fail(StreamError::Kind why, unsigned long long field, const std::string& text)
    {
        failWith(std::make_exception_ptr(StreamError(why, _count, _itemLine, field, text)));
    }

    /// Fails the walk with the StreamError `why` of the item begun, blaming
    /// field `field` (0 for none) and `text`, what is wrong said as
    /// `problem`, and throws it.
    [[noreturn]] void fail(StreamError::Kind why,
                           unsigned long long field,
                           const std::string& text,
                           const StreamError::Problem& problem)
    {
        failWith(
            std::make_exception_ptr(StreamError(why, _count, _itemLine, field, text, problem)));
    }

    /// Fails the walk with a MALFORMED error in the header begun, which is no
    /// item: the count goes back to 0, and the error names no item, and
    /// field `field` (0 for none).
    [[noreturn]] void failHeader(unsigned long long field,
                                 const std::string& text,
                                 const StreamError::Problem& problem)
    {
        _count = 0;
        fail(StreamError::Kind::MALFORMED, field, text, problem);
    }

    /// Fails the walk with the READ_ERROR of `failure`, at `stream`'s line,
    /// blaming `text` read so far, and throws it.
    [[noreturn]] void failRead(const StreamReader::Failure& failure,
                               const StreamReader& stream,
                               const std::string& text)
    {
        if (_state != State::READING) {
            ++_count;  // the failure came before the next item
        }
        try {
            StreamReader::throwReadError(failure, _count, stream.line(), 0, text);
        } catch (...) {
            failWith(std::current_exception());
        }
    }

private:
    // READING: begin() came, deliver() not yet.
    enum class State { UNSTARTED, READING, ON_ITEM, ENDED, FAILED };

    [[noreturn]] void failWith(std::exception_ptr error)
    {
        _error = std::move(error);
        _state = State::FAILED;
        std::rethrow_exception(_error);
    }

    State _state = State::UNSTARTED;
    unsigned long long _count = 0;     // items begun so far
    unsigned long long _itemLine = 1;  // the line the item begun starts on
    std::exception_ptr _error;         // the error that failed the walk
};

/// The SinglePass that the enumerators use.
using SinglePass = BasicSinglePass<>;

}  // namespace faktorialis::detail

#endif  // C++17
#endif
