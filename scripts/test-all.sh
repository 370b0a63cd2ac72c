#!/bin/sh
# Builds every target and runs every test: Linux i386 and x86-64 (with the Python package),
# each also under the sanitizers, and Windows i686 under Wine; then the fuzz targets for a
# bounded time.
set -e
cd "$(dirname "$0")/.."
scripts/setup.sh
status=0
echo "== format"
scripts/check-format.sh || status=1
for preset in linux-i386 linux-i386-asan linux-x86_64 linux-x86_64-asan windows-i686; do
  echo "== $preset"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset"
  ctest --preset "$preset" || status=1
done
# The fuzz targets: the regression inputs, then a minute of fuzzing each.
echo "== linux-i386-fuzz"
cmake --preset linux-i386-fuzz >/dev/null
cmake --build --preset linux-i386-fuzz
fuzz/run.sh build/linux-i386-fuzz "${WKS_FUZZ_SECONDS:-60}" || status=1
exit $status
