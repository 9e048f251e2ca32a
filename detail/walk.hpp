/// @file
/// @brief Walk: the loop of Procedure::run() (procedure.hpp) and of the
/// patterns' own run(), written once; the check that a hook is not
/// overridden, OwnHooks.
///
/// @class faktorialis::detail::Walk
/// run() as procedure.hpp documents it, init(), first() and then loopCond(),
/// body() and next() while loopCond() holds, with every call into the
/// procedure and its enumerator in that order, taken so that the optimiser
/// sees which objects each call goes to:
///  - the enumerator is called through a local, the one run() started on,
///    not through _enor, which any call it can't see into may change;
///  - after each call of the enumerator, and after each hook once the
///    replacement check says that no enumerator has been lent since, a
///    TypesUnchanged (typesunchanged.hpp) tells the optimiser that the
///    call changed the dynamic type of neither object: then every later call
///    is direct at once wherever the types are known, rather than each only
///    once the one before it has been inlined;
///  - where loopCond() is the default (OwnHooks), the test of a step asks
///    the enumerator itself, through the same local;
///  - where the enumerator holds its items (held(), enumerator.hpp) and an
///    item is more than a small value copied as its bytes, each item is
///    read there, by reference: held() in place of each current() call.
///
/// The replacement check: the procedure counts the calls of its
/// addEnumerator(); after each hook the walk compares _enor and that count
/// with those at the start. Where either changed, a hook has replaced the
/// enumerator (even by an object in the old one's storage), and the rest of
/// the run, from the call that comes next, is the slow walk: through _enor
/// at every call, assuming nothing.
///
/// Every function is always inlined: run() then hands the procedure to no
/// call the optimiser can't see into, where GCC would take every object the
/// procedure reaches as changeable by any call left indirect, and couldn't
/// see through an enumerator built on enumerators to its sources.
///
/// ownLoopCond() and ownFirst() of OwnHooks tell where a hook is the one of
/// a given class, so that the walk may call that one directly:
///
/// @code
/// #include "counting.hpp"
///
/// class NoWalk : public Counting<int> {
/// protected:
///     bool loopCond() const override { return false; }
/// };
///
/// NoWalk pr;
/// using Skeleton = Procedure<int, unsigned long long>;
/// const bool own = faktorialis::detail::OwnHooks<Skeleton>::ownLoopCond(&pr);
/// use(own);                         // own == false: NoWalk has its own
/// @endcode
///
/// Cost: nothing beyond the hooks' and the enumerator's calls where those are
/// inlined: the checks fold away. The walk holds one pointer and one count.
#ifndef FAKTORIALIS_DETAIL_WALK_HPP
#define FAKTORIALIS_DETAIL_WALK_HPP

#if __cplusplus < 201703L
#error "faktorialis needs C++17 or later (-std=c++17)"
#else

#include <cstddef>
#include <type_traits>

#include "../enumerator.hpp"
#include "typesunchanged.hpp"

namespace faktorialis::detail {

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpedantic"
#pragma GCC diagnostic ignored "-Wpmf-conversions"
#endif

/// ownLoopCond(), ownFirst(): whether `object`'s loopCond() or first() is Own's own, not an
/// override below it, where the compiler can tell (GCC, through its bound member function
/// pointers); false elsewhere. A constant wherever the dynamic type of `object` is known. Derived
/// from Own only to name its protected hooks.
template <typename Own>
class OwnHooks : public Own {
public:
    /// Whether object->loopCond() calls Own::loopCond.
    [[gnu::always_inline]] static bool ownLoopCond(const Own* object)
    {
        return own<&OwnHooks::loopCond>(object);
    }
    /// Whether object->first() calls Own::first.
    [[gnu::always_inline]] static bool ownFirst(Own* object)
    {
        return own<&OwnHooks::first>(object);
    }

private:
    // The function `object->*hook` calls, against `hook` itself. With GCC
    // the member pointer must be a constant written here, inside the pragmas
    // (the warning is given where it is written).
    template <auto hook, typename Object>
    [[gnu::always_inline]] static bool own(Object* object)
    {
#if defined(__GNUC__) && !defined(__clang__)
        using Function = void (*)(Object*);
        return reinterpret_cast<Function>(object->*hook) == reinterpret_cast<Function>(hook);
#else
        static_cast<void>(object);
        return false;
#endif
    }
};

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

/// The walk of run() over a Procedure (procedure.hpp) whose items are Items;
/// a friend of Procedure, for its hooks, _enor and the count of lendings.
template <typename Item, typename Procedure>
class Walk {
public:
    /// The test of one step, on `enor`: unless `known` says it is false,
    /// end(); then the item, in place where the enumerator holds it
    /// (held()) and otherwise from one current() call, whileCond(item) and,
    /// if that accepts the item, decide(item), whose answer it returns. The
    /// default loopCond() decides nothing (decide returns true); a pattern
    /// that takes its decision before body(), as LinearSearch does, passes
    /// its own. An item held in place that whileCond() has taken with the
    /// enumerator it replaced is not decided on.
    template <typename Decide>
    [[gnu::always_inline]] static bool
    loopCondOn(const Procedure& procedure, const Enumerator<Item>& enor, bool known, Decide decide)
    {
        const TypesUnchanged kept(&procedure, &enor);
        if (!known) {
            const bool end = enor.end();
            kept.hold();
            if (end) {
                return false;
            }
        }
        if constexpr (readsHeld) {
            const Item* const held = enor.held();
            kept.hold();
            if (held != nullptr) {
                const Lent lent{procedure._enor, procedure._lendings};
                return test(
                    procedure, *held, [&](const Item& item) __attribute__((always_inline)) {
                        return replaced(procedure, lent) || decide(item);
                    });
            }
        }
        const Item item = enor.current();
        kept.hold();
        return test(procedure, item, decide);
    }

