# Each header compiled as C++14: the compile fails with one line, the one
# that says C++17 is needed, and no other error.
#   cmake -DCXX=<compiler> -DROOT=<headers' directory> -DHEADERS=<a;b;...>
#         -P standard_test.cmake
set(failures "")
foreach(header IN LISTS HEADERS)
  execute_process(COMMAND ${CXX} -std=c++14 -fsyntax-only -x c++ ${ROOT}/${header}
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  string(REGEX MATCHALL "[^\n]*: error:[^\n]*" errors "${err}")
  list(LENGTH errors count)
  if(status EQUAL 0 OR NOT count EQUAL 1
     OR NOT err MATCHES "faktorialis needs C\\+\\+17 or later \\(-std=c\\+\\+17\\)")
    string(APPEND failures "${header} as C++14 (status ${status}, ${count} errors):\n${err}\n")
  endif()
endforeach()
if(failures)
  message(FATAL_ERROR "${failures}")
endif()
