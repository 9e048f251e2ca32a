// The patterns whose answers are sequences, and the fold in place: Copying,
// Partitioning, Writing and InPlaceSummation. Their calling order recorded
// on both paths, their results over an interval, a vector and a single-pass
// stream (each also as a second run), the standard containers, the bytes
// Writing writes against those of <<, and its write errors.
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
#include <exception>
#include <fstream>
#include <iomanip>
#include <ios>
#include <iterator>
#include <limits>
#include <locale>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <stdexcept>
#include <streambuf>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "copying.hpp"
#include "fixtures.hpp"
#include "hidden_run.hpp"
#include "inplacesummation.hpp"
#include "intervalenumerator.hpp"
#include "partitioning.hpp"
#include "rangeenumerator.hpp"
#include "recordenumerator.hpp"
#include "recordwriting.hpp"
#include "streamenumerator.hpp"
#include "usageerror.hpp"
#include "writing.hpp"

namespace {

using testing_fixtures::CountedRecordingEnumerator;
using testing_fixtures::Log;
using testing_fixtures::RecordingEnumerator;
using testing_fixtures::RowName;
using testing_fixtures::withoutCurrent;
using Items = std::vector<int>;

// ---------------------------------------------------------------------------
// Types

static_assert(!std::is_abstract_v<Copying<int>> && !std::is_abstract_v<Writing<int>>,
              "every item, as it is, by default");
// Checked at compile time: where Item and Value differ, an override left out must stop the build
// at the point where an object is made.
static_assert(std::is_abstract_v<Copying<int, long long>> &&
                  std::is_abstract_v<Writing<int, std::string>>,
              "func() must be defined where Value is not Item");
static_assert(std::is_abstract_v<Partitioning<int>>, "cond() has no default");
static_assert(std::is_abstract_v<InPlaceSummation<int, long long>>, "add() has no default");
// The pattern must stay usable through a reference to this Procedure base; the write error test
// runs Writing that way.
static_assert(std::is_base_of_v<Procedure<int, int, Greater<int>, false>, Copying<int>>);
// The answer comes back as a reference to const, so reading it copies no container and a caller
// can't change it by accident.
static_assert(std::is_same_v<decltype(Copying<int>().result()), const std::vector<int>&>);
// declval names a Writing<int> without constructing one, as the constructors used in these tests
// need a stream.
static_assert(
    std::is_same_v<decltype(std::declval<Writing<int>>().result()), const unsigned long long&>);

// ---------------------------------------------------------------------------
// Calling order

// Each logs its hooks; the even items are the ones that qualify.
template <typename Pattern>
class Logged : public Pattern {
public:
    // The arguments are taken as lvalue references, so an ostream, which can't be copied, reaches
    // the pattern's constructor as itself. With no arguments the pattern is default-constructed.
    // The pattern is built before _log is bound, so no hook of this class can log during its
    // construction.
    template <typename... Arguments>
    explicit Logged(Log& log, Arguments&... arguments) : Pattern(arguments...), _log(log)
    {
    }

protected:
    // The hook is const but may still log: _log is a reference, and constness of the object
    // doesn't extend to what it refers to.
    bool cond(const int& e) const override
    {
        _log.push_back("cond:" + std::to_string(e));
        return e % 2 == 0;
    }
    // Returns the item unchanged, so the answer shows just what cond() let through, while the log
    // shows for which items func() was called.
    int func(const int& e) const override
    {
        _log.push_back("func:" + std::to_string(e));
        return e;
    }

private:
    // Shared with the enumerator of the same test, so hook calls and enumerator calls land in one
    // list in the order they happen. The log must outlive this object.
    Log& _log;
};

using LoggedCopying = Logged<Copying<int>>;
using LoggedPartitioning = Logged<Partitioning<int>>;
using LoggedWriting = Logged<Writing<int>>;

// InPlaceSummation has neutral() and add() in place of func(), so it needs a logging class of its
// own. The log holds "neutral" once, from the run: while the base is being constructed, a virtual
// call can't reach this override.
class LoggedInPlace : public InPlaceSummation<int, long long> {
public:
    explicit LoggedInPlace(Log& log) : _log(log) {}

protected:
    long long neutral() const override
    {
        _log.push_back("neutral");
        return 0;
    }
    bool cond(const int& e) const override
    {
        _log.push_back("cond:" + std::to_string(e));
        return e % 2 == 0;
    }
    // Changes the running result through the reference and returns nothing. Over {3, 2} it is
    // reached for 2 alone, so the sum goes from 0 to 2.
    void add(long long& result, const int& e) const override
    {
        _log.push_back("add:" + std::to_string(e));
        result += e;
    }

private:
    Log& _log;
};

// Runs one pattern over {3, 2} on `path`, logging into `log`; the answer as
// text.
using CallRunner = std::string (*)(Log& log, Enumerator<int>& enor, Path path);

// Lends the enumerator by address and hands the pattern back, so that both fit in one runOn()
// argument. The enumerator has to live until the run is over.
template <typename P>
P& added(P& pr, Enumerator<int>& enor)
{
    pr.addEnumerator(&enor);
    return pr;
}

// The same log goes to the pattern here and was given to the enumerator by the caller; with two
// separate logs the order between hooks and enumerator calls would be lost.
std::string runCopying(Log& log, Enumerator<int>& enor, Path path)
{
    LoggedCopying pr(log);
    runOn(path, added(pr, enor));
    return std::to_string(pr.result().size()) + " copied";
}

// Reports both sides, as func() is called for the rejected item too: {3, 2} gives one of each.
std::string runPartitioning(Log& log, Enumerator<int>& enor, Path path)
{
    LoggedPartitioning pr(log);
    runOn(path, added(pr, enor));
    return std::to_string(pr.accepted().size()) + " accepted, " +
           std::to_string(pr.rejected().size()) + " rejected";
}

// The count and the bytes both go into the answer, so a value counted but not written, or the
// other way round, shows up.
std::string runWriting(Log& log, Enumerator<int>& enor, Path path)
{
    std::ostringstream out;
    LoggedWriting pr(log, out);
    runOn(path, added(pr, enor));
    return std::to_string(pr.result()) + " written: " + out.str();
}

std::string runInPlace(Log& log, Enumerator<int>& enor, Path path)
{
    LoggedInPlace pr(log);
    runOn(path, added(pr, enor));
    return "sum " + std::to_string(pr.result());
}

// One row of the calling order test. The same answer and the same calls are expected on both
// paths, so a row doesn't mention the path.
struct CallCase {
    const char* name;
    CallRunner run;
    // Chooses the enumerator type in the test. Where it is true, Copying and Partitioning are
    // expected to ask itemsLeft once, right after first; Writing and InPlaceSummation are expected
    // not to ask at all.
    bool counted;  // the enumerator says how many items are left
    std::string answer;
    // Calls of current() are filtered out before comparing, so the rows leave open how often an
    // item is looked at.
    Log calls;  // without current()
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in its messages;
// without it, it would fall back to dumping the struct's bytes.
void PrintTo(const CallCase& c, std::ostream* os)
{
    *os << c.name;
}

// Each row is combined with both paths: six rows give twelve tests.
class CallingOrderTest : public testing::TestWithParam<std::tuple<CallCase, Path>> {};

TEST_P(CallingOrderTest, CallsTheHooksInTheDocumentedOrder)
{
    const CallCase& c = std::get<0>(GetParam());
    const Path path = std::get<1>(GetParam());
    Log log;
    // The item that fails cond() comes first and the one that passes comes second, so the log
    // shows both the short round (cond, next) and the full one (cond, func or add, next).
    const Items items{3, 2};
    std::string answer;
    // The two enumerators are different types, so each is built in its own branch. The answer is a
    // string and outlives them.
    if (c.counted) {
        CountedRecordingEnumerator enor(log, items);
        answer = c.run(log, enor, path);
    } else {
        RecordingEnumerator enor(log, items);
        answer = c.run(log, enor, path);
    }
    EXPECT_EQ(answer, c.answer);
    EXPECT_EQ(withoutCurrent(log), c.calls);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Patterns,
    CallingOrderTest,
    testing::Combine(
        testing::Values(
            CallCase{"Copying", runCopying, false, "1 copied",
                     {"first",
                      "end:false", "cond:3", "next",
                      "end:false", "cond:2", "func:2", "next",
                      "end:true"}},
            CallCase{"CopyingReserves", runCopying, true, "1 copied",
                     {"first", "itemsLeft:2",
                      "end:false", "cond:3", "next",
                      "end:false", "cond:2", "func:2", "next",
                      "end:true"}},
            CallCase{"Partitioning", runPartitioning, false, "1 accepted, 1 rejected",
                     {"first",
                      "end:false", "cond:3", "func:3", "next",
                      "end:false", "cond:2", "func:2", "next",
                      "end:true"}},
            CallCase{"PartitioningReserves", runPartitioning, true, "1 accepted, 1 rejected",
                     {"first", "itemsLeft:2",
                      "end:false", "cond:3", "func:3", "next",
                      "end:false", "cond:2", "func:2", "next",
                      "end:true"}},
            CallCase{"Writing", runWriting, true, "1 written: 2\n",
                     {"first",
                      "end:false", "cond:3", "next",
                      "end:false", "cond:2", "func:2", "next",
                      "end:true"}},
            CallCase{"InPlaceSummation", runInPlace, true, "sum 2",
                     {"neutral", "first",
                      "end:false", "cond:3", "next",
                      "end:false", "cond:2", "add:2", "next",
                      "end:true"}}),
        testing::Values(Path::Visible, Path::Hidden)),
    RowName());
// clang-format on

// ---------------------------------------------------------------------------
// Results over an interval, a vector and a stream, each also after a run
// over other items

enum class Source { INTERVAL, VECTOR, STREAM };

// A row of the results test. With from greater than to, as in [1, 0], there are no items.
struct ResultCase {
    const char* name;
    int from, to;  // the items: [from, to]
};

void PrintTo(const ResultCase& c, std::ostream* os)
{
    *os << c.name;
}

// A row's name for RowName, found by argument-dependent lookup.
std::string nameOf(const std::tuple<ResultCase, Source>& row)
{
    // Joins the row's name and the source, for instance "SeveralVector", so that the three tests
    // made from one row get different names.
    const Source s = std::get<1>(row);
    return std::string(std::get<0>(row).name) + (s == Source::INTERVAL ? "Interval"
                                                 : s == Source::VECTOR ? "Vector"
                                                                       : "Stream");
}

// Compared with 0 and not with 1, because % keeps the sign of the left operand: -7 % 2 is -1, and
// a test for 1 would call -7 even.
bool odd(int e)
{
    return e % 2 != 0;
}

class OddCopies : public Copying<int, long long> {
protected:
    bool cond(const int& e) const override { return odd(e); }
    // The factor is a long long, so the product is computed in that type. For INT_MAX it is
    // 4294967294, which doesn't fit in an int.
    long long func(const int& e) const override { return 2LL * e; }
};

class OddOrEven : public Partitioning<int> {
protected:
    bool cond(const int& e) const override { return odd(e); }
};

class OddLines : public Writing<int> {
public:
    using Writing<int>::Writing;

protected:
    bool cond(const int& e) const override { return odd(e); }
};

// How many items leave each remainder modulo 3.
class Remainders : public InPlaceSummation<int, std::map<int, long long>> {
protected:
    // operator[] inserts a missing key with the value 0, so the first item of a remainder counts
    // as 1. Negative items give negative keys: -4 % 3 is -1, and that is counted apart from 2.
    void add(std::map<int, long long>& result, const int& e) const override { ++result[e % 3]; }
};

// The four answers of one run of each pattern.
struct Answers {
    // The order of the fields matters: Runs::run() fills them by position in a braced list.
    std::vector<long long> copied;
    Items accepted, rejected;
    std::string written;
    unsigned long long count = 0;
    std::map<int, long long> remainders;
};

// Each field has to take part here; one left out would let a wrong answer of its pattern pass
// unnoticed.
bool operator==(const Answers& a, const Answers& b)
{
    return a.copied == b.copied && a.accepted == b.accepted && a.rejected == b.rejected &&
           a.written == b.written && a.count == b.count && a.remainders == b.remainders;
}

// The answers as a hand loop gives them.
Answers expected(const Items& items)
{
    // Worked by hand for the single item 5: copied {10}, accepted {5}, nothing rejected, written
    // "5\n", count 1, and remainders {2: 1}.
    Answers a;
    std::ostringstream out;
    for (const int e : items) {
        if (odd(e)) {
            a.copied.push_back(2LL * e);
            a.accepted.push_back(e);
            out << e << '\n';
            ++a.count;
        } else {
            a.rejected.push_back(e);
        }
        // Outside the if, because Remainders has no cond() of its own and so folds the even items
        // too.
        ++a.remainders[e % 3];
    }
    a.written = out.str();
    return a;
}

// Each pattern walks its own enumerator of `source` over `items` ([from,
// to] for an interval), after a run over `before` if there is one.
class Runs {
public:
    // _writing takes a reference to _out, so _out has to be declared before it: members are
    // constructed in the order of their declaration.
    Runs() : _writing(_out) {}

