// EnumeratorRange as a C++20 range: the concept holds, and the std::ranges
// algorithms and views take it. Built as C++20 where the compiler has it.
// Clang before 15 can't compile libstdc++'s views (over a std::vector
// neither), so there the views are left out.
#include <algorithm>
#include <ranges>
#include <vector>

#include <gtest/gtest.h>

#include "enumeratorrange.hpp"
#include "pairenumerator.hpp"
#include "rangeenumerator.hpp"

namespace {

using Items = std::vector<int>;

#if defined(__cpp_lib_ranges)
static_assert(std::ranges::input_range<EnumeratorRange<int>>);
static_assert(std::input_iterator<EnumeratorRange<int>::Iterator>);
static_assert(std::sentinel_for<EnumeratorRange<int>::Iterator, EnumeratorRange<int>::Iterator>);
static_assert(!std::ranges::forward_range<EnumeratorRange<int>>, "single pass");

TEST(EnumeratorRange20, RangesAlgorithmsAndViews)
{
    const Items v{4, -2, 7, -1, 6};
    RangeEnumerator enor(v);
    EnumeratorRange range(enor);
    EXPECT_EQ(std::ranges::count_if(range, [](int e) { return e < 0; }), 2);
    EXPECT_EQ(*std::ranges::find_if(range, [](int e) { return e > 5; }), 7);
#if !(defined(__clang__) && __clang_major__ < 15 && defined(__GLIBCXX__))
    Items doubled;
    for (const int e : range | std::views::filter([](int e) { return e > 0; }) |
                           std::views::transform([](int e) { return 2 * e; })) {
        // The range-for itself is under test.
        // cppcheck-suppress useStlAlgorithm
        doubled.push_back(e);
    }
    EXPECT_EQ(doubled, (Items{8, 14, 12}));
#endif
}

TEST(EnumeratorRange20, PairsOfAnyEnumeratorAsARange)
{
    const Items v{1, 3, 2, 5};
    RangeEnumerator enor(v);
    PairEnumerator<int> pairs(enor);
    EnumeratorRange range(pairs);
    EXPECT_EQ(std::ranges::count_if(range, [](const auto& p) { return p.second < p.first; }), 1);
}
#else
TEST(EnumeratorRange20, NeedsTheRangesLibrary)
{
    GTEST_SKIP() << "the standard library has no <ranges>";
}
#endif

}  // namespace
