/// @file
/// @brief Procedure: the skeleton of a computation that walks one enumerator,
/// every step of its loop a virtual hook.
///
/// @class faktorialis::Procedure
/// run() drives the hooks; derived classes fill them in. A pattern (such as
/// Summation in summation.hpp) defines init() and body() and declares hooks of
/// its own; a concrete computation then defines those. The loop run() drives:
///
/// @code
/// init();
/// first();                          // by default _enor->first()
/// while (loopCond()) {              // by default !_enor->end() &&
///     body(_enor->current());       //            whileCond(_enor->current())
///     _enor->next();
/// }
/// @endcode
///
/// Per item, with the default loopCond(): end(), current(), whileCond(),
/// current(), body(), next(). Where the enumerator holds its items in place
/// (held(), enumerator.hpp) and an item is more than a small value copied
/// as its bytes (a number, a pair of them), run() calls held() in place of
/// each current() and gives whileCond() and body() the held object itself.
///
/// A procedure that stops early overrides whileCond(); one that starts the walk
/// differently overrides first(); loopCond() may be replaced as a whole. For
/// instance, a pattern that counts the items before the first negative one:
///
/// @code
/// #include "intervalenumerator.hpp"
///
/// class CountNonNegative : public Procedure<int> {
/// public:
///     int count() const { return _count; }
/// protected:
///     void init() override { _count = 0; }
///     void body(const int&) override { ++_count; }
///     bool whileCond(const int& e) const override { return e >= 0; }
/// private:
///     int _count = 0;
/// };
///
/// IntervalEnumerator enor(-3, 3);
/// CountNonNegative pr;
/// pr.addEnumerator(&enor);
/// pr.run();                         // pr.count() == 0: -3 stops the walk
/// @endcode
///
/// Procedure<int> is Procedure<int, int, Greater<int>, false>: Value is Item,
/// Compare Greater<Value> and optimist false unless given.
///
/// Always write `override` on a hook: a misspelt or mistyped one (`cnd` for
/// `cond`, `int` for `const int&`) is then an error, where without it it is
/// a new function that run() never calls, and the hook it was meant to
/// replace runs silently in its place. GCC's -Wsuggest-override and Clang's
/// -Winconsistent-missing-override and -Wsuggest-override warn about an
/// override written without it; this project builds with them.
///
/// run() without an enumerator throws the value MISSING_ENUMERATOR of the
/// nested enum Exceptions, which is no std::exception: `catch (const
/// std::exception&)` doesn't catch it. Catch it by its type, named through
/// the procedure's own class. The function calls of algorithms.hpp take the
/// enumerator as an argument and can't miss it.
///
/// @code
/// #include "counting.hpp"
///
/// Counting<int> pr;                 // no addEnumerator()
/// bool missing = false;
/// try {
///     pr.run();
/// } catch (Counting<int>::Exceptions e) {
///     missing = e == Counting<int>::MISSING_ENUMERATOR;
/// }
/// // missing == true
/// @endcode
///
/// Ownership: the procedure borrows its enumerator through addEnumerator() and
/// never deletes it; the enumerator must outlive every run() that uses it.
///
/// Why run() is virtual: a pattern may give it a faster loop that calls the
/// same hooks in the same order, as LinearSearch and MaximumSearch do (a loop
/// that knows when the answer is settled, or takes four items at a time where
/// the enumerator says they are there); being virtual, that loop is the one
/// run through a Procedure reference too. Users don't override it: a
/// run() of one's own would be another computation than the one the pattern
/// documents, its hooks no longer called in the documented order (or at all),
/// its answers no longer reset by init() or kept by the pattern's rules. A
/// computation that needs another loop overrides first(), whileCond() or
/// loopCond().
///
/// @par Conventions of the patterns
/// Every pattern of the framework (Summation, Counting, MaximumSearch,
/// LinearSearch) keeps these rules, and a pattern of one's own should too:
///  - The answers' names: result() is the answer itself (Summation's fold,
///    Counting's count, LinearSearch's yes or no); found() whether some item
///    qualified (MaximumSearch); item() the item the answer came from
///    (MaximumSearch's best item, LinearSearch's deciding item); best() the
///    best value (MaximumSearch). One meaning, one name.
///  - Their form: each answer comes from a const accessor, as a const
///    reference to the member that holds it.
///  - Their start: the members behind the answers get the state before the
///    first run() from default member initialisers (a constructor may take
///    another start, as Summation's does); init() resets them at the start of
///    every run().
///  - How long an answer is valid: as long as the procedure lives, and the
///    reference to it with it; the next run() overwrites it.
///  - After an exception from a hook or from the enumerator, which run()
///    lets pass unchanged: each answer holds what it held when the exception
///    was thrown, the state the run had reached; nothing is rolled back.
///  - A header's sections, in this order: what the class is for, an
///    example, the answers, the hooks in the order run() calls them, the
///    requirements on the types, the cost.
///
/// Cost: where the compiler sees the dynamic types of the procedure and of the
/// enumerator where run() is called (both built as locals of the calling
/// function, or otherwise known there), run() and every hook are called
/// directly and inlined, and the walk costs what a hand-written loop or the
/// std algorithm does: in any function, main() included, with any number of
/// classes in the file and no attribute or flag. Where they can't be seen (a
/// procedure run through a base reference from code compiled elsewhere) each
/// step is a handful of virtual calls, many times a hand loop's time for
/// small hooks (bench/README.md, usercode_bench's Hidden rows). Nothing is
/// allocated, except the exception object of a run() without an enumerator,
/// and no item copied where the enumerator holds its items (held()); over
/// any other enumerator each item is copied by each current() call.
///
/// What the fast path assumes of lent objects, the one place it is stated:
///  - the procedure keeps its dynamic type from the start of run() to its
///    return: no hook ends its life and creates another object in its
///    storage;
///  - the lent enumerator keeps its dynamic type for as long as it is the one
///    lent. A hook may replace it by any object at any address, in the old
///    one's storage too (std::variant's emplace(), a std::unique_ptr reset
///    whose new object gets the old address), if it lends the new one with
///    addEnumerator() before the procedure calls the enumerator again; every
///    later step then uses the new one. A hook that assigns _enor itself
///    instead is noticed only where the address changes;
///  - an enumerator's own operations never lend one;
///  - a hook given an item held in place (held()) sees it as it is: one that
///    moves the enumerator itself (its next()) or changes what it walks
///    sees the item change. After a hook has replaced the enumerator, the
///    walk uses no item of the old one: an item whileCond() accepted is then
///    not decided on by a pattern that decides in loopCond() (LinearSearch).
/// run() checks, after each hook, whether addEnumerator() has been called
/// (a count it keeps) or _enor changed, and only then goes on trusting the
/// types (detail/walk.hpp); where every call is inlined the checks cost
/// nothing.
///
/// GCC 12 (and, untested, later GCC) with -O2 or -O3 takes an out-of-line
/// call that only copies one member of class type onto another of the same
/// object (`_cur = _from` in an enumerator's first() or next()) as leaving
/// the object unchanged: a second run over a local enumerator then sees
/// nothing, a walk may never end. The faktorialis::framework target of CMake
/// and the Meson dependency pass -fno-ipa-modref with GCC, which turns that
/// analysis off at no measurable cost; a build that takes the headers by
/// another way should pass it too.
///
/// Compare and optimist: no operation of the skeleton reads them; the patterns
/// derived from it give them their meaning. Compare says which of two values
/// is the better one (Greater<Value> or Less<Value>, or any class that keeps
/// the Compare contract of ordering.hpp): MaximumSearch keeps the best value
/// under it. optimist says what a search assumes before it has seen a
/// deciding item: LinearSearch<Item, true> asks whether every item has a
/// property, LinearSearch<Item, false> whether some item has it. Patterns to
/// which neither matters, such as Summation and Counting, pass Greater<Value>
/// and false, the defaults.
#ifndef FAKTORIALIS_PROCEDURE_HPP
#define FAKTORIALIS_PROCEDURE_HPP

