// The corners of the fast paths, each against what the plain reading of the
// contract gives: the splitting operations of the enumerators at the ends of
// int and of unsigned long long, LinearSearch's blocks of four at every
// deciding position, Copying and Partitioning when a hook throws inside a
// block, the integer grammar at every type's limits and with every byte in
// the eight-digit window, a get area longer than an int counts, C stdio's
// FILE in the states getc() and ungetc() leave it, records by column with
// empty cells in every block size, and the merge against a model.
#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>
#include <istream>
#include <iterator>
#include <limits>
#include <list>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <stdexcept>
#include <streambuf>
#include <string>
#include <string_view>
#include <thread>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "copying.hpp"
#include "counting.hpp"
#include "detail/numbertext.hpp"
#include "intervalenumerator.hpp"
#include "linearsearch.hpp"
#include "mergeenumerator.hpp"
#include "ordererror.hpp"
#include "partitioning.hpp"
#include "rangeenumerator.hpp"
#include "recordenumerator.hpp"
#include "stream_buffers.hpp"
#include "streamenumerator.hpp"
#include "streamerror.hpp"

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

#if defined(__GLIBCXX__)
#include <ext/stdio_sync_filebuf.h>
#endif

#if FAKTORIALIS_CORNERS_PARALLEL
#include <oneapi/tbb/task.h>
#include <oneapi/tbb/task_arena.h>

#include "parallel.hpp"
#endif

namespace {

using testing_buffers::BlockBuffer;

// NOLINTBEGIN(cppcoreguidelines-pro-bounds-pointer-arithmetic): texts and
// stream buffers are read between two pointers.

// A row's name in gtest's output.
struct ByName {
    template <typename Row>
    std::string operator()(const testing::TestParamInfo<Row>& row) const
    {
        return row.param.name;
    }
};

// The items of `enor` from first() to end(), at most `limit` of them.
template <typename Item>
std::vector<Item> itemsOf(Enumerator<Item>& enor, std::size_t limit = 1000)
{
    std::vector<Item> items;
    for (enor.first(); !enor.end() && items.size() < limit; enor.next()) {
        items.push_back(enor.current());
    }
    return items;
}

// ---------------------------------------------------------------------------
// IntervalEnumerator: the walk and its parts at the ends of int

struct IntervalCase {
    const char* name;
    int m;
    int n;
};

void PrintTo(const IntervalCase& c, std::ostream* os)
{
    *os << c.name;
}

class IntervalCorners : public testing::TestWithParam<IntervalCase> {
protected:
    // The items of [m, n] in a wide type.
    std::vector<long long> expected(unsigned long long from, unsigned long long to) const
    {
        std::vector<long long> items;
        for (unsigned long long i = from; i < to; ++i) {
            items.push_back(static_cast<long long>(GetParam().m) + static_cast<long long>(i));
        }
        return items;
    }
    static std::vector<long long> wide(const std::vector<int>& items)
    {
        return {items.begin(), items.end()};
    }
};

TEST_P(IntervalCorners, EveryPartIsItsStretchOfTheWalk)
{
    const IntervalCase& c = GetParam();
    const IntervalEnumerator whole(c.m, c.n);
    const unsigned long long count = whole.itemCount();
    IntervalEnumerator walked(c.m, c.n);
    EXPECT_EQ(wide(itemsOf(walked)), expected(0, count));
    for (unsigned long long from = 0; from <= count; ++from) {
        for (unsigned long long to = from; to <= count; ++to) {
            IntervalEnumerator part = whole.part(from, to);
            EXPECT_EQ(part.itemCount(), to - from) << from << ".." << to;
            EXPECT_EQ(wide(itemsOf(part)), expected(from, to)) << from << ".." << to;
            // A part of the part is the same stretch of the whole.
            if (to - from >= 2) {
                IntervalEnumerator inner = part.part(1, to - from - 1);
                EXPECT_EQ(wide(itemsOf(inner)), expected(from + 1, to - 1)) << from << ".." << to;
            }
        }
    }
}

TEST_P(IntervalCorners, EndStaysTrueAndFirstRestarts)
{
    const IntervalCase& c = GetParam();
    IntervalEnumerator enor(c.m, c.n);
    const std::vector<int> once = itemsOf(enor);
    EXPECT_TRUE(enor.end());
    // Twice over, from the end reached and from a walk stopped half way.
    EXPECT_EQ(itemsOf(enor), once);
    enor.first();
    if (!enor.end()) {
        enor.next();
    }
    EXPECT_EQ(itemsOf(enor), once);
    const IntervalEnumerator copy = enor;
    IntervalEnumerator again = copy;
    EXPECT_EQ(itemsOf(again), once) << "a copy of an ended walk starts over";
}

INSTANTIATE_TEST_SUITE_P(Intervals,
                         IntervalCorners,
                         testing::Values(IntervalCase{"Empty", 3, 2},
                                         IntervalCase{"EmptyAcrossInt", INT_MAX, INT_MIN},
                                         IntervalCase{"OneItem", -7, -7},
                                         IntervalCase{"IntMinOnly", INT_MIN, INT_MIN},
                                         IntervalCase{"IntMaxOnly", INT_MAX, INT_MAX},
                                         IntervalCase{"FromIntMin", INT_MIN, INT_MIN + 6},
                                         IntervalCase{"ToIntMax", INT_MAX - 6, INT_MAX},
                                         IntervalCase{"AcrossZero", -3, 3}),
                         ByName());

TEST(IntervalCorners, CountsAndPartsOfTheWholeOfInt)
{
    const IntervalEnumerator all(INT_MIN, INT_MAX);
    EXPECT_EQ(all.itemCount(), 1ULL << 32);
    EXPECT_EQ(IntervalEnumerator(INT_MIN, -1).itemCount(), 1ULL << 31);
    EXPECT_EQ(IntervalEnumerator(0, INT_MAX).itemCount(), 1ULL << 31);
    EXPECT_EQ(IntervalEnumerator(-1, INT_MAX).itemCount(), (1ULL << 31) + 1);
    EXPECT_EQ(IntervalEnumerator(INT_MIN + 1, INT_MAX).itemCount(), (1ULL << 32) - 1);
    const std::vector<std::tuple<unsigned long long, unsigned long long, std::vector<int>>> parts{
        {0, 1, {INT_MIN}},
        {(1ULL << 31) - 1, (1ULL << 31) + 1, {-1, 0}},
        {(1ULL << 32) - 1, 1ULL << 32, {INT_MAX}},
        {(1ULL << 32) - 3, 1ULL << 32, {INT_MAX - 2, INT_MAX - 1, INT_MAX}},
        {1ULL << 32, 1ULL << 32, {}},
        {0, 0, {}},
    };
    for (const auto& [from, to, items] : parts) {
        IntervalEnumerator part = all.part(from, to);
        EXPECT_EQ(part.itemCount(), to - from);
        EXPECT_EQ(itemsOf(part), items) << from << ".." << to;
    }
}

// ---------------------------------------------------------------------------
// RangeEnumerator: itemsLeft() on the walk, itemCount() and part()

TEST(RangeCorners, ItemsLeftCountsDownToZeroOverEveryRandomAccessRange)
{
    const std::vector<int> v{4, 8, 15, 16, 23, 42};
    const std::deque<int> d(v.begin(), v.end());
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-c-arrays,modernize-avoid-c-arrays): the case itself
    const int a[] = {4, 8, 15, 16, 23, 42};
    auto check = [](auto enor, const char* what) {
        enor.first();
        for (std::size_t left = 6; left != 0; --left) {
            EXPECT_FALSE(enor.end()) << what;
            EXPECT_EQ(enor.itemsLeft(), left) << what;
            enor.next();
        }
        EXPECT_TRUE(enor.end()) << what;
        EXPECT_EQ(enor.itemsLeft(), 0U) << what;
        enor.first();
        EXPECT_EQ(enor.itemsLeft(), 6U) << what << ": first() starts over";
    };
    check(RangeEnumerator(v), "vector");
    check(RangeEnumerator(d), "deque");
    check(RangeEnumerator(a), "array");
}

