#!/usr/bin/env bash
# The main job of the album program on the shipped sample pictures: import two folders into
# two albums, merge them into a third, find a text, move the pictures and rewrite the paths,
# and print the merged album to a PDF. Everything it writes is under build/demo/.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/default}
album="$build/cli/album"
demo=${DEMO_DIR:-build/demo}  # the test suite runs it into a folder of its own
log=$demo/demo.log

rm -rf "$demo"
mkdir -p "$demo"
cp -r samples/pictures "$demo/pictures"
: > "$log"

run() {  # runs an album command, keeping its output in the log
  echo "\$ album $*" >> "$log"
  "$album" "$@" >> "$log" 2>&1
}

run new "$demo/summer.alb"
run import "$demo/summer.alb" "$demo/pictures/summer"
run new "$demo/winter.alb"
run import "$demo/winter.alb" "$demo/pictures/winter"
run caption "$demo/summer.alb" Travel 1 "Mountain pass at noon"
run caption "$demo/winter.alb" TRAVEL 2 "Night train to the coast"
run merge "$demo/merged.alb" "$demo/summer.alb" "$demo/winter.alb"
found=$("$album" find "$demo/merged.alb" train)
echo "\$ album find $demo/merged.alb train" >> "$log"
echo "$found" >> "$log"

# The pictures move to another folder; the merged album is pointed there.
mv "$demo/pictures" "$demo/moved"
run check "$demo/merged.alb" || true
run chpath "$demo/merged.alb" "$demo/moved" --from "$demo/pictures"
run check "$demo/merged.alb"
run print "$demo/merged.alb" "$demo/merged.pdf"

summary=$("$album" show "$demo/merged.alb" | sed -n 's/^  group: Arrangements, //p')
tabs=$("$album" show "$demo/merged.alb" | sed -n 's/^[ >] \([^ ].*\) (\([0-9]*\) pictures*).*/\1 (\2)/p' | paste -sd, - | sed 's/,/, /g')
echo "Imported $demo/pictures/summer into $demo/summer.alb and $demo/pictures/winter into $demo/winter.alb."
echo "Merged both into $demo/merged.alb: Travel and TRAVEL became one tab, and the picture they share is in it once."
count=$(echo "$found" | grep -c . || true)
echo "Found $count picture$([ "$count" = 1 ] || echo s) matching 'train', gathered into the Found tab."
echo "The merged album now holds $summary: $tabs."
echo "Moved the pictures to $demo/moved and rewrote the album's picture paths with album chpath."
echo "Printed the merged album to $demo/merged.pdf."
echo "Every command and its output: $log"
echo "To look at it and edit it in a browser:"
echo "  $album serve $demo/merged.alb --open"
