#!/usr/bin/env bash
# `album import` and `album check` of folders of small pictures: wall time, and the system
# calls each picture costs (strace -f -c, the calls of the larger run less those of the
# smaller, over the pictures between them).
#   tools/bench-import.sh BUILD_DIR [DATA_DIR]
# BENCH_IMPORT_SIZES="10000 100000" chooses the sizes (pictures; folders of 1,000 each, half
# of them 16 x 16 PNGs and half JPEGs, each made distinct by four bytes after its end). Three
# cases: the import into a new album; the check of that album; the check of an album whose
# paths name every file in another letter case than the disk's (the files renamed to lower
# case after the import), which the look-ups without regard to case must find. Times are the
# median of three runs, the picture files in the page cache. Prints a table and writes
# BUILD_DIR/bench-import.json.
set -euo pipefail
build=${1:?usage: tools/bench-import.sh BUILD_DIR [DATA_DIR]}
data=${2:-$build/bench-import}
album="$build/cli/album"
[ -x "$album" ] || { echo "no $album: build first" >&2; exit 1; }
command -v convert >/dev/null || { echo "bench-import: convert (imagemagick) is not installed" >&2; exit 1; }
sizes=${BENCH_IMPORT_SIZES:-"10000 100000"}
mkdir -p "$data" && data=$(cd "$data" && pwd)
[ -f "$data/seed.jpg" ] || convert -size 16x16 plasma:fractal -seed 1 "$data/seed.jpg"
[ -f "$data/seed.png" ] || convert -size 16x16 gradient: "$data/seed.png"

# The pictures of one size, made once: DATA/N/Pictures/FolderNNN/IMG_NNNNNN.{jpg,png}.
make_pictures() {
  /usr/bin/python3 - "$data" "$1" <<'PY'
import os, sys
data, n = sys.argv[1], int(sys.argv[2])
root = os.path.join(data, str(n), "Pictures")
if os.path.isdir(root):
    sys.exit(0)
seeds = [open(os.path.join(data, "seed." + e), "rb").read() for e in ("jpg", "png")]
for i in range(n):
    folder = os.path.join(root, "Folder%03d" % (i // 1000))
    if i % 1000 == 0:
        os.makedirs(folder)
    ext = ("jpg", "png")[i % 2]
    with open(os.path.join(folder, "IMG_%06d.%s" % (i, ext)), "wb") as f:
        f.write(seeds[i % 2] + i.to_bytes(4, "little"))
PY
}

# The same pictures under lower-case names, and an album made before they were renamed.
make_other_case() {
  local n=$1 dir="$data/$1/case"
  [ -f "$dir/pictures.alb" ] && return
  rm -rf "$dir" && mkdir -p "$dir"
  cp -r "$data/$n/Pictures" "$dir/Pictures"
  "$album" new "$dir/pictures.alb" >/dev/null
  "$album" import "$dir/pictures.alb" "$dir/Pictures" >/dev/null
  /usr/bin/python3 - "$dir/Pictures" <<'PY'
import os, sys
for folder, _, files in os.walk(sys.argv[1]):
    for f in files:
        os.rename(os.path.join(folder, f), os.path.join(folder, f.lower()))
PY
}

# Median of three wall times of "$@" (seconds); `prepare` runs before each.
median_of_three() {
  local prepare=$1; shift
  local times=()
  for _ in 1 2 3; do
    $prepare
    local start=$EPOCHREALTIME
    "$@" >/dev/null
    local end=$EPOCHREALTIME
    times+=("$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f", b - a }')")
  done
  printf '%s\n' "${times[@]}" | sort -n | sed -n 2p
}

# System calls of one run of "$@" (every thread), or - without strace.
calls_of() {
  command -v strace >/dev/null || { echo -; return; }
  local out
  out=$(mktemp)
  strace -f -c -o "$out" "$@" >/dev/null
  awk '$NF == "total" { print $4 }' "$out"  # % time, seconds, usecs/call, calls[, errors]
  rm -f "$out"
}

current_n=""
fresh_album() { rm -f "$data/$current_n/import.alb"; "$album" new "$data/$current_n/import.alb" >/dev/null; }
nothing() { :; }

declare -A import_s check_s case_s import_calls check_calls case_calls
for n in $sizes; do
  make_pictures "$n"
  make_other_case "$n"
  current_n=$n
  import_s[$n]=$(median_of_three fresh_album "$album" import "$data/$n/import.alb" "$data/$n/Pictures")
  check_s[$n]=$(median_of_three nothing "$album" check "$data/$n/import.alb")
  case_s[$n]=$(median_of_three nothing "$album" check "$data/$n/case/pictures.alb")
  fresh_album
  import_calls[$n]=$(calls_of "$album" import "$data/$n/import.alb" "$data/$n/Pictures")
  check_calls[$n]=$(calls_of "$album" check "$data/$n/import.alb")
  case_calls[$n]=$(calls_of "$album" check "$data/$n/case/pictures.alb")
done

# Calls per picture: between the smallest and the largest size (the fixed calls of a run drop
# out), or over the one size.
set -- $sizes
first=$1; last=${!#}
per() {
  local -n calls=$1
  [ "${calls[$last]}" = - ] && { echo -; return; }
  if [ "$first" = "$last" ]; then
    /usr/bin/python3 -c "print('%.1f' % (${calls[$last]} / $last))"
  else
    /usr/bin/python3 -c "print('%.1f' % ((${calls[$last]} - ${calls[$first]}) / ($last - $first)))"
  fi
}
printf '%-34s %10s %10s %10s\n' "case" "pictures" "seconds" "calls"
for n in $sizes; do
  printf '%-34s %10s %10s %10s\n' "import" "$n" "${import_s[$n]}" "${import_calls[$n]}"
  printf '%-34s %10s %10s %10s\n' "check" "$n" "${check_s[$n]}" "${check_calls[$n]}"
  printf '%-34s %10s %10s %10s\n' "check, paths in another case" "$n" "${case_s[$n]}" "${case_calls[$n]}"
done
echo "system calls per picture: import $(per import_calls), check $(per check_calls)," \
  "check of paths in another case $(per case_calls)"
{
  echo "{"
  echo "  \"callsPerPicture\": {\"import\": \"$(per import_calls)\", \"check\": \"$(per check_calls)\", \"checkOtherCase\": \"$(per case_calls)\"},"
  echo "  \"seconds\": {"
  sep=""
  for n in $sizes; do
    printf '%s    "%s": {"import": %s, "check": %s, "checkOtherCase": %s}' "$sep" "$n" \
      "${import_s[$n]}" "${check_s[$n]}" "${case_s[$n]}"
    sep=$',\n'
  done
  echo
  echo "  }"
  echo "}"
} > "$build/bench-import.json"