TEST(RangeCorners, PartsAreTheirStretchOfTheRange)
{
    const std::vector<int> v{4, 8, 15, 16, 23, 42};
    const RangeEnumerator whole(v);
    const std::deque<int> d(v.begin(), v.end());
    const RangeEnumerator wholeDeque(d);
    for (unsigned long long from = 0; from <= v.size(); ++from) {
        for (unsigned long long to = from; to <= v.size(); ++to) {
            const std::vector<int> stretch(v.begin() + static_cast<std::ptrdiff_t>(from),
                                           v.begin() + static_cast<std::ptrdiff_t>(to));
            auto part = whole.part(from, to);
            EXPECT_EQ(part.itemCount(), to - from);
            EXPECT_EQ(itemsOf(part), stretch);
            part.first();
            EXPECT_EQ(part.itemsLeft(), to - from);
            auto ofDeque = wholeDeque.part(from, to);
            EXPECT_EQ(itemsOf(ofDeque), stretch);
        }
    }
    const std::vector<int> none;
    EXPECT_EQ(RangeEnumerator(none).itemCount(), 0U);
    // A list's iterators can't say how far it is to the end.
    const std::list<int> l(v.begin(), v.end());
    RangeEnumerator ofList(l);
    ofList.first();
    EXPECT_EQ(ofList.itemsLeft(), 0U);
    EXPECT_EQ(itemsOf(ofList), v);
}

// ---------------------------------------------------------------------------
// LinearSearch in blocks of four: every length, every deciding position

// Decides at the item equal to `at` (the pessimist), or at the first that
// isn't below it (the optimist), counting its cond() calls.
template <bool optimist>
class DecidesAt : public LinearSearch<int, optimist> {
public:
    explicit DecidesAt(int at) : _at(at) {}
    mutable int calls = 0;

protected:
    bool cond(const int& e) const override
    {
        ++calls;
        return optimist ? e < _at : e == _at;
    }

private:
    int _at;
};

// An enumerator whose itemsLeft() says fewer than there are, by `missing`.
class Understating : public Enumerator<int> {
public:
    Understating(const std::vector<int>& items, std::size_t missing)
        : _items(items), _missing(missing)
    {
    }
    void first() override { _i = 0; }
    void next() override { ++_i; }
    bool end() const override { return _i == _items.size(); }
    int current() const override { return _items[_i]; }
    std::size_t itemsLeft() const override
    {
        const std::size_t left = _items.size() - _i;
        return left > _missing ? left - _missing : 0;
    }

private:
    const std::vector<int>& _items;
    std::size_t _missing;
    std::size_t _i = 0;
};

template <bool optimist>
void searchEveryPosition()
{
    for (int n = 0; n <= 13; ++n) {
        std::vector<int> items(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) {
            items[static_cast<std::size_t>(i)] = i;
        }
        // Deciding at each item, or (at == n) at none.
        for (int at = 0; at <= n; ++at) {
            const bool decided = at < n;
            RangeEnumerator enor(items);
            DecidesAt<optimist> pr(at);
            pr.addEnumerator(&enor);
            pr.run();
            const std::string where = "n " + std::to_string(n) + ", at " + std::to_string(at);
            EXPECT_EQ(pr.result(), decided ? !optimist : optimist) << where;
            EXPECT_EQ(pr.item(), decided ? at : 0) << where;
            EXPECT_EQ(pr.calls, decided ? at + 1 : n) << where;
            if (decided) {
                // Left on the deciding item, the rest unread.
                ASSERT_FALSE(enor.end()) << where;
                EXPECT_EQ(enor.current(), at) << where;
                EXPECT_EQ(enor.itemsLeft(), static_cast<std::size_t>(n - at)) << where;
            } else {
                EXPECT_TRUE(enor.end()) << where;
            }
            // The same over an enumerator that understates what is left.
            for (std::size_t missing = 1; missing <= 5; ++missing) {
                Understating under(items, missing);
                DecidesAt<optimist> again(at);
                again.addEnumerator(&under);
                again.run();
                EXPECT_EQ(again.result(), pr.result()) << where << ", " << missing << " missing";
                EXPECT_EQ(again.item(), pr.item()) << where << ", " << missing << " missing";
                EXPECT_EQ(again.calls, pr.calls) << where << ", " << missing << " missing";
                EXPECT_EQ(under.end() ? -1 : under.current(), decided ? at : -1) << where;
            }
        }
    }
}

TEST(SearchBlocks, PessimistDecidesAtEveryPositionAndStaysThere)
{
    searchEveryPosition<false>();
}

TEST(SearchBlocks, OptimistDecidesAtEveryPositionAndStaysThere)
{
    searchEveryPosition<true>();
}

// Decides at the item `at` as DecidesAt does, and stops undecided at the
// item `stopAt`, which whileCond() rejects.
template <bool optimist>
class StopsAt : public DecidesAt<optimist> {
public:
    StopsAt(int at, int stopAt) : DecidesAt<optimist>(at), _stopAt(stopAt) {}

protected:
    bool whileCond(const int& e) const override { return e != _stopAt; }

private:
    int _stopAt;
};

template <bool optimist>
void stopEveryPosition()
{
    for (int n = 0; n <= 10; ++n) {
        std::vector<int> items(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) {
            items[static_cast<std::size_t>(i)] = i;
        }
        for (int at = 0; at <= n; ++at) {
            for (int stopAt = 0; stopAt <= n; ++stopAt) {
                // The walk reaches min(at, stopAt): it decides there if that
                // is `at` (stopAt first: whileCond() comes before cond()).
                const int reached = std::min(at, stopAt);
                const bool decided = at < n && at < stopAt;
                const std::string where = "n " + std::to_string(n) + ", at " + std::to_string(at) +
                                          ", stop at " + std::to_string(stopAt);
                RangeEnumerator enor(items);
                Understating under(items, 3);
                for (Enumerator<int>* walked : {static_cast<Enumerator<int>*>(&enor),
                                                static_cast<Enumerator<int>*>(&under)}) {
                    StopsAt<optimist> pr(at, stopAt);
                    pr.addEnumerator(walked);
                    pr.run();
                    EXPECT_EQ(pr.result(), decided ? !optimist : optimist) << where;
                    EXPECT_EQ(pr.item(), decided ? at : 0) << where;
                    EXPECT_EQ(pr.calls, decided ? at + 1 : std::min(reached, n)) << where;
                    if (reached < n) {
                        ASSERT_FALSE(walked->end()) << where;
                        EXPECT_EQ(walked->current(), reached) << where << ": left there";
                    } else {
                        EXPECT_TRUE(walked->end()) << where;
                    }
                }
            }
        }
    }
}

