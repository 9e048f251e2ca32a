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
set(failures "")
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" case "${case}")
  list(GET case 0 name)
  list(LENGTH case parts)
  set(expected "")
  if(parts GREATER 1)
    list(GET case 1 expected)
  endif()
  execute_process(COMMAND ${CXX} -std=c++17 -fsyntax-only -Wall -Wextra -I${ROOT}
      -DFAKTORIALIS_CASE=FAKTORIALIS_CASE_${name} ${SOURCE}
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  # The messages hold semicolons, which a list would split at.
  string(REPLACE ";" "," err "${err}")
  string(REGEX MATCHALL "[^\n]*: error:[^\n]*" errors "${err}")
  list(LENGTH errors count)
  if(expected STREQUAL "")
    if(NOT status EQUAL 0)
      string(APPEND failures "${name}: doesn't compile:\n${err}\n")
    endif()
  elseif(status EQUAL 0 OR NOT count EQUAL 1 OR NOT err MATCHES "${expected}")
    string(APPEND failures "${name} (status ${status}, ${count} errors), expected '${expected}':\n${err}\n")
  endif()
endforeach()
if(failures)
  message(FATAL_ERROR "${failures}")
endif()
list(LENGTH cases count)
message(STATUS "${count} cases, each as expected")
