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