    // Runs the four patterns one after the other. The patterns are members and are kept between
    // calls, so a second call shows whether a run leaves anything behind for the next one.
    Answers run(Source source, const Items& items, int from, int to)
    {
        // Empties the text of the run before. Writing only adds to its stream, so without this
        // line the second run's bytes would follow the first's and the comparison would fail.
        _out.str("");
        walk(source, items, from, to, _copying);
        walk(source, items, from, to, _partitioning);
        walk(source, items, from, to, _writing);
        walk(source, items, from, to, _remainders);
        // The results are copied into the returned value here, since the patterns' own results are
        // replaced when run() is called again.
        return {_copying.result(),
                _partitioning.accepted(),
                _partitioning.rejected(),
                _out.str(),
                _writing.result(),
                _remainders.result()};
    }

private:
    // Builds the enumerator for the source, lends it and runs, all within one branch: the
    // enumerator is local, so run() has to finish before the branch ends. The next walk lends a
    // new one before it runs.
    template <typename P>
    static void walk(Source source, const Items& items, int from, int to, P& pr)
    {
        // An interval is made from the bounds alone and ignores items, so the caller has to pass
        // items and bounds that mean the same numbers.
        if (source == Source::INTERVAL) {
            IntervalEnumerator enor(from, to);
            pr.addEnumerator(&enor);
            pr.run();
        } else if (source == Source::VECTOR) {
            RangeEnumerator enor(items);
            pr.addEnumerator(&enor);
            pr.run();
        } else {
            // The items are turned into text such as "-4 -3 " and read back with >>, which gives a
            // source that can be walked just once.
            std::ostringstream text;
            for (const int e : items) {
                text << e << ' ';
            }
            std::istringstream in(text.str());
            StreamEnumerator<int> enor(in);
            pr.addEnumerator(&enor);
            pr.run();
        }
    }

