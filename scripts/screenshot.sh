#!/bin/sh
# Draws the example's page with headless Chromium into docs/showcase.png, the picture the
# README shows. Run it by hand when the page's look changes on purpose, look at the picture,
# and commit it with the change; no test runs it.
#   scripts/screenshot.sh [BUILD_DIR]      (default build/linux-i386)
set -e
cd "$(dirname "$0")/.."
build="${1:-build/linux-i386}"
chromium=$(command -v chromium) || {
  echo "screenshot.sh: chromium is missing (scripts/setup.sh installs it)" >&2
  exit 1
}
[ -f "$build/build.ninja" ] || cmake --preset linux-i386 -B "$build" >/dev/null
cmake --build "$build" --target wkscat >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/bin/wkscat" --locale C --format html -o "$work/showcase.html" examples/showcase.wks
sandbox=""
[ "$(id -u)" -eq 0 ] && sandbox=--no-sandbox
# A fresh profile, nothing fetched, one pixel per CSS pixel, and the window cut to the page.
"$chromium" --headless --disable-gpu --disable-quic --no-first-run \
  --disable-background-networking --disable-component-update --disable-sync \
  --user-data-dir="$work/profile" --hide-scrollbars --force-device-scale-factor=1 \
  --window-size=500,372 --screenshot="$work/showcase.png" $sandbox \
  "file://$work/showcase.html" >/dev/null 2>&1 </dev/null || true
[ -s "$work/showcase.png" ] || { echo "screenshot.sh: Chromium drew nothing" >&2; exit 1; }
mv "$work/showcase.png" docs/showcase.png
echo "docs/showcase.png"
