// inlined_loops.cpp - computations written as users write them: a procedure
// and its enumerator as locals of an ordinary function. inlined_loops.py
// compiles this file to assembly with each compiler at -O2 and fails where
// the loop of one of the functions below calls a function: where a hook or an
// enumerator operation is no longer inlined, the walk costs several times
// the hand loop's.
#include <utility>
#include <vector>

#include "counting.hpp"
#include "intervalenumerator.hpp"
#include "linearsearch.hpp"
#include "maximumsearch.hpp"
#include "pairenumerator.hpp"
#include "rangeenumerator.hpp"
#include "summation.hpp"

namespace {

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

class Descents : public Counting<std::pair<int, int>> {
protected:
    bool cond(const std::pair<int, int>& e) const override { return e.second < e.first; }
};

}  // namespace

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

// calls with g++: PairEnumerator's calls into its source are made direct only
// after GCC's last inlining, so they stay calls (6.5 times the hand loop).
unsigned long long guardCountingOverPairs(const std::vector<int>* items)
{
    RangeEnumerator numbers(*items);
    PairEnumerator<int> pairs(numbers);
    Descents pr;
    pr.addEnumerator(&pairs);
    pr.run();
    return pr.result();
}
}
