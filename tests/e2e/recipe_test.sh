#!/bin/sh
# Runs the recipe of docs/at-scale.md for real: GNU parallel sends each spreadsheet to one of
# two stand-in hosts, runs wkscat there, brings the output back and cleans up. A host is a
# directory tree of its own, reached through a stand-in for ssh that runs the remote command
# there, so every transfer, run, return and cleanup happens as it would across machines.
#   recipe_test.sh WKSCAT FIXTURES
# Exit status 77: GNU parallel or rsync is missing (scripts/setup.sh installs them).
set -eu
wkscat=$(realpath "$1")
fixtures=$(realpath "$2")
for tool in parallel rsync; do
  if ! command -v $tool >/dev/null; then
    echo "recipe: skipped, $tool is missing (scripts/setup.sh installs it)"
    exit 77
  fi
done

work=$(mktemp -d "${TMPDIR:-/tmp}/wkscat-recipe-XXXXXX")
trap '[ -n "${KEEP:-}" ] || rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# The archive: equal names in two folders, a folder name with a blank, one file refused.
mkdir -p "$work/archive/a" "$work/archive/b" "$work/archive/c d" "$work/hosts/h1" "$work/hosts/h2"
cp "$fixtures"/*.wks "$work/archive/a/"
cp "$fixtures/layout.wks" "$work/archive/b/texts.wks"
cp "$fixtures/render.wks" "$work/archive/c d/render.wks"

# ssh HOST COMMAND... as the remote end sees it: options dropped, the command run by a shell
# in the host's own home, where wkscat is installed. sshd gives the command HOME, SHELL and
# PATH of the login; SHELL matters, since parallel's remote worker runs each job through it
# (without it every job "succeeds" without running), and the caller's may be unset.
cat >"$work/ssh" <<EOF
#!/bin/sh
while [ \$# -gt 0 ]; do
  case "\$1" in
    -l|-p|-o|-i|-F|-S|-c|-e|-m) shift 2 ;;
    -*) shift ;;
    *) break ;;
  esac
done
host=\$1
shift
[ "\${1:-}" = "--" ] && shift
cd "$work/hosts/\$host" || exit 255
HOME="$work/hosts/\$host" SHELL=/bin/sh PATH="$(dirname "$wkscat"):\$PATH" exec sh -c "\$*"
EOF
chmod +x "$work/ssh"
printf '1/h1\n1/h2\n' >"$work/hosts.txt"
export HOME="$work/home" # parallel keeps its own files there
mkdir -p "$HOME"

cd "$work/archive"
find . -name '*.wks' -print0 | sed -z 's|^\./||' | sort -z >"$work/files.list"
count=$(tr -cd '\0' <"$work/files.list" | wc -c)

# The recipe, as docs/at-scale.md gives it, with the stand-in ssh.
convert() {
  parallel --will-cite -0 --arg-file "$work/files.list" --ssh "$work/ssh" \
    --sshloginfile "$work/hosts.txt" --transferfile {} --return out/{.}.csv --cleanup \
    --joblog "$work/convert.log" --resume-failed \
    "$(basename "$wkscat")" --quiet --locale C --relative -o out/ {} 2>"$work/parallel.err"
}

status=0
convert || status=$?
# parallel's status is the number of jobs that failed: the one refused file.
[ "$status" = 1 ] || fail "parallel exited $status, not 1: $(cat "$work/parallel.err")"
# Each job's exit status is in the log: 2 for the refused file, 0 for every other.
awk -F'\t' 'NR > 1 { print $7, $9 }' "$work/convert.log" | sort >"$work/statuses"
failed=$(awk '$1 != 0' "$work/statuses")
[ "$failed" = "2 $(basename "$wkscat") --quiet --locale C --relative -o out/ a/old-version.wks" ] ||
  fail "the failed jobs are not the refused file: $failed"
[ "$(wc -l <"$work/statuses")" = "$count" ] || fail "the log holds $(wc -l <"$work/statuses") jobs, not $count"
for host in h1 h2; do
  awk -F'\t' -v host=$host '$2 == host' "$work/convert.log" | grep -q . || fail "no job ran on $host"
  [ -z "$(find "$work/hosts/$host" -mindepth 1 ! -name '.parallel' ! -path '*/.parallel/*')" ] ||
    fail "$host was not cleaned up: $(find "$work/hosts/$host" -mindepth 1)"
done

# What one machine makes of the same files.
"$wkscat" --quiet --locale C --relative -o "$work/single/" -0 --files-from "$work/files.list" 2>/dev/null || true
diff -r "$work/single" out >/dev/null || fail "the outputs differ from one machine's: $(diff -r "$work/single" out | head)"

# An interrupted run, made deterministic: two outputs gone, their jobs marked failed.
rm "out/a/texts.csv" "out/c d/render.csv"
awk -F'\t' 'BEGIN { OFS = "\t" }
  NR > 1 && ($9 ~ / a\/texts\.wks$/ || $9 ~ / \047c d\/render\.wks\047$/) { $7 = 1 } { print }' \
  "$work/convert.log" >"$work/convert.log.new"
mv "$work/convert.log.new" "$work/convert.log"
lines=$(wc -l <"$work/convert.log")
status=0
convert || status=$?
[ "$status" = 1 ] || fail "the rerun exited $status, not 1: $(cat "$work/parallel.err")"
rerun=$(tail -n +"$((lines + 1))" "$work/convert.log" | awk -F'\t' '{ sub(/.* -o out\/ /, "", $9); gsub(/\047/, "", $9); print $9 }' | sort | tr '\n' ',')
[ "$rerun" = "a/old-version.wks,a/texts.wks,c d/render.wks," ] ||
  fail "the rerun converted $rerun, not only what was missing or failed"
diff -r "$work/single" out >/dev/null || fail "after the rerun the outputs differ from one machine's"
echo "recipe: passed"
