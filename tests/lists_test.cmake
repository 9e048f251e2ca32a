# The lists against the tree: HEADERS must name every *.hpp at the root and
# under detail/ (headers.txt), EXAMPLES every examples/*.cpp by its name
# (examples/examples.txt), each once and nothing else; and faktorialis.hpp
# must include every public header of HEADERS but those of PARALLEL_HEADERS,
# which need oneTBB.
#   cmake -DROOT=<source dir> -DHEADERS=<a;b;...> -DPARALLEL_HEADERS=<a;...>
#         -DEXAMPLES=<a;b;...> -P lists_test.cmake
cmake_minimum_required(VERSION 3.21)
file(GLOB headers RELATIVE "${ROOT}" "${ROOT}/*.hpp")
file(GLOB_RECURSE internals RELATIVE "${ROOT}" "${ROOT}/detail/*.hpp")
file(GLOB examples RELATIVE "${ROOT}/examples" "${ROOT}/examples/*.cpp")
list(TRANSFORM examples REPLACE "[.]cpp$" "")

set(failures "")
# compare(<list file> <listed> <in the tree>): what one of them lacks, and
# what the list names twice.
function(compare file listed found)
  foreach(name IN LISTS found)
    if(NOT name IN_LIST listed)
      string(APPEND failures "${name} is in the tree but not in ${file}\n")
    endif()
  endforeach()
  set(seen "")
  foreach(name IN LISTS listed)
    if(NOT name IN_LIST found)
      string(APPEND failures "${file} names '${name}', which is not in the tree\n")
    elseif(name IN_LIST seen)
      string(APPEND failures "${file} names ${name} twice\n")
    endif()
    list(APPEND seen "${name}")
  endforeach()
  set(failures "${failures}" PARENT_SCOPE)
endfunction()
compare(headers.txt "${HEADERS}" "${headers};${internals}")
compare(examples/examples.txt "${EXAMPLES}" "${examples}")

# faktorialis.hpp includes every public header of headers.txt (those outside
# detail/, itself and those on oneTBB left out), each once, and nothing else.
set(public "${HEADERS}")
list(FILTER public EXCLUDE REGEX "^detail/|^faktorialis[.]hpp$")
if(PARALLEL_HEADERS)
  list(REMOVE_ITEM public ${PARALLEL_HEADERS})
endif()
file(STRINGS "${ROOT}/faktorialis.hpp" umbrella REGEX "^#include ")
list(TRANSFORM umbrella REPLACE "^#include \"([^\"]*)\".*$" "\\1")
compare(faktorialis.hpp "${umbrella}" "${public}")
if(failures)
  message(FATAL_ERROR "${failures}")
endif()
list(LENGTH HEADERS header_count)
list(LENGTH EXAMPLES example_count)
message(STATUS "${header_count} headers and ${example_count} examples, each in its list")
