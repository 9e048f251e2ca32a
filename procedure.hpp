// procedure.hpp - Procedure: the skeleton of a computation that walks one
// enumerator, every step of its loop a virtual hook.
//
// run() is fixed; derived classes fill in the hooks. A pattern (such as
// Summation in summation.hpp) defines init() and body() and declares hooks of
// its own; a concrete computation then defines those. The loop run() drives:
//
//   init();
//   first();                          // by default _enor->first()
//   while (loopCond()) {              // by default !_enor->end() &&
//       body(_enor->current());       //            whileCond(_enor->current())
//       _enor->next();
//   }
//
// A procedure that stops early overrides whileCond(); one that starts the walk
// differently overrides first(); loopCond() may be replaced as a whole. For
// instance, a pattern that counts the items before the first negative one:
//
//   class CountNonNegative : public Procedure<int, int, Greater<int>, false> {
//   public:
//       int count() const { return _count; }
//   protected:
//       void init() override { _count = 0; }
//       void body(const int&) override { ++_count; }
//       bool whileCond(const int& e) const override { return e >= 0; }
//   private:
//       int _count = 0;
//   };
//
//   IntervalEnumerator enor(-3, 3);
//   CountNonNegative pr;
//   pr.addEnumerator(&enor);
//   pr.run();                         // pr.count() == 0: -3 stops the walk
//
// Ownership: the procedure borrows its enumerator through addEnumerator() and
// never deletes it; the enumerator must outlive every run() that uses it.
//
// Cost: with the default hooks each element costs six virtual calls of the
// skeleton (loopCond, end, current, whileCond, current, body) plus next(),
// a few nanoseconds an element. Where the compiler sees the dynamic types of
// the procedure and the enumerator, it can call and inline every hook
// directly and the walk costs what a hand-written loop does. To get there,
// build both objects as locals of a function other than main() and run them
// there; mark that function [[gnu::flatten]] for GCC, and compile with
// -fstrict-vtable-pointers for Clang (main.cpp does both). Nothing is
// allocated, except the exception object of a run() without an enumerator.
//
// Compare and optimist: no operation of the skeleton reads them; the patterns
// derived from it give them their meaning. Compare says which of two values
// is the better one (Greater<Value> in greater.hpp, Less<Value> in less.hpp):
// MaximumSearch keeps the best value under it. optimist says what a search
// assumes before it has seen a deciding item: LinearSearch<Item, true> asks
// whether every item has a property, LinearSearch<Item, false> whether some
// item has it. Patterns to which neither matters, such as Summation and
// Counting, pass Greater<Value> and false.
#ifndef FAKTORIALIS_PROCEDURE_HPP
#define FAKTORIALIS_PROCEDURE_HPP

#include <cstdint>
#include <cstring>

#include "enumerator.hpp"
#include "greater.hpp"

/// The loop over one Enumerator<Item>, computing values of type Value.
/// Calling order for a user: construct the derived procedure, addEnumerator(),
/// run(), then read the result through the derived class. Not thread-safe;
/// run() is not reentrant for one object.
template <typename Item, typename Value, typename Compare, bool optimist>
class Procedure {
public:
    /// The framework's error values, thrown by value.
    enum Exceptions : std::int32_t { MISSING_ENUMERATOR = 0 };

protected:
    /// The enumerator to walk; null until addEnumerator(). Not owned.
    Enumerator<Item>* _enor;

    Procedure() : _enor(nullptr) {}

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
    [[gnu::always_inline]] virtual bool loopCond() const { return loopCondOn(*_enor); }

    /// What the default loopCond() does, on `enor`: !enor.end() and, only
    /// then, whileCond(enor.current()).
    [[gnu::always_inline]] bool loopCondOn(const Enumerator<Item>& enor) const
    {
        const TypesUnchanged kept(this, &enor);
        const bool end = enor.end();
        kept.hold();
        if (end) {
            return false;
        }
        const Item item = enor.current();
        kept.hold();
        return whileCond(item);
    }