TEST(SearchBlocks, WhileCondStopsTheSearchUndecidedAtEveryPosition)
{
    stopEveryPosition<false>();
    stopEveryPosition<true>();
}

// ---------------------------------------------------------------------------
// Copying and Partitioning: a hook that throws inside a block of four

// Copies the items, func() throwing at the item `throwAt`.
class CopyThrowing : public Copying<int> {
public:
    explicit CopyThrowing(int throwAt) : _throwAt(throwAt) {}

protected:
    int func(const int& e) const override
    {
        if (e == _throwAt) {
            throw std::runtime_error("at " + std::to_string(e));
        }
        return e;
    }

private:
    int _throwAt;
};

// The even items accepted, the odd rejected; cond() throws at `throwAt`.
class SplitThrowing : public Partitioning<int> {
public:
    explicit SplitThrowing(int throwAt) : _throwAt(throwAt) {}

protected:
    bool cond(const int& e) const override
    {
        if (e == _throwAt) {
            throw std::runtime_error("at " + std::to_string(e));
        }
        return e % 2 == 0;
    }

private:
    int _throwAt;
};

TEST(RoomCorners, AThrowInABlockLeavesTheValuesBeforeItAndTheNextRunStartsOver)
{
    for (int n = 1; n <= 11; ++n) {
        std::vector<int> items(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) {
            items[static_cast<std::size_t>(i)] = i;
        }
        for (int at = 0; at < n; ++at) {
            const std::string where = "n " + std::to_string(n) + ", at " + std::to_string(at);
            const std::vector<int> before(items.begin(), items.begin() + at);
            std::vector<int> evens;
            std::vector<int> odds;
            for (const int e : before) {
                (e % 2 == 0 ? evens : odds).push_back(e);
            }
            {
                RangeEnumerator enor(items);
                CopyThrowing pr(at);
                pr.addEnumerator(&enor);
                EXPECT_THROW(pr.run(), std::runtime_error) << where;
                EXPECT_EQ(pr.result(), before) << where;
                EXPECT_EQ(enor.current(), at) << where << ": left on the item";
                // Run again over the items before the throw: they alone.
                const std::vector<int> shorter(items.begin(), items.begin() + at);
                RangeEnumerator rest(shorter);
                pr.addEnumerator(&rest);
                pr.run();
                EXPECT_EQ(pr.result(), before) << where;
            }
            {
                RangeEnumerator enor(items);
                SplitThrowing pr(at);
                pr.addEnumerator(&enor);
                EXPECT_THROW(pr.run(), std::runtime_error) << where;
                EXPECT_EQ(pr.accepted(), evens) << where;
                EXPECT_EQ(pr.rejected(), odds) << where;
                SplitThrowing never(-1);
                never.addEnumerator(&enor);
                never.run();
                EXPECT_EQ(never.accepted().size() + never.rejected().size(), items.size());
            }
        }
    }
}

// Copies from a RangeEnumerator whose items are lent again (an enumerator
// of a longer vector, in the same storage) when the item `at` is reached
// by whileCond(): the room reserved was for the first one.
class CopyLendingLonger : public Copying<int> {
public:
    CopyLendingLonger(std::optional<RangeEnumerator<std::vector<int>::const_iterator>>& slot,
                      const std::vector<int>& longer,
                      int at)
        : _slot(slot), _longer(longer), _at(at)
    {
    }

protected:
    bool whileCond(const int& e) const override
    {
        if (e == _at) {
            // A const hook lends through the object that owns it: the test.
            // NOLINTNEXTLINE(cppcoreguidelines-pro-type-const-cast): the object is not const
            auto* self = const_cast<CopyLendingLonger*>(this);
            _slot.emplace(_longer);
            _slot->first();
            self->addEnumerator(&*_slot);
        }
        return true;
    }

private:
    std::optional<RangeEnumerator<std::vector<int>::const_iterator>>& _slot;
    const std::vector<int>& _longer;
    int _at;
};

TEST(RoomCorners, ALongerEnumeratorLentInABlockIsCopiedWhole)
{
    std::vector<int> shortItems{0, 1, 2, 3, 4, 5, 6, 7};
    std::vector<int> longer;
    for (int i = 100; i < 140; ++i) {
        longer.push_back(i);
    }
    for (int at = 0; at < 8; ++at) {
        std::optional<RangeEnumerator<std::vector<int>::const_iterator>> slot(
            std::in_place, shortItems.cbegin(), shortItems.cend());
        CopyLendingLonger pr(slot, longer, at);
        pr.addEnumerator(&*slot);
        pr.run();
        // The item whose whileCond() lent the new one is followed by the
        // new one's current item, as run()'s loop reads it: 100, ..., 139.
        std::vector<int> expected(shortItems.begin(), shortItems.begin() + at);
        expected.insert(expected.end(), longer.begin(), longer.end());
        EXPECT_EQ(pr.result(), expected) << "at " << at;
    }
}

// ---------------------------------------------------------------------------
// The integer grammar at every type's limits

// The value of a digit of base 16 or less; 99 for anything else.
unsigned digitOf(char c)
{
    return c >= '0' && c <= '9'   ? static_cast<unsigned>(c - '0')
           : c >= 'a' && c <= 'f' ? static_cast<unsigned>(c - 'a' + 10)
           : c >= 'A' && c <= 'F' ? static_cast<unsigned>(c - 'A' + 10)
                                  : 99U;
}

// The reading of `text` by the grammar, done the long way: "malformed",
// "out of range", or the value's decimal text.
template <typename Integer>
std::string modelReading(std::string text, unsigned base)
{
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    if (base == 16 && text.size() - i > 2 && text[i] == '0' &&
        (text[i + 1] == 'x' || text[i + 1] == 'X') && digitOf(text[i + 2]) < 16) {
        i += 2;
    }
    if (i == text.size()) {
        return "malformed";
    }
    std::vector<unsigned> digits;
    for (; i < text.size(); ++i) {
        const unsigned d = digitOf(text[i]);
        if (d >= base) {
            return "malformed";
        }
        digits.push_back(d);
    }
    // The magnitude in decimal digits, most significant first, by long
    // multiplication: as wide as the text needs.
    std::vector<unsigned> decimal{0};
    for (const unsigned d : digits) {
        unsigned carry = d;
        for (auto it = decimal.rbegin(); it != decimal.rend(); ++it) {
            const unsigned v = *it * base + carry;
            *it = v % 10;
            carry = v / 10;
        }
        while (carry != 0) {
            decimal.insert(decimal.begin(), carry % 10);
            carry /= 10;
        }
    }
    while (decimal.size() > 1 && decimal.front() == 0) {
        decimal.erase(decimal.begin());
    }
    std::string magnitude;
    for (const unsigned d : decimal) {
        magnitude += static_cast<char>('0' + d);
    }
    const bool zero = magnitude == "0";
    std::string limit = std::to_string(std::numeric_limits<Integer>::max());
    if (negative && !zero) {
        if (!std::is_signed_v<Integer>) {
            return "out of range";
        }
        limit = std::to_string(std::numeric_limits<Integer>::min()).substr(1);
    }
    if (magnitude.size() > limit.size() ||
        (magnitude.size() == limit.size() && magnitude > limit)) {
        return "out of range";
    }
    return (negative && !zero ? "-" : "") + magnitude;
}

