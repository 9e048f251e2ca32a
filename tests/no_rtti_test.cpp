// The framework built with -fno-rtti, as programs that turn run-time type
// information off build it: standard input synchronised with C stdio is read
// a character at a time (its buffer's class can't be asked), a string stream
// as ever, and a merge's OrderError still names the keys; the line of a source
// held as a plain Enumerator is then not known.
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "mergeenumerator.hpp"
#include "recordenumerator.hpp"
#include "streamenumerator.hpp"

#ifdef __GXX_RTTI
#error "no_rtti_test must be built with -fno-rtti"
#endif

namespace {

class Keys : public MergeEnumerator<int, int> {
public:
    using MergeEnumerator::MergeEnumerator;

protected:
    int key(const int& e) const override { return e; }
};

TEST(NoRtti, StdCinIsRead)
{
    // ctest gives the test no standard input of its own: the walk ends at
    // once, or reads what is there, without an error.
    StreamEnumerator<std::string> words(std::cin);
    std::size_t n = 0;
    for (words.first(); !words.end(); words.next()) {
        ++n;
    }
    EXPECT_EQ(words.itemNumber(), n);
}

TEST(NoRtti, StreamsAndRecordsRead)
{
    std::istringstream in("1 2\n3\n");
    StreamEnumerator<int> numbers(in);
    std::vector<int> items;
    for (numbers.first(); !numbers.end(); numbers.next()) {
        items.push_back(numbers.current());
    }
    EXPECT_EQ(items, (std::vector<int>{1, 2, 3}));

    std::istringstream lines("a,1\nb,2\n");
    RecordEnumerator<std::string, int> records(lines, ',');
    std::size_t n = 0;
    for (records.first(); !records.end(); records.next()) {
        ++n;
    }
    EXPECT_EQ(n, 2U);
}

TEST(NoRtti, OrderErrorNamesTheKeys)
{
    std::istringstream left("1\n3\n2\n");
    std::istringstream right("5\n");
    StreamEnumerator<int> l(left);
    StreamEnumerator<int> r(right);
    Keys merged(l, r);
    try {
        for (merged.first(); !merged.end(); merged.next()) {
        }
        FAIL() << "no OrderError";
    } catch (const OrderError& e) {
        EXPECT_EQ(e.itemNumber(), 3U);
        EXPECT_EQ(e.key(), std::optional<std::string>("2"));
        EXPECT_EQ(e.keyBefore(), std::optional<std::string>("3"));
        EXPECT_EQ(e.line(), 0U);
    }
}

}  // namespace
