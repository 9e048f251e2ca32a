// copies_test.cpp - what a run copies and allocates: items an enumerator
// holds in place (held()) read once, by reference, with no copy and no
// allocation per item; a pattern allocating only for what it keeps; the
// documented calling order kept over an enumerator that holds nothing.
// This unit replaces the global operator new to count the allocations made
// during run(), so it is an executable of its own.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdlib>
#include <new>
#include <sstream>
#include <streambuf>
#include <string>
#include <tuple>
#include <utility>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "algorithms.hpp"
#include "counting.hpp"
#include "fixtures.hpp"
#include "hidden_run.hpp"
#include "linearsearch.hpp"
#include "maximumsearch.hpp"
#include "rangeenumerator.hpp"
#include "recordenumerator.hpp"
#include "runtogether.hpp"
#include "streamenumerator.hpp"

namespace {

// The allocations made while `counting` is on.
struct Allocations {
    std::size_t count = 0;
    bool counting = false;
};

Allocations& allocations()
{
    static Allocations made;
    return made;
}

}  // namespace

// The replaced allocation functions: malloc() and free(), counted.
[[gnu::noinline]] void* operator new(std::size_t size)
{
    if (allocations().counting) {
        ++allocations().count;
    }
    // NOLINTNEXTLINE(cppcoreguidelines-no-malloc,cppcoreguidelines-owning-memory): the allocator
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}

// Not inlined: GCC would otherwise see free() given what operator new
// returned, and warn.
[[gnu::noinline]] void operator delete(void* p) noexcept
{
    // NOLINTNEXTLINE(cppcoreguidelines-no-malloc,cppcoreguidelines-owning-memory): the allocator
    std::free(p);
}

[[gnu::noinline]] void operator delete(void* p, std::size_t /*size*/) noexcept
{
    // NOLINTNEXTLINE(cppcoreguidelines-no-malloc,cppcoreguidelines-owning-memory): the allocator
    std::free(p);
}

namespace {

using testing_fixtures::Log;
using testing_fixtures::RowName;
using Words = std::vector<std::string>;

/// The number of allocations `run` makes.
template <typename Run>
std::size_t allocationsOf(Run run)
{
    allocations().count = 0;
    allocations().counting = true;
    run();
    allocations().counting = false;
    return allocations().count;
}

/// `count` strings of 40 bytes, the i-th starting with the digits of i (so
/// that they are in ascending order), well beyond any string's inline
/// buffer.
Words words(std::size_t count)
{
    Words made;
    for (std::size_t i = 0; i < count; ++i) {
        std::string word = std::to_string(1000000 + i);
        word.resize(40, 'x');
        made.push_back(word);
    }
    return made;
}

/// Name,number lines of those words, the numbers descending.
std::string records(const Words& names)
{
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i) {
        text += names[i] + "," + std::to_string(names.size() - i) + "\n";
    }
    return text;
}

class EndsInX : public Counting<std::string> {
protected:
    bool cond(const std::string& e) const override { return e.back() == 'x'; }
};

class Longest : public MaximumSearch<std::string, std::size_t> {
protected:
    std::size_t func(const std::string& e) const override { return e.size(); }
};

// The best is the last word: each word is a new best.
class Latest : public MaximumSearch<std::string, int> {
protected:
    int func(const std::string& e) const override { return std::stoi(e.substr(0, 7)); }
};

class FindWord : public LinearSearch<std::string> {
public:
    explicit FindWord(const std::string& word) : _word(word) {}

protected:
    bool cond(const std::string& e) const override { return e == _word; }

private:
    const std::string& _word;
};

using Record = std::tuple<std::string, int>;

class CountRecords : public Counting<Record> {};

class TopRecord : public MaximumSearch<Record, int> {
protected:
    int func(const Record& e) const override { return std::get<1>(e); }
};

// ---------------------------------------------------------------------------
// Allocations during run(), on both paths

class AllocationTest : public testing::TestWithParam<Path> {
protected:
    template <typename P>
    std::size_t run(P& procedure)
    {
        return allocationsOf([&] { runOn(GetParam(), procedure); });
    }

    const Words _words = words(1000);
};

TEST_P(AllocationTest, CountingOverStringsInAVectorAllocatesNothing)
{
    RangeEnumerator enor(_words);
    EndsInX pr;
    pr.addEnumerator(&enor);
    EXPECT_EQ(run(pr), 0U);
    EXPECT_EQ(pr.result(), 1000U);
}

