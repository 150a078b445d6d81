#!/usr/bin/env bash
# Builds everything with warnings as errors and runs every test: the gcc
# build (build/) and its tests, the same tests under AddressSanitizer and
# UndefinedBehaviorSanitizer (build-asan/), the programs built with clang
# (build-clang/), the kept end-to-end runs with the three builds' programs,
# whose hash files must be the same byte for byte (tools/compare_builds.sh),
# and a short run of every fuzz target (tools/fuzz.sh smoke, build-fuzz/).
# DUSTMOOR_SANITIZE=1 builds and runs the sanitizer build's tests alone.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
# Headless: no window and no sound device (the window tests start their own
# X server and set the driver for the programs they run).
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1
# Rebuilds reuse earlier compiles where ccache is installed.
launcher=()
if command -v ccache >/dev/null 2>&1; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi

step() { echo "== $* ($(date +%T))"; }

# The gcc and clang builds with line tables only (-g1) in place of full debug
# information: the same code (gcc's -g never changes it) and failures still
# name file and line, for about a third less compile time of a test source.
line_tables=(-DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG")

# The paced network runs of the real programs (network_runs_tests, each case
# in a network namespace of its own) take minutes, most of it waiting on
# their frames' deadlines. They run beside the other tests, as many at once
# as there are cores, while the other tests run at the lowest priority
# (nice 19): a paced run gets a core as soon as it wants one, so that the
# busy tests beside it cannot make it miss a screen it waits for. Their
# output comes after the other tests'.
paced='^network_runs_tests\.'

# run_ctest FOLDER [EXCLUDED]: the tests of a build folder but those whose
# names match the pattern EXCLUDED.
run_ctest() {
  local folder=$1 excluded=${2:-}
  local paced_only=(-R "$paced")
  [ -z "$excluded" ] || paced_only+=(-E "$excluded")
  local paced_log
  paced_log=$(mktemp /tmp/dustmoor-paced-XXXXXX)
  ctest --test-dir "$folder" --output-on-failure -j "$jobs" --timeout 600 "${paced_only[@]}" >"$paced_log" 2>&1 &
  local paced_pid=$! status=0
  nice -n 19 ctest --test-dir "$folder" --output-on-failure -j "$jobs" --timeout 600 -E "$paced${excluded:+|$excluded}" ||
    status=1
  wait "$paced_pid" || status=1
  echo "-- the paced network runs, beside the tests above:"
  cat "$paced_log"
  rm -f "$paced_log"
  return $status
}

sanitizer_tests() {
  step "the sanitizer build and its tests (build-asan/)"
  # Line tables only (-g1): the sanitizers' reports still give file and line,
  # and the build compiles and links a good part faster than with full -g.
  cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DDUSTMOOR_WERROR=ON -DDUSTMOOR_SANITIZE=ON \
        -DDUSTMOOR_BENCHMARKS=OFF -DCMAKE_C_FLAGS_DEBUG=-g1 -DCMAKE_CXX_FLAGS_DEBUG=-g1 "${launcher[@]}"
  cmake --build build-asan -j "$jobs"
  # The cases that only replay a kept run and compare its hash files with
  # their digests are left to tools/compare_builds.sh, which plays every kept
  # run with this build's programs (a sanitizer report fails the run) and
  # compares their files with the gcc build's, whose cases check the digests.
  # Every scene's kept-digest suite is named scene_..._program_runs.
  local kept_replays='\.(attract_program_runs|rider_program_runs|stage_program_runs|bonus_program_runs|enemy_program_runs|campaign_program_runs|boss_rush_program_run|campaign_hazard_program_run|lone_boss_program_runs|hop_program_runs|scene_[a-z0-9_]*_program_runs)\.'
  kept_replays+='|\.front_end_runs\.the_kept_|\.wide_runs\.the_kept_run_'
  run_ctest build-asan "$kept_replays"
}

if [ "${DUSTMOOR_SANITIZE:-0}" = "1" ]; then
  sanitizer_tests
  exit 0
fi

step "the gcc build and its tests (build/)"
cmake -S . -B build -G Ninja -DDUSTMOOR_WERROR=ON "${line_tables[@]}" "${launcher[@]}"
cmake --build build -j "$jobs"
run_ctest build

sanitizer_tests

step "the programs built with clang (build-clang/)"
CC=clang CXX=clang++ cmake -S . -B build-clang -G Ninja -DDUSTMOOR_WERROR=ON -DDUSTMOOR_TESTS=OFF \
      -DDUSTMOOR_BENCHMARKS=OFF "${line_tables[@]}" "${launcher[@]}"
cmake --build build-clang -j "$jobs" --target dustmoor dustmoor-arcade

step "the end-to-end runs with gcc's, clang's and the sanitizer build's programs"
bash tools/compare_builds.sh build build-clang build-asan

step "a short run of every fuzz target (build-fuzz/)"
# The targets run side by side, one a core: each still runs its full time.
DUSTMOOR_FUZZ_JOBS=${DUSTMOOR_FUZZ_JOBS:-$jobs} bash tools/fuzz.sh smoke
step "done"
