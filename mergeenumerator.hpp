/// @file
/// @brief MergeEnumerator<Item, Key>: two enumerators sorted by key, merged
/// into one walk over the keys of both.
///
/// @class faktorialis::MergeEnumerator
/// The sources, a left and a right enumerator, each come in strictly
/// ascending order of key(item) (under < on Key). The merge yields one pair
/// for each key found in either source, in ascending order of keys: the left
/// item with that key, if there is one, and the right item, if there is one.
/// Over the pairs, each of the classic two-file computations is one pattern
/// with one cond(): a Counting with `e.first && e.second` counts the keys in
/// both (the intersection), with `e.first && !e.second` those of the left
/// only (the difference); the pairs themselves are the union; and the update
/// of a sorted master file (left) by a sorted file of changes (right) is a
/// walk that takes the right item where there is one.
///
/// @code
/// #include "counting.hpp"
/// #include "rangeenumerator.hpp"
///
/// class ByValue : public MergeEnumerator<int, int> {
/// public:
///     using MergeEnumerator::MergeEnumerator;
/// protected:
///     int key(const int& e) const override { return e; }
/// };
/// class InBoth : public Counting<std::pair<std::optional<int>, std::optional<int>>> {
/// protected:
///     bool cond(const std::pair<std::optional<int>, std::optional<int>>& e) const override
///     { return e.first && e.second; }
/// };
///
/// std::vector<int> a{1, 3, 5, 7};
/// std::vector<int> b{3, 4, 7};
/// RangeEnumerator left(a), right(b);
/// ByValue merged(left, right);
/// InBoth pr;
/// pr.addEnumerator(&merged);
/// pr.run();                         // pr.result() == 2: 3 and 7
/// @endcode
///
/// The pairs of that walk: (1, -), (3, 3), (-, 4), (5, -), (7, 7).
///
/// Unsorted input is an error, never a wrong result. When a source's item has
/// a key that is not above the key of the item before it in the same source
/// (an equal key or a smaller one), the first() or next() that read it throws
/// an OrderError (ordererror.hpp) with side() and the item's 1-based
/// itemNumber() in that source, before any pair holds that item; the source
/// is left on it. The error names both keys where Key can be written with <<,
/// and the item's line where the source reads a stream (a StreamEnumerator,
/// a RecordEnumerator, or a Source class with an unsigned `line()`); both are
/// found only then, nothing is kept per item. After an error, end() is true
/// until the next first().
///
/// The sources are borrowed, not owned: they must outlive the enumerator, and
/// nothing else should move them during a walk. first() calls the left
/// source's first() and reads its first item, then does the same with the
/// right one. next() calls next() on the source, or both sources, whose items
/// are in the current pair, and reads the item after them. Over any
/// Enumerator<Item>s (no Source class named), first() also asks each source's
/// itemsLeft() once, after its first(), and end() is asked only once that
/// many items have been read. Each source item is read once, with one
/// current() call and one key() call, in order, and no source is moved past
/// an item before that item has been in a pair: while the merge stands on a
/// pair, each source stands on the item of the pair or on the first item
/// whose key is above the pair's key, so a search that stops at a pair leaves
/// the items after those unread. That makes it work over sources read once,
/// such as StreamEnumerators.
///
/// Errors of the sources and of key() pass out from the first() or next()
/// that called them, unchanged but for a StreamError of a source, whose
/// what() then begins with the source as the OrderError names it (`left
/// source, line 3, item 2: "x" is malformed`); end() is then true until the
/// next first().
///
/// Calling order: the Enumerator contract; end() and current() call nothing.
/// Item and Key must be default-constructible and copy-assignable.
///
/// Cost: per source item, the source's next(), end() (over any
/// Enumerator<Item>s only past its itemsLeft() at first()) and current(), one
/// key() and one or two < on keys; per pair, the copies of the Items that
/// current() returns. One Item and one Key of each source are held, nothing
/// is allocated. With a third argument, an enumerator class,
/// `MergeEnumerator<Item, Key, Source>` takes only sources of that class (or
/// of classes derived from it): GCC then inlines the sources' operations with
/// any number of enumerator classes in the file; over any Enumerator<Item>
/// it inlines them where the file gives the classes derived from one
/// MergeEnumerator sources of one class (composedenumerator.hpp).
#ifndef FAKTORIALIS_MERGEENUMERATOR_HPP
#define FAKTORIALIS_MERGEENUMERATOR_HPP

#if __cplusplus < 201703L
#error "faktorialis needs C++17 or later (-std=c++17)"
#else

#include <optional>
#include <type_traits>
#include <utility>

#include "composedenumerator.hpp"
#include "detail/ordersource.hpp"
#include "enumerator.hpp"
#include "ordererror.hpp"
#include "streamerror.hpp"

