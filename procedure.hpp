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
/// step is a handful of virtual calls, 10 to 75 times a hand loop's time
/// for small hooks (bench/usercode_bench.cpp, the Hidden rows). Nothing is
/// allocated, except the exception object of a run() without an enumerator.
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
///  - an enumerator's own operations never lend one.
/// run() checks, after each hook, whether addEnumerator() has been called
/// (a count it keeps) or _enor changed, and only then goes on trusting the
/// types (detail/typesunchanged.hpp); where every call is inlined the checks
/// cost nothing.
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

#include "detail/typesunchanged.hpp"
#include "enumerator.hpp"
#include "ordering.hpp"

/// The framework's classes. Their names are also declared in the global
/// namespace, unless FAKTORIALIS_NO_GLOBAL_NAMES is defined before the first
/// framework header.
namespace faktorialis {

namespace detail {
/// runParallel()'s runner (parallel.hpp): a friend of each pattern it runs,
/// for the answers it settles and the hooks it combines parts with.
class ParallelRun;
}  // namespace detail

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
        return loopCondOn(*_enor, false, [](const Item& /*item*/) { return true; });
    }

    // For the patterns' own loopCond() and run(): the parts of run()'s fast
    // path.

    /// The test of one step, on `enor`: unless `known` says it is false,
    /// end(); then current() once, whileCond(item) and, if that accepts the
    /// item, decide(item), whose answer it returns. The default loopCond()
    /// decides nothing (decide returns true); a pattern that takes its
    /// decision before body(), as LinearSearch does, passes its own.
    template <typename Decide>
    [[gnu::always_inline]] bool
    loopCondOn(const Enumerator<Item>& enor, bool known, Decide decide) const
    {
        const detail::TypesUnchanged kept(this, &enor);
        if (!known) {
            const bool end = enor.end();
            kept.hold();
            if (end) {
                return false;
            }
        }
        const Item item = enor.current();
        kept.hold();
        // After a hook only the procedure is held: the hook may have
        // replaced the enumerator.
        const detail::TypesUnchanged self(this);
        const bool goOn = whileCond(item);
        self.hold();
        if (!goOn) {
            return false;
        }
        const bool decided = decide(item);
        self.hold();
        return decided;
    }

    /// run() as documented, asking settled() after each body(): a pattern's
    /// run() passes the state from which on its body() is simpler, such as
    /// "an item has qualified", and from there the loop is a second copy in
    /// which the optimiser knows it. The hooks are called as by run(); the
    /// test of each step is loopCondOn() on the enumerator walked where
    /// loopCond() is the default, loopCond() itself where it is overridden.
    template <typename Settled>
    [[gnu::always_inline]] void runUntilSettled(Settled settled);

    /// The loop of every run(), written once: run() as documented, with
    /// `more(enor, known)` as the test of each step in place of loopCond(),
    /// `enor` pointing to the enumerator walked, so that the optimiser sees
    /// which one each call goes to; once settled() holds after a step, the
    /// rest is walked by a second copy of the loop. With `inBlocks`, for a
    /// loop that leaves early, it first asks the enumerator's itemsLeft()
    /// and of the n items it promises takes n / 4 times four steps with
    /// `known` true, which says that end() is false and need not be asked;
    /// every other step has `known` false.
    template <bool inBlocks, typename More, typename Settled>
    [[gnu::always_inline]] void runWith(More more, Settled settled)
    {
        runWith<inBlocks>(
            more, settled, [](const Enumerator<Item>* enor) __attribute__((always_inline)) {
                return enor->itemsLeft();
            });
    }

    /// runWith() with `count(enor)`, asked once after first(), in place of
    /// the enumerator's itemsLeft() as the number of items the blocks take:
    /// for a pattern that has asked itemsLeft() itself, or takes fewer.
    template <bool inBlocks, typename More, typename Settled, typename Count>
    [[gnu::always_inline]] void runWith(More more, Settled settled, Count count);

    /// Whether `procedure`'s loopCond() is `Own`'s own `loopCond`, not an
    /// override below it, where the compiler can tell (GCC, through its
    /// bound member function pointers); false elsewhere. A constant wherever
    /// the dynamic type of `procedure` is known.
    template <typename Own, bool (Own::*loopCond)() const>
    [[gnu::always_inline]] static bool ownLoopCond(const Own* procedure);

    // After each call of the enumerator within run(), and after each hook
    // once replaced() says that no enumerator has been lent since, a
    // detail::TypesUnchanged (detail/typesunchanged.hpp) tells the optimiser
    // that the call changed the dynamic type of neither the procedure nor the
    // enumerator: then every later call is direct at once wherever the types
    // are known, rather than each only once the one before it has been
    // inlined.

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
    /// How many times addEnumerator() has been called on this object: a run
    /// that sees it change knows the enumerator was replaced, even by an
    /// object in the old one's storage.
    [[gnu::always_inline]] std::size_t lendings() const { return _lendings; }

