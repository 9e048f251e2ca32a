/// @file
/// @brief MaximumSearch: the pattern that finds the best value computed from
/// the items of an enumeration, and the item it came from.
///
/// @class faktorialis::MaximumSearch
/// A concrete search defines func(), the value of an item, and may override
/// cond(), a filter. With Greater<Value> (the default) the best value is the
/// maximum, with Less<Value> the minimum (greater.hpp and less.hpp, which
/// this header includes). The number in [-5, 5] whose square is smallest, among
/// the odd ones:
///
/// @code
/// #include "intervalenumerator.hpp"
///
/// class SmallestOddSquare : public MaximumSearch<int, int, Less<int>> {
/// protected:
///     int func(const int& e) const override { return e * e; }
///     bool cond(const int& e) const override { return e % 2 != 0; }
/// };
///
/// IntervalEnumerator enor(-5, 5);
/// SmallestOddSquare pr;
/// pr.addEnumerator(&enor);
/// pr.run();                         // found(), best() == 1, item() == -1
/// @endcode
///
/// The answers: after run(), over the items that satisfy cond(), taken up to
/// (not including) the first item that whileCond() rejects or to the end:
///  - found() tells whether there was any such item;
///  - best() is the best func(item) under Compare: no other qualifying item
///    has a value v with Compare()(v, best()) true;
///  - item() is the item best() came from; on ties, the earliest item
///    wins (a later value replaces the best only if it is strictly better).
///
/// With no qualifying item found() is false and best() and item() give the
/// value-initialised Value() and Item() (0 for arithmetic types, an empty
/// string for std::string); they do the same before the first run().
///
/// Hooks, in the order run() calls them for each item: whileCond(item), then,
/// if the walk goes on, cond(item) from body() and, only if it is true,
/// func(item), exactly once; then Compare()(func(item), best()) unless the item
/// is the first that qualifies. A concrete search defines func() and may
/// override cond() and the skeleton's whileCond(), first() and loopCond().
///
/// Value and Item must be default-constructible and copy-assignable; Compare
/// must keep the Compare contract of ordering.hpp.
///
/// Cost: per item the skeleton's calls and cond(); per qualifying item one
/// func() and one comparison, and a copy of the value and the item when they
/// become the best, like std::max_element with a projection. One Value and one
/// Item are held, nothing is allocated but what their copies allocate. A
/// class that has the value without func()'s copy (the item itself) may
/// override body() and call consider(value, item), the search's step, with
/// it: maximum() and minimum() do (algorithms.hpp).
#ifndef FAKTORIALIS_MAXIMUMSEARCH_HPP
#define FAKTORIALIS_MAXIMUMSEARCH_HPP

#if __cplusplus < 201703L
#error "faktorialis needs C++17 or later (-std=c++17)"
#else

#include <type_traits>
#include <utility>

#include "greater.hpp"
#include "less.hpp"
#include "procedure.hpp"

namespace faktorialis {

namespace detail {

/// Nothing, in a branch that GCC would otherwise turn into a conditional
/// move: where func(e) is the item itself, GCC makes MaximumSearch's update
/// a running maximum, each item waiting for the one before, whatever the
/// branch hint says. An empty statement it can't move keeps the branch.
/// Only where Value is Item: elsewhere the value and the item are two
/// answers, which GCC keeps in a branch anyway, and at -O3 vectorises.
[[gnu::always_inline]] inline void keepBranch()
{
#if defined(__GNUC__) && !defined(__clang__)
    __asm__ volatile("");
#endif
}

}  // namespace detail

/// Finds the best func(item) under Compare over the items with cond(), and
/// the earliest item that gives it.
template <typename Item, typename Value = Item, typename Compare = Greater<Value>>
class MaximumSearch : public Procedure<Item, Value, Compare, false> {
public:
    /// Nothing is found until the first run(); best() and item() give
    /// Value() and Item().
    MaximumSearch() {}

