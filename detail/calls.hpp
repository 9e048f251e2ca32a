/// @file
/// @brief The procedures behind the function calls of algorithms.hpp: each
/// pattern as a final class whose hooks call the lambdas of the call, and
/// the defaults and type computations of the calls.
///
/// @class faktorialis::detail::CondCall
/// Each class borrows the call's lambdas by reference (the call holds them,
/// and the procedure lives within the call) and calls them from the hooks
/// they stand for, so that calling order, errors and answers are the
/// pattern's own:
///
/// @code
/// #include "intervalenumerator.hpp"
///
/// IntervalEnumerator enor(1, 10);
/// auto even = [](int e) { return e % 2 == 0; };
/// faktorialis::detail::CondCall<Counting<int>, int, decltype(even)> pr(even);
/// faktorialis::detail::runOn(pr, enor);   // pr.result() == 5
/// @endcode
///
/// Cost: none beyond the pattern's: the classes are final and their hooks
/// always inlined, so where the pattern's fast path sees the types, the
/// lambdas are inlined into its loop.
#ifndef FAKTORIALIS_DETAIL_CALLS_HPP
#define FAKTORIALIS_DETAIL_CALLS_HPP

#if __cplusplus < 201703L
#error "faktorialis needs C++17 or later (-std=c++17)"
#else

#include <ostream>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "../copying.hpp"
#include "../counting.hpp"
#include "../enumerator.hpp"
#include "../inplacesummation.hpp"
#include "../linearsearch.hpp"
#include "../maximumsearch.hpp"
#include "../partitioning.hpp"
#include "../summation.hpp"
#include "../writing.hpp"

namespace faktorialis::detail {

/// The Item of an Enumerator<Item>, deduced through any class derived from
/// it (declared only, for decltype).
template <typename Item>
Item itemOf(Enumerator<Item>*);
/// The Item of the enumerator class Enor; no type, so that the call is no
/// candidate, for anything that is no enumerator or a const one.
template <typename Enor>
using ItemOf = decltype(detail::itemOf(std::declval<std::remove_reference_t<Enor>*>()));

/// The default cond: every item.
struct EveryItem {
    /// True.
    template <typename Item>
    [[gnu::always_inline]] constexpr bool operator()(const Item& /*e*/) const
    {
        return true;
    }
};

/// The default func: the item itself.
struct ItemItself {
    /// `e`.
    template <typename Item>
    [[gnu::always_inline]] constexpr const Item& operator()(const Item& e) const
    {
        return e;
    }
};

/// The add of sum(): `+`, converted back to Value (a + b of two shorts is
/// an int).
struct Plus {
    /// a + b.
    template <typename Value>
    [[gnu::always_inline]] Value operator()(const Value& a, const Value& b) const
    {
        return static_cast<Value>(a + b);
    }
};

/// The Value of func over items of type Item: what it returns, decayed.
template <typename Func, typename Item>
using ValueOf = std::decay_t<std::invoke_result_t<Func&, const Item&>>;

/// What `call(args...)` returns: the type of the call expression the hooks
/// write, `_call(args...)`.
template <typename Call, typename... Args>
using CallType = decltype(std::declval<Call&>()(std::declval<Args>()...));

/// Whether `call(args...)` compiles.
template <typename Void, typename Call, typename... Args>
struct Callable : std::false_type {
};
template <typename Call, typename... Args>
struct Callable<std::void_t<CallType<Call, Args...>>, Call, Args...> : std::true_type {
};
/// Whether `call(args...)` compiles, as a bool.
template <typename Call, typename... Args>
inline constexpr bool kCallable = Callable<void, Call, Args...>::value;

/// Whether `call(args...)` compiles and gives a `To` (converted as a return
/// statement converts it).
template <typename To, typename Call, typename... Args>
constexpr bool callGives()
{
    if constexpr (kCallable<Call, Args...>) {
        return std::is_convertible_v<CallType<Call, Args...>, To>;
    } else {
        return false;
    }
}

/// Whether `cond`, called with an item, returns bool (or a reference to
/// one): what a cond must return. An int, a pointer or a class that
/// converts to bool don't do.
template <typename Cond, typename Item>
constexpr bool condIsBool()
{
    if constexpr (kCallable<Cond, const Item&>) {
        return std::is_same_v<std::decay_t<CallType<Cond, const Item&>>, bool>;
    } else {
        return false;
    }
}

/// Whether `func`, a func given by the caller (not faktorialis::itself),
/// returns bool: in copy(), partition() and write(), whose first lambda is
/// the func, that is a cond in the func's place, as the calls took it
/// before the func came first. Container, where the caller names one whose
/// value_type is bool, says that bools are meant.
template <typename Func, typename Item, typename Container = void>
constexpr bool funcLooksLikeCond()
{
    if constexpr (std::is_same_v<Func, ItemItself> || !kCallable<Func, const Item&>) {
        return false;
    } else if constexpr (!std::is_void_v<Container>) {
        return std::is_same_v<ValueOf<Func, Item>, bool> &&
               !std::is_same_v<typename Container::value_type, bool>;
    } else {
        return std::is_same_v<ValueOf<Func, Item>, bool>;
    }
}

/// The type sum() adds in where the caller names none: an integer as the
/// widest of its signedness, long long or unsigned long long (an integer
/// wider still as it is), bool as unsigned long long (a count of the
/// trues), floating point and every other type as it is.
template <typename Value>
using Widened = std::conditional_t<
    std::is_same_v<Value, bool>,
    unsigned long long,
    std::conditional_t<std::is_integral_v<Value> && sizeof(Value) <= sizeof(long long),
                       std::conditional_t<std::is_signed_v<Value>, long long, unsigned long long>,
                       Value>>;

/// The type sum<Sum>() adds in: Sum, or, where it is void, the widened
/// value of func.
template <typename Sum, typename Value>
using SumOf = std::conditional_t<std::is_void_v<Sum>, Widened<Value>, Sum>;

/// func with its value converted to Sum, as sum() adds it: where the
/// caller names a narrower type than func's (sum<int>() over long longs),
/// the conversion is theirs.
template <typename Sum, typename Func>
class ConvertedTo {
public:
    /// Borrows `func`, which must outlive this object.
    explicit ConvertedTo(Func& func) : _func(func) {}
    /// func(e) as a Sum.
    template <typename Item>
    [[gnu::always_inline]] Sum operator()(const Item& e) const
    {
        return static_cast<Sum>(_func(e));
    }

private:
    Func& _func;
};

/// Declared only: the answer of a call whose arguments a static_assert has
/// rejected, so that the call gives that one error and no other.
template <typename Answer>
Answer rejected();

/// The container of copy() and partition(): Container, or a std::vector of
/// Value where it is void.
template <typename Container, typename Value>
using ContainerOr = std::conditional_t<std::is_void_v<Container>, std::vector<Value>, Container>;

/// Moves a container answer out of a procedure that is about to end: the
/// answer is a member of the procedure, which is no const object, so it may
/// be changed through the const reference its accessor gives.
template <typename Container>
[[gnu::always_inline]] inline Container takeOut(const Container& answer)
{
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-const-cast)
    return std::move(const_cast<Container&>(answer));
}