    /// run() as documented, with settled() asked after each body(): a
    /// pattern's run() passes the state after which its body() is simpler,
    /// such as "an item has been found", and from there on the loop is a
    /// second copy where the optimiser knows it. Calls the same hooks in the
    /// same order as run() does without it.
    template <typename Settled>
    [[gnu::always_inline]] void runUntilSettled(Settled settled);

    /// runUntilSettled() with `more(enor)` in place of loopCond(), where
    /// `enor` is the enumerator the procedure walks. A pattern whose
    /// loopCond() is `more(*_enor)` calls it from run(), so that the
    /// optimiser sees which enumerator each call goes to, and its type.
    template <typename More, typename Settled>
    [[gnu::always_inline]] void runWith(More more, Settled settled);

    /// Whether `procedure`'s loopCond() is `loopCond` of `Own`, no class
    /// below it overriding it, when the compiler can tell (GCC); false when
    /// it can't. Constant wherever the dynamic type of `procedure` is known.
    template <typename Own, bool (Own::*loopCond)() const>
    [[gnu::always_inline]] static bool ownLoopCond(const Own* procedure);

    /// Tells the optimiser, after each call of a hook or of the enumerator
    /// within run(), that the call changed the dynamic type of neither the
    /// procedure nor the enumerator it was walking: then every later call is
    /// direct at once, wherever their types are known, rather than one more
    /// for each call the optimiser has already inlined. GCC assumes it of
    /// every declared object; Clang is told, and elsewhere this does nothing.
    ///
    /// It holds for every program that keeps the contracts: the only way to
    /// change an object's dynamic type is to end its life and create another
    /// object in its storage. A hook that did so to the procedure would leave
    /// run() working on an object that is gone (unless the new object has the
    /// same type, and then its vtable pointer is the same); to the enumerator,
    /// it would end the life of an enumerator before the end of a run() that
    /// uses it. So: a hook never destroys and re-creates the procedure or its
    /// enumerator in place. What is compared are the first pointer-sized bytes
    /// of each object, where the C++ ABI of GCC and Clang keeps the vtable
    /// pointer of a polymorphic class without bases, such as Procedure and
    /// Enumerator; they are read as bytes, which is defined for any object.
    class TypesUnchanged {
    public:
#if defined(__clang__)
        /// Notes the vtable pointers of `procedure` and of `enor`.
        [[gnu::always_inline]] TypesUnchanged(const Procedure* procedure,
                                              const Enumerator<Item>* enor)
            : _procedure(procedure), _enor(enor), _word(wordOf(procedure)), _enorWord(wordOf(enor))
        {
        }

        /// After a call: the noted vtable pointers are unchanged.
        [[gnu::always_inline]] void hold() const
        {
            const void* const word = wordOf(_procedure);
            __builtin_assume(word == _word);
            const void* const enorWord = wordOf(_enor);
            __builtin_assume(enorWord == _enorWord);
        }

    private:
        /// The first pointer-sized bytes of `object`.
        [[gnu::always_inline]] static const void* wordOf(const void* object)
        {
            const void* word = nullptr;
            std::memcpy(&word, object, sizeof word);
            return word;
        }

        const Procedure* _procedure;
        const Enumerator<Item>* _enor;
        const void* _word;
        const void* _enorWord;
#else
        /// Nothing to note.
        [[gnu::always_inline]] TypesUnchanged(const Procedure* /*procedure*/,
                                              const Enumerator<Item>* /*enor*/)
        {
        }
        /// Nothing to tell.
        [[gnu::always_inline]] void hold() const {}
#endif
    };

public:
    /// Runs the computation: init(), first(), then body(_enor->current()) and
    /// _enor->next() while loopCond() holds. Each call starts over.
    /// @throw Exceptions MISSING_ENUMERATOR when no enumerator has been added
    ///        (or a null one was), before any hook is called.
    /// Exceptions from hooks or the enumerator pass out unchanged.
    [[gnu::always_inline]] virtual void run();

