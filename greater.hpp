/// @file
/// @brief Greater<Value>: the ordering under which the larger value is the
/// better one, every pattern's default Compare.
///
/// @class faktorialis::Greater
/// MaximumSearch (maximumsearch.hpp) with Greater<Value>, its default,
/// finds the maximum; patterns to which the order doesn't matter, such as
/// Summation and Counting, pass it too. It keeps the Compare contract
/// (ordering.hpp).
///
/// @code
/// Greater<int> larger;
/// larger(5, 3);                     // true: 5 is better than 3
/// larger(3, 3);                     // false: equal is not better
/// @endcode
///
/// Cost: one `>` of Value; the object holds no data.
#ifndef FAKTORIALIS_GREATER_HPP
#define FAKTORIALIS_GREATER_HPP

#if __cplusplus < 201703L
#error "faktorialis needs C++17 or later (-std=c++17)"
#else

namespace faktorialis {

/// Compares two values by `>`: the larger one is better. Value needs
/// `a > b` convertible to bool.
template <typename Value>
class Greater {
public:
    /// True when `a` is better than `b`, that is `a > b`; false for equal
    /// values. Neither argument is changed or kept; usable in constant
    /// expressions where the comparison is.
    constexpr bool operator()(const Value& a, const Value& b) const { return a > b; }
};

}  // namespace faktorialis

#ifndef FAKTORIALIS_NO_GLOBAL_NAMES
using faktorialis::Greater;
#endif

#endif  // C++17
#endif
