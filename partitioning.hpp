/// @file
/// @brief Partitioning: the pattern that splits the values computed from the
/// items of an enumeration into two containers in one pass.
///
/// @class faktorialis::Partitioning
/// A concrete partitioning overrides cond(), which says on which side an item
/// goes, and may override func(), the value an item gives (by default the
/// item itself, where Value is Item; otherwise it must be defined). One pass
/// is all it needs, so it splits a single-pass input such as a stream. The
/// numbers of [1, 7], even and odd:
///
/// @code
/// #include "intervalenumerator.hpp"
///
/// class EvenOrOdd : public Partitioning<int> {
/// protected:
///     bool cond(const int& e) const override { return e % 2 == 0; }
/// };
///
/// IntervalEnumerator enor(1, 7);
/// EvenOrOdd pr;
/// pr.addEnumerator(&enor);
/// pr.run();                         // pr.accepted() == std::vector<int>{2, 4, 6}
///                                   // pr.rejected() == std::vector<int>{1, 3, 5, 7}
/// @endcode
///
/// The answers: after run(), over the items up to (not including) the first
/// item that whileCond() rejects, or to the end, each added as Copying adds
/// it (at the back of a sequence, inserted into a set or map):
///  - accepted() holds func(item) of the items that satisfy cond(), in
///    enumeration order;
///  - rejected() holds func(item) of the others, in enumeration order.
///
/// Each run() starts from two empty containers; both are empty before the
/// first run().
///
/// Hooks, in the order run() calls them: init() empties both containers;
/// first() starts the enumerator and asks its itemsLeft() once; then for each
/// item whileCond(item), and, if the walk goes on, cond(item) from body() and
/// func(item), exactly once each. A concrete partitioning may override cond()
/// and func() and the skeleton's whileCond(), first() and loopCond(); a
/// first() of its own calls Partitioning::first() to keep the reservation
/// below, or the enumerator's first() to do without it.
///
/// Container must have clear() and either push_back(Value) or
/// insert(const_iterator, Value), as for Copying. Value must be
/// move-constructible.
///
/// Cost: per item the skeleton's calls, cond(), func() and one push_back()
/// or insert(), like std::partition_copy with two std::back_inserter. Where
/// the enumerator says in itemsLeft() how many items it has and the
/// container has reserve(), first() reserves room for that many in each of
/// the two, so that each std::vector is allocated once; the room one side
/// doesn't use is address space never touched rather than memory, but it is
/// held until the container shrinks. As in Copying, run() takes the steps
/// that the room of both std::vectors holds four at a time, in a loop with
/// no call to grow them, and no hook may change the containers. The two
/// containers are the only memory held.
#ifndef FAKTORIALIS_PARTITIONING_HPP
#define FAKTORIALIS_PARTITIONING_HPP

#if __cplusplus < 201703L
#error "faktorialis needs C++17 or later (-std=c++17)"
#else

#include <cstddef>
#include <utility>
#include <vector>

#include "detail/appending.hpp"
#include "procedure.hpp"

namespace faktorialis {

/// Splits func(item) of the items into those with cond() and the others.
template <typename Item, typename Value = Item, typename Container = std::vector<Value>>
class Partitioning : public detail::RoomWalk<Item, Value> {
    using Base = Procedure<Item, Value, Greater<Value>, false>;

public:
    /// Both containers are empty until the first run().
    Partitioning() {}

    /// The values of the items of the last run() that satisfied cond(), in
    /// enumeration order; empty before the first run(). Valid as long as the
    /// procedure lives; the next run() overwrites it.
    const Container& accepted() const { return _accepted; }
    /// The values of the other items of the last run(), in enumeration
    /// order; empty before the first run(). Valid as long as the procedure
    /// lives; the next run() overwrites it.
    const Container& rejected() const { return _rejected; }

protected:
    /// Empties both containers.
    [[gnu::always_inline]] void init() override
    {
        _accepted.clear();
        _rejected.clear();
    }

    /// Starts the enumerator, then reserves room for the items it says are
    /// left in each container, where the container has reserve().
    [[gnu::always_inline]] void first() override
    {
        Base::first();
        const std::size_t left = this->_enor->itemsLeft();
        detail::reserve(_accepted, left);
        detail::reserve(_rejected, left);
        this->promise(left);
    }

    /// Adds func(e) to accepted() if cond(e) is true, to rejected() if not.
    [[gnu::always_inline]] void body(const Item& e) override
    {
        const bool inRoom = this->takeInRoom();
        if (cond(e)) {
            if (inRoom) {
                detail::appendInRoom(_accepted, this->func(e));
            } else {
                detail::append(_accepted, this->func(e));
            }
        } else if (inRoom) {
            detail::appendInRoom(_rejected, this->func(e));
        } else {
            detail::append(_rejected, this->func(e));
        }
    }

    /// Whether an item goes to accepted(). Called once per item that the walk
    /// reaches, from body(), in enumeration order.
    virtual bool cond(const Item& e) const = 0;

public:
    /// Runs the partitioning, as Procedure::run() does. The steps for which
    /// first() has reserved room in both containers are taken four at a
    /// time, so that their loop makes no call to grow them.
    [[gnu::always_inline]] void run() override
    {
        this->runInRoom([this]() __attribute__((always_inline)) {
            const std::size_t accepted = detail::roomLeft(_accepted);
            const std::size_t rejected = detail::roomLeft(_rejected);
            return accepted < rejected ? accepted : rejected;
        });
    }

private:
    Container _accepted{};
    Container _rejected{};

    // How runParallel() (parallel.hpp) joins the parts of a Partitioning: a
    // part's answers are its two containers; the later's values are added
    // to the earlier's, side by side, in their order, as run() adds them.
protected:
    /// What runParallel() (parallel.hpp) takes of one part's walk.
    struct ParallelPart {
        Container accepted;  ///< accepted()
        Container rejected;  ///< rejected()
    };
    /// The answers of one part's walk, taken from the copy that walked it,
    /// on that part's thread, after its run().
    ParallelPart parallelPart() { return {std::move(_accepted), std::move(_rejected)}; }
    /// Joins `later`, the answers of the part that follows those of `into`,
    /// into `into`, as the walk of both parts would have given them.
    void parallelJoin(ParallelPart& into, ParallelPart&& later) const
    {
        for (auto& value : later.accepted) {
            detail::append(into.accepted, std::move(value));
        }
        for (auto& value : later.rejected) {
            detail::append(into.rejected, std::move(value));
        }
    }
    /// Leaves the answers of every part joined in the procedure, as run()
    /// leaves them.
    void parallelSettle(ParallelPart&& all)
    {
        _accepted = std::move(all.accepted);
        _rejected = std::move(all.rejected);
    }
};

}  // namespace faktorialis

#ifndef FAKTORIALIS_NO_GLOBAL_NAMES
using faktorialis::Partitioning;
#endif

#endif  // C++17
#endif
