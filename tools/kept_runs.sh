# The kept end-to-end runs, for the tools that play them with a build's
# programs (tools/compare_builds.sh, tools/coverage.sh): sourced, not run.

# The hash files a run writes, by the option that names each.
kept_run_kinds=(board video sound)
declare -A kept_run_option=([board]=--hashes [video]=--video-hashes [sound]=--sound-hashes)

# write_kept_runs BUILD FOLDER: the kept runs (their packs, scripts and their
# list, runs.txt: a line "NAME PROGRAM PACK SCRIPT" a run) written into the
# new FOLDER by the write_end_to_end_runs of the build folder BUILD.
write_kept_runs() {
  local writer=$1/tests/end_to_end/write_end_to_end_runs
  [ -x "$writer" ] || { echo "$writer is not built" >&2; return 1; }
  mkdir "$2"
  "$writer" "$2"
}

# play_kept_run BUILD RUNS PROGRAM PACK SCRIPT OUT: one kept run of the
# folder RUNS played headless by the program PROGRAM of the build folder
# BUILD (an absolute path), in the folder OUT: its data folder (data/), its
# hash files (board.txt, video.txt, sound.txt), its shots (shots/) and its
# standard error (err.txt). Fails as the program does.
play_kept_run() {
  local build=$1 runs=$2 program=$3 pack=$4 script=$5 out=$6
  mkdir -p "$out/data" "$out/shots"
  local arguments=(--assets "$runs/$pack" --script "$runs/$script" --fast)
  local kind
  for kind in "${kept_run_kinds[@]}"; do
    arguments+=("${kept_run_option[$kind]}" "$out/$kind.txt")
  done
  (cd "$out/data" && BRIMVAULT_DATA="$out/data/" DUSTMOOR_SCREENSHOTS="$out/shots" \
    SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
    "$build/bin/$program" "${arguments[@]}" </dev/null 2>"$out/err.txt")
}
