# Installs BUILD_DIR component by component, each into a fresh prefix, and
# checks what each holds: `framework` the headers of the list HEADERS, the
# generated version.hpp, the CMake package and faktorialis.pc (with PARALLEL,
# the parallel component's targets and faktorialis-parallel.pc too); `program` the
# binary and its compressed man page; each its copyright file and changelog. Together they are the whole install: no file is
# left to a component of no name.
#   cmake -DBUILD_DIR=... -DHEADERS=a.hpp,b.hpp [-DPARALLEL=ON] -P components_test.cmake
include(${CMAKE_CURRENT_LIST_DIR}/script_helpers.cmake)
scratch_dir(work components)

string(REPLACE "," ";" headers "${HEADERS}")
list(APPEND headers version.hpp)
list(TRANSFORM headers PREPEND include/faktorialis/)
set(expected_framework ${headers} share/cmake/faktorialis/faktorialisConfig.cmake
    share/cmake/faktorialis/faktorialisConfigVersion.cmake
    share/cmake/faktorialis/faktorialisTargets.cmake share/pkgconfig/faktorialis.pc
    share/doc/libfaktorialis-dev/copyright share/doc/libfaktorialis-dev/changelog.gz)
# Where the build found TBB: the parallel component's targets and .pc file.
if(PARALLEL)
  list(APPEND expected_framework share/cmake/faktorialis/faktorialisParallelTargets.cmake
       share/pkgconfig/faktorialis-parallel.pc)
endif()
set(expected_program bin/faktorialis share/man/man1/faktorialis.1.gz
    share/doc/faktorialis/copyright share/doc/faktorialis/changelog.gz)
set(expected_all ${expected_framework} ${expected_program})
set(expected_Unspecified "")

foreach(component IN ITEMS framework program Unspecified all)
  set(prefix "${work}/${component}")
  set(install ${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${prefix}")
  if(NOT component STREQUAL "all")
    list(APPEND install --component ${component})
  endif()
  step(${install})
  file(GLOB_RECURSE installed LIST_DIRECTORIES false RELATIVE "${prefix}" "${prefix}/*")
  list(SORT installed)
  set(expected ${expected_${component}})
  list(SORT expected)
  if(NOT "${installed}" STREQUAL "${expected}")
    message(FATAL_ERROR "component ${component} installs\n  ${installed}\nexpected\n  ${expected}")
  endif()
endforeach()
file(REMOVE_RECURSE "${work}")
message(STATUS "components framework and program: ok")