private:
    /// Counts the calls of addEnumerator(), wrapping at SIZE_MAX.
    std::size_t _lendings = 0;

    /// The enumerator a run starts on, and the count of lendings then.
    struct Lent {
        Enumerator<Item>* enor;
        std::size_t lendings;
    };

    /// Whether a hook has replaced the enumerator `lent` since: lent another
    /// one, or lent one again (an object created in the old one's storage),
    /// or assigned _enor.
    /// Expected false: the compilers then lay out the loop for the walk
    /// that goes on, as before the check.
    [[gnu::always_inline]] bool replaced(const Lent& lent) const
    {
        return __builtin_expect(_enor != lent.enor || _lendings != lent.lendings, false);
    }

    /// After a hook: tells the optimiser through `kept` that the procedure
    /// and the enumerator keep their types, unless the hook has replaced the
    /// enumerator.
    template <typename Kept>
    [[gnu::always_inline]] void holdUnlessReplaced(const Kept& kept, const Lent& lent) const
    {
        if (!replaced(lent)) {
            kept.hold();
        }
    }

    /// The start of every run(): the enumerator, which it returns, then
    /// init() and first().
    /// @throw Exceptions MISSING_ENUMERATOR, before any hook, without one.
    [[gnu::always_inline]] Lent start();

    /// Throws MISSING_ENUMERATOR: out of line, one copy for all the
    /// procedures of this base, so that the throw adds a call to run()
    /// rather than its own code.
    [[noreturn, gnu::noinline, gnu::cold]] static void throwMissingEnumerator()
    {
        throw MISSING_ENUMERATOR;
    }

    /// Whether first() is the default one, not an override, where the
    /// compiler can tell (GCC, as ownLoopCond()); false elsewhere.
    [[gnu::always_inline]] bool ownFirst();

    /// Where a step starts, or where the fast loop left off: nowhere (it goes
    /// on, or the walk is over), or, where a hook has replaced the
    /// enumerator, the point at which resumeWalk() takes it up.
    enum class ResumePoint { None, LoopCond, Current, Next };

    /// The fast loop's walk: the enumerator run() started on, called through
    /// a local, so that the optimiser knows which one it is; at each point
    /// where a hook may have replaced it, the check, and the point at which
    /// resumeWalk() is to go on if one has.
    class FastWalk {
    public:
        [[gnu::always_inline]] FastWalk(const Procedure& procedure, const Lent& lent)
            : _procedure(procedure), _lent(lent), _kept(&procedure, lent.enor)
        {
        }
        [[gnu::always_inline]] Enumerator<Item>* enor() const { return _lent.enor; }
        /// Whether the enumerator has been replaced; if so, `point` is noted
        /// for resumeWalk(), else the types are held.
        [[gnu::always_inline]] bool replaced(ResumePoint point)
        {
            if (_procedure.replaced(_lent)) {
                resume = point;
                return true;
            }
            _kept.hold();
            return false;
        }
        /// After a call of the enumerator.
        [[gnu::always_inline]] void hold() const { _kept.hold(); }

        ResumePoint resume = ResumePoint::None;

    private:
        const Procedure& _procedure;
        const Lent _lent;
        const detail::TypesUnchanged<2> _kept;
    };

    /// The walk after a hook has replaced the enumerator: through _enor at
    /// every call, assuming nothing.
    class SlowWalk {
    public:
        [[gnu::always_inline]] explicit SlowWalk(const Procedure& procedure) : _procedure(procedure)
        {
        }
        [[gnu::always_inline]] Enumerator<Item>* enor() const { return _procedure._enor; }
        [[gnu::always_inline]] bool replaced(ResumePoint /*point*/) const { return false; }
        [[gnu::always_inline]] void hold() const {}

    private:
        const Procedure& _procedure;
    };

    /// The step of the walk, the one written: from `from` on,
    /// more(walk.enor(), known) and, if it holds, current(), body() and
    /// next(). Before each call that follows a hook it asks the walk whether
    /// the hook has replaced the enumerator, and stops there if so. True
    /// where the loop goes on.
    template <typename Walk, typename More>
    [[gnu::always_inline]] bool
    step(Walk& walk, More& more, bool known, ResumePoint from = ResumePoint::LoopCond);

    /// The rest of a run() from `point` on, the steps taken through _enor:
    /// where a hook has replaced the enumerator. Inlined too, so that
    /// run() hands the procedure to no call the optimiser can't see into:
    /// otherwise GCC takes every object the procedure reaches as changeable
    /// by any call left indirect, and can't see through an enumerator built
    /// on enumerators to its sources.
    [[gnu::always_inline]] void resumeWalk(ResumePoint point);
};

