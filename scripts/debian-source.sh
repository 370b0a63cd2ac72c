#!/bin/sh
# Fetches and unpacks a Debian source package once, for the build scripts that make a library
# of it for one toolchain (scripts/build-xlsxwriter.sh, scripts/build-uchardet.sh):
#
#   scripts/debian-source.sh PACKAGE FOLDER
#
# FOLDER/source gets the unpacked package, with Debian's patches applied; nothing is done when
# it is there already. Needs a deb-src source (scripts/setup.sh adds one).
set -e

[ $# -eq 2 ] || { echo "usage: $0 PACKAGE FOLDER" >&2; exit 1; }
package=$1
folder=$2
source="$folder/source"
[ -d "$source" ] && exit 0

# Each package is unpacked once for every build tree of this clone, so that a run building
# every preset fetches and unpacks it once.
here=$(cd "$(dirname "$0")" && pwd)
cache="$here/../build/sources/$package"
mkdir -p "$folder"
if [ -d "$cache" ]; then
  rm -rf "$source.partial"
  cp -R "$cache" "$source.partial"
  mv "$source.partial" "$source"
  exit 0
fi
download="$folder/download"
rm -rf "$download" "$source.partial"
mkdir -p "$download"
# What apt and dpkg-source say (a download as root outside apt's sandbox, a signature with no
# keyring to check it against: apt checked the files against the signed index) is shown only
# when they fail.
log="$folder/download.log"
if ! (cd "$download" && apt-get source --download-only "$package") >"$log" 2>&1; then
  cat "$log" >&2
  echo "debian-source: apt-get source $package failed: run scripts/setup.sh, which adds" \
       "Debian's source packages to apt's sources" >&2
  exit 1
fi
if ! dpkg-source --no-copy -x "$download/${package}"_*.dsc "$source.partial" >"$log" 2>&1; then
  cat "$log" >&2
  exit 1
fi
mkdir -p "$(dirname "$cache")"
rm -rf "$cache.partial"
cp -R "$source.partial" "$cache.partial"
mv "$cache.partial" "$cache"
mv "$source.partial" "$source"
rm -rf "$download" "$log"
