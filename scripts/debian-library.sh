# The steps the scripts that build a static library from a Debian source package share
# (scripts/build-xlsxwriter.sh, scripts/build-uchardet.sh), read with "." and no arguments, so
# that it takes the script's own: each sets here (the scripts' folder) and name (its own, for
# messages) first. Reading it takes the FOLDER argument off the script's arguments, leaving
# the CMake ones, and sets folder (made, absolute) and source ("$folder/source").

[ $# -ge 1 ] || { echo "usage: $0 FOLDER [CMAKE_ARGUMENT...]" >&2; exit 1; }
folder=$1
shift
mkdir -p "$folder"
folder=$(cd "$folder" && pwd)
source="$folder/source"

# Unpacks the package into $source once (scripts/debian-source.sh) and holds it to the version
# the code is written against: VERSION_OF is a command that prints the version $source holds.
#   library_source PACKAGE VERSION VERSION_OF
library_source() {
  [ -f "$source/CMakeLists.txt" ] && return 0
  rm -rf "$source"
  "$here/debian-source.sh" "$1" "$folder"
  found=$($3)
  if [ "$found" != "$2" ]; then
    rm -rf "$source"
    echo "$name: Debian's source package is $1 $found, not $2" >&2
    exit 1
  fi
}

# Configures, builds and installs $source into $folder/install as a static Release library,
# with the CMake arguments given (the package's own options, then the caller's, the toolchain
# file above all); what the build says is shown only when it fails. TARGET is the one to
# build, or "" for all; LIBRARY the archive under install/lib.
#   library_build TARGET LIBRARY CMAKE_ARGUMENT...
library_build() {
  target=$1
  library=$2
  shift 2
  log="$folder/build.log"
  if ! { cmake -S "$source" -B "$folder/build" -G Ninja -Wno-dev \
           -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF \
           -DCMAKE_INSTALL_PREFIX="$folder/install" -DCMAKE_INSTALL_LIBDIR=lib "$@" &&
         cmake --build "$folder/build" ${target:+--target "$target"} &&
         cmake --install "$folder/build"; } >"$log" 2>&1; then
    cat "$log" >&2
    echo "$name: building $library failed" >&2
    exit 1
  fi
  # The build's rule for the library runs the script when the library is older than the
  # script: an install that found it up to date must still make it new.
  touch "$folder/install/lib/$library"
}
