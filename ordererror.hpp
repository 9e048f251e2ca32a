/// @file
/// @brief OrderError: what a MergeEnumerator throws when one of its sources is
/// not in strictly ascending order of keys.
///
/// @class faktorialis::OrderError
/// A merge of sorted sources is only right while they are sorted: an item
/// whose key is not above the key of the item before it in the same source
/// (an equal key, or a smaller one) ends the walk with an OrderError instead
/// of a wrong result. The error tells which source and which item of it,
/// the line that item starts on where the source reads a stream (a
/// StreamEnumerator, a RecordEnumerator, or an enumerator whose class has an
/// unsigned `line()`, given as the merge's Source class), and both keys where
/// Key can be written with <<:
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
///     // e.key() == "2", e.keyBefore() == "3"
///     // e.line() == 0: a vector has no lines
/// }
/// @endcode
///
/// what() says the same in one line, the keys quoted as StreamError quotes a
/// text (cut after 40 bytes, bytes outside printable ASCII as `\xNN`):
/// @verbatim
/// left source, item 3: key "2" not above the key before it, "3"
/// @endverbatim
/// and over a StreamEnumerator whose item 3 stands on line 4
/// @verbatim
/// left source, line 4, item 3: key "2" not above the key before it, "3"
/// @endverbatim
/// A key that can't be written leaves the keys out: "left source, item 3:
/// key not above the one before".
///
/// Cost: nothing until an error; the message is built once, when the error
/// is made, and the keys' texts are kept.
#ifndef FAKTORIALIS_ORDERERROR_HPP
#define FAKTORIALIS_ORDERERROR_HPP

#if __cplusplus < 201703L
#error "faktorialis needs C++17 or later (-std=c++17)"
#else

#include <optional>
#include <string>
#include <utility>

#include "detail/quoted.hpp"
#include "error.hpp"

namespace faktorialis {

/// An item of a merge's source whose key is not above the key before it.
/// Copyable; what() stays valid as long as the object lives.
class OrderError : public Error {
public:
    /// The source of a merge that is out of order.
    enum class Side {
        /// The first source, the left one of each pair.
        LEFT,
        /// The second source, the right one of each pair.
        RIGHT
    };

    /// Makes the error of the item numbered `itemNumber` (1-based) of the
    /// source `side`, which starts on line `line` (0: the source has no
    /// lines); `key` is the text of its key and `keyBefore` that of the key
    /// of the item before it, both or neither.
    OrderError(Side side,
               unsigned long long itemNumber,
               unsigned long long line = 0,
               std::optional<std::string> key = std::nullopt,
               std::optional<std::string> keyBefore = std::nullopt)
        : Error(message(side, itemNumber, line, key, keyBefore)), _side(side),
          _itemNumber(itemNumber), _line(line), _key(std::move(key)),
          _keyBefore(std::move(keyBefore))
    {
    }

    /// The words what() begins with for the source `side`: "left source"
    /// or "right source". A merge's StreamError from a source begins with
    /// them too.
    static const char* sourceName(Side side)
    {
        return side == Side::LEFT ? "left source" : "right source";
    }

    /// The source that is out of order.
    Side side() const { return _side; }
    /// The 1-based position, in its source, of the item whose key is not
    /// above the key of the item before it.
    unsigned long long itemNumber() const { return _itemNumber; }
    /// The 1-based line on which that item starts; 0 where the source tells
    /// no lines.
    unsigned long long line() const { return _line; }
    /// Its key as << writes it; empty where Key can't be written.
    const std::optional<std::string>& key() const { return _key; }
    /// The key of the item before it, the same way.
    const std::optional<std::string>& keyBefore() const { return _keyBefore; }

private:
    static std::string message(Side side,
                               unsigned long long itemNumber,
                               unsigned long long line,
                               const std::optional<std::string>& key,
                               const std::optional<std::string>& keyBefore)
    {
        std::string m = sourceName(side);
        if (line != 0) {
            m += ", line " + std::to_string(line);
        }
        m += ", item " + std::to_string(itemNumber) + ": key ";
        if (key && keyBefore) {
            m += detail::quoted(*key) + " not above the key before it, " +
                 detail::quoted(*keyBefore);
        } else {
            m += "not above the one before";
        }
        return m;
    }

    Side _side;
    unsigned long long _itemNumber;
    unsigned long long _line;
    std::optional<std::string> _key;
    std::optional<std::string> _keyBefore;
};

}  // namespace faktorialis

#ifndef FAKTORIALIS_NO_GLOBAL_NAMES
using faktorialis::OrderError;
#endif

#endif  // C++17
#endif