TEST_P(AllocationTest, MaximumSearchAllocatesOnlyForItsBestItem)
{
    RangeEnumerator enor(_words);
    // Every word is as long as the first: one best, one copy.
    Longest longest;
    longest.addEnumerator(&enor);
    EXPECT_EQ(run(longest), 1U);
    EXPECT_EQ(longest.item(), _words.front());
    // Every word is a new best: the first copy allocates, and each later
    // one reuses its storage.
    Latest latest;
    latest.addEnumerator(&enor);
    EXPECT_EQ(run(latest), 1U);
    EXPECT_EQ(latest.item(), _words.back());
}

TEST_P(AllocationTest, LinearSearchAllocatesOnlyForTheDecidingItem)
{
    RangeEnumerator enor(_words);
    const std::string missing(40, 'y');
    FindWord none(missing);
    none.addEnumerator(&enor);
    EXPECT_EQ(run(none), 0U);
    EXPECT_FALSE(none.result());
    FindWord last(_words.back());
    last.addEnumerator(&enor);
    EXPECT_EQ(run(last), 1U);
    EXPECT_EQ(last.item(), _words.back());
}

TEST_P(AllocationTest, StreamedStringsAllocateNothingPerItem)
{
    // The same walk over 100 and over 1000 tokens allocates the same: what
    // grows is the current item's storage, once.
    std::vector<std::size_t> made;
    for (const std::size_t count : {std::size_t{100}, std::size_t{1000}}) {
        std::string text;
        for (std::size_t i = 0; i < count; ++i) {
            text += _words[i] + "\n";
        }
        std::istringstream in(text);
        StreamEnumerator<std::string> enor(in);
        EndsInX pr;
        pr.addEnumerator(&enor);
        made.push_back(run(pr));
        EXPECT_EQ(pr.result(), count);
    }
    EXPECT_EQ(made[0], made[1]);
    EXPECT_LE(made[1], 2U);
}

TEST_P(AllocationTest, RecordsAllocateNothingPerItem)
{
    std::vector<std::size_t> made;
    for (const std::size_t count : {std::size_t{100}, std::size_t{1000}}) {
        std::istringstream in(records(words(count)));
        RecordEnumerator<std::string, int> enor(in, ',');
        CountRecords pr;
        pr.addEnumerator(&enor);
        made.push_back(run(pr));
        EXPECT_EQ(pr.result(), count);
    }
    EXPECT_EQ(made[0], made[1]);
    EXPECT_LE(made[1], 2U);
    // The best record is the first: its copy is the one allocation more.
    std::istringstream in(records(_words));
    RecordEnumerator<std::string, int> enor(in, ',');
    TopRecord top;
    top.addEnumerator(&enor);
    EXPECT_LE(run(top), made[1] + 1U);
    EXPECT_EQ(std::get<0>(top.item()), _words.front());
}

// One walk for several procedures: each gets the walked item in place, a
// stream's as well as a vector's, with no copy per item.
TEST(TogetherAllocations, OneWalkOfStringsAllocatesNothingPerItem)
{
    const Words kept = words(1000);
    RangeEnumerator enor(kept);
    EndsInX count;
    Longest longest;
    // The first walk copies the best word once; the second reuses its
    // storage.
    EXPECT_LE(allocationsOf([&] { runTogether(enor, count, longest); }), 1U);
    EXPECT_EQ(allocationsOf([&] { runTogether(enor, count, longest); }), 0U);
    EXPECT_EQ(count.result(), 1000U);
    EXPECT_EQ(longest.item(), kept.front());

    std::vector<std::size_t> made;
    for (const std::size_t size : {std::size_t{100}, std::size_t{1000}}) {
        std::string text;
        for (std::size_t i = 0; i < size; ++i) {
            text += kept[i] + "\n";
        }
        std::istringstream in(text);
        StreamEnumerator<std::string> stream(in);
        made.push_back(allocationsOf([&] { runTogether(stream, count, longest); }));
        EXPECT_EQ(count.result(), size);
    }
    EXPECT_EQ(made[0], made[1]);
}

// ---------------------------------------------------------------------------
// The call forms: the item itself, the default func, passed on as it is

/// Takes every character and keeps none: a stream that allocates nothing.
class Discard : public std::streambuf {
public:
    Discard() { setp(_area.begin(), _area.end()); }

protected:
    int_type overflow(int_type c) override
    {
        setp(_area.begin(), _area.end());
        return traits_type::not_eof(c);
    }

private:
    std::array<char, 256> _area{};
};

