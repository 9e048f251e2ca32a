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
include(${CMAKE_CURRENT_LIST_DIR}/script_helpers.cmake)
expect_compile_cases(CXX ${CXX} SOURCE ${SOURCE} DEFINE -DFAKTORIALIS_CASE_<name>
  AT "calls_errors\\.cpp:[0-9]+" QUIET
  FLAGS -std=c++17 -fsyntax-only -Wall -Wextra -Wpedantic -I${ROOT}
  CASES ${cases})
