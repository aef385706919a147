#!/usr/bin/env bash
# Installs the build into a temporary prefix, builds the example program against the installed
# package with find_package, and runs it. Used by the test suite.
set -euo pipefail
build=$1
source_dir=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake --install "$build" --prefix "$work/prefix" >/dev/null
test -f "$work/prefix/share/man/man1/album.1"
test -x "$work/prefix/bin/album"
cmake -S "$source_dir/docs/examples" -B "$work/example" -G Ninja \
  -DCMAKE_PREFIX_PATH="$work/prefix" -DCMAKE_BUILD_RULE_MESSAGES=OFF >/dev/null
cmake --build "$work/example" >/dev/null
mkdir "$work/albums"
LD_LIBRARY_PATH="$work/prefix/lib:${LD_LIBRARY_PATH:-}" "$work/example/album_example" \
  "$work/albums" "$source_dir/samples/pictures/summer/IMG_0001.JPG"
