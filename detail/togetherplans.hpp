/// @file
/// @brief The calls of together() (runtogether.hpp): each call of
/// faktorialis::calls holds its lambdas, and for the enumerator's Item
/// builds the procedure of its function call (algorithms.hpp) and gives
/// its answer.
///
/// @class faktorialis::detail::CountPlan
/// Each plan checks, for the Item, what its function call checks, with a
/// message that names the call of faktorialis::calls; its Run<Item> holds
/// the procedure, built from the plan's lambdas, which it borrows, and
/// whatever else the procedure borrows:
///
/// @code
/// #include "intervalenumerator.hpp"
///
/// IntervalEnumerator enor(1, 10);
/// faktorialis::detail::CountPlan plan([](int e) { return e % 2 == 0; });
/// faktorialis::detail::CountPlan<decltype(plan.cond)>::Run<int> run(plan);
/// run.procedure.addEnumerator(&enor);
/// run.procedure.run();
/// const auto evens = run.answer();   // evens == 5
/// @endcode
///
/// Cost: that of the procedures; the plans hold the lambdas, the runs one
/// procedure each.
#ifndef FAKTORIALIS_DETAIL_TOGETHERPLANS_HPP
#define FAKTORIALIS_DETAIL_TOGETHERPLANS_HPP

#if __cplusplus < 201703L
#error "faktorialis needs C++17 or later (-std=c++17)"
#else

#include <type_traits>
#include <utility>

#include "../algorithms.hpp"
#include "calls.hpp"

namespace faktorialis::detail {

/// The base of every plan: what together() takes.
struct TogetherPlan {};

/// calls::count(cond): Counting.
template <typename Cond>
struct CountPlan : TogetherPlan {
    /// Holds `c`.
    explicit CountPlan(Cond c) : cond(std::move(c)) {}
    Cond cond;  ///< The property counted.

    /// Whether Item suits the lambdas; where not, a static_assert says why.
    template <typename Item>
    static constexpr bool valid()
    {
        constexpr bool condOk = condIsBool<Cond, Item>();
        static_assert(condOk,
                      "faktorialis::calls::count(cond): cond must take the item and return bool");
        return condOk;
    }

    /// The procedure of the call for items of type Item, and its answer.
    template <typename Item>
    struct Run {
        /// Builds the procedure on `plan.cond`, which it borrows.
        explicit Run(CountPlan& plan) : procedure(plan.cond) {}
        CondCall<Counting<Item>, Item, Cond> procedure;  ///< The Counting.
        /// The count, once the procedure has run.
        unsigned long long answer() const { return procedure.result(); }
    };
};

/// calls::find(cond) and calls::all(cond): LinearSearch, the pessimist or
/// the optimist.
template <bool optimist, typename Cond>
struct DecisionPlan : TogetherPlan {
    /// Holds `c`.
    explicit DecisionPlan(Cond c) : cond(std::move(c)) {}
    Cond cond;  ///< The property searched for, or checked of all.

    /// Whether Item suits the lambdas; where not, a static_assert says why.
    template <typename Item>
    static constexpr bool valid()
    {
        constexpr bool condOk = condIsBool<Cond, Item>();
        static_assert(condOk || optimist,
                      "faktorialis::calls::find(cond): cond must take the item and return bool");
        static_assert(condOk || !optimist,
                      "faktorialis::calls::all(cond): cond must take the item and return bool");
        return condOk;
    }

    /// The procedure of the call for items of type Item, and its answer.
    template <typename Item>
    struct Run {
        /// Builds the procedure on `plan.cond`, which it borrows.
        explicit Run(DecisionPlan& plan) : procedure(plan.cond) {}
        CondCall<LinearSearch<Item, optimist>, Item, Cond> procedure;  ///< The LinearSearch.
        /// The result and the item where the search stopped, once the
        /// procedure has run.
        Decision<Item> answer() const { return {procedure.result(), procedure.item()}; }
    };
};

/// calls::sum<Sum>(func, cond): Summation with `+`, in Sum or func's value
/// widened.
template <typename Sum, typename Func, typename Cond>
struct SumPlan : TogetherPlan {
    /// Holds `f` and `c`.
    SumPlan(Func f, Cond c) : func(std::move(f)), cond(std::move(c)) {}
    Func func;  ///< The value added of each item.
    Cond cond;  ///< Which items are added.

    /// Whether Item suits the lambdas; where not, a static_assert says why.
    template <typename Item>
    static constexpr bool valid()
    {
        constexpr bool funcOk = kCallable<Func, const Item&>;
        constexpr bool condOk = condIsBool<Cond, Item>();
        static_assert(funcOk,
                      "faktorialis::calls::sum(func, cond): func must be callable as "
                      "func(const Item&)");
        static_assert(
            !funcOk || condOk,
            "faktorialis::calls::sum(func, cond): cond must take the item and return bool");
        return funcOk && condOk;
    }

