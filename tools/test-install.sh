#!/usr/bin/env bash
# Installs the build into a staging folder (DESTDIR), as a packager does, and checks what it
# holds: the program, which runs from there with no loader setting; its manual page; the two
# libraries with their SONAME; the headers of include/vellumoire/ but the programs' own and no
# other, each of which compiles on its own, and every function of which is exported; and the
# CMake package, against which the documentation's example is built and run. Used by the test
# suite.
set -euo pipefail
build=$1
source_dir=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "installed tree: $*" >&2
  exit 1
}

stage=$work/stage
DESTDIR=$stage cmake --install "$build" --prefix /usr >/dev/null
root=$stage/usr
libdir=$(sed -n 's/^CMAKE_INSTALL_LIBDIR:PATH=//p' "$build/CMakeCache.txt")
cxx=$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' "$build/CMakeCache.txt")
# The headers of include/vellumoire/ that only the project's own programs use.
program_headers=$(sed -n 's/^ALBUM_PROGRAM_HEADERS:INTERNAL=//p' "$build/CMakeCache.txt")
[[ -n $program_headers ]] || fail "the build names no headers of the programs' own"

# Exactly these files: the program, the manual page, the license, the libraries, the CMake
# package and the public headers.
(cd "$stage" && find . \( -type f -o -type l \) | sed 's|^\./||' | sort) > "$work/installed"
{
  echo usr/bin/album
  echo usr/share/man/man1/album.1.gz
  echo usr/share/doc/album/copyright
  echo usr/share/applications/vellumoire-album.desktop
  echo usr/share/mime/packages/vellumoire-album.xml
  echo usr/share/thumbnailers/vellumoire-album.thumbnailer
  echo usr/share/icons/hicolor/scalable/apps/vellumoire-album.svg
  for lib in album album_outside; do
    printf 'usr/%s/lib%s.so\nusr/%s/lib%s.so.1\n' "$libdir" "$lib" "$libdir" "$lib"
  done
  (cd "$source_dir" && find include/vellumoire -name '*.h' | sed 's|^|usr/|') |
    grep -vxF -f <(tr ';' '\n' <<< "$program_headers" | sed 's|^|usr/include/vellumoire/|')
} | sort > "$work/expected"
unexpected=$(grep -vxF -f "$work/expected" "$work/installed" |
  grep -vE "^usr/$libdir/(lib(album|album_outside)\.so\.1\.[0-9.]+|cmake/VellumoireAlbum/[A-Za-z-]+\.cmake)$" || true)
[[ -z $unexpected ]] || fail "files that are none of the package's:" $'\n'"$unexpected"
missing=$(grep -vxF -f "$work/installed" "$work/expected" || true)
[[ -z $missing ]] || fail "missing:" $'\n'"$missing"
test -f "$root/$libdir/cmake/VellumoireAlbum/VellumoireAlbumConfig.cmake" || fail "no CMake package"
gzip -t "$root/share/man/man1/album.1.gz" || fail "the manual page is no gzip file"

for lib in album album_outside; do
  readelf -d "$root/$libdir/lib$lib.so" | grep -qF "Library soname: [lib$lib.so.1]" ||
    fail "lib$lib.so has no SONAME lib$lib.so.1"
done

# The program runs where it was staged and makes and shows an album.
mkdir "$work/albums"
(cd "$work/albums" && env -u LD_LIBRARY_PATH "$root/bin/album" new trip.alb >/dev/null &&
  env -u LD_LIBRARY_PATH "$root/bin/album" show trip.alb >/dev/null) ||
  fail "the staged program does not run"

# The desktop: the staged MIME type tells an album by its signature (whatever its name) and
# by its .alb ending, as the desktop's file managers ask (gio, through xdg-mime); the desktop
# entry is valid and opens it with album serve --open; the thumbnailer entry's command, run as
# a file manager runs it, writes a PNG of the size asked for.
desktop=$root/share/applications/vellumoire-album.desktop
desktop-file-validate "$desktop" || fail "the desktop entry is not valid"
grep -qx 'Exec=album serve --open %f' "$desktop" || fail "the desktop entry does not open albums"
grep -qx 'MimeType=application/x-vellumoire-album;' "$desktop" ||
  fail "the desktop entry names no album MIME type"
