/// @file
/// @brief Enumerator<Item>: the contract of a sequence visited one element at a
/// time.
///
/// @class faktorialis::Enumerator
/// Every procedure of the framework (see procedure.hpp) walks exactly one
/// enumerator and knows it only through the four operations below. To make a
/// new kind of sequence walkable, derive from Enumerator and define all four:
///
/// @code
/// class Countdown : public Enumerator<int> {
/// public:
///     explicit Countdown(int from) : _from(from) {}
///     void first() override { _ind = _from; }
///     void next() override { --_ind; }
///     bool end() const override { return _ind < 0; }
///     int current() const override { return _ind; }
/// private:
///     int _from;
///     int _ind = 0;
/// };
/// @endcode
///
/// Calling order. A procedure with the default hooks calls first() once, then
/// repeatedly end() and, while end() is false, current() any number of times
/// followed by next(). After end() has returned true it calls neither current()
/// nor next() until a new first(). end(), current(), itemsLeft() and held()
/// don't change the enumerator; first() may be called again at any time and
/// restarts the walk.
///
/// Ownership. Procedures hold an enumerator by plain pointer and never delete
/// it: whoever sets up the computation creates the enumerator, and it must
/// outlive every run that uses it. What a run assumes of it: procedure.hpp.
///
/// A fifth operation, itemsLeft(), is optional: an enumerator that knows how
/// many items it has left may say so, and a procedure may then skip end()
/// where its answer is known to be false.
///
/// Items held in place. A sixth operation, held(), is optional too, and this
/// is where what it promises is stated. An enumerator whose current() is
/// nothing but a copy of an object it holds (or points into: the element of
/// a container) may return that object's address from held(); the default
/// returns null, which says nothing. An enumerator that returns an address
/// promises that current() has no effect but its answer, that the object
/// equals what current() would return, and that it stays where it is, with
/// that value, until the next call of first() or next() (or the end of the
/// enumerator's life). A procedure's walk then reads the item once, by
/// reference, with no current() call and no copy, and gives the hooks that
/// object itself; over an enumerator that returns null it calls current()
/// as documented (procedure.hpp). RangeEnumerator over the elements of a
/// container, StreamEnumerator, RecordEnumerator and the compositions whose
/// item() gives a reference (composedenumerator.hpp) return their item:
///
/// @code
/// #include <string>
/// #include <vector>
/// #include "rangeenumerator.hpp"
/// std::vector<std::string> words{"termeszetes", "szam"};
/// RangeEnumerator enor(words);
/// enor.first();
/// const bool inPlace = enor.held() == &words[0];   // inPlace == true
/// @endcode
///
/// Splitting. An enumerator that can give any stretch of its walk as an
/// enumerator of its own may offer two more operations, neither virtual:
/// `itemCount() const`, the number of items from first() to the end, and
/// `part(from, to) const`, an object of its own class that walks the items
/// at positions [from, to) of that walk (0 is the first item), with
/// from <= to <= itemCount(). Both take and return unsigned long long; a
/// part is independent of the object it came from and of the other parts,
/// so that several parts may be walked on several threads at once.
/// runParallel() (parallel.hpp) finds them by their names and types and
/// splits the walk by them; IntervalEnumerator and RangeEnumerator over
/// random-access iterators offer them. The squares of [from, to):
///
/// @code
/// class Squares : public Enumerator<long long> {
/// public:
///     Squares(long long from, long long to) : _from(from), _to(to) {}
///     void first() override { _ind = _from; }
///     void next() override { ++_ind; }
///     bool end() const override { return _ind >= _to; }
///     long long current() const override { return _ind * _ind; }
///     unsigned long long itemCount() const
///     {
///         return _from < _to ? static_cast<unsigned long long>(_to - _from) : 0;
///     }
///     Squares part(unsigned long long from, unsigned long long to) const
///     {
///         return Squares(_from + static_cast<long long>(from),
///                        _from + static_cast<long long>(to));
///     }
/// private:
///     long long _from, _to;
///     long long _ind = 0;
/// };
///
/// Squares squares(1, 11);           // 1, 4, ..., 100
/// Squares tail = squares.part(7, 10);
/// tail.first();                     // tail.current() == 64
/// long long sum = 0;
/// for (; !tail.end(); tail.next())
///     sum += tail.current();        // 64 + 81 + 100
/// use(sum);                         // sum == 245
/// @endcode
///
/// Cost. Each operation is one virtual call; where the compiler sees the
/// dynamic type (a local object, a final class) it can call or inline it
/// directly. The class holds no data beyond the dispatch pointer.
///
/// Enumerators built on enumerators. An enumerator whose items come from
/// enumerators it borrows, its sources (the pairs of neighbours, a filter,
/// the groups of a sorted file), derives from ComposedEnumerator
/// (composedenumerator.hpp) rather than from Enumerator itself. It writes
/// start(), step(), ended() and item() in place of first(), next(), end()
/// and current(), each given a handle to each source that has the source's
/// operations; the base holds what the fast path assumes of the sources,
/// so that, with the objects as locals of the function that runs the
/// procedure, the calls into the sources are direct and inlined as well
/// (with GCC, where it can tell the sources' classes, as
/// composedenumerator.hpp says). The even items of a source:
///
/// @code
/// #include "composedenumerator.hpp"
/// #include "counting.hpp"
/// #include "rangeenumerator.hpp"
///
/// class Evens : public ComposedEnumerator<Evens, int, int> {
/// public:
///     using ComposedEnumerator::ComposedEnumerator;
///     void start(Borrowed<int>& items)
///     {
///         items.first();
///         skipOdd(items);
///     }
///     void step(Borrowed<int>& items)
///     {
///         items.next();
///         skipOdd(items);
///     }
///     bool ended(const Borrowed<int>& items) const { return items.end(); }
///     int item(const Borrowed<int>& /*items*/) const { return _item; }
/// private:
///     void skipOdd(Borrowed<int>& items)
///     {
///         while (!items.end() && (_item = items.current()) % 2 != 0) {
///             items.next();
///         }
///     }
///     int _item = 0;
/// };
///
/// std::vector<int> v{3, 4, 7, 8, 10};
/// RangeEnumerator numbers(v);
/// Evens evens(numbers);
/// Counting<int> pr;
/// pr.addEnumerator(&evens);
/// pr.run();                         // pr.result() == 3
/// @endcode
///
/// The same class written on Enumerator, holding its source by reference
/// and calling it directly, keeps the contract as well, but each of its
/// calls into the source stays a virtual call the compiler can't inline.
#ifndef FAKTORIALIS_ENUMERATOR_HPP
#define FAKTORIALIS_ENUMERATOR_HPP