/// Lends `enor` to `procedure` and runs it.
template <typename Procedure, typename Enor>
[[gnu::always_inline]] inline void runOn(Procedure& procedure, Enor& enor)
{
    procedure.addEnumerator(&enor);
    procedure.run();
}

/// A pattern whose one hook is cond(): Counting or LinearSearch, the
/// pessimist or the optimist, with it calling `cond`.
template <typename Pattern, typename Item, typename Cond>
class CondCall final : public Pattern {
public:
    /// Borrows `cond`, which must outlive the procedure.
    explicit CondCall(Cond& cond) : _cond(cond) {}

protected:
    /// `cond(e)`.
    [[gnu::always_inline]] bool cond(const Item& e) const override { return _cond(e); }

private:
    Cond& _cond;
};

/// Summation with its hooks calling `add`, `func` and `cond`, from `neutral`.
template <typename Item, typename Value, typename Add, typename Func, typename Cond>
class SummationCall final : public Summation<Item, Value> {
public:
    /// Borrows the arguments, which must outlive the procedure.
    SummationCall(const Value& neutral, Add& add, Func& func, Cond& cond)
        : _neutral(neutral), _add(add), _func(func), _cond(cond)
    {
    }

protected:
    [[gnu::always_inline]] Value func(const Item& e) const override { return _func(e); }
    [[gnu::always_inline]] Value neutral() const override { return _neutral; }
    [[gnu::always_inline]] Value add(const Value& a, const Value& b) const override
    {
        return _add(a, b);
    }
    [[gnu::always_inline]] bool cond(const Item& e) const override { return _cond(e); }

private:
    const Value& _neutral;
    Add& _add;
    Func& _func;
    Cond& _cond;
};

/// InPlaceSummation with add() calling `add(result, func(e))`, neutral()
/// handing out `start` and cond() calling `cond`.
template <typename Item, typename Value, typename Add, typename Func, typename Cond>
class InPlaceSummationCall final : public InPlaceSummation<Item, Value> {
public:
    /// Borrows the arguments, which must outlive the procedure; `start` is
    /// moved into the result by the one run() of the call.
    InPlaceSummationCall(Value& start, Add& add, Func& func, Cond& cond)
        : _start(start), _add(add), _func(func), _cond(cond)
    {
    }

protected:
    [[gnu::always_inline]] void add(Value& result, const Item& e) const override
    {
        _add(result, _func(e));
    }
    /// `start`, moved: called once, by the call's one run().
    [[gnu::always_inline]] Value neutral() const override { return std::move(_start); }
    [[gnu::always_inline]] bool cond(const Item& e) const override { return _cond(e); }

private:
    Value& _start;
    Add& _add;
    Func& _func;
    Cond& _cond;
};