    std::ostringstream _out;
    OddCopies _copying;
    OddOrEven _partitioning;
    OddLines _writing;
    Remainders _remainders;
};

Items interval(int from, int to)
{
    Items items;
    // The counter is a long long so that the loop can end at to == INT_MAX: it stops at
    // 2147483648, a value an int can't reach without overflowing. With from > to the body never
    // runs.
    for (long long e = from; e <= to; ++e) {
        items.push_back(static_cast<int>(e));
    }
    return items;
}

// Six rows by three sources make eighteen tests.
class ResultsTest : public testing::TestWithParam<std::tuple<ResultCase, Source>> {};

TEST_P(ResultsTest, EachRunStartsFromEmpty)
{
    const ResultCase& c = std::get<0>(GetParam());
    const Source source = std::get<1>(GetParam());
    const Items items = interval(c.from, c.to);
    const Answers want = expected(items);
    {
        // First on patterns that have never run, in a scope of their own, so a failure here is
        // told apart from one caused by leftovers.
        Runs fresh;
        EXPECT_TRUE(fresh.run(source, items, c.from, c.to) == want) << "first run";
    }
    Runs again;
    // Ten items from -7 to 2, among them numbers of both parities, so each of the four patterns
    // has something left over from this run.
    const Items other = interval(-7, 2);
    // Guards the test itself: if the run before gave the wanted answer already, the last check
    // could pass without the second run having done anything.
    ASSERT_FALSE(again.run(source, other, -7, 2) == want) << "the run before must differ";
    EXPECT_TRUE(again.run(source, items, c.from, c.to) == want) << "after another run";
}

// The rows cover no item, one accepted, one rejected, negative and positive together, and both
// ends of int. At INT_MAX an enumerator that steps past its last item in an int would overflow.
INSTANTIATE_TEST_SUITE_P(
    Enumerations,
    ResultsTest,
    testing::Combine(testing::Values(ResultCase{"Empty", 1, 0},
                                     ResultCase{"Single", 5, 5},
                                     ResultCase{"SingleRejected", 4, 4},
                                     ResultCase{"Several", -4, 5},
                                     ResultCase{"TopOfInt", INT_MAX - 3, INT_MAX},
                                     ResultCase{"BottomOfInt", INT_MIN, INT_MIN + 2}),
                     testing::Values(Source::INTERVAL, Source::VECTOR, Source::STREAM)),
    RowName());

// whileCond() ends the walk before the first negative item: nothing after it
// is copied, written or folded.
class UpToNegative : public Copying<int> {
protected:
    // Asked about an item before it is used. Zero passes, so only a strictly negative item ends
    // the walk.
    bool whileCond(const int& e) const override { return e >= 0; }
};

TEST(Copying, WhileCondEndsTheWalk)
{
    // 4 and 0 pass and -1 ends the walk. The 5 would qualify on its own, so its absence from the
    // result shows that the walk stopped and didn't just skip one item.
    const Items items{4, 0, -1, 5};
    RangeEnumerator enor(items);
    UpToNegative pr;
    pr.addEnumerator(&enor);
    pr.run();
    EXPECT_EQ(pr.result(), (Items{4, 0}));
}

TEST(Copying, DefaultsCopyEveryItemAsItIs)
{
    // Holds 3 twice and both limits of int: order, duplicates and extreme values have to come
    // through unchanged.
    const Items items{3, INT_MIN, 3, INT_MAX};
    RangeEnumerator enor(items);
    Copying<int> pr;
    // result() may be asked before a run, when it is an empty container.
    EXPECT_TRUE(pr.result().empty());
    pr.addEnumerator(&enor);
    pr.run();
    EXPECT_EQ(pr.result(), items);
}

TEST(Partitioning, DefaultFuncTakesTheItemItself)
{
    // The empty string occurs twice and the others aren't in alphabetical order, so the check
    // covers duplicates and the order kept within each of the two answers.
    const std::vector<std::string> words{"b", "", "a", ""};
    RangeEnumerator enor(words);
    class Empty : public Partitioning<std::string> {
    protected:
        bool cond(const std::string& e) const override { return e.empty(); }
    } pr;
    EXPECT_TRUE(pr.accepted().empty() && pr.rejected().empty());
    pr.addEnumerator(&enor);
    pr.run();
    EXPECT_EQ(pr.accepted(), (std::vector<std::string>{"", ""}));
    EXPECT_EQ(pr.rejected(), (std::vector<std::string>{"b", "a"}));
}

TEST(InPlaceSummation, DefaultNeutralIsValueAndConstructorsStart)
{
    class Total : public InPlaceSummation<int, long long> {
    public:
        using InPlaceSummation<int, long long>::InPlaceSummation;

    protected:
        void add(long long& result, const int& e) const override { result += e; }
    };
    // The constructor's argument is the result until the first run, and only until then: run()
    // starts again from neutral(), which by default is an empty Value, here 0.
    Total pr(42);
    EXPECT_EQ(pr.result(), 42);
    EXPECT_EQ(Total().result(), 0);
    IntervalEnumerator enor(1, 4);
    pr.addEnumerator(&enor);
    pr.run();
    // 1 + 2 + 3 + 4 is 10; starting from the constructor's 42 would give 52.
    EXPECT_EQ(pr.result(), 10);
}

// ---------------------------------------------------------------------------
// Containers

class LettersOf : public Copying<char, char, std::string> {
protected:
    bool cond(const char& e) const override
    {
        // The cast is needed because isalpha is undefined for negative arguments other than EOF,
        // and a plain char may be negative.
        return std::isalpha(static_cast<unsigned char>(e)) != 0;
    }
};

// The first item of each parity, keyed by it: a map keeps the first of
// equal keys.
class FirstOfParity : public Copying<int, std::pair<int, std::string>, std::map<int, std::string>> {
protected:
    // The key is the remainder and the value the item as text. Over {3, 1, 3, 2} the pairs are {1,
    // "3"}, {1, "1"}, {1, "3"} and {0, "2"}; the second and third find their key taken and change
    // nothing.
    std::pair<int, std::string> func(const int& e) const override
    {
        return {e % 2, std::to_string(e)};
    }
};

template <typename Container>
Container copied(const Items& items)
{
    // pr and its result are local, so the container is returned by value, as a copy.
    RangeEnumerator enor(items);
    Copying<int, int, Container> pr;
    pr.addEnumerator(&enor);
    pr.run();
    return pr.result();
}

TEST(Copying, IntoTheStandardContainers)
{
    const Items items{3, 1, 3, 2};
    EXPECT_EQ(copied<std::vector<int>>(items), items);
    EXPECT_EQ(copied<std::deque<int>>(items), (std::deque<int>{3, 1, 3, 2}));
    // The set keeps one of the two 3s and sorts, so here the result is smaller than the number of
    // items copied.
    EXPECT_EQ(copied<std::set<int>>(items), (std::set<int>{1, 2, 3}));

    RangeEnumerator numbers(items);
    FirstOfParity parity;
    parity.addEnumerator(&numbers);
    parity.run();
    EXPECT_EQ(parity.result(), (std::map<int, std::string>{{0, "2"}, {1, "3"}}));

    const std::string text = "a1, b2; c";
    RangeEnumerator chars(text);
    LettersOf letters;
    letters.addEnumerator(&chars);
    letters.run();
    EXPECT_EQ(letters.result(), "abc");
    // Runs again with the same enumerator still lent, and so also checks that a walk over a string
    // can be started over.
    letters.run();
    EXPECT_EQ(letters.result(), "abc") << "a second run starts from empty";
}

TEST(Partitioning, IntoTheStandardContainers)
{
    // Even accepts 4 twice and rejects 1 and 3. In sets the second 4 disappears; in the deques
    // below both are kept, in the order of the items.
    const Items items{4, 1, 4, 3};
    RangeEnumerator enor(items);
    class Even : public Partitioning<int, int, std::set<int>> {
    protected:
        bool cond(const int& e) const override { return e % 2 == 0; }
    } sets;
    sets.addEnumerator(&enor);
    sets.run();
    EXPECT_EQ(sets.accepted(), (std::set<int>{4}));
    EXPECT_EQ(sets.rejected(), (std::set<int>{1, 3}));
    class Small : public Partitioning<int, int, std::deque<int>> {
    protected:
        bool cond(const int& e) const override { return e < 3; }
    } deques;
    // The enumerator has already been walked to its end by the first pattern; the second run
    // starts it afresh.
    deques.addEnumerator(&enor);
    deques.run();
    EXPECT_EQ(deques.accepted(), (std::deque<int>{1}));
    EXPECT_EQ(deques.rejected(), (std::deque<int>{4, 4, 3}));
}

// A vector that logs each reserve().
class ReserveLog : public std::vector<int> {
public:
    // Hides the vector's reserve(), which isn't virtual, so it is reached only by a call on the
    // type ReserveLog itself. A pattern that went through a reference to the vector would log
    // nothing.
    void reserve(std::size_t n)
    {
        // Kept in the container itself, so the log can be read from the pattern's result after the
        // run.
        reserved.push_back(n);
        std::vector<int>::reserve(n);
    }
    std::vector<std::size_t> reserved;
};

TEST(Copying, ReservesWhatTheEnumeratorSaysIsLeft)
{
    const Items items{5, 6, 7};
    RangeEnumerator vector(items);
    Copying<int, int, ReserveLog> pr;
    pr.addEnumerator(&vector);
    pr.run();
    // One call with 3: the room is asked for once, before the items, and not item by item.
    EXPECT_EQ(pr.result().reserved, (std::vector<std::size_t>{3}));
    // The three items fill the reserved room exactly, so the vector never had to grow.
    EXPECT_EQ(pr.result().capacity(), 3U);

    // An interval says nothing: no reserve(), the vector grows as it must.
    IntervalEnumerator numbers(1, 3);
    Copying<int, int, ReserveLog> grown;
    grown.addEnumerator(&numbers);
    grown.run();
    EXPECT_TRUE(grown.result().reserved.empty());
    // Viewed as the plain vector it derives from, so only the items are compared.
    EXPECT_EQ(static_cast<const std::vector<int>&>(grown.result()), (Items{1, 2, 3}));
}

// The steps the reserved room holds are taken in blocks (detail/appending.hpp).
// A hook that lends another enumerator in the middle of a block: the walk
// goes on over it, past the room reserved for the first one, growing.
template <typename Pattern>
class LendsAt : public Pattern {
public:
    // Stores the item at which to switch and the enumerator to switch to. Both enumerators have to
    // outlive the run, since either may be the current one.
    LendsAt(int at, Enumerator<int>& other) : _at(at), _other(other) {}

protected:
    // Does two things at once: at the chosen item it swaps the pattern's enumerator, and then it
    // answers as usual. The item in hand still belongs to the old enumerator, so it is judged and
    // stored normally.
    bool cond(const int& e) const override
    {
        if (e == _at) {
            // The new enumerator is started here because the walk is already under way and will
            // call only next() on it. That next() also passes over its first item: 100 is never
            // seen.
            _other.first();
            _self->addEnumerator(&_other);
        }
        return odd(e);
    }

private:
    int _at;
    Enumerator<int>& _other;
    // cond() is const, while addEnumerator() needs a non-const object; this pointer gives the hook
    // that access without a cast. A copy of the object would still point to the original, so use
    // it where it was made.
    LendsAt* _self = this;
};

// Eight items are announced and room is reserved for eight, but more arrive after the switch: 1
// and the ten odd numbers 101 to 119 make eleven copied, and 2 with 102 to 118 make ten rejected.
// Both answers have to grow beyond the room reserved.
TEST(RoomWalk, AnotherEnumeratorLentInABlockIsWalkedOn)
{
    const Items items{1, 2, 3, 4, 5, 6, 7, 8};
    const Items more = interval(100, 119);
    // Lent at 2, started there: next() moves it to 101 at once.
    Items odds{1}, evens{2};
    // Starts at index 1 because the 100 at index 0 is passed over. The items 3 to 8 of the first
    // enumerator are missing too, as the walk never goes back to it.
    for (std::size_t i = 1; i < more.size(); ++i) {
        (more[i] % 2 != 0 ? odds : evens).push_back(more[i]);
    }
    {
        RangeEnumerator lent(items);
        RangeEnumerator other(more);
        LendsAt<Copying<int>> pr(2, other);
        pr.addEnumerator(&lent);
        pr.run();
        EXPECT_EQ(pr.result(), odds);
    }
    // New enumerators for the second pattern, so that it doesn't depend on where the first run
    // left the others.
    RangeEnumerator lent(items);
    RangeEnumerator other(more);
    LendsAt<Partitioning<int>> pr(2, other);
    pr.addEnumerator(&lent);
    pr.run();
    EXPECT_EQ(pr.accepted(), odds);
    EXPECT_EQ(pr.rejected(), evens);
}

// A hook that changes the container through a const_cast takes away the
// room the block counted on: the next append in it throws, appending nothing.
class Shrinks : public Copying<int> {
protected:
    bool cond(const int& e) const override
    {
        // By now 1 and 2 are stored in a container with room for eight. Assigning an empty vector
        // takes away both the items and the room, and then 3 is the next one to be appended.
        if (e == 3) {
            // NOLINTNEXTLINE(cppcoreguidelines-pro-type-const-cast): the case under test
            const_cast<Items&>(result()) = Items();
        }
        // Accepts each item, so the append that follows the change happens at once, for 3 itself.
        return true;
    }
};

TEST(RoomWalk, ARoomTakenAwayByAHookIsAnError)
{
    const Items items{1, 2, 3, 4, 5, 6, 7, 8};
    RangeEnumerator enor(items);
    Shrinks pr;
    pr.addEnumerator(&enor);
    try {
        pr.run();
        // Reached only if run() returns normally; without it the test would pass when nothing is
        // thrown.
        ADD_FAILURE() << "no error";
    } catch (const UsageError& e) {
        EXPECT_STREQ(e.what(), "faktorialis: a container changed during the run");
    }
    // Neither the earlier 1 and 2, which the hook threw away, nor the 3 is there.
    EXPECT_TRUE(pr.result().empty());
}

// Counts the copies of a container value: a fold in place copies none.
struct Copies {
    Copies() = default;
    // Counts one more than its source has, so the number belongs to the value's whole line of
    // descent: a copy of a copy holds 2, even after the one in between is gone.
    Copies(const Copies& other) : items(other.items), copies(other.copies + 1) {}
    // Moves carry the count over unchanged, since only real copies are of interest.
    Copies(Copies&&) = default;
    // Takes the source's count plus one, like the copy constructor, and gives up the count this
    // value had before.
    Copies& operator=(const Copies& other)
    {
        items = other.items;
        copies = other.copies + 1;
        return *this;
    }
    Copies& operator=(Copies&&) = default;
    ~Copies() = default;
    std::vector<std::string> items;
    int copies = 0;
};

class Joined : public InPlaceSummation<std::string, Copies> {
protected:
    bool cond(const std::string& e) const override { return !e.empty(); }
    // Appends in place to the vector inside the result; an add() that returned a new value would
    // have to copy or move the strings collected so far.
    void add(Copies& result, const std::string& e) const override { result.items.push_back(e); }
};

TEST(InPlaceSummation, ChangesTheResultWithoutCopyingIt)
{
    const std::vector<std::string> words{"egy", "", "ketto", "harom"};
    RangeEnumerator enor(words);
    Joined pr;
    pr.addEnumerator(&enor);
    pr.run();
    // The second run has to start from an empty value again, and that reset must not copy either:
    // a copy made there would show up in the count below.
    pr.run();
    EXPECT_EQ(pr.result().items, (std::vector<std::string>{"egy", "ketto", "harom"}));
    EXPECT_EQ(pr.result().copies, 0);
}

class Histogram : public InPlaceSummation<std::string, std::map<std::string, long long>> {
protected:
    void add(std::map<std::string, long long>& counts, const std::string& e) const override
    {
        // A word met for the first time is inserted with 0 and then raised to 1.
        ++counts[e];
    }
};

TEST(InPlaceSummation, HistogramOfAStream)
{
    // >> takes a line break as blank space like any other, so the six words form one sequence
    // across the two lines.
    std::istringstream in("to be or not\nto be");
    StreamEnumerator<std::string> enor(in);
    Histogram pr;
    pr.addEnumerator(&enor);
    pr.run();
    EXPECT_EQ(pr.result(),
              (std::map<std::string, long long>{{"be", 2}, {"not", 1}, {"or", 1}, {"to", 2}}));
}

// ---------------------------------------------------------------------------
// Writing: the bytes of <<

// A buffer with a put area of `area` bytes that passes them on to a string:
// every few values fill it, so that values are written both where the area
// has room and where it hasn't.
class SmallAreaBuffer : public std::streambuf {
public:
    // The put area is set up only after _area has its size, as the pointers refer to its memory.
    explicit SmallAreaBuffer(std::size_t area) : _area(area) { reset(); }
    // Passes on what is still pending first, so it gives the full text whether or not the writer
    // flushed.
    std::string text()
    {
        sync();
        return _sink;
    }
    // Gives only what has been passed on so far. Tests use it and not text() when they check that
    // a flush really happened.
    const std::string& sunk() const { return _sink; }

protected:
    // Called when the area has no room for c. What is pending goes first to keep the bytes in
    // order, and c then goes straight to the string, which also works with an area of 0 bytes,
    // where there is no place to store it.
    int_type overflow(int_type c) override
    {
        sync();
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            _sink += traits_type::to_char_type(c);
        }
        // Turns an end-of-file argument into some other value, because returning end-of-file would
        // tell the stream that the write failed.
        return traits_type::not_eof(c);
    }
    int sync() override
    {
        // Takes the bytes between the start of the area and the write position. The reset that
        // follows moves the position back; without it the same bytes would be appended again next
        // time.
        _sink.append(pbase(), pptr());
        reset();
        return 0;
    }

private:
    void reset()
    {
        // With an area of 0 bytes both ends are equal, so there is never any room and each
        // character written arrives through overflow().
        setp(_area.data(), std::next(_area.data(), static_cast<std::ptrdiff_t>(_area.size())));
    }