template <typename Item, typename Value, typename Compare, bool optimist>
inline void Procedure<Item, Value, Compare, optimist>::run()
{
    runUntilSettled([]() __attribute__((always_inline)) { return false; });
}

template <typename Item, typename Value, typename Compare, bool optimist>
template <typename Settled>
inline void Procedure<Item, Value, Compare, optimist>::runUntilSettled(Settled settled)
{
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpedantic"
#pragma GCC diagnostic ignored "-Wpmf-conversions"
#endif
    // Where loopCond() is the default, the loop asks the enumerator itself,
    // through the same pointer as its other calls: GCC can then tell which
    // enumerator it is before it inlines anything.
    if (ownLoopCond<Procedure, &Procedure::loopCond>(this)) {
        runWith<false>(
            [this](const Enumerator<Item>* enor, bool known) __attribute__((always_inline)) {
                return loopCondOn(*enor, known, [](const Item& /*item*/) { return true; });
            },
            settled);
    } else {
        runWith<false>(
            [this](const Enumerator<Item>* /*enor*/, bool /*known*/)
                __attribute__((always_inline)) { return loopCond(); },
            settled);
    }
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
}

template <typename Item, typename Value, typename Compare, bool optimist>
template <bool inBlocks, typename More, typename Settled, typename Count>
inline void
Procedure<Item, Value, Compare, optimist>::runWith(More more, Settled settled, Count count)
{
    // Where every call is inlined the walk's checks fold away.
    FastWalk walk(*this, start());
    [&]() __attribute__((always_inline))
    {
        if constexpr (inBlocks) {
            // Four steps a block, written out: the blocks are counted, one
            // test for four items, as std::find_if does.
            if (walk.replaced(ResumePoint::LoopCond)) {
                return;
            }
            std::size_t blocks = count(static_cast<const Enumerator<Item>*>(walk.enor())) / 4;
            walk.hold();
            for (; blocks != 0; --blocks) {
                if (!step(walk, more, true) || !step(walk, more, true) || !step(walk, more, true) ||
                    !step(walk, more, true)) {
                    return;
                }
            }
        }
        // Two copies of the loop: up to the settled state, and on from it.
        // settled() reads only the procedure's state, which next() leaves as
        // it is, so it is asked after next().
        while (step(walk, more, false)) {
            if (settled()) {
                while (step(walk, more, false)) {
                }
                return;
            }
        }
    }
    ();
    if (walk.resume != ResumePoint::None) {
        resumeWalk(walk.resume);
    }
}

