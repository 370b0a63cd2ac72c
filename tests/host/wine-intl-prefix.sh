#!/bin/sh
# Makes a Wine prefix whose intl settings hold the given values:
#   wine-intl-prefix.sh <wine-prefix.sh> <prefix> <sCurrency> <sThousand> <sDecimal> <s1159> <s2359>
set -e
make_prefix="$1" prefix="$2"
shift 2
"$make_prefix" "$prefix"
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEARCH=win32
key='HKCU\Control Panel\International'
for name in sCurrency sThousand sDecimal s1159 s2359; do
  wine reg add "$key" /v "$name" /d "$1" /f >/dev/null
  shift
done
wineserver -w
