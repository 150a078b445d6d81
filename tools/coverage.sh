#!/usr/bin/env bash
# Which functions and lines of the programs' sources a real game runs:
#   tools/coverage.sh [--runs-only] [--no-build] [--table-only] [--missed FOLDER]...
# Configures and builds the coverage build (build-coverage/: gcc with
# --coverage, -Og without inlining, so that every function keeps its own
# counters), then
#   (1) runs every test (ctest), which proves the build;
#   (2) clears the counters and runs only the real-program runs: the test
#       programs whose cases carry the ctest label program_run (those that
#       play the real programs' frame loop) and the kept end-to-end runs
#       (tests/end_to_end/write_end_to_end_runs.cpp) played by the coverage
#       build's own programs;
# and prints, for each folder of non-test sources, the functions and lines
# that (2) reached out of all the folder has (tools/coverage_table.py, over
# gcov's JSON output).
#   --runs-only     leaves out (1)
#   --no-build      takes build-coverage/ as it stands: no configure, no build
#   --table-only    runs nothing: the table of the counters the last run left
#   --missed FOLDER also lists the functions of FOLDER (a folder of the table,
#                   e.g. dustmoor/flow) that (2) never ran; more than once
# A failed test or run is reported and the table still printed; the exit
# status is then 1.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/kept_runs.sh
root=$(pwd)
build=$root/build-coverage
runs_only=0
no_build=0
table_only=0
missed=()
while [ $# -gt 0 ]; do
  case $1 in
    --runs-only) runs_only=1 ;;
    --no-build) no_build=1 ;;
    --table-only) table_only=1 ;;
    --missed)
      [ $# -ge 2 ] || { echo "--missed needs a folder" >&2; exit 2; }
      missed+=(--missed "$2")
      shift ;;
    *) echo "usage: tools/coverage.sh [--runs-only] [--no-build] [--table-only] [--missed FOLDER]..." >&2; exit 2 ;;
  esac
  shift
done

# The machine may be shared: at most 8 build jobs and 6 tests at once.
cores=$(nproc)
build_jobs=$((cores < 8 ? cores : 8))
test_jobs=$((cores < 6 ? cores : 6))
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

step() { echo "== $* ($(date +%T))"; }
failed=0

if [ $table_only -eq 0 ] && [ $no_build -eq 0 ]; then
  step "the coverage build (build-coverage/)"
  CC=gcc CXX=g++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDUSTMOOR_COVERAGE=ON \
        -DDUSTMOOR_BENCHMARKS=OFF -DCMAKE_C_FLAGS_RELWITHDEBINFO="-Og -fno-inline -DNDEBUG" \
        -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-Og -fno-inline -DNDEBUG" >/dev/null
  cmake --build "$build" -j "$build_jobs"
fi
[ -d "$build" ] || { echo "$build is not built" >&2; exit 1; }

clear_counters() { find "$build" -name '*.gcda' -delete; }

if [ $table_only -eq 0 ]; then
  if [ $runs_only -eq 0 ]; then
    step "(1) every test"
    clear_counters
    if ! ctest --test-dir "$build" --output-on-failure -j "$test_jobs" --timeout 1200; then
      echo "(1): tests failed"
      failed=1
    fi
  fi

  step "(2) the real-program runs: the program_run tests"
  clear_counters
  if ! ctest --test-dir "$build" --output-on-failure -j "$test_jobs" --timeout 1200 -L program_run; then
    echo "(2): program_run tests failed"
    failed=1
  fi

  step "(2) the real-program runs: the kept end-to-end runs"
  work=$(mktemp -d /tmp/dustmoor-coverage-XXXXXX)
  trap 'rm -rf "$work"' EXIT
  write_kept_runs "$build" "$work/runs"
  # The runs go side by side, at most test_jobs at once.
  declare -A running=()
  finish_one() {
    local pid
    wait -n -p pid "${!running[@]}" && status=0 || status=$?
    local name=${running[$pid]}
    unset "running[$pid]"
    if [ "$status" -ne 0 ]; then
      echo "end-to-end $name failed (exit $status):"
      tail -20 "$work/$name/err.txt"
      failed=1
    else
      echo "end-to-end $name: $(wc -l <"$work/$name/board.txt") frames"
    fi
  }
  while read -r name program pack script; do
    [ -n "$name" ] || continue
    [ ${#running[@]} -lt "$test_jobs" ] || finish_one
    play_kept_run "$build" "$work/runs" "$program" "$pack" "$script" "$work/$name" &
    running[$!]=$name
  done <"$work/runs/runs.txt"
  while [ ${#running[@]} -gt 0 ]; do
    finish_one
  done
fi

step "the table of (2)"
python3 tools/coverage_table.py --source "$root" --build "$build" --jobs "$test_jobs" "${missed[@]}" || failed=1
exit $failed