#if __cplusplus < 201703L
#error "faktorialis needs C++17 or later (-std=c++17)"
#else

#include <cstddef>
#include <cstdint>

#include "detail/walk.hpp"
#include "enumerator.hpp"
#include "ordering.hpp"

/// The framework's classes. Their names are also declared in the global
/// namespace, unless FAKTORIALIS_NO_GLOBAL_NAMES is defined before the first
/// framework header.
namespace faktorialis {

/// The loop over one Enumerator<Item>, computing values of type Value.
/// Calling order for a user: construct the derived procedure, addEnumerator(),
/// run(), then read the result through the derived class. Not thread-safe;
/// run() is not reentrant for one object.
template <typename Item,
          typename Value = Item,
          typename Compare = Greater<Value>,
          bool optimist = false>
class Procedure {
public:
    /// The framework's error values, thrown by value.
    enum Exceptions : std::int32_t { MISSING_ENUMERATOR = 0 };

protected:
    /// The enumerator to walk; null until addEnumerator(). Not owned.
    Enumerator<Item>* _enor = nullptr;

    Procedure() {}

    /// Called once at the start of each run(), before first().
    virtual void init() = 0;
    /// Called once for each item that loopCond() accepts, in order.
    virtual void body(const Item& current) = 0;
    /// Starts the walk; by default _enor->first().
    [[gnu::always_inline]] virtual void first() { _enor->first(); }
    /// Whether the walk goes on to `current`; by default always.
    [[gnu::always_inline]] virtual bool whileCond(const Item& /*current*/) const { return true; }
    /// Whether the loop takes another step: !_enor->end() and, only then,
    /// whileCond(_enor->current()).
    [[gnu::always_inline]] virtual bool loopCond() const
    {
        return Walk::loopCondOn(*this, *_enor, false, [](const Item& /*item*/) { return true; });
    }

public:
    /// Runs the computation: init(), first(), then body(_enor->current()) and
    /// _enor->next() while loopCond() holds. Each call starts over. Virtual
    /// for the patterns' faster loops of the same calling order; not for
    /// users to override (see the class documentation). A hook
    /// may replace the enumerator with addEnumerator(): every later step
    /// uses the new one (see what the fast path assumes, above).
    /// @throw Exceptions MISSING_ENUMERATOR when no enumerator has been added
    ///        (or a null one was), before any hook is called.
    /// Exceptions from hooks or the enumerator pass out unchanged.
    [[gnu::always_inline]] virtual void run();

