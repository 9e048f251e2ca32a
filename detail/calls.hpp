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

/// The add of sum(): `+`.
struct Plus {
    /// a + b.
    template <typename Value>
    [[gnu::always_inline]] Value operator()(const Value& a, const Value& b) const
    {
        return a + b;
    }
};

/// The Value of func over items of type Item: what it returns, decayed.
template <typename Func, typename Item>
using ValueOf = std::decay_t<std::invoke_result_t<Func&, const Item&>>;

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

/// A pattern whose hooks are func(), from Item to Value, and cond():
/// MaximumSearch, Copying or Partitioning, with them calling `func` and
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

/// Writing to `out` with func() and cond() calling `func` and `cond`.
template <typename Item, typename Value, typename Func, typename Cond>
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

}  // namespace faktorialis::detail

#endif  // C++17
#endif
