// runTogether() (runtogether.hpp) against each procedure's own run(): over
// one recording enumerator, the hooks of each procedure's run() taken step
// by step, in the order of the arguments, the enumerator's first() once and
// end(), current() and next() once per item; each procedure's answers are
// those of its own run(). The errors: a hook that throws, moves or
// replaces the enumerator, a procedure given twice; a single-pass stream.
#include <array>
#include <climits>
#include <cstddef>
#include <cstdlib>
#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

#include <gtest/gtest.h>

#include "algorithms.hpp"
#include "copying.hpp"
#include "counting.hpp"
#include "fixtures.hpp"
#include "inplacesummation.hpp"
#include "intervalenumerator.hpp"
#include "linearsearch.hpp"
#include "maximumsearch.hpp"
#include "rangeenumerator.hpp"
#include "runtogether.hpp"
#include "streamenumerator.hpp"
#include "summation.hpp"
#include "walks.hpp"

namespace {

using testing_fixtures::Log;
using testing_fixtures::RecordingEnumerator;

/// Each hook logs `name:hook:item` and answers as the procedure's own rule.
struct Logger {
    // A reference, so the const operator() can still append to it, and procedures built over the
    // same log interleave their entries in call order. The log must outlive the Logger.
    Log& log;
    std::string name;
    // Answer is deduced from the third argument, so that argument's type should match the hook's
    // return type: SumBelowFour passes `10LL * e` to get a long long, not an int.
    template <typename Answer>
    Answer operator()(const char* hook, int e, Answer answer) const
    {
        log.push_back(name + ":" + hook + ":" + std::to_string(e));
        return answer;
    }
};

// The remainder test also holds for negative items: among -3 to 6 the even ones are -2, 0, 2, 4
// and 6, so the answer is "5".
class EvenCount : public Counting<int> {
public:
    explicit EvenCount(Logger logger) : _log(std::move(logger)) {}
    std::string answer() const { return std::to_string(result()); }

protected:
    bool cond(const int& e) const override { return _log("cond", e, e % 2 == 0); }

private:
    Logger _log;
};

/// Stops before the first item of 4 or more.
class SumBelowFour : public Summation<int, long long> {
public:
    explicit SumBelowFour(Logger logger) : _log(std::move(logger)) {}
    std::string answer() const { return std::to_string(result()); }

protected:
    bool whileCond(const int& e) const override { return _log("whileCond", e, e < 4); }
    long long func(const int& e) const override { return _log("func", e, 10LL * e); }
    // neutral() and add() write no log entry, so the comparison of logs covers whileCond(), func()
    // and cond(), and these two show up through the answer alone.
    long long neutral() const override { return 0; }
    long long add(const long long& a, const long long& b) const override { return a + b; }
    // Leaves an item out of the sum, where whileCond() ends the walk. Over {0, 1, 1, 0} the zeros
    // are skipped and the answer is "20"; over {7} the walk ends at once and the answer is "0".
    bool cond(const int& e) const override { return _log("cond", e, e != 0); }

private:
    Logger _log;
};

class LargestRest : public MaximumSearch<int> {
public:
    explicit LargestRest(Logger logger) : _log(std::move(logger)) {}
    // Also read when nothing was found, as over the empty list, so what best() and item() hold in
    // that case is compared as well.
    std::string answer() const
    {
        return std::to_string(static_cast<int>(found())) + "/" + std::to_string(best()) + "/" +
               std::to_string(item());
    }

protected:
    // Adding 9 keeps the dividend from being negative for items down to -9, so the remainder lies
    // in 0 to 3. Several items share the largest value, which makes the choice among ties visible:
    // -2 gives 7 % 4 = 3, and 2 gives 11 % 4 = 3 too.
    int func(const int& e) const override { return _log("func", e, (e + 9) % 4); }
    bool cond(const int& e) const override { return _log("cond", e, e != 1); }

private:
    Logger _log;
};

/// Whether an item is above 1: decides at the first.
class Above1 : public LinearSearch<int> {
public:
    explicit Above1(Logger logger) : _log(std::move(logger)) {}
    std::string answer() const
    {
        return std::to_string(static_cast<int>(result())) + "/" + std::to_string(item());
    }

protected:
    bool cond(const int& e) const override { return _log("cond", e, e > 1); }

private:
    Logger _log;
};

// The largest item in kItems is 7, so cond() holds throughout and this search meets no
// counterexample: it is the search that has to go on to the end, beside Above1, which may decide
// early.
class AllBelow10 : public LinearSearch<int, true> {
public:
    explicit AllBelow10(Logger logger) : _log(std::move(logger)) {}
    std::string answer() const
    {
        return std::to_string(static_cast<int>(result())) + "/" + std::to_string(item());
    }

protected:
    bool cond(const int& e) const override { return _log("cond", e, e < 10); }

private:
    Logger _log;
};

class OddTimesTen : public Copying<int> {
public:
    explicit OddTimesTen(Logger logger) : _log(std::move(logger)) {}
    std::string answer() const
    {
        std::string out;
        for (const int value : result()) {
            out += std::to_string(value) + " ";
        }
        return out;
    }

protected:
    int func(const int& e) const override { return _log("func", e, 10 * e); }
    // Compared with 0 and not with 1, because the remainder of a negative odd number is -1 in C++:
    // -3 % 2 is -1, and -3 has to be accepted. Over -3 to 6 the answer is "-30 -10 10 30 50 ".
    bool cond(const int& e) const override { return _log("cond", e, e % 2 != 0); }

private:
    Logger _log;
};

class Digits : public InPlaceSummation<int, std::string> {
public:
    explicit Digits(Logger logger) : _log(std::move(logger)) {}
    std::string answer() const { return result(); }

protected:
    // Changes the accumulated string in place and returns nothing; the logger hands the digits
    // back so that one expression both logs and appends them. From "<", the items {0, 1, 1, 0}
    // build "<0110".
    void add(std::string& result, const int& e) const override
    {
        result += _log("add", e, std::to_string(e));
    }
    std::string neutral() const override { return "<"; }

private:
    Logger _log;
};

/// The procedures of the table, each logging into `log`.
struct Procedures {
    // Each member gets its own Logger over the one log passed in, and the names must be those
    // answerOf() and runAlone() test for. The log has to outlive this object.
    explicit Procedures(Log& log)
        : count({log, "count"}), sum({log, "sum"}), max({log, "max"}), above({log, "above"}),
          below({log, "below"}), copy({log, "copy"}), digits({log, "digits"})
    {
    }
    EvenCount count;
    SumBelowFour sum;
    LargestRest max;
    Above1 above;
    AllBelow10 below;
    OddTimesTen copy;
    Digits digits;
};

/// A procedure of the table by its name: its answer, and it as a
/// Procedure.
std::string answerOf(const Procedures& p, const std::string& name)
{
    if (name == "count") {
        return p.count.answer();
    }
    if (name == "sum") {
        return p.sum.answer();
    }
    if (name == "max") {
        return p.max.answer();
    }
    if (name == "above") {
        return p.above.answer();
    }
    if (name == "below") {
        return p.below.answer();
    }
    if (name == "copy") {
        return p.copy.answer();
    }
    return p.digits.answer();
}

/// Runs the named procedure on its own over `enor`.
void runAlone(Procedures& p, const std::string& name, Enumerator<int>& enor)
{
    // A generic lambda, since the procedures have different base classes. The enumerator is lent
    // before run(), which walks it; the procedure keeps a pointer to it, so `enor` must outlive
    // later uses of the procedure's walk.
    const auto run = [&enor](auto& pr) {
        pr.addEnumerator(&enor);
        pr.run();
    };
    if (name == "count") {
        run(p.count);
    } else if (name == "sum") {
        run(p.sum);
    } else if (name == "max") {
        run(p.max);
    } else if (name == "above") {
        run(p.above);
    } else if (name == "below") {
        run(p.below);
    } else if (name == "copy") {
        run(p.copy);
    } else {
        run(p.digits);
    }
}

/// Whether a log entry is the enumerator's, not a hook's.
bool enumerators(const std::string& entry)
{
    // rfind() with position 0 tests for a prefix. Hook entries begin with the procedure's name and
    // a colon, so a procedure must not be named "end", "current" or "itemsLeft", or its entries
    // would be dropped as the enumerator's.
    return entry == "first" || entry == "next" || entry.rfind("end:", 0) == 0 ||
           entry.rfind("current:", 0) == 0 || entry.rfind("itemsLeft:", 0) == 0;
}

/// The walk's log that running `names` together over `items` gives, from
/// each one's own log: each start up to its first end() (the enumerator's
/// first() reached by the first procedure's only); then item by item the
/// walk's end() and current(), the hooks of each step of those still
/// walking, in order, and the walk's next() while one walks; end() once
/// more where the walk reaches the end.
Log expectedTogether(const std::vector<std::string>& names,
                     const std::vector<Log>& alone,
                     const std::vector<int>& items)
{
    Log out;
    // steps[i][k] holds the hook entries of procedure i at item k. A run that stopped at item k
    // has k + 1 steps; one that reached the end of n items has n + 1, the last being empty.
    std::vector<std::vector<Log>> steps(names.size());
    bool started = false;
    for (std::size_t i = 0; i < names.size(); ++i) {
        std::size_t at = 0;
        const Log& log = alone[i];
        for (; at < log.size() && log[at].rfind("end:", 0) != 0; ++at) {
            if (log[at] == "first") {
                // A later procedure's own run also began with first(), but the shared walk is
                // started once, so the repeated entry is dropped while other entries before its
                // first end() are kept.
                if (started) {
                    continue;
                }
                started = true;
            }
            out.push_back(log[at]);
        }
        // Opens step 0 even if the walk is empty, so that back() below has an element to refer to.
        // For no items the own log is "first", "end:true", and the single step stays empty.
        steps[i].emplace_back();
        // Goes on from the first end() entry, where the loop above stopped. A "next" opens a new
        // step; the other enumerator entries are dropped, since the shared walk's own are written
        // anew below.
        for (; at < log.size(); ++at) {
            if (log[at] == "next") {
                steps[i].emplace_back();
            } else if (!enumerators(log[at])) {
                steps[i].back().push_back(log[at]);
            }
        }
    }
    // Has no condition of its own: it returns at the end of the items, or earlier once no
    // procedure has a further step. The end check comes before items[k] is read, which also covers
    // the empty list.
    for (std::size_t k = 0;; ++k) {
        if (k == items.size()) {
            out.emplace_back("end:true");
            return out;
        }
        out.emplace_back("end:false");
        out.push_back("current:" + std::to_string(items[k]));
        bool more = false;
        for (std::size_t i = 0; i < names.size(); ++i) {
            // A procedure that stopped earlier has no step k and adds nothing. Over -3 to 6,
            // "above" decides at 2 and has six steps, so for the items 3 to 6 the hooks of "count"
            // stand alone.
            if (k < steps[i].size()) {
                out.insert(out.end(), steps[i][k].begin(), steps[i][k].end());
                // A following step, even an empty one, means the procedure called next() after
                // this item. Over {7}, "sum" has one step and the walk ends without next();
                // "count" has two, so next() and "end:true" follow.
                more = more || k + 1 < steps[i].size();
            }
        }
        if (!more) {
            return out;
        }
        out.emplace_back("next");
    }
}

/// Runs the named procedures of `p` together over `enor`.
void runNamed(Procedures& p, const std::vector<std::string>& names, Enumerator<int>& enor)
{
    // The rows' combinations, spelled out: runTogether() takes the
    // procedures as arguments.
    const std::string key = [&names] {
        // Each name is followed by a comma, the last one too, so the keys compared below must end
        // in a comma. The order of the names counts: it is the order in which the procedures take
        // their steps.
        std::string joined;
        for (const auto& name : names) {
            joined += name + ",";
        }
        return joined;
    }();
    if (key == "count,sum,max,above,below,copy,digits,") {
        runTogether(enor, p.count, p.sum, p.max, p.above, p.below, p.copy, p.digits);
    } else if (key == "above,count,") {
        runTogether(enor, p.above, p.count);
    } else if (key == "sum,") {
        runTogether(enor, p.sum);
    } else if (key == "digits,sum,above,") {
        runTogether(enor, p.digits, p.sum, p.above);
    } else {
        // A new row in kRows needs a branch above, or it ends here. FAIL() returns from the
        // function it stands in, which must return void; the calling test carries on and its
        // comparisons fail as well.
        FAIL() << "no such combination: " << key;
    }
}

struct Row {
    const char* name;
    // cppcheck-suppress unusedStructMember
    std::vector<std::string> procedures;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Row.
// It makes a failure show the row's name in place of the raw bytes of the struct.
void PrintTo(const Row& row, std::ostream* out)
{
    *out << row.name;
}

// Each row is crossed with each list in kItems, 16 cases in all. In "SearchStopsFirst" the first
// procedure may finish while the second still needs the walk; "One" is the row where the shared
// walk itself can stop early, at the item 4 or at 7.
const std::array<Row, 4> kRows{{
    {"All", {"count", "sum", "max", "above", "below", "copy", "digits"}},
    {"SearchStopsFirst", {"above", "count"}},
    {"One", {"sum"}},
    {"InPlaceFirst", {"digits", "sum", "above"}},
}};

// A long list on which some procedures stop midway, an empty one, a single item that already ends
// the sum and decides "above", and a list with repeats in which "above" finds nothing.
const std::array<std::vector<int>, 4> kItems{{
    {-3, -2, -1, 0, 1, 2, 3, 4, 5, 6},
    {},
    {7},
    {0, 1, 1, 0},
}};

class Together : public testing::TestWithParam<std::tuple<Row, std::vector<int>>> {};

TEST_P(Together, EachProcedureAsItsOwnRun)
{
    const auto& [row, items] = GetParam();
    std::vector<Log> alone;
    std::vector<std::string> aloneAnswers;
    for (const auto& name : row.procedures) {
        // The reference to alone.back() is held by the procedures and the enumerator. Both are
        // destroyed at the end of the iteration, before the next emplace_back() can move the logs
        // to new storage.
        alone.emplace_back();
        Procedures p(alone.back());
        // Writes to the same log as the hooks, so the log shows their order relative to first(),
        // end(), current() and next(), which expectedTogether() needs to cut it into steps.
        RecordingEnumerator enor(alone.back(), items);
        runAlone(p, name, enor);
        aloneAnswers.push_back(answerOf(p, name));
    }
    Log walk;
    Procedures p(walk);
    RecordingEnumerator enor(walk, items);
    runNamed(p, row.procedures, enor);
    // Compares the whole log, so an additional, missing or reordered call fails the test even
    // where the answers agree.
    EXPECT_EQ(walk, expectedTogether(row.procedures, alone, items));
    for (std::size_t i = 0; i < row.procedures.size(); ++i) {
        EXPECT_EQ(answerOf(p, row.procedures[i]), aloneAnswers[i]) << row.procedures[i];
    }
}

std::string itemsName(const std::vector<int>& items)
{
    return items.empty() ? "Empty" : std::to_string(items.size()) + "Items";
}

// Test names must be unique and free of spaces and punctuation, so the pieces are simply joined
// and the index is added at the end. The first row with the first list gives "All10Items0", with
// the second "AllEmpty1".
struct TogetherName {
    std::string
    operator()(const testing::TestParamInfo<std::tuple<Row, std::vector<int>>>& param) const
    {
        return std::string(std::get<0>(param.param).name) + itemsName(std::get<1>(param.param)) +
               std::to_string(param.index);
    }
};

INSTANTIATE_TEST_SUITE_P(Rows,
                         Together,
                         testing::Combine(testing::ValuesIn(kRows), testing::ValuesIn(kItems)),
                         TogetherName());

// ---------------------------------------------------------------------------
// A single-pass stream, the errors

class Total : public Summation<int, long long> {
protected:
    long long func(const int& e) const override { return e; }
    long long neutral() const override { return 0; }
    long long add(const long long& a, const long long& b) const override { return a + b; }
};

class Largest : public MaximumSearch<int> {
protected:
    int func(const int& e) const override { return e; }
};

// The items cannot be read from the stream again, so three right answers show that the procedures
// shared one pass. The sum is 3 - 1 + 4 + 1 + 5 - 9 + 2 = 5, which happens to equal the largest
// item.
TEST(Together, GiveASinglePassStreamsAnswersInOnePass)
{
    std::istringstream in("3 -1 4\n1 5 -9 2");
    StreamEnumerator<int> numbers(in);
    Counting<int> items;
    Total total;
    Largest largest;
    runTogether(numbers, items, total, largest);
    EXPECT_EQ(items.result(), 7U);
    EXPECT_EQ(total.result(), 5);
    EXPECT_EQ(largest.best(), 5);
    // A second walk of the ended stream has no items.
    EXPECT_EQ(count(numbers), 0U);
    EXPECT_FALSE(maximum(numbers).found);
}

/// Counts, and at `at` does `act` to its enumerator.
class Acting : public Counting<int> {
public:
    explicit Acting(int at, std::function<void(Acting&)> act) : _at(at), _act(std::move(act)) {}
    Enumerator<int>* enor() const { return _enor; }

protected:
    bool cond(const int& e) const override
    {
        if (e == _at) {
            // The hooks are const; the act is the test's.
            _act(const_cast<Acting&>(*this));  // NOLINT(cppcoreguidelines-pro-type-const-cast)
        }
        // Reached if the act did not throw, and then the item at `at` is counted like the others.
        // An act that throws leaves its item uncounted.
        return true;
    }

private:
    int _at;
    std::function<void(Acting&)> _act;
};

TEST(Together, PassAHooksExceptionAndLendTheEnumeratorAfter)
{
    Log log;
    RecordingEnumerator enor(log, {1, 2, 3, 4});
    Counting<int> before;
    // `thrower` stands between two plain counters, so the exception at item 3 comes after the step
    // of `before` and ahead of the step of `after`; the three counts tell which steps were taken.
    Acting thrower(3, [](Acting& /*pr*/) { throw std::runtime_error("at 3"); });
    Counting<int> after;
    EXPECT_THROW(runTogether(enor, before, thrower, after), std::runtime_error);
    // Each keeps what it held: before has counted 3, thrower 2, after 2.
    EXPECT_EQ(before.result(), 3U);
    EXPECT_EQ(thrower.result(), 2U);
    EXPECT_EQ(after.result(), 2U);
    EXPECT_EQ(thrower.enor(), &enor);
    // Runs without a new addEnumerator(), which shows that the enumerator is still lent after the
    // exception. The run starts over from first() and counts afresh: 4, not 2 + 4.
    after.run();
    EXPECT_EQ(after.result(), 4U);
}

struct Misuse {
    const char* name;
    std::function<void(Acting&)> act;
    const char* message;
};

void PrintTo(const Misuse& row, std::ostream* out)
{
    *out << row.name;
}

class TogetherMisuse : public testing::TestWithParam<Misuse> {};

TEST_P(TogetherMisuse, ThrowsALogicError)
{
    Log log;
    RecordingEnumerator enor(log, {1, 2, 3, 4});
    const Misuse& row = GetParam();
    Counting<int> counting;
    // Acts at item 2 of 4, in the middle of the walk and after `counting` has taken its step
    // there.
    Acting acting(2, row.act);
    try {
        runTogether(enor, counting, acting);
        // Records the failure without leaving the test, so the check after the handler still runs.
        // The handler is written out, rather than EXPECT_THROW used, to compare the full message.
        ADD_FAILURE() << "no exception";
    } catch (const UsageError& e) {
        EXPECT_EQ(std::string(e.what()), row.message);
    }
    // Must hold for the row "Lends" too: although its hook put another enumerator in place, the
    // procedure ends up with the one given to runTogether().
    EXPECT_EQ(acting.enor(), &enor);
}

INSTANTIATE_TEST_SUITE_P(
    Rows,
    TogetherMisuse,
    testing::Values(
        Misuse{"Next",
               [](Acting& pr) { pr.enor()->next(); },
               "faktorialis: runTogether: a hook called next() on its enumerator, whose items the "
               "procedures share: the walk takes the next item once each procedure has taken its "
               "step"},
        Misuse{"First",
               [](Acting& pr) { pr.enor()->first(); },
               "faktorialis: runTogether: a hook called first() on its enumerator during the walk, "
               "which the procedures share"},
        Misuse{"Lends",
               [](Acting& pr) {
                   // Static, because the procedure keeps a pointer to the enumerator lent to it,
                   // and that pointer would dangle once the lambda returned if these were locals.
                   static Log otherLog;
                   static RecordingEnumerator other(otherLog, {1});
                   pr.addEnumerator(&other);
               },
               "faktorialis: runTogether: a hook lent its procedure another enumerator, where the "
               "procedures share one walk"}),
    testing_fixtures::RowName());

TEST(Together, RejectAProcedureGivenTwice)
{
    Log log;
    RecordingEnumerator enor(log, {1, 2});
    Counting<int> counting;
    try {
        runTogether(enor, counting, counting);
        ADD_FAILURE() << "no exception";
    } catch (const UsageError& e) {
        EXPECT_STREQ(e.what(), "faktorialis: runTogether: a procedure given twice");
    }
    // The enumerator logs here, so an empty log means the arguments are checked before first() is
    // called.
    EXPECT_TRUE(log.empty());
}

// ---------------------------------------------------------------------------
// together(): the answers of the function calls, from one walk

using testing_walks::Source;
using testing_walks::Walk;

// Takes a range of numbers. The overloads below for Best, Decision and Parts are more specific
// matches and are chosen for those types, which cannot be iterated like this.
template <typename Container>
std::string text(const Container& values)
{
    std::string out;
    for (const auto& value : values) {
        out += std::to_string(value) + " ";
    }
    return out;
}

template <typename Item, typename Value>
std::string text(const faktorialis::Best<Item, Value>& best)
{
    return std::to_string(static_cast<int>(best.found)) + "/" + std::to_string(best.best) + "/" +
           std::to_string(best.item);
}

std::string text(const faktorialis::Decision<int>& decision)
{
    return std::to_string(static_cast<int>(decision.result)) + "/" + std::to_string(decision.item);
}

// Both halves go through the overload for containers, whose trailing space stands before the bar:
// accepted -1 and rejected 2 give "-1 | 2 ".
template <typename Container>
std::string text(const faktorialis::Parts<Container>& parts)
{
    return text(parts.accepted) + "| " + text(parts.rejected);
}

class TogetherCalls : public testing::TestWithParam<Walk> {};

TEST_P(TogetherCalls, AnswerAsEachCallOverAWalkOfItsOwn)
{
    const auto even = [](int e) { return e % 2 == 0; };
    const auto positive = [](int e) { return e > 0; };
    // The factor 1LL widens the product to long long before the multiplication, so the square of a
    // large int does not overflow.
    const auto square = [](int e) { return 1LL * e * e; };
    const auto rest = [](int e) { return (e + 9) % 4; };
    const auto nonZero = [](int e) { return e != 0; };
    const auto concat = [](const std::string& a, const std::string& b) { return a + b; };
    const auto digits = [](int e) { return std::to_string(e); };
    const auto above3 = [](int e) { return e > 3; };
    const auto below2 = [](int e) { return e < 2; };
    const auto negative = [](int e) { return e < 0; };
    const auto timesTen = [](int e) { return 10 * e; };
    const auto magnitude = [](int e) { return std::abs(e); };
    const auto append = [](std::string& text, const std::string& value) { text += value; };

    std::vector<std::string> apart;
    // Builds a new Source for each call, since a stream walk cannot be repeated, and turns the
    // result into text while that Source still exists.
    const auto fresh = [](auto call) {
        Source source(GetParam());
        return text(call(source.enor()));
    };
    // The temporary Source lives until the end of the full expression, so the enumerator it lends
    // stays valid for the whole call.
    apart.push_back(std::to_string(count(Source(GetParam()).enor(), even)));
    apart.push_back(std::to_string(sum(Source(GetParam()).enor(), square, positive)));
    apart.push_back(fold(Source(GetParam()).enor(), std::string("<"), concat, digits, nonZero));
    apart.push_back(fresh([&](Enumerator<int>& e) { return maximum(e, rest, nonZero); }));
    apart.push_back(fresh([&](Enumerator<int>& e) { return minimum(e, magnitude, nonZero); }));
    apart.push_back(fresh([&](Enumerator<int>& e) { return find(e, above3); }));
    apart.push_back(fresh([&](Enumerator<int>& e) { return all(e, below2); }));
    // A set as the target drops repeats and sorts: the even items -2 and 2 would both give 4,
    // which is held once.
    apart.push_back(fresh([&](Enumerator<int>& e) {
        return faktorialis::copy<std::set<long long>>(e, square, even);
    }));
    apart.push_back(fresh([&](Enumerator<int>& e) { return partition(e, negative); }));
    apart.push_back(fresh([&](Enumerator<int>& e) { return partition(e, timesTen, negative); }));
    apart.push_back(foldInPlace(Source(GetParam()).enor(), std::string("|"), append, digits, even));

    namespace calls = faktorialis::calls;
    Source source(GetParam());
    // The bindings follow the order of the arguments to together(). The same order is used in
    // `apart` above and `answers` below, so a call added to one has to be added at the same place
    // in the others.
    const auto [n, total, folded, top, lowest, above, below, squares, parts, tens, inPlace] =
        together(source.enor(),
                 calls::count(even),
                 calls::sum(square, positive),
                 calls::fold(std::string("<"), concat, digits, nonZero),
                 calls::maximum(rest, nonZero),
                 calls::minimum(magnitude, nonZero),
                 calls::find(above3),
                 calls::all(below2),
                 calls::copy<std::set<long long>>(square, even),
                 calls::partition(negative),
                 calls::partition(timesTen, negative),
                 calls::foldInPlace(std::string("|"), append, digits, even));
    const std::vector<std::string> answers{std::to_string(n),
                                           std::to_string(total),
                                           folded,
                                           text(top),
                                           text(lowest),
                                           text(above),
                                           text(below),
                                           text(squares),
                                           text(parts),
                                           text(tens),
                                           inPlace};
    EXPECT_EQ(answers, apart);
    // A fixed value beside the comparison, which would also pass if both ways were wrong alike:
    // found, the best value 3, and the item -2, as (-2 + 9) % 4 = 3.
    EXPECT_EQ(answers[3], "1/3/-2");
    EXPECT_TRUE(source.enor().end());
}

INSTANTIATE_TEST_SUITE_P(Walks,
                         TogetherCalls,
                         testing::Values(Walk::INTERVAL, Walk::VECTOR, Walk::STREAM),
                         [](const testing::TestParamInfo<Walk>& walk) {
                             return testing_walks::nameOf(walk.param);
                         });

TEST(TogetherCalls, SumInTheWidestIntegerAndTheTypeNamed)
{
    namespace calls = faktorialis::calls;
    // With a 32-bit int the sum is 4294967297, beyond INT_MAX, so adding up in int would overflow
    // at the second item.
    const std::vector<int> ints{INT_MAX, INT_MAX, 3};
    RangeEnumerator enor(ints);
    const auto [wide, named] = together(enor, calls::sum(), calls::sum<double>());
    // The const comes from the `const auto` of the binding; the type under test is the long long
    // or double beneath it.
    static_assert(std::is_same_v<decltype(wide), const long long>);
    static_assert(std::is_same_v<decltype(named), const double>);
    EXPECT_EQ(wide, 2LL * INT_MAX + 3);
    // Exact equality is sound here: a double represents integers up to 2^53 exactly, and with a
    // 32-bit int the partial sums stay far below that.
    EXPECT_EQ(named, 2.0 * INT_MAX + 3);
}

}  // namespace
