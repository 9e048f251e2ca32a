/// @file
/// @brief runTogether(): several procedures over one walk of one
/// enumerator, each seeing every item in its own calling order; together():
/// the answers of several function calls from one walk.
///
/// A single-pass enumerator (a StreamEnumerator, a RecordEnumerator) gives
/// its items once: a second run() or function call over it, once one has
/// walked it to its end, sees no items. runTogether(enor, pr1, pr2, ...)
/// walks `enor` once and runs every procedure on that walk, so that one
/// pass gives all their answers. The count, the sum and the largest of the
/// numbers of a stream, and whether one is negative:
///
/// @code
/// #include <sstream>
/// #include "counting.hpp"
/// #include "linearsearch.hpp"
/// #include "maximumsearch.hpp"
/// #include "streamenumerator.hpp"
/// #include "summation.hpp"
///
/// class Total : public Summation<int, long long> {
/// protected:
///     long long func(const int& e) const override { return e; }
///     long long neutral() const override { return 0; }
///     long long add(const long long& a, const long long& b) const override
///     { return a + b; }
/// };
/// class Largest : public MaximumSearch<int> {
/// protected:
///     int func(const int& e) const override { return e; }
/// };
/// class Negative : public LinearSearch<int> {
/// protected:
///     bool cond(const int& e) const override { return e < 0; }
/// };
///
/// std::istringstream in("3 -1 4 1 5");
/// StreamEnumerator<int> numbers(in);
/// Counting<int> count;
/// Total total;
/// Largest largest;
/// Negative negative;
/// runTogether(numbers, count, total, largest, negative);
/// // count.result() == 5, total.result() == 12, largest.best() == 5
/// // negative.result() == true, negative.item() == -1
/// @endcode
///
/// What each procedure sees: its hooks called as its run() calls them, in
/// the order Procedure documents (procedure.hpp): init() and first(), then
/// for each item loopCond() (by default end(), current() and whileCond())
/// and, while that holds, body(current()), with cond(), func() and the
/// pattern's other hooks from there. A procedure whose loopCond() fails
/// (the end, an item its whileCond() rejects, the deciding item of a
/// LinearSearch) stops seeing items there, as its run() would return; the
/// others go on. On each item the procedures take their steps in the order
/// of the arguments, and the walk takes the next item once each procedure
/// still walking has taken its step on this one; it stops when none is
/// walking, the enumerator left where the last one stopped. The answers are
/// those each run() would give over the same items.
///
/// Each procedure walks a share of the one walk, an enumerator of its own
/// lent to it for the length of the call. While the procedures start, its
/// end(), current() and itemsLeft() are the walked enumerator's, and the
/// first first() a procedure asks for starts the walk (the others' do
/// nothing more); from then on the walk calls the enumerator's end() and
/// current() once per item, and next() once all the procedures walking
/// have taken their step, and each share answers end() and current() from
/// what the walk read. Afterwards each procedure is lent `enor`, as after
/// addEnumerator(&enor) and run(): a later run() walks it again.
///
/// Not run() itself: runTogether() calls the hooks. A pattern's run() that
/// gives a faster loop of the same calling order (LinearSearch,
/// MaximumSearch, Copying, Partitioning) answers as it; a run() that does
/// more after its walk can't be: Writing and RecordWriting, which flush
/// and check their stream after it, are a compile error here. Write them
/// with their own run(), or collect what they would write with a Copying
/// in the same walk.
///
/// Errors: an exception from a hook or from the enumerator passes out
/// unchanged, every procedure keeping what it held then, as after its
/// run(); the procedures are lent `enor` all the same. What one walk can't
/// give, a hook that calls next() or, once the walk has started, first()
/// on its enumerator, or lends its procedure another one, throws
/// UsageError (usageerror.hpp; its message starts with
/// "faktorialis: runTogether:"),
/// and so does a procedure given twice. Each argument must be a Procedure
/// whose Item is the enumerator's: anything else is a compile error that
/// says so.
///
/// The function calls of algorithms.hpp, together: together(enor, calls...)
/// takes calls of faktorialis::calls, each the function call of the same
/// name without its enumerator (calls::count([cond]), calls::sum<Sum>(
/// [func[, cond]]), calls::fold(neutral, add[, func[, cond]]),
/// calls::foldInPlace(start, add[, func[, cond]]),
/// calls::maximum(...), calls::minimum(...), calls::find(cond),
/// calls::all(cond), calls::copy<Container>([func[, cond]]),
/// calls::partition<Container>([func, ]cond)), with the same checks, runs
/// their procedures together and returns their answers as a std::tuple, in
/// the order of the calls:
///
/// @code
/// #include <sstream>
/// #include "streamenumerator.hpp"
///
/// namespace calls = faktorialis::calls;
/// std::istringstream in("3 -1 4 1 5");
/// StreamEnumerator<int> numbers(in);
/// const auto [n, total, top] = together(numbers, calls::count(), calls::sum(), calls::maximum());
/// use(n);                          // n == 5
/// use(total);                      // total == 12
/// use(top);                        // top.best == 5
/// @endcode
///
/// Cost: per item one end(), one current() and one next() of the
/// enumerator, and for each procedure its hooks, called through member
/// pointers, and its share's end() and current(), all virtual calls that
/// the optimiser doesn't resolve: about a procedure run through a base
/// reference (procedure.hpp, Cost), many times the run() of procedures
/// built as locals. Where the enumerator can be walked again at little
/// cost (an interval, a vector), a run() each is faster; runTogether() is
/// for input that can be read once, or reads slowly. One copy of the
/// current item is held; nothing else is allocated.
#ifndef FAKTORIALIS_RUNTOGETHER_HPP
#define FAKTORIALIS_RUNTOGETHER_HPP