template <typename Integer>
std::string parsedReading(const std::string& text, unsigned base)
{
    Integer value{};
    const faktorialis::detail::Parsed p =
        faktorialis::detail::parseInteger(text.data(), text.data() + text.size(), base, value);
    return p == faktorialis::detail::Parsed::VALUE       ? std::to_string(value)
           : p == faktorialis::detail::Parsed::MALFORMED ? "malformed"
                                                         : "out of range";
}

// The text of `value` in base `base`, lower case.
std::string inBase(unsigned long long value, unsigned base)
{
    std::string text;
    do {
        text.insert(text.begin(), std::string_view("0123456789abcdef")[value % base]);
        value /= base;
    } while (value != 0);
    return text;
}

// `text` (a magnitude in base `base`) plus one.
std::string plusOne(std::string text, unsigned base)
{
    const std::string digits = "0123456789abcdef";
    for (auto it = text.rbegin(); it != text.rend(); ++it) {
        const std::size_t d = digits.find(*it);
        if (d + 1 < base) {
            *it = digits[d + 1];
            return text;
        }
        *it = '0';
    }
    return "1" + text;
}

// Calls `check(static_cast<Integer*>(nullptr))` for each integer type the
// readers read as numbers.
template <typename Check>
void forEveryIntegerType(Check check)
{
    check(static_cast<short*>(nullptr));
    check(static_cast<unsigned short*>(nullptr));
    check(static_cast<int*>(nullptr));
    check(static_cast<unsigned*>(nullptr));
    check(static_cast<long*>(nullptr));
    check(static_cast<unsigned long*>(nullptr));
    check(static_cast<long long*>(nullptr));
    check(static_cast<unsigned long long*>(nullptr));
}

template <typename Integer>
void everyLimitOf()
{
    std::vector<std::string> texts;
    for (const unsigned base : {8U, 10U, 16U}) {
        const auto max = static_cast<unsigned long long>(std::numeric_limits<Integer>::max());
        // The magnitude of min(), as an unsigned long long (0 for unsigned).
        const unsigned long long minMagnitude = std::is_signed_v<Integer> ? max + 1ULL : 0ULL;
        std::vector<std::string> magnitudes{inBase(max, base),
                                            plusOne(inBase(max, base), base),
                                            inBase(max - 1, base),
                                            inBase(minMagnitude, base),
                                            plusOne(inBase(minMagnitude, base), base),
                                            "0",
                                            "1"};
        // A type's limit times the base: one digit more.
        magnitudes.push_back(inBase(max, base) + "0");
        for (const std::string& m : magnitudes) {
            for (const std::size_t zeros : {0U, 1U, 7U, 8U, 9U, 16U, 19U, 20U, 40U}) {
                for (const char* sign : {"", "+", "-"}) {
                    const std::string text = sign + std::string(zeros, '0') + m;
                    EXPECT_EQ(parsedReading<Integer>(text, base), modelReading<Integer>(text, base))
                        << text << " in base " << base;
                    if (base == 16) {
                        const std::string prefixed = sign + ("0x" + std::string(zeros, '0')) + m;
                        EXPECT_EQ(parsedReading<Integer>(prefixed, base),
                                  modelReading<Integer>(prefixed, base))
                            << prefixed;
                        std::string upper = prefixed;
                        std::transform(upper.begin(), upper.end(), upper.begin(), [](char c) {
                            return c >= 'a' && c <= 'f' ? static_cast<char>(c - 'a' + 'A') : c;
                        });
                        upper[upper.find('x')] = 'X';
                        EXPECT_EQ(parsedReading<Integer>(upper, base),
                                  parsedReading<Integer>(prefixed, base))
                            << upper;
                    }
                }
            }
        }
    }
    for (const char* text : {"", "+", "-", "+-1", "-+1", "--1", "0x", "-0x", "0x-1", "1 ", " 1"}) {
        EXPECT_EQ(parsedReading<Integer>(text, 10), "malformed") << text;
        EXPECT_EQ(parsedReading<Integer>(text, 16), "malformed") << text;
    }
}

template <typename Integer>
void everyByteInTheWindowOf()
{
    // Digits that run to the limits of the widest types: the window of
    // eight read at once at each of these offsets from the start.
    for (const std::string& digits : std::vector<std::string>{"12345678",
                                                              "18446744073709551615",
                                                              "0000000000000000000000001",
                                                              "-9223372036854775808"}) {
        for (std::size_t at = 0; at < digits.size(); ++at) {
            std::string text = digits;
            for (int byte = 0; byte < 256; ++byte) {
                text[at] = static_cast<char>(byte);
                EXPECT_EQ(parsedReading<Integer>(text, 10), modelReading<Integer>(text, 10))
                    << digits << " with byte " << byte << " at " << at;
            }
        }
    }
}

template <typename Integer>
void randomRunsOf()
{
    std::mt19937 random(25122026);
    for (std::size_t length = 1; length <= 45; ++length) {
        for (int k = 0; k < 200; ++k) {
            std::string text(length, '0');
            // Mostly 9s and 0s, which meet the limits, else any digit.
            for (char& c : text) {
                const auto r = random() % 4;
                c = r == 0 ? '0' : r == 1 ? '9' : static_cast<char>('0' + random() % 10);
            }
            if (k % 3 == 1) {
                text.insert(text.begin(), '-');
            }
            EXPECT_EQ(parsedReading<Integer>(text, 10), modelReading<Integer>(text, 10)) << text;
        }
    }
}

TEST(IntegerLimits, EveryLimitWithSignsAndLeadingZerosInEveryBase)
{
    forEveryIntegerType([](auto* type) {
        using Integer = std::remove_pointer_t<decltype(type)>;
        SCOPED_TRACE(std::to_string(std::numeric_limits<Integer>::max()));
        everyLimitOf<Integer>();
    });
}

TEST(IntegerLimits, EveryByteAtEveryPlaceOfTheEightDigitWindow)
{
    forEveryIntegerType([](auto* type) {
        using Integer = std::remove_pointer_t<decltype(type)>;
        SCOPED_TRACE(std::to_string(std::numeric_limits<Integer>::max()));
        everyByteInTheWindowOf<Integer>();
    });
}

TEST(IntegerLimits, RandomDigitRunsOfEveryLength)
{
    forEveryIntegerType([](auto* type) {
        using Integer = std::remove_pointer_t<decltype(type)>;
        SCOPED_TRACE(std::to_string(std::numeric_limits<Integer>::max()));
        randomRunsOf<Integer>();
    });
}

// ---------------------------------------------------------------------------
// Digits cut by a stream buffer's blocks, at every place

// The items read as ints, then the error if any, by StreamEnumerator.
std::string intsOf(std::istream& in)
{
    StreamEnumerator<int> enor(in);
    std::string out;
    try {
        for (enor.first(); !enor.end(); enor.next()) {
            out += std::to_string(enor.current()) + " ";
        }
    } catch (const StreamError& e) {
        out += e.what();
    }
    return out;
}