    /// Lends `en` to the procedure, replacing any earlier one. `en` is not
    /// owned and must outlive every run() that uses it; null is stored as is.
    virtual void addEnumerator(Enumerator<Item>* en)
    {
        _enor = en;
    }

    virtual ~Procedure() {}

private:
    /// Where resumeWalk() goes on.
    enum class ResumePoint { LoopCond, Current, Next };
    /// The rest of a run() from `step` on, once a hook has replaced the enumerator.
    void resumeWalk(ResumePoint step);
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
    if (ownLoopCond<Procedure, &Procedure::loopCond>(this)) {
        runWith(
            [this](const Enumerator<Item>& enor)
                __attribute__((always_inline)) { return loopCondOn(enor); },
            settled);
    } else {
        runWith(
            [this](const Enumerator<Item>& /*enor*/)
                __attribute__((always_inline)) { return loopCond(); },
            settled);
    }
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
}

template <typename Item, typename Value, typename Compare, bool optimist>
template <typename More, typename Settled>
inline void Procedure<Item, Value, Compare, optimist>::runWith(More more, Settled settled)
{
    // The loop calls the enumerator through a local, so that the optimiser
    // knows which one it is; every time the loop is about to call it, or
    // loopCond() to read _enor, it checks that no call has replaced _enor
    // and, if one has, goes on in resumeWalk() with the new one. Where every
    // call is inlined the checks fold away.
    Enumerator<Item>* const enor = _enor;
    if (enor == nullptr) {
        throw MISSING_ENUMERATOR;
    }
    const TypesUnchanged kept(this, enor);
    init();
    kept.hold();
    first();
    kept.hold();
    for (;;) {
        if (_enor != enor) {
            resumeWalk(ResumePoint::LoopCond);
            return;
        }
        const bool goOn = more(*enor);
        kept.hold();
        if (!goOn) {
            return;
        }
        if (_enor != enor) {
            resumeWalk(ResumePoint::Current);
            return;
        }
        const Item item = enor->current();
        kept.hold();
        body(item);
        kept.hold();
        if (_enor != enor) {
            resumeWalk(ResumePoint::Next);
            return;
        }
        if (settled()) {
            break;
        }
        enor->next();
        kept.hold();
    }
    // The same steps from next() on, once settled.
    for (;;) {
        enor->next();
        kept.hold();
        if (_enor != enor) {
            resumeWalk(ResumePoint::LoopCond);
            return;
        }
        const bool goOn = more(*enor);
        kept.hold();
        if (!goOn) {
            return;
        }
        if (_enor != enor) {
            resumeWalk(ResumePoint::Current);
            return;
        }
        const Item item = enor->current();
        kept.hold();
        body(item);
        kept.hold();
        if (_enor != enor) {
            resumeWalk(ResumePoint::Next);
            return;
        }
    }
}

template <typename Item, typename Value, typename Compare, bool optimist>
template <typename Own, bool (Own::*loopCond)() const>
inline bool Procedure<Item, Value, Compare, optimist>::ownLoopCond(const Own* procedure)
{
#if defined(__GNUC__) && !defined(__clang__)
    // GCC's bound member function pointer extension: the function that
    // procedure->loopCond() calls, against the one of Own.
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

template <typename Item, typename Value, typename Compare, bool optimist>
void Procedure<Item, Value, Compare, optimist>::resumeWalk(ResumePoint step)
{
    for (;;) {
        switch (step) {
        case ResumePoint::LoopCond:
            if (!loopCond()) {
                return;
            }
            [[fallthrough]];
        case ResumePoint::Current: {
            const Item item = _enor->current();
            body(item);
        }
            [[fallthrough]];
        case ResumePoint::Next:
            _enor->next();
        }
        step = ResumePoint::LoopCond;
    }
}

#endif
