// walks.hpp - the three walks of -3, -2, ..., 6 that the call forms' tests
// compare: over an interval, a vector and a single-pass stream.
#ifndef FAKTORIALIS_TESTS_WALKS_HPP
#define FAKTORIALIS_TESTS_WALKS_HPP

#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "enumerator.hpp"
#include "intervalenumerator.hpp"
#include "rangeenumerator.hpp"
#include "streamenumerator.hpp"

namespace testing_walks {

/// Which enumerator walks the items.
enum class Walk { INTERVAL, VECTOR, STREAM };

/// A row name for the walk.
inline std::string nameOf(Walk walk)
{
    switch (walk) {
    case Walk::INTERVAL:
        return "Interval";
    case Walk::VECTOR:
        return "Vector";
    case Walk::STREAM:
        return "Stream";
    }
    return "";
}

/// GoogleTest prints a walk by its name.
inline void PrintTo(Walk walk, std::ostream* out)
{
    *out << nameOf(walk);
}

/// The items every walk gives.
inline const std::vector<int> kWalkedItems{-3, -2, -1, 0, 1, 2, 3, 4, 5, 6};

/// One walk's enumerator, fresh for each form, with what it reads.
class Source {
public:
    explicit Source(Walk walk) : _in("-3 -2 -1 0\n1 2 3 4 5 6\n")
    {
        switch (walk) {
        case Walk::INTERVAL:
            _enor = std::make_unique<faktorialis::IntervalEnumerator>(-3, 6);
            break;
        case Walk::VECTOR:
            _enor =
                std::make_unique<faktorialis::RangeEnumerator<std::vector<int>::const_iterator>>(
                    kWalkedItems);
            break;
        case Walk::STREAM:
            _enor = std::make_unique<faktorialis::StreamEnumerator<int>>(_in);
            break;
        }
    }
    faktorialis::Enumerator<int>& enor() { return *_enor; }

private:
    std::istringstream _in;
    std::unique_ptr<faktorialis::Enumerator<int>> _enor;
};

}  // namespace testing_walks

#endif
