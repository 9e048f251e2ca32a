// framework.cpp's program written with the standard headers and a loop: the
// yardstick of what including the framework costs a compile.
#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

namespace {

bool leapYear(int y)
{
    return y % 4 == 0 && (y % 100 != 0 || y % 400 == 0);
}

unsigned long long leapYears(int from, int to)
{
    unsigned long long count = 0;
    for (int y = from; y <= to; ++y) {
        count += leapYear(y) ? 1 : 0;
    }
    return count;
}

}  // namespace

int main()
{
    std::cout << "leap years: " << leapYears(1900, 2100) << '\n';
    return std::cout.flush() ? 0 : 1;
}