TEST(BlockCorners, IntegersAtTheLimitsCutAtEveryPlace)
{
    const std::string text =
        "2147483647 -2147483648 +0002147483647 -00000000000000000000002147483648 12345678 "
        "-0 +0 00000000 87654321\t99999999\n2147483648";
    std::istringstream whole(text);
    const std::string expected = intsOf(whole);
    EXPECT_NE(expected.find("2147483647 -2147483648 2147483647 -2147483648 12345678 0 0 0 "
                            "87654321 99999999 "),
              std::string::npos)
        << expected;
    EXPECT_NE(expected.find("out of range"), std::string::npos) << expected;
    for (std::size_t block = 0; block <= 24; ++block) {
        BlockBuffer buffer(text, block);
        std::istream in(&buffer);
        EXPECT_EQ(intsOf(in), expected) << "blocks of " << block;
    }
}

// The text of an optional cell: `-` for none.
template <typename T>
std::string cellText(const std::optional<T>& cell)
{
    if (!cell) {
        return "-";
    }
    std::ostringstream out;
    out << '[' << *cell << ']';
    return out.str();
}

// The readers walkOf() knows, by number.
constexpr int kReaders = 8;

// What a walk of reader `kind` over `in` gives, stopped after `stop` items
// (0: never): the items with their numbers and lines, and how it ended.
// The readers: ints, words, records of a word and an int at commas, of an
// optional int and a word by column, of two ints at blanks, doubles, long
// longs in base 16, and optional cells after a header that may be there.
std::string walkOf(std::istream& in, int kind, std::size_t stop)
{
    std::string out;
    auto walk = [&](auto& enor, auto show) {
        try {
            std::size_t n = 0;
            for (enor.first(); !enor.end(); enor.next()) {
                out += show(enor.current()) + " #" + std::to_string(enor.itemNumber()) + " @" +
                       std::to_string(enor.line()) + "; ";
                if (++n == stop) {
                    out += "stopped";
                    return;
                }
            }
            out += "end @" + std::to_string(enor.line());
        } catch (const StreamError& e) {
            out += e.what();
        }
    };
    auto shown = [](const auto& item) {
        std::ostringstream text;
        text << '[' << item << ']';
        return text.str();
    };
    if (kind == 0) {
        StreamEnumerator<int> enor(in);
        walk(enor, shown);
    } else if (kind == 1) {
        StreamEnumerator<std::string> enor(in);
        walk(enor, shown);
    } else if (kind == 2) {
        RecordEnumerator<std::string, int> enor(in, ',');
        walk(enor, [&](const auto& r) { return shown(std::get<0>(r)) + shown(std::get<1>(r)); });
    } else if (kind == 3) {
        RecordEnumerator<std::optional<int>, std::string> enor(in, ',', {"1", "0"});
        walk(enor, [&](const auto& r) { return cellText(std::get<0>(r)) + shown(std::get<1>(r)); });
    } else if (kind == 4) {
        RecordEnumerator<int, int> enor(in);
        walk(enor, [&](const auto& r) { return shown(std::get<0>(r)) + shown(std::get<1>(r)); });
    } else if (kind == 5) {
        StreamEnumerator<double> enor(in);
        walk(enor, shown);
    } else if (kind == 6) {
        in >> std::hex;
        StreamEnumerator<long long> enor(in);
        walk(enor, shown);
        in >> std::dec;
    } else {
        RecordEnumerator<std::optional<std::string>, std::optional<long long>> enor(in, ',');
        enor.skipHeader({"0", "1"});
        walk(enor,
             [](const auto& r) { return cellText(std::get<0>(r)) + cellText(std::get<1>(r)); });
    }
    return out;
}