    /// The procedure of the call for items of type Item, and its answer.
    template <typename Item>
    struct Run {
        /// The type the sum is added in.
        using Value = SumOf<Sum, ValueOf<Func, Item>>;
        /// Builds the procedure on the members below and `plan`'s lambdas,
        /// which it borrows.
        explicit Run(SumPlan& plan) : value(plan.func), procedure(neutral, add, value, plan.cond) {}
        const Value neutral{};           ///< The sum of no items, Value{}.
        Plus add;                        ///< `+`, in Value.
        ConvertedTo<Value, Func> value;  ///< `plan.func`, its value converted to Value.
        /// The Summation.
        SummationCall<Item, Value, Plus, ConvertedTo<Value, Func>, Cond> procedure;
        /// The sum, once the procedure has run.
        Value answer() const { return procedure.result(); }
    };
};

/// calls::fold(neutral, add, func, cond): Summation.
template <typename Value, typename Add, typename Func, typename Cond>
struct FoldPlan : TogetherPlan {
    /// Holds `n`, `a`, `f` and `c`.
    FoldPlan(Value n, Add a, Func f, Cond c)
        : neutral(std::move(n)), add(std::move(a)), func(std::move(f)), cond(std::move(c))
    {
    }
    Value neutral;  ///< The fold of no items.
    Add add;        ///< Adds two Values into a new one.
    Func func;      ///< The value folded of each item.
    Cond cond;      ///< Which items are folded.

    /// Whether Item suits the lambdas; where not, a static_assert says why.
    template <typename Item>
    static constexpr bool valid()
    {
        constexpr bool addOk = callGives<Value, Add, const Value&, const Value&>();
        constexpr bool funcOk = callGives<Value, Func, const Item&>();
        constexpr bool condOk = condIsBool<Cond, Item>();
        static_assert(addOk,
                      "faktorialis::calls::fold(neutral, add, func, cond): add must be callable as "
                      "add(const Value&, const Value&) -> Value, Value being the type of neutral");
        static_assert(!addOk || funcOk,
                      "faktorialis::calls::fold(neutral, add, func, cond): func must be callable "
                      "as func(const Item&) -> Value, Value being the type of neutral");
        static_assert(!addOk || !funcOk || condOk,
                      "faktorialis::calls::fold(neutral, add, func, cond): cond must take the item "
                      "and return bool");
        return addOk && funcOk && condOk;
    }

    /// The procedure of the call for items of type Item, and its answer.
    template <typename Item>
    struct Run {
        /// Builds the procedure on `plan`'s members, which it borrows.
        explicit Run(FoldPlan& plan) : procedure(plan.neutral, plan.add, plan.func, plan.cond) {}
        SummationCall<Item, Value, Add, Func, Cond> procedure;  ///< The Summation.
        /// The fold, once the procedure has run.
        Value answer() const { return procedure.result(); }
    };
};

/// calls::foldInPlace(start, add, func, cond): InPlaceSummation.
template <typename Value, typename Add, typename Func, typename Cond>
struct FoldInPlacePlan : TogetherPlan {
    /// Holds `s`, `a`, `f` and `c`.
    FoldInPlacePlan(Value s, Add a, Func f, Cond c)
        : start(std::move(s)), add(std::move(a)), func(std::move(f)), cond(std::move(c))
    {
    }
    Value start;  ///< The result before any item.
    Add add;      ///< Adds an item's value into the result, in place.
    Func func;    ///< The value added of each item.
    Cond cond;    ///< Which items are added.

    /// Whether Item suits the lambdas; where not, a static_assert says why.
    template <typename Item>
    static constexpr bool valid()
    {
        constexpr bool funcOk = kCallable<Func, const Item&>;
        static_assert(funcOk,
                      "faktorialis::calls::foldInPlace(start, add, func, cond): func must be "
                      "callable as func(const Item&)");
        if constexpr (funcOk) {
            using FuncValue = CallType<Func, const Item&>;
            constexpr bool addOk = kCallable<Add, Value&, FuncValue>;
            constexpr bool inPlace = !kCallable<Add, Value&&, FuncValue>;
            constexpr bool condOk = condIsBool<Cond, Item>();
            static_assert(addOk,
                          "faktorialis::calls::foldInPlace(start, add, func, cond): add must be "
                          "callable as add(Value& result, func(item)), Value being the type of "
                          "start");
            static_assert(!addOk || inPlace,
                          "faktorialis::calls::foldInPlace(start, add, func, cond): add must take "
                          "the result as Value& and change it");
            static_assert(!addOk || !inPlace || condOk,
                          "faktorialis::calls::foldInPlace(start, add, func, cond): cond must take "
                          "the item and return bool");
            return addOk && inPlace && condOk;
        } else {
            return false;
        }
    }

    /// The procedure of the call for items of type Item, and its answer.
    template <typename Item>
    struct Run {
        /// Builds the procedure on `plan`'s members, which it borrows.
        explicit Run(FoldInPlacePlan& plan) : procedure(plan.start, plan.add, plan.func, plan.cond)
        {
        }
        InPlaceSummationCall<Item, Value, Add, Func, Cond> procedure;  ///< The InPlaceSummation.
        /// The result, moved out of the procedure, once it has run; call
        /// it once.
        Value answer() { return takeOut(procedure.result()); }
    };
};

/// calls::maximum(func, cond) and calls::minimum(func, cond):
/// MaximumSearch under Greater or Less.
template <bool greatest, typename Func, typename Cond>
struct BestPlan : TogetherPlan {
    /// Holds `f` and `c`.
    BestPlan(Func f, Cond c) : func(std::move(f)), cond(std::move(c)) {}
    Func func;  ///< The value compared of each item.
    Cond cond;  ///< Which items are compared.

