/// @file
/// @brief The patterns as function calls: count(), sum(), fold(), maximum(),
/// minimum(), find(), all(), copy(), partition() and write(), each called with
/// an enumerator and the computation's lambdas, as the std algorithms are
/// called with iterators.
///
/// Each call builds the pattern's procedure as a local, a small final class
/// whose hooks call the lambdas, lends it the enumerator, runs it and returns
/// its answers. The calling order, the errors and the answers are therefore
/// the pattern's, as its header documents them; the lambdas stand in for its
/// hooks (cond, func, neutral, add). The enumerator may be a named one, which
/// is left where the walk left it (on the deciding item, after find() or
/// all()), or a temporary. The numbers in [1, 1000] that are multiples of 7,
/// the sum of the squares of [1, 4], the largest value of a vector and the
/// first odd item of it:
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
/// const auto evens = copy(items, [](int e) { return e % 2 == 0; });
/// use(evens);                       // evens == std::vector<int>{4, 2}
/// @endcode
///
/// The calls, each answering what its pattern answers (`cond` a predicate
/// on an item, `func` the value of an item; both optional where shown in
/// brackets, by default every item and the item itself):
///  - count(enor[, cond]): Counting's result(), an unsigned long long;
///  - sum(enor[, func[, cond]]): Summation's result(), the sum with `+` of
///    the values, starting from Value() (0), where Value is what func
///    returns;
///  - fold(enor, neutral, add[, func[, cond]]): Summation's result() with
///    add(a, b) for add() and the given neutral value, whose type is the
///    Value, as with std::accumulate: fold(enor, 0, add) folds ints;
///  - maximum(enor[, func[, cond]]) and minimum(...): MaximumSearch's
///    answers under Greater and under Less, as a Best: found, best and
///    item, the earliest item on ties;
///  - find(enor, cond): the pessimist LinearSearch's answers as a Decision,
///    result (whether some item has cond) and item (the first that has it);
///    all(enor, cond): the optimist's, result (whether every item has cond)
///    and item (the first that hasn't). item is Item() where no item
///    decided;
///  - copy<Container>(enor[, cond[, func]]): Copying's result(), by default
///    a std::vector of the values;
///  - partition<Container>(enor, cond[, func]): Partitioning's answers as
///    Parts: accepted and rejected;
///  - write(out, enor[, cond[, func[, separator]]]): Writing's run() to
///    `out`, each value followed by `separator` ("\n" by default); returns
///    the number of values written and throws StreamError WRITE_ERROR where
///    the stream fails.
///
/// A lambda is called as the hook it stands for is: cond once per item the
/// walk reaches, func once per qualifying item, in enumeration order. It may
/// be a mutable lambda: each call takes it by value, as the std algorithms
/// do, and calls that one copy for every item. Every call takes the
/// enumerator as an argument, so none can throw MISSING_ENUMERATOR.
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
/// explicit container, such as `faktorialis::copy<std::set<int>>(enor)`, is
/// written qualified: C++17 finds a function template with explicit template
/// arguments by argument-dependent lookup only where ordinary lookup finds
/// some template of that name. So is a call where the program has a name of
/// its own in scope that hides the call (a variable such as `int maximum;`)
/// or matches it as well (a function of the same name that takes any
/// argument).
///
/// Cost: the pattern's, with its fast path. Each call is inlined into its
/// caller, so that where the enumerator is a local or a temporary of the
/// caller the optimiser sees both dynamic types, as for the class form built
/// as locals (procedure.hpp, Cost): the walk is the pattern's loop with the
/// lambdas inlined. A function passed by its name (`count(enor, isEven)`)
/// is passed as a pointer, which the optimiser may leave as a call for each
/// item, as with the std algorithms; a lambda that calls it is inlined.
/// copy() and partition() move the containers out; nothing else is
/// allocated beyond what the pattern allocates.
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

/// The number of items with cond (by default every item): Counting.
template <typename Enor, typename Cond = detail::EveryItem, typename Item = detail::ItemOf<Enor>>
[[gnu::always_inline]] inline unsigned long long count(Enor&& enor, Cond cond = Cond())
{
    detail::CondCall<Counting<Item>, Item, Cond> procedure(cond);
    detail::runOn(procedure, enor);
    return procedure.result();
}

/// The left fold with add of func(item) over the items with cond, from
/// `neutral`: Summation. Value is the type of `neutral`.
template <typename Enor,
          typename Value,
          typename Add,
          typename Func = detail::ItemItself,
          typename Cond = detail::EveryItem,
          typename Item = detail::ItemOf<Enor>>
[[gnu::always_inline]] inline Value
fold(Enor&& enor, Value neutral, Add add, Func func = Func(), Cond cond = Cond())
{
    detail::SummationCall<Item, Value, Add, Func, Cond> procedure(neutral, add, func, cond);
    detail::runOn(procedure, enor);
    return procedure.result();
}

