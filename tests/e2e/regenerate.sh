#!/bin/sh
# Rewrites the end-to-end fixtures, the example spreadsheet and the expected outputs with the
# current generators, wkscat and wks_values. Run it after a change meant to change what wkscat writes
# (the number formatter's texts, for one), then review the result with git diff.
#   tests/e2e/regenerate.sh [BUILD_DIR]      (default build/linux-i386)
set -e
cd "$(dirname "$0")/../.."
build="${1:-build/linux-i386}"
[ -f "$build/build.ninja" ] || cmake --preset linux-i386 -B "$build" >/dev/null
cmake --build "$build" --target wkscat wks_e2e_fixtures make_showcase wks_values \
  wks_values_fixture >/dev/null
rm -f tests/e2e/fixtures/*.wks
"$build/bin/wks_e2e_fixtures" tests/e2e/fixtures
"$build/bin/make_showcase" examples/showcase.wks
corpus=$(sed -n 's/^WKS_CORPUS_DIR:PATH=//p' "$build/CMakeCache.txt")
rm -f tests/e2e/expected/*.*
[ -d "$corpus" ] && rm -rf tests/e2e/expected/corpus
for group in outputs corpus; do
  status=0
  python3 tests/e2e/e2e.py --wkscat "$build/bin/wkscat" --fixtures tests/e2e/fixtures \
    --expected tests/e2e/expected --corpus "$corpus" --showcase examples/showcase.wks \
    --update "$group" || status=$?
  # 77: no corpus on this machine; its expected outputs are left out.
  [ "$status" -eq 0 ] || [ "$status" -eq 77 ] || exit "$status"
done
rm -f tests/e2e/expected/values/*.values
[ -d "$corpus" ] && rm -rf tests/e2e/expected/values/corpus
for group in outputs corpus; do
  status=0
  python3 tests/e2e/values.py --values "$build/bin/wks_values" \
    --make-fixture "$build/bin/wks_values_fixture" --fixtures tests/e2e/fixtures \
    --showcase examples/showcase.wks --corpus "$corpus" --expected tests/e2e/expected/values \
    --wkscat-expected tests/e2e/expected --update "$group" || status=$?
  [ "$status" -eq 0 ] || [ "$status" -eq 77 ] || exit "$status"
done
