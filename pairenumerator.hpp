/// @file
/// @brief PairEnumerator<Item>: each item of an enumerator together with the
/// one after it.
///
/// @class faktorialis::PairEnumerator
/// The pairs (x1, x2), (x2, x3), ..., (xn-1, xn) of the items x1..xn of
/// another enumerator, its source: n items give n - 1 pairs, and 0 or 1 item
/// give none. A question about neighbours becomes a pattern over the pairs:
/// "is the sequence ascending?" is an optimist LinearSearch, "how many
/// descents?" a Counting, "the largest step?" a MaximumSearch.
///
/// @code
/// #include "linearsearch.hpp"
/// #include "rangeenumerator.hpp"
///
/// class Ascending : public LinearSearch<std::pair<int, int>, true> {
/// protected:
///     bool cond(const std::pair<int, int>& e) const override
///     { return e.first <= e.second; }
/// };
///
/// std::vector<int> v{1, 2, 2, 7, 3, 9};
/// RangeEnumerator numbers(v);
/// PairEnumerator<int> pairs(numbers);
/// Ascending pr;
/// pr.addEnumerator(&pairs);
/// pr.run();                         // pr.result() == false, pr.item() == std::make_pair(7, 3)
/// @endcode
///
/// The source is borrowed, not owned: it must outlive the enumerator, and
/// nothing else should move it during a walk. first() calls the source's
/// first(). Each source item is read once, with one current() call, in order;
/// next() calls the source's next() once. The enumerator looks no further
/// ahead than the source's current item: while it stands on the pair
/// (x, y), the source stands on y, so a search that stops at a pair leaves
/// the source on the pair's second item (its itemNumber() and line(), for a
/// StreamEnumerator), and the items after it unread. That makes it work over
/// a source read once, such as a StreamEnumerator.
///
/// Errors of the source pass out unchanged, from the first() or next() that
/// called it; end() is then what the source's end() says.
///
/// Calling order: the Enumerator contract. first() and next() call the
/// source's operations as above; end() calls the source's end(); current()
/// calls nothing. Item must be default-constructible and copy-assignable.
///
/// Cost: per pair, the source's next(), end() and current() and the copy of
/// the Item kept, and of the pair for each current() call (a procedure's
/// walk makes none: held() gives the pair in place); two Items are held,
/// nothing is allocated. `PairEnumerator<Item, Source>` takes only a source
/// of the enumerator class `Source` (or of a class derived from it), as
/// `PairEnumerator<int, RangeEnumerator<std::vector<int>::const_iterator>>`:
/// GCC then inlines the source's operations with any number of enumerator
/// classes in the file; over any Enumerator<Item> it inlines them where the
/// file gives the PairEnumerators of Item sources of one class
/// (composedenumerator.hpp).
#ifndef FAKTORIALIS_PAIRENUMERATOR_HPP
#define FAKTORIALIS_PAIRENUMERATOR_HPP

#if __cplusplus < 201703L
#error "faktorialis needs C++17 or later (-std=c++17)"
#else

#include <type_traits>
#include <utility>

#include "composedenumerator.hpp"
#include "enumerator.hpp"

namespace faktorialis {

/// The pairs of consecutive items of a borrowed Enumerator<Item>, or of a
/// borrowed object of the enumerator class Source.
template <typename Item, typename Source = Enumerator<Item>>
class PairEnumerator
    : public ComposedEnumerator<PairEnumerator<Item, Source>, std::pair<Item, Item>, Source> {
    using Base = ComposedEnumerator<PairEnumerator<Item, Source>, std::pair<Item, Item>, Source>;
    using Items = typename Base::template Borrowed<Source>;
    friend Base;
    static_assert(std::is_base_of_v<Enumerator<Item>, Source>, "a source of Items");

public:
    /// Borrows `items`, a Source, which must outlive the enumerator. Nothing
    /// is read until first(). Its class as given here is the one GCC may
    /// inline the calls of (composedenumerator.hpp).
    template <typename Actual,
              typename = std::enable_if_t<std::is_convertible_v<Actual*, Source*> &&
                                          !std::is_base_of_v<PairEnumerator, Actual>>>
    explicit PairEnumerator(Actual& items) : Base(items), _pair()
    {
    }

private:
    // first(): starts the source and reads its first item; the walk is on
    // the first pair, or ended when the source has fewer than two items.
    [[gnu::always_inline]] void start(Items& items)
    {
        items.first();
        if (!items.end()) {
            _pair.second = items.current();
            step(items);
        }
    }

    // next(): the second item becomes the first, and the source's next item
    // the second.
    [[gnu::always_inline]] void step(Items& items)
    {
        _pair.first = _pair.second;
        items.next();
        if (!items.end()) {
            _pair.second = items.current();
        }
    }

    // end(): true once the source has ended.
    [[gnu::always_inline]] bool ended(const Items& items) const { return items.end(); }

    // current(): the pair under the cursor, where it is held.
    [[gnu::always_inline]] const std::pair<Item, Item>& item(const Items& /*items*/) const
    {
        return _pair;
    }

    std::pair<Item, Item> _pair;
};

}  // namespace faktorialis

#ifndef FAKTORIALIS_NO_GLOBAL_NAMES
using faktorialis::PairEnumerator;
#endif

#endif  // C++17
#endif
