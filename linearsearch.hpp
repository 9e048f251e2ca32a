/// @file
/// @brief LinearSearch: the pattern that asks whether some item of an
/// enumeration has a property, or whether every item has it, and stops at the
/// item that decides.
///
/// @class faktorialis::LinearSearch
/// The pessimist, LinearSearch<Item> (optimist = false), asks "is there an
/// item with cond()?"; the optimist, LinearSearch<Item, true>, asks "do all
/// items have cond()?". A concrete search defines cond(), the property. The
/// first multiple of 7 in [20, 30], and whether all of [1, 9] is below 10:
///
/// @code
/// #include "intervalenumerator.hpp"
///
/// class MultipleOfSeven : public LinearSearch<int> {
/// protected:
///     bool cond(const int& e) const override { return e % 7 == 0; }
/// };
/// class AllBelowTen : public LinearSearch<int, true> {
/// protected:
///     bool cond(const int& e) const override { return e < 10; }
/// };
///
/// IntervalEnumerator enor(20, 30);
/// MultipleOfSeven pr;
/// pr.addEnumerator(&enor);
/// pr.run();                         // pr.result() == true, pr.item() == 21
///
/// IntervalEnumerator digits(1, 9);
/// AllBelowTen all;
/// all.addEnumerator(&digits);
/// all.run();                        // all.result() == true, all.item() == 0
/// @endcode
///
/// The answers: the pessimist stops at the first item that has cond():
/// result() is true and item() is that item; if there is none, result() is
/// false. The optimist stops at the first item that hasn't: result() is
/// false and item() is that item; if there is none, result() is true, also
/// on an empty enumeration. When no item decides, item() is the value-initialised Item() (0 for
/// arithmetic types); result() is then `optimist`. Before the first run()
/// both are what an empty enumeration gives. A whileCond() override that
/// rejects an item ends the search there undecided, as if the enumeration
/// ended before that item.
///
/// The enumerator is never touched past the deciding item: the search neither
/// calls next() after it nor current() of a later item, so the enumerator is
/// left on it and a caller may go on from there. Since run() calls next()
/// after every body(), the decision is taken before body(), in
/// loopCond(). That hook is const, as every inspector of the skeleton is, so
/// it records the answer in the two mutable members behind result() and
/// item(); they are written only from within run(), once when init() starts
/// the run and at most once more when the deciding item is met.
///
/// Hooks, in the order run() calls them for each item: loopCond() calls end(),
/// current(), whileCond(item) and, if that accepts the item, cond(item); body()
/// does nothing. A concrete search defines cond() and may override the
/// skeleton's whileCond() and first(); an override of loopCond() replaces the
/// search itself and must call LinearSearch::loopCond() to keep it.
///
/// Four items at a time: run() asks the enumerator's itemsLeft() once, after
/// first(), and where it promises n items (RangeEnumerator over a vector or an
/// array tells), takes n / 4 times four items without asking end(), as
/// std::find_if does over random-access iterators; loopCond() is still called
/// for each item. The last items, fewer than four, and every item of an
/// enumerator that doesn't tell, are walked with end() asked before each.
/// Hooks must therefore not move the enumerator themselves (call its next()):
/// the count taken at the start would no longer hold. Replacing it with
/// addEnumerator() is allowed; the new one is asked end() before each item.
///
/// Item must be default-constructible and copy-assignable.
///
/// Cost: per item the skeleton's calls and one cond(), like std::find_if and
/// std::all_of, with end() replaced by a count once per four items where the
/// enumerator tells how many are left; the deciding item is copied once. One
/// bool, one Item and one pointer are held, nothing is allocated.
#ifndef FAKTORIALIS_LINEARSEARCH_HPP
#define FAKTORIALIS_LINEARSEARCH_HPP

#if __cplusplus < 201703L
#error "faktorialis needs C++17 or later (-std=c++17)"
#else

#include <cstddef>
#include <utility>

#include "procedure.hpp"

namespace faktorialis {

/// Searches the enumeration for the first item whose cond() differs from
/// `optimist`: with optimist = false, whether some item has cond(); with
/// optimist = true, whether all items have it.
template <typename Item, bool optimist = false>
class LinearSearch : public Procedure<Item, bool, Greater<bool>, optimist> {
public:
    /// Until the first run(), result() is `optimist` and item() is Item(),
    /// the answer for an empty enumeration.
    LinearSearch() {}

    /// The answer of the last run(): for the pessimist whether some item had
    /// cond(), for the optimist whether every item had it. Valid as long as
    /// the procedure lives; the next run() overwrites it.
    const bool& result() const { return _result; }
    /// The item that decided the last run(): the first item whose cond() was
    /// not `optimist`. Item() when no item decided. Valid as long as the
    /// procedure lives; the next run() overwrites it.
    const Item& item() const { return _item; }

protected:
    /// Starts undecided: result() becomes `optimist` and item() Item().
    [[gnu::always_inline]] void init() override
    {
        _result = optimist;
        _item = Item();
    }

    /// Does nothing: every item that reaches body() has left the question
    /// open, and the decision is taken in loopCond().
    [[gnu::always_inline]] void body(const Item& /*e*/) override {}

