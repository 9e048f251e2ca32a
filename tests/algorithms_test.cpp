// The function-call forms of algorithms.hpp against the class forms of the
// same computations, over an interval, a vector and a single-pass stream of
// the same items: the same answers, the same calls of the enumerator and of
// the hooks in the same order, the enumerator left at the same place, the
// same errors.
#include <array>
#include <climits>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "algorithms.hpp"
#include "fixtures.hpp"
#include "intervalenumerator.hpp"
#include "rangeenumerator.hpp"
#include "streamenumerator.hpp"
#include "walks.hpp"

namespace {

using testing_fixtures::Log;
using testing_fixtures::RowName;

// ---------------------------------------------------------------------------
// The walks: -3, -2, ..., 6 each

using testing_walks::nameOf;
using testing_walks::Source;
using testing_walks::Walk;

/// Logs every call it receives and passes it on to `inner`, itemsLeft()
/// too, so that the walk takes the path it takes over `inner`.
class Logged : public Enumerator<int> {
public:
    // Both references are kept, not copied, so the wrapped enumerator and the log have to outlive
    // this object. Because each move reaches the wrapped enumerator itself, its position after a
    // walk is the place where the walk stopped.
    Logged(Enumerator<int>& inner, Log& log) : _inner(inner), _log(log) {}
    void first() override
    {
        // The entry is written before the call is passed on, here and in the other methods, so a
        // call that throws still appears in the log.
        _log.push_back("first");
        _inner.first();
    }
    void next() override
    {
        _log.push_back("next");
        _inner.next();
    }
    bool end() const override
    {
        _log.push_back("end");
        return _inner.end();
    }
    int current() const override
    {
        _log.push_back("current");
        return _inner.current();
    }
    // Since this call leaves an entry too, a form that asks for the size at another point, or
    // another number of times, gives a log that differs from its counterpart's.
    std::size_t itemsLeft() const override
    {
        _log.push_back("itemsLeft");
        return _inner.itemsLeft();
    }

private:
    Enumerator<int>& _inner;
    Log& _log;
};

// ---------------------------------------------------------------------------
// The hooks, shared by both forms: each logs its call.

struct Hooks {
    // A reference, so the const methods below can still append to the log, and a copied Hooks
    // writes to the same one.
    Log& log;

