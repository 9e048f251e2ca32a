// hidden_run.hpp - runs a procedure where the compiler can't see its dynamic
// type nor that of its enumerator, so that the tests cover run() both ways:
// called on an object whose type the test sees (every hook inlined where the
// optimiser can) and through a base reference from another translation unit
// (every hook a virtual call).
#ifndef FAKTORIALIS_TESTS_HIDDEN_RUN_HPP
#define FAKTORIALIS_TESTS_HIDDEN_RUN_HPP

#include <ostream>

#include "procedure.hpp"

/// procedure.run(), called in hidden_run.cpp. Defined there for the
/// procedure types the tests use.
template <typename Item, typename Value, typename Compare, bool optimist>
void runHidden(Procedure<Item, Value, Compare, optimist>& procedure);

/// How a test runs its procedure.
enum class Path { Visible, Hidden };

inline void PrintTo(Path path, std::ostream* os)
{
    *os << (path == Path::Visible ? "Visible" : "Hidden");
}

/// Runs `procedure` on `path`: directly on the object, or through runHidden().
template <typename P>
void runOn(Path path, P& procedure)
{
    if (path == Path::Visible) {
        procedure.run();
    } else {
        runHidden(procedure);
    }
}

#endif
