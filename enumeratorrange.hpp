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
/// iterators, and keep its dynamic type as long as they are used (no other
/// object created in its storage). Comparing two iterators asks the
/// enumerator's end() for each that is not the end() iterator; * calls
/// current(), by value.
///
/// Cost: the enumerator's own calls, one per operation of the iterator, each
/// direct and inlined where the compiler sees the enumerator's class (a
/// local of the function that walks the range); the range and its iterators
/// hold two pointers each, nothing is allocated.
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

#include "detail/typesunchanged.hpp"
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
        Iterator() : _enor(nullptr), _word(nullptr) {}
        /// An iterator on the enumerator's cursor; for begin().
        explicit Iterator(Enumerator<Item>* enor) : _enor(enor), _word(detail::typeWord(enor)) {}

        /// The item under the cursor: current(). Precondition: not at the end.
        Item operator*() const
        {
            hold(_enor, _word);
            Item item = _enor->current();
            hold(_enor, _word);
            return item;
        }

        /// Moves the cursor on: next(). Precondition: not at the end.
        Iterator& operator++()
        {
            hold(_enor, _word);
            _enor->next();
            hold(_enor, _word);
            return *this;
        }

        /// Moves the cursor on, keeping the item it stood on for *.
        Postfix operator++(int)
        {
            Postfix before(**this);
            ++*this;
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
        bool atEnd() const
        {
            if (_enor == nullptr) {
                return true;
            }
            hold(_enor, _word);
            const bool atTheEnd = _enor->end();
            hold(_enor, _word);
            return atTheEnd;
        }

        Enumerator<Item>* _enor;
        const void* _word;  // what detail::typeWord(_enor) was at the start
    };

    /// Borrows `enor`, which must outlive the range and its iterators.
    explicit EnumeratorRange(Enumerator<Item>& enor) : _enor(&enor), _word(detail::typeWord(&enor))
    {
    }

    /// Starts the walk with the enumerator's first() and returns an iterator
    /// on its cursor.
    Iterator begin()
    {
        escape(_enor);
        hold(_enor, _word);
        _enor->first();
        hold(_enor, _word);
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

    // With Clang, tells the optimiser that `enor` keeps the type it had when
    // `word` was taken, so that, where that type is known, every call into
    // it is direct (detail/typesunchanged.hpp). Nothing at run time.
    static void hold(const Enumerator<Item>* enor, const void* word)
    {
        detail::holdType(enor, word);
    }

    Enumerator<Item>* _enor;
    const void* _word;  // detail::typeWord(_enor) when the range was made
};

}  // namespace faktorialis

#ifndef FAKTORIALIS_NO_GLOBAL_NAMES
using faktorialis::EnumeratorRange;
#endif

#endif  // C++17
#endif