/// The allocations of `call(enor)` over `count` of the words, for 100 and
/// for 1000 words: equal where nothing is allocated per item.
template <typename Call>
std::vector<std::size_t> allocationsFor100And1000(Call call)
{
    std::vector<std::size_t> made;
    for (const std::size_t count : {std::size_t{100}, std::size_t{1000}}) {
        const Words kept = words(count);
        RangeEnumerator enor(kept);
        made.push_back(allocationsOf([&] { call(enor, kept); }));
    }
    return made;
}

// Each word is a new best of maximum(), and only the first of minimum():
// the procedure's best and item (a copy each, the later ones into the same
// storage), then the answer's two.
TEST(CallAllocations, MaximumAndMinimumCopyOnlyTheBest)
{
    const auto largest = allocationsFor100And1000([](auto& enor, const Words& kept) {
        const auto top = faktorialis::maximum(enor);
        EXPECT_EQ(top.item, kept.back());
    });
    EXPECT_EQ(largest[0], largest[1]);
    EXPECT_LE(largest[1], 4U);
    const auto smallest = allocationsFor100And1000([](auto& enor, const Words& kept) {
        const auto low = faktorialis::minimum(enor);
        EXPECT_EQ(low.best, kept.front());
    });
    EXPECT_EQ(smallest[0], smallest[1]);
    EXPECT_LE(smallest[1], 4U);
    // With a cond: the items it rejects aren't copied either.
    const auto filtered = allocationsFor100And1000([](auto& enor, const Words& kept) {
        const auto top = faktorialis::maximum(
            enor, faktorialis::itself, [](const std::string& e) { return e[6] != '9'; });
        EXPECT_EQ(top.item, kept[kept.size() - 2]);
    });
    EXPECT_EQ(filtered[0], filtered[1]);
    EXPECT_LE(filtered[1], 4U);
    // In one walk with others.
    const auto together = allocationsFor100And1000([](auto& enor, const Words& kept) {
        const auto [top, n] =
            faktorialis::together(enor, faktorialis::calls::maximum(), faktorialis::calls::count());
        EXPECT_EQ(top.item, kept.back());
        EXPECT_EQ(n, kept.size());
    });
    EXPECT_EQ(together[0], together[1]);
}

TEST(CallAllocations, WriteAllocatesNothingPerItem)
{
    Discard buffer;
    std::ostream out(&buffer);
    const auto made = allocationsFor100And1000([&](auto& enor, const Words& kept) {
        EXPECT_EQ(faktorialis::write(out, enor), kept.size());
    });
    // Nothing at all: the separator, one character, is in its string's own
    // storage.
    EXPECT_EQ(made[0], 0U);
    EXPECT_EQ(made[1], 0U);
}

INSTANTIATE_TEST_SUITE_P(Paths,
                         AllocationTest,
                         testing::Values(Path::Visible, Path::Hidden),
                         RowName());

// ---------------------------------------------------------------------------
// Items held in place: read by reference, current() never called

// Words held in a vector, each given in place by held(); counts the calls
// of current(), which a walk shouldn't make.
class HeldWords : public Enumerator<std::string> {
public:
    explicit HeldWords(const Words& words) : _words(words) {}
    void first() override { _ind = 0; }
    void next() override { ++_ind; }
    bool end() const override { return _ind >= _words.size(); }
    std::string current() const override
    {
        ++currents;
        return _words[_ind];
    }
    const std::string* held() const override { return &_words[_ind]; }

    mutable std::size_t currents = 0;

private:
    const Words& _words;
    std::size_t _ind = 0;
};

// A counting that notes the address of each item whileCond() and cond() get.
class NotingCount : public Counting<std::string> {
public:
    mutable std::vector<const std::string*> whileConds;
    mutable std::vector<const std::string*> conds;

protected:
    bool whileCond(const std::string& e) const override
    {
        whileConds.push_back(&e);
        return true;
    }
    bool cond(const std::string& e) const override
    {
        conds.push_back(&e);
        return true;
    }
};

// A search that notes the address of each item cond() gets.
class NotingSearch : public LinearSearch<std::string> {
public:
    mutable std::vector<const std::string*> conds;

protected:
    bool cond(const std::string& e) const override
    {
        conds.push_back(&e);
        return e == "c";
    }
};

/// The addresses of the elements of `words`.
std::vector<const std::string*> addresses(const Words& words)
{
    std::vector<const std::string*> found(words.size());
    std::transform(
        words.begin(), words.end(), found.begin(), [](const std::string& word) { return &word; });
    return found;
}

