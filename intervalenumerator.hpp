/// @file
/// @brief IntervalEnumerator: the integers of a closed interval [m, n], in
/// ascending order.
///
/// @class faktorialis::IntervalEnumerator
/// @code
/// IntervalEnumerator enor(2, 5);                    // yields 2, 3, 4, 5
/// for (enor.first(); !enor.end(); enor.next())
///     use(enor.current());
/// @endcode
///
/// IntervalEnumerator(m, n) yields n - m + 1 elements when m <= n and none when
/// m > n; bounds in either order are accepted and nothing is validated. Every
/// int bound works, INT_MIN and INT_MAX included: the cursor is an int that
/// stays within [m, n], and the step past n sets a flag that end() reads, so
/// nothing overflows. current() always returns a value within [m, n]. The
/// compilers see the int counter of a hand loop, and vectorise a walk over
/// the interval as they vectorise that loop.
///
/// itemCount() and part(from, to), the splitting operations of
/// enumerator.hpp, say how many items there are and give the interval of
/// some of them: runParallel() (parallel.hpp) splits the walk by them.
///
/// Cost: one comparison or one increment per operation, no allocation. The
/// object is copyable; a copy carries its own cursor.
#ifndef FAKTORIALIS_INTERVALENUMERATOR_HPP
#define FAKTORIALIS_INTERVALENUMERATOR_HPP

#if __cplusplus < 201703L
#error "faktorialis needs C++17 or later (-std=c++17)"
#else

#include "enumerator.hpp"

namespace faktorialis {

/// Enumerates m, m+1, ..., n. The cursor is unset until the first first().
class IntervalEnumerator : public Enumerator<int> {
public:
    /// Stores the bounds; the walk starts with first().
    IntervalEnumerator(int m, int n) : _m(m), _n(n) {}

    void first() override
    {
        _ind = _m;
        _past = _m > _n;
    }
    void next() override
    {
        // Expected: the last step of an interval is one of many.
        if (__builtin_expect(_ind < _n, true)) {
            ++_ind;
        } else {
            _past = true;
        }
    }
    bool end() const override { return _past; }
    int current() const override { return _ind; }

    /// The number of items, n - m + 1 when m <= n and 0 otherwise: 2^32
    /// for [INT_MIN, INT_MAX]. With part(), the splitting operations of
    /// enumerator.hpp, by which runParallel() (parallel.hpp) splits the walk.
    unsigned long long itemCount() const
    {
        return _m <= _n ? static_cast<unsigned long long>(static_cast<long long>(_n) - _m) + 1 : 0;
    }
    /// The items at positions [from, to) of the walk (0 is m), as an
    /// interval of their own. Precondition: from <= to <= itemCount().
    IntervalEnumerator part(unsigned long long from, unsigned long long to) const
    {
        if (from == to) {
            return {1, 0};
        }
        return {static_cast<int>(_m + static_cast<long long>(from)),
                static_cast<int>(_m + static_cast<long long>(to - 1))};
    }

private:
    int _m, _n;
    int _ind = 0;
    // Whether the cursor has stepped past _n: _ind stays on the last item,
    // so the step past INT_MAX needs no wider type.
    bool _past = false;
};

}  // namespace faktorialis

#ifndef FAKTORIALIS_NO_GLOBAL_NAMES
using faktorialis::IntervalEnumerator;
#endif

#endif  // C++17
#endif
