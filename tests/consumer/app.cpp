// Uses the installed framework for a computation of its own: the number of
// words of at least four letters in its arguments, counted over the command
// line.
#include <cstdio>
#include <cstring>

#include <faktorialis/counting.hpp>
#include <faktorialis/rangeenumerator.hpp>

class LongWords : public Counting<char*> {
protected:
    bool cond(char* const& e) const override { return std::strlen(e) >= 4; }
};

int main(int argc, char** argv)
{
    RangeEnumerator<char**> enor(argv + 1, argv + argc);
    LongWords pr;
    pr.addEnumerator(&enor);
    pr.run();
    std::printf("%llu\n", pr.result());
    return 0;
}
