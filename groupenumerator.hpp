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
/// func() and add(), and an Item and a Key kept; per group, neutral() and
/// the copy of the pair that current() returns. One Item, one Key and one
/// pair are held, nothing is allocated.
#ifndef FAKTORIALIS_GROUPENUMERATOR_HPP
#define FAKTORIALIS_GROUPENUMERATOR_HPP

#if __cplusplus < 201703L
#error "faktorialis needs C++17 or later (-std=c++17)"
#else

#include <utility>

#include "detail/typesunchanged.hpp"
#include "enumerator.hpp"

namespace faktorialis {

/// The runs of equal key() of a borrowed Enumerator<Item>, each as its key
/// and the fold of func() over it with add(), from neutral().
template <typename Item, typename Key, typename Value>
class GroupEnumerator : public Enumerator<std::pair<Key, Value>> {
public:
    /// Borrows `items`, which must outlive the enumerator. Nothing is read
    /// until first().
    explicit GroupEnumerator(Enumerator<Item>& items)
        : _items(items), _ahead(), _aheadKey(), _group()
    {
    }

    /// Starts the source with its first() and reads the first group; the
    /// walk is ended when the source has no items.
    [[gnu::always_inline]] void first() override
    {
        _ended = true;
        const detail::TypesUnchanged kept(this, &_items);
        _items.first();
        kept.hold(*this, _items);
        const bool ended = _items.end();
        kept.hold(*this, _items);
        if (!ended) {
            readAhead();
        }
        readGroup();
    }

    /// Reads the following group. Precondition: !end().
    [[gnu::always_inline]] void next() override
    {
        _ended = true;
        readGroup();
    }

    /// True once the source has ended after the last group, and after an
    /// error.
    [[gnu::always_inline]] bool end() const override { return _ended; }

    /// The group under the cursor: its key and its fold. Precondition:
    /// !end().
    [[gnu::always_inline]] std::pair<Key, Value> current() const override { return _group; }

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
    // Reads the source's current item and its key.
    [[gnu::always_inline]] void readAhead()
    {
        const detail::TypesUnchanged kept(this, &_items);
        _ahead = _items.current();
        kept.hold(*this, _items);
        _aheadKey = key(_ahead);
        kept.hold(*this, _items);
    }

    // Folds the run that starts at the item read ahead, and reads the item
    // after it; leaves the walk ended if the source is. Each call into the
    // source or to a hook is followed by kept.hold() (detail/typesunchanged.hpp).
    [[gnu::always_inline]] void readGroup()
    {
        const detail::TypesUnchanged kept(this, &_items);
        const bool ended = _items.end();
        kept.hold(*this, _items);
        if (ended) {
            return;
        }
        _group.first = _aheadKey;
        const Value start = neutral();
        kept.hold(*this, _items);
        const Value value = func(_ahead);
        kept.hold(*this, _items);
        _group.second = add(start, value);
        kept.hold(*this, _items);
        for (;;) {
            _items.next();
            kept.hold(*this, _items);
            const bool over = _items.end();
            kept.hold(*this, _items);
            if (over) {
                break;
            }
            readAhead();
            kept.hold(*this, _items);
            if (!(_aheadKey == _group.first)) {
                break;
            }
            const Value more = func(_ahead);
            kept.hold(*this, _items);
            _group.second = add(_group.second, more);
            kept.hold(*this, _items);
        }
        _ended = false;
    }

    Enumerator<Item>& _items;
    Item _ahead;
    Key _aheadKey;
    std::pair<Key, Value> _group;
    bool _ended = true;
};

}  // namespace faktorialis

#ifndef FAKTORIALIS_NO_GLOBAL_NAMES
using faktorialis::GroupEnumerator;
#endif

#endif  // C++17
#endif
