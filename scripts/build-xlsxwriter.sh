#!/bin/sh
# Builds libxlsxwriter as a static library from Debian's source package, for one toolchain:
#
#   scripts/build-xlsxwriter.sh FOLDER [CMAKE_ARGUMENT...]
#
# FOLDER (a folder of the build tree) gets source/ (the unpacked package, fetched once by
# scripts/debian-source.sh), build/ and install/ (include/, lib/libxlsxwriter.a); the arguments
# go to libxlsxwriter's own CMake configuration (the toolchain file, above all). Debian's binary
# package cannot serve: it prints every double with "%.16G" under the C library's locale, which
# neither reads back bit for bit nor keeps the point under a comma locale, and there is no
# mingw-w64 build of it. Needs a deb-src source (scripts/setup.sh adds one).
set -e

# The version the xlsx writer is written against; the binary package has the same.
version=1.1.4

here=$(cd "$(dirname "$0")" && pwd)
name=build-xlsxwriter
. "$here/debian-library.sh"

version_of() {
  sed -n 's/^#define LXW_VERSION *"\(.*\)"/\1/p' "$source/include/xlsxwriter.h"
}
library_source libxlsxwriter "$version" version_of

# USE_DTOA_LIBRARY: numbers through its own shortest round-trip conversion, never the C
# library's locale. The temporary files stay tmpfileplus's (USE_STANDARD_TMPFILE off): it puts
# them in TMPDIR (TMP or TEMP on Windows) as our own large temporary files go, where glibc's
# tmpfile() always takes /tmp and msvcrt's the root of the drive, which users may not write.
# The project include sends its messages to wks_xlsx rather than standard error, and adds the
# Win32 file functions the mingw build of its packager calls.
library_build "" libxlsxwriter.a -DBUILD_TESTS=OFF -DBUILD_EXAMPLES=OFF \
  -DUSE_DTOA_LIBRARY=ON -DUSE_STANDARD_TMPFILE=OFF -DUSE_SYSTEM_MINIZIP=OFF \
  -DCMAKE_PROJECT_INCLUDE="$here/../tools/xlsx/xlsxwriter_project.cmake" "$@"
