/// @file
/// @brief GroupEnumerator<Item, Key, Value>: one item for each run of
/// consecutive items with the same key, and the fold of the run.
///
/// @class faktorialis::GroupEnumerator
/// Its items are pairs (k, v), one for each run of consecutive items of
/// another enumerator, its source, whose key(item) equals k; v is the left
/// fold of the run as Summation folds (summation.hpp):
///
/// @verbatim
/// add(...add(add(neutral(), func(x1)), func(x2))..., func(xk))
/// @endverbatim
///
/// It groups runs, as the groups of a file sorted by key: a key that comes
/// back after another key starts a new group. The total per customer of a
/// log sorted by customer is a GroupEnumerator, and a pattern over its items
/// asks about the groups: the customer with the largest total, how many
/// customers spent more than a sum. The sums of the numbers by their tens:
///
/// @code
/// #include "rangeenumerator.hpp"
///
/// class ByTens : public GroupEnumerator<int, int, int> {
/// public:
///     using GroupEnumerator::GroupEnumerator;
/// protected:
///     int key(const int& e) const override { return e / 10; }
///     int func(const int& e) const override { return e; }
///     int neutral() const override { return 0; }
///     int add(const int& a, const int& b) const override { return a + b; }
/// };
///
/// std::vector<int> v{3, 7, 12, 15, 18, 4};
/// RangeEnumerator numbers(v);
/// ByTens groups(numbers);
/// std::vector<std::pair<int, int>> seen;
/// for (groups.first(); !groups.end(); groups.next()) {
///     seen.push_back(groups.current());
/// }
/// // seen.size() == 3: 0 comes back after 1
/// // seen[0] == std::make_pair(0, 10), seen[1] == std::make_pair(1, 45)
/// // seen[2] == std::make_pair(0, 4)
/// @endcode
///
/// The source is borrowed, not owned: it must outlive the enumerator, and
/// nothing else should move it during a walk. first() calls the source's
/// first() and reads the first group; next() reads the following one. Each
/// source item is read once, with one current() call, in order; to see where
/// a run ends the enumerator reads the first item of the next run, and no
/// further: while it stands on a group, the source stands on the first item
/// after the group (or has ended), and the items after that are unread. That
/// makes it work over a source read once, such as a StreamEnumerator.
///
/// Hooks, defined by the concrete class, in the order they are called for
/// each source item: key(item) when the item is read; then, for the first
/// item of a run, neutral(), func(item) and add(neutral, value); for a later
/// item of the run, func(item) and add(fold, value), where add() receives the
/// stored fold itself. Keys are compared with ==; the key of a run's first
/// item is the group's key.
///
/// Errors of the source and of the hooks pass out unchanged, from the first()
/// or next() that was reading the group: the group is lost and end() is true
/// until the next first().
///
/// Calling order: the Enumerator contract; end() and current() call nothing.
/// Item, Key and Value must be default-constructible and copy-assignable.
///
/// Cost: per source item, the source's next(), end() and current(), key(),
/// func() and add(); per group, neutral() and, for each current() call, a
/// copy of the pair (a procedure's walk makes none: held() gives the pair
/// in place). Nothing is allocated beyond what Items and Keys
/// allocate themselves. Held: the group's pair; the item read ahead and its
/// key, from the item's current() until it is folded, when the item is given
/// up (replaced by a default-constructed Item, its storage freed) and its
/// key is given up or, for a run's first item, moved into the group, never
/// copied. So a long item among short ones (a name of a gigabyte in a file
/// of short ones) is held at most twice at a time besides the source's own
/// copy: as the item read ahead and its key, then as the group's key and a
/// pair current() hands out; and within a run of long keys three times,
/// while an item's key is compared with the group's. With a fourth argument,
/// an enumerator class, `GroupEnumerator<Item, Key, Value, Source>` takes
/// only a source of that class (or of one derived from it): GCC then inlines
/// the source's operations with any number of enumerator classes in the
/// file; over any Enumerator<Item> it inlines them where the file gives the
/// classes derived from one GroupEnumerator sources of one class
/// (composedenumerator.hpp).
#ifndef FAKTORIALIS_GROUPENUMERATOR_HPP
#define FAKTORIALIS_GROUPENUMERATOR_HPP

#if __cplusplus < 201703L
#error "faktorialis needs C++17 or later (-std=c++17)"
#else

#include <type_traits>
#include <utility>

#include "composedenumerator.hpp"
#include "enumerator.hpp"