    /// run() as documented, asking settled() after each body(): a pattern's
    /// run() passes the state from which on its body() is simpler, such as
    /// "an item has qualified", and from there the loop is a second copy in
    /// which the optimiser knows it. The hooks are called as by run(); the
    /// test of each step is loopCondOn() on the enumerator walked where
    /// loopCond() is the default, loopCond() itself where it is overridden.
    template <typename Settled>
    [[gnu::always_inline]] static void runUntilSettled(Procedure& procedure, Settled settled)
    {
        // Where loopCond() is the default, the loop asks the enumerator
        // itself, through the same pointer as its other calls: GCC can then
        // tell which enumerator it is before it inlines anything.
        if (OwnHooks<Procedure>::ownLoopCond(&procedure)) {
            runWith<false>(
                procedure,
                [&procedure](const Enumerator<Item>* enor, bool known)
                    __attribute__((always_inline)) {
                        return loopCondOn(
                            procedure, *enor, known, [](const Item& /*item*/) { return true; });
                    },
                settled);
        } else {
            runWith<false>(
                procedure,
                [&procedure](const Enumerator<Item>* /*enor*/, bool /*known*/)
                    __attribute__((always_inline)) { return procedure.loopCond(); },
                settled);
        }
    }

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
    [[gnu::always_inline]] static void runWith(Procedure& procedure, More more, Settled settled)
    {
        runWith<inBlocks>(
            procedure, more, settled, [
            ](const Enumerator<Item>* enor) __attribute__((always_inline)) {
                return enor->itemsLeft();
            });
    }

    /// runWith() with `count(enor)`, asked once after first(), in place of
    /// the enumerator's itemsLeft() as the number of items the blocks take:
    /// for a pattern that has asked itemsLeft() itself, or takes fewer.
    template <bool inBlocks, typename More, typename Settled, typename Count>
    [[gnu::always_inline]] static void
    runWith(Procedure& procedure, More more, Settled settled, Count count);

private:
    /// Whether the walk asks the enumerator's held() for each item before it
    /// copies it with current(): where a copy costs more than a reference,
    /// an item that can't be copied as its bytes or is larger than two
    /// pointers. Smaller items are copied into registers, as before held().
    static constexpr bool readsHeld =
        !(std::is_trivially_copy_constructible_v<Item> && std::is_trivially_destructible_v<Item> &&
          sizeof(Item) <= 2 * sizeof(void*));

    /// loopCondOn() once it has the item in place: whileCond(item) and, if
    /// that accepts it, decide(item).
    template <typename Decide>
    [[gnu::always_inline]] static bool
    test(const Procedure& procedure, const Item& item, Decide decide)
    {
        // After a hook only the procedure is held: the hook may have
        // replaced the enumerator.
        const TypesUnchanged self(&procedure);
        const bool goOn = procedure.whileCond(item);
        self.hold();
        if (!goOn) {
            return false;
        }
        const bool decided = decide(item);
        self.hold();
        return decided;
    }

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
    [[gnu::always_inline]] static bool replaced(const Procedure& procedure, const Lent& lent)
    {
        return __builtin_expect(
            procedure._enor != lent.enor || procedure._lendings != lent.lendings, false);
    }