class HeldTest : public testing::TestWithParam<Path> {};

TEST_P(HeldTest, TheHooksGetTheHeldObjectsAndCurrentIsNeverCalled)
{
    const Words items{"a", "b", "c", "d"};
    HeldWords enor(items);
    NotingCount pr;
    pr.addEnumerator(&enor);
    runOn(GetParam(), pr);
    EXPECT_EQ(pr.result(), 4U);
    EXPECT_EQ(enor.currents, 0U);
    EXPECT_EQ(pr.whileConds, addresses(items));
    EXPECT_EQ(pr.conds, addresses(items));
}

TEST_P(HeldTest, ASearchDecidesOnTheHeldObject)
{
    const Words items{"a", "b", "c", "d"};
    HeldWords enor(items);
    NotingSearch pr;
    pr.addEnumerator(&enor);
    runOn(GetParam(), pr);
    EXPECT_TRUE(pr.result());
    EXPECT_EQ(pr.item(), "c");
    EXPECT_EQ(enor.currents, 0U);
    EXPECT_EQ(pr.conds, (std::vector<const std::string*>{&items[0], &items[1], &items[2]}));
}

TEST_P(HeldTest, RangeEnumeratorGivesTheContainersElements)
{
    const Words items{"termeszetes", "szam"};
    RangeEnumerator enor(items);
    NotingCount pr;
    pr.addEnumerator(&enor);
    runOn(GetParam(), pr);
    EXPECT_EQ(pr.whileConds, addresses(items));
    EXPECT_EQ(pr.conds, addresses(items));
}

INSTANTIATE_TEST_SUITE_P(Paths, HeldTest, testing::Values(Path::Visible, Path::Hidden), RowName());

TEST(Held, OnlyWhereTheIteratorGivesAnElement)
{
    const std::vector<int> numbers{1, 2};
    RangeEnumerator elements(numbers);
    elements.first();
    EXPECT_EQ(elements.held(), &numbers[0]);
    const std::vector<bool> bits{true};
    RangeEnumerator proxies(bits);  // its * gives a proxy, not a bool
    proxies.first();
    EXPECT_EQ(proxies.held(), nullptr);
}

// ---------------------------------------------------------------------------
// The documented order over an enumerator that holds nothing

// The words, every call logged, current() included; held() left at null.
class LoggedWords : public Enumerator<std::string> {
public:
    LoggedWords(Log& log, Words words) : _log(log), _words(std::move(words)) {}
    void first() override
    {
        _log.push_back("first");
        _ind = 0;
    }
    void next() override
    {
        _log.push_back("next");
        ++_ind;
    }
    bool end() const override
    {
        const bool ended = _ind >= _words.size();
        _log.push_back(ended ? "end:true" : "end:false");
        return ended;
    }
    std::string current() const override
    {
        _log.push_back("current:" + _words[_ind]);
        return _words[_ind];
    }

private:
    Log& _log;
    Words _words;
    std::size_t _ind = 0;
};

class LoggedCount : public Counting<std::string> {
public:
    explicit LoggedCount(Log& log) : _log(log) {}

protected:
    bool whileCond(const std::string& e) const override
    {
        _log.push_back("whileCond:" + e);
        return true;
    }
    void body(const std::string& e) override
    {
        _log.push_back("body:" + e);
        Counting<std::string>::body(e);
    }

private:
    Log& _log;
};

class UnheldOrderTest : public testing::TestWithParam<Path> {};

TEST_P(UnheldOrderTest, EachItemIsReadByTwoCurrentCalls)
{
    Log log;
    LoggedWords enor(log, {"ab", "cd"});
    LoggedCount pr(log);
    pr.addEnumerator(&enor);
    runOn(GetParam(), pr);
    EXPECT_EQ(pr.result(), 2U);
    // clang-format off
    EXPECT_EQ(log, (Log{"first",
                        "end:false", "current:ab", "whileCond:ab", "current:ab", "body:ab", "next",
                        "end:false", "current:cd", "whileCond:cd", "current:cd", "body:cd", "next",
                        "end:true"}));
    // clang-format on
}

// The same over numbers, which the walk copies whatever the enumerator.
class LoggedIntCount : public Counting<int> {
public:
    explicit LoggedIntCount(Log& log) : _log(log) {}

protected:
    bool whileCond(const int& e) const override
    {
        _log.push_back("whileCond:" + std::to_string(e));
        return true;
    }
    void body(const int& e) override
    {
        _log.push_back("body:" + std::to_string(e));
        Counting<int>::body(e);
    }

private:
    Log& _log;
};