namespace faktorialis {

/// The merge of two borrowed Enumerator<Item>s (or Sources), each in strictly ascending
/// order of key(): one pair for each key, with the item of each source that
/// has it.
template <typename Item, typename Key, typename Source = Enumerator<Item>>
class MergeEnumerator
    : public ComposedEnumerator<MergeEnumerator<Item, Key, Source>,
                                std::pair<std::optional<Item>, std::optional<Item>>,
                                Source,
                                Source> {
    using Base = ComposedEnumerator<MergeEnumerator<Item, Key, Source>,
                                    std::pair<std::optional<Item>, std::optional<Item>>,
                                    Source,
                                    Source>;
    using Items = typename Base::template Borrowed<Source>;
    friend Base;
    static_assert(std::is_base_of_v<Enumerator<Item>, Source>, "sources of Items");

public:
    /// The items of the merge: the left item and the right item of one key;
    /// at least one of the two is there.
    using Pair = std::pair<std::optional<Item>, std::optional<Item>>;

    /// Borrows `left` and `right`, Sources, which must outlive the
    /// enumerator. Nothing is read until first(). Their classes as given
    /// here are the ones GCC may inline the calls of (composedenumerator.hpp).
    template <typename Left,
              typename Right,
              typename = std::enable_if_t<std::is_convertible_v<Left*, Source*> &&
                                          std::is_convertible_v<Right*, Source*>>>
    MergeEnumerator(Left& left, Right& right) : Base(left, right)
    {
    }

protected:
    /// The key that orders and matches the items.
    virtual Key key(const Item& e) const = 0;

private:
    // Which sources' items are in the current pair; NONE at the end.
    enum class Take { NONE, LEFT, RIGHT, BOTH };

    // Whether the sources are any Enumerator<Item>s, whose calls GCC
    // doesn't inline where the file gives the merge sources of several
    // classes: the merge then asks each source's itemsLeft() once, at
    // first(), and skips end() while that count lasts.
    static constexpr bool counted = std::is_same_v<Source, Enumerator<Item>>;

    // A source's current item and key, how many items it has given, and,
    // where `counted`, the count that there() takes down: the source's
    // itemsLeft() at first(), plus one.
    struct Side {
        Item item{};
        Key key{};
        unsigned long long number = 0;
        unsigned long long sure = 0;
        bool on = false;
    };

    // first(): starts the left source, then the right one, and reads the
    // first item of each. Nothing of an earlier walk is kept.
    [[gnu::always_inline]] void start(Items& left, Items& right)
    {
        _take = Take::NONE;
        _left.number = 0;
        _right.number = 0;
        onSource(OrderError::Side::LEFT, [&] { left.first(); });
        count(_left, left);
        read<false>(_left, left, OrderError::Side::LEFT);
        onSource(OrderError::Side::RIGHT, [&] { right.first(); });
        count(_right, right);
        read<false>(_right, right, OrderError::Side::RIGHT);
        choose();
    }

    // next(): moves each source whose item is in the current pair to its
    // next item, and reads it. Such a source has given an item before, so
    // the order of the one read is checked without asking its number; a
    // next() past the end (no item in the pair) reads both as before.
    [[gnu::always_inline]] void step(Items& left, Items& right)
    {
        const Take taken = _take;
        _take = Take::NONE;
        switch (taken) {
        case Take::LEFT:
            onSource(OrderError::Side::LEFT, [&] { left.next(); });
            advance<true>(left);
            return;
        case Take::RIGHT:
            onSource(OrderError::Side::RIGHT, [&] { right.next(); });
            advance<false>(right);
            return;
        case Take::BOTH:
            onSource(OrderError::Side::LEFT, [&] { left.next(); });
            read<true>(_left, left, OrderError::Side::LEFT);
            onSource(OrderError::Side::RIGHT, [&] { right.next(); });
            read<true>(_right, right, OrderError::Side::RIGHT);
            break;
        case Take::NONE:
            onSource(OrderError::Side::LEFT, [&] { left.next(); });
            read<false>(_left, left, OrderError::Side::LEFT);
            onSource(OrderError::Side::RIGHT, [&] { right.next(); });
            read<false>(_right, right, OrderError::Side::RIGHT);
            break;
        }
        choose();
    }

    // next() after a pair of one side's item alone, that of the left side
    // where `isLeft`: reads the side's next item and puts the cursor, with
    // choose()'s comparisons in choose()'s order. The item left was below
    // the other side's, so where one of them finds the new item at or above
    // the other side's, it is above the item left, and its order is not
    // compared again.
    template <bool isLeft>
    [[gnu::always_inline]] void advance(Items& items)
    {
        Side& s = isLeft ? _left : _right;
        const Side& o = isLeft ? _right : _left;
        const OrderError::Side side = isLeft ? OrderError::Side::LEFT : OrderError::Side::RIGHT;
        const Take self = isLeft ? Take::LEFT : Take::RIGHT;
        if (!there(s, items)) {
            s.on = false;
            _take = o.on ? (isLeft ? Take::RIGHT : Take::LEFT) : Take::NONE;
            return;
        }
        s.on = true;
        ++s.number;
        Item got = items.current();
        Key k = key(got);
        if (!o.on) {
            checkOrder(s, items, k, side);
        } else if (isLeft ? k < o.key : o.key < k) {
            if (isLeft) {
                checkOrder(s, items, k, side);
            }
            s.item = std::move(got);
            s.key = std::move(k);
            _take = Take::LEFT;
            return;
        } else {
            if (!isLeft) {
                checkOrder(s, items, k, side);
            }
            _take = (isLeft ? o.key < k : k < o.key) ? Take::RIGHT : Take::BOTH;
            s.item = std::move(got);
            s.key = std::move(k);
            return;
        }
        s.item = std::move(got);
        s.key = std::move(k);
        _take = self;
    }

    // end(): true once both sources have ended, and after an error.
    [[gnu::always_inline]] bool ended(const Items& /*left*/, const Items& /*right*/) const
    {
        return _take == Take::NONE;
    }

    // current(): the items of the key under the cursor.
    [[gnu::always_inline]] Pair item(const Items& /*left*/, const Items& /*right*/) const
    {
        return Pair(_take != Take::RIGHT ? std::optional<Item>(_left.item) : std::nullopt,
                    _take != Take::LEFT ? std::optional<Item>(_right.item) : std::nullopt);
    }

    // Reads the item the source stands on, if any, and checks its order:
    // always where `follows` says that the source has given an item before,
    // otherwise from its second item on.
    template <bool follows>
    [[gnu::always_inline]] void read(Side& s, Items& items, OrderError::Side side)
    {
        if (!there(s, items)) {
            s.on = false;
            return;
        }
        s.on = true;
        ++s.number;
        Item got = items.current();
        Key k = key(got);
        if (follows || s.number > 1) {
            checkOrder(s, items, k, side);
        }
        s.item = std::move(got);
        s.key = std::move(k);
    }

    // Calls `call`, a source's first() or next(); a StreamError it throws
    // is said of the source `side` (StreamError::inSource()) and passed on.
    template <typename Call>
    [[gnu::always_inline]] static void onSource(OrderError::Side side, Call call)
    {
        try {
            call();
        } catch (StreamError& e) {
            e.inSource(OrderError::sourceName(side));
            throw;
        }
    }

    // After the source's first(), where `counted`: notes how many items it
    // certainly has.
    [[gnu::always_inline]] static void count(Side& s, const Items& items)
    {
        if constexpr (counted) {
            s.sure = static_cast<unsigned long long>(items.itemsLeft()) + 1;
        }
    }

    // Whether the source stands on an item, after its first() or next():
    // where `counted`, without end() while the count lasts.
    [[gnu::always_inline]] static bool there(Side& s, const Items& items)
    {
        if constexpr (counted) {
            if (s.sure > 1) {
                --s.sure;
                return true;
            }
            s.sure = 0;
        }
        return !items.end();
    }

    // Throws an OrderError for the item just read where its key `k` is not
    // above the key of the one before it.
    [[gnu::always_inline]] static void
    checkOrder(Side& s, const Items& items, const Key& k, OrderError::Side side)
    {
        if (!(s.key < k)) {
            s.on = false;
            fail(side, s.number, detail::lineOf(items.source()), k, s.key);
        }
    }

    // Throws the OrderError of the item numbered `number` of the source
    // `side`, on line `line`, whose key `k` is not above `before`. It takes
    // values, not the merge's members: an address passed to a call the
    // compilers don't inline keeps the whole merge in memory, in the loop
    // too, and its key() out of line.
    [[noreturn, gnu::noinline, gnu::cold]] static void fail(OrderError::Side side,
                                                            unsigned long long number,
                                                            unsigned long long line,
                                                            Key k,
                                                            Key before)
    {
        throw OrderError(side, number, line, detail::keyText(k), detail::keyText(before));
    }

    // Puts the cursor on the smaller of the two keys, or on both.
    [[gnu::always_inline]] void choose()
    {
        if (_left.on && _right.on) {
            if (_left.key < _right.key) {
                _take = Take::LEFT;
            } else if (_right.key < _left.key) {
                _take = Take::RIGHT;
            } else {
                _take = Take::BOTH;
            }
        } else if (_left.on) {
            _take = Take::LEFT;
        } else if (_right.on) {
            _take = Take::RIGHT;
        } else {
            _take = Take::NONE;
        }
    }

    Side _left;
    Side _right;
    Take _take = Take::NONE;
};

}  // namespace faktorialis

#ifndef FAKTORIALIS_NO_GLOBAL_NAMES
using faktorialis::MergeEnumerator;
#endif

#endif  // C++17
#endif
