/// @file
/// @brief Less<Value>: the ordering under which the smaller value is the
/// better one.
///
/// @class faktorialis::Less
/// MaximumSearch (maximumsearch.hpp) with Less<Value> finds the minimum. It
/// keeps the Compare contract (ordering.hpp).
///
/// @code
/// Less<int> smaller;
/// smaller(3, 5);                    // true: 3 is better than 5
/// smaller(3, 3);                    // false: equal is not better
/// @endcode
///
/// Cost: one `<` of Value; the object holds no data.
#ifndef FAKTORIALIS_LESS_HPP
#define FAKTORIALIS_LESS_HPP

#if __cplusplus < 201703L
#error "faktorialis needs C++17 or later (-std=c++17)"
#else

namespace faktorialis {

/// Compares two values by `<`: the smaller one is better. Value needs
/// `a < b` convertible to bool.
template <typename Value>
class Less {
public:
    /// True when `a` is better than `b`, that is `a < b`; false for equal
    /// values. Neither argument is changed or kept; usable in constant
    /// expressions where the comparison is.
    constexpr bool operator()(const Value& a, const Value& b) const { return a < b; }
};

}  // namespace faktorialis

#ifndef FAKTORIALIS_NO_GLOBAL_NAMES
using faktorialis::Less;
#endif

#endif  // C++17
#endif