    /// After a hook: tells the optimiser through `kept` that the procedure
    /// and the enumerator keep their types, unless the hook has replaced the
    /// enumerator.
    template <typename Kept>
    [[gnu::always_inline]] static void
    holdUnlessReplaced(const Procedure& procedure, const Kept& kept, const Lent& lent)
    {
        if (!replaced(procedure, lent)) {
            kept.hold();
        }
    }

    /// The start of every run(): the enumerator, which it returns, then
    /// init() and first().
    /// @throw Exceptions MISSING_ENUMERATOR, before any hook, without one.
    [[gnu::always_inline]] static Lent start(Procedure& procedure);

    /// Throws MISSING_ENUMERATOR: out of line, one copy for all the
    /// procedures of this base, so that the throw adds a call to run()
    /// rather than its own code.
    [[noreturn, gnu::noinline, gnu::cold]] static void throwMissingEnumerator()
    {
        throw Procedure::MISSING_ENUMERATOR;
    }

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
            if (Walk::replaced(_procedure, _lent)) {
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
        const TypesUnchanged<2> _kept;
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
    template <typename Steps, typename More>
    [[gnu::always_inline]] static bool step(Procedure& procedure,
                                            Steps& walk,
                                            More& more,
                                            bool known,
                                            ResumePoint from = ResumePoint::LoopCond);

    /// The rest of a run() from `point` on, the steps taken through _enor:
    /// where a hook has replaced the enumerator.
    [[gnu::always_inline]] static void resumeWalk(Procedure& procedure, ResumePoint point);
};

template <typename Item, typename Procedure>
template <bool inBlocks, typename More, typename Settled, typename Count>
inline void
Walk<Item, Procedure>::runWith(Procedure& procedure, More more, Settled settled, Count count)
{
    // Where every call is inlined the walk's checks fold away.
    FastWalk walk(procedure, start(procedure));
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
                if (!step(procedure, walk, more, true) || !step(procedure, walk, more, true) ||
                    !step(procedure, walk, more, true) || !step(procedure, walk, more, true)) {
                    return;
                }
            }
        }
        // Two copies of the loop: up to the settled state, and on from it.
        // settled() reads only the procedure's state, which next() leaves as
        // it is, so it is asked after next().
        while (step(procedure, walk, more, false)) {
            if (settled()) {
                while (step(procedure, walk, more, false)) {
                }
                return;
            }
        }
    }
    ();
    if (walk.resume != ResumePoint::None) {
        resumeWalk(procedure, walk.resume);
    }
}

template <typename Item, typename Procedure>
inline typename Walk<Item, Procedure>::Lent Walk<Item, Procedure>::start(Procedure& procedure)
{
    const Lent lent{procedure._enor, procedure._lendings};
    if (__builtin_expect(lent.enor == nullptr, false)) {
        throwMissingEnumerator();
    }
    const TypesUnchanged kept(&procedure, lent.enor);
    procedure.init();
    holdUnlessReplaced(procedure, kept, lent);
    // The default first() called on the enumerator through the local, as
    // the loop's calls are: GCC then inlines it in a [[gnu::flatten]]
    // function too, where it otherwise keeps the call, the cursor in memory
    // and the loop unvectorised.
    if (OwnHooks<Procedure>::ownFirst(&procedure) && !replaced(procedure, lent)) {
        lent.enor->first();
    } else {
        procedure.first();
    }
    holdUnlessReplaced(procedure, kept, lent);
    return lent;
}

template <typename Item, typename Procedure>
template <typename Steps, typename More>
inline bool Walk<Item, Procedure>::step(
    Procedure& procedure, Steps& walk, More& more, bool known, ResumePoint from)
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
        if constexpr (readsHeld) {
            const Item* const held = walk.enor()->held();
            walk.hold();
            if (held != nullptr) {
                procedure.body(*held);
            } else {
                const Item item = walk.enor()->current();
                walk.hold();
                procedure.body(item);
            }
        } else {
            const Item item = walk.enor()->current();
            walk.hold();
            procedure.body(item);
        }
    }
    if (walk.replaced(ResumePoint::Next)) {
        return false;
    }
    walk.enor()->next();
    walk.hold();
    return true;
}

template <typename Item, typename Procedure>
inline void Walk<Item, Procedure>::resumeWalk(Procedure& procedure, ResumePoint point)
{
    SlowWalk walk(procedure);
    auto more = [&procedure](const Enumerator<Item>* /*enor*/, bool /*known*/)
        __attribute__((always_inline))
    {
        return procedure.loopCond();
    };
    for (ResumePoint from = point; step(procedure, walk, more, false, from);
         from = ResumePoint::LoopCond) {
    }
}

}  // namespace faktorialis::detail

#endif  // C++17
#endif
