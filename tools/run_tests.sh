#!/usr/bin/env bash
# Builds everything with warnings as errors and runs every test.
# DUSTMOOR_SANITIZE=1 builds and runs them under AddressSanitizer and
# UndefinedBehaviorSanitizer instead, in build-asan/.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
# Headless: no window and no sound device (the window tests start their own
# X server and set the driver for the programs they run).
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
# Rebuilds reuse earlier compiles where ccache is installed.
launcher=()
if command -v ccache >/dev/null 2>&1; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
if [ "${DUSTMOOR_SANITIZE:-0}" = "1" ]; then
  cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DDUSTMOOR_WERROR=ON -DDUSTMOOR_SANITIZE=ON \
        -DDUSTMOOR_BENCHMARKS=OFF "${launcher[@]}"
  cmake --build build-asan -j "$jobs"
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir build-asan --output-on-failure -j "$jobs" --timeout 600
else
  cmake -S . -B build -G Ninja -DDUSTMOOR_WERROR=ON "${launcher[@]}"
  cmake --build build -j "$jobs"
  ctest --test-dir build --output-on-failure -j "$jobs" --timeout 600
fi
