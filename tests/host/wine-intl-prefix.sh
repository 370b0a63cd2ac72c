#!/bin/sh
# Makes a Wine prefix whose intl settings hold the given values:
#   wine-intl-prefix.sh <wine-prefix.sh> <prefix> <sCurrency> <sThousand> <sDecimal> <s1159> <s2359>
#   wine-intl-prefix.sh <wine-prefix.sh> <prefix> fr_FR|de_DE
# The values are Windows-1252 bytes, octal escapes as printf's %b takes them standing for the
# bytes beyond 7 bits. fr_FR and de_DE name the settings of Windows' own French and German
# users: the euro sign, the no-break space or point between thousands, the decimal comma and
# no AM/PM designators.
set -e
make_prefix="$1" prefix="$2"
shift 2
case "$#:$1" in
  1:fr_FR) set -- '\0200' '\0240' ',' '' '' ;;
  1:de_DE) set -- '\0200' '.' ',' '' '' ;;
  5:*) ;;
  *) echo "wine-intl-prefix.sh: five values or fr_FR or de_DE" >&2; exit 2 ;;
esac
"$make_prefix" "$prefix"
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEARCH=win32
key='HKCU\Control Panel\International'
for name in sCurrency sThousand sDecimal s1159 s2359; do
  # Wine reads its command line in the Unix locale's character set: given as UTF-8 there,
  # the value is stored as the characters the bytes stand for.
  value=$(printf '%b' "$1" | iconv -f CP1252 -t UTF-8)
  LC_ALL=C.UTF-8 wine reg add "$key" /v "$name" /d "$value" /f >/dev/null
  shift
done
wineserver -w