// What is left in `in` to read.
std::string restOf(std::istream& in)
{
    in.clear();
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(BlockCorners, EveryBufferReadsRandomTextsAsAStringStream)
{
    // Pieces that meet the limits, the blanks, the quotes, the \r, the
    // byte order mark, floating point and base 16.
    const std::vector<std::string> pieces{"0",
                                          "1",
                                          "9",
                                          "-",
                                          "+",
                                          " ",
                                          "\n",
                                          "\t",
                                          "\r",
                                          "\v",
                                          "\f",
                                          "x",
                                          ",",
                                          "\"",
                                          "\"\"",
                                          "2147483647",
                                          "2147483648",
                                          "-2147483648",
                                          "00000000000",
                                          "12345678",
                                          "99999999999999999999",
                                          "\xef\xbb\xbf",
                                          ".",
                                          "e",
                                          "1e-400",
                                          "1.5",
                                          "0x",
                                          "ff"};
    std::mt19937 random(122526);
    for (int k = 0; k < 1500; ++k) {
        std::string text;
        for (auto n = random() % 20; n != 0; --n) {
            text += pieces[random() % pieces.size()];
        }
        const std::size_t stop = random() % 4;
        for (int kind = 0; kind < kReaders; ++kind) {
            std::istringstream whole(text);
            std::string expected = walkOf(whole, kind, stop) + " | ";
            expected += restOf(whole);
            for (const std::size_t block : {0U, 1U, 2U, 3U, 7U}) {
                BlockBuffer buffer(text, block);
                std::istream in(&buffer);
                std::string got = walkOf(in, kind, stop) + " | ";
                got += restOf(in);
                EXPECT_EQ(got, expected)
                    << "blocks of " << block << ", kind " << kind << ": " << text;
            }
#if defined(__GLIBCXX__)
            // C stdio's FILE unbuffered and with tiny buffers, read where
            // the FILE holds the characters.
            for (const std::size_t size : {0U, 1U, 3U, 7U}) {
                // NOLINTNEXTLINE(cppcoreguidelines-owning-memory): closed below
                std::FILE* const f = std::tmpfile();
                ASSERT_NE(f, nullptr);
                std::fwrite(text.data(), 1, text.size(), f);
                std::rewind(f);
                std::vector<char> room(8);
                std::setvbuf(
                    f, size == 0 ? nullptr : room.data(), size == 0 ? _IONBF : _IOFBF, size);
                std::string got;
                {
                    __gnu_cxx::stdio_sync_filebuf<char> buffer(f);
                    std::istream in(&buffer);
                    got = walkOf(in, kind, stop) + " | ";
                }
                for (int c = std::getc(f); c != EOF; c = std::getc(f)) {
                    got += static_cast<char>(c);
                }
                std::fclose(f);  // NOLINT(cppcoreguidelines-owning-memory): made above
                EXPECT_EQ(got, expected)
                    << "a FILE's buffer of " << size << ", kind " << kind << ": " << text;
            }
#endif
        }
    }
}

TEST(BlockCorners, ALoneCrAfterAClosingQuoteStopsAtTheCharacterAfterIt)
{
    // The error, and the rest of the stream after it, however the text is
    // cut: the \r is taken, the character after it is the bad one.
    const std::string text = "a,1\nb,\"2\"\rx,3\nc,4\n";
    for (std::size_t block = 0; block <= text.size(); ++block) {
        BlockBuffer buffer(text, block);
        std::istream in(&buffer);
        std::string got = walkOf(in, 2, 0) + " | ";
        got += restOf(in);
        EXPECT_EQ(
            got, "[a][1] #1 @1; line 2, item 2, field 2: text after the closing quote | x,3\nc,4\n")
            << "blocks of " << block;
    }
}

// ---------------------------------------------------------------------------
// A get area longer than an int counts

#if defined(__linux__)
// `blanks` spaces then `tail`, in one get area: the spaces are one page-size
// block of a memory file mapped again and again, so that more than 2 GiB of
// them take a megabyte of memory.
class LongArea : public std::streambuf {
public:
    LongArea(std::size_t chunks, const std::string& tail)
    {
        const std::size_t total = (chunks + 1) * chunk;
        void* const base = mmap(nullptr, total, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (base == MAP_FAILED) {
            return;
        }
        _base = static_cast<char*>(base);
        _size = total;
        const int fd = memfd_create("spaces", 0);
        if (fd == -1 || ftruncate(fd, static_cast<off_t>(chunk)) != 0) {
            return;
        }
        void* const w = mmap(nullptr, chunk, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        if (w == MAP_FAILED) {
            close(fd);
            return;
        }
        std::memset(w, ' ', chunk);
        munmap(w, chunk);
        for (std::size_t i = 0; i < chunks; ++i) {
            if (mmap(_base + i * chunk, chunk, PROT_READ, MAP_SHARED | MAP_FIXED, fd, 0) ==
                MAP_FAILED) {
                close(fd);
                return;
            }
        }
        close(fd);
        char* const last = _base + chunks * chunk;
        if (mmap(last,
                 chunk,
                 PROT_READ | PROT_WRITE,
                 MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED,
                 -1,
                 0) == MAP_FAILED) {
            return;
        }
        std::memset(last, ' ', chunk);
        std::copy(tail.begin(), tail.end(), last + chunk - tail.size());
        setg(_base, _base, _base + total);
        ready = true;
    }
    LongArea(const LongArea&) = delete;
    LongArea& operator=(const LongArea&) = delete;
    ~LongArea() override
    {
        if (_base != nullptr) {
            munmap(_base, _size);
        }
    }

    static constexpr std::size_t chunk = std::size_t{1} << 20;
    bool ready = false;

private:
    char* _base = nullptr;
    std::size_t _size = 0;
};

// 2^31 spaces and more before the items: an int counts no further.
constexpr std::size_t kLongChunks = (std::size_t{1} << 31) / LongArea::chunk;

TEST(LongAreaCorners, TokensAfterMoreBlanksThanAnIntCounts)
{
    LongArea area(kLongChunks, "7 8\n");
    ASSERT_TRUE(area.ready);
    std::istream in(&area);
    StreamEnumerator<int> enor(in);
    std::vector<int> items;
    for (enor.first(); !enor.end(); enor.next()) {
        items.push_back(enor.current());
    }
    EXPECT_EQ(items, (std::vector<int>{7, 8}));
}

TEST(LongAreaCorners, RecordAfterMoreBlanksThanAnIntCounts)
{
    LongArea area(kLongChunks, "7 8\n9 10\n");
    ASSERT_TRUE(area.ready);
    std::istream in(&area);
    RecordEnumerator<int, int> enor(in);
    std::vector<std::tuple<int, int>> records;
    for (enor.first(); !enor.end(); enor.next()) {
        records.push_back(enor.current());
    }
    EXPECT_EQ(records, (std::vector<std::tuple<int, int>>{{7, 8}, {9, 10}}));
}
#endif

// ---------------------------------------------------------------------------
// C stdio's FILE in the states getc() and ungetc() leave it

#if defined(__GLIBCXX__)
// A FILE holding `text`, closed with the object.
class TempFile {
public:
    explicit TempFile(const std::string& text) : _file(std::tmpfile())
    {
        if (_file != nullptr) {
            std::fwrite(text.data(), 1, text.size(), _file);
            std::rewind(_file);
        }
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    ~TempFile()
    {
        if (_file != nullptr) {
            std::fclose(_file);  // NOLINT(cppcoreguidelines-owning-memory): made above
        }
    }
    std::FILE* get() const { return _file; }

private:
    std::FILE* _file;
};

// Stops at the first item above 30.
class FirstAboveThirty : public LinearSearch<int> {
protected:
    bool cond(const int& e) const override { return e > 30; }
};

// What a search for the first item above 30 finds in `f`, read through its
// own synchronised buffer, and what getc() reads after it.
std::string restOfFile(std::FILE* f)
{
    std::string out;
    for (int c = std::getc(f); c != EOF; c = std::getc(f)) {
        out += static_cast<char>(c);
    }
    return out;
}

std::string searchIn(std::FILE* f)
{
    std::string out;
    {
        __gnu_cxx::stdio_sync_filebuf<char> buf(f);
        std::istream in(&buf);
        StreamEnumerator<int> enor(in);
        FirstAboveThirty pr;
        pr.addEnumerator(&enor);
        pr.run();
        out = std::to_string(pr.item()) + " #" + std::to_string(enor.itemNumber()) + " line " +
              std::to_string(enor.line());
    }
    return out + " | " + restOfFile(f);
}

TEST(FileCorners, ACharacterPutBackByUngetcIsReadFirst)
{
    // getc() then ungetc() of another character: the FILE reads from its
    // put-back area, then from its buffer again.
    TempFile file("12 34\n56 78\n");
    ASSERT_NE(file.get(), nullptr);
    ASSERT_EQ(std::getc(file.get()), '1');
    ASSERT_EQ(std::ungetc('9', file.get()), '9');
    EXPECT_EQ(searchIn(file.get()), "92 #1 line 1 |  34\n56 78\n");
}

TEST(FileCorners, ASameCharacterPutBackIsReadOnce)
{
    TempFile file("12 34\n56 78\n");
    ASSERT_NE(file.get(), nullptr);
    ASSERT_EQ(std::getc(file.get()), '1');
    ASSERT_EQ(std::ungetc('1', file.get()), '1');
    EXPECT_EQ(searchIn(file.get()), "34 #2 line 1 | \n56 78\n");
}

TEST(FileCorners, UnbufferedAndTinyBuffersReadAsTheDefault)
{
    const std::string text = "7 12 -2147483648\n 2147483647 99 100\n";
    std::string expected;
    {
        TempFile file(text);
        ASSERT_NE(file.get(), nullptr);
        expected = searchIn(file.get());
    }
    EXPECT_EQ(expected, "2147483647 #4 line 2 |  99 100\n");
    for (const std::size_t size : {0U, 1U, 2U, 3U, 5U, 8U}) {
        TempFile file(text);
        ASSERT_NE(file.get(), nullptr);
        std::vector<char> room(size + 1);
        ASSERT_EQ(
            std::setvbuf(
                file.get(), size == 0 ? nullptr : room.data(), size == 0 ? _IONBF : _IOFBF, size),
            0);
        EXPECT_EQ(searchIn(file.get()), expected) << "buffer of " << size;
    }
}

TEST(FileCorners, GetcBetweenTwoWalksTakesTheNextCharacter)
{
    TempFile file("5 31 x7 40\n");
    ASSERT_NE(file.get(), nullptr);
    std::string first;
    {
        __gnu_cxx::stdio_sync_filebuf<char> buf(file.get());
        std::istream in(&buf);
        StreamEnumerator<int> enor(in);
        FirstAboveThirty pr;
        pr.addEnumerator(&enor);
        pr.run();
        first = std::to_string(pr.item());
    }
    EXPECT_EQ(first, "31");
    EXPECT_EQ(std::getc(file.get()), ' ');
    EXPECT_EQ(std::getc(file.get()), 'x');
    EXPECT_EQ(searchIn(file.get()), "40 #2 line 1 | \n");
}

TEST(FileCorners, AtTheEndTheFileSaysEof)
{
    TempFile file("1 2 3");
    ASSERT_NE(file.get(), nullptr);
    {
        __gnu_cxx::stdio_sync_filebuf<char> buf(file.get());
        std::istream in(&buf);
        StreamEnumerator<int> enor(in);
        std::vector<int> items;
        for (enor.first(); !enor.end(); enor.next()) {
            items.push_back(enor.current());
        }
        EXPECT_EQ(items, (std::vector<int>{1, 2, 3}));
        EXPECT_EQ(in.rdstate(), std::ios_base::eofbit);
    }
    EXPECT_EQ(std::getc(file.get()), EOF);
    EXPECT_NE(std::feof(file.get()), 0);
    EXPECT_EQ(std::ferror(file.get()), 0);
}
#endif

// ---------------------------------------------------------------------------
// Records by column, with empty cells, in every block size

TEST(RecordCorners, ColumnsByNameWithEmptyCellsInEveryBlockSize)
{
    const std::string text = "id;score;name;note\n"
                             "1;36;ada;\"\"\n"
                             "2;;bob;x\n"
                             "3;  ;\"\";\n"
                             "4; -7 ;\"c;d\";\"n\"\"q\"\n"
                             "5;2147483647;;y\n";
    using Row = std::tuple<std::optional<std::string>,
                           std::optional<int>,
                           std::string,
                           std::optional<std::string>>;
    const std::vector<Row> expected{
        {"ada", 36, "1", std::nullopt},
        {"bob", std::nullopt, "2", "x"},
        {std::nullopt, std::nullopt, "3", std::nullopt},
        {"c;d", -7, "4", "n\"q"},
        {std::nullopt, 2147483647, "5", "y"},
    };
    for (std::size_t block = 1; block <= text.size(); ++block) {
        BlockBuffer buffer(text, block);
        std::istream in(&buffer);
        RecordEnumerator<std::optional<std::string>,
                         std::optional<int>,
                         std::string,
                         std::optional<std::string>>
            enor(in, ';', {"name", "score", "id", "note"});
        std::vector<Row> rows;
        for (enor.first(); !enor.end(); enor.next()) {
            rows.push_back(enor.current());
        }
        EXPECT_EQ(rows, expected) << "blocks of " << block;
    }
}

TEST(RecordCorners, AnEmptyCellAfterAFullOneInTheSameColumnIsEmpty)
{
    // The same column full, then empty, then full again, cut at every place.
    const std::string text = "a,b\n1,123456789\n2,\n3,  \n4,-5\n5,\n";
    for (std::size_t block = 1; block <= text.size(); ++block) {
        BlockBuffer buffer(text, block);
        std::istream in(&buffer);
        RecordEnumerator<std::optional<long long>, int> enor(in, ',', {"b", "a"});
        std::vector<std::optional<long long>> cells;
        for (enor.first(); !enor.end(); enor.next()) {
            cells.push_back(std::get<0>(enor.current()));
        }
        EXPECT_EQ(cells,
                  (std::vector<std::optional<long long>>{
                      123456789, std::nullopt, std::nullopt, -5, std::nullopt}))
            << "blocks of " << block;
    }
}

// ---------------------------------------------------------------------------
// The merge against a model

class ByKey : public MergeEnumerator<int, int> {
public:
    using MergeEnumerator::MergeEnumerator;

protected:
    int key(const int& e) const override { return e; }
};

using MergedPair = std::pair<std::optional<int>, std::optional<int>>;

// The pairs of two strictly ascending vectors, as the merge gives them.
std::vector<MergedPair> modelMerge(const std::vector<int>& a, const std::vector<int>& b)
{
    std::vector<MergedPair> out;
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() || j < b.size()) {
        if (j == b.size() || (i < a.size() && a[i] < b[j])) {
            out.emplace_back(a[i++], std::nullopt);
        } else if (i == a.size() || b[j] < a[i]) {
            out.emplace_back(std::nullopt, b[j++]);
        } else {
            out.emplace_back(a[i++], b[j++]);
        }
    }
    return out;
}

// `n` ascending keys from a small range, so that many are in both.
std::vector<int> ascending(std::mt19937& random, std::size_t n)
{
    std::set<int> keys;
    while (keys.size() < n) {
        keys.insert(static_cast<int>(random() % (3 * n + 2)) - static_cast<int>(n));
    }
    return {keys.begin(), keys.end()};
}

TEST(MergeCorners, RandomSortedSourcesGiveTheModelsPairs)
{
    std::mt19937 random(2512);
    for (int k = 0; k < 3000; ++k) {
        const std::vector<int> a = ascending(random, random() % 9);
        const std::vector<int> b = ascending(random, random() % 9);
        RangeEnumerator left(a);
        RangeEnumerator right(b);
        ByKey merged(left, right);
        EXPECT_EQ(itemsOf(merged), modelMerge(a, b));
    }
}

TEST(MergeCorners, AnItemOutOfOrderIsTheErrorAfterThePairsBeforeIt)
{
    std::mt19937 random(1225);
    for (int k = 0; k < 3000; ++k) {
        std::vector<int> a = ascending(random, 1 + random() % 8);
        std::vector<int> b = ascending(random, random() % 8);
        const bool badLeft = k % 2 == 0 || b.empty();
        std::vector<int>& bad = badLeft ? a : b;
        if (bad.size() < 2) {
            bad.push_back(bad.back());
        }
        // Item `at` (0-based, at least 1) made no greater than the one before.
        const std::size_t at = 1 + random() % (bad.size() - 1);
        bad[at] = bad[at - 1] - static_cast<int>(random() % 2);
        const std::vector<int> goodA(a.begin(),
                                     badLeft ? a.begin() + static_cast<long>(at) : a.end());
        const std::vector<int> goodB(b.begin(),
                                     badLeft ? b.end() : b.begin() + static_cast<long>(at));
        // What comes before the error: a prefix of the pairs of the items
        // before the bad one.
        const std::vector<MergedPair> model = modelMerge(goodA, goodB);
        RangeEnumerator left(a);
        RangeEnumerator right(b);
        ByKey merged(left, right);
        std::vector<MergedPair> got;
        bool thrown = false;
        try {
            for (merged.first(); !merged.end(); merged.next()) {
                got.push_back(merged.current());
            }
        } catch (const OrderError& e) {
            thrown = true;
            EXPECT_EQ(e.side(), badLeft ? OrderError::Side::LEFT : OrderError::Side::RIGHT);
            EXPECT_EQ(e.itemNumber(), at + 1);
            EXPECT_TRUE(merged.end()) << "ended by the error";
        }
        EXPECT_TRUE(thrown);
        ASSERT_LE(got.size(), model.size());
        EXPECT_TRUE(std::equal(got.begin(), got.end(), model.begin()));
        // Every pair of keys below the bad item's predecessor came before it.
        const int below = bad[at - 1];
        const auto before = static_cast<std::size_t>(
            std::count_if(model.begin(), model.end(), [&](const MergedPair& p) {
                return (p.first ? *p.first : *p.second) < below;
            }));
        EXPECT_GE(got.size(), before);
    }
}

// ---------------------------------------------------------------------------
// runParallel(): parts of any count, up to that of unsigned long long

#if FAKTORIALIS_CORNERS_PARALLEL
TEST(ParallelCorners, PartsCoverEveryCountOnceInOrder)
{
    using faktorialis::detail::ParallelParts;
    const unsigned long long max = std::numeric_limits<unsigned long long>::max();
    for (const unsigned long long n : {0ULL,
                                       1ULL,
                                       2ULL,
                                       parallelCutoff - 1,
                                       parallelCutoff,
                                       parallelCutoff + 1,
                                       (1ULL << 30) + 3,
                                       1ULL << 32,
                                       (1ULL << 32) + 1,
                                       1ULL << 40,
                                       max / 2,
                                       max - (1ULL << 48),
                                       max - 65536,
                                       max - 65535,
                                       max - 1,
                                       max}) {
        for (const unsigned long long least :
             {ParallelParts::smallest, ParallelParts::smallestSearch}) {
            const ParallelParts parts(n, least);
            ASSERT_GE(parts.count, 1U) << n;
            EXPECT_LE(parts.count, ParallelParts::most) << n;
            EXPECT_EQ(parts.from(0), 0U) << n;
            EXPECT_EQ(parts.to(parts.count - 1), n) << n;
            EXPECT_EQ(parts.count == 1, n < parallelCutoff) << n;
            // Contiguous, none empty (but that of no items), each but the
            // last of the same size, at least `least` where split.
            for (std::size_t i = 0; i + 1 < parts.count; ++i) {
                EXPECT_EQ(parts.to(i), parts.from(i + 1)) << n << " part " << i;
                EXPECT_EQ(parts.to(i) - parts.from(i), parts.size) << n << " part " << i;
                if (i > 1000) {
                    i = parts.count - 2;  // the first parts and the last suffice
                }
            }
            EXPECT_LE(parts.to(parts.count - 1) - parts.from(parts.count - 1), parts.size) << n;
            EXPECT_TRUE(n == 0 || parts.to(parts.count - 1) > parts.from(parts.count - 1)) << n;
            if (parts.count > 1) {
                EXPECT_GE(parts.size, least) << n;
            }
        }
    }
}

// The naturals from `from` on, `count` of them, with the splitting
// operations: as many as unsigned long long counts.
class Naturals : public Enumerator<unsigned long long> {
public:
    Naturals(unsigned long long from, unsigned long long count) : _from(from), _count(count) {}
    void first() override { _i = 0; }
    void next() override { ++_i; }
    bool end() const override { return _i == _count; }
    unsigned long long current() const override { return _from + _i; }
    unsigned long long itemCount() const { return _count; }
    Naturals part(unsigned long long from, unsigned long long to) const
    {
        return {_from + from, to - from};
    }

private:
    unsigned long long _from;
    unsigned long long _count;
    unsigned long long _i = 0;
};

class FirstAtLeast : public LinearSearch<unsigned long long> {
public:
    explicit FirstAtLeast(unsigned long long least) : _least(least) {}

protected:
    bool cond(const unsigned long long& e) const override { return e >= _least; }

private:
    unsigned long long _least;
};

TEST(ParallelCorners, SearchOverAsManyItemsAsUnsignedLongLongCounts)
{
    const unsigned long long max = std::numeric_limits<unsigned long long>::max();
    // On one thread the parts are walked in order: the first decides, and
    // no later one is started.
    oneapi::tbb::task_arena one(1);
    for (const unsigned long long count : {max, max - 1, max - 65535, max - (1ULL << 40)}) {
        Naturals all(0, count);
        FirstAtLeast sequential(1000);
        sequential.addEnumerator(&all);
        sequential.run();
        ASSERT_TRUE(sequential.result());
        FirstAtLeast parallel(1000);
        one.execute([&] { runParallel(parallel, all); });
        EXPECT_TRUE(parallel.result()) << count;
        EXPECT_EQ(parallel.item(), 1000U) << count;
    }
}

// Finds a 7, slowly, so that the other parts are under way; cond() throws
// at a negative item.
class SevenBeforeNegative : public LinearSearch<int> {
protected:
    bool cond(const int& e) const override
    {
        if (e < 0) {
            throw std::runtime_error("negative");
        }
        if (e == 7) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            return true;
        }
        return false;
    }
};

TEST(ParallelCorners, AnItemPastTheDecidingOneThatWouldThrowIsNeverReached)
{
    // run() decides at the 7 and never asks cond() of the item after it,
    // the first of the next part.
    const std::size_t part = faktorialis::detail::ParallelParts(
                                 1U << 16, faktorialis::detail::ParallelParts::smallestSearch)
                                 .size;
    std::vector<int> items(std::size_t{1} << 16, 0);
    items[part - 1] = 7;
    items[part] = -1;
    items.back() = -1;
    RangeEnumerator walked(items);
    SevenBeforeNegative sequential;
    sequential.addEnumerator(&walked);
    ASSERT_NO_THROW(sequential.run());
    ASSERT_TRUE(sequential.result());
    // Parts after the deciding one may be walked at the same time, in vain:
    // what they throw is not the answer.
    for (int k = 0; k < 20; ++k) {
        RangeEnumerator split(items);
        SevenBeforeNegative parallel;
        EXPECT_NO_THROW(runParallel(parallel, split));
        EXPECT_TRUE(parallel.result());
        EXPECT_EQ(parallel.item(), 7);
    }
}

// Counts the items; cond() throws the item at `first` and at `second`, and
// takes its time at the item before `first`, so that the later part throws
// first.
class ThrowsTwice : public Counting<int> {
public:
    ThrowsTwice(int first, int second) : _first(first), _second(second) {}

protected:
    bool cond(const int& e) const override
    {
        if (e == _first - 1) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        if (e == _first || e == _second) {
            throw e;
        }
        return true;
    }

private:
    int _first;
    int _second;
};

TEST(ParallelCorners, TheExceptionIsTheFirstInEnumerationOrderAsRunThrowsIt)
{
    const auto part = static_cast<int>(faktorialis::detail::ParallelParts(1U << 20).size);
    for (int k = 0; k < 10; ++k) {
        IntervalEnumerator enor(0, (1 << 20) - 1);
        ThrowsTwice pr(part + 10, 5 * part + 10);
        int thrown = -1;
        try {
            runParallel(pr, enor);
        } catch (int e) {
            thrown = e;
        }
        EXPECT_EQ(thrown, part + 10);
        EXPECT_EQ(pr.result(), 0U);
    }
}

// Counts the items; at the item `at` cancels the TBB work it runs in, as an
// enclosing algorithm whose other task threw cancels the work nested in it.
class CancelsAt : public Counting<int> {
public:
    explicit CancelsAt(int at) : _at(at) {}

protected:
    bool cond(const int& e) const override
    {
        if (e == _at) {
            oneapi::tbb::task::current_context()->cancel_group_execution();
        }
        return true;
    }

private:
    int _at;
};

TEST(ParallelCorners, ACancelledRunLeavesTheAnswersOfInit)
{
    // The parts not yet started are never walked: no count is the answer,
    // and none of the parts that were walked is settled.
    const auto part = static_cast<int>(faktorialis::detail::ParallelParts(1U << 20).size);
    for (const int threads : {1, 4}) {
        oneapi::tbb::task_arena arena(threads);
        IntervalEnumerator enor(0, (1 << 20) - 1);
        CancelsAt pr(3 * part + 5);
        arena.execute([&] { runParallel(pr, enor); });
        EXPECT_EQ(pr.result(), 0U) << threads << " threads";
    }
}
#endif

// NOLINTEND(cppcoreguidelines-pro-bounds-pointer-arithmetic)

}  // namespace
