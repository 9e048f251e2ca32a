/// @file
/// @brief EnumeratorRange<Item>: any enumerator as a standard input range, for
/// range-for and the std algorithms.
///
/// @class faktorialis::EnumeratorRange
/// The range borrows an enumerator; begin() starts its walk with first() and
/// returns an input iterator whose * gives current() and whose ++ calls
/// next(); end() returns an iterator that compares equal to it once the
/// enumerator's end() is true. The type of the items is deduced from the
/// enumerator, whichever class derived from Enumerator<Item> it is:
///
/// @code
/// #include <algorithm>
/// #include <numeric>
/// #include "rangeenumerator.hpp"
/// std::vector<int> v{4, -2, 7, -1};
/// RangeEnumerator enor(v);
/// EnumeratorRange r(enor);          // EnumeratorRange<int>
/// int total = 0;
/// for (int e : r) {
///     total += e;
/// }
/// // total == 8
/// // std::accumulate(r.begin(), r.end(), 0) == 8
/// // std::count_if(r.begin(), r.end(), [](int e) { return e < 0; }) == 2
/// // *std::find_if(r.begin(), r.end(), [](int e) { return e > 5; }) == 7
/// std::vector<int> copy(r.begin(), r.end());   // copy == v
/// @endcode
///
/// Compiled as C++20, std::ranges::input_range<EnumeratorRange<int>> holds,
/// so the std::ranges algorithms and views take the range too.
///
/// Single pass. The iterators are input iterators: every copy of one shares
/// the enumerator's cursor, so ++ on one moves them all, and only the
/// iterator last incremented may be dereferenced. Each begin() calls first()
/// again, so a range over an enumerator that restarts (a RangeEnumerator) can
/// be walked again, and one over a StreamEnumerator goes on where it stood.
/// An algorithm that stops early (std::find_if) leaves the enumerator on the
/// item it stopped at.
///
/// Errors of the enumerator pass out unchanged: from begin() those of
/// first(), from ++ those of next().
///
/// The enumerator is borrowed, not owned: it must outlive the range and its
/// iterators. Comparing two iterators asks the enumerator's end() for each
/// that is not the end() iterator; * calls current(), by value.
///
/// Cost: the enumerator's own calls, one per operation of the iterator; the
/// range and its iterators hold one pointer each, nothing is allocated.
///
/// GCC 12 from -O1 takes an out-of-line first()/next() that copies a class-type member onto
/// another (`_cur = _from`) as changing nothing; with GCC, begin() hands the enumerator to an asm.
#ifndef FAKTORIALIS_ENUMERATORRANGE_HPP
#define FAKTORIALIS_ENUMERATORRANGE_HPP

#if __cplusplus < 201703L
#error "faktorialis needs C++17 or later (-std=c++17)"
#else

#include <cstddef>
#include <iterator>
#include <utility>

#include "enumerator.hpp"

namespace faktorialis {

/// A borrowed Enumerator<Item> as an input range: begin() calls first().
template <typename Item>
class EnumeratorRange {
public:
    /// An input iterator over the enumerator; a default-constructed one is
    /// the end.
    class Iterator {
    public:
        /// Single pass.
        using iterator_category = std::input_iterator_tag;
        /// The items, as current() returns them.
        using value_type = Item;
        /// Required of every iterator; never computed.
        using difference_type = std::ptrdiff_t;
        /// Items are returned by value, so there is nothing to point to.
        using pointer = void;
        /// What * returns: the item, by value.
        using reference = Item;

        /// What `*it++` dereferences: the item before the ++.
        class Postfix {
        public:
            /// The item the iterator stood on before the ++.
            Item operator*() const { return _item; }

        private:
            friend class Iterator;
            explicit Postfix(Item item) : _item(std::move(item)) {}
            Item _item;
        };

        /// The end iterator.
        Iterator() : _enor(nullptr) {}
        /// An iterator on the enumerator's cursor; for begin().
        explicit Iterator(Enumerator<Item>* enor) : _enor(enor) {}

        /// The item under the cursor: current(). Precondition: not at the end.
        Item operator*() const { return _enor->current(); }

        /// Moves the cursor on: next(). Precondition: not at the end.
        Iterator& operator++()
        {
            _enor->next();
            return *this;
        }

        /// Moves the cursor on, keeping the item it stood on for *.
        Postfix operator++(int)
        {
            Postfix before(_enor->current());
            _enor->next();
            return before;
        }

        /// Whether both are at the end, or neither is.
        friend bool operator==(const Iterator& a, const Iterator& b)
        {
            return a.atEnd() == b.atEnd();
        }
        /// Whether one is at the end and the other is not.
        friend bool operator!=(const Iterator& a, const Iterator& b) { return !(a == b); }

    private:
        bool atEnd() const { return _enor == nullptr || _enor->end(); }

        Enumerator<Item>* _enor;
    };

    /// Borrows `enor`, which must outlive the range and its iterators.
    explicit EnumeratorRange(Enumerator<Item>& enor) : _enor(&enor) {}

    /// Starts the walk with the enumerator's first() and returns an iterator
    /// on its cursor.
    Iterator begin()
    {
        escape(_enor);
        _enor->first();
        return Iterator(_enor);
    }

    /// The iterator that compares equal to begin()'s once end() is true.
    Iterator end() const { return Iterator(); }

private:
    // With GCC, hands `enor` to an empty asm, so that GCC counts every call
    // in the function that walks the range as able to change the enumerator
    // (see the doc above).
    static void escape(Enumerator<Item>* enor)
    {
#if defined(__GNUC__) && !defined(__clang__)
        __asm__("" : : "r"(enor));
#else
        static_cast<void>(enor);
#endif
    }

    Enumerator<Item>* _enor;
};

}  // namespace faktorialis

#ifndef FAKTORIALIS_NO_GLOBAL_NAMES
using faktorialis::EnumeratorRange;
#endif

#endif  // C++17
#endif
