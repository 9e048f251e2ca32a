// Enumerators built on enumerators: PairEnumerator, GroupEnumerator and
// MergeEnumerator as tables of inputs and the items seen, a recording source
// that shows each source item read once and no next() past what was needed,
// each composition over a stream read once, and EnumeratorRange under
// range-for and the std algorithms.
#include <algorithm>
#include <cstddef>
#include <exception>
#include <iterator>
#include <memory>
#include <numeric>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <streambuf>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "composedenumerator.hpp"
#include "counting.hpp"
#include "enumeratorrange.hpp"
#include "error.hpp"
#include "fixtures.hpp"
#include "groupenumerator.hpp"
#include "linearsearch.hpp"
#include "mergeenumerator.hpp"
#include "ordererror.hpp"
#include "pairenumerator.hpp"
#include "rangeenumerator.hpp"
#include "recordenumerator.hpp"
#include "streamenumerator.hpp"
#include "summation.hpp"

namespace {

using Items = std::vector<int>;
using Log = std::vector<std::string>;
using IntPair = std::pair<int, int>;
using MergePair = std::pair<std::optional<int>, std::optional<int>>;

// ---------------------------------------------------------------------------
// Types

static_assert(std::is_base_of_v<Enumerator<IntPair>, PairEnumerator<int>>);
// The item type is spelled with a different type for key and value, so the assertion also fixes
// which template argument lands where: the second is the first half of the pair, the third the
// second half.
static_assert(
    std::is_base_of_v<Enumerator<std::pair<int, long long>>, GroupEnumerator<int, int, long long>>);
static_assert(std::is_abstract_v<GroupEnumerator<int, int, int>>, "the hooks are pure");
static_assert(std::is_base_of_v<Enumerator<MergePair>, MergeEnumerator<int, int>>);
static_assert(std::is_abstract_v<MergeEnumerator<int, int>>, "key is pure");
// seen() depends on this chain. An OrderError is also a std::runtime_error, so a handler for the
// general type would take it too if it stood first.
static_assert(std::is_base_of_v<Error, OrderError> && std::is_base_of_v<std::runtime_error, Error>);
static_assert(!std::is_convertible_v<Enumerator<int>&, PairEnumerator<int>>, "explicit");
// Naming the source's class changes how the source is held, not what comes out. Both forms are an
// Enumerator of the same pair, so either can go wherever such an enumerator is taken.
static_assert(std::is_base_of_v<Enumerator<IntPair>, PairEnumerator<int, RangeEnumerator<int*>>>);
static_assert(
    !std::is_constructible_v<PairEnumerator<int, RangeEnumerator<int*>>, Enumerator<int>&>,
    "only a source of the class named");

// The range's item type comes from whichever enumerator it is given.
using VectorEnumerator = RangeEnumerator<Items::const_iterator>;
static_assert(std::is_same_v<decltype(EnumeratorRange(std::declval<VectorEnumerator&>())),
                             EnumeratorRange<int>>);
static_assert(std::is_same_v<decltype(EnumeratorRange(std::declval<PairEnumerator<int>&>())),
                             EnumeratorRange<IntPair>>);
using RangeIterator = EnumeratorRange<int>::Iterator;
// Copies of an iterator share the enumerator's cursor, so moving one moves all of them. That rules
// out the promise of a second pass that a forward iterator would make.
static_assert(std::is_same_v<std::iterator_traits<RangeIterator>::iterator_category,
                             std::input_iterator_tag>);
static_assert(std::is_same_v<std::iterator_traits<RangeIterator>::value_type, int>);
static_assert(std::is_same_v<decltype(std::begin(std::declval<EnumeratorRange<int>&>())),
                             decltype(std::end(std::declval<EnumeratorRange<int>&>()))>,
              "one iterator type for begin and end, as the C++17 algorithms need");

// ---------------------------------------------------------------------------
// Fixtures

// Walks a vector of items. Moving onto the item numbered `failAt` (1-based;
// 0 never) throws instead, as a stream does on bad data. With a log, it
// records each first(), next() and current() under its name.
class Source : public Enumerator<int> {
public:
    // The items are moved in and owned, while the log is only pointed to and has to outlive the
    // source. Several sources may write to one log; the name is then the prefix that tells their
    // entries apart, as "L:" and "R:" do in the merge test.
    explicit Source(Items items, std::size_t failAt = 0, Log* log = nullptr, std::string name = "")
        : _items(std::move(items)), _failAt(failAt), _log(log), _name(std::move(name))
    {
    }
    // The entry is logged and the index set before check() can throw. A failed move therefore
    // still shows in the log, and the source is left standing on the item that failed.
    void first() override
    {
        record("first");
        _ind = 0;
        check();
    }
    // Same order as in first(): log, move, then check. This is why the expected calls of a walk
    // that fails end in "next" with no "current" after it.
    void next() override
    {
        record("next");
        ++_ind;
        check();
    }
    // Calls of end() are not logged, so the expected logs don't depend on how often a composition
    // or a pattern asks whether the walk is over.
    bool end() const override { return _ind >= _items.size(); }
    // at() throws std::out_of_range when the source is read past its last item. That is a
    // std::logic_error, which seen() doesn't catch, so a composition that reads too far fails its
    // test instead of adding to the string compared.
    int current() const override
    {
        record("current:" + std::to_string(_items.at(_ind)));
        return _items.at(_ind);
    }
    // From now on, moving onto item `at` throws (0: never).
    void failAt(std::size_t at) { _failAt = at; }

private:
    // The index is 0-based and _failAt 1-based, hence the + 1. With _failAt 3 the throw comes when
    // _ind becomes 2, before the third item can be read. A _failAt of 0 never matches, because
    // _ind + 1 is at least 1.
    void check() const
    {
        if (_ind + 1 == _failAt) {
            throw std::runtime_error("bad item " + std::to_string(_failAt));
        }
    }
    // Const because current() is const and logs too. The log is reached through a pointer, so the
    // source itself doesn't change. Without a log this does nothing.
    void record(const std::string& entry) const
    {
        if (_log != nullptr) {
            _log->push_back(_name + entry);
        }
    }
    Items _items;
    std::size_t _failAt;
    Log* _log;
    std::string _name;
    std::size_t _ind = 0;
};

// The sums of the numbers grouped by their tens (-1 for -10..-19 and so on;
// 0 for -9..9), over any Enumerator<int> or over a source of class From.
template <typename From = Enumerator<int>>
class ByTensFrom : public GroupEnumerator<int, int, int, From> {
public:
    using GroupEnumerator<int, int, int, From>::GroupEnumerator;

protected:
    // Integer division rounds towards zero: -14 gives -1, not -2, and the run of key 0 takes in
    // numbers on both sides of zero.
    int key(const int& e) const override { return e / 10; }
    int func(const int& e) const override { return e; }
    // The start of each sum. The run 11, 12, 19 folds as 0 + 11, 11 + 12, 23 + 19, which gives the
    // group (1,42).
    int neutral() const override { return 0; }
    int add(const int& a, const int& b) const override { return a + b; }
};

using ByTens = ByTensFrom<>;

// The numbers merged by value, of any Enumerator<int>s or of sources of
// class From.
template <typename From = Enumerator<int>>
class ByValueFrom : public MergeEnumerator<int, int, From> {
public:
    using MergeEnumerator<int, int, From>::MergeEnumerator;

protected:
    int key(const int& e) const override { return e; }
};

using ByValue = ByValueFrom<>;

std::string show(const IntPair& p)
{
    return "(" + std::to_string(p.first) + "," + std::to_string(p.second) + ")";
}
// Also the overload a plain int takes, as an int converts to an optional that holds it. seen() can
// thus show the items of an Enumerator<int>, such as the running sums, without an overload of its
// own for them.
std::string show(const std::optional<int>& e)
{
    return e ? std::to_string(*e) : "-";
}
// An absent side is a dash, so a key found on the left only reads "(1,-)" and one on both sides
// "(4,4)".
std::string show(const MergePair& p)
{
    return "(" + show(p.first) + "," + show(p.second) + ")";
}

// The items an enumerator yields, each shown and followed by a space, then
// the error that ended the walk, if any: "!left 3" for an OrderError,
// "!" and what() for any other.
template <typename Item>
std::string seen(Enumerator<Item>& enor)
{
    // Declared outside the try, so the items seen before an error stay in the result: "(1,2) (2,3)
    // !bad item 4" shows both where the walk got to and why it stopped.
    std::string out;
    try {
        // first() runs inside the try as well. An error on the very first read gives a string with
        // the error alone.
        for (enor.first(); !enor.end(); enor.next()) {
            out += show(enor.current()) + " ";
        }
    } catch (const OrderError& e) {
        // This handler has to stand before the one for std::runtime_error, from which OrderError
        // derives. The other way round the side and the item number would be lost in the text of
        // what().
        out += std::string(e.side() == OrderError::Side::LEFT ? "!left " : "!right ") +
               std::to_string(e.itemNumber());
    } catch (const std::runtime_error& e) {
        out += std::string("!") + e.what();
    }
    return out;
}

// Stands on the walk's first item, makes `failing` throw from then on when
// it moves onto item `failAt`, and walks again from first(): the items seen
// and the error, then what end() says after it: "|end", or "|on " and the
// item the walk is on.
template <typename Item>
std::string restarted(Enumerator<Item>& enor, Source& failing, std::size_t failAt)
{
    // Puts the walk on an item before the failure is armed. Without this step there would be no
    // earlier group or pair that a failing first() could wrongly leave behind.
    enor.first();
    failing.failAt(failAt);
    const std::string out = seen(enor);
    // current() is asked for only when end() is false, since at the end there is no item to show.
    // An expected "|end" therefore fails with the leftover item in the message if the walk kept
    // one.
    return out + (enor.end() ? "|end" : "|on " + show(enor.current()));
}

// A stream buffer read once: it hands out one character at a time and can
// neither seek nor put back beyond it, like a pipe.
class OnePass : public std::streambuf {
public:
    // Only underflow() is overridden. The seeking functions keep the defaults of std::streambuf,
    // which report failure, so a reader that tries to go back gets nowhere.
    explicit OnePass(std::string text) : _text(std::move(text)) {}

protected:
    int_type underflow() override
    {
        // At the end this returns eof on every call and leaves the position alone, so asking again
        // is harmless.
        if (_pos == _text.size()) {
            return traits_type::eof();
        }
        _c = _text[_pos++];
        // The get area is the single character _c, with its start and its current position the
        // same. After a refill nothing can be put back, because the character before has been
        // overwritten.
        setg(&_c, &_c, std::next(&_c));
        // to_int_type() keeps a character apart from eof. Returning a plain char could turn a byte
        // of value 255 into -1 where char is signed, and end the stream early.
        return traits_type::to_int_type(_c);
    }

private:
    std::string _text;
    std::size_t _pos = 0;
    char _c = 0;
};

// ---------------------------------------------------------------------------
// PairEnumerator

struct PairCase {
    // The name becomes part of the test's name, so within one table the names must differ and hold
    // only letters, digits and underscores, as googletest asks.
    const char* name;
    Items items;
    std::string pairs;
};

// googletest finds this function through the type of its argument and prints a failing case by its
// name. Without it the message would show the raw bytes of the struct. The other case structs have
// one for the same reason.
void PrintTo(const PairCase& c, std::ostream* os)
{
    *os << c.name;
}

class PairTest : public testing::TestWithParam<PairCase> {};

TEST_P(PairTest, YieldsEachItemWithTheOneAfterIt)
{
    const PairCase& c = GetParam();
    Source items(c.items);
    PairEnumerator<int> pairs(items);
    EXPECT_EQ(seen(pairs), c.pairs);
    EXPECT_EQ(seen(pairs), c.pairs) << "first() starts again";
    // This enumerator moves the same source as the one above. That works because the walks follow
    // one another and each begins with first(); two walks at once over one source would take items
    // from each other.
    PairEnumerator<int, Source> named(items);
    EXPECT_EQ(seen(named), c.pairs) << "the source's class named";
}

// A walk over n items gives n - 1 pairs, so one item gives none, just as no items do. Equal
// neighbours make a pair like any others: 1, 2, 2 gives (1,2) and (2,2).
INSTANTIATE_TEST_SUITE_P(
    Inputs,
    PairTest,
    testing::Values(PairCase{"NoItems", {}, ""},
                    PairCase{"OneItem", {7}, ""},
                    PairCase{"TwoItems", {7, 3}, "(7,3) "},
                    PairCase{"Many", {1, 2, 2, -5, 9}, "(1,2) (2,2) (2,-5) (-5,9) "}),
    testing_fixtures::RowName());

// The first pair needs two items, so a failure on item 1 and one on item 2 both come out of
// first(), with no pair seen. In the third walk item 4 fails on the move from (2,3), and the pair
// (3,4) is never handed out.
TEST(PairEnumerator, SourceErrorsPassOutUnchanged)
{
    Source atFirst({1, 2}, 1);
    PairEnumerator<int> a(atFirst);
    EXPECT_EQ(seen(a), "!bad item 1");
    Source atSecond({1, 2}, 2);
    PairEnumerator<int> b(atSecond);
    EXPECT_EQ(seen(b), "!bad item 2");
    Source later({1, 2, 3, 4}, 4);
    PairEnumerator<int> c(later);
    EXPECT_EQ(seen(c), "(1,2) (2,3) !bad item 4");
}

// ---------------------------------------------------------------------------
// ComposedEnumerator with its source's class named

// The running sums of a vector's numbers, the source named by its class.
class RunningSums : public ComposedEnumerator<RunningSums, int, VectorEnumerator> {
public:
    using ComposedEnumerator::ComposedEnumerator;
    // The sum is cleared before the source is started again. Otherwise a second walk would carry
    // on from the total of the one before: 16 instead of 1 for the numbers 1 to 5.
    void start(Borrowed<VectorEnumerator>& items)
    {
        _sum = 0;
        items.first();
        add(items);
    }
    void step(Borrowed<VectorEnumerator>& items)
    {
        items.next();
        add(items);
    }
    bool ended(const Borrowed<VectorEnumerator>& items) const { return items.end(); }
    // The sum is kept and not worked out here, so reading the current item several times doesn't
    // add the source's number again.
    int item(const Borrowed<VectorEnumerator>& /*items*/) const { return _sum; }

private:
    // Shared by start() and step(), after the source has moved. The check of end() covers an empty
    // source and the step past the last item, where there is no current number to add.
    void add(const Borrowed<VectorEnumerator>& items)
    {
        if (!items.end()) {
            _sum += items.current();
        }
    }
    int _sum = 0;
};

// A VectorEnumerator that steps over every second item: its overrides are
// the ones a handle calls, the class named being only its base.
class EverySecond : public VectorEnumerator {
public:
    using VectorEnumerator::VectorEnumerator;
    // The base's next() is called by its qualified name, since an unqualified call would come back
    // to this function. The check between the two steps keeps the walk from moving past the end:
    // on the last of five items the first step reaches the end and the second is left out.
    void next() override
    {
        VectorEnumerator::next();
        if (!end()) {
            VectorEnumerator::next();
        }
    }
    // Overridden along with next(): a count of the vector's remaining items would be too high for
    // a walk that steps over some of them.
    std::size_t itemsLeft() const override { return 0; }
};

static_assert(!std::is_constructible_v<RunningSums, Enumerator<int>&>,
              "only an object of the class named");

// EverySecond yields 1, 3, 5, whose running sums are 1, 4, 9. If the handle called the functions
// of the named class directly and missed the overrides, the same source would give 1 3 6 10 15,
// and the count below would be 5.
TEST(ComposedEnumerator, CallsTheNamedSourceClassAndItsOverrides)
{
    const Items v{1, 2, 3, 4, 5};
    VectorEnumerator all(v);
    RunningSums sums(all);
    EXPECT_EQ(seen(sums), "1 3 6 10 15 ");
    EverySecond odd(v);
    RunningSums oddSums(odd);
    EXPECT_EQ(seen(oddSums), "1 4 9 ");
    Counting<int> pr;
    pr.addEnumerator(&oddSums);
    pr.run();
    EXPECT_EQ(pr.result(), 3U) << "under a pattern's loop as well";
}

// The running sums again, the source any Enumerator<int>.
class AnySums : public ComposedEnumerator<AnySums, int, int> {
public:
    using ComposedEnumerator::ComposedEnumerator;
    // The last argument of the base is an item type here, not a class of source, and so is that of
    // Borrowed. RunningSums takes only a VectorEnumerator; this class takes anything that
    // enumerates ints.
    void start(Borrowed<int>& items)
    {
        _sum = 0;
        items.first();
        add(items);
    }
    void step(Borrowed<int>& items)
    {
        items.next();
        add(items);
    }
    bool ended(const Borrowed<int>& items) const { return items.end(); }
    int item(const Borrowed<int>& /*items*/) const { return _sum; }

private:
    void add(const Borrowed<int>& items)
    {
        if (!items.end()) {
            _sum += items.current();
        }
    }
    int _sum = 0;
};

// The calls go through the class the source is given as (with GCC, the one
// whose operations it may inline), and still to the object's overrides.
TEST(ComposedEnumerator, CallsTheSourceObjectWhateverClassItIsGivenAs)
{
    // One object is given under three static types. The three compositions share it and so are
    // walked in turn, each from its own first(). All must give the sums of 1, 3, 5, because the
    // override belongs to the object and not to the type it was passed as.
    const Items v{1, 2, 3, 4, 5};
    EverySecond odd(v);
    VectorEnumerator& asBase = odd;
    Enumerator<int>& asEnumerator = odd;
    AnySums byClass(odd);
    AnySums byBase(asBase);
    AnySums byEnumerator(asEnumerator);
    for (AnySums* sums : {&byClass, &byBase, &byEnumerator}) {
        EXPECT_EQ(seen(*sums), "1 4 9 ");
        Counting<int> pr;
        pr.addEnumerator(sums);
        pr.run();
        EXPECT_EQ(pr.result(), 3U) << "under a pattern's loop as well";
    }
}

// A composition given another of its class is copied, not built on it.
TEST(ComposedEnumerator, ACopyWalksTheSameSource)
{
    const Items v{1, 2, 3};
    VectorEnumerator all(v);
    AnySums sums(all);
    // AnySums is itself an Enumerator<int>, so this line could also mean sums over the sums. That
    // reading would give 1, then 1 + 3 = 4, then 4 + 6 = 10; the expected "1 3 6 " shows that the
    // source is shared and the composition copied.
    AnySums sumsCopy(sums);
    EXPECT_EQ(seen(sumsCopy), "1 3 6 ");
    PairEnumerator<int> pairs(all);
    PairEnumerator<int> pairsCopy(pairs);
    EXPECT_EQ(seen(pairsCopy), "(1,2) (2,3) ");
}

// ---------------------------------------------------------------------------
// GroupEnumerator

struct GroupCase {
    const char* name;
    Items items;
    // The number of the item the source fails on, counted from 1, with 0 for a walk without an
    // error.
    std::size_t failAt;
    std::string groups;
};

void PrintTo(const GroupCase& c, std::ostream* os)
{
    *os << c.name;
}

class GroupTest : public testing::TestWithParam<GroupCase> {};

TEST_P(GroupTest, FoldsEachRunOfEqualKeys)
{
    const GroupCase& c = GetParam();
    Source items(c.items, c.failAt);
    ByTens groups(items);
    EXPECT_EQ(seen(groups), c.groups);
    // The source keeps its failing item between walks, so a case with an error must give the same
    // groups and the same error again.
    EXPECT_EQ(seen(groups), c.groups) << "first() starts again";
    ByTensFrom<Source> named(items);
    EXPECT_EQ(seen(named), c.groups) << "the source's class named";
}

// A group is handed out only once the item after it has been read. In the last case, 1, 2, 11 with
// item 3 failing, the sum 3 is complete but the read that would close the run throws, so (0,3)
// isn't seen. A key that returns later starts a new group: 1, 11, 2, 3 gives key 0 twice.
INSTANTIATE_TEST_SUITE_P(
    Inputs,
    GroupTest,
    testing::Values(GroupCase{"NoItems", {}, 0, ""},
                    GroupCase{"OneItem", {42}, 0, "(4,42) "},
                    GroupCase{"OneRun", {11, 12, 19}, 0, "(1,42) "},
                    GroupCase{"RunsOfOne", {5, 15, 25}, 0, "(0,5) (1,15) (2,25) "},
                    GroupCase{"Runs", {1, 2, 11, 12, 13, -14}, 0, "(0,3) (1,36) (-1,-14) "},
                    GroupCase{"KeyComesBackAsANewGroup", {1, 11, 2, 3}, 0, "(0,1) (1,11) (0,5) "},
                    GroupCase{"ErrorInTheFirstRun", {1, 2, 3, 11}, 3, "!bad item 3"},
                    GroupCase{"ErrorInALaterRun", {1, 11, 12, 13}, 3, "(0,1) !bad item 3"},
                    GroupCase{"ErrorAtTheStartOfARun", {1, 2, 11}, 3, "!bad item 3"}),
    testing_fixtures::RowName());

// first() hands out the group of 1 after reading 11 ahead. next() then folds 11 and fails on the
// move to item 3. The unfinished group must not be left for current(), hence the check of end().
TEST(GroupEnumerator, EndsAfterAnErrorUntilTheNextFirst)
{
    Source items({1, 11, 12}, 3);
    ByTens groups(items);
    groups.first();
    EXPECT_THROW(groups.next(), std::runtime_error);
    EXPECT_TRUE(groups.end());
}

// A first() that fails keeps nothing of the walk before it: the group it
// stood on is gone and end() is true.
struct GroupRestartCase {
    const char* name;
    Items items;
    std::size_t failAt;
    std::string after;
};

void PrintTo(const GroupRestartCase& c, std::ostream* os)
{
    *os << c.name;
}

class GroupRestartTest : public testing::TestWithParam<GroupRestartCase> {};

// The source is built without a failing item; restarted() sets it after the walk has reached its
// first group. In the last case the second walk gets through the group (0,3) again and fails
// inside the run of 11 and 12.
TEST_P(GroupRestartTest, AnErrorEndsTheWalkWhereverItStood)
{
    const GroupRestartCase& c = GetParam();
    Source items(c.items);
    ByTens groups(items);
    EXPECT_EQ(restarted(groups, items, c.failAt), c.after);
}

INSTANTIATE_TEST_SUITE_P(
    Inputs,
    GroupRestartTest,
    testing::Values(GroupRestartCase{"InTheSourcesFirst", {1, 2, 11}, 1, "!bad item 1|end"},
                    GroupRestartCase{"InTheFirstRun", {1, 2, 11}, 2, "!bad item 2|end"},
                    GroupRestartCase{"ReadingPastTheFirstRun", {1, 2, 11}, 3, "!bad item 3|end"},
                    GroupRestartCase{"InALaterRun", {1, 2, 11, 12}, 4, "(0,3) !bad item 4|end"}),
    testing_fixtures::RowName());

// The first walk breaks off with 11 already in a fold. The second must give exactly 3, 23 and 21:
// anything left over from the broken walk would show up in a sum or as a group too many. Setting
// the failing item to 0 lets the same source walk to its end.
TEST(GroupEnumerator, AWalkAfterAFailedOneStartsAfresh)
{
    Source items({1, 2, 11, 12, 21}, 4);
    ByTens groups(items);
    EXPECT_EQ(seen(groups), "(0,3) !bad item 4");
    items.failAt(0);
    EXPECT_EQ(seen(groups), "(0,3) (1,23) (2,21) ");
}

// ByTens that records each call of its hooks and what they were given, in
// the log of its source.
class LoggedTens : public GroupEnumerator<int, int, int> {
public:
    // Takes the log that the source writes to as well, by reference, so it must outlive this
    // object. With one log for both, the entries show how calls of the hooks fall between the
    // moves and reads of the source.
    LoggedTens(Enumerator<int>& items, Log& log) : GroupEnumerator(items), _log(log) {}

protected:
    int key(const int& e) const override
    {
        _log.push_back("key:" + std::to_string(e));
        return e / 10;
    }
    int func(const int& e) const override
    {
        _log.push_back("func:" + std::to_string(e));
        return e;
    }
    int neutral() const override
    {
        _log.push_back("neutral");
        return 0;
    }
    int add(const int& a, const int& b) const override
    {
        // Both arguments are logged because the sum alone doesn't show the direction of the fold.
        // In "add:3,3" of the run 1, 2, 3 the first 3 is the fold of 1 and 2 and the second is the
        // new item.
        _log.push_back("add:" + std::to_string(a) + "," + std::to_string(b));
        return a + b;
    }

private:
    Log& _log;
};

// The hooks in their order: key() once for each item, when it is read; for
// the first item of a run neutral(), func() and add(neutral, value), for a
// later one func() and add(fold, value): the fold goes left to right.
struct GroupCallsCase {
    const char* name;
    Items items;
    std::size_t failAt;
    Log calls;
};

void PrintTo(const GroupCallsCase& c, std::ostream* os)
{
    *os << c.name;
}

class GroupCallsTest : public testing::TestWithParam<GroupCallsCase> {};

TEST_P(GroupCallsTest, CallsEachHookInOrder)
{
    const GroupCallsCase& c = GetParam();
    Log log;
    Source items(c.items, c.failAt, &log);
    LoggedTens groups(items, log);
    // Walks for the sake of the log; the string is not needed. seen() also swallows the error of
    // the failing case, so its log can be compared like the others. It reads current() on each
    // group, and the expected logs hold no entry for that: a group is handed out from what is
    // already stored.
    seen(groups);
    EXPECT_EQ(log, c.calls);
}

// The key of 11 is logged once although it has two uses, to end the run before it and to name its
// own group, so it must be kept after the comparison. In the failing case the log stops at the
// "next" that threw: no item is read and no hook called after it.
INSTANTIATE_TEST_SUITE_P(Inputs,
                         GroupCallsTest,
                         testing::Values(GroupCallsCase{"OneRun",
                                                        {1, 2, 3},
                                                        0,
                                                        {"first",
                                                         "current:1",
                                                         "key:1",
                                                         "neutral",
                                                         "func:1",
                                                         "add:0,1",
                                                         "next",
                                                         "current:2",
                                                         "key:2",
                                                         "func:2",
                                                         "add:1,2",
                                                         "next",
                                                         "current:3",
                                                         "key:3",
                                                         "func:3",
                                                         "add:3,3",
                                                         "next"}},
                                         GroupCallsCase{"TwoRuns",
                                                        {1, 2, 11},
                                                        0,
                                                        {"first",
                                                         "current:1",
                                                         "key:1",
                                                         "neutral",
                                                         "func:1",
                                                         "add:0,1",
                                                         "next",
                                                         "current:2",
                                                         "key:2",
                                                         "func:2",
                                                         "add:1,2",
                                                         "next",
                                                         "current:11",
                                                         "key:11",
                                                         "neutral",
                                                         "func:11",
                                                         "add:0,11",
                                                         "next"}},
                                         GroupCallsCase{"ErrorInALaterRun",
                                                        {1, 11, 12},
                                                        3,
                                                        {"first",
                                                         "current:1",
                                                         "key:1",
                                                         "neutral",
                                                         "func:1",
                                                         "add:0,1",
                                                         "next",
                                                         "current:11",
                                                         "key:11",
                                                         "neutral",
                                                         "func:11",
                                                         "add:0,11",
                                                         "next"}}),
                         testing_fixtures::RowName());

// Memory: walking groups of n-byte items and keys takes about 2n besides
// what the source holds, the item read ahead and its key while the group
// before it is handed out, or the group's key and the pair handed out; an
// item is given up once folded, and the key of a run moves into its group.
// Counted by an allocator, for strings of the sizes that matter.
struct Allocated {
    // live follows the bytes now allocated and peak the highest value live has had since
    // heldWalking() last set it back.
    std::size_t live = 0;
    std::size_t peak = 0;
};

// One tally for the whole program. It lives outside the allocator template, so allocators of
// different element types count into the same numbers.
Allocated& allocated()
{
    static Allocated bytes;
    return bytes;
}

template <typename T>
struct CountingAllocator {
    using value_type = T;
    CountingAllocator() = default;
    // Allocators can be asked to convert to another element type. There is no state to carry over,
    // because the counts are kept in allocated().
    template <typename U>
    explicit CountingAllocator(const CountingAllocator<U>& /*other*/)
    {
    }
    // The peak is brought up to date on each allocation, so a buffer that lives only briefly,
    // beside the one it replaces, is counted too.
    T* allocate(std::size_t n)
    {
        allocated().live += n * sizeof(T);
        allocated().peak = std::max(allocated().peak, allocated().live);
        return std::allocator<T>().allocate(n);
    }
    // A container must give back the same n it asked for, so each release takes off exactly what
    // its allocation added and live falls back to where it was.
    void deallocate(T* p, std::size_t n)
    {
        allocated().live -= n * sizeof(T);
        std::allocator<T>().deallocate(p, n);
    }
    // Memory from any of these allocators can be released by any other, as they all pass on to
    // std::allocator. Being equal lets a moved string hand over its buffer; if they differed, a
    // move assignment might have to copy, and the byte counts below would rise.
    friend bool operator==(const CountingAllocator& /*a*/, const CountingAllocator& /*b*/)
    {
        return true;
    }
    friend bool operator!=(const CountingAllocator& /*a*/, const CountingAllocator& /*b*/)
    {
        return false;
    }
};

using Text = std::basic_string<char, std::char_traits<char>, CountingAllocator<char>>;

// How many times each text comes in a row.
class RunsOfText : public GroupEnumerator<Text, Text, int> {
public:
    using GroupEnumerator::GroupEnumerator;

protected:
    // Returns a copy, so an item and its key together take twice the bytes of the text. The bounds
    // in the test below are built on this.
    Text key(const Text& e) const override { return e; }
    // Each item counts as 1, so the fold of a run is its length.
    int func(const Text& /*e*/) const override { return 1; }
    int neutral() const override { return 0; }
    int add(const int& a, const int& b) const override { return a + b; }
};

// Walks the groups of `texts`: the bytes allocated beyond the texts
// themselves at the peak, and while the walk stands on each group.
std::pair<std::size_t, std::vector<std::size_t>> heldWalking(const std::vector<Text>& texts)
{
    RangeEnumerator items(texts);
    RunsOfText groups(items);
    // The texts passed in are made with the same allocator and are already in the tally.
    // Everything is measured from this level, and the peak is brought down to it so that
    // allocations made before the walk don't count.
    const std::size_t before = allocated().live;
    allocated().peak = before;
    std::vector<std::size_t> onEachGroup;
    for (groups.first(); !groups.end(); groups.next()) {
        const std::pair<Text, int> group = groups.current();  // held, as a user holds it
        // Measured while the copy in group is alive, so on a long text the figure holds the
        // enumerator's key and the caller's copy.
        onEachGroup.push_back(allocated().live - before);
        EXPECT_GE(group.second, 1);
    }
    return {allocated().peak - before, onEachGroup};
}

// A long text costs its length plus one byte for the terminating null, hence big + 1. With 1 << 20
// characters it is far beyond what a string stores inside itself, so one copy too many adds over a
// million bytes and can't be missed.
TEST(GroupEnumerator, HoldsAboutTwiceTheLargestItem)
{
    // Short texts live in the string itself: only the long ones allocate.
    constexpr std::size_t big = std::size_t{1} << 20;
    const Text x(big, 'x');
    // On "a": x read ahead and its key; on x: its key and the pair handed
    // out; then nothing of it.
    const auto [peak, held] = heldWalking({Text("a"), x, Text("b"), Text("c")});
    EXPECT_LE(peak, 2 * (big + 1));
    EXPECT_EQ(held, (std::vector<std::size_t>{2 * (big + 1), 2 * (big + 1), 0, 0}));
    // Within a run: the group's key, and the item read and its key while
    // they are compared.
    const auto [runPeak, runHeld] = heldWalking({Text("a"), x, x, x, Text("b")});
    EXPECT_LE(runPeak, 3 * (big + 1));
    // Three groups come out of five texts. The middle one stands for three equal texts and still
    // holds only two buffers, so the cost doesn't grow with the length of the run. On "b" nothing
    // long is left.
    EXPECT_EQ(runHeld, (std::vector<std::size_t>{2 * (big + 1), 2 * (big + 1), 0}));
}

// ---------------------------------------------------------------------------
// MergeEnumerator

struct MergeCase {
    const char* name;
    Items left;
    Items right;
    std::string pairs;
};

void PrintTo(const MergeCase& c, std::ostream* os)
{
    *os << c.name;
}

class MergeTest : public testing::TestWithParam<MergeCase> {};

// The same table is checked against four merges: sources held as plain enumerators or by their
// class, and sources that do or don't tell how many items they have left. None of this may change
// the pairs. Merges over the same two sources are walked one after the other, as they share the
// cursors.
TEST_P(MergeTest, YieldsEachKeyOfEitherSideInOrder)
{
    const MergeCase& c = GetParam();
    Source left(c.left);
    Source right(c.right);
    ByValue merged(left, right);
    EXPECT_EQ(seen(merged), c.pairs);
    EXPECT_EQ(seen(merged), c.pairs) << "first() starts again, its items numbered from 1";
    ByValueFrom<Source> named(left, right);
    EXPECT_EQ(seen(named), c.pairs) << "the sources' class named";
    VectorEnumerator leftRange(c.left);
    VectorEnumerator rightRange(c.right);
    ByValue counted(leftRange, rightRange);
    EXPECT_EQ(seen(counted), c.pairs) << "sources whose itemsLeft() tells their items";
    ByValueFrom<VectorEnumerator> rangeNamed(leftRange, rightRange);
    EXPECT_EQ(seen(rangeNamed), c.pairs) << "a RangeEnumerator named as the sources' class";
}

// A key is compared with the one before it only when its side is moved on. In the last case 6
// stands behind 7 on the right, but 1, 5 and 7 come out first; the move past 7 then reads 6 and
// throws, and the 9 waiting on the left is never handed out. An equal key is an error just like a
// smaller one.
INSTANTIATE_TEST_SUITE_P(
    Inputs,
    MergeTest,
    testing::Values(
        MergeCase{"BothEmpty", {}, {}, ""},
        MergeCase{"LeftEmpty", {}, {1, 2}, "(-,1) (-,2) "},
        MergeCase{"RightEmpty", {1, 2}, {}, "(1,-) (2,-) "},
        MergeCase{"Disjoint", {1, 2}, {3, 4}, "(1,-) (2,-) (-,3) (-,4) "},
        MergeCase{"Equal", {1, 2}, {1, 2}, "(1,1) (2,2) "},
        MergeCase{"Interleaved", {1, 4, 6}, {2, 4, 5, 7}, "(1,-) (-,2) (4,4) (-,5) (6,-) (-,7) "},
        MergeCase{"LastKeyLeftOnly", {1, 2, 9}, {1, 2}, "(1,1) (2,2) (9,-) "},
        MergeCase{"LastKeyRightOnly", {1, 2}, {2, 9}, "(1,-) (2,2) (-,9) "},
        MergeCase{"LeftEqualSecond", {1, 1}, {}, "(1,-) !left 2"},
        MergeCase{"LeftEqualBelowTheRight", {1, 1}, {5}, "(1,-) !left 2"},
        MergeCase{"LeftSmallerBelowTheRight", {1, 5, 3}, {9}, "(1,-) (5,-) !left 3"},
        MergeCase{"LeftSmallerSecond", {3, 2}, {1}, "(-,1) (3,-) !left 2"},
        MergeCase{"LeftEqualLater", {1, 2, 3, 3}, {2}, "(1,-) (2,2) (3,-) !left 4"},
        MergeCase{"RightEqualSecond", {5}, {4, 4}, "(-,4) !right 2"},
        MergeCase{"RightSmallerLater", {2, 3}, {1, 3, 2}, "(-,1) (2,-) (3,3) !right 3"},
        MergeCase{"ErrorOnceItsSideMovesOn", {1, 5, 9}, {7, 6}, "(1,-) (5,-) (-,7) !right 2"}),
    testing_fixtures::RowName());

TEST(MergeEnumerator, OrderErrorSaysWhichSourceAndItem)
{
    // Built from a side and an item number alone, the error knows neither keys nor a line, and its
    // text is the short form.
    const OrderError e(OrderError::Side::RIGHT, 12);
    EXPECT_STREQ(e.what(), "right source, item 12: key not above the one before");
    // what() returns a pointer to characters. Making the expected text a std::string has EXPECT_EQ
    // compare the characters and not two addresses.
    EXPECT_EQ(OrderError(OrderError::Side::LEFT, 1).what(),
              std::string("left source, item 1: key not above the one before"));
}

// The OrderError of a merge over sources of each kind: what() names the
// keys where they can be written and the line where the source reads a
// stream, found through the source's class or, held as a plain Enumerator,
// through a cast.
template <typename Item, typename Key, typename Source = Enumerator<Item>>
class MergeOf : public MergeEnumerator<Item, Key, Source> {
public:
    using MergeEnumerator<Item, Key, Source>::MergeEnumerator;

protected:
    // An explicit conversion, so one template serves keys that are the item itself as well as
    // Opaque, whose constructor from int is explicit.
    Key key(const Item& e) const override { return Key(e); }
};

// A key that << can't write.
struct Opaque {
    int value = 0;
    Opaque() = default;
    explicit Opaque(int v) : value(v) {}
    // The only comparison this type has. The merge must therefore tell equal keys from ordered
    // ones by < alone: two keys are equal when neither is less than the other.
    bool operator<(const Opaque& other) const { return value < other.value; }
};

// A source of one's own that tells its line: a vector, item i on line 10 * i.
class Numbered : public RangeEnumerator<Items::const_iterator> {
public:
    explicit Numbered(const Items& items) : RangeEnumerator(items) {}
    void first() override
    {
        RangeEnumerator::first();
        _n = 1;
    }
    void next() override
    {
        RangeEnumerator::next();
        ++_n;
    }
    unsigned long long line() const { return 10 * _n; }

private:
    unsigned long long _n = 0;
};

// Walks until the merge throws and returns the error by value, so the caller can look at it after
// the merge and its sources are gone. If the walk ends without an error the test is marked as
// failed, and the last line merely gives the function something to return.
template <typename Merge>
OrderError orderErrorOf(Merge& merged)
{
    try {
        for (merged.first(); !merged.end(); merged.next()) {
        }
    } catch (const OrderError& e) {
        return e;
    }
    ADD_FAILURE() << "no OrderError";
    return {OrderError::Side::LEFT, 0};
}

struct OrderErrorCase {
    const char* name;
    // A function and not a ready error, so the merge runs inside the test. A failure noted by
    // orderErrorOf() then belongs to the test of its row and not to the building of the table.
    OrderError (*make)();
    std::string what;
    // 0 where the source has no lines to tell, as with the vectors.
    unsigned long long line;
    // Empty when the key's type can't be written to a stream; the same goes for keyBefore.
    std::optional<std::string> key;
    std::optional<std::string> keyBefore;
};

void PrintTo(const OrderErrorCase& c, std::ostream* os)
{
    *os << c.name;
}

class OrderErrorTest : public testing::TestWithParam<OrderErrorCase> {};

TEST_P(OrderErrorTest, NamesTheKeysAndTheLine)
{
    const OrderErrorCase& c = GetParam();
    const OrderError e = c.make();
    EXPECT_EQ(e.what(), c.what);
    EXPECT_EQ(e.line(), c.line);
    EXPECT_EQ(e.key(), c.key);
    EXPECT_EQ(e.keyBefore(), c.keyBefore);
}

OrderError ofVectors()
{
    const Items a{1, 3, 2};
    const Items b{2};
    RangeEnumerator l(a), r(b);
    MergeOf<int, int> merged(l, r);
    return orderErrorOf(merged);
}

OrderError ofStreams()
{
    std::istringstream a("1\n3\n\n2\n");
    std::istringstream b("0 9");
    StreamEnumerator<int> l(a), r(b);
    MergeOf<int, int> merged(l, r);
    return orderErrorOf(merged);
}

OrderError ofStreamsNamed()
{
    std::istringstream a("5");
    std::istringstream b("apple\npear pear");
    StreamEnumerator<std::string> l(a), r(b);
    MergeOf<std::string, std::string, StreamEnumerator<std::string>> merged(l, r);
    return orderErrorOf(merged);
}

OrderError ofRecords()
{
    // The third name sorts below "bob". It holds a tab, which the message writes as \x09 to stay
    // readable on one line, while key() returns the tab itself.
    std::istringstream a("ann,1\r\nbob,2\r\n\"a\tx\",3\r\n");
    std::istringstream b("");
    using Records = RecordEnumerator<std::string, int>;
    Records l(a, ','), r(b, ',');
    class ByName : public MergeEnumerator<Records::Record, std::string> {
    public:
        using MergeEnumerator::MergeEnumerator;

    protected:
        std::string key(const Records::Record& e) const override { return std::get<0>(e); }
    };
    ByName merged(l, r);
    return orderErrorOf(merged);
}

OrderError ofOpaqueKeys()
{
    std::istringstream a("1 2");
    // The two sevens are equal and on separate lines. With keys that can't be written, the text
    // falls back to the short form but still gives the line and the item.
    std::istringstream b("7\n7");
    StreamEnumerator<int> l(a), r(b);
    MergeOf<int, Opaque> merged(l, r);
    return orderErrorOf(merged);
}

OrderError ofDoubles()
{
    // 0.1 + 0.2 is slightly above 0.3 in binary, so the second key is the smaller one. Written
    // with fewer digits both would read 0.3 and the message would explain nothing; 17 digits keep
    // them apart.
    const std::vector<double> a{0.1 + 0.2, 0.3};
    const std::vector<double> b;
    RangeEnumerator l(a), r(b);
    MergeOf<double, double> merged(l, r);
    return orderErrorOf(merged);
}

OrderError ofLongKeys()
{
    // The keys are longer than the 40 characters that the message shows of each, with dots after
    // the closing quote to mark the cut. key() and keyBefore() still return all 45 and 50
    // characters.
    std::istringstream a(std::string(50, 'z') + " " + std::string(45, 'y'));
    std::istringstream b("");
    StreamEnumerator<std::string> l(a), r(b);
    MergeOf<std::string, std::string> merged(l, r);
    return orderErrorOf(merged);
}

OrderError ofOwnSource()
{
    const Items a{1, 2, 3};
    const Items b{4, 6, 5};
    Numbered l(a), r(b);
    MergeOf<int, int, Numbered> merged(l, r);
    return orderErrorOf(merged);
}

INSTANTIATE_TEST_SUITE_P(
    Sources,
    OrderErrorTest,
    testing::Values(
        OrderErrorCase{"Vectors",
                       ofVectors,
                       "left source, item 3: key \"2\" not above the key before it, \"3\"",
                       0,
                       "2",
                       "3"},
        OrderErrorCase{"StreamsAsEnumerators",
                       ofStreams,
                       "left source, line 4, item 3: key \"2\" not above the key before it, \"3\"",
                       4,
                       "2",
                       "3"},
        OrderErrorCase{"StreamsNamedAsTheSourceClass",
                       ofStreamsNamed,
                       "right source, line 2, item 3: key \"pear\" not above the key before it, "
                       "\"pear\"",
                       2,
                       "pear",
                       "pear"},
        OrderErrorCase{"Records",
                       ofRecords,
                       "left source, line 3, item 3: key \"a\\x09x\" not above the key before "
                       "it, \"bob\"",
                       3,
                       "a\tx",
                       "bob"},
        OrderErrorCase{"KeysThatCantBeWritten",
                       ofOpaqueKeys,
                       "right source, line 2, item 2: key not above the one before",
                       2,
                       std::nullopt,
                       std::nullopt},
        OrderErrorCase{"DoublesToTheirLastDigit",
                       ofDoubles,
                       "left source, item 2: key \"0.29999999999999999\" not above the key "
                       "before it, \"0.30000000000000004\"",
                       0,
                       "0.29999999999999999",
                       "0.30000000000000004"},
        OrderErrorCase{"LongKeysCut",
                       ofLongKeys,
                       "left source, line 1, item 2: key \"" + std::string(40, 'y') +
                           "\"... not above the key before it, \"" + std::string(40, 'z') + "\"...",
                       1,
                       std::string(45, 'y'),
                       std::string(50, 'z')},
        OrderErrorCase{"ASourceOfOnesOwnWithLines",
                       ofOwnSource,
                       "right source, line 30, item 3: key \"5\" not above the key before it, "
                       "\"6\"",
                       30,
                       "5",
                       "6"}),
    testing_fixtures::RowName());

// Both kinds of failure end the walk: an error that comes from a source and one that the merge
// finds itself. In the first walk (2,2) takes from both sides, so the next move goes to the left
// source's third item and fails there.
TEST(MergeEnumerator, SourceErrorsPassOutUnchangedAndEndTheWalk)
{
    Source left({1, 2, 3}, 3);
    Source right({2});
    ByValue merged(left, right);
    EXPECT_EQ(seen(merged), "(1,-) (2,2) !bad item 3");
    EXPECT_TRUE(merged.end());
    Source sorted({1});
    Source unsorted({2, 1});
    ByValue again(sorted, unsorted);
    again.first();  // (1,-)
    again.next();   // (-,2)
    EXPECT_THROW(again.next(), OrderError);
    EXPECT_TRUE(again.end());
}

// A first() that fails keeps nothing of the walk before it: the side it
// had taken is gone and end() is true.
struct MergeRestartCase {
    const char* name;
    Items left;
    Items right;
    // Chooses which of the two sources is made to fail; failAt is then the number of the item on
    // that side.
    bool leftFails;
    std::size_t failAt;
    std::string after;
};

void PrintTo(const MergeRestartCase& c, std::ostream* os)
{
    *os << c.name;
}

class MergeRestartTest : public testing::TestWithParam<MergeRestartCase> {};

TEST_P(MergeRestartTest, AnErrorEndsTheWalkWhereverItStood)
{
    const MergeRestartCase& c = GetParam();
    Source left(c.left);
    Source right(c.right);
    ByValue merged(left, right);
    EXPECT_EQ(restarted(merged, c.leftFails ? left : right, c.failAt), c.after);
}

// The left source is started before the right one. When the right one's first() fails, the left
// has already been read again, and that half of a pair must be dropped too: end() has to be true
// although the left source still has items.
INSTANTIATE_TEST_SUITE_P(
    Inputs,
    MergeRestartTest,
    testing::Values(
        MergeRestartCase{"InTheLeftFirst", {1, 3}, {2}, true, 1, "!bad item 1|end"},
        MergeRestartCase{"InTheRightFirst", {1, 3}, {2}, false, 1, "!bad item 1|end"},
        MergeRestartCase{"InTheRightFirstOnBoth", {2, 3}, {2}, false, 1, "!bad item 1|end"},
        MergeRestartCase{"InALaterNext", {1, 3}, {2}, true, 2, "(1,-) !bad item 2|end"}),
    testing_fixtures::RowName());

// ---------------------------------------------------------------------------
// What the compositions ask of their sources: each item read once, in order,
// and no next() past the items the walk has reached.

// Whether some group's sum is above a bound.
class GroupAbove : public LinearSearch<IntPair> {
public:
    explicit GroupAbove(int bound) : _bound(bound) {}

protected:
    // Strictly above the bound: a sum equal to it doesn't end the search.
    bool cond(const IntPair& e) const override { return e.second > _bound; }

private:
    int _bound;
};

// Whether some key is in both sources.
class InBoth : public LinearSearch<MergePair> {
protected:
    // Asks whether each side is present, not what its value is, so a key of 0 found in both
    // sources counts as well.
    bool cond(const MergePair& e) const override { return e.first && e.second; }
};

TEST(Sources, PairsReadEachItemOnceAndStopWithTheSearch)
{
    Log log;
    Source items({1, 2, 0, 3}, 0, &log);
    PairEnumerator<int> pairs(items);
    class Descent : public LinearSearch<IntPair> {
    protected:
        bool cond(const IntPair& e) const override { return e.second < e.first; }
    } pr;
    pr.addEnumerator(&pairs);
    pr.run();
    EXPECT_EQ(pr.item(), IntPair(2, 0));
    // The search stops at (2,0), so the source is never moved on to 3. The 2 belongs to two pairs
    // but is read once, which means the enumerator keeps it for the next pair.
    EXPECT_EQ(log, (Log{"first", "current:1", "next", "current:2", "next", "current:0"}));
}

TEST(Sources, GroupsReadEachItemOnceAndOnlyOnePastTheGroup)
{
    Log log;
    Source items({1, 2, 11, 12, 21, 22}, 0, &log);
    ByTens groups(items);
    // The group sums are 3 and then 23, so a bound of 20 passes over the first group and stops at
    // the second.
    GroupAbove pr(20);
    pr.addEnumerator(&groups);
    pr.run();
    EXPECT_EQ(pr.item(), IntPair(1, 23));
    // 21 ends the group of 11 and 12, and is read; 22 is not.
    EXPECT_EQ(log,
              (Log{"first",
                   "current:1",
                   "next",
                   "current:2",
                   "next",
                   "current:11",
                   "next",
                   "current:12",
                   "next",
                   "current:21"}));
}

TEST(Sources, MergeReadsEachItemOnceAndMovesOnlyTheSidesTaken)
{
    // Both sources and the merge's key() write to one log, with a prefix for the side. This makes
    // the order between the two sides visible and not just that within each.
    Log log;
    Source left({1, 4, 6, 8}, 0, &log, "L:");
    Source right({2, 6, 7}, 0, &log, "R:");
    // Each key is logged straight after the item it belongs to is read and not again when it is
    // compared. The 4 is compared with both 2 and 6, yet "key:4" appears once.
    class LoggedByValue : public MergeEnumerator<int, int> {
    public:
        LoggedByValue(Enumerator<int>& l, Enumerator<int>& r, Log& calls)
            : MergeEnumerator(l, r), _calls(calls)
        {
        }

    protected:
        int key(const int& e) const override
        {
            _calls.push_back("key:" + std::to_string(e));
            return e;
        }

    private:
        Log& _calls;
    } merged(left, right, log);
    InBoth pr;
    pr.addEnumerator(&merged);
    pr.run();
    // The item of a search means something only if the search succeeded, so the test stops here
    // when it didn't.
    ASSERT_TRUE(pr.result());
    EXPECT_EQ(pr.item(), MergePair(6, 6));
    // The left source is never moved past 6, nor the right one past 6; one
    // key() for each item read.
    EXPECT_EQ(log,
              (Log{"L:first",
                   "L:current:1",
                   "key:1",
                   "R:first",
                   "R:current:2",
                   "key:2",
                   "L:next",
                   "L:current:4",
                   "key:4",
                   "R:next",
                   "R:current:6",
                   "key:6",
                   "L:next",
                   "L:current:6",
                   "key:6"}));
}

// ---------------------------------------------------------------------------
// Over streams read once

TEST(Streams, PairsOverAStreamReadOnce)
{
    // The line break falls between 1 and 4, which still make a pair, as the numbers are separated
    // by any white space. The seven numbers give six pairs, three of them falling.
    OnePass buf("3 1\n4 1 5 9 2");
    std::istream in(&buf);
    StreamEnumerator<int> numbers(in);
    PairEnumerator<int> pairs(numbers);
    class Descents : public Counting<IntPair> {
    protected:
        bool cond(const IntPair& e) const override { return e.second < e.first; }
    } pr;
    pr.addEnumerator(&pairs);
    pr.run();
    EXPECT_EQ(pr.result(), 3U);  // 3 > 1, 4 > 1, 9 > 2
}

TEST(Streams, GroupsOverAStreamReadOnceAndItsErrorMidRun)
{
    // "2x" is the seventh number on the third line. By then 21 has opened a group, but the error
    // comes before the group is closed, so the output goes from (1,36) straight to the error.
    // Catching StreamError also checks that the error keeps its type on the way through the
    // groups.
    OnePass buf("1 2\n11 12 13\n21 2x 22");
    std::istream in(&buf);
    StreamEnumerator<int> numbers(in);
    ByTens groups(numbers);
    std::string out;
    try {
        for (groups.first(); !groups.end(); groups.next()) {
            out += show(groups.current()) + " ";
        }
    } catch (const StreamError& e) {
        out += e.what();
    }
    EXPECT_EQ(out, "(0,3) (1,36) line 3, item 7: \"2x\" is malformed");
}

TEST(Streams, MergeOverTwoStreamsReadOnce)
{
    OnePass leftBuf("1 3 5 7\n");
    OnePass rightBuf("3\n4\n7\n");
    std::istream leftIn(&leftBuf);
    std::istream rightIn(&rightBuf);
    StreamEnumerator<int> left(leftIn);
    StreamEnumerator<int> right(rightIn);
    ByValue merged(left, right);
    // Walked once only, unlike the merges of the table above: a second walk would have to go back
    // to the start, which these buffers can't do.
    EXPECT_EQ(seen(merged), "(1,-) (3,3) (-,4) (5,-) (7,7) ");
}

TEST(Streams, MergeNamesTheLineOfAnUnsortedItem)
{
    OnePass leftBuf("1\n2\n");
    OnePass rightBuf("1\n5\n5\n");
    std::istream leftIn(&leftBuf);
    std::istream rightIn(&rightBuf);
    StreamEnumerator<int> left(leftIn);
    StreamEnumerator<int> right(rightIn);
    ByValue merged(left, right);
    // The second 5 is read when the right side moves on after (-,5), by which time the left stream
    // has ended. Item and line are both 3 here because every number has a line of its own.
    EXPECT_EQ(seen(merged), "(1,1) (2,-) (-,5) !right 3");
    EXPECT_EQ(right.line(), 3U) << "the source stays on the item out of order";
}

// Bad data in a source of a merge: the StreamError says which source, in
// the words of the OrderError, on the first() or the next() that read it,
// over sources as plain Enumerators and as the source class; its kind,
// position and text are the source's own.
struct MergeStreamErrorCase {
    const char* name;
    std::string left;
    std::string right;
    // Whether the merge is given the class of its sources or holds them as plain enumerators.
    bool named;
    // One star for each pair handed out before the error, then the error's text. No star means
    // that first() failed.
    std::string seen;
};

void PrintTo(const MergeStreamErrorCase& c, std::ostream* os)
{
    *os << c.name;
}

class MergeStreamErrorTest : public testing::TestWithParam<MergeStreamErrorCase> {};

TEST_P(MergeStreamErrorTest, SaysWhichSource)
{
    const MergeStreamErrorCase& c = GetParam();
    std::istringstream leftIn(c.left);
    std::istringstream rightIn(c.right);
    using Records = RecordEnumerator<std::string, int>;
    Records left(leftIn, ',');
    Records right(rightIn, ',');
    std::string out;
    // Takes the merge as auto because the two branches below build merges of different types. The
    // checks inside hold for every row: the error is of the malformed kind and the walk is over
    // after it.
    const auto walk = [&out](auto& merged) {
        try {
            for (merged.first(); !merged.end(); merged.next()) {
                out += "* ";
            }
        } catch (const StreamError& e) {
            EXPECT_EQ(e.kind(), StreamError::Kind::MALFORMED);
            out += e.what();
        }
        EXPECT_TRUE(merged.end());
    };
    if (c.named) {
        // The whole record is the key here. Records then compare field by field, so "a,1" comes
        // before "c,1" because of the first field.
        MergeOf<Records::Record, Records::Record, Records> merged(left, right);
        walk(merged);
    } else {
        MergeOf<Records::Record, Records::Record> merged(left, right);
        walk(merged);
    }
    EXPECT_EQ(out, c.seen);
}

INSTANTIATE_TEST_SUITE_P(
    Sources,
    MergeStreamErrorTest,
    testing::Values(
        MergeStreamErrorCase{"LeftQuoteAtFirst",
                             "\"a,1\n",
                             "a,1\n",
                             false,
                             "left source, line 1, item 1, field 1: quote opened on line 1 never "
                             "closed"},
        MergeStreamErrorCase{"RightQuoteAtFirst",
                             "a,1\n",
                             "\"a,1\n",
                             false,
                             "right source, line 1, item 1, field 1: quote opened on line 1 never "
                             "closed"},
        MergeStreamErrorCase{"RightFieldAtNext",
                             "a,1\nb,2\n",
                             "a,1\n\nb,x\n",
                             false,
                             "* right source, line 3, item 2, field 2: \"x\" is malformed"},
        MergeStreamErrorCase{"LeftAloneAtNext",
                             "a,1\nb,2,3\n",
                             "c,1\n",
                             true,
                             "* left source, line 2, item 2, field 3: 3 fields, expected 2"},
        MergeStreamErrorCase{"RightAloneAtNextNamed",
                             "c,1\n",
                             "a,1\nb\n",
                             true,
                             "* right source, line 2, item 2, field 2: field 2 missing"}),
    testing_fixtures::RowName());

// A StreamError with a nested cause, thrown by a source: the merge passes on
// the same object, the cause still nested in it.
TEST(Streams, MergeKeepsTheSourcesErrorWithItsCause)
{
    class Failing : public RangeEnumerator<Items::const_iterator> {
    public:
        explicit Failing(const Items& items) : RangeEnumerator(items) {}
        void next() override
        {
            try {
                // Thrown only to be caught at once: std::throw_with_nested() stores the exception
                // being handled at that moment, so there has to be one.
                throw std::runtime_error("disk on fire");
            } catch (...) {
                std::throw_with_nested(StreamError(StreamError::Kind::READ_ERROR, 2, 7, ""));
            }
        }
    };
    const Items a{1, 2};
    // Either source would fail on next(). Both start on 1, so the merge moves both, and the
    // message expected below names the left one because that side is moved first.
    Failing left(a), right(a);
    ByValue merged(left, right);
    merged.first();
    try {
        merged.next();
        ADD_FAILURE() << "no error";
    } catch (const StreamError& e) {
        EXPECT_STREQ(e.what(), "left source, line 7, item 2: read error");
        EXPECT_EQ(e.itemNumber(), 2U);
        EXPECT_EQ(e.line(), 7U);
        try {
            // Throws the stored cause if there is one and otherwise returns, in which case the
            // line after it marks the test as failed. A merge that threw a copy of the plain
            // StreamError would end up there, because the copy would have lost the nested part.
            std::rethrow_if_nested(e);
            ADD_FAILURE() << "no cause";
        } catch (const std::runtime_error& cause) {
            EXPECT_STREQ(cause.what(), "disk on fire");
        }
    }
}

// ---------------------------------------------------------------------------
// EnumeratorRange

TEST(EnumeratorRange, RangeForWalksEveryItemAndStartsAgain)
{
    const Items v{4, -2, 7};
    RangeEnumerator enor(v);
    EnumeratorRange range(enor);
    // The second round works because begin() starts the enumerator again with first(). Without
    // that it would find the walk at its end and collect nothing.
    for (int round = 0; round < 2; ++round) {
        Items seenItems;
        for (const int e : range) {
            // The range-for itself is under test.
            // cppcheck-suppress useStlAlgorithm
            seenItems.push_back(e);
        }
        EXPECT_EQ(seenItems, v);
    }
}

TEST(EnumeratorRange, StdAlgorithms)
{
    const Items v{4, -2, 7, -1};
    RangeEnumerator enor(v);
    EnumeratorRange range(enor);
    EXPECT_EQ(std::accumulate(range.begin(), range.end(), 0), 8);
    EXPECT_EQ(std::count_if(range.begin(), range.end(), [](int e) { return e < 0; }), 2);
    // The vector is filled in a single pass. With input iterators the constructor can't count the
    // items beforehand, as counting would use them up.
    EXPECT_EQ(Items(range.begin(), range.end()), v);
    Items copy;
    std::copy(range.begin(), range.end(), std::back_inserter(copy));
    EXPECT_EQ(copy, v);
    auto it = range.begin();
    // The postfix ++ has to hand back the old item by itself: by the time it is read, the shared
    // enumerator already stands on -2.
    EXPECT_EQ(*it++, 4);
    EXPECT_EQ(*it, -2);
}

TEST(EnumeratorRange, FindIfStopsAtTheItemFound)
{
    Log log;
    Source items({3, 8, 5, 9}, 0, &log);
    EnumeratorRange range(items);
    const auto found = std::find_if(range.begin(), range.end(), [](int e) { return e > 5; });
    ASSERT_NE(found, range.end());
    EXPECT_EQ(*found, 8);
    // The 8 is read twice, once by the search and once by the check above, so an iterator keeps no
    // copy of its item. There is no "next" after it: finding an item doesn't move the source on.
    EXPECT_EQ(log, (Log{"first", "current:3", "next", "current:8", "current:8"}));
}

TEST(EnumeratorRange, EmptyEnumerator)
{
    // Even on an empty source begin() calls first(), and only then does the iterator find that it
    // is at the end.
    Source items({});
    EnumeratorRange range(items);
    EXPECT_EQ(range.begin(), range.end());
    EXPECT_EQ(std::accumulate(range.begin(), range.end(), 0), 0);
}

// Two iterators compare equal when both are at the end or neither is: every
// copy of begin() shares the enumerator's cursor, so two that aren't at the
// end stand on the same item.
enum class Operand { WALKED, COPY_OF_WALKED, END };

struct IteratorCase {
    const char* name;
    Items items;
    int steps;  // how often ++ moves the iterator from begin()
    Operand left;
    Operand right;
    bool equal;
};

void PrintTo(const IteratorCase& c, std::ostream* out)
{
    *out << c.name;
}

class RangeIteratorTest : public testing::TestWithParam<IteratorCase> {};

TEST_P(RangeIteratorTest, EqualWhenBothOrNeitherAreAtTheEnd)
{
    const IteratorCase& c = GetParam();
    RangeEnumerator enor(c.items);
    EnumeratorRange range(enor);
    RangeIterator walked = range.begin();
    for (int i = 0; i < c.steps; ++i) {
        ++walked;
    }
    // Copied after the steps. It follows the same cursor as walked, so both are on the same item
    // or both at the end.
    const RangeIterator copy = walked;
    const auto operand = [&](Operand o) {
        return o == Operand::WALKED ? walked : o == Operand::COPY_OF_WALKED ? copy : range.end();
    };
    const RangeIterator a = operand(c.left);
    const RangeIterator b = operand(c.right);
    // Checked from both sides and with != as well, since an algorithm may compare the two
    // iterators in either order.
    EXPECT_EQ(a == b, c.equal);
    EXPECT_EQ(b == a, c.equal);
    EXPECT_EQ(a != b, !c.equal);
}

// Three steps over three items bring the iterator to the end, where it equals end(). After two
// steps it is on the last item, the closest to the end at which it must still differ from end().
INSTANTIATE_TEST_SUITE_P(
    Comparisons,
    RangeIteratorTest,
    testing::Values(
        IteratorCase{
            "TwoNotAtTheEnd", {4, -2, 7}, 0, Operand::WALKED, Operand::COPY_OF_WALKED, true},
        IteratorCase{
            "TwoOnTheLastItem", {4, -2, 7}, 2, Operand::WALKED, Operand::COPY_OF_WALKED, true},
        IteratorCase{"OneOnAnItem", {4, -2, 7}, 1, Operand::WALKED, Operand::END, false},
        IteratorCase{"OnePastTheLastItem", {4, -2, 7}, 3, Operand::WALKED, Operand::END, true},
        IteratorCase{"BeginOfAnEmptyWalk", {}, 0, Operand::WALKED, Operand::END, true},
        IteratorCase{"TwoEndIterators", {4, -2, 7}, 0, Operand::END, Operand::END, true}),
    [](const testing::TestParamInfo<IteratorCase>& row) { return std::string(row.param.name); });

TEST(EnumeratorRange, ErrorsPassOutOfBeginAndIncrement)
{
    Source atFirst({1, 2}, 1);
    EnumeratorRange first(atFirst);
    // begin() already reads the first item through first(), so its error comes out here, before
    // any loop has started.
    EXPECT_THROW(first.begin(), std::runtime_error);
    Source later({1, 2, 3}, 3);
    EnumeratorRange range(later);
    int total = 0;
    try {
        for (const int e : range) {
            // The range-for itself is under test.
            // cppcheck-suppress useStlAlgorithm
            total += e;
        }
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "bad item 3");
    }
    // 1 + 2: the items before the failing one were handed out, and the error came from the ++ that
    // moved on to the third.
    EXPECT_EQ(total, 3);
}

TEST(EnumeratorRange, OverAComposition)
{
    const Items v{1, 2, 11, 12, 30};
    RangeEnumerator enor(v);
    ByTens groups(enor);
    std::vector<IntPair> all;
    // The range is a temporary that the loop keeps alive until it ends. It walks groups, which has
    // to exist for as long, as does the enumerator below that.
    for (const IntPair& g : EnumeratorRange(groups)) {
        // The range-for itself is under test.
        // cppcheck-suppress useStlAlgorithm
        all.push_back(g);
    }
    EXPECT_EQ(all, (std::vector<IntPair>{{0, 3}, {1, 23}, {3, 30}}));
}

}  // namespace
