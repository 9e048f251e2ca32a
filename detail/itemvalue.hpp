/// @file
/// @brief ItemValue: the func() hook of the patterns whose value defaults to
/// the item itself (Copying, Partitioning, Writing).
///
/// @class faktorialis::detail::ItemValue
/// A pattern derives from ItemValue<Procedure<...>, Item, Value> in place of
/// the Procedure itself. Where Value is Item, func() returns the item, and a
/// computation may leave it as it is; otherwise func() is pure, and a
/// computation that doesn't define it doesn't compile:
///
/// @code
/// #include "copying.hpp"
///
/// Copying<int> items;               // func(e) is e
/// static_assert(std::is_abstract_v<Copying<int, long long>>);
/// @endcode
///
/// Cost: none beyond the call of func(), which is inlined wherever the
/// procedure's type is known.
#ifndef FAKTORIALIS_DETAIL_ITEMVALUE_HPP
#define FAKTORIALIS_DETAIL_ITEMVALUE_HPP

#if __cplusplus < 201703L
#error "faktorialis needs C++17 or later (-std=c++17)"
#else

#include <type_traits>

namespace faktorialis::detail {

/// Base, with func(): pure where Value is not Item.
template <typename Base, typename Item, typename Value, bool itself = std::is_same_v<Item, Value>>
class ItemValue : public Base {
protected:
    /// The value an item gives.
    virtual Value func(const Item& e) const = 0;
};

/// Base, with func(): the item itself.
template <typename Base, typename Item, typename Value>
class ItemValue<Base, Item, Value, true> : public Base {
protected:
    /// The value an item gives; by default the item itself.
    [[gnu::always_inline]] virtual Value func(const Item& e) const { return e; }
};

}  // namespace faktorialis::detail

#endif  // C++17
#endif
