/// @file
/// @brief Writing: the pattern that writes the values computed from the items
/// of an enumeration to an output stream, each followed by a separator.
///
/// @class faktorialis::Writing
/// A concrete writing may override cond(), the filter (by default every item
/// is written), and func(), the value an item gives (by default the item
/// itself, where Value is Item; otherwise it must be defined). The numbers
/// of [1, 20] that are multiples of 7, one a line:
///
/// @code
/// #include "intervalenumerator.hpp"
///
/// class Sevens : public Writing<int> {
/// public:
///     using Writing<int>::Writing;
/// protected:
///     bool cond(const int& e) const override { return e % 7 == 0; }
/// };
///
/// std::ostringstream out;
/// IntervalEnumerator enor(1, 20);
/// Sevens pr(out);
/// pr.addEnumerator(&enor);
/// pr.run();                         // pr.result() == 2, out.str() == "7\n14\n"
/// @endcode
///
/// The answer: run() writes func(item), followed by the separator, for every
/// item that satisfies cond(), among those up to (not including) the first
/// item that whileCond() rejects, or to the end, in enumeration order; then
/// it flushes the stream. result() is the number of values written: 0 before
/// the first run(), and each run() counts from 0. The bytes are those of
/// `out << value << separator`; numbers are written faster, straight into
/// the stream's buffer by std::to_chars, where the stream has its default
/// format and the "C" locale (see detail/streamwriter.hpp), which run()
/// looks at once, when it starts.
///
/// Write errors: a value the stream doesn't take (the stream fails, or its
/// buffer throws, whatever the stream's exception mask) ends the run with a
/// StreamError of kind WRITE_ERROR, whose itemNumber() is the 1-based number
/// of that value among those written (result() + 1: result() values were
/// written before it) and whose what() gives the reason, errno's message
/// where there is one ("item 3: write error: No space left on device"); an
/// exception of the buffer is nested in it. A flush that fails at the end of
/// run(), or a stream that has failed by then, is a WRITE_ERROR too, with
/// itemNumber() the number of the last value written (result(), 0 if
/// none). The stream is then left with badbit set. What was written before
/// stays written: the values before the one that failed are in the stream,
/// those the stream's buffer already passed on are out; a buffered stream
/// may have lost some of those it held when it failed. An exception from a
/// hook or from the enumerator passes as it is, with nothing flushed.
///
/// Hooks, in the order run() calls them: init() resets the count and looks at
/// the stream's format; then for each item whileCond(item), and, if the walk
/// goes on, cond(item) from body() and, only if it is true, func(item),
/// exactly once. A concrete writing may override cond() and func() and the
/// skeleton's whileCond(), first() and loopCond().
///
/// Value must be writable with `<<` to a std::ostream. The stream is
/// borrowed: it must outlive every run().
///
/// Cost: per item the skeleton's calls and cond(); per written number one
/// std::to_chars into the buffer, where the format allows, and the buffer's
/// own writes when it is full; per other value one `<<` and one write(). One
/// count and the separator are held, nothing is allocated but what func()'s
/// values allocate. A class that has the value without func()'s copy (the
/// item itself) may override body() and call writeValue(value) with it, as
/// write() does over items that are more than a copy of their bytes
/// (algorithms.hpp).
#ifndef FAKTORIALIS_WRITING_HPP
#define FAKTORIALIS_WRITING_HPP

#if __cplusplus < 201703L
#error "faktorialis needs C++17 or later (-std=c++17)"
#else

#include <ostream>
#include <string>
#include <utility>

#include "detail/itemvalue.hpp"
#include "detail/streamwriter.hpp"
#include "procedure.hpp"
#include "streamerror.hpp"

namespace faktorialis {

/// Writes func(item) of the items with cond() to a stream, each followed by
/// the separator, and counts them.
template <typename Item, typename Value = Item>
class Writing
    : public detail::ItemValue<Procedure<Item, Value, Greater<Value>, false>, Item, Value> {
    using Base = Procedure<Item, Value, Greater<Value>, false>;

public:
    /// Writes to `out`, borrowed, each value followed by `separator`.
    explicit Writing(std::ostream& out, std::string separator = "\n")
        : _writer(out, std::move(separator))
    {
    }

    /// The number of values the last run() wrote; 0 before the first
    /// run(). Valid as long as the procedure lives; the next run()
    /// overwrites it.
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
    /// Starts the count at 0 and looks at the stream's format.
    [[gnu::always_inline]] void init() override
    {
        _count = 0;
        _writer.start();
    }

    /// Writes func(e) and the separator if cond(e) is true.
    [[gnu::always_inline]] void body(const Item& e) override
    {
        if (cond(e)) {
            writeValue(this->func(e));
        }
    }

    /// Writes `value` and the separator, and counts it: the step of body()
    /// for an item with cond(). A class that overrides body() to take the
    /// value its own way (the item itself, without the copy of a func() by
    /// value) calls it with that value.
    template <typename V>
    [[gnu::always_inline]] void writeValue(const V& value)
    {
        _writer.put(value, _count + 1);
        ++_count;
    }

    /// Whether an item is written; by default every item is. Called once per
    /// item that the walk reaches, from body(), in enumeration order.
    [[gnu::always_inline]] virtual bool cond(const Item& /*e*/) const { return true; }

private:
    detail::StreamWriter _writer;
    unsigned long long _count = 0;
};

}  // namespace faktorialis

#ifndef FAKTORIALIS_NO_GLOBAL_NAMES
using faktorialis::Writing;
#endif

#endif  // C++17
#endif
