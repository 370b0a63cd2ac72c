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

here=$(cd "$(dirname "$0")" && pwd)
name=build-uchardet
. "$here/debian-library.sh"

version_of() {
  echo "0.0.$(sed -n 's/^set *(UCHARDET_VERSION_REVISION *\([0-9]*\))/\1/p' "$source/CMakeLists.txt")"
}
library_source uchardet "$version" version_of

# The library alone: no command-line tool, no shared library.
library_build libuchardet libuchardet.a -DBUILD_STATIC=ON -DBUILD_BINARY=OFF "$@"