    std::vector<char> _area;
    std::string _sink;
};

// Thousands grouped by commas: a locale that << follows and to_chars
// doesn't.
struct Grouping : std::numpunct<char> {
    char do_thousands_sep() const override { return ','; }
    // The characters of the string are group sizes as numbers, not digits, and the last one
    // repeats: 1234567 is written 1,234,567.
    std::string do_grouping() const override { return "\3"; }
};

using Format = void (*)(std::ostream&);

// The format is a plain function pointer; the lambdas in the rows capture nothing and so convert
// to it. It is applied once to the stream of << and once to each stream under test.
struct FormatCase {
    const char* name;
    Format format;
};

void PrintTo(const FormatCase& c, std::ostream* os)
{
    *os << c.name;
}

class FormatTest : public testing::TestWithParam<FormatCase> {};

// The bytes Writing<T> writes of `values` to a stream in the row's format,
// through put areas of several sizes, against those of `out << v << sep`.
template <typename T>
void expectTheBytesOfShift(const std::vector<T>& values, Format format)
{
    // One separator has a single byte and the other has two, so the code is tried with both
    // lengths.
    for (const std::string separator : {"\n", ", "}) {
        std::ostringstream want;
        format(want);
        // The format was set once, before the loop, and not for each value. That matters for the
        // width, which << sets back to 0 after use: in that row only the first value is padded, so
        // 0 comes out as *****0 and -1 plain.
        for (const T& v : values) {
            want << v << separator;
        }
        // With 0 each byte goes through overflow(), 40 bytes fill up after a few values, and 4096
        // leave room for many.
        for (const std::size_t area : {0U, 40U, 4096U}) {
            SCOPED_TRACE("put area of " + std::to_string(area));
            SmallAreaBuffer buf(area);
            std::ostream out(&buf);
            format(out);
            RangeEnumerator enor(values);
            Writing<T> pr(out, separator);
            pr.addEnumerator(&enor);
            pr.run();
            EXPECT_EQ(pr.result(), values.size());
            // text() passes on the pending bytes itself, so this checks the bytes alone; whether
            // run() flushes is checked in a separate test.
            EXPECT_EQ(buf.text(), want.str());
            EXPECT_TRUE(out.good());
        }
    }
}

TEST_P(FormatTest, SameBytesAsShift)
{
    const FormatCase& c = GetParam();
    const Format format = c.format;
    // INT_MIN is there because its absolute value doesn't fit in an int, and 1234567 because it is
    // long enough to be grouped.
    expectTheBytesOfShift<int>({0, -1, 7, INT_MIN, INT_MAX, 1234567}, format);
    expectTheBytesOfShift<long long>({LLONG_MIN, LLONG_MAX, -1000}, format);
    expectTheBytesOfShift<unsigned long long>({0, ULLONG_MAX}, format);
    expectTheBytesOfShift<unsigned>({UINT_MAX, 255}, format);
    expectTheBytesOfShift<short>({SHRT_MIN, SHRT_MAX}, format);
    // Besides limits and special values, the list has numbers near the point where the default
    // format changes its notation: with six digits, 100000.0 is written 100000 but 1e6 is written
    // 1e+06.
    expectTheBytesOfShift<double>({0.1,
                                   1e308,
                                   -0.0,
                                   DBL_TRUE_MIN,
                                   DBL_MIN,
                                   1.0 / 3,
                                   123456789.0,
                                   1e-5,
                                   100000.0,
                                   1e6,
                                   -2.5,
                                   std::numeric_limits<double>::infinity(),
                                   -std::numeric_limits<double>::infinity(),
                                   std::numeric_limits<double>::quiet_NaN()},
                                  format);
    expectTheBytesOfShift<float>({0.1F, FLT_MAX, FLT_TRUE_MIN, -3.0F}, format);
    expectTheBytesOfShift<long double>({0.1L, LDBL_MAX, -LDBL_MIN}, format);
    expectTheBytesOfShift<bool>({true, false}, format);
    expectTheBytesOfShift<char>({'a', ' ', '7'}, format);
    // << writes an unsigned char as a character, not as a number, so 65 has to come out as A and
    // 48 as 0.
    expectTheBytesOfShift<unsigned char>({65, 48}, format);
    // The empty string leaves just its separator, or in the width row could be padded like other
    // values; the blank inside the first string must stay.
    expectTheBytesOfShift<std::string>({"x y", "", "1"}, format);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Formats,
    FormatTest,
    testing::Values(
        FormatCase{"Default", [](std::ostream&) {}},
        FormatCase{"NoSkipws", [](std::ostream& out) { out << std::noskipws; }},
        FormatCase{"Precision17", [](std::ostream& out) { out.precision(17); }},
        FormatCase{"Precision0", [](std::ostream& out) { out.precision(0); }},
        FormatCase{"Hex", [](std::ostream& out) { out << std::hex << std::showbase; }},
        FormatCase{"Showpos", [](std::ostream& out) { out << std::showpos; }},
        FormatCase{"Uppercase", [](std::ostream& out) { out << std::uppercase; }},
        FormatCase{"Width", [](std::ostream& out) { out << std::setw(6) << std::setfill('*'); }},
        FormatCase{"Fixed", [](std::ostream& out) { out << std::fixed; }},
        FormatCase{"Scientific", [](std::ostream& out) { out << std::scientific; }},
        FormatCase{"Boolalpha", [](std::ostream& out) { out << std::boolalpha; }},
        FormatCase{"Unitbuf", [](std::ostream& out) { out << std::unitbuf; }},
        FormatCase{"GroupingLocale",
                   [](std::ostream& out) { out.imbue(std::locale(out.getloc(), new Grouping)); }}),
    RowName());
// clang-format on

TEST(Writing, FlushesAtTheEndAndLeavesTheMaskAsItWas)
{
    // The area is far larger than the four bytes written, so they stay pending until someone
    // flushes. That is why sunk() at the end can tell whether run() did.
    SmallAreaBuffer buf(4096);
    std::ostream out(&buf);
    // A mask of the caller's own, different from the default of none, so that a run which cleared
    // it or put another in its place would be noticed.
    out.exceptions(std::ios_base::failbit);
    const std::vector<std::string> words{"a", "b"};
    RangeEnumerator enor(words);
    Writing<std::string> pr(out, ";");
    pr.addEnumerator(&enor);
    pr.run();
    EXPECT_EQ(out.exceptions(), std::ios_base::failbit);
    EXPECT_EQ(buf.sunk(), "a;b;") << "flushed by run()";
}

// A tied stream is flushed before each value, as << flushes it.
TEST(Writing, FlushesTheTiedStream)
{
    SmallAreaBuffer tiedBuf(4096);
    std::ostream tied(&tiedBuf);
    std::ostringstream out;
    out.tie(&tied);
    // Stays in the tied buffer's put area, as nothing flushes it here. Only writing to out can
    // push it on.
    tied << "prompt";
    const Items items{1};
    RangeEnumerator enor(items);
    Writing<int> pr(out);
    pr.addEnumerator(&enor);
    pr.run();
    // Read with sunk(), since text() would do the flushing itself and prove nothing.
    EXPECT_EQ(tiedBuf.sunk(), "prompt");
    EXPECT_EQ(out.str(), "1\n");
}

// ---------------------------------------------------------------------------
// Writing: errors

// A buffer whose destination takes `limit` bytes and then fails: it
// refuses, refuses with errno ENOSPC, or throws. With a put area of `area`
// bytes the failure comes when the area is passed on, at the latest in
// sync(); with none, at the byte past the limit.
class FailingBuffer : public std::streambuf {
public:
    // The three ways in which a destination can fail: by return value alone, by return value with
    // a reason in errno, and by an exception.
    enum class How { REFUSES, REFUSES_WITH_ERRNO, THROWS };

