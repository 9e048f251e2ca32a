// codesize.cpp - the machine code one user function takes for ten different
// procedures, against the same ten computations written as hand loops. Built
// as an object file only (the codesize_objects target); compare the two
// functions' sizes with
//
//   nm -C --size-sort --print-size out/release/bench/CMakeFiles/codesize_objects.dir/codesize.cpp.o
//
// tenProcedures() runs every procedure on locals, as a user writes it;
// tenLoops() computes the same ten answers with loops and std algorithms.
#include <algorithm>
#include <numeric>
#include <vector>

#include "counting.hpp"
#include "intervalenumerator.hpp"
#include "less.hpp"
#include "linearsearch.hpp"
#include "maximumsearch.hpp"
#include "rangeenumerator.hpp"
#include "summation.hpp"

// No anonymous namespace: the classes and functions have external linkage,
// as a user's do (internal linkage changes what the inliners do).

class EvenCount : public Counting<int> {
protected:
    bool cond(const int& e) const override { return e % 2 == 0; }
};

class NegativeCount : public Counting<int> {
protected:
    bool cond(const int& e) const override { return e < 0; }
};

class Sum : public Summation<int, long long> {
protected:
    long long func(const int& e) const override { return e; }
    long long neutral() const override { return 0; }
    long long add(const long long& a, const long long& b) const override { return a + b; }
};

class SquareSum : public Summation<int, long long> {
protected:
    // The 1LL makes the product a long long before it can overflow an int: 46341 * 46341 is
    // 2147488281, above the largest 32-bit int.
    long long func(const int& e) const override { return 1LL * e * e; }
    long long neutral() const override { return 0; }
    long long add(const long long& a, const long long& b) const override { return a + b; }
};

class Largest : public MaximumSearch<int> {
protected:
    int func(const int& e) const override { return e; }
};

class SmallestSquare : public MaximumSearch<int, long long, Less<long long>> {
protected:
    long long func(const int& e) const override { return 1LL * e * e; }
};

class FirstNegative : public LinearSearch<int> {
protected:
    bool cond(const int& e) const override { return e < 0; }
};

class FirstMultipleOfSeven : public LinearSearch<int> {
protected:
    bool cond(const int& e) const override { return e % 7 == 0; }
};

// The condition is the negation of FirstNegative's, so over the same vector both searches are
// decided by the same item.
class AllNonNegative : public LinearSearch<int, true> {
protected:
    bool cond(const int& e) const override { return e >= 0; }
};

class AllOdd : public LinearSearch<int, true> {
protected:
    // The test is != 0 and not == 1 because the remainder of a negative odd number is -1.
    bool cond(const int& e) const override { return e % 2 != 0; }
};

// With v = {4, -3, 7} and n = 3 the terms are 1, 0, 8, 14, 7, 1, -3, 0, 0 and 0, which makes 28.
long long tenProcedures(const std::vector<int>& v, int n)
{
    long long answer = 0;
    RangeEnumerator items0(v);
    EvenCount pr0;
    pr0.addEnumerator(&items0);
    pr0.run();
    answer += static_cast<long long>(pr0.result());
    IntervalEnumerator interval1(1, n);
    NegativeCount pr1;
    pr1.addEnumerator(&interval1);
    pr1.run();
    answer += static_cast<long long>(pr1.result());
    RangeEnumerator items2(v);
    Sum pr2;
    pr2.addEnumerator(&items2);
    pr2.run();
    answer += pr2.result();
    IntervalEnumerator interval3(1, n);
    SquareSum pr3;
    pr3.addEnumerator(&interval3);
    pr3.run();
    answer += pr3.result();
    RangeEnumerator items4(v);
    Largest pr4;
    pr4.addEnumerator(&items4);
    pr4.run();
    answer += pr4.best();
    IntervalEnumerator interval5(1, n);
    SmallestSquare pr5;
    pr5.addEnumerator(&interval5);
    pr5.run();
    // Adds the number whose square is smallest, not the square itself; for n of 1 or more that is
    // 1.
    answer += pr5.item();
    RangeEnumerator items6(v);
    FirstNegative pr6;
    pr6.addEnumerator(&items6);
    pr6.run();
    answer += pr6.item();
    IntervalEnumerator interval7(1, n);
    FirstMultipleOfSeven pr7;
    pr7.addEnumerator(&interval7);
    pr7.run();
    // Adds 7 once n reaches 7; below that no item decides and item() is 0.
    answer += pr7.item();
    RangeEnumerator items8(v);
    AllNonNegative pr8;
    pr8.addEnumerator(&items8);
    pr8.run();
    answer += pr8.result() ? 1 : 0;
    IntervalEnumerator interval9(1, n);
    AllOdd pr9;
    pr9.addEnumerator(&interval9);
    pr9.run();
    answer += pr9.result() ? 1 : 0;
    return answer;
}

long long tenLoops(const std::vector<int>& v, int n)
{
    long long answer = 0;
    answer += std::count_if(v.begin(), v.end(), [](int e) { return e % 2 == 0; });
    // The counter is a long long so that i <= n can become false even where n is the largest int.
    for (long long i = 1; i <= n; ++i) {
        answer += i < 0 ? 1 : 0;
    }
    // The type of 0LL is the type accumulate sums in; a plain 0 would add up in int.
    answer += std::accumulate(v.begin(), v.end(), 0LL);
    for (long long i = 1; i <= n; ++i) {
        answer += i * i;
    }
    // max_element returns end() for an empty vector, which must not be dereferenced; 0 matches
    // what best() gives where no item qualified.
    answer += v.empty() ? 0 : *std::max_element(v.begin(), v.end());
    // -1 means nothing found yet, which no square can equal, so the first number is always taken.
    long long best = -1;
    int bestItem = 0;
    for (long long i = 1; i <= n; ++i) {
        if (best < 0 || i * i < best) {
            best = i * i;
            bestItem = static_cast<int>(i);
        }
    }
    answer += bestItem;
    const auto negative = std::find_if(v.begin(), v.end(), [](int e) { return e < 0; });
    // The 0 for no negative item matches the Item() that the search answers where nothing decided.
    answer += negative != v.end() ? *negative : 0;
    for (long long i = 1; i <= n; ++i) {
        if (i % 7 == 0) {
            answer += i;
            break;
        }
    }
    answer += std::all_of(v.begin(), v.end(), [](int e) { return e >= 0; }) ? 1 : 0;
    // Starts true, so an empty range counts as all odd; from n = 2 on, the loop stops at 2 with
    // false.
    bool allOdd = true;
    for (long long i = 1; i <= n; ++i) {
        if (i % 2 == 0) {
            allOdd = false;
            break;
        }
    }
    answer += allOdd ? 1 : 0;
    return answer;
}
