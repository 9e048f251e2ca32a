/// @file
/// @brief What an OrderError tells of the items out of order, found only when
/// the error is made: the keys as << writes them, and the line of a source
/// that reads a stream.
///
/// lineOf() asks a source's line() where its class has one, or else, by a
/// cast (run-time type information on), its line() where it derives from
/// ItemLine (itemline.hpp), as
/// StreamEnumerator and RecordEnumerator do, so that a composition holding it
/// as a plain Enumerator finds the line when it reports an error and pays
/// nothing per item:
///
/// @code
/// #include "streamenumerator.hpp"
/// std::istringstream in("3\n1\n");
/// StreamEnumerator<int> numbers(in);
/// const Enumerator<int>& source = numbers;
/// numbers.first();
/// numbers.next();
/// // faktorialis::detail::lineOf(source) == 2
/// // faktorialis::detail::keyText(2.5) == std::optional<std::string>("2.5")
/// @endcode
#ifndef FAKTORIALIS_DETAIL_ORDERSOURCE_HPP
#define FAKTORIALIS_DETAIL_ORDERSOURCE_HPP

#if __cplusplus < 201703L
#error "faktorialis needs C++17 or later (-std=c++17)"
#else

#include <ios>  // std::locale as well, without the facets of <locale>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <type_traits>
#include <utility>

#include "itemline.hpp"
#include "numberlimits.hpp"

namespace faktorialis::detail {

/// Whether a const T can be written to a std::ostream with <<.
template <typename T, typename = void>
struct Writable : std::false_type {
};
template <typename T>
struct Writable<T, std::void_t<decltype(std::declval<std::ostream&>() << std::declval<const T&>())>>
    : std::true_type {
};

/// Whether T has a const line() that gives an unsigned integer.
template <typename T, typename = void>
struct HasLine : std::false_type {
};
template <typename T>
struct HasLine<T, std::void_t<decltype(std::declval<const T&>().line())>>
    : std::bool_constant<std::is_integral_v<decltype(std::declval<const T&>().line())> &&
                         std::is_unsigned_v<decltype(std::declval<const T&>().line())>> {
};

/// `key` as << writes it in the "C" locale (a floating-point number with the
/// digits that tell it from its neighbours), or nothing where Key can't be
/// written.
template <typename Key>
std::optional<std::string> keyText(const Key& key)
{
    if constexpr (Writable<Key>::value) {
        std::ostringstream out;
        out.imbue(std::locale::classic());
        if constexpr (std::is_floating_point_v<Key>) {
            out.precision(maxDigits10Of<Key>());
        }
        out << key;
        return out.str();
    } else {
        return std::nullopt;
    }
}

/// The line on which `source`'s current item starts, where its class has a
/// line() or derives from ItemLine (found with run-time type information
/// alone); 0 where it tells none.
template <typename Source>
unsigned long long lineOf(const Source& source)
{
    if constexpr (HasLine<Source>::value) {
        return source.line();
#ifdef __GXX_RTTI
    } else if constexpr (std::is_polymorphic_v<Source>) {
        const auto* const lined = dynamic_cast<const ItemLine*>(&source);
        return lined != nullptr ? lined->line() : 0;
#endif
    } else {
        return 0;
    }
}

}  // namespace faktorialis::detail

#endif  // C++17
#endif
