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
    virtual void first() { _enor->first(); }
    /// Whether the walk goes on to `current`; by default always.
    virtual bool whileCond(const Item& /*current*/) const { return true; }
    /// Whether the loop takes another step: !_enor->end() and, only then,
    /// whileCond(_enor->current()).
    virtual bool loopCond() const { return !_enor->end() && whileCond(_enor->current()); }

public:
    /// Runs the computation: init(), first(), then body(_enor->current()) and
    /// _enor->next() while loopCond() holds. Each call starts over.
    /// @throw Exceptions MISSING_ENUMERATOR when no enumerator has been added
    ///        (or a null one was), before any hook is called.
    /// Exceptions from hooks or the enumerator pass out unchanged.
    virtual void run();

    /// Lends `en` to the procedure, replacing any earlier one. `en` is not
    /// owned and must outlive every run() that uses it; null is stored as is.
    virtual void addEnumerator(Enumerator<Item>* en) { _enor = en; }

    virtual ~Procedure() {}
};

template <typename Item, typename Value, typename Compare, bool optimist>
void Procedure<Item, Value, Compare, optimist>::run()
{
    if (_enor == nullptr) {
        throw MISSING_ENUMERATOR;
    }
    init();
    first();
    while (loopCond()) {
        const Item item = _enor->current();
        body(item);
        _enor->next();
    }
}

#endif