#if __cplusplus < 201703L
#error "faktorialis needs C++17 or later (-std=c++17)"
#else

#include <cstddef>

namespace faktorialis {

/// A sequence of Item values visited one at a time. Not thread-safe: one
/// computation on one thread uses it.
template <typename Item>
class Enumerator {
public:
    /// Positions the cursor on the first element, or past the end when the
    /// sequence is empty. Restarts the walk when called again.
    virtual void first() = 0;
    /// Moves the cursor to the following element. Precondition: !end().
    virtual void next() = 0;
    /// True once the cursor has passed the last element.
    virtual bool end() const = 0;
    /// The element under the cursor, by value. Precondition: !end().
    virtual Item current() const = 0;

    virtual ~Enumerator() {}

    /// How many items are certainly left from the cursor on, the one under it
    /// included: a procedure may call current() and next() that many times
    /// without asking end(). A lower bound, never more than are left; 0, the
    /// default, says nothing. Override it where the count costs nothing to
    /// know, as over random-access iterators: LinearSearch then takes four
    /// items per test of the count, as std::find_if does, without end().
    virtual std::size_t itemsLeft() const { return 0; }

    /// The item under the cursor in place, where the enumerator holds it:
    /// its address, valid and unchanged until the next first() or next(); or
    /// null, the default, which says nothing. What an enumerator that
    /// returns an address promises: the class documentation above.
    /// Precondition: !end().
    virtual const Item* held() const { return nullptr; }
};

}  // namespace faktorialis

#ifndef FAKTORIALIS_NO_GLOBAL_NAMES
using faktorialis::Enumerator;
#endif

#endif  // C++17
#endif
