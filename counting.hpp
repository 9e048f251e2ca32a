/// @file
/// @brief Counting: the pattern that counts the items of an enumeration that
/// have a property.
///
/// @class faktorialis::Counting
/// A concrete counting overrides cond(), the property; by default cond()
/// accepts every item, so a plain Counting<Item> gives the length of the
/// enumeration. The multiples of 7 in [1, 1000]:
///
/// @code
/// #include "intervalenumerator.hpp"
///
/// class MultiplesOfSeven : public Counting<int> {
/// protected:
///     bool cond(const int& e) const override { return e % 7 == 0; }
/// };
///
/// IntervalEnumerator enor(1, 1000);
/// MultiplesOfSeven pr;
/// pr.addEnumerator(&enor);
/// pr.run();                         // pr.result() == 142
/// @endcode
///
/// The answer: after run(), result() is the number of items for which
/// cond() is true, among those up to (not including) the first item that
/// whileCond() rejects, or to the end. The count is an unsigned long long,
/// at least 64 bits wide, so it holds
/// every count an enumerator of the framework can reach in practice:
/// IntervalEnumerator(INT_MIN, INT_MAX) has 2^32 items. The count is never
/// checked for overflow; at one item a nanosecond, 2^64 items take centuries.
///
/// Hooks, in the order run() calls them for each item: whileCond(item), then,
/// if the walk goes on, cond(item) from body(). A concrete counting may
/// override cond() and the skeleton's whileCond(), first() and loopCond().
///
/// Item has no requirements beyond the enumerator's.
///
/// Cost: per item the skeleton's calls, cond() and one increment, like
/// std::count_if; one count is held, nothing is allocated.
#ifndef FAKTORIALIS_COUNTING_HPP
#define FAKTORIALIS_COUNTING_HPP

#if __cplusplus < 201703L
#error "faktorialis needs C++17 or later (-std=c++17)"
#else

#include "procedure.hpp"

namespace faktorialis {

/// Counts the items for which cond() is true. The count is an
/// unsigned long long (at least 64 bits).
template <typename Item>
class Counting : public Procedure<Item, unsigned long long, Greater<unsigned long long>, false> {
public:
    /// The count is 0 until the first run().
    Counting() {}

    /// The number of items of the last run() that satisfied cond(); 0 before
    /// the first run(). Valid as long as the procedure lives; the next
    /// run() overwrites it.
    const unsigned long long& result() const { return _count; }

protected:
    /// Starts the count at 0.
    [[gnu::always_inline]] void init() override { _count = 0; }

    /// Adds one to the count if cond(e) is true.
    [[gnu::always_inline]] void body(const Item& e) override
    {
        // 0 or 1 added rather than an increment under an if: GCC then
        // vectorises the count, as Clang does either way.
        _count += cond(e) ? 1U : 0U;
    }

    /// Whether an item counts; by default every item does. Called once per
    /// item that the walk reaches, from body(), in enumeration order.
    [[gnu::always_inline]] virtual bool cond(const Item& /*e*/) const { return true; }

private:
    unsigned long long _count = 0;

    // How runParallel() (parallel.hpp) joins the parts of a Counting: a
    // part's answer is its count; two join as their sum, exact beyond 2^32.
protected:
    /// What runParallel() (parallel.hpp) takes of one part's walk.
    using ParallelPart = unsigned long long;
    /// The answers of one part's walk, taken from the copy that walked it,
    /// on that part's thread, after its run().
    ParallelPart parallelPart() { return _count; }
    /// Joins `later`, the answers of the part that follows those of `into`,
    /// into `into`, as the walk of both parts would have given them.
    void parallelJoin(ParallelPart& into, ParallelPart&& later) const { into += later; }
    /// Leaves the answers of every part joined in the procedure, as run()
    /// leaves them.
    void parallelSettle(ParallelPart&& all) { _count = all; }
};

}  // namespace faktorialis

#ifndef FAKTORIALIS_NO_GLOBAL_NAMES
using faktorialis::Counting;
#endif

#endif  // C++17
#endif