TEST_P(UnheldOrderTest, EachNumberIsReadByTwoCurrentCalls)
{
    Log log;
    testing_fixtures::RecordingEnumerator enor(log, {4, 7});
    LoggedIntCount pr(log);
    pr.addEnumerator(&enor);
    runOn(GetParam(), pr);
    EXPECT_EQ(pr.result(), 2U);
    // clang-format off
    EXPECT_EQ(log, (Log{"first",
                        "end:false", "current:4", "whileCond:4", "current:4", "body:4", "next",
                        "end:false", "current:7", "whileCond:7", "current:7", "body:7", "next",
                        "end:true"}));
    // clang-format on
}

INSTANTIATE_TEST_SUITE_P(Paths,
                         UnheldOrderTest,
                         testing::Values(Path::Visible, Path::Hidden),
                         RowName());

// ---------------------------------------------------------------------------
// A hook that replaces an enumerator holding its items, in its storage

// Words of their own, held in place; another class than HeldWords, so that
// the replacement ends one object and creates another.
class OwnWords : public Enumerator<std::string> {
public:
    explicit OwnWords(Words words) : _words(std::move(words)) {}
    void first() override { _ind = 0; }
    void next() override { ++_ind; }
    bool end() const override { return _ind >= _words.size(); }
    std::string current() const override { return _words[_ind]; }
    const std::string* held() const override { return &_words[_ind]; }

private:
    Words _words;
    std::size_t _ind = 0;
};

class OtherWords : public OwnWords {
public:
    using OwnWords::OwnWords;
};

using WordSlot = std::variant<OwnWords, OtherWords>;

// Notes each item body() gets; in whileCond() at `at`, puts other words in
// the slot, starts them and lends them.
template <typename Pattern>
class Replacing : public Pattern {
public:
    Replacing(WordSlot& slot, std::string at) : _slot(slot), _at(std::move(at)) {}
    mutable Words seen;

protected:
    bool whileCond(const std::string& e) const override
    {
        seen.push_back("whileCond:" + e);
        if (e == _at) {
            _self->replace();
        }
        return true;
    }
    void body(const std::string& e) override
    {
        seen.push_back("body:" + e);
        Pattern::body(e);
    }

private:
    void replace()
    {
        OtherWords& other = _slot.emplace<OtherWords>(Words{"x", "y"});
        other.first();
        this->addEnumerator(&other);
    }

    WordSlot& _slot;
    std::string _at;
    Replacing* _self = this;
};

class NeverFound : public LinearSearch<std::string> {
public:
    mutable Words conds;

protected:
    bool cond(const std::string& e) const override
    {
        conds.push_back(e);
        return false;
    }
};

class ReplacedTest : public testing::TestWithParam<Path> {};

TEST_P(ReplacedTest, TheOldItemIsNotUsedAfterTheReplacement)
{
    WordSlot slot(std::in_place_type<OwnWords>, Words{"a", "b", "c"});
    Replacing<Counting<std::string>> pr(slot, "b");
    pr.addEnumerator(&std::get<OwnWords>(slot));
    runOn(GetParam(), pr);
    // body() gets the new enumerator's item where the old one's was due.
    EXPECT_EQ(pr.seen,
              (Words{"whileCond:a", "body:a", "whileCond:b", "body:x", "whileCond:y", "body:y"}));
    EXPECT_EQ(pr.result(), 3U);
}

TEST_P(ReplacedTest, ASearchDoesntDecideOnTheItemOfTheReplacedEnumerator)
{
    WordSlot slot(std::in_place_type<OwnWords>, Words{"a", "b", "c"});
    Replacing<NeverFound> pr(slot, "b");
    pr.addEnumerator(&std::get<OwnWords>(slot));
    runOn(GetParam(), pr);
    EXPECT_EQ(pr.seen,
              (Words{"whileCond:a", "body:a", "whileCond:b", "body:x", "whileCond:y", "body:y"}));
    EXPECT_EQ(pr.conds, (Words{"a", "y"})) << "b went with its enumerator; x came as body()'s";
    EXPECT_FALSE(pr.result());
}

INSTANTIATE_TEST_SUITE_P(Paths,
                         ReplacedTest,
                         testing::Values(Path::Visible, Path::Hidden),
                         RowName());

}  // namespace