    // The verdict arrives ready in `holds`: the caller evaluates its predicate first, then the
    // entry, such as "cond:-3", is written and the verdict handed back. Lambdas and overrides can
    // therefore log in exactly the same words.
    bool cond(const char* name, int e, bool holds) const
    {
        log.push_back(std::string(name) + ":" + std::to_string(e));
        return holds;
    }
    // Value is deduced from the argument, so a long long square or a string passes through without
    // conversion. The entry names the item, not the value: the square of -3 is logged as
    // "func:-3".
    template <typename Value>
    Value func(int e, Value value) const
    {
        log.push_back("func:" + std::to_string(e));
        return value;
    }
    // Only the right operand is logged. For the fold of -3, 0, 3 and 6 the entries are "add:-3",
    // "add:0", "add:3", "add:6", which pins the order of the fold without repeating the growing
    // text.
    std::string add(const std::string& a, const std::string& b) const
    {
        log.push_back("add:" + b);
        return a + b;
    }
};

/// A form: runs a computation on `enor` with `hooks`, and gives its answer
/// as text.
using Form = std::function<std::string(Enumerator<int>& enor, const Hooks& hooks)>;

// Used for the maximum and minimum answers. best and item are widened to long long so that one
// function serves whatever integer types an answer holds.
std::string text(bool found, long long best, long long item)
{
    return "found=" + std::to_string(static_cast<int>(found)) + " best=" + std::to_string(best) +
           " item=" + std::to_string(item);
}

// Used for the search answers, which have no best value; the number of arguments picks between
// this overload and the one above.
std::string text(bool result, int item)
{
    return "result=" + std::to_string(static_cast<int>(result)) + " item=" + std::to_string(item);
}

// A space follows each value, the last one included, so expected texts end as in "1 9 25 |end". An
// empty container gives an empty string.
template <typename Container>
std::string text(const Container& values)
{
    std::string out;
    for (const auto& value : values) {
        out += std::to_string(value) + " ";
    }
    return out;
}

// One computation in its two forms. Both must apply the same functions through Hooks, since their
// logs are compared entry by entry. The name becomes part of the test's name, so it has to be
// unique among the rows and made of letters, digits or underscores.
struct Row {
    const char* name;
    Form call;
    Form pattern;
    /// The answer, whatever the walk; "|" and where the walk was left.
    // cppcheck-suppress unusedStructMember
    const char* expected;
};

// GoogleTest finds this function by argument-dependent lookup when it prints a parameter. Without
// it a failing test would show the raw bytes of the Row, as std::function has no printed form.
void PrintTo(const Row& row, std::ostream* out)
{
    *out << row.name;
}

// ---------------------------------------------------------------------------
// The class forms

/// "<" and the multiples of 3, in place: func's value appended by add.
class TextInPlace : public InPlaceSummation<int, std::string> {
public:
    // Keeps a reference, as do the other classes here that take Hooks. The object lives inside one
    // call of a form, while runForm() holds the Hooks until that call is over.
    explicit TextInPlace(const Hooks& hooks) : _hooks(hooks) {}

protected:
    // This hook receives the item rather than a computed value, so it does the work of both func
    // and add.
    void add(std::string& result, const int& e) const override
    {
        // func has to be logged before add, because foldInPlace() computes the value first and
        // then hands it to its add lambda. Swapping the two steps would make the logs differ.
        const std::string value = _hooks.func(e, std::to_string(e));
        _hooks.log.push_back("add:" + value);
        result += value;
    }
    // A visible starting value shows up in the answer: "<" followed by -3, 0, 3 and 6 gives
    // "<-3036". A start that was dropped or used twice would be seen at once.
    std::string neutral() const override { return "<"; }
    bool cond(const int& e) const override { return _hooks.cond("cond", e, e % 3 == 0); }

private:
    const Hooks& _hooks;
};

// With no hook overridden, the log of this row holds the enumerator's calls alone.
class CountEvery : public Counting<int> {};

class CountEven : public Counting<int> {
public:
    explicit CountEven(const Hooks& hooks) : _hooks(hooks) {}

protected:
    // The remainder of a negative even number is 0 as well, so -2, 0, 2, 4 and 6 count, which
    // makes 5.
    bool cond(const int& e) const override { return _hooks.cond("cond", e, e % 2 == 0); }

private:
    const Hooks& _hooks;
};

class CountThrowing : public Counting<int> {
public:
    explicit CountThrowing(const Hooks& hooks) : _hooks(hooks) {}

protected:
    // The entry for 2 is logged before the exception leaves, and the walk has not moved on by
    // then. The enumerator therefore stays on 2, which the row expects as "on 2".
    bool cond(const int& e) const override
    {
        if (_hooks.cond("cond", e, e == 2)) {
            throw std::runtime_error("cond at 2");
        }
        return true;
    }

private:
    const Hooks& _hooks;
};

// The items from -3 to 3 cancel out, leaving 4 + 5 + 6 = 15.
class SumItems : public Summation<int> {
protected:
    int func(const int& e) const override { return e; }
    int neutral() const override { return 0; }
    int add(const int& a, const int& b) const override { return a + b; }
};

// 1 + 4 + 9 + 16 + 25 + 36 = 91. add() is left unlogged because sum() takes no such function from
// its caller, so the call form could not log it.
class SquaresOfPositive : public Summation<int, long long> {
public:
    explicit SquaresOfPositive(const Hooks& hooks) : _hooks(hooks) {}

protected:
    long long func(const int& e) const override { return _hooks.func(e, 1LL * e * e); }
    long long neutral() const override { return 0; }
    long long add(const long long& a, const long long& b) const override { return a + b; }
    bool cond(const int& e) const override { return _hooks.cond("cond", e, e > 0); }

private:
    const Hooks& _hooks;
};

// The counterpart of fold() with all its functions given: cond, func and add are each logged, so
// this pair compares the order of the three hooks for every item.
class Text : public Summation<int, std::string> {
public:
    explicit Text(const Hooks& hooks) : _hooks(hooks) {}

protected:
    std::string func(const int& e) const override { return _hooks.func(e, std::to_string(e)); }
    std::string neutral() const override { return "<"; }
    std::string add(const std::string& a, const std::string& b) const override
    {
        return _hooks.add(a, b);
    }
    bool cond(const int& e) const override { return _hooks.cond("cond", e, e % 3 == 0); }

private:
    const Hooks& _hooks;
};

class Largest : public MaximumSearch<int> {
protected:
    int func(const int& e) const override { return e; }
};

/// (e + 3) % 4 of the items but 0: ties, the earliest wins.
class LargestRest : public MaximumSearch<int> {
public:
    explicit LargestRest(const Hooks& hooks) : _hooks(hooks) {}

protected:
    // The values are 0, 1, 2 for -3, -2, -1 and 0, 1, 2, 3, 0, 1 for 1 to 6, so 4 wins with 3. The
    // filter matters: 0 would also give 3 and comes earlier, so a search that ignored cond() would
    // answer item 0.
    int func(const int& e) const override { return _hooks.func(e, (e + 3) % 4); }
    bool cond(const int& e) const override { return _hooks.cond("cond", e, e != 0); }

private:
    const Hooks& _hooks;
};

// Less in place of the default ordering turns the search into one for the minimum. Both -1 and 1
// have the absolute value 1, and the earlier item, -1, has to be kept. Without the filter, 0 would
// win.
class SmallestAbs : public MaximumSearch<int, int, Less<int>> {
public:
    explicit SmallestAbs(const Hooks& hooks) : _hooks(hooks) {}

protected:
    int func(const int& e) const override { return _hooks.func(e, std::abs(e)); }
    bool cond(const int& e) const override { return _hooks.cond("cond", e, e != 0); }

private:
    const Hooks& _hooks;
};

// No item passes the filter, so nothing is found, and the row expects best and item to read as 0.
class LargestOfNone : public MaximumSearch<int> {
public:
    explicit LargestOfNone(const Hooks& hooks) : _hooks(hooks) {}

protected:
    int func(const int& e) const override { return _hooks.func(e, e); }
    bool cond(const int& e) const override { return _hooks.cond("cond", e, false); }

private:
    const Hooks& _hooks;
};

/// The first item above `bound`.
class Above : public LinearSearch<int> {
public:
    Above(const Hooks& hooks, int bound) : _hooks(hooks), _bound(bound) {}

protected:
    // With the bound 3 the search stops on 4 and leaves the enumerator there. With 10 no item
    // qualifies, the walk reaches the end and item reads as 0.
    bool cond(const int& e) const override { return _hooks.cond("cond", e, e > _bound); }

private:
    const Hooks& _hooks;
    int _bound;
};

/// Whether every item is below `bound`.
class AllBelow : public LinearSearch<int, true> {
public:
    AllBelow(const Hooks& hooks, int bound) : _hooks(hooks), _bound(bound) {}

protected:
    // cond() states what has to hold for every item, and the search ends at the first item that
    // breaks it. With the bound 2 that is 2 itself, giving "result=0 item=2"; with 10 none does,
    // giving "result=1 item=0".
    bool cond(const int& e) const override { return _hooks.cond("cond", e, e < _bound); }

private:
    const Hooks& _hooks;
    int _bound;
};

class CopyEvery : public Copying<int> {};

// The set shows that the result container is the one asked for: -3, -1, 1, 3 and 5 give 9, 1, 1, 9
// and 25, which it keeps as 1, 9 and 25.
class OddSquares : public Copying<int, long long, std::set<long long>> {
public:
    explicit OddSquares(const Hooks& hooks) : _hooks(hooks) {}

protected:
    long long func(const int& e) const override { return _hooks.func(e, 1LL * e * e); }
    // The test is against 0 because the remainder of a negative odd number is -1: comparing with 1
    // would lose -3 and -1.
    bool cond(const int& e) const override { return _hooks.cond("cond", e, e % 2 != 0); }

private:
    const Hooks& _hooks;
};

class NegativesTimesTen : public Partitioning<int> {
public:
    explicit NegativesTimesTen(const Hooks& hooks) : _hooks(hooks) {}

protected:
    // func applies to the items on both sides, so the rejected ones come out as 0, 10, ..., 60 and
    // not as 0 to 6.
    int func(const int& e) const override { return _hooks.func(e, e * 10); }
    bool cond(const int& e) const override { return _hooks.cond("cond", e, e < 0); }

private:
    const Hooks& _hooks;
};

// Without a func override the items are stored unchanged and no func entry is logged, which
// matches partition() called with a condition alone.
class NegativesOnly : public Partitioning<int> {
public:
    explicit NegativesOnly(const Hooks& hooks) : _hooks(hooks) {}

protected:
    bool cond(const int& e) const override { return _hooks.cond("cond", e, e < 0); }

private:
    const Hooks& _hooks;
};

class EvenSquares : public Writing<int> {
public:
    // The ", " is written after each value, the last included, so the row expects the text to end
    // in a comma and a space.
    EvenSquares(const Hooks& hooks, std::ostream& out) : Writing<int>(out, ", "), _hooks(hooks) {}

protected:
    int func(const int& e) const override { return _hooks.func(e, e * e); }
    bool cond(const int& e) const override { return _hooks.cond("cond", e, e % 2 == 0); }

private:
    const Hooks& _hooks;
};

// Returns the very object it was given, so that a row can write run(pr, enor).result(). The
// parameter is a non-const reference, which makes the caller name the procedure: the answers read
// afterwards, such as item(), live in it.
template <typename Procedure>
Procedure& run(Procedure& procedure, Enumerator<int>& enor)
{
    procedure.addEnumerator(&enor);
    procedure.run();
    return procedure;
}

// ---------------------------------------------------------------------------
// The rows

std::string written(unsigned long long count, const std::ostringstream& out)
{
    // Count and text share one string so that a row checks both: five squares written give "5:"
    // and then the text.
    return std::to_string(count) + ":" + out.str();
}

// Keep the size in step with the rows: too many are a compile error, but too few leave
// value-initialised rows with a null name and empty forms. The calls are mostly unqualified and
// are found through the namespace of the enumerator argument.
const std::array<Row, 21> kRows{{
    {"CountEvery",
     [](Enumerator<int>& enor, const Hooks& /*hooks*/) { return std::to_string(count(enor)); },
     [](Enumerator<int>& enor, const Hooks& /*hooks*/) {
         CountEvery pr;
         return std::to_string(run(pr, enor).result());
     },
     "10|end"},
    {"CountEven",
     [](Enumerator<int>& enor, const Hooks& hooks) {
         return std::to_string(
             count(enor, [&](int e) { return hooks.cond("cond", e, e % 2 == 0); }));
     },
     [](Enumerator<int>& enor, const Hooks& hooks) {
         CountEven pr(hooks);
         return std::to_string(run(pr, enor).result());
     },
     "5|end"},
    {"CountThrowing",
     [](Enumerator<int>& enor, const Hooks& hooks) {
         // The lambda has to log and throw just as CountThrowing::cond() does, message included,
         // since that message is part of the compared answer.
         return std::to_string(count(enor, [&](int e) {
             if (hooks.cond("cond", e, e == 2)) {
                 throw std::runtime_error("cond at 2");
             }
             return true;
         }));
     },
     [](Enumerator<int>& enor, const Hooks& hooks) {
         CountThrowing pr(hooks);
         return std::to_string(run(pr, enor).result());
     },
     "threw cond at 2|on 2"},
    {"SumItems",
     [](Enumerator<int>& enor, const Hooks& /*hooks*/) { return std::to_string(sum(enor)); },
     [](Enumerator<int>& enor, const Hooks& /*hooks*/) {
         SumItems pr;
         return std::to_string(run(pr, enor).result());
     },
     "15|end"},
    {"SumSquaresOfPositive",
     [](Enumerator<int>& enor, const Hooks& hooks) {
         return std::to_string(sum(
             enor,
             [&](int e) { return hooks.func(e, 1LL * e * e); },
             [&](int e) { return hooks.cond("cond", e, e > 0); }));
     },
     [](Enumerator<int>& enor, const Hooks& hooks) {
         SquaresOfPositive pr(hooks);
         return std::to_string(run(pr, enor).result());
     },
     "91|end"},
    {"FoldText",
     [](Enumerator<int>& enor, const Hooks& hooks) {
         // The functions are passed in the order add, func, cond, but for an item they run as
         // cond, func, add; the logs show the running order.
         return fold(
             enor,
             std::string("<"),
             [&](const std::string& a, const std::string& b) { return hooks.add(a, b); },
             [&](int e) { return hooks.func(e, std::to_string(e)); },
             [&](int e) { return hooks.cond("cond", e, e % 3 == 0); });
     },
     [](Enumerator<int>& enor, const Hooks& hooks) {
         Text pr(hooks);
         return run(pr, enor).result();
     },
     "<-3036|end"},
    {"FoldInPlace",
     [](Enumerator<int>& enor, const Hooks& hooks) {
         // The add lambda gets func's value, already computed, and changes the result through a
         // reference. The answer has to equal that of FoldText.
         return foldInPlace(
             enor,
             std::string("<"),
             [&](std::string& result, const std::string& value) {
                 hooks.log.push_back("add:" + value);
                 result += value;
             },
             [&](int e) { return hooks.func(e, std::to_string(e)); },
             [&](int e) { return hooks.cond("cond", e, e % 3 == 0); });
     },
     [](Enumerator<int>& enor, const Hooks& hooks) {
         TextInPlace pr(hooks);
         return run(pr, enor).result();
     },
     "<-3036|end"},
    {"MaximumItem",
     [](Enumerator<int>& enor, const Hooks& /*hooks*/) {
         const auto answer = maximum(enor);
         return text(answer.found, answer.best, answer.item);
     },
     [](Enumerator<int>& enor, const Hooks& /*hooks*/) {
         Largest pr;
         run(pr, enor);
         return text(pr.found(), pr.best(), pr.item());
     },
     "found=1 best=6 item=6|end"},
    {"MaximumTies",
     [](Enumerator<int>& enor, const Hooks& hooks) {
         const auto answer = maximum(
             enor,
             [&](int e) { return hooks.func(e, (e + 3) % 4); },
             [&](int e) { return hooks.cond("cond", e, e != 0); });
         return text(answer.found, answer.best, answer.item);
     },
     [](Enumerator<int>& enor, const Hooks& hooks) {
         LargestRest pr(hooks);
         run(pr, enor);
         return text(pr.found(), pr.best(), pr.item());
     },
     "found=1 best=3 item=4|end"},
    {"MinimumTies",
     [](Enumerator<int>& enor, const Hooks& hooks) {
         const auto answer = minimum(
             enor,
             [&](int e) { return hooks.func(e, std::abs(e)); },
             [&](int e) { return hooks.cond("cond", e, e != 0); });
         return text(answer.found, answer.best, answer.item);
     },
     [](Enumerator<int>& enor, const Hooks& hooks) {
         SmallestAbs pr(hooks);
         run(pr, enor);
         return text(pr.found(), pr.best(), pr.item());
     },
     "found=1 best=1 item=-1|end"},
    {"MaximumOfNone",
     [](Enumerator<int>& enor, const Hooks& hooks) {
         const auto answer = maximum(
             enor,
             [&](int e) { return hooks.func(e, e); },
             [&](int e) { return hooks.cond("cond", e, false); });
         return text(answer.found, answer.best, answer.item);
     },
     [](Enumerator<int>& enor, const Hooks& hooks) {
         LargestOfNone pr(hooks);
         run(pr, enor);
         return text(pr.found(), pr.best(), pr.item());
     },
     "found=0 best=0 item=0|end"},
    {"FindFound",
     [](Enumerator<int>& enor, const Hooks& hooks) {
         const auto answer = find(enor, [&](int e) { return hooks.cond("cond", e, e > 3); });
         return text(answer.result, answer.item);
     },
     [](Enumerator<int>& enor, const Hooks& hooks) {
         Above pr(hooks, 3);
         run(pr, enor);
         return text(pr.result(), pr.item());
     },
     "result=1 item=4|on 4"},
    {"FindNone",
     [](Enumerator<int>& enor, const Hooks& hooks) {
         const auto answer = find(enor, [&](int e) { return hooks.cond("cond", e, e > 10); });
         return text(answer.result, answer.item);
     },
     [](Enumerator<int>& enor, const Hooks& hooks) {
         Above pr(hooks, 10);
         run(pr, enor);
         return text(pr.result(), pr.item());
     },
     "result=0 item=0|end"},
    {"AllHold",
     [](Enumerator<int>& enor, const Hooks& hooks) {
         const auto answer = all(enor, [&](int e) { return hooks.cond("cond", e, e < 10); });
         return text(answer.result, answer.item);
     },
     [](Enumerator<int>& enor, const Hooks& hooks) {
         AllBelow pr(hooks, 10);
         run(pr, enor);
         return text(pr.result(), pr.item());
     },
     "result=1 item=0|end"},
    {"AllFail",
     [](Enumerator<int>& enor, const Hooks& hooks) {
         const auto answer = all(enor, [&](int e) { return hooks.cond("cond", e, e < 2); });
         return text(answer.result, answer.item);
     },
     [](Enumerator<int>& enor, const Hooks& hooks) {
         AllBelow pr(hooks, 2);
         run(pr, enor);
         return text(pr.result(), pr.item());
     },
     "result=0 item=2|on 2"},
    {"CopyEvery",
     [](Enumerator<int>& enor, const Hooks& /*hooks*/) { return text(copy(enor)); },
     [](Enumerator<int>& enor, const Hooks& /*hooks*/) {
         CopyEvery pr;
         return text(run(pr, enor).result());
     },
     "-3 -2 -1 0 1 2 3 4 5 6 |end"},
    {"CopyIntoSet",
     [](Enumerator<int>& enor, const Hooks& hooks) {
         // Qualified because of the explicit template argument: before C++20, argument-dependent
         // lookup alone does not find a template called in this way.
         return text(faktorialis::copy<std::set<long long>>(
             enor,
             [&](int e) { return hooks.func(e, 1LL * e * e); },
             [&](int e) { return hooks.cond("cond", e, e % 2 != 0); }));
     },
     [](Enumerator<int>& enor, const Hooks& hooks) {
         OddSquares pr(hooks);
         return text(run(pr, enor).result());
     },
     "1 9 25 |end"},
    {"PartitionItems",
     [](Enumerator<int>& enor, const Hooks& hooks) {
         const auto parts = partition(enor, [&](int e) { return hooks.cond("cond", e, e < 0); });
         return text(parts.accepted) + "/ " + text(parts.rejected);
     },
     [](Enumerator<int>& enor, const Hooks& hooks) {
         NegativesOnly pr(hooks);
         run(pr, enor);
         return text(pr.accepted()) + "/ " + text(pr.rejected());
     },
     "-3 -2 -1 / 0 1 2 3 4 5 6 |end"},
    {"Partition",
     [](Enumerator<int>& enor, const Hooks& hooks) {
         const auto parts = partition(
             enor,
             [&](int e) { return hooks.func(e, e * 10); },
             [&](int e) { return hooks.cond("cond", e, e < 0); });
         return text(parts.accepted) + "/ " + text(parts.rejected);
     },
     [](Enumerator<int>& enor, const Hooks& hooks) {
         NegativesTimesTen pr(hooks);
         run(pr, enor);
         return text(pr.accepted()) + "/ " + text(pr.rejected());
     },
     "-30 -20 -10 / 0 10 20 30 40 50 60 |end"},
    {"Write",
     [](Enumerator<int>& enor, const Hooks& hooks) {
         std::ostringstream out;
         const auto count = write(
             out,
             enor,
             [&](int e) { return hooks.func(e, e * e); },
             [&](int e) { return hooks.cond("cond", e, e % 2 == 0); },
             ", ");
         return written(count, out);
     },
     [](Enumerator<int>& enor, const Hooks& hooks) {
         std::ostringstream out;
         EvenSquares pr(hooks, out);
         return written(run(pr, enor).result(), out);
     },
     "5:4, 0, 4, 16, 36, |end"},
    {"WriteFails",
     [](Enumerator<int>& enor, const Hooks& hooks) {
         // A stream with a null buffer starts out with badbit set, so the first write fails. The
         // odd -3 is filtered out, so -2 is the first value to be written: the error calls it item
         // 1, counting values and not items walked, and the enumerator stays on -2.
         std::ostream out(nullptr);
         return std::to_string(write(
             out,
             enor,
             [&](int e) { return hooks.func(e, e * e); },
             [&](int e) { return hooks.cond("cond", e, e % 2 == 0); },
             ", "));
     },
     [](Enumerator<int>& enor, const Hooks& hooks) {
         std::ostream out(nullptr);
         EvenSquares pr(hooks, out);
         return std::to_string(run(pr, enor).result());
     },
     "threw item 1: write error: the stream had failed|on -2"},
}};

/// Runs `form` on a fresh enumerator of `walk`, logged into `log`: its
/// answer or the exception's what(), then "|" and where the enumerator was
/// left.
std::string runForm(const Form& form, Walk walk, Log& log)
{
    // A new source for each run matters most for the single-pass stream: a second form on the same
    // one would find its items already consumed.
    Source source(walk);
    Logged enor(source.enor(), log);
    // Declared outside the try block, as the enumerators are, so that they still exist when the
    // place of the stop is read after an exception.
    const Hooks hooks{log};
    std::string answer;
    try {
        // The assignment happens only if the form returns, so the answer is either the form's text
        // or "threw " with the message, never a mixture.
        answer = form(enor, hooks);
    } catch (const std::exception& e) {
        answer = std::string("threw ") + e.what();
    }
    // Read from the wrapped enumerator and not through Logged, so that this inspection adds no
    // entries to the log under comparison.
    const Enumerator<int>& inner = source.enor();
    // current() is asked for only when the walk is not at its end, where there is an item to give.
    return answer + "|" + (inner.end() ? "end" : "on " + std::to_string(inner.current()));
}

// The parameter is a tuple because testing::Combine() produces one for each pairing of a row with
// a walk.
class CallAgainstClass : public testing::TestWithParam<std::tuple<Row, Walk>> {};

TEST_P(CallAgainstClass, SameAnswersCallsAndErrors)
{
    const auto& [row, walk] = GetParam();
    Log callLog;
    Log classLog;
    // Each form gets its own source and its own log, so neither can affect what the other sees.
    const std::string call = runForm(row.call, walk, callLog);
    const std::string pattern = runForm(row.pattern, walk, classLog);
    EXPECT_EQ(call, row.expected);
    // Together with the comparison above, this ties the class form to the expected text too. A
    // mistake shared by both forms still fails the first comparison.
    EXPECT_EQ(call, pattern);
    EXPECT_EQ(callLog, classLog);
    // Two empty logs would be equal, so this makes sure that the comparison above had calls to
    // compare.
    EXPECT_FALSE(callLog.empty());
}

struct CallName {
    // Joins the row's name and the walk's. GoogleTest requires the names to be unique within the
    // suite, and the pair of the two is.
    std::string operator()(const testing::TestParamInfo<std::tuple<Row, Walk>>& info) const
    {
        return std::string(std::get<0>(info.param).name) + nameOf(std::get<1>(info.param));
    }
};

// 21 rows over 3 kinds of walk make 63 tests.
INSTANTIATE_TEST_SUITE_P(
    Forms,
    CallAgainstClass,
    testing::Combine(testing::ValuesIn(kRows),
                     testing::Values(Walk::INTERVAL, Walk::VECTOR, Walk::STREAM)),
    CallName());

// ---------------------------------------------------------------------------
// What only the calls have

/// Whether count() takes an E: only a mutable enumerator, so that the calls
/// are no candidates beside the std algorithms of the same names.
template <typename E, typename = void>
struct Countable : std::false_type {
};
// Chosen when the call of count() is well-formed for an E; otherwise substitution fails quietly
// and the primary template answers false. This works only as long as count() rejects a type in its
// declaration, since an error inside its body would stop the compilation.
template <typename E>
struct Countable<E, std::void_t<decltype(faktorialis::count(std::declval<E>()))>> : std::true_type {
};
// With a reference type std::declval gives an lvalue, and without one an rvalue, so this covers
// both a named enumerator and a temporary.
static_assert(Countable<IntervalEnumerator&>::value && Countable<IntervalEnumerator>::value);
static_assert(Countable<Enumerator<int>&>::value);
// A walk calls first() and next(), which are not const.
static_assert(!Countable<const IntervalEnumerator&>::value, "a const one can't be walked");
static_assert(!Countable<std::vector<int>&>::value && !Countable<int>::value);
static_assert(!Countable<std::vector<int>::iterator>::value);

TEST(Calls, TakeTheFuncBeforeTheCond)
{
    // A lone function is taken as func, so the items are mapped and not filtered.
    EXPECT_EQ(copy(IntervalEnumerator(0, 3), [](int x) { return x * x; }),
              (std::vector<int>{0, 1, 4, 9}));
    std::ostringstream out;
    // With no separator given, each value is followed by a newline.
    EXPECT_EQ(write(out, IntervalEnumerator(1, 3), [](int x) { return 10 * x; }), 3U);
    EXPECT_EQ(out.str(), "10\n20\n30\n");
    const auto isEven = [](int e) { return e % 2 == 0; };
    // To give only a condition, `itself` has to fill func's place.
    EXPECT_EQ(copy(IntervalEnumerator(1, 6), faktorialis::itself, isEven),
              (std::vector<int>{2, 4, 6}));
    // The same isEven as above, now in func's place: it filters nothing, and its answers for 1, 2
    // and 3 become the stored values.
    EXPECT_EQ(faktorialis::copy<std::vector<bool>>(IntervalEnumerator(1, 3), isEven),
              (std::vector<bool>{false, true, false}));
    std::ostringstream listed;
    // everyItem fills cond's place so that the separator, the last argument, can be reached.
    write(listed, IntervalEnumerator(1, 3), faktorialis::itself, faktorialis::everyItem, ", ");
    EXPECT_EQ(listed.str(), "1, 2, 3, ");
}

// sum()'s type where none is named: integers in the widest of their
// signedness, bools counted, floating point as it is.
static_assert(
    std::is_same_v<decltype(sum(std::declval<RangeEnumerator<const int*>&>())), long long>);
static_assert(
    std::is_same_v<decltype(sum(std::declval<RangeEnumerator<const short*>&>())), long long>);
static_assert(std::is_same_v<decltype(sum(std::declval<RangeEnumerator<const unsigned*>&>())),
                             unsigned long long>);
static_assert(std::is_same_v<decltype(sum(std::declval<RangeEnumerator<const bool*>&>())),
                             unsigned long long>);
static_assert(
    std::is_same_v<decltype(sum(std::declval<RangeEnumerator<const signed char*>&>())), long long>);
static_assert(std::is_same_v<decltype(sum(std::declval<RangeEnumerator<const float*>&>())), float>);
static_assert(std::is_same_v<decltype(sum(std::declval<RangeEnumerator<const std::string*>&>())),
                             std::string>);
// Naming a type replaces the widening: the sum is then an int, with int's range.
static_assert(
    std::is_same_v<decltype(faktorialis::sum<int>(std::declval<IntervalEnumerator&>())), int>);

TEST(Calls, SumIntegersWithoutOverflow)
{
    const std::vector<int> ints{INT_MAX, INT_MAX, 3};
    // Adding in int would overflow at the second item; the widened sum holds 2 * INT_MAX + 3.
    EXPECT_EQ(sum(RangeEnumerator(ints)), 2LL * INT_MAX + 3);
    const std::vector<unsigned> naturals{UINT_MAX, UINT_MAX};
    EXPECT_EQ(sum(RangeEnumerator(naturals)), 2ULL * UINT_MAX);
    const std::vector<signed char> bytes{-100, -100, -100};
    EXPECT_EQ(sum(RangeEnumerator(bytes)), -300);
    const std::vector<bool> flags{true, false, true, true};
    EXPECT_EQ(sum(RangeEnumerator(flags)), 3U);
    // Each product fits an int, the largest being 100000 * 20000 = 2000000000, while the sum,
    // 20000 * 5000050000, needs long long.
    EXPECT_EQ(sum(IntervalEnumerator(1, 100000), [](int e) { return e * 20000; }),
              100001000000000LL);
    // Named: in that type, each value converted to it.
    EXPECT_EQ(faktorialis::sum<int>(IntervalEnumerator(1, 4)), 10);
    // The lambda divides integers, so the values are 0, 1, 1 and 2 before they become double: the
    // sum is 4.0, not 5.0.
    EXPECT_EQ(faktorialis::sum<double>(IntervalEnumerator(1, 4), [](int e) { return e / 2; }), 4.0);
    const std::vector<long long> big{1LL << 40, 1};
    // With a 32-bit unsigned, 2 to the power 40 converts to 0, which leaves 0 + 1 = 1.
    EXPECT_EQ(faktorialis::sum<unsigned>(RangeEnumerator(big)), 1U);
}

TEST(Calls, FoldValuesAndFoldInPlace)
{
    const std::vector<std::string> words{"to", "be", "or", "not", "to", "be"};
    // One enumerator serves the three folds below, so each of them has to start again from the
    // first word.
    RangeEnumerator enor(words);
    // The lengths 2, 2, 2, 3, 2 and 2 add up to 13.
    EXPECT_EQ(
        fold(enor, std::size_t(0), std::plus<>(), [](const std::string& w) { return w.size(); }),
        13U);
    // With no func the lambda gets the word itself. m[w] creates a missing entry as 0, so the
    // first sight of a word makes it 1.
    const auto counts = foldInPlace(
        enor, std::map<std::string, int>(), [](auto& m, const std::string& w) { ++m[w]; });
    EXPECT_EQ(counts, (std::map<std::string, int>{{"be", 2}, {"not", 1}, {"or", 1}, {"to", 2}}));
    // The condition sees the word, not its length: "or" is dropped, and the lengths 2, 2, 3, 2 and
    // 2 are appended to "|".
    const auto lengths = foldInPlace(
        enor,
        std::string("|"),
        [](std::string& text, std::size_t n) { text += std::to_string(n); },
        [](const std::string& w) { return w.size(); },
        [](const std::string& w) { return w != "or"; });
    EXPECT_EQ(lengths, "|22322");
}

TEST(Calls, TakeATemporaryEnumerator)
{
    // 7 * 142 = 994 is the last multiple of 7 up to 1000.
    EXPECT_EQ(count(IntervalEnumerator(1, 1000), [](int e) { return e % 7 == 0; }), 142U);
    const auto best = minimum(IntervalEnumerator(-5, 5), [](int e) { return e * e; });
    // Read after the temporary enumerator is gone, so the answer must hold the item itself and not
    // refer into the enumerator.
    EXPECT_EQ(best.item, 0);
}

TEST(Calls, KeepTheStateOfAMutableLambdaAcrossTheItems)
{
    IntervalEnumerator enor(1, 10);
    int seen = 0;
    // Being const, this object can't be called itself, since its call operator is mutable; count()
    // has to work on a copy. That copy must last for the whole walk, to count 3, 6 and 9: a new
    // copy per item would see 1 each time and count none.
    const auto everyThird = [seen](int /*e*/) mutable { return ++seen % 3 == 0; };
    EXPECT_EQ(count(enor, everyThird), 3U);
    // The caller's lambda is the one passed, copied once per call.
    EXPECT_EQ(count(enor, everyThird), 3U);
    // The lambda captured `seen` by value, so the local variable is not touched.
    EXPECT_EQ(seen, 0);
}

TEST(Calls, LeaveTheEnumeratorOnTheDecidingItem)
{
    std::istringstream in("1 3 8 5 6");
    StreamEnumerator<int> enor(in);
    const auto even = find(enor, [](int e) { return e % 2 == 0; });
    // An ASSERT, which ends the test here: had nothing been found, the next() below would step
    // beyond the end.
    ASSERT_TRUE(even.result);
    enor.next();
    // find() stops on 8, so one step gives 5. Had it already moved on, this would read 6, and a
    // single-pass stream offers no way back.
    EXPECT_EQ(enor.current(), 5);
}

}  // namespace