/// A pattern whose hooks are func(), from Item to Value, and cond():
/// Copying or Partitioning, with them calling `func` and
/// `cond`.
template <typename Pattern, typename Item, typename Value, typename Func, typename Cond>
class FuncCondCall final : public Pattern {
public:
    /// Borrows `func` and `cond`, which must outlive the procedure.
    FuncCondCall(Func& func, Cond& cond) : _func(func), _cond(cond) {}

protected:
    /// `func(e)`.
    [[gnu::always_inline]] Value func(const Item& e) const override { return _func(e); }
    /// `cond(e)`.
    [[gnu::always_inline]] bool cond(const Item& e) const override { return _cond(e); }

private:
    Func& _func;
    Cond& _cond;
};

/// MaximumSearch under Compare with func() and cond() calling `func` and
/// `cond`; body() hands MaximumSearch::consider() what `func` returns as it
/// is, so that where it is the item itself (ItemItself, a reference) nothing
/// is copied but a new best. The calling order is MaximumSearch's.
template <typename Item, typename Value, typename Compare, typename Func, typename Cond>
class MaximumCall final : public MaximumSearch<Item, Value, Compare> {
public:
    /// Borrows `func` and `cond`, which must outlive the procedure.
    MaximumCall(Func& func, Cond& cond) : _func(func), _cond(cond) {}

protected:
    /// If cond(e), considers func(e), as MaximumSearch's body() does.
    [[gnu::always_inline]] void body(const Item& e) override
    {
        if (!_cond(e)) {
            return;
        }
        this->consider(_func(e), e);
    }
    /// `func(e)`.
    [[gnu::always_inline]] Value func(const Item& e) const override { return _func(e); }
    /// `cond(e)`.
    [[gnu::always_inline]] bool cond(const Item& e) const override { return _cond(e); }

private:
    Func& _func;
    Cond& _cond;
};

/// Whether a Value is copied as cheaply as a reference is passed: one that
/// can be copied as its bytes and is no larger than two pointers.
template <typename Value>
constexpr bool copiedAsBytes = std::is_trivially_copyable_v<Value> &&
                               sizeof(Value) <= 2 * sizeof(void*);

/// Writing to `out` with func() and cond() calling `func` and `cond`, where
/// a Value is copied as its bytes (an int: the code is that of Writing's own
/// body())...
template <typename Item,
          typename Value,
          typename Func,
          typename Cond,
          bool inPlace = !copiedAsBytes<Value>>
class WritingCall final : public Writing<Item, Value> {
public:
    /// Writes to `out`, each value followed by `separator`; borrows `out`,
    /// `func` and `cond`, which must outlive the procedure.
    WritingCall(std::ostream& out, std::string separator, Func& func, Cond& cond)
        : Writing<Item, Value>(out, std::move(separator)), _func(func), _cond(cond)
    {
    }

protected:
    [[gnu::always_inline]] Value func(const Item& e) const override { return _func(e); }
    [[gnu::always_inline]] bool cond(const Item& e) const override { return _cond(e); }

private:
    Func& _func;
    Cond& _cond;
};

/// ... and for any other Value with a body() that writes what `func`
/// returns as it is, so that where it is the item itself (ItemItself, a
/// reference) nothing is copied. The calling order is Writing's.
template <typename Item, typename Value, typename Func, typename Cond>
class WritingCall<Item, Value, Func, Cond, true> final : public Writing<Item, Value> {
public:
    /// Writes to `out`, each value followed by `separator`; borrows `out`,
    /// `func` and `cond`, which must outlive the procedure.
    // Both members are initialised: cppcheck misreads the specialisation.
    // cppcheck-suppress uninitMemberVar
    WritingCall(std::ostream& out, std::string separator, Func& func, Cond& cond)
        : Writing<Item, Value>(out, std::move(separator)), _func(func), _cond(cond)
    {
    }

protected:
    /// If cond(e), writes func(e), as Writing's body() does.
    [[gnu::always_inline]] void body(const Item& e) override
    {
        if (_cond(e)) {
            this->writeValue(_func(e));
        }
    }
    [[gnu::always_inline]] Value func(const Item& e) const override { return _func(e); }
    [[gnu::always_inline]] bool cond(const Item& e) const override { return _cond(e); }

private:
    Func& _func;
    Cond& _cond;
};

}  // namespace faktorialis::detail

#endif  // C++17
#endif
