/// @file
/// @brief Copying: the pattern that collects the values computed from the
/// items of an enumeration into a container, in order.
///
/// @class faktorialis::Copying
/// A concrete copying may override cond(), the filter (by default every item
/// is copied), and func(), the value an item gives (by default the item
/// itself, where Value is Item; otherwise it must be defined). The even
/// numbers of [1, 10], and the squares of the odd ones as a set:
///
/// @code
/// #include <set>
/// #include "intervalenumerator.hpp"
///
/// class Evens : public Copying<int> {
/// protected:
///     bool cond(const int& e) const override { return e % 2 == 0; }
/// };
///
/// class OddSquares : public Copying<int, long long, std::set<long long>> {
/// protected:
///     long long func(const int& e) const override { return 1LL * e * e; }
///     bool cond(const int& e) const override { return e % 2 != 0; }
/// };
///
/// IntervalEnumerator enor(1, 10);
/// Evens pr;
/// pr.addEnumerator(&enor);
/// pr.run();                         // pr.result() == std::vector<int>{2, 4, 6, 8, 10}
/// OddSquares squares;
/// squares.addEnumerator(&enor);
/// squares.run();                    // squares.result() == std::set<long long>{1, 9, 25, 49, 81}
/// @endcode
///
/// The answer: after run(), result() holds func(item) of every item that
/// satisfies cond(), among those up to (not including) the first item that
/// whileCond() rejects, or to the end, added in enumeration order: at the
/// back of a sequence (std::vector, std::deque, std::list, std::string), or
/// inserted into a set or map, which keeps its own order and, of equal keys,
/// the first. Each run() starts from an empty container; the container is
/// empty before the first run(). For an answer that is one value folded from
/// the items, see Summation; for a fold that changes its result in place,
/// such as a map of counts, InPlaceSummation.
///
/// Hooks, in the order run() calls them: init() empties the container;
/// first() starts the enumerator and asks its itemsLeft() once; then for each
/// item whileCond(item), and, if the walk goes on, cond(item) from body() and,
/// only if it is true, func(item), exactly once. A concrete copying may
/// override cond() and func() and the skeleton's whileCond(), first() and
/// loopCond(); a first() of its own calls Copying::first() to keep the
/// reservation below, or the enumerator's first() to do without it.
///
/// Container must have clear() and either push_back(Value), which is used
/// where it exists, or insert(const_iterator, Value) (insert() with the end as
/// the hint). Value must be move-constructible.
///
/// Cost: per item the skeleton's calls and cond(); per copied item one
/// func() and one push_back() or insert(), like std::copy_if with a
/// std::back_inserter or std::inserter. Where the enumerator says in
/// itemsLeft() how many items it has and the container has reserve(),
/// first() reserves room for that many, so that a std::vector is allocated
/// once (for all the items: with a filter that keeps few of many, the room
/// not used is address space never touched rather than memory, but it is
/// held until the container shrinks). run() then takes the steps that a
/// std::vector's room holds four at a time, in a loop with no call to grow
/// it; every hook and enumerator operation is called as in any other step.
/// No hook may change the container (result() is const): one that takes
/// the room away through a const_cast makes run() throw UsageError.
/// The container is the only memory held.
#ifndef FAKTORIALIS_COPYING_HPP
#define FAKTORIALIS_COPYING_HPP

#if __cplusplus < 201703L
#error "faktorialis needs C++17 or later (-std=c++17)"
#else

#include <cstddef>
#include <utility>
#include <vector>

#include "detail/appending.hpp"
#include "procedure.hpp"

namespace faktorialis {

/// Collects func(item) of the items with cond() into a Container.
template <typename Item, typename Value = Item, typename Container = std::vector<Value>>
class Copying : public detail::RoomWalk<Item, Value> {
    using Base = Procedure<Item, Value, Greater<Value>, false>;

public:
    /// The container is empty until the first run().
    Copying() {}

    /// The values of the last run(), in enumeration order (a set's or map's
    /// own order); empty before the first run(). Valid as long as the
    /// procedure lives; the next run() overwrites it.
    const Container& result() const { return _result; }

protected:
    /// Empties the container.
    [[gnu::always_inline]] void init() override { _result.clear(); }

    /// Starts the enumerator, then reserves room for the items it says are
    /// left, where the container has reserve().
    [[gnu::always_inline]] void first() override
    {
        Base::first();
        const std::size_t left = this->_enor->itemsLeft();
        detail::reserve(_result, left);
        this->promise(left);
    }

    /// Adds func(e) to the container if cond(e) is true.
    [[gnu::always_inline]] void body(const Item& e) override
    {
        const bool inRoom = this->takeInRoom();
        if (cond(e)) {
            if (inRoom) {
                detail::appendInRoom(_result, this->func(e));
            } else {
                detail::append(_result, this->func(e));
            }
        }
    }

    /// Whether an item is copied; by default every item is. Called once per
    /// item that the walk reaches, from body(), in enumeration order.
    [[gnu::always_inline]] virtual bool cond(const Item& /*e*/) const { return true; }

public:
    /// Runs the copying, as Procedure::run() does. The steps for which
    /// first() has reserved room are taken four at a time, so that their
    /// loop makes no call to grow the container.
    [[gnu::always_inline]] void run() override
    {
        this->runInRoom([this]()
                            __attribute__((always_inline)) { return detail::roomLeft(_result); });
    }

private:
    Container _result{};

    // How runParallel() (parallel.hpp) joins the parts of a Copying: a
    // part's answer is its container; the later's values are added to the
    // earlier's, in their order, as run() adds them.
protected:
    /// What runParallel() (parallel.hpp) takes of one part's walk.
    using ParallelPart = Container;
    /// The answers of one part's walk, taken from the copy that walked it,
    /// on that part's thread, after its run().
    ParallelPart parallelPart() { return std::move(_result); }
    /// Joins `later`, the answers of the part that follows those of `into`,
    /// into `into`, as the walk of both parts would have given them.
    void parallelJoin(ParallelPart& into, ParallelPart&& later) const
    {
        for (auto& value : later) {
            detail::append(into, std::move(value));
        }
    }
    /// Leaves the answers of every part joined in the procedure, as run()
    /// leaves them.
    void parallelSettle(ParallelPart&& all) { _result = std::move(all); }
};

}  // namespace faktorialis

#ifndef FAKTORIALIS_NO_GLOBAL_NAMES
using faktorialis::Copying;
#endif

#endif  // C++17
#endif
