#!/bin/sh
# Runs the program under valgrind's memcheck on a few inputs, including a
# failed write; any memcheck error, or an unexpected exit status, fails.
set -u
program=$1
failed=0

check() { # expected-status input [redirection target for stdout]
  expected=$1 input=$2 out=${3:-/dev/null}
  printf '%s' "$input" | valgrind -q --error-exitcode=99 --leak-check=full \
    --errors-for-leak-kinds=definite,indirect "$program" >"$out" 2>"$log"
  status=$?
  if [ "$status" != "$expected" ] || grep -q '^==[0-9]*==' "$log"; then
    echo "memcheck: input '$input' (stdout $out): status $status, expected $expected" >&2
    cat "$log" >&2
    failed=1
  fi
}

log=$(mktemp)
trap 'rm -f "$log"' EXIT
check 0 '5
'
check 0 '13
'
check 0 '34'
check 0 'abc'
check 0 ''
check 0 '   -99999999999999999999x'
check 1 '5
' /dev/full
exit $failed
