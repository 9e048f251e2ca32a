#!/usr/bin/env bash
# Cross-builds faktorialis for aarch64 with Debian's g++-aarch64-linux-gnu and
# runs the black-box tests of a native build against it under qemu-user. There
# char is unsigned and nothing is chosen at run time: the program holds the
# baseline walk alone. Left out under emulation: program_test's full-range
# rows (2^31 - 2 elements), and hostile_input_test's large inputs, whose peak
# memory would count the emulator's own; the differential test runs with
# fewer inputs.
#
#   tests/aarch64.sh NATIVE_BUILD_DIR [CROSS_BUILD_DIR]   e.g. out/release out/aarch64
set -euo pipefail
cd "$(dirname "$0")/.."
native=$(realpath "$1")
cross=$(realpath -m "${2:-out/aarch64}")
sysroot=/usr/aarch64-linux-gnu

cmake -S . -B "$cross" -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_COMPILE_WARNING_AS_ERROR=ON
cmake --build "$cross" --target faktorialis
machine=$(aarch64-linux-gnu-readelf -h "$cross/faktorialis" | sed -n 's/^ *Machine: *//p')
if [ "$machine" != AArch64 ]; then
  echo "$cross/faktorialis is not an aarch64 program: $machine" >&2
  exit 1
fi

# The tests spawn the program by its path alone, so a script runs it emulated.
wrapper=$cross/faktorialis-qemu
printf '#!/bin/sh\nexec qemu-aarch64 -L "%s" "%s"\n' "$sysroot" "$cross/faktorialis" >"$wrapper"
chmod +x "$wrapper"

export FAKTORIALIS_PROGRAM=$wrapper
"$native/tests/program_test" --gtest_brief=1 --gtest_filter='-Inputs/FullRangeTest.*'
FAKTORIALIS_INPUTS=300 "$native/tests/hostile_input_test" --gtest_brief=1 \
  --gtest_filter='Differential.*'
