#!/bin/sh
# Builds uchardet, the detector --codepage auto guesses a file's code page with, as a static
# library from Debian's source package, for the Windows toolchain (Linux builds link Debian's
# libuchardet-dev):
#
#   scripts/build-uchardet.sh FOLDER [CMAKE_ARGUMENT...]
#
# FOLDER (a folder of the build tree) gets source/ (the unpacked package, fetched once by
# scripts/debian-source.sh), build/ and install/ (include/uchardet/uchardet.h,
# lib/libuchardet.a); the arguments go to uchardet's own CMake configuration (the toolchain
# file, above all). There is no mingw-w64 build of it in Debian. Needs a deb-src source
# (scripts/setup.sh adds one).
set -e

# The version the guess is written against, as Linux builds have it from libuchardet-dev:
# both systems then make the same guesses.
version=0.0.7

[ $# -ge 1 ] || { echo "usage: $0 FOLDER [CMAKE_ARGUMENT...]" >&2; exit 1; }
folder=$1
shift
mkdir -p "$folder"
folder=$(cd "$folder" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
source="$folder/source"

if [ ! -f "$source/CMakeLists.txt" ]; then
  rm -rf "$source"
  "$here/debian-source.sh" uchardet "$folder"
  found=$(sed -n 's/^set *(UCHARDET_VERSION_REVISION *\([0-9]*\))/\1/p' "$source/CMakeLists.txt")
  if [ "0.0.$found" != "$version" ]; then
    rm -rf "$source"
    echo "build-uchardet: Debian's source package is uchardet 0.0.$found, not $version" >&2
    exit 1
  fi
fi

# The library alone: no command-line tool, no shared library.
log="$folder/build.log"
if ! { cmake -S "$source" -B "$folder/build" -G Ninja -Wno-dev \
         -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF -DBUILD_STATIC=ON \
         -DBUILD_BINARY=OFF \
         -DCMAKE_INSTALL_PREFIX="$folder/install" -DCMAKE_INSTALL_LIBDIR=lib "$@" &&
       cmake --build "$folder/build" --target libuchardet &&
       cmake --install "$folder/build"; } >"$log" 2>&1; then
  cat "$log" >&2
  echo "build-uchardet: building uchardet failed" >&2
  exit 1
fi
# The build's rule for the library runs this script when the library is older than the script:
# an install that found it up to date must still make it new.
touch "$folder/install/lib/libuchardet.a"
