/// @file
/// @brief The limits of the number types that the readers and writers need:
/// the values std::numeric_limits gives, from the types themselves and from
/// `<cfloat>`, without the cost of `<limits>` to every file that includes them.
///
/// @code
/// using faktorialis::detail::digits10Of;
/// using faktorialis::detail::maxDigits10Of;
/// using faktorialis::detail::maxOf;
/// using faktorialis::detail::minOf;
/// const short top = maxOf<short>();
/// const long long bottom = minOf<long long>();
/// const int shown = maxDigits10Of<double>();
/// const int kept = digits10Of<unsigned>();
/// // top == SHRT_MAX, bottom == LLONG_MIN, shown == 17, kept == 9
/// @endcode
///
/// maxOf() and minOf() take any integer type; digits10Of() and
/// maxDigits10Of() any type, and give the same values as
/// std::numeric_limits, 0 where it gives 0 (digits10Of() for every type but
/// the integers, maxDigits10Of() for every type but float, double and long
/// double). Cost: none at run time; all are constant expressions.
#ifndef FAKTORIALIS_DETAIL_NUMBERLIMITS_HPP
#define FAKTORIALIS_DETAIL_NUMBERLIMITS_HPP

#if __cplusplus < 201703L
#error "faktorialis needs C++17 or later (-std=c++17)"
#else

#include <cfloat>
#include <type_traits>

namespace faktorialis::detail {

/// The largest value of the integer type `Integer`:
/// std::numeric_limits<Integer>::max().
template <typename Integer>
constexpr Integer maxOf()
{
    static_assert(std::is_integral_v<Integer>, "an integer type");
    if constexpr (std::is_same_v<Integer, bool>) {
        return true;
    } else {
        using Unsigned = std::make_unsigned_t<Integer>;
        constexpr auto allOnes = static_cast<Unsigned>(~Unsigned{0});
        return static_cast<Integer>(std::is_signed_v<Integer> ? allOnes >> 1U : allOnes);
    }
}

/// The smallest value of the integer type `Integer`:
/// std::numeric_limits<Integer>::min().
template <typename Integer>
constexpr Integer minOf()
{
    static_assert(std::is_integral_v<Integer>, "an integer type");
    if constexpr (std::is_signed_v<Integer>) {
        return static_cast<Integer>(-maxOf<Integer>() - 1);
    } else {
        return Integer{0};
    }
}

/// How many decimal digits the integer type `Integer` holds whatever they
/// are: std::numeric_limits<Integer>::digits10, one fewer than the digits
/// of its largest value; 0 for a type that is no integer.
template <typename Integer>
constexpr int digits10Of()
{
    int digits = 0;
    if constexpr (std::is_integral_v<Integer> && !std::is_same_v<Integer, bool>) {
        for (auto rest = maxOf<Integer>(); rest >= 10; rest /= 10) {
            ++digits;
        }
    }
    return digits;
}

/// How many decimal digits tell every value of the floating-point type
/// `Float` from every other: std::numeric_limits<Float>::max_digits10, 0
/// for a type other than float, double and long double.
template <typename Float>
constexpr int maxDigits10Of()
{
    if constexpr (std::is_same_v<Float, float>) {
        return FLT_DECIMAL_DIG;
    } else if constexpr (std::is_same_v<Float, double>) {
        return DBL_DECIMAL_DIG;
    } else if constexpr (std::is_same_v<Float, long double>) {
        return LDBL_DECIMAL_DIG;
    } else {
        return 0;
    }
}

}  // namespace faktorialis::detail

#endif  // C++17
#endif
