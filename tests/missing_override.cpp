// Must not compile with this project's warnings and -Werror: a hook that
// overrides without `override` is a warning there, so that a misspelt hook,
// which overrides nothing, can't pass unnoticed as written with it. Compiled
// only by the test missing_override, which expects the warning.
#include "counting.hpp"

class Evens : public Counting<int> {
protected:
    // cppcheck-suppress missingOverride
    bool cond(const int& e) const { return e % 2 == 0; }  // NOLINT: the case tested
};

unsigned long long evens()
{
    Evens pr;
    return pr.result();
}
