# What the test scripts run by `cmake -P` share: include() it.

# Sets `out` to a fresh, empty scratch directory under $TMPDIR (or /tmp),
# named faktorialis-<name>-<random suffix>.
function(scratch_dir out name)
  string(RANDOM LENGTH 8 suffix)
  set(dir "$ENV{TMPDIR}")
  if(NOT dir)
    set(dir /tmp)
  endif()
  set(dir "${dir}/faktorialis-${name}-${suffix}")
  file(REMOVE_RECURSE "${dir}")
  file(MAKE_DIRECTORY "${dir}")
  set(${out} "${dir}" PARENT_SCOPE)
endfunction()

# Runs the command given as the arguments; if it fails, stops the script with
# its exit status and output.
function(step)
  execute_process(COMMAND ${ARGV} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "failed (${status}): ${ARGV}\n${out}")
  endif()
endfunction()

# expect_compile_cases(CXX <compiler> SOURCE <file> DEFINE <flag> [AT <regex>]
#                      [QUIET] FLAGS <flag>... CASES <case>...)
# Compiles SOURCE once for each case, "name|message" or "name|", with FLAGS
# and DEFINE, whose <name> becomes the case's name: a case with a message
# must fail with exactly one error, which matches the message (and AT, where
# given); one without must compile, with nothing on standard error where
# QUIET. Stops the script with every case that didn't.
function(expect_compile_cases)
  cmake_parse_arguments(arg "QUIET" "CXX;SOURCE;DEFINE;AT" "FLAGS;CASES" ${ARGN})
  set(failures "")
  foreach(case IN LISTS arg_CASES)
    string(REPLACE "|" ";" case "${case}")
    list(GET case 0 name)
    list(LENGTH case parts)
    set(expected "")
    if(parts GREATER 1)
      list(GET case 1 expected)
    endif()
    string(REPLACE "<name>" "${name}" define "${arg_DEFINE}")
    execute_process(COMMAND ${arg_CXX} ${arg_FLAGS} ${define} ${arg_SOURCE}
      RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
    # The messages hold semicolons, which a list would split at.
    string(REPLACE ";" "," err "${err}")
    string(REGEX MATCHALL "[^\n]*: error:[^\n]*" errors "${err}")
    list(LENGTH errors count)
    if(expected STREQUAL "")
      if(NOT status EQUAL 0)
        string(APPEND failures "${name}: doesn't compile:\n${err}\n")
      elseif(arg_QUIET AND NOT err STREQUAL "")
        string(APPEND failures "${name}: doesn't compile quietly:\n${err}\n")
      endif()
    elseif(status EQUAL 0 OR NOT count EQUAL 1 OR NOT err MATCHES "${expected}"
           OR (arg_AT AND NOT err MATCHES "${arg_AT}"))
      string(APPEND failures "${name} (status ${status}, ${count} errors), expected '${expected}':\n${err}\n")
    endif()
  endforeach()
  if(failures)
    message(FATAL_ERROR "${failures}")
  endif()
  list(LENGTH arg_CASES count)
  message(STATUS "${count} cases, each as expected")
endfunction()
