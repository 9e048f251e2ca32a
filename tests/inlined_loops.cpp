// inlined_loops.cpp - computations written as users write them: a procedure
// and its enumerator as locals of an ordinary function. inlined_loops.py
// compiles this file to assembly with each compiler at -O2 and fails where
// the loop of one of the functions below calls a function: where a hook or an
// enumerator operation is no longer inlined, the walk costs several times
// the hand loop's.
#include <optional>
#include <utility>
#include <vector>

#include "algorithms.hpp"
#include "composedenumerator.hpp"
#include "counting.hpp"
#include "intervalenumerator.hpp"
#include "linearsearch.hpp"
#include "maximumsearch.hpp"
#include "mergeenumerator.hpp"
#include "pairenumerator.hpp"
#include "rangeenumerator.hpp"
#include "summation.hpp"

// The classes have external linkage, as a user's have: Clang's inliner
// gives functions of internal linkage a bonus that users' code doesn't get.

class Sum : public Summation<int, long long> {
protected:
    long long func(const int& e) const override { return e; }
    long long neutral() const override { return 0; }
    long long add(const long long& a, const long long& b) const override { return a + b; }
};

class MultiplesOfSeven : public Counting<int> {
protected:
    bool cond(const int& e) const override { return e % 7 == 0; }
};

class FirstNegative : public LinearSearch<int> {
protected:
    bool cond(const int& e) const override { return e < 0; }
};

// An enumerator of the user's own: the squares of 0..n-1.
class Squares : public Enumerator<long long> {
public:
    explicit Squares(long long n) : _n(n) {}
    void first() override { _i = 0; }
    void next() override { ++_i; }
    bool end() const override { return _i >= _n; }
    long long current() const override { return _i * _i; }

private:
    long long _n;
    long long _i = 0;
};

class LargestOddSquare : public MaximumSearch<long long> {
protected:
    long long func(const long long& e) const override { return e; }
    bool cond(const long long& e) const override { return e % 2 != 0; }
};

class Largest : public MaximumSearch<int> {
protected:
    int func(const int& e) const override { return e; }
};

class AllNonNegative : public LinearSearch<int, true> {
protected:
    bool cond(const int& e) const override { return e >= 0; }
};

class Descents : public Counting<std::pair<int, int>> {
protected:
    bool cond(const std::pair<int, int>& e) const override { return e.second < e.first; }
};

class ByValue : public MergeEnumerator<int, int> {
public:
    using MergeEnumerator::MergeEnumerator;

protected:
    int key(const int& e) const override { return e; }
};

using Numbers = RangeEnumerator<std::vector<int>::const_iterator>;

class NamedByValue : public MergeEnumerator<int, int, Numbers> {
public:
    using MergeEnumerator::MergeEnumerator;

protected:
    int key(const int& e) const override { return e; }
};

class InBoth : public Counting<std::pair<std::optional<int>, std::optional<int>>> {
protected:
    bool cond(const std::pair<std::optional<int>, std::optional<int>>& e) const override
    {
        return e.first && e.second;
    }
};

// The running difference x2 - x1, x3 - x2, ... of a source, written as
// composedenumerator.hpp teaches it, and the sum of its rises.
class Differences : public ComposedEnumerator<Differences, int, int> {
public:
    using ComposedEnumerator::ComposedEnumerator;
    void start(Borrowed<int>& numbers)
    {
        numbers.first();
        if (!numbers.end()) {
            _last = numbers.current();
            step(numbers);
        }
    }
    void step(Borrowed<int>& numbers)
    {
        numbers.next();
        if (!numbers.end()) {
            const int e = numbers.current();
            _difference = e - _last;
            _last = e;
        }
    }
    bool ended(const Borrowed<int>& numbers) const { return numbers.end(); }
    int item(const Borrowed<int>& /*numbers*/) const { return _difference; }

private:
    int _last = 0;
    int _difference = 0;
};

class TotalRise : public Summation<int, long long> {
protected:
    long long func(const int& e) const override { return e; }
    long long neutral() const override { return 0; }
    long long add(const long long& a, const long long& b) const override { return a + b; }
    bool cond(const int& e) const override { return e > 0; }
};

