#!/bin/sh
# Fails, naming each place, when a tracked C or C++ source differs from what .clang-format
# makes of it. Pinned to clang-format 14 (scripts/setup.sh installs it): other versions lay
# out some constructs differently, and the check must give the same answer on every machine.
# CLANG_FORMAT names another binary.
set -eu
cd "$(dirname "$0")/.."

format=${CLANG_FORMAT:-clang-format-14}
if ! command -v "$format" >/dev/null 2>&1; then
  echo "check-format: $format not found (scripts/setup.sh installs it)" >&2
  exit 1
fi

if ! git ls-files -z '*.c' '*.h' '*.cpp' | xargs -0 "$format" --dry-run -Werror; then
  echo "check-format: the sources above differ from .clang-format; to rewrite them:" >&2
  echo "  git ls-files -z '*.c' '*.h' '*.cpp' | xargs -0 $format -i" >&2
  exit 1
fi
echo "check-format: every tracked C and C++ source is formatted"