    /// Whether Item suits the lambdas; where not, a static_assert says why.
    template <typename Item>
    static constexpr bool valid()
    {
        constexpr bool funcOk = kCallable<Func, const Item&>;
        constexpr bool condOk = condIsBool<Cond, Item>();
        static_assert(funcOk || !greatest,
                      "faktorialis::calls::maximum(func, cond): func must be callable as "
                      "func(const Item&)");
        static_assert(funcOk || greatest,
                      "faktorialis::calls::minimum(func, cond): func must be callable as "
                      "func(const Item&)");
        static_assert(!funcOk || condOk || !greatest,
                      "faktorialis::calls::maximum(func, cond): cond must take the item and return "
                      "bool");
        static_assert(!funcOk || condOk || greatest,
                      "faktorialis::calls::minimum(func, cond): cond must take the item and return "
                      "bool");
        return funcOk && condOk;
    }

    /// The procedure of the call for items of type Item, and its answer.
    template <typename Item>
    struct Run {
        /// The type of func's value.
        using Value = ValueOf<Func, Item>;
        /// Greater for the maximum, Less for the minimum.
        using Compare = std::conditional_t<greatest, Greater<Value>, Less<Value>>;
        /// Builds the procedure on `plan`'s lambdas, which it borrows.
        explicit Run(BestPlan& plan) : procedure(plan.func, plan.cond) {}
        /// The MaximumSearch.
        MaximumCall<Item, Value, Compare, Func, Cond> procedure;
        /// Whether an item was found, the best value and its item, once
        /// the procedure has run.
        Best<Item, Value> answer() const
        {
            return {procedure.found(), procedure.best(), procedure.item()};
        }
    };
};

/// calls::copy<Container>(func, cond) and calls::partition<Container>(
/// [func, ]cond): Copying and Partitioning. A func that returns bool is
/// rejected, unless the Container named holds bools.
template <bool parts, typename Container, typename Func, typename Cond>
struct CollectPlan : TogetherPlan {
    /// Holds `f` and `c`.
    CollectPlan(Func f, Cond c) : func(std::move(f)), cond(std::move(c)) {}
    Func func;  ///< The value kept of each item.
    Cond cond;  ///< Which items are copied, or which part an item goes to.

    /// Whether Item suits the lambdas; where not, a static_assert says why.
    template <typename Item>
    static constexpr bool valid()
    {
        constexpr bool funcOk = kCallable<Func, const Item&>;
        constexpr bool notCond = !funcLooksLikeCond<Func, Item, Container>();
        constexpr bool condOk = condIsBool<Cond, Item>();
        static_assert(funcOk,
                      "faktorialis::calls::copy and calls::partition: func must be callable as "
                      "func(const Item&)");
        static_assert(!funcOk || notCond || parts,
                      "faktorialis::calls::copy(func, cond): the first lambda is the func, the "
                      "value copied, and this one returns bool; to copy the items that have a "
                      "property, call calls::copy(faktorialis::itself, cond)");
        static_assert(
            !funcOk || notCond || !parts,
            "faktorialis::calls::partition(func, cond): the first lambda is the func, the "
            "value kept, and this one returns bool; to split the items themselves, call "
            "calls::partition(cond)");
        static_assert(!funcOk || !notCond || condOk || parts,
                      "faktorialis::calls::copy(func, cond): cond must take the item and return "
                      "bool");
        static_assert(!funcOk || !notCond || condOk || !parts,
                      "faktorialis::calls::partition(func, cond): cond must take the item and "
                      "return bool");
        return funcOk && notCond && condOk;
    }

    /// The procedure of the call for items of type Item, and its answer.
    template <typename Item>
    struct Run {
        /// The type of func's value.
        using Value = ValueOf<Func, Item>;
        /// The container filled: Container, or a std::vector of Value.
        using Result = ContainerOr<Container, Value>;
        /// Partitioning or Copying.
        using Pattern = std::
            conditional_t<parts, Partitioning<Item, Value, Result>, Copying<Item, Value, Result>>;
        /// Builds the procedure on `plan`'s lambdas, which it borrows.
        explicit Run(CollectPlan& plan) : procedure(plan.func, plan.cond) {}
        FuncCondCall<Pattern, Item, Value, Func, Cond> procedure;  ///< The Copying or Partitioning.
        /// The container, or the two parts, moved out of the procedure,
        /// once it has run; call it once.
        auto answer()
        {
            if constexpr (parts) {
                return Parts<Result>{takeOut(procedure.accepted()), takeOut(procedure.rejected())};
            } else {
                return takeOut(procedure.result());
            }
        }
    };
};

}  // namespace faktorialis::detail

#endif  // C++17
#endif
