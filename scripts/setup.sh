#!/bin/sh
# Installs, on a Debian machine, what the builds and tests need and is not there yet.
# Runs as root without prompts; does nothing when everything is present.
set -e

packages="cmake ninja-build g++ g++-multilib g++-mingw-w64-i686 googletest
  nlohmann-json3-dev libcli11-dev clang-14 libclang-rt-14-dev clang-format-14 wine wine32:i386 chromium
  python3 file binutils-mingw-w64-i686 locales parallel rsync help2man pkgconf
  pybind11-dev python3-dev python3-pytest python3-pandas python3-venv python3-setuptools python3-wheel
  dpkg-dev zlib1g-dev zlib1g-dev:i386 libz-mingw-w64-dev python3-openpyxl python3-dask python3-distributed
  lintian make pkgconf:i386 libuchardet-dev libuchardet-dev:i386"

missing=""
for p in $packages; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $p"
  fi
done
# libxlsxwriter (and uchardet for Windows) is built from Debian's source package
# (scripts/build-xlsxwriter.sh, scripts/build-uchardet.sh), which apt
# finds only through a deb-src source.
sources_missing=""
apt-cache showsrc libxlsxwriter 2>/dev/null | grep -q '^Package:' || sources_missing=" deb-src"
[ -z "$missing$sources_missing" ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
  echo "setup: missing packages:$missing$sources_missing (run this script as root to install them)" >&2
  exit 1
fi
case "$missing" in
  *:i386*) dpkg --print-foreign-architectures | grep -qx i386 || dpkg --add-architecture i386 ;;
esac
if [ -n "$sources_missing" ] && ! grep -Eqs '^[[:space:]]*(deb-src|Types:.*deb-src)' \
    /etc/apt/sources.list /etc/apt/sources.list.d/*; then
  cat >/etc/apt/sources.list.d/debian-sources.sources <<EOF
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
fi
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
[ -z "$missing" ] || apt-get install -y -qq $missing >/dev/null