namespace faktorialis {

/// The runs of equal key() of a borrowed Enumerator<Item> (or Source), each as its key
/// and the fold of func() over it with add(), from neutral().
template <typename Item, typename Key, typename Value, typename Source = Enumerator<Item>>
class GroupEnumerator : public ComposedEnumerator<GroupEnumerator<Item, Key, Value, Source>,
                                                  std::pair<Key, Value>,
                                                  Source> {
    using Base = ComposedEnumerator<GroupEnumerator<Item, Key, Value, Source>,
                                    std::pair<Key, Value>,
                                    Source>;
    using Items = typename Base::template Borrowed<Source>;
    friend Base;
    static_assert(std::is_base_of_v<Enumerator<Item>, Source>, "a source of Items");

public:
    /// Borrows `items`, a Source, which must outlive the enumerator. Nothing
    /// is read until first(). Its class as given here is the one GCC may
    /// inline the calls of (composedenumerator.hpp).
    template <typename Actual,
              typename = std::enable_if_t<std::is_convertible_v<Actual*, Source*> &&
                                          !std::is_base_of_v<GroupEnumerator, Actual>>>
    explicit GroupEnumerator(Actual& items) : Base(items), _group(), _ahead(), _aheadKey()
    {
    }

protected:
    /// The key that groups an item.
    virtual Key key(const Item& e) const = 0;
    /// The value an item contributes to its group's fold.
    virtual Value func(const Item& e) const = 0;
    /// The starting value of each group's fold; should be add()'s identity.
    virtual Value neutral() const = 0;
    /// Combines the fold so far with one more value.
    virtual Value add(const Value& a, const Value& b) const = 0;

private:
    // first(): starts the source and reads the first group; the walk is
    // ended when the source has no items. Nothing of an earlier walk is
    // kept.
    [[gnu::always_inline]] void start(Items& items)
    {
        _ended = true;
        _read = false;
        items.first();
        if (!items.end()) {
            readAhead(items);
        }
        readGroup(items);
    }

    // next(): reads the following group.
    [[gnu::always_inline]] void step(Items& items)
    {
        _ended = true;
        readGroup(items);
    }

    // end(): true once the source has ended after the last group, and after
    // an error.
    [[gnu::always_inline]] bool ended(const Items& /*items*/) const { return _ended; }

    // current(): the group under the cursor, its key and its fold, where
    // they are held.
    [[gnu::always_inline]] const std::pair<Key, Value>& item(const Items& /*items*/) const
    {
        return _group;
    }

    // Reads the source's current item and its key.
    [[gnu::always_inline]] void readAhead(Items& items)
    {
        _ahead = items.current();
        _aheadKey = key(_ahead);
        _read = true;
    }

    // Folds the run that starts at the item read ahead, and reads the item
    // after it; leaves the walk ended if there is none. Each item read is
    // given up as soon as it is folded, and the key of a run's first item
    // moves into the group.
    [[gnu::always_inline]] void readGroup(Items& items)
    {
        if (!_read) {
            return;  // the source has ended, or the walk has failed
        }
        _read = false;
        using std::swap;
        swap(_group.first, _aheadKey);  // the old key's storage goes with it
        release(_aheadKey);
        // Each hook leaves the enumerator's type as it was: with Clang the
        // next one is then a direct call at once (detail/typesunchanged.hpp).
        const void* const type = detail::typeWord(this);
        const Value initial = neutral();
        detail::holdType(this, type);
        const Value value = func(_ahead);
        detail::holdType(this, type);
        release(_ahead);
        _group.second = add(initial, value);
        detail::holdType(this, type);
        for (;;) {
            items.next();
            if (items.end()) {
                break;
            }
            readAhead(items);
            detail::holdType(this, type);
            if (!(_aheadKey == _group.first)) {
                break;
            }
            _read = false;
            release(_aheadKey);
            const Value more = func(_ahead);
            detail::holdType(this, type);
            release(_ahead);
            _group.second = add(_group.second, more);
            detail::holdType(this, type);
        }
        _ended = false;
    }

    // Gives up what `t` holds: it becomes a default-constructed T, and the
    // storage it had is freed.
    template <typename T>
    [[gnu::always_inline]] static void release(T& t)
    {
        [[maybe_unused]] const T spent = std::move(t);
        t = T();
    }

    std::pair<Key, Value> _group;
    Item _ahead;         // the item read ahead, until it is folded
    Key _aheadKey;       // its key, until compared or moved into the group
    bool _read = false;  // whether _ahead and _aheadKey hold an item not yet folded
    bool _ended = true;
};

}  // namespace faktorialis

#ifndef FAKTORIALIS_NO_GLOBAL_NAMES
using faktorialis::GroupEnumerator;
#endif

#endif  // C++17
#endif
