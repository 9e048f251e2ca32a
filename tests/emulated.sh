#!/usr/bin/env bash
# Runs the black-box tests of a native x86-64 build against the program on
# CPUs this machine isn't, under qemu-user:
#  - faktorialis cross-built for aarch64 with Debian's g++-aarch64-linux-gnu.
#    There char is unsigned and nothing is chosen at run time: the program
#    holds the baseline walk alone.
#  - the native build's own faktorialis on an x86-64 CPU with AVX but without
#    AVX2, where it must pick the baseline walk: the AVX2 one would stop with
#    an illegal instruction;
#  - the same on an x86-64 CPU with AVX2 but without AVX-512, where it must
#    pick the AVX2 walk (the emulator has no AVX-512 at all).
# Left out under emulation: program_test's full-range rows (2^31 - 2
# elements), and hostile_input_test's large inputs, whose peak memory would
# count the emulator's own; the differential test runs with fewer inputs.
#
#   tests/emulated.sh NATIVE_BUILD_DIR [CROSS_BUILD_DIR]   e.g. out/release out/aarch64
set -euo pipefail
cd "$(dirname "$0")/.."
native=$(realpath "$1")
cross=$(realpath -m "${2:-out/aarch64}")

cmake -S . -B "$cross" -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_COMPILE_WARNING_AS_ERROR=ON
cmake --build "$cross" --target faktorialis
machine=$(aarch64-linux-gnu-readelf -h "$cross/faktorialis" | sed -n 's/^ *Machine: *//p')
if [ "$machine" != AArch64 ]; then
  echo "$cross/faktorialis is not an aarch64 program: $machine" >&2
  exit 1
fi

# The tests spawn the program by its path alone, so a script runs it emulated.
emulated() { # wrapper-path emulator-and-options... program
  local wrapper=$1
  shift
  {
    echo '#!/bin/sh'
    printf 'exec'
    printf " '%s'" "$@"
    echo
  } >"$wrapper"
  chmod +x "$wrapper"
}

blackBox() { # wrapper inputs
  echo "-- $1"
  FAKTORIALIS_PROGRAM=$1 "$native/tests/program_test" --gtest_brief=1 \
    --gtest_filter='-Inputs/FullRangeTest.*'
  FAKTORIALIS_PROGRAM=$1 FAKTORIALIS_INPUTS=$2 "$native/tests/hostile_input_test" \
    --gtest_brief=1 --gtest_filter='Differential.*'
}

emulated "$cross/faktorialis-aarch64" qemu-aarch64 -L /usr/aarch64-linux-gnu "$cross/faktorialis"
blackBox "$cross/faktorialis-aarch64" 300

# Sandy Bridge: AVX, no AVX2; without the two features the emulator lacks,
# which it would warn about on standard error.
emulated "$cross/faktorialis-no-avx2" qemu-x86_64 -cpu SandyBridge,-x2apic,-tsc-deadline \
  "$native/faktorialis"
blackBox "$cross/faktorialis-no-avx2" 100

# Haswell: AVX2, no AVX-512; again without what the emulator lacks.
emulated "$cross/faktorialis-no-avx512" qemu-x86_64 \
  -cpu Haswell-noTSX,-x2apic,-tsc-deadline,-pcid,-invpcid "$native/faktorialis"
blackBox "$cross/faktorialis-no-avx512" 100
