/// @file
/// @brief The patterns as function calls: count(), sum(), fold(),
/// foldInPlace(), maximum(), minimum(), find(), all(), copy(), partition()
/// and write(), each called with an enumerator and the computation's
/// lambdas, as the std algorithms are called with iterators.
///
/// Each call builds the pattern's procedure as a local, a small final class
/// whose hooks call the lambdas, lends it the enumerator, runs it and returns
/// its answers. The calling order, the errors and the answers are therefore
/// the pattern's, as its header documents them; the lambdas stand in for its
/// hooks (cond, func, neutral, add). The enumerator may be a named one, which
/// is left where the walk left it (on the deciding item, after find() or
/// all()), or a temporary. The numbers in [1, 1000] that are multiples of 7,
/// the sum of the squares of [1, 4], the largest value of a vector, the
/// first odd item of it, its even items and their squares:
///
/// @code
/// #include "intervalenumerator.hpp"
/// #include "rangeenumerator.hpp"
///
/// IntervalEnumerator enor(1, 1000);
/// const auto sevens = count(enor, [](int e) { return e % 7 == 0; });
/// use(sevens);                      // sevens == 142
/// const auto squares = sum(IntervalEnumerator(1, 4), [](int e) { return e * e; });
/// use(squares);                     // squares == 30
///
/// std::vector<int> v{4, 9, 2, 9};
/// RangeEnumerator items(v);
/// const auto top = maximum(items);  // top.found == true, top.best == 9
/// const auto odd = find(items, [](int e) { return e % 2 != 0; });
/// use(odd);                         // odd.result == true, odd.item == 9
/// const auto isEven = [](int e) { return e % 2 == 0; };
/// const auto evens = copy(items, faktorialis::itself, isEven);
/// use(evens);                       // evens == std::vector<int>{4, 2}
/// const auto evenSquares = copy(items, [](int e) { return e * e; }, isEven);
/// use(evenSquares);                 // evenSquares == std::vector<int>{16, 4}
/// @endcode
///
/// The calls, each answering what its pattern answers. The lambdas come in
/// one order in every call: `func`, the value of an item, before `cond`, a
/// predicate on an item; both optional where shown in brackets, by default
/// the item itself (faktorialis::itself) and every item
/// (faktorialis::everyItem), so that a cond without a func is written
/// after `faktorialis::itself`:
///  - count(enor[, cond]): Counting's result(), an unsigned long long;
///  - find(enor, cond): the pessimist LinearSearch's answers as a Decision,
///    result (whether some item has cond) and item (the first that has it);
///    all(enor, cond): the optimist's, result (whether every item has cond)
///    and item (the first that hasn't). item is Item() where no item
///    decided;
///  - sum<Sum>(enor[, func[, cond]]): Summation's result(), the sum with `+`
///    of the values from Sum() (0). Sum, where it isn't named, is the type
///    func returns, with an integer widened to the widest of its signedness:
///    long long for the signed ones, unsigned long long for the unsigned
///    ones and for bool (a sum of bools counts the trues); a character type
///    is an integer as C++ has it (plain char signed or not as the platform
///    has it), an integer wider than long long stays as it is, floating
///    point stays as it is (float adds in float). So the sum of the ints
///    {INT_MAX, INT_MAX, 3} is the long long 4294967297, and
///    `faktorialis::sum<int>(enor)` adds in int, as it says, each value
///    converted to int;
///  - fold(enor, neutral, add[, func[, cond]]): Summation's result() with
///    `neutral` for neutral() and add for add(), in the pattern's types:
///    Value is the type of `neutral`, add is called as
///    add(const Value& a, const Value& b) and returns a Value, func as
///    func(const Item& e) and returns a Value (by default the item, which
///    must then convert to Value). Unlike std::accumulate's operation, add
///    never sees an item: `fold(enor, std::size_t(0), std::plus<>(),
///    [](const std::string& w) { return w.size(); })` adds the lengths of
///    words;
///  - foldInPlace(enor, start, add[, func[, cond]]): InPlaceSummation's
///    result(), `start` changed in place by add(result, func(item)) for
///    each item with cond (by default add(result, item)): Value is the type
///    of `start`, add takes the result as Value& and returns nothing that
///    is kept, such as `[](auto& counts, const std::string& w) {
///    ++counts[w]; }`; the result is moved out, never copied;
///  - maximum(enor[, func[, cond]]) and minimum(...): MaximumSearch's
///    answers under Greater and under Less, as a Best: found, best and
///    item, the earliest item on ties;
///  - copy<Container>(enor[, func[, cond]]): Copying's result(), by default
///    a std::vector of the values;
///  - partition<Container>(enor, cond) and partition<Container>(enor, func,
///    cond): Partitioning's answers as Parts, accepted and rejected, of the
///    items or of their values;
///  - write(out, enor[, func[, cond[, separator]]]): Writing's run() to
///    `out`, each value followed by `separator` ("\n" by default); returns
///    the number of values written and throws StreamError WRITE_ERROR where
///    the stream fails.
///
/// What the compiler rejects, each a static_assert at the call that names
/// it and says what it expected: a cond that returns anything but bool (an
/// int such as `e % 2`, a pointer: write `e % 2 != 0`); a fold() whose add,
/// func or cond doesn't take and give the types above, a foldInPlace()
/// whose add takes the result by value; and, in copy(), partition() with a
/// func and write(), whose first lambda is the func, a func that returns
/// bool: that is a cond in the func's place, which would copy or write a
/// bool for every item. Copies of bools are asked for by naming the
/// container, `faktorialis::copy<std::vector<bool>>(enor, isEven)`; a
/// write() of bools returns them as ints.
///
/// A lambda is called as the hook it stands for is: cond once per item the
/// walk reaches, func once per qualifying item, in enumeration order. It may
/// be a mutable lambda: each call takes it by value, as the std algorithms
/// do, and calls that one copy for every item. Every call takes the
/// enumerator as an argument, so none can throw MISSING_ENUMERATOR.
///
/// Each call walks the enumerator once, from its first(). A single-pass
/// enumerator (a StreamEnumerator, a RecordEnumerator) that one call has
/// walked to its end has no items left: a second call over it answers for
/// no items (`sum(diffs)` then `maximum(diffs)` finds no maximum). Several
/// answers of one walk come from together() (runtogether.hpp):
/// `together(diffs, faktorialis::calls::sum(), faktorialis::calls::maximum())`
/// gives both from one walk; runTogether() runs procedures of one's own so.
///
/// Names: the answers' types, Best, Decision and Parts, are declared
/// globally as the framework's classes are (unless
/// FAKTORIALIS_NO_GLOBAL_NAMES is defined). The calls are declared in
/// namespace faktorialis only: every
/// enumerator is an Enumerator of this namespace, so an unqualified
/// `count(enor, cond)` finds faktorialis::count by argument-dependent
/// lookup wherever it is called, with or without `using namespace std;`,
/// and no global `count`, `find`, `copy` or `write` of the program's own (or
/// of POSIX) is shadowed or redeclared. The std algorithms of the same
/// names take iterator pairs and don't match these calls. A call with an
/// explicit container or sum type, such as `faktorialis::copy<std::set<int>>(enor)`
/// or `faktorialis::sum<int>(enor)`, is
/// written qualified: C++17 finds a function template with explicit template
/// arguments by argument-dependent lookup only where ordinary lookup finds
/// some template of that name. So is a call where the program has a name of
/// its own in scope that hides the call (a variable such as `int maximum;`)
/// or matches it as well (a function of the same name that takes any
/// argument). itself and everyItem are written qualified, or brought in by
/// a using-declaration.
///
/// Cost: the pattern's, with its fast path. Each call is inlined into its
/// caller, so that where the enumerator is a local or a temporary of the
/// caller the optimiser sees both dynamic types, as for the class form built
/// as locals (procedure.hpp, Cost): the walk is the pattern's loop with the
/// lambdas inlined. A function passed by its name (`count(enor, isEven)`)
/// is passed as a pointer, which the optimiser may leave as a call for each
/// item, as with the std algorithms; a lambda that calls it is inlined.
/// sum() over ints adds in long long, as std::accumulate from 0LL does:
/// where the loop is vectorised, each vector holds half as many values as
/// in int, which sum<int>() keeps. copy() and partition() move the
/// containers out; nothing else is allocated beyond what the pattern
/// allocates.
#ifndef FAKTORIALIS_ALGORITHMS_HPP
#define FAKTORIALIS_ALGORITHMS_HPP

