#!/usr/bin/env bash
# The work of every core, beside the peers: thumbnails of camera-size photographs made by the
# server (JPEG 24 MP, HEIC 12 MP) against vipsthumbnail run as N processes (xargs -P N), an
# album of 1,000 such JPEGs printed (by the program, and by the page while a caption is edited
# every 20 ms), and a caption edit's answer while the server makes thumbnails; each on 1, 2, 4
# and all the cores (taskset), every run cold (an empty thumbnail
# cache of its own; the picture files themselves are in the page cache after the first run).
#   tools/bench-cores.sh BUILD_DIR [DATA_DIR]
# Prints a table and writes BUILD_DIR/bench-cores.json. BENCH_CORES="1 2 4 15" chooses the
# counts; BENCH_THUMB_JPEGS, BENCH_THUMB_HEICS and BENCH_PRINT_PICTURES the sizes.
set -euo pipefail
build=${1:?usage: tools/bench-cores.sh BUILD_DIR [DATA_DIR]}
data=${2:-$build/bench-photos}
# The cache folder is taken from XDG_CACHE_HOME only when it is absolute (else the person's own
# cache would be used, warm): the data folder is made absolute.
mkdir -p "$data" && data=$(cd "$data" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
album="$build/cli/album"
scaling="$build/bench/core_scaling"
for tool in "$album" "$scaling"; do
  [ -x "$tool" ] || { echo "no $tool: build with the bench preset first" >&2; exit 1; }
done
for tool in vipsthumbnail heif-enc taskset; do
  command -v "$tool" >/dev/null || { echo "bench-cores: $tool is not installed (tools/install-deps.sh)" >&2; exit 1; }
done
all=$(nproc)
cores=${BENCH_CORES:-"1 2 4 $all"}
jpegs=${BENCH_THUMB_JPEGS:-240}
heics=${BENCH_THUMB_HEICS:-60}
prints=${BENCH_PRINT_PICTURES:-1000}
most=$(( jpegs > prints ? jpegs : prints ))
"$here/make-photos.sh" "$data" "$most" "$heics"

# The first COUNT files of a folder by name (through a file: a pipe into head would end sort
# early, which pipefail takes for a failure).
firstFiles() {  # FOLDER COUNT
  find "$1" -maxdepth 1 -type f | sort > "$data/files.txt"
  head -n "$2" "$data/files.txt"
}

# Albums of one tab each: a folder of links to the photographs, imported.
albumOf() {  # NAME SOURCE_FOLDER COUNT
  local name=$1 source=$2 count=$3 tab="$data/albums/$1/Photos"
  if [ ! -s "$data/albums/$1.alb" ]; then
    rm -rf "$data/albums/$1" && mkdir -p "$tab"
    firstFiles "$source" "$count" | while read -r f; do ln "$f" "$tab/"; done
    "$album" new "$data/albums/$1.alb" >/dev/null
    "$album" import "$data/albums/$1.alb" "$data/albums/$1" >/dev/null
  fi
  echo "$data/albums/$1.alb"
}
jpegAlbum=$(albumOf jpeg "$data/jpeg" "$jpegs")
heicAlbum=$(albumOf heic "$data/heic" "$heics")
printAlbum=$(albumOf print "$data/jpeg" "$prints")

fresh() { rm -rf "$data/cache" "$data/out"; mkdir -p "$data/cache" "$data/out"; }
now() { date +%s.%N; }
json=""
row() { json+="${json:+,}$1"; }
printf '%-8s %5s %14s %14s %8s\n' what cores ours peer unit
for n in $cores; do
  [ "$n" -le "$all" ] || continue
  cpus="0-$((n - 1))"
  for kind in jpeg heic; do
    a=$jpegAlbum folder="$data/jpeg" count=$jpegs
    [ "$kind" = heic ] && a=$heicAlbum folder="$data/heic" count=$heics
    fresh
    ours=$(XDG_CACHE_HOME="$data/cache" taskset -c "$cpus" "$scaling" thumbs "$a" "$n")
    oursRate=$(echo "$ours" | /usr/bin/python3 -c 'import json,sys; print("%.1f" % json.load(sys.stdin)["perSecond"])')
    fresh
    t=$(now)
    firstFiles "$folder" "$count" > "$data/list.txt"
    taskset -c "$cpus" xargs -P "$n" -n 8 vipsthumbnail -s 256 -o "$data/out/%s.png" < "$data/list.txt"
    peerRate=$(echo "$count $t $(now)" | awk '{printf "%.1f", $1 / ($3 - $2)}')
    printf '%-8s %5s %14s %14s %8s\n' "$kind" "$n" "$oursRate" "$peerRate" "pics/s"
    row "{\"what\":\"thumbnails-$kind\",\"cores\":$n,\"ours\":$oursRate,\"peer\":$peerRate,\"unit\":\"pictures/s\"}"
  done
  fresh
  t=$(now)
  XDG_CACHE_HOME="$data/cache" taskset -c "$cpus" "$album" print "$printAlbum" "$data/out/print.pdf" >/dev/null 2>&1
  printSeconds=$(echo "$t $(now)" | awk '{printf "%.2f", $2 - $1}')
  printf '%-8s %5s %14s %14s %8s\n' print "$n" "$printSeconds" "-" "s"
  row "{\"what\":\"print-$prints\",\"cores\":$n,\"ours\":$printSeconds,\"unit\":\"s\"}"
  fresh
  edits=$(XDG_CACHE_HOME="$data/cache" taskset -c "$cpus" "$scaling" edits "$printAlbum" "$n")
  p99=$(echo "$edits" | /usr/bin/python3 -c 'import json,sys; d=json.load(sys.stdin); print("%.1f %.1f %.1f" % (d["editMedianMs"], d["editP99Ms"], d["editWorstMs"]))')
  printf '%-8s %5s %14s %14s %8s\n' edit "$n" "$p99" "-" "ms"
  row "{\"what\":\"edit-while-$prints-thumbnails\",\"cores\":$n,\"ours\":\"$p99\",\"unit\":\"ms median p99 worst\"}"
  fresh
  cp "$printAlbum" "$data/albums/print-edited.alb"  # the edits change it
  paged=$(XDG_CACHE_HOME="$data/cache" taskset -c "$cpus" "$scaling" print "$data/albums/print-edited.alb" "$n")
  pageSeconds=$(echo "$paged" | /usr/bin/python3 -c 'import json,sys; print("%.2f" % json.load(sys.stdin)["seconds"])')
  pageEdits=$(echo "$paged" | /usr/bin/python3 -c 'import json,sys; d=json.load(sys.stdin); print("%.1f %.1f %.1f" % (d["editMedianMs"], d["editP99Ms"], d["editWorstMs"]))')
  printf '%-8s %5s %14s %14s %8s\n' page "$n" "$pageSeconds" "-" "s"
  printf '%-8s %5s %14s %14s %8s\n' edit "$n" "$pageEdits" "-" "ms"
  row "{\"what\":\"page-print-$prints\",\"cores\":$n,\"ours\":$pageSeconds,\"unit\":\"s\"}"
  row "{\"what\":\"edit-while-page-prints-$prints\",\"cores\":$n,\"ours\":\"$pageEdits\",\"unit\":\"ms median p99 worst\"}"
done
echo "[$json]" > "$build/bench-cores.json"
