// Each pattern's run(), twice over one enumerator, in builds at -O2 and at
// -O3 (tests/CMakeLists.txt makes a target of each). GCC 12 takes an
// out-of-line first() or next() that only copies a member of class type onto
// another (`_cur = _from`) as leaving a local enumerator unchanged; without
// -fno-ipa-modref, which the framework target passes with GCC, the second run
// counts nothing and a walk over an enumerator whose next() is out of line
// may never end (ctest's timeout for these tests is short). The enumerators
// here say [[gnu::noinline]] to keep those calls out of line.
#include <ostream>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "counting.hpp"
#include "fixtures.hpp"
#include "linearsearch.hpp"
#include "maximumsearch.hpp"
#include "outofline.hpp"
#include "pairenumerator.hpp"
#include "summation.hpp"

namespace {

using testing_outofline::FirstOutOfLine;
using testing_outofline::NextOutOfLine;

class Negatives : public Counting<long long> {
protected:
    bool cond(const long long& e) const override { return e < 0; }
};

class Total : public Summation<long long> {
protected:
    long long func(const long long& e) const override { return e; }
    long long neutral() const override { return 0; }
    long long add(const long long& a, const long long& b) const override { return a + b; }
};

class Largest : public MaximumSearch<long long> {
protected:
    long long func(const long long& e) const override { return e; }
};

class SomeAboveEight : public LinearSearch<long long> {
protected:
    bool cond(const long long& e) const override { return e > 8; }
};

class Descents : public Counting<std::pair<long long, long long>> {
protected:
    bool cond(const std::pair<long long, long long>& e) const override
    {
        return e.second < e.first;
    }
};

// The answers of two runs of each pattern over one enumerator, in one line.
template <typename Enor>
std::string answers()
{
    Enor enor;
    std::string out;
    for (int run = 0; run < 2; ++run) {
        Negatives negatives;
        negatives.addEnumerator(&enor);
        negatives.run();
        Total total;
        total.addEnumerator(&enor);
        total.run();
        Largest largest;
        largest.addEnumerator(&enor);
        largest.run();
        SomeAboveEight above;
        above.addEnumerator(&enor);
        above.run();
        PairEnumerator<long long> pairs(enor);
        Descents descents;
        descents.addEnumerator(&pairs);
        descents.run();
        out += std::to_string(descents.result()) + " " + std::to_string(negatives.result()) + " " +
               std::to_string(total.result()) + " " + std::to_string(largest.best()) + " " +
               std::to_string(above.item()) + "; ";
    }
    return out;
}

struct WalkCase {
    const char* name;
    std::string (*walk)();
};

std::ostream& operator<<(std::ostream& os, const WalkCase& c)
{
    return os << c.name;
}

class ProcedureOptimised : public testing::TestWithParam<WalkCase> {};

TEST_P(ProcedureOptimised, EveryRunGivesTheSameAnswers)
{
    const WalkCase& c = GetParam();
    EXPECT_EQ(c.walk(), "3 3 23 9 9; 3 3 23 9 9; ");
}

INSTANTIATE_TEST_SUITE_P(Walks,
                         ProcedureOptimised,
                         testing::Values(WalkCase{"FirstOutOfLine", answers<FirstOutOfLine>},
                                         WalkCase{"NextOutOfLine", answers<NextOutOfLine>}),
                         testing_fixtures::RowName());

}  // namespace
