/// @file
/// @brief ItemLine: what an enumerator that reads a stream tells a
/// composition about where it stands, the line its current item starts on.
///
/// @class faktorialis::detail::ItemLine
/// StreamEnumerator and RecordEnumerator derive from it, and their line() is
/// its; a composition that holds one as a plain Enumerator reaches it by a
/// cast when it reports an error (ordersource.hpp), and nothing is paid per
/// item.
///
/// @code
/// #include "streamenumerator.hpp"
/// std::istringstream in("3\n\n1\n");
/// StreamEnumerator<int> numbers(in);
/// numbers.first();
/// numbers.next();
/// const faktorialis::detail::ItemLine& lined = numbers;
/// // lined.line() == 3
/// @endcode
#ifndef FAKTORIALIS_DETAIL_ITEMLINE_HPP
#define FAKTORIALIS_DETAIL_ITEMLINE_HPP

#if __cplusplus < 201703L
#error "faktorialis needs C++17 or later (-std=c++17)"
#else

namespace faktorialis::detail {

/// A source that tells the line its current item starts on.
class ItemLine {
public:
    /// The 1-based line on which the current item starts.
    virtual unsigned long long line() const = 0;

protected:
    /// Made, copied and destroyed only as the base of a source.
    ItemLine() = default;
    /// Copied with the source it is the base of.
    ItemLine(const ItemLine&) = default;
    /// Assigned with the source it is the base of.
    ItemLine& operator=(const ItemLine&) = default;
    /// Destroyed with the source, never through this base.
    ~ItemLine() = default;
};

}  // namespace faktorialis::detail

#endif  // C++17
#endif
