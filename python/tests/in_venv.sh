#!/bin/sh
# Installs the package as a user does, with pip into a fresh virtual environment made from
# Debian's python3, and runs the package's tests against that install from outside the source
# and build trees:
#
#   python/tests/in_venv.sh BUILD_FOLDER [PYTEST_ARGUMENT...]
#
# BUILD_FOLDER keeps pip's CMake tree from one run to the next, so that a run builds only what
# changed. The trees the installed package must not be imported from are WKS_INSTALLED_OUTSIDE's.
set -e
[ $# -ge 1 ] || { echo "usage: $0 BUILD_FOLDER [PYTEST_ARGUMENT...]" >&2; exit 1; }
build=$1
shift
tests=$(cd "$(dirname "$0")" && pwd)
package=$(dirname "$tests")

place=$(mktemp -d "${TMPDIR:-/tmp}/wksreader-venv.XXXXXX")
trap 'rm -rf "$place"' EXIT
/usr/bin/python3 -m venv --system-site-packages "$place/venv"
python=$place/venv/bin/python
WKSREADER_BUILD_DIR=$build "$python" -m pip install --quiet --no-build-isolation --no-index \
  --root-user-action=ignore --disable-pip-version-check "$package"

# From the empty folder, with no PYTHONPATH: the package can come only from the environment.
cd "$place"
env -u PYTHONPATH "$python" -m pytest -q -p no:cacheprovider "$tests" "$@"