#if __cplusplus < 201703L
#error "faktorialis needs C++17 or later (-std=c++17)"
#else

#include <algorithm>
#include <array>
#include <cstddef>
#include <tuple>
#include <type_traits>
#include <utility>

#include "algorithms.hpp"
#include "detail/calls.hpp"
#include "detail/sharedwalk.hpp"
#include "detail/togetherplans.hpp"
#include "recordwriting.hpp"
#include "writing.hpp"

namespace faktorialis {

namespace detail {

/// Whether a class is a Writing or a RecordWriting, whose run() flushes
/// and checks its stream after its walk (declared only, for decltype).
template <typename Item, typename Value>
std::true_type flushesAfterWalk(const Writing<Item, Value>*);
/// A RecordWriting flushes after its walk.
template <typename... Fields>
std::true_type flushesAfterWalk(const RecordWriting<Fields...>*);
/// Any other class doesn't.
std::false_type flushesAfterWalk(...);

/// start() on each of the TogetherRuns `runs` with its procedure, in
/// order.
template <typename Runs, typename... Procedures, std::size_t... i>
[[gnu::always_inline]] inline void
startEach(Runs& runs, std::index_sequence<i...> /*order*/, Procedures&... procedures)
{
    (std::get<i>(runs).start(procedures), ...);
}

/// step() on each of the TogetherRuns `runs` with its procedure, in
/// order: whether one still walks.
template <typename Runs, typename... Procedures, std::size_t... i>
[[gnu::always_inline]] inline bool
stepEach(Runs& runs, std::index_sequence<i...> /*order*/, Procedures&... procedures)
{
    bool walking = false;
    ((walking = std::get<i>(runs).step(procedures) || walking), ...);
    return walking;
}

}  // namespace detail

/// Runs every procedure of `procedures` over one walk of `enor`, each with
/// its hooks in its own calling order; afterwards each is lent `enor`.
/// @throw UsageError where a hook moves or replaces its enumerator,
///        or a procedure is given twice.
/// Exceptions from hooks or the enumerator pass out unchanged.
template <typename Enor, typename... Procedures, typename Item = detail::ItemOf<Enor>>
[[gnu::always_inline]] inline void runTogether(Enor&& enor, Procedures&... procedures)
{
    static_assert(sizeof...(Procedures) > 0,
                  "faktorialis::runTogether(enor, procedures...): give it the procedures to run");
    constexpr bool walkItems =
        ((detail::TraitsOf<Procedures>::kIsProcedure &&
          std::is_same_v<typename detail::TraitsOf<Procedures>::Item, Item>)&&...);
    static_assert(walkItems,
                  "faktorialis::runTogether(enor, procedures...): each procedure must be a "
                  "Procedure, not const, whose Item is the enumerator's");
    constexpr bool runOnly =
        !(decltype(detail::flushesAfterWalk(std::declval<Procedures*>()))::value || ...);
    static_assert(!walkItems || runOnly,
                  "faktorialis::runTogether(enor, procedures...): a Writing or RecordWriting "
                  "flushes and checks its stream after its walk, which only its own run() does: "
                  "run it on its own");
    if constexpr (walkItems && runOnly) {
        const std::array<const void*, sizeof...(Procedures)> given{
            static_cast<const void*>(&procedures)...};
        for (auto at = given.begin(); at != given.end(); ++at) {
            if (std::find(given.begin(), at, *at) != at) {
                detail::throwSharedWalkMisuse("a procedure given twice");
            }
        }
        typename detail::WalkShare<Item>::Walk walk(enor);
        std::tuple<detail::TogetherRun<Item, Procedures>...> runs(
            typename detail::TogetherRun<Item, Procedures>::Lent{procedures, walk}...);
        constexpr auto order = std::index_sequence_for<Procedures...>();
        detail::startEach(runs, order, procedures...);
        walk.started();
        while (detail::stepEach(runs, order, procedures...)) {
            walk.next();
        }
    }
}

/// The calls of together(): each the function call of algorithms.hpp of
/// the same name without its enumerator, its lambdas in the same order,
/// with the same defaults. Written qualified (`faktorialis::calls::count()`)
/// or after `namespace calls = faktorialis::calls;`.
namespace calls {

/// count(enor[, cond]).
template <typename Cond = detail::EveryItem>
[[nodiscard]] detail::CountPlan<Cond> count(Cond cond = Cond())
{
    return detail::CountPlan<Cond>(std::move(cond));
}

/// find(enor, cond).
template <typename Cond>
[[nodiscard]] detail::DecisionPlan<false, Cond> find(Cond cond)
{
    return detail::DecisionPlan<false, Cond>(std::move(cond));
}

/// all(enor, cond).
template <typename Cond>
[[nodiscard]] detail::DecisionPlan<true, Cond> all(Cond cond)
{
    return detail::DecisionPlan<true, Cond>(std::move(cond));
}

/// sum<Sum>(enor[, func[, cond]]).
template <typename Sum = void,
          typename Func = detail::ItemItself,
          typename Cond = detail::EveryItem>
[[nodiscard]] detail::SumPlan<Sum, Func, Cond> sum(Func func = Func(), Cond cond = Cond())
{
    return detail::SumPlan<Sum, Func, Cond>(std::move(func), std::move(cond));
}

/// fold(enor, neutral, add[, func[, cond]]).
template <typename Value,
          typename Add,
          typename Func = detail::ItemItself,
          typename Cond = detail::EveryItem>
[[nodiscard]] detail::FoldPlan<Value, Add, Func, Cond>
fold(Value neutral, Add add, Func func = Func(), Cond cond = Cond())
{
    return detail::FoldPlan<Value, Add, Func, Cond>(
        std::move(neutral), std::move(add), std::move(func), std::move(cond));
}

/// foldInPlace(enor, start, add[, func[, cond]]).
template <typename Value,
          typename Add,
          typename Func = detail::ItemItself,
          typename Cond = detail::EveryItem>
[[nodiscard]] detail::FoldInPlacePlan<Value, Add, Func, Cond>
foldInPlace(Value start, Add add, Func func = Func(), Cond cond = Cond())
{
    return detail::FoldInPlacePlan<Value, Add, Func, Cond>(
        std::move(start), std::move(add), std::move(func), std::move(cond));
}

/// maximum(enor[, func[, cond]]).
template <typename Func = detail::ItemItself, typename Cond = detail::EveryItem>
[[nodiscard]] detail::BestPlan<true, Func, Cond> maximum(Func func = Func(), Cond cond = Cond())
{
    return detail::BestPlan<true, Func, Cond>(std::move(func), std::move(cond));
}

/// minimum(enor[, func[, cond]]).
template <typename Func = detail::ItemItself, typename Cond = detail::EveryItem>
[[nodiscard]] detail::BestPlan<false, Func, Cond> minimum(Func func = Func(), Cond cond = Cond())
{
    return detail::BestPlan<false, Func, Cond>(std::move(func), std::move(cond));
}

/// copy<Container>(enor[, func[, cond]]).
template <typename Container = void,
          typename Func = detail::ItemItself,
          typename Cond = detail::EveryItem>
[[nodiscard]] detail::CollectPlan<false, Container, Func, Cond> copy(Func func = Func(),
                                                                     Cond cond = Cond())
{
    return detail::CollectPlan<false, Container, Func, Cond>(std::move(func), std::move(cond));
}

/// partition<Container>(enor, cond).
template <typename Container = void, typename Cond>
[[nodiscard]] detail::CollectPlan<true, Container, detail::ItemItself, Cond> partition(Cond cond)
{
    return detail::CollectPlan<true, Container, detail::ItemItself, Cond>(detail::ItemItself(),
                                                                          std::move(cond));
}

/// partition<Container>(enor, func, cond).
template <typename Container = void, typename Func, typename Cond>
[[nodiscard]] detail::CollectPlan<true, Container, Func, Cond> partition(Func func, Cond cond)
{
    return detail::CollectPlan<true, Container, Func, Cond>(std::move(func), std::move(cond));
}

}  // namespace calls

namespace detail {

/// runTogether() over the procedures of `runs`.
template <typename Enor, typename Runs, std::size_t... i>
[[gnu::always_inline]] inline void
runEach(Enor& enor, Runs& runs, std::index_sequence<i...> /*order*/)
{
    runTogether(enor, std::get<i>(runs).procedure...);
}

/// The answers of `runs`, in order.
template <typename Runs, std::size_t... i>
[[gnu::always_inline]] inline auto answersOf(Runs& runs, std::index_sequence<i...> /*order*/)
{
    return std::make_tuple(std::get<i>(runs).answer()...);
}

}  // namespace detail

/// The answers of `calls` (of faktorialis::calls), each as its function call
/// would answer over the items of `enor`, from one walk of it: runTogether()
/// over their procedures. A std::tuple, in the order of the calls.
template <typename Enor, typename... Calls, typename Item = detail::ItemOf<Enor>>
[[gnu::always_inline]] inline auto together(Enor&& enor, Calls... calls)
{
    static_assert(sizeof...(Calls) > 0,
                  "faktorialis::together(enor, calls...): give it the calls to answer");
    constexpr bool plans = (std::is_base_of_v<detail::TogetherPlan, Calls> && ...);
    static_assert(plans,
                  "faktorialis::together(enor, calls...): each call must be one of "
                  "faktorialis::calls, such as calls::count(cond)");
    if constexpr (plans) {
        constexpr bool valid = (Calls::template valid<Item>() && ...);
        if constexpr (valid) {
            std::tuple<typename Calls::template Run<Item>...> runs(calls...);
            constexpr auto order = std::index_sequence_for<Calls...>();
            detail::runEach(enor, runs, order);
            return detail::answersOf(runs, order);
        } else {
            return std::tuple<>();
        }
    } else {
        return std::tuple<>();
    }
}

}  // namespace faktorialis

#endif  // C++17
#endif
