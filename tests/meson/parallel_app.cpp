// Uses the framework's faktorialis-parallel from Meson: the multiples of 7 in
// [1, 10^7], counted by runParallel() on oneTBB. Prints "1428571".
#include <cstdio>

#include <faktorialis/intervalenumerator.hpp>
#include <faktorialis/parallel.hpp>

class MultiplesOfSeven : public Counting<int> {
protected:
    bool cond(const int& e) const override { return e % 7 == 0; }
};

int main()
{
    IntervalEnumerator enor(1, 10000000);
    MultiplesOfSeven pr;
    runParallel(pr, enor);
    std::printf("%llu\n", pr.result());
}
