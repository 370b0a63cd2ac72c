#!/bin/sh
# Prints examples/showcase.wks as CSV: sets up what is missing, builds wkscat and the module
# in build/linux-i386 when needed, and runs wkscat on the example.
set -e
cd "$(dirname "$0")/.."
scripts/setup.sh
if [ ! -f build/linux-i386/build.ninja ]; then
  cmake --preset linux-i386 >&2
fi
cmake --build build/linux-i386 --target wkscat >&2
exec build/linux-i386/bin/wkscat --locale C examples/showcase.wks