    FailingBuffer(std::size_t limit, How how, std::size_t area)
        : _limit(limit), _how(how), _area(area)
    {
        reset();
    }
    const std::string& sunk() const { return _sink; }

protected:
    // Makes room first by passing on what is pending, and gives up if that fails, which the stream
    // turns into badbit. Then c is stored in the emptied area or, where there is no area, given to
    // the destination at once.
    int_type overflow(int_type c) override
    {
        if (sync() == -1) {
            return traits_type::eof();
        }
        // A call without a character asks only for the pending bytes to be passed on, which has
        // been done by now.
        if (traits_type::eq_int_type(c, traits_type::eof())) {
            return traits_type::not_eof(c);
        }
        if (!_area.empty()) {
            *pptr() = traits_type::to_char_type(c);
            pbump(1);
        } else if (!take(traits_type::to_char_type(c))) {
            return traits_type::eof();
        }
        return c;
    }
    int sync() override
    {
        // Copied before the reset, which moves the write position back. The reset comes before the
        // bytes are offered, so if take() throws, they are no longer pending and a later sync()
        // doesn't send them a second time.
        const std::string pending(pbase(), pptr());
        reset();
        // all_of stops at the first byte refused, so those before it have reached the destination
        // and those after it are dropped. With nothing pending it is true, and sync() succeeds.
        return std::all_of(pending.begin(), pending.end(), [this](char c) { return take(c); }) ? 0
                                                                                               : -1;
    }

private:
    void reset()
    {
        setp(_area.data(), std::next(_area.data(), static_cast<std::ptrdiff_t>(_area.size())));
    }
    // Takes one byte while there is room. With a limit of 7 and the text "10\n11\n12\n13\n", the
    // last byte taken is the 1 of 12.
    bool take(char c)
    {
        if (_sink.size() < _limit) {
            _sink += c;
            return true;
        }
        if (_how == How::THROWS) {
            throw std::runtime_error("disk on fire");
        }
        if (_how == How::REFUSES_WITH_ERRNO) {
            // Set immediately before the refusal, so that it is the latest reason when the caller
            // looks. The plain refusal leaves errno alone, and its rows expect a message with no
            // reason.
            errno = ENOSPC;
        }
        return false;
    }