/// The sum with `+` of func(item) (by default the item) over the items with
/// cond, from Value(): Summation.
template <typename Enor,
          typename Func = detail::ItemItself,
          typename Cond = detail::EveryItem,
          typename Item = detail::ItemOf<Enor>,
          typename Value = detail::ValueOf<Func, Item>>
[[gnu::always_inline]] inline Value sum(Enor&& enor, Func func = Func(), Cond cond = Cond())
{
    detail::Plus add;
    const Value neutral{};
    detail::SummationCall<Item, Value, detail::Plus, Func, Cond> procedure(
        neutral, add, func, cond);
    detail::runOn(procedure, enor);
    return procedure.result();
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
    detail::FuncCondCall<MaximumSearch<Item, Value, Greater<Value>>, Item, Value, Func, Cond>
        procedure(func, cond);
    detail::runOn(procedure, enor);
    return {procedure.found(), procedure.best(), procedure.item()};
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
    detail::FuncCondCall<MaximumSearch<Item, Value, Less<Value>>, Item, Value, Func, Cond>
        procedure(func, cond);
    detail::runOn(procedure, enor);
    return {procedure.found(), procedure.best(), procedure.item()};
}

/// Whether some item has cond, and the first that has: the pessimist
/// LinearSearch. The enumerator is left on that item.
template <typename Enor, typename Cond, typename Item = detail::ItemOf<Enor>>
[[gnu::always_inline]] inline Decision<Item> find(Enor&& enor, Cond cond)
{
    detail::CondCall<LinearSearch<Item, false>, Item, Cond> procedure(cond);
    detail::runOn(procedure, enor);
    return {procedure.result(), procedure.item()};
}

/// Whether every item has cond, and the first that hasn't: the optimist
/// LinearSearch. The enumerator is left on that item.
template <typename Enor, typename Cond, typename Item = detail::ItemOf<Enor>>
[[gnu::always_inline]] inline Decision<Item> all(Enor&& enor, Cond cond)
{
    detail::CondCall<LinearSearch<Item, true>, Item, Cond> procedure(cond);
    detail::runOn(procedure, enor);
    return {procedure.result(), procedure.item()};
}

/// func(item) (by default the item) of the items with cond, in a Container
/// (by default a std::vector): Copying.
template <typename Container = void,
          typename Enor,
          typename Cond = detail::EveryItem,
          typename Func = detail::ItemItself,
          typename Item = detail::ItemOf<Enor>,
          typename Value = detail::ValueOf<Func, Item>,
          typename Result = detail::ContainerOr<Container, Value>>
[[gnu::always_inline]] inline Result copy(Enor&& enor, Cond cond = Cond(), Func func = Func())
{
    detail::FuncCondCall<Copying<Item, Value, Result>, Item, Value, Func, Cond> procedure(func,
                                                                                          cond);
    detail::runOn(procedure, enor);
    return detail::takeOut(procedure.result());
}

/// func(item) (by default the item) of the items with cond and of the
/// others, in two Containers (by default std::vectors): Partitioning.
template <typename Container = void,
          typename Enor,
          typename Cond,
          typename Func = detail::ItemItself,
          typename Item = detail::ItemOf<Enor>,
          typename Value = detail::ValueOf<Func, Item>,
          typename Result = detail::ContainerOr<Container, Value>>
[[gnu::always_inline]] inline Parts<Result> partition(Enor&& enor, Cond cond, Func func = Func())
{
    detail::FuncCondCall<Partitioning<Item, Value, Result>, Item, Value, Func, Cond> procedure(
        func, cond);
    detail::runOn(procedure, enor);
    return {detail::takeOut(procedure.accepted()), detail::takeOut(procedure.rejected())};
}

/// Writes func(item) (by default the item) of the items with cond to `out`,
/// each followed by `separator`, and flushes it: Writing. Returns the number
/// of values written.
/// @throw StreamError WRITE_ERROR where the stream fails.
template <typename Enor,
          typename Cond = detail::EveryItem,
          typename Func = detail::ItemItself,
          typename Item = detail::ItemOf<Enor>,
          typename Value = detail::ValueOf<Func, Item>>
[[gnu::always_inline]] inline unsigned long long write(std::ostream& out,
                                                       Enor&& enor,
                                                       Cond cond = Cond(),
                                                       Func func = Func(),
                                                       std::string separator = "\n")
{
    detail::WritingCall<Item, Value, Func, Cond> procedure(out, std::move(separator), func, cond);
    detail::runOn(procedure, enor);
    return procedure.result();
}

}  // namespace faktorialis

#ifndef FAKTORIALIS_NO_GLOBAL_NAMES
using faktorialis::Best;
using faktorialis::Decision;
using faktorialis::Parts;
#endif

#endif  // C++17
#endif
