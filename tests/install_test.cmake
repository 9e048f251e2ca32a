# Installs the project from BUILD_DIR into a fresh prefix, then configures,
# builds and runs the consumer project from a copy outside the source tree.
#   cmake -DBUILD_DIR=... -DCONSUMER_DIR=... -DCXX=... -DGENERATOR=... -DHEADERS=a.hpp,b.hpp \
#         [-DPARALLEL=ON] -P install_test.cmake
# With PARALLEL, the consumer's parallel_app, on the component parallel, runs too.
include(${CMAKE_CURRENT_LIST_DIR}/script_helpers.cmake)
scratch_dir(work install-test)

step(${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${work}/prefix")
# HEADERS: the framework's headers, separated by commas.
string(REPLACE "," ";" headers "${HEADERS}")
list(TRANSFORM headers PREPEND include/faktorialis/)
foreach(installed IN ITEMS bin/faktorialis ${headers})
  if(NOT EXISTS "${work}/prefix/${installed}")
    message(FATAL_ERROR "not installed: ${installed}")
  endif()
endforeach()

file(COPY "${CONSUMER_DIR}/" DESTINATION "${work}/consumer")
step(${CMAKE_COMMAND} -S "${work}/consumer" -B "${work}/build" -G "${GENERATOR}"
     -DCMAKE_CXX_COMPILER=${CXX} -DCMAKE_PREFIX_PATH=${work}/prefix)
step(${CMAKE_COMMAND} --build "${work}/build")
execute_process(COMMAND "${work}/build/app" a four letters in words of any size
                OUTPUT_VARIABLE answer RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT answer STREQUAL "4\n")
  message(FATAL_ERROR "consumer printed '${answer}' (status ${status}), expected '4'")
endif()
# The parallel component, where this build had TBB.
if(PARALLEL)
  execute_process(COMMAND "${work}/build/parallel_app" OUTPUT_VARIABLE answer RESULT_VARIABLE status)
  if(NOT status EQUAL 0 OR NOT answer STREQUAL "1428571\n")
    message(FATAL_ERROR "parallel_app printed '${answer}' (status ${status}), expected '1428571'")
  endif()
endif()
execute_process(COMMAND "${work}/prefix/bin/faktorialis" INPUT_FILE "${CONSUMER_DIR}/input.txt"
                OUTPUT_VARIABLE answer RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT answer STREQUAL "termeszetes szam: faktorialis:120\n")
  message(FATAL_ERROR "installed faktorialis printed '${answer}' (status ${status})")
endif()
file(REMOVE_RECURSE "${work}")
message(STATUS "installed, consumed and ran: ok")
