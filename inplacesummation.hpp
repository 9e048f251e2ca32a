/// @file
/// @brief InPlaceSummation: the pattern that folds the items of an
/// enumeration into one result that it changes in place, such as a map of
/// counts or a growing string.
///
/// @class faktorialis::InPlaceSummation
/// Summation's add() returns a new value, which the pattern stores; for a
/// container or a string that is a copy of the whole result per item, and
/// the fold takes quadratic time. Here add() changes the result itself, at
/// the cost of the change alone. A concrete summation defines add(); it may
/// override neutral() (the start, by default Value()), cond() (a filter, by
/// default every item counts) and the skeleton's whileCond(), first() and
/// loopCond(). How often each word occurs:
///
/// @code
/// #include <map>
/// #include "rangeenumerator.hpp"
///
/// class WordCount : public InPlaceSummation<std::string, std::map<std::string, long long>> {
/// protected:
///     void add(std::map<std::string, long long>& counts, const std::string& e) const override
///     { ++counts[e]; }
/// };
///
/// const std::vector<std::string> words{"to", "be", "or", "not", "to", "be"};
/// RangeEnumerator enor(words);
/// WordCount pr;
/// pr.addEnumerator(&enor);
/// pr.run();                         // pr.result().at("to") == 2, pr.result().size() == 4
/// @endcode
///
/// The answer: after run(), result() holds neutral() changed by
/// add(result, x1), add(result, x2), ..., add(result, xk), in this order,
/// over the items x1..xk, in enumeration order, that satisfy cond(), taken
/// up to (not including) the first item that whileCond() rejects, or to the
/// end. Whatever add() does to the result is the answer: the pattern neither
/// copies nor checks it. To collect the items themselves, or values
/// computed from them, into a container, Copying is the shorter way.
/// As a function call with lambdas, foldInPlace(enor, start, add[, func[,
/// cond]]) of algorithms.hpp.
///
/// Hooks, in the order run() calls them: neutral() once, from init(); then
/// for each item whileCond(item), and, if the walk goes on, cond(item) from
/// body() and, only if it is true, add(result, item), where result is the
/// stored result itself.
///
/// Value, by default Item (InPlaceSummation<std::string> appends strings),
/// must be move-assignable, and default-constructible for the default
/// constructor and the default neutral().
///
/// Cost: per item the skeleton's calls plus cond() and add(), as a hand loop
/// that changes its result in place (`++counts[word]`); one Value is held,
/// and the pattern allocates nothing of its own.
#ifndef FAKTORIALIS_INPLACESUMMATION_HPP
#define FAKTORIALIS_INPLACESUMMATION_HPP

#if __cplusplus < 201703L
#error "faktorialis needs C++17 or later (-std=c++17)"
#else

#include <type_traits>
#include <utility>

#include "procedure.hpp"

namespace faktorialis {

/// Folds the items into a result that add() changes in place, starting from
/// neutral().
template <typename Item, typename Value = Item>
class InPlaceSummation : public Procedure<Item, Value, Greater<Value>, false> {
public:
    /// The result is value-initialised until the first run().
    InPlaceSummation() {}
    /// The result is `value` until the first run(); every run() still
    /// starts from neutral().
    explicit InPlaceSummation(Value value) : _result(std::move(value)) {}

    /// The result of the last run(), or the constructor's until then. Valid
    /// as long as the procedure lives; the next run() overwrites it.
    const Value& result() const { return _result; }

protected:
    /// Starts the fold: the result becomes neutral().
    [[gnu::always_inline]] void init() override { _result = neutral(); }

    /// Folds one item: if cond(e), add(result, e) on the stored result.
    [[gnu::always_inline]] void body(const Item& e) override
    {
        if (cond(e)) {
            add(_result, e);
        }
    }

    /// Changes `result`, the stored result, by one more item.
    virtual void add(Value& result, const Item& e) const = 0;
    /// The starting value of the fold; by default Value(), such as an empty
    /// container or 0.
    [[gnu::always_inline]] virtual Value neutral() const { return Value(); }
    /// Whether an item takes part in the fold; by default every item does.
    [[gnu::always_inline]] virtual bool cond(const Item& /*e*/) const { return true; }

private:
    Value _result{};

    // How runParallel() (parallel.hpp) joins the parts of an
    // InPlaceSummation: a part's answer is its result, folded from
    // neutral(); two join by merge(earlier, later), which the computation
    // defines. Without a merge() of its own, runParallel() doesn't compile.
protected:
    /// Folds `later` into `result`: `later` is the result of the items
    /// that follow those of `result`, each folded from neutral(), and
    /// `result` must become what the fold of all of them gives (for counts
    /// in a map, each count of `later` added to `result`'s; for a string,
    /// `later` appended). Only runParallel() calls it, on the calling
    /// thread, once for each part after the first, in enumeration order;
    /// run() never does. The default does nothing and tells runParallel()
    /// that the computation can't be split.
    virtual void merge(Value& /*result*/, Value&& /*later*/) const {}

    /// What runParallel() (parallel.hpp) takes of one part's walk.
    using ParallelPart = Value;
    /// The answers of one part's walk, taken from the copy that walked it,
    /// on that part's thread, after its run().
    ParallelPart parallelPart() { return std::move(_result); }
    /// Joins `later`, the answers of the part that follows those of `into`,
    /// into `into`, as the walk of both parts would have given them.
    void parallelJoin(ParallelPart& into, ParallelPart&& later) const
    {
        merge(into, std::move(later));
    }
    /// Leaves the answers of every part joined in the procedure, as run()
    /// leaves them.
    void parallelSettle(ParallelPart&& all) { _result = std::move(all); }
    /// Whether runParallel() may split a run of P: only where P defines
    /// merge(); otherwise a compile error that says so.
    template <typename P>
    static constexpr bool parallelSplits()
    {
        constexpr bool merges =
            !std::is_same_v<decltype(mergeOf<P>(0)), decltype(&InPlaceSummation::merge)>;
        static_assert(merges,
                      "runParallel() can't split an InPlaceSummation that doesn't say how two "
                      "partial results merge: define merge(Value& result, Value&& later), which "
                      "folds later, the result of the items after result's, into result; or call "
                      "run()");
        return merges;
    }

private:
    // &P::merge: InPlaceSummation's where P and the classes between don't
    // declare their own, theirs or nothing (theirs not public) where they do.
    template <typename P>
    static auto mergeOf(int) -> decltype(&P::merge);
    template <typename P>
    static void mergeOf(...);
};

}  // namespace faktorialis

#ifndef FAKTORIALIS_NO_GLOBAL_NAMES
using faktorialis::InPlaceSummation;
#endif

#endif  // C++17
#endif