    std::size_t _limit;
    How _how;
    std::vector<char> _area;
    std::string _sink;
};

using How = FailingBuffer::How;

// One row of the write error test: how and when the destination fails, and what has to be seen in
// the message, in the count and at the destination.
struct ErrorCase {
    std::string name;
    How how;
    std::size_t area;
    bool mask;     // the stream's exception mask: badbit | failbit
    bool strings;  // the values are strings, written with <<
    std::string what;
    // Counts values the stream took, which needn't be the values that arrived: in the flush rows
    // it is 4 although only seven bytes got through.
    unsigned long long written;  // result()
    std::string sunk;            // what reached the destination
};

void PrintTo(const ErrorCase& c, std::ostream* os)
{
    *os << c.name;
}

// Its values are strings while its items are ints. The digits are the same as those Writing<int>
// gives, so both kinds can share the expected bytes.
class Strings : public Writing<int, std::string> {
public:
    using Writing<int, std::string>::Writing;

protected:
    std::string func(const int& e) const override { return std::to_string(e); }
};

class WriteErrorTest : public testing::TestWithParam<ErrorCase> {};

TEST_P(WriteErrorTest, EndsTheRunWithTheItemAndTheReason)
{
    const ErrorCase& c = GetParam();
    // Seven bytes hold "10\n11\n" and the first digit of 12, so without a put area the third item
    // fails halfway.
    FailingBuffer buf(7, c.how, c.area);
    std::ostream out(&buf);
    // With this mask the stream itself throws ios_base::failure when it goes bad. The expected
    // error is the same as without it, so the pattern must not let that exception out.
    if (c.mask) {
        out.exceptions(std::ios_base::badbit | std::ios_base::failbit);
    }
    const Items items{10, 11, 12, 13};
    RangeEnumerator enor(items);
    Writing<int> ints(out);
    Strings strings(out);
    // Both patterns are run through references to their Procedure bases, so the error has to come
    // out of a run() called on the base as well. The two bases are different types because Value
    // differs.
    Procedure<int, int, Greater<int>, false>& ip = ints;
    Procedure<int, std::string, Greater<std::string>, false>& sp = strings;
    // Both get the same enumerator, but only one of them is run in a row.
    ip.addEnumerator(&enor);
    sp.addEnumerator(&enor);
    try {
        if (c.strings) {
            sp.run();
        } else {
            ip.run();
        }
        ADD_FAILURE() << "no error";
    } catch (const StreamError& e) {
        EXPECT_EQ(e.kind(), StreamError::Kind::WRITE_ERROR);
        // Skips the five characters of "item " and lets stoull read up to the colon: "item 3:
        // write error" gives 3.
        EXPECT_EQ(e.itemNumber(), c.what == "" ? 0U : std::stoull(c.what.substr(5)));
        EXPECT_EQ(e.line(), 0U);
        EXPECT_EQ(e.text(), "");
        EXPECT_EQ(std::string(e.what()), c.what);
        // The buffer's exception is nested, and nothing else: not the
        // stream's ios_base::failure.
        std::string nested = "nothing";
        try {
            // Does nothing if no exception is nested, and then the text stays "nothing".
            std::rethrow_if_nested(e);
        } catch (const std::ios_base::failure&) {
            nested = "the stream's failure";
        } catch (const std::exception& cause) {
            nested = cause.what();
        }
        EXPECT_EQ(nested, c.how == How::THROWS ? "disk on fire" : "nothing");
    }
    // The result stays readable after the exception. An item written in part doesn't count: it is
    // 2 when the third one fails halfway.
    EXPECT_EQ(c.strings ? strings.result() : ints.result(), c.written);
    EXPECT_EQ(buf.sunk(), c.sunk) << "what came before stays written";
    EXPECT_TRUE(out.bad());
}

// The system's text for ENOSPC, which the pattern is expected to put after its own message.
const char* const kNoSpace = "No space left on device";

// Builds the rows in a function because each of the five failures is repeated for both kinds of
// value and both masks: twenty rows in all.
std::vector<ErrorCase> errorCases()
{
    std::vector<ErrorCase> rows;
    for (const bool strings : {false, true}) {
        for (const bool mask : {false, true}) {
            const std::string kind =
                std::string(strings ? "Strings" : "Ints") + (mask ? "Mask" : "");
            // No put area: the stream takes 7 bytes, the first of "12".
            rows.push_back(
                {"Refuses", How::REFUSES, 0, mask, strings, "item 3: write error", 2, "10\n11\n1"});
            // The same failure point as in the row before, but now errno holds a reason, and the
            // message has to include it.
            rows.push_back({"RefusesWithErrno",
                            How::REFUSES_WITH_ERRNO,
                            0,
                            mask,
                            strings,
                            std::string("item 3: write error: ") + kNoSpace,
                            2,
                            "10\n11\n1"});
            rows.push_back({"Throws",
                            How::THROWS,
                            0,
                            mask,
                            strings,
                            "item 3: write error: disk on fire",
                            2,
                            "10\n11\n1"});
            // A put area for all four: the flush at the end fails.
            rows.push_back({"FlushRefusesWithErrno",
                            How::REFUSES_WITH_ERRNO,
                            64,
                            mask,
                            strings,
                            std::string("item 4: write error: ") + kNoSpace,
                            4,
                            "10\n11\n1"});
            // All twelve bytes fit in the 64 of the area, so the values themselves are written
            // without trouble and the failure comes with the last flush. It is reported with the
            // last item, 4.
            rows.push_back({"FlushThrows",
                            How::THROWS,
                            64,
                            mask,
                            strings,
                            "item 4: write error: disk on fire",
                            4,
                            "10\n11\n1"});
            // Adds the kind to the five rows just pushed, as GoogleTest needs names that differ.
            // The 5 must follow the number of push_back calls above; otherwise some names would
            // get no suffix or two.
            for (std::size_t i = rows.size() - 5; i < rows.size(); ++i) {
                rows[i].name += kind;
            }
        }
    }
    return rows;
}

INSTANTIATE_TEST_SUITE_P(Buffers, WriteErrorTest, testing::ValuesIn(errorCases()), RowName());

// /dev/full takes nothing: the error comes where the file's buffer is
// first passed on, at the end or at the value that fills it.
TEST(Writing, DevFull)
{
    // The numbers up to 3 stay in the file's buffer until the flush at the end. Those up to 100000
    // make 588895 bytes, so the buffer is expected to fill on the way and the error to come from a
    // value.
    for (const int last : {3, 100000}) {
        SCOPED_TRACE(last);
        // A Linux device that can be opened for writing but answers each write with ENOSPC.
        std::ofstream out("/dev/full");
        ASSERT_TRUE(out.is_open());
        IntervalEnumerator enor(1, last);
        Writing<int> pr(out);
        pr.addEnumerator(&enor);
        try {
            pr.run();
            ADD_FAILURE() << "no error";
        } catch (const StreamError& e) {
            EXPECT_EQ(e.kind(), StreamError::Kind::WRITE_ERROR);
            if (last == 3) {
                // All three values were taken, so the count is 3 and the error names the last of
                // them.
                EXPECT_EQ(e.itemNumber(), 3U) << "the flush at the end";
                EXPECT_EQ(pr.result(), 3U);
            } else {
                // Here a value failed while being written: the ones before it are counted, and the
                // error names the next one.
                EXPECT_EQ(e.itemNumber(), pr.result() + 1);
                EXPECT_LT(e.itemNumber(), 100000U);
            }
            EXPECT_EQ(std::string(e.what()),
                      "item " + std::to_string(e.itemNumber()) + ": write error: " + kNoSpace);
        }
        EXPECT_TRUE(out.bad());
    }
}

TEST(Writing, AStreamAlreadyFailed)
{
    // With 0 the interval [1, 0] is empty: a stream that had failed is reported even if there is
    // nothing to write, as item 0. With 2 the first item is the one reported.
    for (const int last : {0, 2}) {
        std::ostringstream out;
        out.setstate(std::ios_base::failbit);
        IntervalEnumerator enor(1, last);
        Writing<int> pr(out);
        pr.addEnumerator(&enor);
        try {
            pr.run();
            ADD_FAILURE() << "no error";
        } catch (const StreamError& e) {
            EXPECT_EQ(std::string(e.what()),
                      last == 0 ? "item 0: write error: the stream had failed"
                                : "item 1: write error: the stream had failed");
        }
        // Nothing counts as written in either case.
        EXPECT_EQ(pr.result(), 0U);
    }
}

// ---------------------------------------------------------------------------
// RecordWriting

using Score = std::tuple<std::string, int>;

// One row: the records, the separator and the exact text they have to become.
struct LineCase {
    const char* name;
    char separator;
    std::vector<Score> records;
    std::string text;
};

void PrintTo(const LineCase& c, std::ostream* os)
{
    *os << c.name;
}

// Writes the records in one run and returns the text. The empty header used by default means that
// no header line is written.
std::string writtenRecords(const std::vector<Score>& records,
                           char separator,
                           const std::vector<std::string>& header = {})
{
    std::ostringstream out;
    RangeEnumerator enor(records);
    RecordWriting<std::string, int> pr(out, separator, header);
    pr.addEnumerator(&enor);
    pr.run();
    // Counts records only: with a header passed in, the number is still that of the records.
    EXPECT_EQ(pr.result(), records.size());
    return out.str();
}

std::vector<Score> readRecords(const std::string& text, char separator)
{
    std::istringstream in(text);
    RecordEnumerator<std::string, int> enor(in, separator);
    std::vector<Score> records;
    // The order an enumerator needs: first() before anything else, current() only while end() is
    // false, and next() after the item has been used. The record is copied before the walk moves
    // on.
    for (enor.first(); !enor.end(); enor.next()) {
        records.push_back(enor.current());
    }
    return records;
}

class RecordLineTest : public testing::TestWithParam<LineCase> {};

// The bytes, with quotes exactly where they are needed, and the same
// records read back.
TEST_P(RecordLineTest, QuotesExactlyWhereNeededAndReadsBack)
{
    // What needs quotes depends on the separator: with a semicolon, a,b stays plain and c;d is
    // quoted; with 1 as separator, the number 10 is quoted and 2 isn't. A quote inside a field is
    // doubled, and blanks alone call for no quotes here.
    const LineCase& c = GetParam();
    const std::string text = writtenRecords(c.records, c.separator);
    EXPECT_EQ(text, c.text);
    // Checked apart from the bytes, as both the quoting and the reader's undoing of it have to
    // agree.
    EXPECT_EQ(readRecords(text, c.separator), c.records);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Fields,
    RecordLineTest,
    testing::Values(
        LineCase{"Plain", ',', {{"ada", 36}, {"bob", -1}}, "ada,36\nbob,-1\n"},
        LineCase{"SeparatorInside", ',', {{"a,b", 1}}, "\"a,b\",1\n"},
        LineCase{"QuotesInside", ',', {{"say \"hi\"", 1}}, "\"say \"\"hi\"\"\",1\n"},
        LineCase{"QuoteFirst", ',', {{"\"", 1}}, "\"\"\"\",1\n"},
        LineCase{"QuoteAfterABlank", ',', {{" \"x", 1}}, "\" \"\"x\",1\n"},
        LineCase{"LfInside", ',', {{"a\nb", 1}}, "\"a\nb\",1\n"},
        LineCase{"CrInside", ',', {{"a\rb", 1}}, "\"a\rb\",1\n"},
        LineCase{"CrLfInside", ',', {{"a\r\nb", 1}}, "\"a\r\nb\",1\n"},
        LineCase{"EmptyField", ',', {{"", 7}}, ",7\n"},
        LineCase{"BlanksKept", ',', {{"  a b ", 7}}, "  a b ,7\n"},
        LineCase{"BlankField", ',', {{" ", 7}}, " ,7\n"},
        LineCase{"LimitsOfInt", ',', {{"min", INT_MIN}, {"max", INT_MAX}},
                 "min,-2147483648\nmax,2147483647\n"},
        LineCase{"OtherSeparator", ';', {{"a,b", 1}, {"c;d", 2}}, "a,b;1\n\"c;d\";2\n"},
        LineCase{"Tab", '\t', {{"a b", 1}, {"c\td", 2}}, "a b\t1\n\"c\td\"\t2\n"},
        LineCase{"ByteOrderMarkFirst", ',', {{"\xef\xbb\xbfx", 1}}, "\"\xef\xbb\xbfx\",1\n"},
        LineCase{"ByteOrderMarkAlone", ',', {{"\xef\xbb\xbf", 1}}, "\"\xef\xbb\xbf\",1\n"},
        LineCase{"ByteOrderMarkInside", ',', {{"x\xef\xbb\xbf", 1}}, "x\xef\xbb\xbf,1\n"},
        LineCase{"MinusSeparator", '-', {{"a", -5}, {"b", 5}}, "a-\"-5\"\nb-5\n"},
        LineCase{"DigitSeparator", '1', {{"a", 10}, {"b", 2}}, "a1\"10\"\nb12\n"},
        LineCase{"None", ',', {}, ""}),
    RowName());
// clang-format on

// A record of one text field that would be a blank line, which a reader
// skips, is quoted.
TEST(RecordWriting, ABlankLineIsQuoted)
{
    // An empty field, one of blanks only and an ordinary one. In records with more fields the
    // first two stay unquoted, because the separator already keeps the line from being blank.
    const std::vector<std::tuple<std::string>> records{{""}, {"  "}, {"x"}};
    std::ostringstream out;
    RangeEnumerator enor(records);
    RecordWriting<std::string> pr(out);
    pr.addEnumerator(&enor);
    pr.run();
    EXPECT_EQ(out.str(), "\"\"\n\"  \"\nx\n");
    std::istringstream in(out.str());
    RecordEnumerator<std::string> back(in, ',');
    std::vector<std::tuple<std::string>> read;
    for (back.first(); !back.end(); back.next()) {
        read.push_back(back.current());
    }
    // All three records have to be there; without the quotes the first two would be skipped and
    // only x would remain.
    EXPECT_EQ(read, records);
}

// A floating-point number is quoted where it holds the separator, and every
// NaN is written nan; each reads back the same.
struct NumberLineCase {
    const char* name;
    char separator;
    double value;
    std::string text;
};

void PrintTo(const NumberLineCase& c, std::ostream* os)
{
    *os << c.name;
}

class RecordNumberTest : public testing::TestWithParam<NumberLineCase> {};

TEST_P(RecordNumberTest, QuotedWhereTheSeparatorIsInsideAndReadBack)
{
    const NumberLineCase& c = GetParam();
    using Row = std::tuple<std::string, double>;
    // A text field stands before the number, so a separator is written in each row and a number
    // that contains the same character would be cut in two if it weren't quoted.
    const std::vector<Row> records{{"x", c.value}};
    std::ostringstream out;
    RangeEnumerator enor(records);
    RecordWriting<std::string, double> pr(out, c.separator);
    pr.addEnumerator(&enor);
    pr.run();
    EXPECT_EQ(out.str(), c.text);
    std::istringstream in(out.str());
    RecordEnumerator<std::string, double> back(in, c.separator);
    back.first();
    ASSERT_FALSE(back.end());
    const double read = std::get<1>(back.current());
    // NaN differs from itself, so it can't be compared with ==. Its sign isn't compared either,
    // since it is always written without one.
    if (std::isnan(c.value)) {
        EXPECT_TRUE(std::isnan(read)) << read;
    } else {
        EXPECT_EQ(read, c.value);
        // The sign is checked separately, because == holds between 0.0 and -0.0.
        EXPECT_EQ(std::signbit(read), std::signbit(c.value));
    }
    // There must be no second record, which a wrongly split line could produce.
    back.next();
    EXPECT_TRUE(back.end());
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Fields,
    RecordNumberTest,
    testing::Values(
        NumberLineCase{"Comma", ',', -0.5, "x,-0.5\n"},
        NumberLineCase{"Minus", '-', -0.5, "x-\"-0.5\"\n"},
        NumberLineCase{"Point", '.', 0.5, "x.\"0.5\"\n"},
        NumberLineCase{"PointNotInside", '.', 5, "x.5\n"},
        NumberLineCase{"Exponent", 'e', 1e300, "xe\"1e+300\"\n"},
        NumberLineCase{"Plus", '+', 1e300, "x+\"1e+300\"\n"},
        NumberLineCase{"Infinity", ',', -HUGE_VAL, "x,-inf\n"},
        NumberLineCase{"InfinityF", 'f', HUGE_VAL, "xf\"inf\"\n"},
        NumberLineCase{"Nan", ',', std::numeric_limits<double>::quiet_NaN(), "x,nan\n"},
        NumberLineCase{"NanWithItsSignBit", ',', -std::numeric_limits<double>::quiet_NaN(),
                       "x,nan\n"},
        NumberLineCase{"NanN", 'n', std::numeric_limits<double>::quiet_NaN(), "xn\"nan\"\n"}),
    RowName());
// clang-format on

// std::optional fields: std::nullopt as an empty field, read back as
// std::nullopt; a value as the value.
TEST(RecordWriting, OptionalFieldsRoundTrip)
{
    using Row = std::tuple<std::optional<std::string>, std::optional<int>, std::optional<double>>;
    // A text of one blank is a value and not a missing one, so it has to be told apart from the
    // empty field on the way back.
    const std::vector<Row> records{{"a", 1, 0.5},
                                   {std::nullopt, std::nullopt, std::nullopt},
                                   {" ", -1, std::nullopt},
                                   {std::nullopt, 2, -0.0}};
    std::ostringstream out;
    RangeEnumerator enor(records);
    RecordWriting<std::optional<std::string>, std::optional<int>, std::optional<double>> pr(
        out, ',', {"name", "n", "x"});
    pr.addEnumerator(&enor);
    pr.run();
    EXPECT_EQ(out.str(), "name,n,x\na,1,0.5\n,,\n ,-1,\n,2,-0\n");
    std::istringstream in(out.str());
    // Reads two of the three columns, in another order than in the file, by their names in the
    // header; the column n is left out.
    RecordEnumerator<std::optional<double>, std::optional<std::string>> back(
        in, ',', {"x", "name"});
    std::vector<std::tuple<std::optional<double>, std::optional<std::string>>> read;
    for (back.first(); !back.end(); back.next()) {
        read.push_back(back.current());
    }
    // The same rows seen as x and name. The comparison is by ==, so the sign of the -0.0 isn't
    // checked here.
    const std::vector<std::tuple<std::optional<double>, std::optional<std::string>>> expected{
        {0.5, "a"}, {std::nullopt, std::nullopt}, {std::nullopt, " "}, {-0.0, std::nullopt}};
    EXPECT_EQ(read, expected);
}

// A header whose first name begins with a byte order mark: quoted, and found
// by skipHeader(names) and by columns by name.
TEST(RecordWriting, AByteOrderMarkInTheHeaderIsKept)
{
    // A hex escape takes in as many hex digits as follow it. The n of name isn't one, so the third
    // escape ends where it should; a name beginning with a to f would need the literal split.
    const std::string name = "\xef\xbb\xbfname";
    const std::vector<Score> records{{"ada", 36}};
    const std::string text = writtenRecords(records, ',', {name, "score"});
    EXPECT_EQ(text, "\"" + name + "\",score\nada,36\n");
    {
        std::istringstream in(text);
        RecordEnumerator<std::string, int> back(in, ',');
        // Called before first(), so that the walk begins at the first record and not at the header
        // line.
        back.skipHeader({name, "score"});
        back.first();
        ASSERT_FALSE(back.end());
        EXPECT_EQ(back.current(), records[0]);
    }
    {
        std::istringstream in(text);
        // The same header, now used to choose columns, and in swapped order: the marked name has
        // to be matched byte for byte.
        RecordEnumerator<int, std::string> back(in, ',', {"score", name});
        back.first();
        ASSERT_FALSE(back.end());
        EXPECT_EQ(back.current(), std::make_tuple(36, std::string("ada")));
    }
}

// func() makes the record of each item with cond(), once, after cond();
// a field may be a reference into the item.
TEST(RecordWriting, FuncWritesOtherColumns)
{
    struct Person {
        std::string name;
        int born;
        int died;
    };
    // The record's first field is a reference to const, so the name is written straight from the
    // item without a copy.
    class Ages : public RecordWriting<Person, std::tuple<const std::string&, int>> {
    public:
        using RecordWriting::RecordWriting;
        // Mutable because the hooks that write to it are const, and public so that the test can
        // read it afterwards.
        mutable std::string calls;

    protected:
        bool cond(const Person& e) const override
        {
            calls += "c" + e.name;
            // A year of 0 stands for no year of death here; the third person has it and is left
            // out.
            return e.died != 0;
        }
        Record func(const Person& e) const override
        {
            calls += "f" + e.name;
            // The first field refers to e.name, which is valid as long as the item is. Binding it
            // to a string made in this function would leave a dangling reference.
            return {e.name, e.died - e.born};
        }
    };
    static_assert(std::is_abstract_v<RecordWriting<Person, std::tuple<std::string>>>,
                  "func() must be defined where the items are no records");
    const std::vector<Person> people{
        {"Ada Lovelace", 1815, 1852}, {"Grace", 1906, 1992}, {"Lin, Y.", 2000, 0}};
    RangeEnumerator enor(people);
    std::ostringstream out;
    Ages pr(out, ',', {"name", "age"});
    pr.addEnumerator(&enor);
    pr.run();
    EXPECT_EQ(out.str(), "name,age\nAda Lovelace,37\nGrace,86\n");
    EXPECT_EQ(pr.result(), 2U);
    // Each of the first two shows c and then f, once each. The third shows only c: no record is
    // made for an item that is turned down.
    EXPECT_EQ(pr.calls, "cAda LovelacefAda LovelacecGracefGracecLin, Y.");
}

// Numbers exact and floating point shortest, whatever the stream's format,
// read back to the same values; a header line before them.
TEST(RecordWriting, NumbersRoundTripWithAHeader)
{
    using Row = std::tuple<long long, double, std::string, unsigned long long>;
    // Holds the limits of the integer types, doubles that need many digits, the smallest and
    // largest ones, and texts that need quotes, among them one with a line break at its end.
    const std::vector<Row> records{
        {LLONG_MIN, 0.1, "a", 0},
        {LLONG_MAX, 1e308, "", ULLONG_MAX},
        {0, -0.0, " b ", 1},
        {-1, DBL_TRUE_MIN, "c,\"d\"", 2},
        {7, DBL_MIN, "e\r\n", 3},
        {8, DBL_MAX, "f", 4},
        {9, 1.0 / 3, "g", 5},
        {10, -2.5e-300, "h", 6},
    };
    std::ostringstream out;
    // Settings that would spoil the values if they were followed: with three digits 1.0 / 3
    // becomes 0.333, and hex changes the unsigned numbers.
    out << std::hex << std::showpos << std::setprecision(3);
    // Grouping by commas would be worse still, as the comma is the separator. The locale takes
    // ownership of the new facet and deletes it.
    out.imbue(std::locale(out.getloc(), new Grouping));
    RangeEnumerator enor(records);
    RecordWriting<long long, double, std::string, unsigned long long> pr(
        out, ',', {"n", "x", "name", "u"});
    pr.addEnumerator(&enor);
    pr.run();
    EXPECT_EQ(pr.result(), records.size());
    const std::string text = out.str();
    // The inner find gives the end of the header line and the outer one the end of the first
    // record, so the text compared is exactly the first two lines.
    EXPECT_EQ(text.substr(0, text.find('\n', text.find('\n') + 1) + 1),
              "n,x,name,u\n-9223372036854775808,0.1,a,0\n");

    std::istringstream in(text);
    RecordEnumerator<long long, double, std::string, unsigned long long> back(in, ',');
    back.skipHeader({"n", "x", "name", "u"});
    std::vector<Row> read;
    for (back.first(); !back.end(); back.next()) {
        read.push_back(back.current());
    }
    // Fatal on failure, because the next check indexes into read. Here -0.0 and 0.0 count as
    // equal, so that check looks at the sign.
    ASSERT_EQ(read, records);
    EXPECT_TRUE(std::signbit(std::get<1>(read[2]))) << "negative zero";

    // Read and written again: the same bytes.
    std::ostringstream again;
    RangeEnumerator readBack(read);
    RecordWriting<long long, double, std::string, unsigned long long> rewrite(
        again, ',', {"n", "x", "name", "u"});
    rewrite.addEnumerator(&readBack);
    rewrite.run();
    // Comparing bytes also catches a difference that == between the values would hide.
    EXPECT_EQ(again.str(), text);
}

// A canonical file, read and written, comes back byte for byte.
TEST(RecordWriting, ACanonicalFileComesBackByteForByte)
{
    const std::string text = "name,score\n"
                             "ada,36\n"
                             "\"Lovelace, A.\",-7\n"
                             ",0\n"
                             "\"two\nlines\",2147483647\n"
                             "\"say \"\"hi\"\"\",1\n"
                             " kept ,2\n";
    std::istringstream in(text);
    // The reader is lent directly to the writer, with no vector in between: each record is written
    // while the input is being read.
    RecordEnumerator<std::string, int> enor(in, ',');
    enor.skipHeader({"name", "score"});
    std::ostringstream out;
    RecordWriting<std::string, int> pr(out, ',', {"name", "score"});
    pr.addEnumerator(&enor);
    pr.run();
    // The file has eight lines but six records: one line is the header, and one quoted field spans
    // two lines.
    EXPECT_EQ(pr.result(), 6U);
    EXPECT_EQ(out.str(), text);
}

TEST(RecordWriting, HeaderQuotedAndCondFilters)
{
    class Above : public RecordWriting<std::string, int> {
    public:
        using RecordWriting<std::string, int>::RecordWriting;

    protected:
        // Strictly greater, so the record with exactly 100 is dropped.
        bool cond(const Score& e) const override { return std::get<1>(e) > 100; }
    };
    const std::vector<Score> records{{"a", 101}, {"b", 100}, {"c", 200}};
    RangeEnumerator enor(records);
    std::ostringstream out;
    Above pr(out, ',', {"na,me", "score"});
    pr.addEnumerator(&enor);
    pr.run();
    EXPECT_EQ(out.str(), "\"na,me\",score\na,101\nc,200\n");
    EXPECT_EQ(pr.result(), 2U);
    // The stream isn't emptied between the runs, so only the count is checked: 2 and not 4.
    pr.run();
    EXPECT_EQ(pr.result(), 2U) << "a second run counts from 0";
}

// A row for errors while writing records. Unlike the rows for plain values, it chooses the limit
// itself, so that the failure can also fall into the header.
struct RecordErrorCase {
    const char* name;
    std::size_t limit;
    How how;
    std::vector<std::string> header;
    std::string what;
    unsigned long long written;
    std::string sunk;
};

void PrintTo(const RecordErrorCase& c, std::ostream* os)
{
    *os << c.name;
}

class RecordWriteErrorTest : public testing::TestWithParam<RecordErrorCase> {};

TEST_P(RecordWriteErrorTest, EndsTheRunWithTheRecordAndTheReason)
{
    const RecordErrorCase& c = GetParam();
    // There is no put area, so the failure comes at the exact byte past the limit and not later,
    // in a flush.
    FailingBuffer buf(c.limit, c.how, 0);
    std::ostream out(&buf);
    const std::vector<Score> records{{"ab", 1}, {"cd", 2}, {"ef", 3}};
    RangeEnumerator enor(records);
    RecordWriting<std::string, int> pr(out, ',', c.header);
    pr.addEnumerator(&enor);
    try {
        pr.run();
        ADD_FAILURE() << "no error";
    } catch (const StreamError& e) {
        EXPECT_EQ(e.kind(), StreamError::Kind::WRITE_ERROR);
        EXPECT_EQ(std::string(e.what()), c.what);
    }
    // A record cut off in the middle isn't counted, though its first bytes did arrive.
    EXPECT_EQ(pr.result(), c.written);
    EXPECT_EQ(buf.sunk(), c.sunk);
    EXPECT_TRUE(out.bad());
}

// Each record takes five bytes, as "ab,1\n". A limit of 7 therefore leaves the first record and
// the cd of the second. A limit of 3 stops inside the header, before any record, so the item
// number is 0.
INSTANTIATE_TEST_SUITE_P(
    Buffers,
    RecordWriteErrorTest,
    testing::Values(
        RecordErrorCase{"SecondRecord",
                        7,
                        How::REFUSES_WITH_ERRNO,
                        {},
                        "item 2: write error: No space left on device",
                        1,
                        "ab,1\ncd"},
        RecordErrorCase{"SecondRecordThrows",
                        7,
                        How::THROWS,
                        {},
                        "item 2: write error: disk on fire",
                        1,
                        "ab,1\ncd"},
        RecordErrorCase{
            "Header", 3, How::REFUSES, {"name", "score"}, "item 0: write error", 0, "nam"}),
    RowName());

// Generated records through RecordWriting and back through RecordEnumerator,
// at each separator the reader takes that stands for a kind of trouble:
// the same records, the header found by skipHeader(names) and by columns by
// name, and the same bytes written again. The texts are drawn from the
// characters that need quotes or stand in numbers, blanks, and the bytes of
// a byte order mark; the numbers from their bits. Deterministic: mt19937's
// outputs are the same everywhere.
class RecordRoundTrip {
public:
    using Row = std::tuple<std::string,
                           long long,
                           double,
                           std::optional<int>,
                           std::optional<std::string>,
                           bool,
                           char,
                           std::optional<float>>;

