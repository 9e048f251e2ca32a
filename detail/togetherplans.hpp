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
    explicit CountPlan(Cond c) : cond(std::move(c)) {}
    Cond cond;

    template <typename Item>
    static constexpr bool valid()
    {
        constexpr bool condOk = condIsBool<Cond, Item>();
        static_assert(condOk,
                      "faktorialis::calls::count(cond): cond must take the item and return bool");
        return condOk;
    }

    template <typename Item>
    struct Run {
        explicit Run(CountPlan& plan) : procedure(plan.cond) {}
        CondCall<Counting<Item>, Item, Cond> procedure;
        unsigned long long answer() const { return procedure.result(); }
    };
};

/// calls::find(cond) and calls::all(cond): LinearSearch, the pessimist or
/// the optimist.
template <bool optimist, typename Cond>
struct DecisionPlan : TogetherPlan {
    explicit DecisionPlan(Cond c) : cond(std::move(c)) {}
    Cond cond;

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

    template <typename Item>
    struct Run {
        explicit Run(DecisionPlan& plan) : procedure(plan.cond) {}
        CondCall<LinearSearch<Item, optimist>, Item, Cond> procedure;
        Decision<Item> answer() const { return {procedure.result(), procedure.item()}; }
    };
};

/// calls::sum<Sum>(func, cond): Summation with `+`, in Sum or func's value
/// widened.
template <typename Sum, typename Func, typename Cond>
struct SumPlan : TogetherPlan {
    SumPlan(Func f, Cond c) : func(std::move(f)), cond(std::move(c)) {}
    Func func;
    Cond cond;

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

    template <typename Item>
    struct Run {
        using Value = SumOf<Sum, ValueOf<Func, Item>>;
        explicit Run(SumPlan& plan) : value(plan.func), procedure(neutral, add, value, plan.cond) {}
        const Value neutral{};
        Plus add;
        ConvertedTo<Value, Func> value;
        SummationCall<Item, Value, Plus, ConvertedTo<Value, Func>, Cond> procedure;
        Value answer() const { return procedure.result(); }
    };
};

/// calls::fold(neutral, add, func, cond): Summation.
template <typename Value, typename Add, typename Func, typename Cond>
struct FoldPlan : TogetherPlan {
    FoldPlan(Value n, Add a, Func f, Cond c)
        : neutral(std::move(n)), add(std::move(a)), func(std::move(f)), cond(std::move(c))
    {
    }
    Value neutral;
    Add add;
    Func func;
    Cond cond;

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

    template <typename Item>
    struct Run {
        explicit Run(FoldPlan& plan) : procedure(plan.neutral, plan.add, plan.func, plan.cond) {}
        SummationCall<Item, Value, Add, Func, Cond> procedure;
        Value answer() const { return procedure.result(); }
    };
};

/// calls::foldInPlace(start, add, func, cond): InPlaceSummation.
template <typename Value, typename Add, typename Func, typename Cond>
struct FoldInPlacePlan : TogetherPlan {
    FoldInPlacePlan(Value s, Add a, Func f, Cond c)
        : start(std::move(s)), add(std::move(a)), func(std::move(f)), cond(std::move(c))
    {
    }
    Value start;
    Add add;
    Func func;
    Cond cond;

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

    template <typename Item>
    struct Run {
        explicit Run(FoldInPlacePlan& plan) : procedure(plan.start, plan.add, plan.func, plan.cond)
        {
        }
        InPlaceSummationCall<Item, Value, Add, Func, Cond> procedure;
        Value answer() { return takeOut(procedure.result()); }
    };
};

/// calls::maximum(func, cond) and calls::minimum(func, cond):
/// MaximumSearch under Greater or Less.
template <bool greatest, typename Func, typename Cond>
struct BestPlan : TogetherPlan {
    BestPlan(Func f, Cond c) : func(std::move(f)), cond(std::move(c)) {}
    Func func;
    Cond cond;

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

    template <typename Item>
    struct Run {
        using Value = ValueOf<Func, Item>;
        using Compare = std::conditional_t<greatest, Greater<Value>, Less<Value>>;
        explicit Run(BestPlan& plan) : procedure(plan.func, plan.cond) {}
        MaximumCall<Item, Value, Compare, Func, Cond> procedure;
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
    CollectPlan(Func f, Cond c) : func(std::move(f)), cond(std::move(c)) {}
    Func func;
    Cond cond;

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

    template <typename Item>
    struct Run {
        using Value = ValueOf<Func, Item>;
        using Result = ContainerOr<Container, Value>;
        using Pattern = std::
            conditional_t<parts, Partitioning<Item, Value, Result>, Copying<Item, Value, Result>>;
        explicit Run(CollectPlan& plan) : procedure(plan.func, plan.cond) {}
        FuncCondCall<Pattern, Item, Value, Func, Cond> procedure;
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
