/// @file
/// @brief RangeEnumerator: the items of an iterator range [from, to), in order,
/// by value.
///
/// @class faktorialis::RangeEnumerator
/// Walks any forward iterator range: the items of a container, a part of one,
/// or a plain array. current() returns a copy of the item under the cursor, of
/// the iterator's value_type, and first() restarts the walk. From a
/// container, the iterator type is deduced:
///
/// @code
/// #include "counting.hpp"
/// std::vector<int> v{3, 1, 4};
/// RangeEnumerator enor(v);          // RangeEnumerator<std::vector<int>::const_iterator>
/// Counting<int> pr;
/// pr.addEnumerator(&enor);
/// pr.run();                         // pr.result() == 3
///
/// RangeEnumerator tail(v.begin() + 1, v.end());   // yields 1, 4
/// @endcode
///
/// The enumerator holds iterators, not the items: the container must outlive
/// it and keep its iterators valid (no insertion into a vector, say) for as
/// long as it is walked. Building one from a temporary container does not
/// compile, for that reason; items changed through the container during a
/// walk are seen as they are when current() reads them.
///
/// Calling order: as for every enumerator (enumerator.hpp); first() may be
/// called at any time and starts again from `from`.
///
/// Cost: an iterator comparison, increment or dereference per operation, and a
/// copy of the item for each current(); where the iterator gives the item in
/// place (a container's element, not a proxy such as std::vector<bool>'s),
/// held() gives its address and a procedure's walk copies nothing
/// (enumerator.hpp). Three iterators are held, nothing is allocated. Over random-access iterators
/// itemsLeft() says how many items are left, so that a LinearSearch takes four items per test of a
/// count, without end(); and itemCount() and part(), the splitting operations of enumerator.hpp,
/// let runParallel() (parallel.hpp) split the walk.
#ifndef FAKTORIALIS_RANGEENUMERATOR_HPP
#define FAKTORIALIS_RANGEENUMERATOR_HPP

#if __cplusplus < 201703L
#error "faktorialis needs C++17 or later (-std=c++17)"
#else

#include <cstddef>
#include <iterator>
#include <memory>
#include <type_traits>
#include <utility>

#include "detail/typesunchanged.hpp"
#include "enumerator.hpp"

namespace faktorialis {

/// Enumerates the items of [from, to) of a forward iterator, by value. As
/// with every enumerator, the walk starts with first().
template <typename Iterator>
class RangeEnumerator : public Enumerator<typename std::iterator_traits<Iterator>::value_type> {
    static_assert(std::is_base_of_v<std::forward_iterator_tag,
                                    typename std::iterator_traits<Iterator>::iterator_category>,
                  "RangeEnumerator restarts its walk, so it needs a forward iterator");

    /// Whether dereferencing the iterator gives an lvalue of the item type
    /// itself (a container's element), not a proxy or a temporary: held()
    /// then gives its address.
    static constexpr bool inPlace =
        std::is_lvalue_reference_v<decltype(*std::declval<const Iterator&>())> &&
        std::is_same_v<
            std::remove_cv_t<std::remove_reference_t<decltype(*std::declval<const Iterator&>())>>,
            typename std::iterator_traits<Iterator>::value_type>;

    /// Whether It is a random-access iterator.
    template <typename It>
    static constexpr bool randomAccess =
        std::is_base_of_v<std::random_access_iterator_tag,
                          typename std::iterator_traits<It>::iterator_category>;

public:
    /// The type of the items, the iterator's value_type.
    using Item = typename std::iterator_traits<Iterator>::value_type;

    /// Walks [from, to); `to` must be reachable from `from`. The range is
    /// borrowed: what it refers to must outlive the enumerator.
    RangeEnumerator(Iterator from, Iterator to) : _from(from), _to(to), _cur(from) {}

    /// Walks the whole of `container`, from std::cbegin to std::cend. The
    /// container is borrowed, not copied: it must outlive the enumerator.
    template <typename Container,
              typename = std::enable_if_t<
                  std::is_convertible_v<decltype(std::cbegin(std::declval<const Container&>())),
                                        Iterator>>>
    explicit RangeEnumerator(const Container& container)
        : RangeEnumerator(std::cbegin(container), std::cend(container))
    {
    }

    /// A temporary container would be gone before the walk: not allowed.
    template <typename Container,
              typename = std::enable_if_t<
                  std::is_convertible_v<decltype(std::cbegin(std::declval<const Container&>())),
                                        Iterator>>>
    explicit RangeEnumerator(const Container&& container) = delete;

    /// Puts the cursor on `from`; restarts the walk when called again.
    void first() override { _cur = _from; }
    /// Moves the cursor to the following item. Precondition: !end().
    void next() override { ++_cur; }
    /// True once the cursor has reached `to`.
    bool end() const override { return _cur == _to; }
    /// A copy of the item under the cursor. Precondition: !end().
    Item current() const override { return *_cur; }
    /// The item under the cursor where the iterator gives it in place (an
    /// lvalue of the item type, as over a container or an array); null
    /// over an iterator that gives a proxy or a temporary. Precondition:
    /// !end().
    const Item* held() const override
    {
        if constexpr (inPlace) {
            // An element's address is never null: the walk then needs no
            // copy of current() beside it.
            const Item* const item = std::addressof(*_cur);
            detail::assume(item != nullptr);
            return item;
        } else {
            return nullptr;
        }
    }
    /// Over random-access iterators the number of items from the cursor to
    /// `to`; over other iterators 0, which says nothing.
    std::size_t itemsLeft() const override
    {
        if constexpr (std::is_base_of_v<
                          std::random_access_iterator_tag,
                          typename std::iterator_traits<Iterator>::iterator_category>) {
            return static_cast<std::size_t>(_to - _cur);
        } else {
            return 0;
        }
    }

    /// Over random-access iterators, the number of items of [from, to):
    /// with part(), the splitting operations of enumerator.hpp, by which
    /// runParallel() (parallel.hpp) splits the walk. Over other iterators
    /// neither is declared.
    template <typename It = Iterator, typename = std::enable_if_t<randomAccess<It>>>
    unsigned long long itemCount() const
    {
        return static_cast<unsigned long long>(_to - _from);
    }
    /// Over random-access iterators, the items at positions [first, last)
    /// of [from, to), as a range of their own. Precondition: first <= last
    /// <= itemCount().
    template <typename It = Iterator, typename = std::enable_if_t<randomAccess<It>>>
    RangeEnumerator part(unsigned long long first, unsigned long long last) const
    {
        using Difference = typename std::iterator_traits<Iterator>::difference_type;
        return RangeEnumerator(_from + static_cast<Difference>(first),
                               _from + static_cast<Difference>(last));
    }

private:
    Iterator _from, _to;
    Iterator _cur;
};

/// Deduces the container's const iterator: `RangeEnumerator enor(v);`.
template <typename Container>
RangeEnumerator(const Container&)
    -> RangeEnumerator<decltype(std::cbegin(std::declval<const Container&>()))>;

}  // namespace faktorialis

#ifndef FAKTORIALIS_NO_GLOBAL_NAMES
using faktorialis::RangeEnumerator;
#endif

#endif  // C++17
#endif
