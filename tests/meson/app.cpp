// Uses the framework from a Meson project: 5! as a Summation over an
// IntervalEnumerator, and the version macros. Prints "<major>.<minor>.<patch> 120".
#include <cstdio>

#include <faktorialis/intervalenumerator.hpp>
#include <faktorialis/summation.hpp>
#include <faktorialis/version.hpp>

namespace {

class Product : public Summation<int, long long> {
protected:
    long long func(const int& e) const override { return e; }
    long long neutral() const override { return 1; }
    long long add(const long long& a, const long long& b) const override { return a * b; }
};

}  // namespace

int main()
{
    Product pr;
    IntervalEnumerator enor(2, 5);
    pr.addEnumerator(&enor);
    pr.run();
    std::printf("%d.%d.%d %lld\n",
                FAKTORIALIS_VERSION_MAJOR,
                FAKTORIALIS_VERSION_MINOR,
                FAKTORIALIS_VERSION_PATCH,
                pr.result());
    return 0;
}
