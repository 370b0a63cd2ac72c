#!/bin/sh
# Compiles the named UTF-8 locales into a directory of the build tree, for LOCPATH. A locale
# that cannot be made (no localedef, no locale sources) is left out, and the tests that want
# it skip.
dir="$1"
shift
mkdir -p "$dir"
command -v localedef >/dev/null 2>&1 || { echo "no localedef: locale cases will skip"; exit 0; }
for name in "$@"; do
  [ -f "$dir/$name.UTF-8/LC_NUMERIC" ] && continue
  # -c: warnings in a locale's sources do not stop the output.
  localedef -c -i "$name" -f UTF-8 "$dir/$name.UTF-8" >/dev/null 2>&1 &
done
wait
for name in "$@"; do
  [ -f "$dir/$name.UTF-8/LC_NUMERIC" ] || echo "locale $name not made: its cases will skip"
done
exit 0