    /// Lends `en` to the procedure, replacing any earlier one. `en` is not
    /// owned and must outlive every run() that uses it; null is stored as is.
    /// An override calls this one to store `en`.
    ///
    /// Always inlined: GCC inlines a function's run() calls first, and once
    /// the function's estimated size passes its limit it inlines nothing
    /// else early; an addEnumerator() left a call then hides which
    /// enumerator run() walks, and every call of it stays a call.
    [[gnu::always_inline]] virtual void addEnumerator(Enumerator<Item>* en)
    {
        _enor = en;
        ++_lendings;
    }

    virtual ~Procedure() {}

protected:
    /// The walk of run() (detail/walk.hpp), for the patterns' own run() and
    /// loopCond(): the same calls in the same order, in loops the optimiser
    /// sees through.
    using Walk = detail::Walk<Item, Procedure>;

    /// How many times addEnumerator() has been called on this object: a run
    /// that sees it change knows the enumerator was replaced, even by an
    /// object in the old one's storage.
    [[gnu::always_inline]] std::size_t lendings() const { return _lendings; }

private:
    friend Walk;

    /// Counts the calls of addEnumerator(), wrapping at SIZE_MAX.
    std::size_t _lendings = 0;
};

template <typename Item, typename Value, typename Compare, bool optimist>
inline void Procedure<Item, Value, Compare, optimist>::run()
{
    Walk::runUntilSettled(
        *this, []() __attribute__((always_inline)) { return false; });
}

}  // namespace faktorialis

#ifndef FAKTORIALIS_NO_GLOBAL_NAMES
using faktorialis::Procedure;
#endif

#endif  // C++17
#endif