XDG_DATA_DIRS="$root/share:/usr/share" update-mime-database "$root/share/mime"
mkdir "$work/data-home"
filetype() {
  env XDG_DATA_HOME="$work/data-home" XDG_DATA_DIRS="$root/share:/usr/share" \
    XDG_CURRENT_DESKTOP=GNOME xdg-mime query filetype "$1"
}
(cd "$work/albums" && env -u LD_LIBRARY_PATH "$root/bin/album" add trip.alb Summer \
  "$source_dir"/samples/pictures/summer/*.JPG >/dev/null) || fail "the staged program adds no pictures"
cp "$work/albums/trip.alb" "$work/albums/renamed-album"
printf 'not an album\n' > "$work/albums/notes.txt"
for case in "trip.alb application/x-vellumoire-album" "renamed-album application/x-vellumoire-album" \
  "notes.txt text/plain"; do
  file=${case%% *} want=${case#* }
  got=$(filetype "$work/albums/$file")
  [[ $got == "$want" ]] || fail "xdg-mime takes $file for '$got', not $want"
done
thumbnailer=$root/share/thumbnailers/vellumoire-album.thumbnailer
grep -qx 'MimeType=application/x-vellumoire-album;' "$thumbnailer" ||
  fail "the thumbnailer entry names no album MIME type"
command=$(sed -n 's/^Exec=//p' "$thumbnailer")
command=${command//%i/$work/albums/renamed-album}
command=${command//%o/$work/thumbnail.png}
command=${command//%s/128}
(cd / && env -u LD_LIBRARY_PATH PATH="$root/bin:$PATH" sh -c "$command") ||
  fail "the thumbnailer entry's command failed: $command"
file "$work/thumbnail.png" | grep -qF 'PNG image data, 128 x 128' ||
  fail "the thumbnailer wrote no 128-pixel PNG: $(file "$work/thumbnail.png")"

# Every installed header compiles on its own, and twice in one unit.
for header in $(cd "$root/include" && find vellumoire -name '*.h' | sort); do
  printf '#include <%s>\n#include <%s>\n' "$header" "$header" |
    "$cxx" -std=c++20 -Wall -Wextra -Wpedantic -Werror -fsyntax-only -I"$root/include" -x c++ - ||
    fail "$header does not compile on its own"
done

# Every function the installed headers declare is exported: a program that takes the address
# of each links against the installed libraries. The list is made from the headers.
/usr/bin/python3 "$source_dir/tools/public-functions.py" "$root/include" > "$work/every_function.cpp" ||
  fail "the installed headers' functions cannot be listed"
for known in 'platform::fileOpen' 'TAlbum::initialize' 'thumbnails::thumbnailOf'; do
  grep -qF "&$known)" "$work/every_function.cpp" || fail "the list of functions misses $known"
done
"$cxx" -std=c++20 -O0 -Wall -Wextra -Wpedantic -Werror -I"$root/include" "$work/every_function.cpp" \
  -L"$root/$libdir" -lalbum -lalbum_outside -o "$work/every_function" ||
  fail "a function the installed headers declare is not exported (the undefined references above)"
LD_LIBRARY_PATH="$root/$libdir" "$work/every_function" || fail "the program of every function does not run"

# The documentation's example, built against the installed package with find_package.
cmake -S "$source_dir/docs/examples" -B "$work/example" -G Ninja -DCMAKE_CXX_COMPILER="$cxx" \
  -DCMAKE_PREFIX_PATH="$root" -DCMAKE_BUILD_RULE_MESSAGES=OFF >/dev/null
cmake --build "$work/example" >/dev/null
mkdir "$work/example-albums"
"$work/example/album_example" "$work/example-albums" \
  "$source_dir/samples/pictures/summer/IMG_0001.JPG"
