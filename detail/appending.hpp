/// @file
/// @brief append() and reserve(): how Copying and Partitioning add a value to
/// a container, whichever kind of container it is.
///
/// @code
/// #include <set>
/// std::vector<int> v;
/// std::set<int> s;
/// faktorialis::detail::reserve(v, 2);     // v.capacity() >= 2
/// faktorialis::detail::reserve(s, 2);     // s.empty(): a set has no reserve()
/// faktorialis::detail::append(v, 3);      // v.back() == 3: by push_back()
/// faktorialis::detail::append(s, 3);      // s.count(3) == 1: by insert(s.end(), 3)
/// @endcode
///
/// append() calls push_back() where the container has it (std::vector,
/// std::deque, std::list, std::string), and otherwise insert() with the end
/// as the hint (std::set, std::map, the unordered containers): amortised
/// O(1) for a sequence, and for a sorted container where the values come in
/// its order (otherwise O(log n)). reserve() calls reserve() where the
/// container has it.
#ifndef FAKTORIALIS_DETAIL_APPENDING_HPP
#define FAKTORIALIS_DETAIL_APPENDING_HPP

#if __cplusplus < 201703L
#error "faktorialis needs C++17 or later (-std=c++17)"
#else

#include <cstddef>
#include <type_traits>
#include <utility>

namespace faktorialis::detail {

template <typename Container, typename Value, typename = void>
struct HasPushBack : std::false_type {
};
template <typename Container, typename Value>
struct HasPushBack<
    Container,
    Value,
    std::void_t<decltype(std::declval<Container&>().push_back(std::declval<Value>()))>>
    : std::true_type {
};

template <typename Container, typename = void>
struct HasReserve : std::false_type {
};
template <typename Container>
struct HasReserve<
    Container,
    std::void_t<decltype(std::declval<Container&>().reserve(std::declval<std::size_t>()))>>
    : std::true_type {
};

/// Adds `value` at the end of `container`: push_back(), or insert() before
/// the end.
template <typename Container, typename Value>
[[gnu::always_inline]] inline void append(Container& container, Value&& value)
{
    if constexpr (HasPushBack<Container, Value&&>::value) {
        container.push_back(std::forward<Value>(value));
    } else {
        container.insert(container.end(), std::forward<Value>(value));
    }
}

/// Makes room for `count` values where the container can.
template <typename Container>
[[gnu::always_inline]] inline void reserve(Container& container, std::size_t count)
{
    if constexpr (HasReserve<Container>::value) {
        if (count != 0) {
            container.reserve(count);
        }
    }
}

}  // namespace faktorialis::detail

#endif  // C++17
#endif
