// What including the whole framework costs a user's compile: the umbrella
// header faktorialis.hpp (every public header) and one pattern, the leap
// years of an interval counted and written. handloop.cpp is the same program
// with the standard headers and a loop, used.cpp with only the two headers it
// uses; compile_cost.py times the three compiles.
#include <iostream>

#include "faktorialis.hpp"

namespace {

class LeapYear : public Counting<int> {
protected:
    bool cond(const int& y) const override { return y % 4 == 0 && (y % 100 != 0 || y % 400 == 0); }
};

unsigned long long leapYears(int from, int to)
{
    IntervalEnumerator enor(from, to);
    LeapYear pr;
    pr.addEnumerator(&enor);
    pr.run();
    return pr.result();
}

}  // namespace

int main()
{
    std::cout << "leap years: " << leapYears(1900, 2100) << '\n';
    return std::cout.flush() ? 0 : 1;
}
