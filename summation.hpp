/// @file
/// @brief Summation: the pattern that folds the values computed from the items
/// of an enumeration into one result.
///
/// @class faktorialis::Summation
/// A concrete summation defines func(), the value an item contributes,
/// neutral() and add(); it may override cond() (a filter, by default every
/// item counts) and the skeleton's whileCond(), first() and loopCond(). The
/// sum of the squares of the odd numbers of an interval:
///
/// @code
/// #include "intervalenumerator.hpp"
///
/// class OddSquares : public Summation<int, long long> {
/// protected:
///     long long func(const int& e) const override { return 1LL * e * e; }
///     long long neutral() const override { return 0; }
///     long long add(const long long& a, const long long& b) const override
///     { return a + b; }
///     bool cond(const int& e) const override { return e % 2 != 0; }
/// };
///
/// IntervalEnumerator enor(1, 5);
/// OddSquares pr;
/// pr.addEnumerator(&enor);
/// pr.run();                         // pr.result() == 1 + 9 + 25
/// @endcode
///
/// The answer: after run(), result() holds the left fold
///
/// @verbatim
/// add(...add(add(neutral(), func(x1)), func(x2))..., func(xk))
/// @endverbatim
///
/// over the items x1..xk, in enumeration order, that satisfy cond(), taken up
/// to (not including) the first item that whileCond() rejects, or to the end.
/// Overflow and every other property of the values are add()'s concern: the
/// pattern stores exactly what add() returns.
///
/// Hooks, in the order run() calls them: neutral() once, from init(); then
/// for each item whileCond(item), and, if the walk goes on, cond(item) from
/// body() and, only if it is true, func(item) and add(result, value).
///
/// Value must be copy-assignable, and default-constructible for the default
/// constructor.
///
/// Cost: per item the skeleton's calls plus cond(), func() and add(); one
/// Value is held, nothing is allocated. Each add() returns a new Value, which
/// is stored: for a container or a string that is a copy of the whole result
/// per item, and the walk takes quadratic time. InPlaceSummation
/// (inplacesummation.hpp) folds such a result in place, such as a map of
/// counts; Copying (copying.hpp) collects values into a container, and
/// Partitioning (partitioning.hpp) into two.
#ifndef FAKTORIALIS_SUMMATION_HPP
#define FAKTORIALIS_SUMMATION_HPP

#if __cplusplus < 201703L
#error "faktorialis needs C++17 or later (-std=c++17)"
#else

#include <utility>

#include "procedure.hpp"

namespace faktorialis {

/// Folds func(item) over the items with add(), starting from neutral().
template <typename Item, typename Value = Item>
class Summation : public Procedure<Item, Value, Greater<Value>, false> {
public:
    /// The result is value-initialised until the first run().
    Summation() {}
    /// The result is `value` until the first run(); every run() still
    /// starts from neutral().
    explicit Summation(const Value& value) : _result(value) {}

    /// The value of the last run(), or the constructor's until then. Valid
    /// as long as the procedure lives; the next run() overwrites it.
    const Value& result() const { return _result; }

protected:
    /// Starts the fold: the result becomes neutral().
    [[gnu::always_inline]] void init() override { _result = neutral(); }

    /// Folds one item: if cond(e), the result becomes add(result, func(e)).
    /// add() receives the stored result itself, not a copy.
    [[gnu::always_inline]] void body(const Item& e) override
    {
        // Each hook leaves the procedure's type as it was: with Clang the next
        // one is then a direct call at once (detail/typesunchanged.hpp).
        const void* const type = detail::typeWord(this);
        if (!cond(e)) {
            return;
        }
        detail::holdType(this, type);
        const Value value = func(e);
        detail::holdType(this, type);
        _result = add(_result, value);
    }

    /// The value an item contributes.
    virtual Value func(const Item& e) const = 0;
    /// The starting value of the fold; should be add()'s identity.
    virtual Value neutral() const = 0;
    /// Combines the fold so far with one more value.
    virtual Value add(const Value& a, const Value& b) const = 0;
    /// Whether an item takes part in the fold; by default every item does.
    [[gnu::always_inline]] virtual bool cond(const Item& /*e*/) const { return true; }

private:
    Value _result{};

    // How runParallel() (parallel.hpp) joins the parts of a Summation: a
    // part's answer is its fold, from neutral(); two join as add(earlier,
    // later). With add() associative and neutral() its identity, the parts'
    // folds joined in enumeration order are run()'s fold.
protected:
    /// What runParallel() (parallel.hpp) takes of one part's walk.
    using ParallelPart = Value;
    /// The answers of one part's walk, taken from the copy that walked it,
    /// on that part's thread, after its run().
    ParallelPart parallelPart() { return std::move(_result); }
    /// Joins `later`, the answers of the part that follows those of `into`,
    /// into `into`, as the walk of both parts would have given them.
    void parallelJoin(ParallelPart& into, ParallelPart&& later) const { into = add(into, later); }
    /// Leaves the answers of every part joined in the procedure, as run()
    /// leaves them.
    void parallelSettle(ParallelPart&& all) { _result = std::move(all); }
};

}  // namespace faktorialis

#ifndef FAKTORIALIS_NO_GLOBAL_NAMES
using faktorialis::Summation;
#endif

#endif  // C++17
#endif