    explicit RecordRoundTrip(std::uint32_t seed) : _random(seed) {}

    // The fields stand in braces, where the initialisers are evaluated from left to right, so the
    // random draws follow the order of the fields. In parentheses their order would be up to the
    // compiler. The two plain optionals are left empty a quarter of the time.
    Row row()
    {
        return Row{text(),
                   static_cast<long long>(bits()),
                   number<double>(),
                   pick(4) == 0 ? std::nullopt : std::optional<int>(static_cast<int>(bits())),
                   optionalText(),
                   pick(2) == 0,
                   character(),
                   pick(4) == 0 ? std::nullopt : std::optional<float>(number<float>())};
    }

    std::string text()
    {
        static const std::string pieces[] = {
            "a",    "b",  "e",  "n",  "1",  "-", ".",    ",",    ";",    "\t",
            " ",    "|",  "\"", "\r", "\n", "+", "\xef", "\xbb", "\xbf", "\xef\xbb\xbf",
            "\r\n", "x y"};
        std::string t;
        // From 0 to 5 pieces, so empty texts come up as well, and pieces meet in combinations that
        // nobody wrote down as a row.
        const std::size_t n = pick(6);
        for (std::size_t i = 0; i < n; ++i) {
            t += pieces[pick(std::size(pieces))];
        }
        return t;
    }