    /// Whether the walk goes on: false at the end of the enumeration, at an
    /// item that whileCond() rejects, and at the deciding item, which it
    /// records (result() becomes !optimist and item() the item) before the
    /// enumerator can move past it. Calls end(), unless run() knows it is
    /// false, then current() once and whileCond() and cond() with that item.
    [[gnu::always_inline]] bool loopCond() const override
    {
        return decideOn(*this->_enor,
                        _known != nullptr && _known == this->_enor &&
                            _knownLendings == this->lendings());
    }

    /// The property searched for. Called once per item that the walk reaches,
    /// in enumeration order, up to and including the deciding item.
    virtual bool cond(const Item& e) const = 0;

public:
    /// Runs the search, as Procedure::run() does, four items at a time as
    /// far as the enumerator's itemsLeft() says they are there.
    [[gnu::always_inline]] void run() override
    {
        // The search leaves early by itself: no state settles the loop.
        const auto never = []() __attribute__((always_inline))
        {
            return false;
        };
        if (detail::OwnHooks<LinearSearch>::ownLoopCond(this)) {
            LinearSearch::Walk::template runWith<true>(
                *this,
                [this](const Enumerator<Item>* enor, bool known)
                    __attribute__((always_inline)) { return decideOn(*enor, known); },
                never);
        } else {
            // loopCond() may be overridden: it is called, and learns from
            // _known that end() is false.
            LinearSearch::Walk::template runWith<true>(
                *this,
                [this](const Enumerator<Item>* enor, bool known) __attribute__((always_inline)) {
                    const Known mark(*this, known ? enor : nullptr);
                    return this->loopCondHook();
                },
                never);
        }
    }

private:
    /// loopCond() as a virtual call through a member pointer: GCC then
    /// resolves it only where it knows the procedure's type, and doesn't
    /// also inline LinearSearch's own loopCond() on a guess next to the
    /// loop that already runs it (see run()).
    [[gnu::always_inline]] bool loopCondHook() const
    {
        bool (LinearSearch::*hook)() const = &LinearSearch::loopCond;
        return (this->*hook)();
    }

    /// Notes for the length of one loopCond() call the enumerator of which
    /// run() knows that end() is false, or none.
    class Known {
    public:
        [[gnu::always_inline]] Known(const LinearSearch& search, const Enumerator<Item>* enor)
            : _search(search)
        {
            _search._known = enor;
            _search._knownLendings = search.lendings();
        }
        [[gnu::always_inline]] ~Known() { _search._known = nullptr; }
        Known(const Known&) = delete;
        Known& operator=(const Known&) = delete;

    private:
        const LinearSearch& _search;
    };

    /// What loopCond() does, on `enor`; with `known`, end() is known to be
    /// false and isn't asked: the skeleton's test of a step, deciding on the
    /// item with cond().
    [[gnu::always_inline]] bool decideOn(const Enumerator<Item>& enor, bool known) const
    {
        return LinearSearch::Walk::loopCondOn(
            *this, enor, known, [this](const Item& e) __attribute__((always_inline)) {
                // One item at most decides: the compilers lay the loop out for
                // the others, as they do the hand loop's early return.
                if (__builtin_expect(cond(e) == optimist, true)) {
                    return true;
                }
                _result = !optimist;
                _item = e;
                return false;
            });
    }

    mutable bool _result = optimist;
    mutable Item _item{};
    /// Within run(), the enumerator whose end() is known to be false for the
    /// loopCond() being called; null elsewhere.
    mutable const Enumerator<Item>* _known = nullptr;
    /// lendings() when _known was set: a lending since makes it stale.
    mutable std::size_t _knownLendings = 0;

    // How runParallel() (parallel.hpp) joins the parts of a LinearSearch: a
    // part's answer is whether an item of it decided and that item; a
    // deciding part decides the whole, so the parts after it aren't
    // started, and of two the earlier's decision stays.
protected:
    /// What runParallel() (parallel.hpp) takes of one part's walk.
    struct ParallelPart {
        bool decided;  ///< whether an item of the part decided
        Item item;     ///< the deciding item, or Item()
    };
    /// The answers of one part's walk, taken from the copy that walked it,
    /// on that part's thread, after its run().
    ParallelPart parallelPart() { return {_result != optimist, std::move(_item)}; }
    /// Whether `part` decided the search: the parts after it aren't started.
    bool parallelDecides(const ParallelPart& part) const { return part.decided; }
    /// Joins `later`, the answers of the part that follows those of `into`,
    /// into `into`, as the walk of both parts would have given them.
    void parallelJoin(ParallelPart& into, ParallelPart&& later) const
    {
        if (!into.decided) {
            into = std::move(later);
        }
    }
    /// Leaves the answers of every part joined in the procedure, as run()
    /// leaves them.
    void parallelSettle(ParallelPart&& all)
    {
        _result = all.decided ? !optimist : optimist;
        _item = std::move(all.item);
    }
};

}  // namespace faktorialis

#ifndef FAKTORIALIS_NO_GLOBAL_NAMES
using faktorialis::LinearSearch;
#endif

#endif  // C++17
#endif
