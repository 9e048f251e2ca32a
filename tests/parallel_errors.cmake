# Each case of parallel_errors.cpp compiled on its own: it fails with the one
# static_assert that says why runParallel() can't split it, and no other
# error; the case `splits` compiles.
#   cmake -DCXX=<compiler> -DROOT=<headers' directory> -DSOURCE=<parallel_errors.cpp>
#         -P parallel_errors.cmake
cmake_minimum_required(VERSION 3.21)
set(cases
  "overridesFirst|overrides first\\(\\): each part starts at its own first item"
  "overridesWhileCond|overrides whileCond\\(\\): whether the walk reaches a part"
  "publicOverride|overrides whileCond\\(\\): whether the walk reaches a part"
  "overridesLoopCond|overrides loopCond\\(\\): each part is walked with the pattern's own"
  "overridesBody|overrides body\\(\\): each part's answer"
  "noPattern|splits a procedure whose pattern says how the answers of two parts join"
  "noMerge|can't split an InPlaceSummation that doesn't say how two partial results merge"
  "finalClass|reaches the procedure's hooks through a class derived from its class"
  "notCopyable|walks each part with a copy of the procedure: its class must be copy-constructible"
  "listRange|splits the enumeration into parts: the enumerator must be an IntervalEnumerator"
  "ownEnumerator|splits the enumeration into parts: the enumerator must be an IntervalEnumerator"
  "splits|")
include(${CMAKE_CURRENT_LIST_DIR}/script_helpers.cmake)
expect_compile_cases(CXX ${CXX} SOURCE ${SOURCE} DEFINE -DFAKTORIALIS_CASE=FAKTORIALIS_CASE_<name>
  FLAGS -std=c++17 -fsyntax-only -Wall -Wextra -I${ROOT}
  CASES ${cases})
