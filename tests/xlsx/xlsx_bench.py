#!/usr/bin/env python3
"""The xlsx writer's time against wkscat's CSV of the same sheet, and its peak memory, in one
run: a sheet of --cells cells (xlsx_driver large) row by row, and the same cells column by
column, which the writer gathers. Each conversion runs --reps times, interleaved; the medians
are printed with their ratio to CSV's, and the writer's peak resident memory as the driver
reads it of itself (what wait4 gives a child counts the pages of the fork it began as, this
interpreter's).

    xlsx_bench.py --driver PATH --wkscat PATH [--cells 1000000] [--reps 5]
"""
import argparse
import json
import os
import statistics
import subprocess
import sys
import tempfile
import time


def measured(command):
    """Seconds of one run (which must succeed), and the peak KiB the driver gives (0 for
    wkscat)."""
    start = time.perf_counter()
    done = subprocess.run(command, stdin=subprocess.DEVNULL, capture_output=True)
    seconds = time.perf_counter() - start
    if done.returncode != 0:
        raise SystemExit(f"{command[0]} failed ({done.returncode}): {done.stderr!r}")
    lines = done.stdout.decode("utf-8").splitlines()
    peak = json.loads(lines[-1]).get("peak_kib", 0) if lines else 0
    return seconds, peak


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--driver", required=True)
    parser.add_argument("--wkscat", required=True)
    parser.add_argument("--cells", type=int, default=1000000)
    parser.add_argument("--reps", type=int, default=5)
    args = parser.parse_args()
    with tempfile.TemporaryDirectory() as work:
        rows = os.path.join(work, "rows.wks")
        columns = os.path.join(work, "columns.wks")
        for path, extra in ((rows, []), (columns, ["--by-column"])):
            subprocess.run([args.driver, "large", path, str(args.cells)] + extra, check=True)
        runs = {
            "csv (wkscat)": [args.wkscat, "--quiet", "--overwrite", "--format", "csv", "-o",
                             os.path.join(work, "out.csv"), rows],
            "xlsx, row by row": [args.driver, "write", rows, os.path.join(work, "rows.xlsx")],
            "xlsx, column by column": [args.driver, "write", columns,
                                       os.path.join(work, "columns.xlsx")],
        }
        seconds = {name: [] for name in runs}
        peaks = {name: 0 for name in runs}
        for _ in range(args.reps):
            for name, command in runs.items():
                taken, peak = measured(command)
                seconds[name].append(taken)
                peaks[name] = max(peaks[name], peak)
        csv = statistics.median(seconds["csv (wkscat)"])
        print(f"{args.cells} cells, median of {args.reps} runs")
        print(f"{'conversion':<24} {'seconds':>8} {'to CSV':>7} {'peak MiB':>9}")
        for name in runs:
            median = statistics.median(seconds[name])
            peak = f"{peaks[name] / 1024:9.1f}" if peaks[name] else f"{'':>9}"
            print(f"{name:<24} {median:8.3f} {median / csv:7.2f} {peak}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
