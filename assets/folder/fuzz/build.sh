#!/bin/sh
# Builds the libFuzzer targets of the assets-folder readers with clang, and
# runs each for a short while when given "smoke" (or for the seconds given):
#   assets/folder/fuzz/build.sh [smoke|SECONDS]
# Needs clang and libclang-rt-14-dev. Not part of the normal build.
set -e
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../.." && pwd)
out=${DUSTMOOR_FUZZ_OUT:-$root/build-folder/fuzz}
command -v clang++ >/dev/null 2>&1 || {
    echo "clang++ is not installed (apt-get install clang libclang-rt-14-dev)" >&2
    exit 1
}
mkdir -p "$out"
flags="-std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined -I$root"
common="$root/assets/folder/folder_files.cpp $root/assets/assets_paths.cpp"
build() {
    name=$1
    shift
    clang++ $flags -o "$out/fuzz_$name" "$here/fuzz_$name.cpp" $common "$@"
}
build png "$root/assets/folder/png_reader.cpp" "$root/assets/inflate.cpp"
build wav "$root/assets/folder/samples.cpp"
build midi "$root/assets/folder/music_compiler.cpp" "$root/assets/folder/music_songs.cpp" \
    "$root/assets/folder/music_driver.cpp"
build program_data "$root/assets/folder/program_data.cpp" "$root/assets/folder/data_pieces.cpp" \
    "$root/assets/folder/tile_map.cpp"
echo "built in $out"

seconds=
case "$1" in
smoke) seconds=20 ;;
'') ;;
*) seconds=$1 ;;
esac
if [ -n "$seconds" ]; then
    for name in png wav midi program_data; do
        corpus="$out/corpus_$name"
        mkdir -p "$corpus"
        cp "$here/corpus/$name/"* "$corpus/" 2>/dev/null || true
        "$out/fuzz_$name" -max_total_time="$seconds" -rss_limit_mb=2048 -max_len=8192 "$corpus" 2>"$out/fuzz_$name.log" ||
            { tail -40 "$out/fuzz_$name.log"; exit 1; }
        tail -1 "$out/fuzz_$name.log" | sed "s/^/$name: /"
    done
fi
