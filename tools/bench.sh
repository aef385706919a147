#!/usr/bin/env bash
# Runs the benchmarks of a build directory (made with the "bench" preset) and leaves the
# table on standard output, the summary as JSON and Google Benchmark's own JSON beside it.
#   tools/bench.sh BUILD_DIR [album_bench options]
# BENCH_KEEP_DATA=1 keeps the generated albums of an earlier run (they are made afresh
# otherwise, so that they always match the album file format of this build).
set -euo pipefail
build=${1:?usage: tools/bench.sh BUILD_DIR [options]}
shift
program="$build/bench/album_bench"
[ -x "$program" ] || { echo "no $program: build with the bench preset first" >&2; exit 1; }
data="$(cd "$build" && pwd)/bench-data"
if [ "${BENCH_KEEP_DATA:-0}" != 1 ]; then rm -rf "$data"; fi
mkdir -p "$data"
"$program" --data="$data" --summary="$build/bench-summary.json" \
  --benchmark_out="$build/bench-google.json" --benchmark_out_format=json "$@"

# BENCH_UNITS=1 also runs the rooms' own benchmark programs (bench/*_bench.cpp), each with
# its JSON beside the others.
if [ "${BENCH_UNITS:-0}" = 1 ]; then
  for unit in "$build"/bench/*_bench; do
    [ -x "$unit" ] && [ "$(basename "$unit")" != album_bench ] || continue
    name=$(basename "$unit")
    echo
    echo "== $name"
    "$unit" --benchmark_out="$build/$name.json" --benchmark_out_format=json
  done
fi

# The server under load: 50 clients changing the album for 60 s, after 24 header floods at once.
if [ -x "$build/bench/serve_load" ] && [ -x "$build/cli/album" ]; then
  echo
  echo "== album serve under load (50 clients, 60 s; milliseconds)"
  "$build/bench/serve_load" "$build/cli/album" "${SERVE_LOAD_CLIENTS:-50}" "${SERVE_LOAD_SECONDS:-60}" \
    | tee "$build/serve-load.json"
fi

# The browser notebook in Chromium: the time until the first screen's thumbnails are shown
# on the sample pictures (the server's own answers are rows of the table above).
if command -v chromium >/dev/null && command -v chromedriver >/dev/null && [ -x "$build/cli/album" ]; then
  echo
  echo "== first-screen thumbnails in Chromium (sample pictures; milliseconds, median of 5)"
  /usr/bin/python3 "$(dirname "$0")/serve-bench.py" "$build/cli/album" "$(dirname "$0")/../samples/pictures" 5 \
    | tee "$build/serve-browser.json"
fi

# A cold tab of 1,000 camera-size photographs filled in Chromium a screen at a time: the first
# screen, the whole tab and the server's busy cores (BENCH_FILL=0 leaves it out).
if command -v chromium >/dev/null && command -v chromedriver >/dev/null && [ -x "$build/cli/album" ] \
    && [ "${BENCH_FILL:-}" != 0 ]; then
  echo
  echo "== a cold tab of 1,000 photographs in Chromium (6000 x 4000 JPEGs made at bench time; median of 3)"
  "$(dirname "$0")/make-photos.sh" "$build/bench-photos" 1000 0 >/dev/null
  /usr/bin/python3 "$(dirname "$0")/serve-fill.py" "$build/cli/album" "$build/bench-photos/jpeg" 3 1000 \
    | tee "$build/serve-fill.json"
fi

# Import and check of folders of small pictures: wall time at 10,000 and 100,000 pictures and
# the system calls of each picture (BENCH_IMPORT=0 leaves it out).
if [ "${BENCH_IMPORT:-}" != 0 ]; then
  echo
  echo "== import and check of small pictures (seconds, median of 3; system calls by strace)"
  "$(dirname "$0")/bench-import.sh" "$build"
fi

# Every core beside the peers: thumbnails of camera-size photographs against vipsthumbnail as
# N processes, a print of 1,000 of them, an edit's answer while thumbnails are made; at 1, 2, 4
# and all the cores (BENCH_CORES=0 leaves it out: it makes its photographs first and takes
# minutes).
if [ "${BENCH_CORES:-}" != 0 ]; then
  echo
  echo "== every core (camera-size photographs made at bench time)"
  "$(dirname "$0")/bench-cores.sh" "$build"
fi
