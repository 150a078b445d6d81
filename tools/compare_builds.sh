#!/usr/bin/env bash
# Runs the kept end-to-end runs with the programs of each build folder given
# and compares their board, picture and sound hash files byte for byte with
# the first build's:
#   tools/compare_builds.sh BUILD BUILD...
# The runs (packs, scripts and their list, runs.txt) are written by the
# first build's write_end_to_end_runs, from the tests' own support code: a
# run added to its table is compared here too. The builds' runs of one kept
# run go at once, and several kept runs at once (DUSTMOOR_COMPARE_JOBS). A
# difference fails with the run, the hash and the first frame that differs.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/kept_runs.sh
[ $# -ge 2 ] || { echo "usage: tools/compare_builds.sh BUILD BUILD..." >&2; exit 2; }
builds=("$@")
paths=()
for build in "${builds[@]}"; do
  paths+=("$(realpath "$build")")
done
work=$(mktemp -d /tmp/dustmoor-compare-XXXXXX)
trap 'rm -rf "$work"' EXIT
write_kept_runs "${paths[0]}" "$work/runs"

# The first line (1, 2, ...) at which two files differ, a missing line counting.
first_difference() {
  awk -v other="$2" '
    { if ((getline theirs < other) <= 0 || theirs != $0) { print NR; found = 1; exit } }
    END { if (!found) { if ((getline theirs < other) > 0) print NR + 1; else print 0 } }' "$1"
}

# A line of a hash file, or a note that it has none.
line_of() {
  local text
  text=$(sed -n "$2p" "$1")
  echo "${text:-(no line $2: the file ends before it)}"
}

# compare_run NAME PROGRAM PACK SCRIPT: one kept run played by every build
# and compared with the first build's; what it found is in $work/NAME.txt,
# and it fails if the builds did not play alike.
compare_run() {
  local name=$1 program=$2 pack=$3 script=$4
  local same=1 k build other kind line ours theirs frame frames shots
  # The builds' runs of one kept run go at once (each in its own folder).
  local pids=()
  for k in "${!builds[@]}"; do
    play_kept_run "${paths[$k]}" "$work/runs" "$program" "$pack" "$script" "$work/$name/$k" &
    pids+=($!)
  done
  for k in "${!builds[@]}"; do
    if ! wait "${pids[$k]}"; then
      echo "end-to-end $name: ${builds[$k]}/bin/$program failed:"
      tail -20 "$work/$name/$k/err.txt"
      same=0
    fi
  done
  local first="$work/$name/0"
  for k in "${!builds[@]}"; do
    [ "$k" -gt 0 ] || continue
    build=${builds[$k]}
    other="$work/$name/$k"
    [ -f "$other/board.txt" ] && [ -f "$first/board.txt" ] || continue
    for kind in "${kept_run_kinds[@]}"; do
      if ! cmp -s "$first/$kind.txt" "$other/$kind.txt"; then
        line=$(first_difference "$first/$kind.txt" "$other/$kind.txt")
        ours=$(line_of "$first/$kind.txt" "$line")
        theirs=$(line_of "$other/$kind.txt" "$line")
        frame=${ours%% *}
        [ "$frame" != "(no" ] || frame=${theirs%% *}
        echo "end-to-end $name: the $kind hashes of $build differ from ${builds[0]}'s at frame $frame (line $line)"
        echo "  ${builds[0]}: $ours"
        echo "  $build: $theirs"
        same=0
      fi
    done
    if ! diff -rq "$first/shots" "$other/shots" >"$work/$name/shots.diff"; then
      echo "end-to-end $name: the shots of $build differ from ${builds[0]}'s:"
      sed 's/^/  /' "$work/$name/shots.diff"
      same=0
    fi
  done
  if [ $same -eq 0 ]; then
    return 1
  fi
  frames=$(wc -l <"$first/board.txt")
  shots=$(find "$first/shots" -name '*.png' | wc -l)
  echo "end-to-end $name: $program, $frames frames, $shots shots, the same board, video and sound hashes and shots from ${builds[*]}"
}

# Several kept runs go at once (DUSTMOOR_COMPARE_JOBS, as many as cores unless
# set, at most 8): the builds' programs are single-threaded and the
# sanitizer build's take several times as long as the others', which would
# leave the other cores idle while it plays. Their reports come in the
# runs' order.
run_jobs=${DUSTMOOR_COMPARE_JOBS:-$(nproc)}
[ "$run_jobs" -le 8 ] || run_jobs=8
[ "$run_jobs" -ge 1 ] || run_jobs=1
failed=0
names=()
pids=()
# The oldest run still going: waited for, its report printed.
report_oldest() {
  if ! wait "${pids[0]}"; then
    failed=1
  fi
  cat "$work/${names[0]}.txt"
  names=("${names[@]:1}")
  pids=("${pids[@]:1}")
}
while read -r name program pack script; do
  [ -n "$name" ] || continue
  compare_run "$name" "$program" "$pack" "$script" >"$work/$name.txt" 2>&1 &
  pids+=($!)
  names+=("$name")
  if [ ${#pids[@]} -ge "$run_jobs" ]; then
    report_oldest
  fi
done <"$work/runs/runs.txt"
while [ ${#pids[@]} -gt 0 ]; do
  report_oldest
done

network_case=two_devices_play_3000_frames_alike_through_loss_and_reordering
network_tests=${paths[0]}/extended/tests/network_runs_tests
member=${paths[1]}/bin/dustmoor
if [ ! -x "$network_tests" ] || [ ! -x "$member" ]; then
  echo "network game: $network_tests or $member is not built"
  failed=1
elif ! unshare -rn sh -c 'ip link set lo up' >/dev/null 2>&1; then
  echo "network game: SKIPPED, no network namespace here (the game broadcasts its rooms)"
elif DUSTMOOR_MEMBER_PROGRAM="$member" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
      timeout 900 sh extended/netplay/tests/in_namespace.sh "$network_tests" --gtest_filter="*.$network_case" \
      >"$work/network.txt" 2>&1 && grep -q '^\[  PASSED  \] 1 test' "$work/network.txt"; then
  echo "network game: ${builds[0]}'s dustmoor hosting, ${builds[1]}'s joining, through loss and reordering:" \
       "the same board hashes on both to the end"
else
  echo "network game: ${builds[0]}'s dustmoor hosting and ${builds[1]}'s joining did not play alike:"
  tail -40 "$work/network.txt"
  failed=1
fi
exit $failed