#if __cplusplus < 201703L
#error "faktorialis needs C++17 or later (-std=c++17)"
#else

#include <ostream>
#include <string>
#include <utility>

#include "detail/calls.hpp"
#include "ordering.hpp"

namespace faktorialis {

/// What maximum() and minimum() answer: MaximumSearch's found(), best() and
/// item().
template <typename Item, typename Value = Item>
struct Best {
    /// Whether some item qualified.
    bool found = false;
    /// The best value; Value() where none qualified.
    Value best{};
    /// The earliest item that gave `best`; Item() where none qualified.
    Item item{};
};

/// What find() and all() answer: LinearSearch's result() and item().
template <typename Item>
struct Decision {
    /// find(): whether some item has cond; all(): whether every item has it.
    bool result = false;
    /// The item that decided; Item() where none did.
    Item item{};
};

/// What partition() answers: Partitioning's accepted() and rejected().
template <typename Container>
struct Parts {
    /// The values of the items with cond, in enumeration order.
    Container accepted{};
    /// The values of the others, in enumeration order.
    Container rejected{};
};

/// The func that gives the item itself, the default of every call's func:
/// `copy(enor, faktorialis::itself, isEven)` copies the even items.
inline constexpr detail::ItemItself itself{};

/// The cond that every item has, the default of every call's cond:
/// `write(out, enor, faktorialis::itself, faktorialis::everyItem, ", ")`.
inline constexpr detail::EveryItem everyItem{};

/// The number of items with cond (by default every item): Counting.
template <typename Enor, typename Cond = detail::EveryItem, typename Item = detail::ItemOf<Enor>>
[[gnu::always_inline]] inline unsigned long long count(Enor&& enor, Cond cond = Cond())
{
    constexpr bool condOk = detail::condIsBool<Cond, Item>();
    static_assert(condOk,
                  "faktorialis::count(enor, cond): cond must take the item and return bool");
    if constexpr (condOk) {
        detail::CondCall<Counting<Item>, Item, Cond> procedure(cond);
        detail::runOn(procedure, enor);
        return procedure.result();
    } else {
        return detail::rejected<unsigned long long>();
    }
}

/// The left fold with add of func(item) over the items with cond, from
/// `neutral`: Summation. Value is the type of `neutral`; add is called as
/// add(const Value&, const Value&) and returns a Value, func as
/// func(const Item&) and returns a Value.
template <typename Enor,
          typename Value,
          typename Add,
          typename Func = detail::ItemItself,
          typename Cond = detail::EveryItem,
          typename Item = detail::ItemOf<Enor>>
[[gnu::always_inline]] inline Value
fold(Enor&& enor, Value neutral, Add add, Func func = Func(), Cond cond = Cond())
{
    constexpr bool addOk = detail::callGives<Value, Add, const Value&, const Value&>();
    constexpr bool funcOk = detail::callGives<Value, Func, const Item&>();
    constexpr bool condOk = detail::condIsBool<Cond, Item>();
    static_assert(addOk,
                  "faktorialis::fold(enor, neutral, add, func, cond): add must be callable as "
                  "add(const Value&, const Value&) -> Value, Value being the type of neutral; "
                  "func(const Item&) -> Value gives each item's value");
    static_assert(!addOk || funcOk,
                  "faktorialis::fold(enor, neutral, add, func, cond): func must be callable as "
                  "func(const Item&) -> Value, Value being the type of neutral");
    static_assert(!addOk || !funcOk || condOk,
                  "faktorialis::fold(enor, neutral, add, func, cond): cond must take the item "
                  "and return bool");
    if constexpr (addOk && funcOk && condOk) {
        detail::SummationCall<Item, Value, Add, Func, Cond> procedure(neutral, add, func, cond);
        detail::runOn(procedure, enor);
        return procedure.result();
    } else {
        return detail::rejected<Value>();
    }
}

/// The fold of the items with cond into `start`, changed in place by
/// add(result, func(item)) for each: InPlaceSummation. Value is the type of
/// `start`; add is called as add(Value& result, func(const Item&)), its
/// return ignored, and func (by default the item) as func(const Item&).
template <typename Enor,
          typename Value,
          typename Add,
          typename Func = detail::ItemItself,
          typename Cond = detail::EveryItem,
          typename Item = detail::ItemOf<Enor>>
[[gnu::always_inline]] inline Value
foldInPlace(Enor&& enor, Value start, Add add, Func func = Func(), Cond cond = Cond())
{
    constexpr bool funcOk = detail::kCallable<Func, const Item&>;
    static_assert(funcOk,
                  "faktorialis::foldInPlace(enor, start, add, func, cond): func must be callable "
                  "as func(const Item&)");
    if constexpr (funcOk) {
        using FuncValue = detail::CallType<Func, const Item&>;
        constexpr bool addOk = detail::kCallable<Add, Value&, FuncValue>;
        constexpr bool inPlace = !detail::kCallable<Add, Value&&, FuncValue>;
        constexpr bool condOk = detail::condIsBool<Cond, Item>();
        static_assert(addOk,
                      "faktorialis::foldInPlace(enor, start, add, func, cond): add must be "
                      "callable as add(Value& result, func(item)), Value being the type of start");
        static_assert(!addOk || inPlace,
                      "faktorialis::foldInPlace(enor, start, add, func, cond): add must take the "
                      "result as Value& and change it: what it returns is not kept (fold() keeps "
                      "what add returns)");
        static_assert(!addOk || !inPlace || condOk,
                      "faktorialis::foldInPlace(enor, start, add, func, cond): cond must take the "
                      "item and return bool");
        if constexpr (addOk && inPlace && condOk) {
            detail::InPlaceSummationCall<Item, Value, Add, Func, Cond> procedure(
                start, add, func, cond);
            detail::runOn(procedure, enor);
            return detail::takeOut(procedure.result());
        } else {
            return detail::rejected<Value>();
        }
    } else {
        return detail::rejected<Value>();
    }
}

/// The sum with `+` of func(item) (by default the item) over the items with
/// cond, from Sum() (0): Summation. Sum is the type named, sum<int>(enor),
/// or else func's value, an integer widened to long long or unsigned long
/// long, bool to unsigned long long.
template <typename Sum = void,
          typename Enor,
          typename Func = detail::ItemItself,
          typename Cond = detail::EveryItem,
          typename Item = detail::ItemOf<Enor>,
          typename Value = detail::SumOf<Sum, detail::ValueOf<Func, Item>>>
[[gnu::always_inline]] inline Value sum(Enor&& enor, Func func = Func(), Cond cond = Cond())
{
    constexpr bool condOk = detail::condIsBool<Cond, Item>();
    static_assert(condOk,
                  "faktorialis::sum(enor, func, cond): cond must take the item and return bool");
    if constexpr (condOk) {
        detail::Plus add;
        detail::ConvertedTo<Value, Func> value(func);
        const Value neutral{};
        detail::SummationCall<Item, Value, detail::Plus, detail::ConvertedTo<Value, Func>, Cond>
            procedure(neutral, add, value, cond);
        detail::runOn(procedure, enor);
        return procedure.result();
    } else {
        return detail::rejected<Value>();
    }
}

/// The largest func(item) (by default the item) over the items with cond,
/// and its earliest item: MaximumSearch under Greater.
template <typename Enor,
          typename Func = detail::ItemItself,
          typename Cond = detail::EveryItem,
          typename Item = detail::ItemOf<Enor>,
          typename Value = detail::ValueOf<Func, Item>>
[[gnu::always_inline]] inline Best<Item, Value>
maximum(Enor&& enor, Func func = Func(), Cond cond = Cond())
{
    constexpr bool condOk = detail::condIsBool<Cond, Item>();
    static_assert(
        condOk, "faktorialis::maximum(enor, func, cond): cond must take the item and return bool");
    if constexpr (condOk) {
        detail::MaximumCall<Item, Value, Greater<Value>, Func, Cond> procedure(func, cond);
        detail::runOn(procedure, enor);
        return {procedure.found(), procedure.best(), procedure.item()};
    } else {
        return detail::rejected<Best<Item, Value>>();
    }
}

/// The smallest func(item) (by default the item) over the items with cond,
/// and its earliest item: MaximumSearch under Less.
template <typename Enor,
          typename Func = detail::ItemItself,
          typename Cond = detail::EveryItem,
          typename Item = detail::ItemOf<Enor>,
          typename Value = detail::ValueOf<Func, Item>>
[[gnu::always_inline]] inline Best<Item, Value>
minimum(Enor&& enor, Func func = Func(), Cond cond = Cond())
{
    constexpr bool condOk = detail::condIsBool<Cond, Item>();
    static_assert(
        condOk, "faktorialis::minimum(enor, func, cond): cond must take the item and return bool");
    if constexpr (condOk) {
        detail::MaximumCall<Item, Value, Less<Value>, Func, Cond> procedure(func, cond);
        detail::runOn(procedure, enor);
        return {procedure.found(), procedure.best(), procedure.item()};
    } else {
        return detail::rejected<Best<Item, Value>>();
    }
}

/// Whether some item has cond, and the first that has: the pessimist
/// LinearSearch. The enumerator is left on that item.
template <typename Enor, typename Cond, typename Item = detail::ItemOf<Enor>>
[[gnu::always_inline]] inline Decision<Item> find(Enor&& enor, Cond cond)
{
    constexpr bool condOk = detail::condIsBool<Cond, Item>();
    static_assert(condOk, "faktorialis::find(enor, cond): cond must take the item and return bool");
    if constexpr (condOk) {
        detail::CondCall<LinearSearch<Item, false>, Item, Cond> procedure(cond);
        detail::runOn(procedure, enor);
        return {procedure.result(), procedure.item()};
    } else {
        return detail::rejected<Decision<Item>>();
    }
}

/// Whether every item has cond, and the first that hasn't: the optimist
/// LinearSearch. The enumerator is left on that item.
template <typename Enor, typename Cond, typename Item = detail::ItemOf<Enor>>
[[gnu::always_inline]] inline Decision<Item> all(Enor&& enor, Cond cond)
{
    constexpr bool condOk = detail::condIsBool<Cond, Item>();
    static_assert(condOk, "faktorialis::all(enor, cond): cond must take the item and return bool");
    if constexpr (condOk) {
        detail::CondCall<LinearSearch<Item, true>, Item, Cond> procedure(cond);
        detail::runOn(procedure, enor);
        return {procedure.result(), procedure.item()};
    } else {
        return detail::rejected<Decision<Item>>();
    }
}

/// func(item) (by default the item) of the items with cond, in a Container
/// (by default a std::vector): Copying. A func that returns bool is
/// rejected, unless the Container named holds bools.
template <typename Container = void,
          typename Enor,
          typename Func = detail::ItemItself,
          typename Cond = detail::EveryItem,
          typename Item = detail::ItemOf<Enor>,
          typename Value = detail::ValueOf<Func, Item>,
          typename Result = detail::ContainerOr<Container, Value>>
[[gnu::always_inline]] inline Result copy(Enor&& enor, Func func = Func(), Cond cond = Cond())
{
    constexpr bool funcOk = !detail::funcLooksLikeCond<Func, Item, Container>();
    constexpr bool condOk = detail::condIsBool<Cond, Item>();
    static_assert(funcOk,
                  "faktorialis::copy(enor, func, cond): the first lambda is the func, the value "
                  "copied, and this one returns bool; to copy the items that have a property, "
                  "call copy(enor, faktorialis::itself, cond)");
    static_assert(!funcOk || condOk,
                  "faktorialis::copy(enor, func, cond): cond must take the item and return bool");
    if constexpr (funcOk && condOk) {
        detail::FuncCondCall<Copying<Item, Value, Result>, Item, Value, Func, Cond> procedure(func,
                                                                                              cond);
        detail::runOn(procedure, enor);
        return detail::takeOut(procedure.result());
    } else {
        return detail::rejected<Result>();
    }
}

/// The items with cond and the others, in two Containers (by default
/// std::vectors): Partitioning.
template <typename Container = void,
          typename Enor,
          typename Cond,
          typename Item = detail::ItemOf<Enor>,
          typename Result = detail::ContainerOr<Container, Item>>
[[gnu::always_inline]] inline Parts<Result> partition(Enor&& enor, Cond cond)
{
    constexpr bool condOk = detail::condIsBool<Cond, Item>();
    static_assert(condOk,
                  "faktorialis::partition(enor, cond): cond must take the item and return bool");
    if constexpr (condOk) {
        detail::ItemItself func;
        detail::FuncCondCall<Partitioning<Item, Item, Result>, Item, Item, detail::ItemItself, Cond>
            procedure(func, cond);
        detail::runOn(procedure, enor);
        return {detail::takeOut(procedure.accepted()), detail::takeOut(procedure.rejected())};
    } else {
        return detail::rejected<Parts<Result>>();
    }
}

/// func(item) of the items with cond and of the others, in two Containers
/// (by default std::vectors): Partitioning. A func that returns bool is
/// rejected, unless the Container named holds bools.
template <typename Container = void,
          typename Enor,
          typename Func,
          typename Cond,
          typename Item = detail::ItemOf<Enor>,
          typename Value = detail::ValueOf<Func, Item>,
          typename Result = detail::ContainerOr<Container, Value>>
[[gnu::always_inline]] inline Parts<Result> partition(Enor&& enor, Func func, Cond cond)
{
    constexpr bool funcOk = !detail::funcLooksLikeCond<Func, Item, Container>();
    constexpr bool condOk = detail::condIsBool<Cond, Item>();
    static_assert(funcOk,
                  "faktorialis::partition(enor, func, cond): the first lambda is the func, the "
                  "value kept, and this one returns bool; to split the items themselves, "
                  "call partition(enor, cond)");
    static_assert(!funcOk || condOk,
                  "faktorialis::partition(enor, func, cond): cond must take the item and return "
                  "bool");
    if constexpr (funcOk && condOk) {
        detail::FuncCondCall<Partitioning<Item, Value, Result>, Item, Value, Func, Cond> procedure(
            func, cond);
        detail::runOn(procedure, enor);
        return {detail::takeOut(procedure.accepted()), detail::takeOut(procedure.rejected())};
    } else {
        return detail::rejected<Parts<Result>>();
    }
}

/// Writes func(item) (by default the item) of the items with cond to `out`,
/// each followed by `separator`, and flushes it: Writing. Returns the number
/// of values written. A func that returns bool is rejected.
/// @throw StreamError WRITE_ERROR where the stream fails.
template <typename Enor,
          typename Func = detail::ItemItself,
          typename Cond = detail::EveryItem,
          typename Item = detail::ItemOf<Enor>,
          typename Value = detail::ValueOf<Func, Item>>
[[gnu::always_inline]] inline unsigned long long write(std::ostream& out,
                                                       Enor&& enor,
                                                       Func func = Func(),
                                                       Cond cond = Cond(),
                                                       std::string separator = "\n")
{
    constexpr bool funcOk = !detail::funcLooksLikeCond<Func, Item>();
    constexpr bool condOk = detail::condIsBool<Cond, Item>();
    static_assert(funcOk,
                  "faktorialis::write(out, enor, func, cond, separator): the first lambda is the "
                  "func, the value written, and this one returns bool; to write the items that "
                  "have a property, call write(out, enor, faktorialis::itself, cond), and to "
                  "write bools, return them as ints");
    static_assert(!funcOk || condOk,
                  "faktorialis::write(out, enor, func, cond, separator): cond must take the item "
                  "and return bool");
    if constexpr (funcOk && condOk) {
        detail::WritingCall<Item, Value, Func, Cond> procedure(
            out, std::move(separator), func, cond);
        detail::runOn(procedure, enor);
        return procedure.result();
    } else {
        return detail::rejected<unsigned long long>();
    }
}

}  // namespace faktorialis

#ifndef FAKTORIALIS_NO_GLOBAL_NAMES
using faktorialis::Best;
using faktorialis::Decision;
using faktorialis::Parts;
#endif

#endif  // C++17
#endif
