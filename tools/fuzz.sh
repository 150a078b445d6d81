#!/usr/bin/env bash
# Builds the libFuzzer targets of the readers of outside files (clang, with
# AddressSanitizer and UndefinedBehaviorSanitizer, in build-fuzz/), writes
# their starting corpus, and runs each target for the seconds given:
#   tools/fuzz.sh [smoke|SECONDS] [TARGET...]
# smoke is a few seconds a target, from a fixed random seed so that a run
# repeats the last one's inputs (a gate should not fail by chance); a run of
# SECONDS takes a new seed each time. Without a time the targets are only built.
# DUSTMOOR_FUZZ_JOBS targets run at once (1 unless set); DUSTMOOR_FUZZ_OUT is
# another folder than build-fuzz/ for all of it. Each run's log is in
# build-fuzz/logs/, the corpus it grew in build-fuzz/corpus/ (kept for the
# next run), and an input that crashed in build-fuzz/crashes/. A crash fails
# the run. The seeds that take seconds to read (seeds/large/TARGET) are left
# out of a smoke run; the netplay target, which opens sockets, runs in a
# network namespace of its own (extended/netplay/tests/in_namespace.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
out=${DUSTMOOR_FUZZ_OUT:-$root/build-fuzz}
command -v clang++ >/dev/null 2>&1 || {
  echo "clang++ is not installed (bash tools/install_deps.sh)" >&2
  exit 1
}
launcher=()
if command -v ccache >/dev/null 2>&1; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
# Line tables only (-g1): a crash's report still names file and line, and
# the build (every reader and the game's core, instrumented) compiles faster.
CC=clang CXX=clang++ cmake -S . -B "$out" -G Ninja -DDUSTMOOR_FUZZ=ON -DDUSTMOOR_TESTS=OFF \
  -DDUSTMOOR_BENCHMARKS=OFF -DDUSTMOOR_WERROR=ON -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" "${launcher[@]}" >/dev/null
cmake --build "$out" -j "$(nproc)" --target fuzz_targets

seconds=
seed=0
smoke=0
case "${1:-}" in
smoke) seconds=5 seed=1 smoke=1 ;;
'') ;;
*) seconds=$1 ;;
esac
shift || true
[ -n "$seconds" ] || exit 0

# The seeds: written anew by the corpus writer, with the files kept in the tree.
rm -rf "$out/seeds"
"$out/fuzz/write_fuzz_corpus" "$out/seeds" 2>"$out/seeds.log" || { cat "$out/seeds.log"; exit 1; }
for kept in assets/folder/fuzz/corpus/*/; do
  name=$(basename "$kept")
  mkdir -p "$out/seeds/$name"
  cp "$kept"* "$out/seeds/$name/"
done

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for binary in "$out"/fuzz/fuzz_*; do
    targets+=("$(basename "$binary" | sed 's/^fuzz_//')")
  done
fi

# The longest input a target makes: archives and the folder's texts are larger.
max_len() {
  case "$1" in
  zip_strict | zip_lenient | 7z) echo 262144 ;;
  folder_text) echo 65536 ;;
  *) echo 8192 ;;
  esac
}

mkdir -p "$out/logs" "$out/crashes"
run_one() {
  local name=$1
  mkdir -p "$out/corpus/$name" "$out/seeds/$name"
  # The seeds that take seconds to read (the whole set's archives) only in
  # a timed run: a smoke run would spend most of its time loading them.
  local large=()
  [ "$smoke" = 1 ] || [ ! -d "$out/seeds/large/$name" ] || large=("$out/seeds/large/$name")
  # A target that opens sockets runs in a network namespace of its own.
  local wrap=()
  [ "$name" != netplay ] || wrap=(sh "$root/extended/netplay/tests/in_namespace.sh")
  if "${wrap[@]}" "$out/fuzz/fuzz_$name" -max_total_time="$seconds" -seed="$seed" -rss_limit_mb=2048 -max_len="$(max_len "$name")" \
      -timeout=30 -close_fd_mask=3 -print_final_stats=1 -artifact_prefix="$out/crashes/$name-" \
      "$out/corpus/$name" "$out/seeds/$name" "${large[@]}" >"$out/logs/$name.log" 2>&1; then
    local runs cov
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$out/logs/$name.log")
    cov=$(grep -o 'cov: [0-9]* ft: [0-9]*' "$out/logs/$name.log" | tail -1)
    echo "fuzz $name: ${seconds}s, $runs runs, $cov, corpus $(ls "$out/corpus/$name" | wc -l) files"
  else
    echo "fuzz $name: FAILED (build-fuzz/logs/$name.log, inputs in build-fuzz/crashes/)"
    tail -60 "$out/logs/$name.log"
    return 1
  fi
}

jobs=${DUSTMOOR_FUZZ_JOBS:-1}
failed=0
pids=()
for name in "${targets[@]}"; do
  [ -x "$out/fuzz/fuzz_$name" ] || { echo "no fuzz target $name" >&2; exit 1; }
  run_one "$name" &
  pids+=($!)
  if [ ${#pids[@]} -ge "$jobs" ]; then
    wait "${pids[0]}" || failed=1
    pids=("${pids[@]:1}")
  fi
done
for pid in "${pids[@]}"; do
  wait "$pid" || failed=1
done
exit $failed
