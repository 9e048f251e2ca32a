/// @file
/// @brief Greater and Less: the orderings a pattern's Compare argument takes,
/// and the contract every Compare keeps.
///
/// A procedure's Compare argument says which of two values is the better one.
/// Pattern code asks Compare()(a, b) and takes a as the new best only when it
/// is true. MaximumSearch (maximumsearch.hpp) with Greater<Value>, its default,
/// finds the maximum; with Less<Value> the minimum.
///
/// @code
/// Greater<int> larger;
/// larger(5, 3);                     // true: 5 is better than 3
/// larger(3, 3);                     // false: equal is not better
/// Less<int> smaller;
/// smaller(3, 5);                    // true: 3 is better than 5
/// @endcode
///
/// The Compare contract, for Greater, Less and any ordering of a user's own:
/// a class with a default constructor and a const operator()(a, b) that is a
/// strict weak ordering of the values, true when a is better than b and never
/// true for equal values, so that on ties the earlier value stays. It holds no
/// state that a pattern would have to keep: each comparison may use a new
/// object. Patterns to which the order doesn't matter, such as Summation and
/// Counting, pass Greater<Value>.
///
/// Cost: one `>` or `<` of Value; the objects hold no data.
#ifndef FAKTORIALIS_ORDERING_HPP
#define FAKTORIALIS_ORDERING_HPP

#if __cplusplus < 201703L
#error "faktorialis needs C++17 or later (-std=c++17)"
#else

namespace faktorialis {

/// Compares two values by `>`: the larger one is better. Value needs
/// `a > b` convertible to bool. Keeps the Compare contract (ordering.hpp).
template <typename Value>
class Greater {
public:
    /// True when `a` is better than `b`, that is `a > b`; false for equal
    /// values. Neither argument is changed or kept; usable in constant
    /// expressions where the comparison is.
    constexpr bool operator()(const Value& a, const Value& b) const { return a > b; }
};

/// Compares two values by `<`: the smaller one is better. Value needs
/// `a < b` convertible to bool. Keeps the Compare contract (ordering.hpp).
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
using faktorialis::Greater;
using faktorialis::Less;
#endif

#endif  // C++17
#endif