    /// Whether the last run() met an item that satisfied cond(); false
    /// before the first run(). Valid as long as the procedure lives; the next
    /// run() overwrites it.
    const bool& found() const { return _found; }
    /// The best func(item) of the last run(); Value() when found() is false.
    /// Valid as long as the procedure lives; the next run() overwrites it.
    const Value& best() const { return _best; }
    /// The earliest qualifying item of the last run() whose func() is best();
    /// Item() when found() is false. Valid as long as the procedure lives;
    /// the next run() overwrites it.
    const Item& item() const { return _item; }

protected:
    /// Forgets the previous run: found() becomes false, best() Value() and
    /// item() Item().
    [[gnu::always_inline]] void init() override
    {
        _found = false;
        _best = Value();
        _item = Item();
    }

    /// If cond(e), computes func(e) once and keeps it and e when it is the
    /// first qualifying value or Compare() says it is better than best().
    [[gnu::always_inline]] void body(const Item& e) override
    {
        if (!cond(e)) {
            return;
        }
        consider(func(e), e);
    }

    /// The search's step for a qualifying item `e` whose value is `value`:
    /// keeps both when it is the first qualifying value or Compare() says it
    /// is better than best(). A class that overrides body() to compute the
    /// value its own way (without the copy of a func() by value) calls it
    /// with that value; it copies `value` and `e` only on a new best.
    template <typename V>
    [[gnu::always_inline]] void consider(V&& value, const Item& e)
    {
        // Two states rather than `!_found || better`: a compiler can then split
        // the walk into the part before the first qualifying item and the part
        // after it, and treat the second as a plain maximum (GCC vectorises it).
        if (_found) {
            // A new best is rare (about ln n of n items in random order): a
            // branch, as in the hand loop and std::max_element, rather than a
            // conditional move that makes each item wait for the one before.
            if (__builtin_expect(Compare()(value, _best), false)) {
                if constexpr (std::is_same_v<Item, Value>) {
                    detail::keepBranch();
                }
                _best = std::forward<V>(value);
                _item = e;
            }
            return;
        }
        _found = true;
        _best = std::forward<V>(value);
        _item = e;
    }

    /// The value of an item, to be compared under Compare. Called once per
    /// item for which cond() is true, in enumeration order.
    virtual Value func(const Item& e) const = 0;
    /// Whether an item takes part in the search; by default every item does.
    /// Called once per item that the walk reaches, before func().
    [[gnu::always_inline]] virtual bool cond(const Item& /*e*/) const { return true; }

public:
    /// Runs the search, as Procedure::run() does.
    [[gnu::always_inline]] void run() override
    {
        MaximumSearch::Walk::runUntilSettled(
            *this, [this]() __attribute__((always_inline)) { return _found; });
    }

private:
    bool _found = false;
    Value _best{};
    Item _item{};

    // How runParallel() (parallel.hpp) joins the parts of a MaximumSearch:
    // a part's answers are found(), best() and item() of its walk; of two,
    // the later replaces the earlier only where it found a strictly better
    // value, so that on ties the earliest item stays, as in run().
protected:
    /// The flag stands between the value and the item: GCC would otherwise
    /// store an int's value and item through one vector register, and keep
    /// it in that register during the walk, at several times the cost of
    /// each step.
    struct ParallelPart {
        Value best;  ///< best()
        bool found;  ///< found()
        Item item;   ///< item()
    };
    /// The answers of one part's walk, taken from the copy that walked it,
    /// on that part's thread, after its run().
    ParallelPart parallelPart() { return {std::move(_best), _found, std::move(_item)}; }
    /// Joins `later`, the answers of the part that follows those of `into`,
    /// into `into`, as the walk of both parts would have given them.
    void parallelJoin(ParallelPart& into, ParallelPart&& later) const
    {
        if (later.found && (!into.found || Compare()(later.best, into.best))) {
            into = std::move(later);
        }
    }
    /// Leaves the answers of every part joined in the procedure, as run()
    /// leaves them.
    void parallelSettle(ParallelPart&& all)
    {
        _found = all.found;
        _best = std::move(all.best);
        _item = std::move(all.item);
    }
};

}  // namespace faktorialis

#ifndef FAKTORIALIS_NO_GLOBAL_NAMES
using faktorialis::MaximumSearch;
#endif

#endif  // C++17
#endif
