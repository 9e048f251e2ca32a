// Five std algorithms, one after another, over one EnumeratorRange, in
// builds at -O2 and at -O3 (tests/CMakeLists.txt makes a target of each).
// Each walk calls first() again. GCC 12 takes an out-of-line first() or
// next() that only copies a member of class type onto another
// (`_cur = _from`) as leaving a local enumerator unchanged; without the guard
// in enumeratorrange.hpp the walks after the first come out empty or wrong.
// GCC leaves first() out of line in code it runs once (main() and what only
// main() calls); the other enumerators say [[gnu::noinline]] to have that
// anywhere.
#include <algorithm>
#include <array>
#include <cstddef>
#include <numeric>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "enumeratorrange.hpp"
#include "outofline.hpp"
#include "rangeenumerator.hpp"

namespace {

using testing_outofline::Items;

const Items& kItems = testing_outofline::kOutOfLineItems;

// What the five walks over one range give, in this order.
struct Answers {
    long long negatives;       // std::ranges::count_if
    long long minusOnes;       // std::ranges::count
    long long sum;             // std::accumulate
    long long negativesAgain;  // std::count_if
    long long firstAboveFour;  // std::ranges::find_if, -1 if none
};

bool operator==(const Answers& a, const Answers& b)
{
    return a.negatives == b.negatives && a.minusOnes == b.minusOnes && a.sum == b.sum &&
           a.negativesAgain == b.negativesAgain && a.firstAboveFour == b.firstAboveFour;
}

std::ostream& operator<<(std::ostream& out, const Answers& a)
{
    return out << "{ranges::count_if " << a.negatives << ", ranges::count " << a.minusOnes
               << ", accumulate " << a.sum << ", count_if " << a.negativesAgain
               << ", ranges::find_if " << a.firstAboveFour << "}";
}

const Answers kExpected{3, 2, 23, 3, 5};

// The enumerator and its range are locals of the function that walks them,
// as in a user's code.
template <typename Enor>
Answers walkFiveTimes()
{
    Enor enor;
    EnumeratorRange range(enor);
    const auto negative = [](long long e) { return e < 0; };
    Answers a{};
    a.negatives = std::ranges::count_if(range, negative);
    a.minusOnes = std::ranges::count(range, -1LL);
    a.sum = std::accumulate(range.begin(), range.end(), 0LL);
    a.negativesAgain = std::count_if(range.begin(), range.end(), negative);
    const auto found = std::ranges::find_if(range, [](long long e) { return e > 4; });
    a.firstAboveFour = found == range.end() ? -1 : *found;
    return a;
}

// The items of kItems, from the framework.
class VectorWalk : public RangeEnumerator<Items::const_iterator> {
public:
    VectorWalk() : RangeEnumerator(kItems) {}
};

// What main() found before the tests ran.
Answers& answersFromMain()
{
    static Answers answers{};
    return answers;
}

using testing_outofline::FirstOutOfLine;
using testing_outofline::NextOutOfLine;

Answers fromMain()
{
    return answersFromMain();
}

struct WalkCase {
    const char* name;
    // cppcheck-suppress unusedStructMember
    Answers (*answers)();
};

void PrintTo(const WalkCase& c, std::ostream* out)
{
    *out << c.name;
}

class RangesOptimised : public testing::TestWithParam<WalkCase> {};

TEST_P(RangesOptimised, FiveWalksGiveTheRightAnswers)
{
    EXPECT_EQ(GetParam().answers(), kExpected);
}

INSTANTIATE_TEST_SUITE_P(Walks,
                         RangesOptimised,
                         testing::Values(WalkCase{"RangeEnumeratorWalkedFromMain", fromMain},
                                         WalkCase{"RangeEnumerator", walkFiveTimes<VectorWalk>},
                                         WalkCase{"FirstOutOfLine", walkFiveTimes<FirstOutOfLine>},
                                         WalkCase{"NextOutOfLine", walkFiveTimes<NextOutOfLine>}),
                         [](const testing::TestParamInfo<WalkCase>& row) {
                             return std::string(row.param.name);
                         });

}  // namespace

int main(int argc, char** argv)
{
    answersFromMain() = walkFiveTimes<VectorWalk>();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
