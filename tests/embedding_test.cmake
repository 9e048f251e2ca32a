# Takes the framework into the project in tests/embedding one way, WAY:
#   add_subdirectory  a copy of the project with ./faktorialis linked to SOURCE_DIR
#   fetchcontent      FetchContent_Declare with SOURCE_DIR: nothing to download
#   find_package      the `framework` component installed from BUILD_DIR
#   pkg-config        the same install, compiled with only pkg-config's flags
# then builds it without a build type, runs its program and checks that the
# project's `all` and `cmake --install` hold nothing of ours. Every header is
# included as <faktorialis/x.hpp>; from the build tree by its bare name as
# well, while installed no bare name reaches the framework, and the parent's
# own version.hpp is never shadowed by ours.
#   cmake -DWAY=... -DSOURCE_DIR=... -DBUILD_DIR=... -DPARENT_DIR=... -DHEADERS=a.hpp,b.hpp
#         -DVERSION=... -DCXX=... -DGENERATOR=... [-DPKG_CONFIG=...] -P embedding_test.cmake
include(${CMAKE_CURRENT_LIST_DIR}/script_helpers.cmake)
scratch_dir(work ${WAY})
# The parent's settings are its own: nothing from the environment either.
foreach(variable IN ITEMS CXXFLAGS CPPFLAGS CMAKE_BUILD_TYPE CMAKE_EXPORT_COMPILE_COMMANDS
        CMAKE_PREFIX_PATH PKG_CONFIG_LIBDIR)
  unset(ENV{${variable}})
endforeach()

function(fail what)
  message(FATAL_ERROR "${WAY}: ${what}\n(left in ${work})")
endfunction()

# The files under `dir`, relative to it, sorted.
function(files_under dir out)
  file(GLOB_RECURSE found LIST_DIRECTORIES false RELATIVE "${dir}" "${dir}/*")
  list(SORT found)
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

set(parent "${work}/parent")
file(COPY "${PARENT_DIR}/" DESTINATION "${parent}")
string(REPLACE "," ";" headers "${HEADERS}")
set(installed_way FALSE)
if(WAY STREQUAL "find_package" OR WAY STREQUAL "pkg-config")
  set(installed_way TRUE)
endif()
set(includes "// Every framework header by its name <faktorialis/x.hpp>; from the build\n"
    "// tree also by the bare name, which installed headers don't answer to.\n"
    "#include <faktorialis/version.hpp>\n")
foreach(header IN LISTS headers)
  string(APPEND includes "#include <faktorialis/${header}>\n")
  if(installed_way)
    string(APPEND includes "#if __has_include(\"${header}\")\n"
           "#error \"the bare name ${header} reaches the installed framework\"\n#endif\n")
  else()
    string(APPEND includes "#include \"${header}\"\n")
  endif()
endforeach()
file(WRITE "${parent}/headers.cpp" ${includes})

if(installed_way)
  set(prefix "${work}/prefix")
  step(${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${prefix}" --component framework)
  # The three places that carry the version agree.
  set(PACKAGE_FIND_VERSION 1.0)
  include("${prefix}/share/cmake/faktorialis/faktorialisConfigVersion.cmake")
  if(NOT PACKAGE_VERSION STREQUAL VERSION)
    fail("the package version file says ${PACKAGE_VERSION}, the project ${VERSION}")
  endif()
endif()

set(build "${work}/build")
if(WAY STREQUAL "pkg-config")
  set(ENV{PKG_CONFIG_PATH} "${prefix}/share/pkgconfig")
  foreach(query IN ITEMS modversion cflags libs)
    execute_process(COMMAND ${PKG_CONFIG} --${query} faktorialis RESULT_VARIABLE status
                    OUTPUT_VARIABLE ${query} OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT status EQUAL 0)
      fail("pkg-config --${query} faktorialis failed (${status})")
    endif()
  endforeach()
  if(NOT modversion STREQUAL VERSION)
    fail("pkg-config says version ${modversion}, the project ${VERSION}")
  endif()
  if(NOT libs STREQUAL "")
    fail("a header-only framework needs no libraries, pkg-config says '${libs}'")
  endif()
  separate_arguments(cflags UNIX_COMMAND "${cflags}")
  file(MAKE_DIRECTORY "${build}/bin")
  step(${CXX} -std=c++20 -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast
       -Wconversion -Werror ${cflags} "-I${parent}/own" "${parent}/app.cpp" "${parent}/framework.cpp"
       "${parent}/headers.cpp" -o "${build}/bin/app")
  set(app "${build}/bin/app")
else()
  set(configure ${CMAKE_COMMAND} -S "${parent}" -B "${build}" -G "${GENERATOR}"
      -DCMAKE_CXX_COMPILER=${CXX} -DFAKTORIALIS_WAY=${WAY} -DEXPECTED_VERSION=${VERSION})
  if(WAY STREQUAL "add_subdirectory")
    file(CREATE_LINK "${SOURCE_DIR}" "${parent}/faktorialis" SYMBOLIC)
  elseif(WAY STREQUAL "fetchcontent")
    list(APPEND configure -DFAKTORIALIS_SOURCE=${SOURCE_DIR})
  else()
    list(APPEND configure -DCMAKE_PREFIX_PATH=${prefix})
  endif()
  step(${configure})
  step(${CMAKE_COMMAND} --build "${build}")
  set(app "${build}/app")

  # `all` built the parent's targets and none of ours; no packages of ours.
  files_under("${build}" built)
  foreach(file IN LISTS built)
    get_filename_component(name "${file}" NAME)
    if(name MATCHES "^faktorialis(_libcxx)?$|_test$|_bench$|^handloop$|^compile_commands.json$|^CPack")
      fail("the parent's build made ${file}")
    endif()
  endforeach()
  # No tests of ours joined the parent's one.
  execute_process(COMMAND ${CMAKE_CTEST_COMMAND} -N WORKING_DIRECTORY "${build}"
                  OUTPUT_VARIABLE listed)
  if(NOT listed MATCHES "Total Tests: 1\n")
    fail("the parent's ctest lists tests:\n${listed}")
  endif()
  # The parent's install is the parent's program alone.
  step(${CMAKE_COMMAND} --install "${build}" --prefix "${work}/parent-prefix")
  files_under("${work}/parent-prefix" installed)
  if(NOT installed STREQUAL "bin/app")
    fail("the parent's install holds: ${installed}")
  endif()
endif()

execute_process(COMMAND "${app}" OUTPUT_VARIABLE answer RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT answer STREQUAL "${VERSION} 120 42\n")
  fail("the program printed '${answer}' (status ${status}), expected '${VERSION} 120 42'")
endif()
file(REMOVE_RECURSE "${work}")
message(STATUS "${WAY}: built, ran and left the parent as it was")