    // A number from 0 to n - 1. n must not be 0, as that would divide by zero.
    std::size_t pick(std::size_t n) { return static_cast<std::size_t>(_random() % n); }

private:
    std::uint64_t bits() { return (std::uint64_t{_random()} << 32) | _random(); }

    // A value from any bits a quarter of the time (NaN, infinities and
    // subnormals among them), else a short one, negative zero too.
    template <typename Float>
    Float number()
    {
        if (pick(4) == 0) {
            Float value{};
            const std::uint64_t b = bits();
            // Copying the bytes is the defined way to read one type's bits as another. Only as
            // many bytes as the target has are taken: four for a float, eight for a double.
            std::memcpy(&value, &b, sizeof value);
            return value;
        }
        // The draw is made an int before 1000 is taken away, since an unsigned number would wrap
        // around below zero. The result lies between -125 and 125 in steps of 0.125, which both
        // float and double hold exactly.
        const Float small = static_cast<Float>(static_cast<int>(pick(2001)) - 1000) / 8;
        // Turning the sign is what produces -0.0, when small is 0; the subtraction above never
        // gives it.
        return pick(8) == 0 ? -small : small;
    }

    // Never an empty text, which reads back as std::nullopt.
    std::optional<std::string> optionalText()
    {
        std::string t = text();
        if (t.empty()) {
            return std::nullopt;
        }
        return t;
    }

    // No blank, which >> skips.
    char character()
    {
        // Has several of the separators and the quote among its characters, so single-character
        // fields need quoting too.
        static const std::string chars = "ab,;|-.e1\"x";
        return chars[pick(chars.size())];
    }

    std::mt19937 _random;
};

// The same value for a round trip: any NaN matches any other, and zeros have to agree in sign.
// Plain == would get both of these wrong.
bool sameField(double a, double b)
{
    return std::isnan(a) ? std::isnan(b) : a == b && std::signbit(a) == std::signbit(b);
}

bool sameField(float a, float b)
{
    return std::isnan(a) ? std::isnan(b) : a == b && std::signbit(a) == std::signbit(b);
}

bool sameField(const std::optional<float>& a, const std::optional<float>& b)
{
    // Both empty, or both present and the same. The test of a comes before the dereferencing,
    // which would be undefined on an empty optional.
    return a.has_value() == b.has_value() && (!a || sameField(*a, *b));
}

// For the other field types. Where the argument types match exactly, the compiler prefers the
// functions above to a template, so floating-point fields don't end up here.
template <typename Field>
bool sameField(const Field& a, const Field& b)
{
    return a == b;
}

// The index sequence is passed only so that the compiler can deduce I. The fold calls sameField()
// for one index after the other and stops at the first difference.
template <std::size_t... I>
bool sameRow(const RecordRoundTrip::Row& a,
             const RecordRoundTrip::Row& b,
             std::index_sequence<I...> /*fields*/)
{
    return (sameField(std::get<I>(a), std::get<I>(b)) && ...);
}

class RecordRoundTripTest : public testing::TestWithParam<char> {};

TEST_P(RecordRoundTripTest, GeneratedRecordsReadBackTheSame)
{
    using Row = RecordRoundTrip::Row;
    const char separator = GetParam();
    // Each separator has its own seed and so its own records. The cast keeps the character's code
    // from being negative.
    RecordRoundTrip generate(20270105U + static_cast<unsigned char>(separator));
    // One generator serves all forty files, so each file continues the sequence and gets different
    // records.
    for (int file = 0; file < 40; ++file) {
        std::vector<std::string> header;
        // With eight fields the number added is one digit, so the names differ in their last
        // character whatever the texts before it are. With more than ten fields that would no
        // longer be certain.
        for (std::size_t i = 0; i < std::tuple_size_v<Row>; ++i) {
            // Names told apart from each other by their place.
            header.push_back(generate.text() + std::to_string(i));
        }
        std::vector<Row> records;
        // From 0 to 29 records; with none the file is just its header.
        const std::size_t n = generate.pick(30);
        for (std::size_t i = 0; i < n; ++i) {
            records.push_back(generate.row());
        }
        std::ostringstream out;
        RangeEnumerator enor(records);
        RecordWriting<std::string,
                      long long,
                      double,
                      std::optional<int>,
                      std::optional<std::string>,
                      bool,
                      char,
                      std::optional<float>>
            pr(out, separator, header);
        pr.addEnumerator(&enor);
        pr.run();
        const std::string text = out.str();

        std::istringstream in(text);
        RecordEnumerator<std::string,
                         long long,
                         double,
                         std::optional<int>,
                         std::optional<std::string>,
                         bool,
                         char,
                         std::optional<float>>
            back(in, separator);
        back.skipHeader(header);
        std::vector<Row> read;
        // A reader's error is reported together with the whole text, escaped, because generated
        // data can't be looked up in a table of rows. The size check below then ends the test.
        try {
            for (back.first(); !back.end(); back.next()) {
                read.push_back(back.current());
            }
        } catch (const StreamError& e) {
            ADD_FAILURE() << e.what() << " in " << testing::PrintToString(text);
        }
        ASSERT_EQ(read.size(), records.size()) << testing::PrintToString(text);
        for (std::size_t i = 0; i < records.size(); ++i) {
            // The 8 has to follow the number of fields in Row: if the row grew and this didn't,
            // the new field would go unchecked.
            ASSERT_TRUE(sameRow(read[i], records[i], std::make_index_sequence<8>()))
                << "record " << i + 1 << " of " << testing::PrintToString(text);
        }

        // The last two columns by name, from the header written.
        std::istringstream columns(text);
        // The last column first, so a reader that took the columns by position would give the
        // wrong fields.
        RecordEnumerator<std::optional<float>, char> byName(
            columns, separator, {header[7], header[6]});
        std::size_t count = 0;
        for (byName.first(); !byName.end(); byName.next()) {
            // Fatal, as the lines below use count as an index: a reader that gives too many
            // records must not lead past the end. Too few are caught after the loop.
            ASSERT_LT(count, records.size());
            EXPECT_TRUE(sameField(std::get<0>(byName.current()), std::get<7>(records[count])));
            EXPECT_EQ(std::get<1>(byName.current()), std::get<6>(records[count]));
            ++count;
        }
        EXPECT_EQ(count, records.size());

        // Written again: the same bytes.
        std::ostringstream again;
        // Writes what was read, not the original records. NaNs may have changed their bits on the
        // way, but each is written nan, so the bytes still have to agree.
        RangeEnumerator readBack(read);
        RecordWriting<std::string,
                      long long,
                      double,
                      std::optional<int>,
                      std::optional<std::string>,
                      bool,
                      char,
                      std::optional<float>>
            rewrite(again, separator, header);
        rewrite.addEnumerator(&readBack);
        rewrite.run();
        EXPECT_EQ(again.str(), text);
    }
}

INSTANTIATE_TEST_SUITE_P(Separators,
                         RecordRoundTripTest,
                         testing::Values(',', ';', '\t', ' ', '|', '-', '.', 'e', 'n', '1', '+'),
                         [](const testing::TestParamInfo<char>& row) {
                             // A test name may hold only letters, digits and underscores, so other
                             // separators are named by their code: the tab becomes Code9 and the
                             // comma Code44.
                             const char c = row.param;
                             return std::isalnum(static_cast<unsigned char>(c)) != 0
                                        ? std::string(1, c)
                                        : "Code" + std::to_string(static_cast<int>(c));
                         });

// The four bytes of the record stay in the file's buffer, so the error comes with the flush at the
// end and names the last record, which is the first.
TEST(RecordWriting, DevFull)
{
    std::ofstream out("/dev/full");
    ASSERT_TRUE(out.is_open());
    const std::vector<Score> records{{"a", 1}};
    RangeEnumerator enor(records);
    RecordWriting<std::string, int> pr(out);
    pr.addEnumerator(&enor);
    try {
        pr.run();
        ADD_FAILURE() << "no error";
    } catch (const StreamError& e) {
        EXPECT_EQ(std::string(e.what()), std::string("item 1: write error: ") + kNoSpace);
    }
}

}  // namespace
