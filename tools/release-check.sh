#!/usr/bin/env bash
# The builds a packager runs: a plain Release build with GCC, at -O3, and with clang, warnings
# made errors so that any warning stops the check; then the GCC build staged with DESTDIR
# (tools/test-install.sh) and made into a Debian package, whose contents are checked. Used by
# CI.
#
# Each compiler builds every file at Release once: the default preset is the GCC Release build
# (the one `make test` built and tested), used as it stands when it is there, else made in
# build/release-gcc. Clang compiles every file, tests included, in the sanitizer build, whose
# warnings are errors too, and clang's warnings do not depend on the optimisation level; here
# it builds what is shipped (build/release-clang, without the test suites).
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
jobs=${JOBS:-$(nproc)}

cached() {  # cached BUILD_DIR VARIABLE: a variable of a configured build, or nothing
  sed -n "s/^$2:[A-Z]*=//p" "$1/CMakeCache.txt" 2>/dev/null || true
}

release_build() {  # release_build DIR C_COMPILER CXX_COMPILER [CMAKE_ARGS...]
  local dir=$1 cc=$2 cxx=$3
  shift 3
  cmake -S "$source_dir" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DALBUM_WERROR=ON \
    -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx" "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
}

dir=$source_dir/build/default
if [[ $(cached "$dir" CMAKE_BUILD_TYPE) == Release && $(cached "$dir" ALBUM_WERROR) == ON &&
      $(cached "$dir" ALBUM_SANITIZE) != ON &&
      $("$(cached "$dir" CMAKE_CXX_COMPILER)" --version 2>/dev/null) == *"Free Software Foundation"* ]]; then
  echo "GCC Release: the default build"
  cmake --build "$dir" -j "$jobs"
else
  dir=$source_dir/build/release-gcc
  release_build "$dir" gcc g++
fi
release_build "$source_dir/build/release-clang" clang clang++ -DALBUM_TESTS=OFF

"$source_dir/tools/test-install.sh" "$dir"

rm -f "$dir"/album_*.deb
(cd "$dir" && cpack -G DEB >/dev/null)
shopt -s nullglob
packages=("$dir"/album_*.deb)
[[ ${#packages[@]} -eq 1 ]] || { echo "cpack made no single album_*.deb" >&2; exit 1; }
contents=$(dpkg-deb -c "${packages[0]}" | awk '{print $6}')
for file in ./usr/bin/album ./usr/share/man/man1/album.1.gz ./usr/share/doc/album/copyright \
  ./usr/lib/libalbum.so.1 \
  ./usr/lib/libalbum_outside.so.1 ./usr/include/vellumoire/album.h \
  ./usr/lib/cmake/VellumoireAlbum/VellumoireAlbumConfig.cmake \
  ./usr/share/applications/vellumoire-album.desktop ./usr/share/mime/packages/vellumoire-album.xml \
  ./usr/share/thumbnailers/vellumoire-album.thumbnailer; do
  grep -qxF "$file" <<< "$contents" || { echo "the package lacks $file" >&2; exit 1; }
done
dpkg-deb -f "${packages[0]}" Depends | grep -q libcairo2 ||
  { echo "the package does not depend on the libraries it links" >&2; exit 1; }
echo "release builds and package: ${packages[0]##*/}"
