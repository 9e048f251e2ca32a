/// @file
/// @brief Deferred: a type named through a template's parameter, so that a
/// class template's member of that type is instantiated with the class
/// template, not where its definition is read.
///
/// @code
/// #include <optional>
/// using faktorialis::detail::Deferred;
/// template <typename Item>
/// struct Reader {
///     std::optional<Deferred<std::istringstream, Item>> parser;
/// };
/// const bool same = std::is_same_v<Deferred<std::istringstream, int>, std::istringstream>;
/// // same == true
/// @endcode
///
/// A member of a class template whose type depends on none of its parameters,
/// such as a `std::optional<std::istringstream>`, is a complete type where
/// the template is defined: the compiler instantiates it there, in every
/// file that includes the header, whether or not the file uses the template.
/// Named as Deferred<T, Parameter>, the type depends on Parameter, and is
/// instantiated only with the class template. Cost: none; Deferred<T, P> is
/// T.
#ifndef FAKTORIALIS_DETAIL_DEFERRED_HPP
#define FAKTORIALIS_DETAIL_DEFERRED_HPP

#if __cplusplus < 201703L
#error "faktorialis needs C++17 or later (-std=c++17)"
#else

#include <type_traits>

namespace faktorialis::detail {

/// T, as a type that depends on `Parameter` (a template's parameter).
template <typename T, typename Parameter>
using Deferred = std::conditional_t<sizeof(Parameter*) != 0, T, T>;

}  // namespace faktorialis::detail

#endif  // C++17
#endif
