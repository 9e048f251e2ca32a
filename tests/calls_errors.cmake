# Each case of calls_errors.cpp compiled on its own: it fails with the one
# static_assert that names the call and says what it expected, at the line of
# the case, and no other error; the case `accepted` compiles.
#   cmake -DCXX=<compiler> -DROOT=<headers' directory> -DSOURCE=<calls_errors.cpp>
#         -P calls_errors.cmake
cmake_minimum_required(VERSION 3.21)
set(cond "cond must take the item and return bool")
set(cases
  "countCond|faktorialis::count\\(enor, cond\\): ${cond}"
  "findCond|faktorialis::find\\(enor, cond\\): ${cond}"
  "allCond|faktorialis::all\\(enor, cond\\): ${cond}"
  "sumCond|faktorialis::sum\\(enor, func, cond\\): ${cond}"
  "maximumCond|faktorialis::maximum\\(enor, func, cond\\): ${cond}"
  "minimumCond|faktorialis::minimum\\(enor, func, cond\\): ${cond}"
  "foldAdd|faktorialis::fold\\(enor, neutral, add, func, cond\\): add must be callable as add\\(const Value&, const Value&\\) -> Value"
  "foldFunc|faktorialis::fold\\(enor, neutral, add, func, cond\\): func must be callable as func\\(const Item&\\) -> Value"
  "foldCond|faktorialis::fold\\(enor, neutral, add, func, cond\\): ${cond}"
  "foldInPlaceFunc|faktorialis::foldInPlace\\(enor, start, add, func, cond\\): func must be callable as func\\(const Item&\\)"
  "foldInPlaceAdd|faktorialis::foldInPlace\\(enor, start, add, func, cond\\): add must be callable as add\\(Value& result, func\\(item\\)\\)"
  "foldInPlaceByValue|faktorialis::foldInPlace\\(enor, start, add, func, cond\\): add must take the result as Value& and change it"
  "foldInPlaceCond|faktorialis::foldInPlace\\(enor, start, add, func, cond\\): ${cond}"
  "copyFunc|faktorialis::copy\\(enor, func, cond\\): the first lambda is the func, the value copied, and this one returns bool, to copy the items that have a property, call copy\\(enor, faktorialis::itself, cond\\)"
  "copyFuncIntoSet|faktorialis::copy\\(enor, func, cond\\): the first lambda is the func"
  "copyCond|faktorialis::copy\\(enor, func, cond\\): ${cond}"
  "partitionCond|faktorialis::partition\\(enor, cond\\): ${cond}"
  "partitionFunc|faktorialis::partition\\(enor, func, cond\\): the first lambda is the func, the value kept, and this one returns bool, to split the items themselves, call partition\\(enor, cond\\)"
  "partitionFuncCond|faktorialis::partition\\(enor, func, cond\\): ${cond}"
  "writeFunc|faktorialis::write\\(out, enor, func, cond, separator\\): the first lambda is the func, the value written, and this one returns bool, to write the items that have a property, call write\\(out, enor, faktorialis::itself, cond\\)"
  "writeCond|faktorialis::write\\(out, enor, func, cond, separator\\): ${cond}"
  "togetherNoProcedure|faktorialis::runTogether\\(enor, procedures...\\): each procedure must be a Procedure, not const, whose Item is the enumerator's"
  "togetherItem|faktorialis::runTogether\\(enor, procedures...\\): each procedure must be a Procedure"
  "togetherConst|faktorialis::runTogether\\(enor, procedures...\\): each procedure must be a Procedure"
  "togetherWriting|faktorialis::runTogether\\(enor, procedures...\\): a Writing or RecordWriting flushes and checks its stream after its walk"
  "togetherNoCall|faktorialis::together\\(enor, calls...\\): each call must be one of faktorialis::calls"
  "togetherCountCond|faktorialis::calls::count\\(cond\\): ${cond}"
  "togetherCopyFunc|faktorialis::calls::copy\\(func, cond\\): the first lambda is the func"
  "togetherFoldAdd|faktorialis::calls::fold\\(neutral, add, func, cond\\): add must be callable as add\\(const Value&, const Value&\\) -> Value"
  "togetherFoldInPlaceByValue|faktorialis::calls::foldInPlace\\(start, add, func, cond\\): add must take the result as Value& and change it"
  "accepted|")
set(failures "")
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" case "${case}")
  list(GET case 0 name)
  list(LENGTH case parts)
  set(expected "")
  if(parts GREATER 1)
    list(GET case 1 expected)
  endif()
  execute_process(COMMAND ${CXX} -std=c++17 -fsyntax-only -Wall -Wextra -Wpedantic -I${ROOT}
      -DFAKTORIALIS_CASE_${name} ${SOURCE}
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  # The messages hold semicolons, which a list would split at.
  string(REPLACE ";" "," err "${err}")
  string(REGEX MATCHALL "[^\n]*: error:[^\n]*" errors "${err}")
  list(LENGTH errors count)
  if(expected STREQUAL "")
    if(NOT status EQUAL 0 OR NOT err STREQUAL "")
      string(APPEND failures "${name}: doesn't compile quietly:\n${err}\n")
    endif()
  elseif(status EQUAL 0 OR NOT count EQUAL 1 OR NOT err MATCHES "${expected}"
         OR NOT err MATCHES "calls_errors\\.cpp:[0-9]+")
    string(APPEND failures "${name} (status ${status}, ${count} errors), expected '${expected}':\n${err}\n")
  endif()
endforeach()
if(failures)
  message(FATAL_ERROR "${failures}")
endif()
list(LENGTH cases count)
message(STATUS "${count} cases, each as expected")
