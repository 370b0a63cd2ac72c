#!/bin/sh
# Makes a private Wine prefix for the tests (once per build tree).
set -e
prefix="$1"
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEARCH=win32
if [ ! -f "$prefix/system.reg" ]; then
  mkdir -p "$prefix"
  wineboot -i >/dev/null 2>&1 || wine wineboot -i >/dev/null 2>&1
  wineserver -w
fi
test -f "$prefix/system.reg"
