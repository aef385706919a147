#!/usr/bin/env bash
# The builds a packager runs: a plain Release build (no preset) with GCC, at -O3, and with
# clang, warnings made errors so that any warning stops the check; then the GCC build staged
# with DESTDIR (tools/test-install.sh) and made into a Debian package, whose contents are
# checked. Used by CI; the builds go to build/release-gcc and build/release-clang.
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
jobs=${JOBS:-$(nproc)}

for compiler in gcc clang; do
  case $compiler in
    gcc) cc=gcc cxx=g++ ;;
    clang) cc=clang cxx=clang++ ;;
  esac
  dir=$source_dir/build/release-$compiler
  cmake -S "$source_dir" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DALBUM_WERROR=ON \
    -DCMAKE_C_COMPILER=$cc -DCMAKE_CXX_COMPILER=$cxx >/dev/null
  cmake --build "$dir" -j "$jobs"
done

dir=$source_dir/build/release-gcc
"$source_dir/tools/test-install.sh" "$dir"

rm -f "$dir"/album_*.deb
(cd "$dir" && cpack -G DEB >/dev/null)
shopt -s nullglob
packages=("$dir"/album_*.deb)
[[ ${#packages[@]} -eq 1 ]] || { echo "cpack made no single album_*.deb" >&2; exit 1; }
contents=$(dpkg-deb -c "${packages[0]}" | awk '{print $6}')
for file in ./usr/bin/album ./usr/share/man/man1/album.1.gz ./usr/lib/libalbum.so.1 \
  ./usr/lib/libalbum_outside.so.1 ./usr/include/vellumoire/album.h \
  ./usr/lib/cmake/VellumoireAlbum/VellumoireAlbumConfig.cmake; do
  grep -qxF "$file" <<< "$contents" || { echo "the package lacks $file" >&2; exit 1; }
done
dpkg-deb -f "${packages[0]}" Depends | grep -q libcairo2 ||
  { echo "the package does not depend on the libraries it links" >&2; exit 1; }
echo "release builds and package: ${packages[0]##*/}"
