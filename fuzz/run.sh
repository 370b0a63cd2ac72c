#!/bin/sh
# Replays the regression inputs kept in the repository, then fuzzes each target for a
# bounded time from the seeds and the sample files. Usage: fuzz/run.sh BUILD_DIR [SECONDS]
# BUILD_DIR is a linux-i386-fuzz build; findings land in BUILD_DIR/fuzz-findings.
set -e
build="$1"
seconds="${2:-60}"
root="$(cd "$(dirname "$0")/.." && pwd)"
corpus="$root/../shared/corpus"
work="$build/fuzz-work"
findings="$build/fuzz-findings"
# Findings are this run's own; the working corpora are kept and grow from run to run.
rm -rf "$findings"
mkdir -p "$work/seeds-reader" "$work/reader" "$work/format" "$findings"

"$build/fuzz/fuzz_seeds" "$work/seeds-reader"
status=0
for target in reader format; do
  inputs=$(find "$root/fuzz/regressions/$target" -type f ! -name '.*' | sort)
  echo "-- fuzz_$target: $(echo "$inputs" | grep -c . || true) regression inputs"
  [ -z "$inputs" ] && continue
  # Given files, a fuzz target runs each once and stops at the first that fails.
  if ! "$build/fuzz/fuzz_$target" $inputs > "$work/replay-$target.log" 2>&1; then
    tail -n 30 "$work/replay-$target.log" >&2
    status=1
  fi
done

# The reader's inputs stay below the record buffer most of the time, so runs are quick;
# the seeds beyond it keep the buffer's edges in play.
extra=""
[ -d "$corpus" ] && extra="$corpus"
echo "-- fuzz_reader: $seconds s"
"$build/fuzz/fuzz_reader" -dict="$root/fuzz/wks.dict" -max_total_time="$seconds" \
  -max_len=24576 -artifact_prefix="$findings/reader-" -print_final_stats=1 \
  "$work/reader" "$work/seeds-reader" $extra 2>&1 | grep -E '^(stat::|==|SUMMARY|Done)' || true
echo "-- fuzz_format: $seconds s"
"$build/fuzz/fuzz_format" -max_total_time="$seconds" -artifact_prefix="$findings/format-" \
  -print_final_stats=1 "$work/format" 2>&1 | grep -E '^(stat::|==|SUMMARY|Done)' || true

if [ -n "$(ls -A "$findings")" ]; then
  echo "fuzz: findings in $findings:" >&2
  ls "$findings" >&2
  status=1
fi
exit $status
