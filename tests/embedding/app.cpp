// Uses the framework from a project of its own: 5! as a Summation over an
// IntervalEnumerator, the version macros, and the parent's own `framework`.
// Prints "<major>.<minor>.<patch> 120 42". The parent's own "version.hpp"
// comes after the framework's include directories, and must be the one found.
#include <cstdio>

#include <faktorialis/intervalenumerator.hpp>
#include <faktorialis/summation.hpp>
#include <faktorialis/version.hpp>

#include "settings.hpp"
#include "version.hpp"

#ifndef PARENT_OWN_VERSION_HPP
#error "the framework's version.hpp shadows the parent's own"
#endif

#if FAKTORIALIS_VERSION_MAJOR < 1
#error "the version macros aren't numbers usable in #if"
#endif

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
    std::printf("%d.%d.%d %lld %d\n",
                FAKTORIALIS_VERSION_MAJOR,
                FAKTORIALIS_VERSION_MINOR,
                FAKTORIALIS_VERSION_PATCH,
                pr.result(),
                parentAnswer());
    return 0;
}