// The functions the check reads, by these names. A line `// calls with
// <compiler>: <why>` before one says that its loop is known to call with that
// compiler: the check then reports it and fails once the loop calls nothing,
// so that the line goes as soon as the fault does. A line `// calls nothing:
// <why>` says that the function must hold no call at all, outside its loop
// too.
extern "C" {

long long guardSummationOverRange(const std::vector<int>* items)
{
    RangeEnumerator enor(*items);
    Sum pr;
    pr.addEnumerator(&enor);
    pr.run();
    return pr.result();
}

unsigned long long guardCountingOverInterval(int from, int to)
{
    IntervalEnumerator enor(from, to);
    MultiplesOfSeven pr;
    pr.addEnumerator(&enor);
    pr.run();
    return pr.result();
}

bool guardLinearSearchOverVector(const std::vector<int>* items)
{
    RangeEnumerator enor(*items);
    FirstNegative pr;
    pr.addEnumerator(&enor);
    pr.run();
    return pr.result();
}

long long guardMaximumSearchOverOwn(long long n)
{
    Squares enor(n);
    LargestOddSquare pr;
    pr.addEnumerator(&enor);
    pr.run();
    return pr.best();
}

// calls nothing: in a flattened function GCC kept the enumerator's first() a
// call, the cursor in memory and the loop unvectorised (2 times
// std::max_element at -O3) until run() called it through the local pointer.
[[gnu::flatten]] int guardFlattenedMaximumSearchOverVector(const std::vector<int>* items)
{
    RangeEnumerator enor(*items);
    Largest pr;
    pr.addEnumerator(&enor);
    pr.run();
    return pr.best();
}

// Ten procedures in one function, as bench/codesize.cpp runs them.
// calls nothing: GCC stops inlining early in a function whose estimated size
// passes its large-function-insns (2700), counting run()'s copies of the step
// that fold away only later; an addEnumerator() left a call then hid the
// enumerators, and every call of them stayed a call (1.9 times the hand
// loops' code) until addEnumerator() was always inlined.
long long guardTenProcedures(const std::vector<int>* items, int from, int to)
{
    long long answer = 0;
    RangeEnumerator range0(*items);
    Sum pr0;
    pr0.addEnumerator(&range0);
    pr0.run();
    answer += pr0.result();
    IntervalEnumerator interval1(from, to);
    Sum pr1;
    pr1.addEnumerator(&interval1);
    pr1.run();
    answer += pr1.result();
    RangeEnumerator range2(*items);
    MultiplesOfSeven pr2;
    pr2.addEnumerator(&range2);
    pr2.run();
    answer += static_cast<long long>(pr2.result());
    IntervalEnumerator interval3(from, to);
    MultiplesOfSeven pr3;
    pr3.addEnumerator(&interval3);
    pr3.run();
    answer += static_cast<long long>(pr3.result());
    RangeEnumerator range4(*items);
    Largest pr4;
    pr4.addEnumerator(&range4);
    pr4.run();
    answer += pr4.best();
    IntervalEnumerator interval5(from, to);
    Largest pr5;
    pr5.addEnumerator(&interval5);
    pr5.run();
    answer += pr5.best();
    RangeEnumerator range6(*items);
    FirstNegative pr6;
    pr6.addEnumerator(&range6);
    pr6.run();
    answer += pr6.item();
    IntervalEnumerator interval7(from, to);
    FirstNegative pr7;
    pr7.addEnumerator(&interval7);
    pr7.run();
    answer += pr7.item();
    RangeEnumerator range8(*items);
    AllNonNegative pr8;
    pr8.addEnumerator(&range8);
    pr8.run();
    answer += pr8.result() ? 1 : 0;
    IntervalEnumerator interval9(from, to);
    AllNonNegative pr9;
    pr9.addEnumerator(&interval9);
    pr9.run();
    answer += pr9.result() ? 1 : 0;
    return answer;
}

// GCC made PairEnumerator's calls into its source direct only after its last
// inlining, so they stayed calls (6.5 times the hand loop), until they went
// through the source's class as given to the constructor.
unsigned long long guardCountingOverPairs(const std::vector<int>* items)
{
    RangeEnumerator numbers(*items);
    PairEnumerator<int> pairs(numbers);
    Descents pr;
    pr.addEnumerator(&pairs);
    pr.run();
    return pr.result();
}

// As PairEnumerator's, the merge's calls into its sources (1.7 times the
// hand loop with GCC until they went through the sources' class).
unsigned long long guardCountingOverMerge(const std::vector<int>* a, const std::vector<int>* b)
{
    RangeEnumerator left(*a);
    RangeEnumerator right(*b);
    ByValue merged(left, right);
    InBoth pr;
    pr.addEnumerator(&merged);
    pr.run();
    return pr.result();
}

// The sources' class named, MergeEnumerator<int, int, Numbers>: their calls
// and key() inlined with both compilers. A call the compilers don't inline
// that takes the address of the merge's members (the order error's, once)
// keeps the merge in memory, its key() and the sources' calls out of line.
unsigned long long guardCountingOverNamedMerge(const std::vector<int>* a, const std::vector<int>* b)
{
    RangeEnumerator left(*a);
    RangeEnumerator right(*b);
    NamedByValue merged(left, right);
    InBoth pr;
    pr.addEnumerator(&merged);
    pr.run();
    return pr.result();
}

// A composition of one's own over any Enumerator<int>. Its calls into the
// source stayed calls: Clang re-runs its inliner at most four times on a
// function once a call in it has become direct, and Summation's hooks each
// took one round (16 times the hand loop); GCC found the source's object
// only after its last inlining (8 times).
long long guardSummationOverDifferences(const std::vector<int>* items)
{
    RangeEnumerator numbers(*items);
    Differences steps(numbers);
    TotalRise pr;
    pr.addEnumerator(&steps);
    pr.run();
    return pr.result();
}

// The same computations as function calls (algorithms.hpp) with lambdas.

long long guardSumCallOverRange(const std::vector<int>* items)
{
    return sum(RangeEnumerator(*items), [](int e) { return 1LL * e; });
}

long long guardSumWidenedCallOverRange(const std::vector<int>* items)
{
    return sum(RangeEnumerator(*items));
}

long long guardFoldCallOverRange(const std::vector<int>* items)
{
    return fold(RangeEnumerator(*items), 0LL, [](long long a, long long b) { return a + b; });
}

unsigned long long guardCountCallOverInterval(int from, int to)
{
    return count(IntervalEnumerator(from, to), [](int e) { return e % 7 == 0; });
}

bool guardFindCallOverVector(const std::vector<int>* items)
{
    return find(RangeEnumerator(*items), [](int e) { return e < 0; }).result;
}

bool guardAllCallOverInterval(int from, int to)
{
    return all(IntervalEnumerator(from, to), [](int e) { return e % 1000 != 999; }).result;
}

long long guardMaximumCallOverOwn(long long n)
{
    Squares enor(n);
    return maximum(
               enor, [](long long e) { return e; }, [](long long e) { return e % 2 != 0; })
        .best;
}

long long guardMinimumCallOverOwn(long long n)
{
    Squares enor(n);
    return minimum(enor, [](long long e) { return 1000 - e % 1000; }).item;
}
}
