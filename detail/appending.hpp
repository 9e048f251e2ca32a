/// @file
/// @brief append() and reserve(): how Copying and Partitioning add a value to
/// a container, whichever kind of container it is; RoomWalk, their skeleton.
///
/// @code
/// #include <set>
/// std::vector<int> v;
/// std::set<int> s;
/// faktorialis::detail::reserve(v, 2);     // v.capacity() >= 2
/// faktorialis::detail::reserve(s, 2);     // s.empty(): a set has no reserve()
/// faktorialis::detail::append(v, 3);      // v.back() == 3: by push_back()
/// faktorialis::detail::append(s, 3);      // s.count(3) == 1: by insert(s.end(), 3)
/// faktorialis::detail::roomLeft(v);       // v.capacity() - 1: values v takes as it is
/// faktorialis::detail::roomLeft(s);       // 0: not a vector
/// @endcode
///
/// append() calls push_back() where the container has it (std::vector,
/// std::deque, std::list, std::string), and otherwise insert() with the end
/// as the hint (std::set, std::map, the unordered containers): amortised
/// O(1) for a sequence, and for a sorted container where the values come in
/// its order (otherwise O(log n)). reserve() calls reserve() where the
/// container has it. roomLeft() and appendInRoom() are for the steps of
/// RoomWalk, the skeleton of both patterns, that the room of a std::vector
/// holds: those steps append without a call to grow it.
#ifndef FAKTORIALIS_DETAIL_APPENDING_HPP
#define FAKTORIALIS_DETAIL_APPENDING_HPP

#if __cplusplus < 201703L
#error "faktorialis needs C++17 or later (-std=c++17)"
#else

#include <cstddef>
#include <type_traits>
#include <utility>
#include <vector>

#include "../enumerator.hpp"
#include "../greater.hpp"
#include "../procedure.hpp"
#include "../usageerror.hpp"
#include "itemvalue.hpp"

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

template <typename Container>
struct IsVector : std::false_type {
};
template <typename T, typename Allocator>
struct IsVector<std::vector<T, Allocator>> : std::true_type {
};

/// How many values a std::vector takes before it grows: capacity() less
/// size(); 0 for any other container.
template <typename Container>
[[gnu::always_inline]] inline std::size_t roomLeft(const Container& container)
{
    if constexpr (IsVector<Container>::value) {
        return container.capacity() - container.size();
    } else {
        static_cast<void>(container);
        return 0;
    }
}

/// append() where roomLeft() has said that the container takes the value
/// without growing: for a std::vector, push_back() with the growth, a call,
/// out of the loop. Should the vector be full all the same (a hook has
/// changed it through a const_cast of result()), it throws UsageError
/// rather than append, nothing appended.
template <typename Container, typename Value>
[[gnu::always_inline]] inline void appendInRoom(Container& container, Value&& value)
{
    if constexpr (IsVector<Container>::value) {
        if (__builtin_expect(container.size() == container.capacity(), false)) {
            throw UsageError("a container changed during the run");
        }
    }
    append(container, std::forward<Value>(value));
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

/// The skeleton of Copying and Partitioning: Procedure with func() (as
/// ItemValue gives it), and a run() that takes the steps the reserved room
/// holds without growth four at a time, so that their loop has no call in
/// it. first() reports what it reserved for with promise(); body() asks
/// takeInRoom() whether its step is one of those, and then appends with
/// appendInRoom(). Every hook is called as Procedure::run() calls it,
/// end() included.
template <typename Item, typename Value>
class RoomWalk : public ItemValue<Procedure<Item, Value, Greater<Value>, false>, Item, Value> {
    using Skeleton = Procedure<Item, Value, Greater<Value>, false>;

protected:
    /// Notes that first() has made room for `count` values, as many as
    /// the enumerator's itemsLeft() says are left.
    [[gnu::always_inline]] void promise(std::size_t count) { _promised = count; }

    /// Whether the step that called body() is one the room holds: then
    /// each container that body() appends to has room for the value. Once
    /// per body().
    [[gnu::always_inline]] bool takeInRoom()
    {
        const bool inRoom = _inRoom;
        _inRoom = false;
        return inRoom;
    }

    /// Procedure::run(), the first steps in blocks of four: as many as
    /// promise() said, but no more than `room()`, the values the containers
    /// take without growth once first() has returned (the least room of
    /// them, where one step appends to one of them).
    template <typename Room>
    [[gnu::always_inline]] void runInRoom(Room room)
    {
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpedantic"
#pragma GCC diagnostic ignored "-Wpmf-conversions"
#endif
        _promised = 0;
        _inRoom = false;
        const auto never = []() __attribute__((always_inline))
        {
            return false;
        };
        const auto steps =
            [ this, room ](const Enumerator<Item>* /*enor*/) __attribute__((always_inline))
        {
            const std::size_t held = room();
            return _promised < held ? _promised : held;
        };
        // A step in a block has `known` true; end() is asked all the same.
        if (Skeleton::template ownLoopCond<Skeleton, &RoomWalk::loopCond>(this)) {
            this->template runWith<true>(
                [this](const Enumerator<Item>* enor, bool known) __attribute__((always_inline)) {
                    _inRoom = known;
                    return this->loopCondOn(
                        *enor, false, [](const Item& /*item*/) { return true; });
                },
                never,
                steps);
        } else {
            this->template runWith<true>(
                [this](const Enumerator<Item>* /*enor*/, bool known)
                    __attribute__((always_inline)) {
                        _inRoom = known;
                        return this->loopCond();
                    },
                never,
                steps);
        }
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
    }

private:
    std::size_t _promised = 0;
    bool _inRoom = false;
};

}  // namespace faktorialis::detail

#endif  // C++17
#endif
