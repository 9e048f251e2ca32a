// greater.hpp - Greater<Value>: the ordering under which a larger value is
// the better one.
//
// A procedure's Compare argument says which of two values is better; pattern
// code asks Compare()(a, b) and takes a as the new best only when it is true.
// MaximumSearch (maximumsearch.hpp) with Greater finds the maximum; with Less
// (less.hpp) it finds the minimum.
//
//   Greater<int> better;
//   better(5, 3);                     // true: 5 is better than 3
//   better(3, 3);                     // false: equal is not better
//
// To order by something else, write a class of the same shape: a default
// constructor and a const operator() that is a strict weak ordering (never
// true for equal values, so that on ties the earlier value stays).
//
// Cost: one `>` of Value; the object holds no data.
#ifndef FAKTORIALIS_GREATER_HPP
#define FAKTORIALIS_GREATER_HPP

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

#endif
