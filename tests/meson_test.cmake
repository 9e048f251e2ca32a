# Builds the Meson project in tests/meson against the framework one way, WAY:
#   subproject  subprojects/faktorialis linked to SOURCE_DIR, taken in by the
#               fallback of dependency() (no installed one is looked for)
#   pkg-config  the `framework` component installed from BUILD_DIR, found by
#               its faktorialis.pc (the fallback is switched off)
# then runs its program, which includes every header of HEADERS and prints
# the version macros: they must be VERSION, the CMake project's; and, where
# faktorialis-parallel was found, its program on runParallel().
#   cmake -DWAY=... -DSOURCE_DIR=... -DBUILD_DIR=... -DCONSUMER_DIR=... -DHEADERS=a.hpp,b.hpp
#         -DVERSION=... -DCXX=... -DMESON=... -P meson_test.cmake
include(${CMAKE_CURRENT_LIST_DIR}/script_helpers.cmake)
scratch_dir(work meson-${WAY})
foreach(variable IN ITEMS CXXFLAGS CPPFLAGS PKG_CONFIG_LIBDIR)
  unset(ENV{${variable}})
endforeach()
set(ENV{CXX} "${CXX}")

set(consumer "${work}/consumer")
file(COPY "${CONSUMER_DIR}/" DESTINATION "${consumer}")
string(REPLACE "," ";" headers "${HEADERS}")
set(includes "// Every framework header, by its name <faktorialis/x.hpp>.\n")
foreach(header IN LISTS headers ITEMS version.hpp)
  string(APPEND includes "#include <faktorialis/${header}>\n")
endforeach()
file(WRITE "${consumer}/headers.cpp" "${includes}")

if(WAY STREQUAL "subproject")
  file(MAKE_DIRECTORY "${consumer}/subprojects")
  file(CREATE_LINK "${SOURCE_DIR}" "${consumer}/subprojects/faktorialis" SYMBOLIC)
  set(wrap_mode forcefallback)
else()
  step(${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${work}/prefix" --component framework)
  set(ENV{PKG_CONFIG_PATH} "${work}/prefix/share/pkgconfig")
  set(wrap_mode nofallback)
endif()

step(${MESON} setup --wrap-mode=${wrap_mode} "${work}/build" "${consumer}")
step(${MESON} compile -C "${work}/build")
execute_process(COMMAND "${work}/build/app" OUTPUT_VARIABLE answer RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT answer STREQUAL "${VERSION} 120\n")
  message(FATAL_ERROR "${WAY}: the program printed '${answer}' (status ${status}), "
          "expected '${VERSION} 120'\n(left in ${work})")
endif()
# faktorialis-parallel, where tbb was found.
if(EXISTS "${work}/build/parallel_app")
  execute_process(COMMAND "${work}/build/parallel_app" OUTPUT_VARIABLE answer RESULT_VARIABLE status)
  if(NOT status EQUAL 0 OR NOT answer STREQUAL "1428571\n")
    message(FATAL_ERROR "${WAY}: parallel_app printed '${answer}' (status ${status}), "
            "expected '1428571'\n(left in ${work})")
  endif()
  set(parallel " with faktorialis-parallel")
endif()
file(REMOVE_RECURSE "${work}")
message(STATUS "meson ${WAY}: built and ran${parallel}")
