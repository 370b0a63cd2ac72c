#!/bin/sh
# Builds every target and runs every test: Linux i386, Linux i386 under the sanitizers, and
# Windows i686 under Wine.
set -e
cd "$(dirname "$0")/.."
scripts/setup.sh
status=0
for preset in linux-i386 linux-i386-asan windows-i686; do
  echo "== $preset"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset"
  ctest --preset "$preset" || status=1
done
exit $status
