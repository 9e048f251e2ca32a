/// @file
/// @brief OrderError: what a MergeEnumerator throws when one of its sources is
/// not in strictly ascending order of keys.
///
/// @class faktorialis::OrderError
/// A merge of sorted sources is only right while they are sorted: an item
/// whose key is not above the key of the item before it in the same source
/// (an equal key, or a smaller one) ends the walk with an OrderError instead
/// of a wrong result. The error tells which source and which item of it:
///
/// @code
/// #include "mergeenumerator.hpp"
/// #include "rangeenumerator.hpp"
/// std::vector<int> left{1, 3, 2};
/// std::vector<int> right{2};
/// RangeEnumerator l(left), r(right);
/// class Merge : public MergeEnumerator<int, int> {
/// public:
///     using MergeEnumerator::MergeEnumerator;
/// protected:
///     int key(const int& e) const override { return e; }
/// };
/// Merge enor(l, r);
/// try {
///     for (enor.first(); !enor.end(); enor.next()) {
///         use(enor.current());
///     }
/// } catch (const OrderError& e) {
///     // e.side() == OrderError::Side::LEFT
///     // e.itemNumber() == 3: 2 is not above 3
/// }
/// @endcode
///
/// what() says the same in one line: "left source, item 3: key not above
/// the one before".
///
/// Cost: the message is built once, when the error is made.
#ifndef FAKTORIALIS_ORDERERROR_HPP
#define FAKTORIALIS_ORDERERROR_HPP

#if __cplusplus < 201703L
#error "faktorialis needs C++17 or later (-std=c++17)"
#else

#include <cstdint>
#include <stdexcept>
#include <string>

namespace faktorialis {

/// An item of a merge's source whose key is not above the key before it.
/// Copyable; what() stays valid as long as the object lives.
class OrderError : public std::runtime_error {
public:
    /// The source of a merge that is out of order.
    enum class Side {
        /// The first source, the left one of each pair.
        LEFT,
        /// The second source, the right one of each pair.
        RIGHT
    };

    /// Makes the error of the item numbered `itemNumber` (1-based) of the
    /// source `side`.
    OrderError(Side side, std::uint64_t itemNumber)
        : std::runtime_error(std::string(side == Side::LEFT ? "left" : "right") + " source, item " +
                             std::to_string(itemNumber) + ": key not above the one before"),
          _side(side), _itemNumber(itemNumber)
    {
    }

    /// The source that is out of order.
    Side side() const { return _side; }
    /// The 1-based position, in its source, of the item whose key is not
    /// above the key of the item before it.
    std::uint64_t itemNumber() const { return _itemNumber; }

private:
    Side _side;
    std::uint64_t _itemNumber;
};

}  // namespace faktorialis

#ifndef FAKTORIALIS_NO_GLOBAL_NAMES
using faktorialis::OrderError;
#endif

#endif  // C++17
#endif