template <typename Item, typename Value, typename Compare, bool optimist>
inline typename Procedure<Item, Value, Compare, optimist>::Lent
Procedure<Item, Value, Compare, optimist>::start()
{
    const Lent lent{_enor, _lendings};
    if (__builtin_expect(lent.enor == nullptr, false)) {
        throwMissingEnumerator();
    }
    const detail::TypesUnchanged kept(this, lent.enor);
    init();
    holdUnlessReplaced(kept, lent);
    // The default first() called on the enumerator through the local, as
    // the loop's calls are: GCC then inlines it in a [[gnu::flatten]]
    // function too, where it otherwise keeps the call, the cursor in memory
    // and the loop unvectorised.
    if (ownFirst() && !replaced(lent)) {
        lent.enor->first();
    } else {
        first();
    }
    holdUnlessReplaced(kept, lent);
    return lent;
}

template <typename Item, typename Value, typename Compare, bool optimist>
inline bool Procedure<Item, Value, Compare, optimist>::ownFirst()
{
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpedantic"
#pragma GCC diagnostic ignored "-Wpmf-conversions"
    using Function = void (*)(Procedure*);
    return reinterpret_cast<Function>(this->*(&Procedure::first)) ==
           reinterpret_cast<Function>(&Procedure::first);
#pragma GCC diagnostic pop
#else
    return false;
#endif
}

template <typename Item, typename Value, typename Compare, bool optimist>
template <typename Walk, typename More>
inline bool Procedure<Item, Value, Compare, optimist>::step(Walk& walk,
                                                            More& more,
                                                            bool known,
                                                            ResumePoint from)
{
    if (from == ResumePoint::LoopCond) {
        if (walk.replaced(ResumePoint::LoopCond) || !more(walk.enor(), known)) {
            return false;
        }
    }
    if (from != ResumePoint::Next) {
        if (walk.replaced(ResumePoint::Current)) {
            return false;
        }
        const Item item = walk.enor()->current();
        walk.hold();
        body(item);
    }
    if (walk.replaced(ResumePoint::Next)) {
        return false;
    }
    walk.enor()->next();
    walk.hold();
    return true;
}

template <typename Item, typename Value, typename Compare, bool optimist>
inline void Procedure<Item, Value, Compare, optimist>::resumeWalk(ResumePoint point)
{
    SlowWalk walk(*this);
    auto more = [this](const Enumerator<Item>* /*enor*/, bool /*known*/)
        __attribute__((always_inline))
    {
        return loopCond();
    };
    for (ResumePoint from = point; step(walk, more, false, from); from = ResumePoint::LoopCond) {
    }
}

template <typename Item, typename Value, typename Compare, bool optimist>
template <typename Own, bool (Own::*loopCond)() const>
inline bool Procedure<Item, Value, Compare, optimist>::ownLoopCond(const Own* procedure)
{
#if defined(__GNUC__) && !defined(__clang__)
    // The function procedure->loopCond() calls, against Own's.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpedantic"
#pragma GCC diagnostic ignored "-Wpmf-conversions"
    using Function = bool (*)(const Own*);
    return reinterpret_cast<Function>(procedure->*loopCond) == reinterpret_cast<Function>(loopCond);
#pragma GCC diagnostic pop
#else
    static_cast<void>(procedure);
    return false;
#endif
}

}  // namespace faktorialis

#ifndef FAKTORIALIS_NO_GLOBAL_NAMES
using faktorialis::Procedure;
#endif

#endif  // C++17
#endif
