// hidden_run.cpp - runHidden(), out of sight of the tests that call it.
#include "hidden_run.hpp"

#include <cstddef>
#include <string>
#include <tuple>

#include "greater.hpp"
#include "less.hpp"

// The body stays in this translation unit, so a caller that includes only the header compiles a
// plain call and can't inline the hooks from there. The explicit instantiations below emit the
// code that those calls link to.
template <typename Item, typename Value, typename Compare, bool optimist>
void runHidden(Procedure<Item, Value, Compare, optimist>& procedure)
{
    procedure.run();
}

// A type combination without a line here fails at link time, even in a test that only passes
// Path::Visible, since runOn() compiles both branches. A derived procedure needs its Procedure
// base listed, not its own class.
template void runHidden(Procedure<int, int, Greater<int>, false>&);
template void runHidden(Procedure<int, long long, Greater<long long>, false>&);
template void runHidden(Procedure<int, long long, Less<long long>, false>&);
template void runHidden(Procedure<int, unsigned long long, Greater<unsigned long long>, false>&);
template void runHidden(Procedure<int, bool, Greater<bool>, false>&);
template void runHidden(Procedure<int, bool, Greater<bool>, true>&);
template void
runHidden(Procedure<std::string, unsigned long long, Greater<unsigned long long>, false>&);
// On 64-bit Linux std::size_t is unsigned long, a type distinct from unsigned long long, so the
// instantiation above doesn't cover it.
template void runHidden(Procedure<std::string, std::size_t, Greater<std::size_t>, false>&);
template void runHidden(Procedure<std::string, int, Greater<int>, false>&);
template void runHidden(Procedure<std::string, bool, Greater<bool>, false>&);
template void runHidden(Procedure<std::tuple<std::string, int>,
                                  unsigned long long,
                                  Greater<unsigned long long>,
                                  false>&);
template void runHidden(Procedure<std::tuple<std::string, int>, int, Greater<int>, false>&);
