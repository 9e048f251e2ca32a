// framework.cpp's program with only the two headers it uses: what a file
// that includes what it uses pays, against handloop.cpp.
#include <iostream>

#include "counting.hpp"
#include "intervalenumerator.hpp"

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
