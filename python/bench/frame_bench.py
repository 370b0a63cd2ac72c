"""wksreader.read(path).to_pandas() against pandas.read_csv of the same values, and the peak
memory of making the frame against the frame's own size. Run by hand for its figures:

    PYTHONPATH=build/linux-x86_64/python /usr/bin/python3 python/bench/frame_bench.py
    ... frame_bench.py --cells 200000 --reps 5        # a smaller run
    ... frame_bench.py --wkscat build/linux-x86_64/bin/wkscat   # read_csv of wkscat --values

The sheets are written here, record by record, from a fixed random sequence: "numbers", a
header row and then columns of numbers under the general, fixed, currency and percent forms;
"mixed", the same with a date column (month/day/year) and a text column. The CSV holds the
same values: by default written here (each double as Python's repr, the shortest decimal that
reads back as it; dates as YYYY-MM-DD; texts as they are), or wkscat's --values CSV of the
sheet. read_csv is given the header row and, for "mixed", parse_dates for the date column, so
both frames have the same dtypes. Then a sheet of 2,400,000 number cells (200 columns) is
read and made into Cell objects: the time and the memory each step leaves held.
"""

import argparse
import csv
import datetime
import os
import random
import statistics
import struct
import subprocess
import sys
import tempfile

# Format types of the style record (its first byte's five bits) and the decimals they take.
GENERAL, FIXED, CURRENCY, PERCENT, DATE = (8, 0), (0, 2), (2, 2), (3, 1), (6, 0)
NUMBER_FORMS = [GENERAL, FIXED, CURRENCY, PERCENT]
COLUMNS = 20
LARGE_COLUMNS = 200
# Day 1 is 1900-01-01; from 1 March 1900 on, serials count from 30 December 1899.
SERIAL_EPOCH = datetime.date(1899, 12, 30)


def record(kind, body):
    return struct.pack("<HH", kind, len(body)) + body


def cell_head(column, row, style):
    return struct.pack("<BBHH", column - 1, 0, row - 1, style)


def make_sheet(kind, cells, columns=COLUMNS):
    """The sheet's bytes and its values, row by row (the header first)."""
    rows = cells // columns
    rng = random.Random(2024)
    forms = NUMBER_FORMS + ([DATE] if kind == "mixed" else [])
    styles = [record(0x545A, struct.pack("<BBBBHHBB", t | (d & 7) << 5, d >> 3 & 1, 0, 0, 0xFFFF, 0, 0, 0))
              for t, d in forms]
    parts = [record(0x0000, bytes([4, 4])), record(0x5405, bytes([0, 4 << 2])),
             record(0x0006, struct.pack("<4xHH", columns - 1, rows))] + styles
    header = [f"c{column}" for column in range(1, columns + 1)]
    for column, name in enumerate(header, 1):
        parts.append(record(0x000F, cell_head(column, 1, 0xFFFF) + name.encode() + b"\0"))
    table = [header]
    for row in range(2, rows + 2):
        values = []
        for column in range(1, columns + 1):
            if kind == "mixed" and column == columns:
                text = f"item {rng.randrange(1000)}"
                parts.append(record(0x000F, cell_head(column, row, 0xFFFF) + text.encode() + b"\0"))
                values.append(text)
            elif kind == "mixed" and column == columns - 1:
                serial = rng.randrange(36526, 47482)  # 2000 to 2029
                parts.append(record(0x000E, cell_head(column, row, len(forms) - 1) + struct.pack("<d", serial)))
                values.append((SERIAL_EPOCH + datetime.timedelta(days=serial)).isoformat())
            else:
                value = round(rng.uniform(-1e6, 1e6), rng.randrange(0, 5))
                style = column % len(NUMBER_FORMS)
                parts.append(record(0x000E, cell_head(column, row, style) + struct.pack("<d", value)))
                values.append(repr(value))
        table.append(values)
    parts.append(record(0x0001, b""))
    return b"".join(parts), table


# One measurement in a process of its own, pandas imported before it begins: the seconds it
# took, the peak resident memory it added, the part of it that making the frame added to what
# the Sheet holds (read_csv: all of it), and the frame's own size.
MEASURE = """
import sys, time, pandas, wksreader
def status(key):
    with open("/proc/self/status") as status:
        return next(int(line.split()[1]) * 1024 for line in status if line.startswith(key))
what, path = sys.argv[1], sys.argv[2]
dates = ["c%d" % (int(sys.argv[3]) - 1)] if sys.argv[4] == "mixed" else False
before = status("VmRSS:")
start = time.perf_counter()
if what == "wksreader":
    sheet = wksreader.read(path)
    held = status("VmRSS:")
    frame = sheet.to_pandas(header=0)
else:
    held = before
    frame = pandas.read_csv(path, header=0, parse_dates=dates)
seconds = time.perf_counter() - start
peak = status("VmHWM:")
print(seconds, peak - before, peak - held, frame.memory_usage(deep=True).sum(),
      " ".join(sorted(set(str(d) for d in frame.dtypes))))
"""

# A sheet read (its settings), then its cells read and made Cell objects: the seconds and the
# resident memory each step leaves held.
CELLS = """
import sys, time, wksreader
def resident():
    with open("/proc/self/status") as status:
        return next(int(line.split()[1]) * 1024 for line in status if line.startswith("VmRSS:"))
before = resident()
start = time.perf_counter()
sheet = wksreader.read(sys.argv[1])
read, held = time.perf_counter() - start, resident() - before
start = time.perf_counter()
cells = sheet.cells
print(read, held, time.perf_counter() - start, resident() - before)
"""


def measure(what, path, kind):
    run = subprocess.run([sys.executable, "-c", MEASURE, what, path, str(COLUMNS), kind],
                         capture_output=True, text=True, check=True)
    seconds, peak, frame_peak, size, dtypes = run.stdout.split(maxsplit=4)
    return float(seconds), int(peak), int(frame_peak), int(size), dtypes.strip()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--cells", type=int, default=1_000_000)
    parser.add_argument("--reps", type=int, default=7)
    parser.add_argument("--wkscat", help="read_csv reads this wkscat's --values CSV of the sheet")
    parser.add_argument("--large-cells", type=int, default=2_400_000,
                        help="the sheet read whole, then made into Cell objects")
    arguments = parser.parse_args()
    with tempfile.TemporaryDirectory() as folder:
        print(f"{arguments.cells} cells a sheet, {COLUMNS} columns, {arguments.reps} repetitions; "
              f"CSV from {'wkscat --values' if arguments.wkscat else 'Python'}")
        print("| sheet | wksreader ms | read_csv ms | wksreader/read_csv | frame MiB "
              "| wksreader peak MiB | peak/frame | to_pandas peak/frame | read_csv peak/frame | dtypes |")
        print("|---|---:|---:|---:|---:|---:|---:|---:|---:|---|")
        for kind in ("numbers", "mixed"):
            data, table = make_sheet(kind, arguments.cells)
            sheet = os.path.join(folder, f"{kind}.wks")
            values = os.path.join(folder, f"{kind}.csv")
            with open(sheet, "wb") as out:
                out.write(data)
            if arguments.wkscat:
                subprocess.run([arguments.wkscat, "--locale", "C", "--values", "-o", values, sheet],
                               check=True)
            else:
                with open(values, "w", newline="") as out:
                    csv.writer(out).writerows(table)
            times = {"wksreader": [], "read_csv": []}
            peaks = {"wksreader": [], "read_csv": []}
            frame_peaks = {"wksreader": [], "read_csv": []}
            sizes, kinds = {}, {}
            for rep in range(arguments.reps):
                # Interleaved, the order turned each time, so a change in the machine's load
                # falls on both alike.
                for what in (["wksreader", "read_csv"] if rep % 2 == 0 else ["read_csv", "wksreader"]):
                    seconds, peak, frame_peak, size, dtypes = measure(
                        what, sheet if what == "wksreader" else values, kind)
                    times[what].append(seconds)
                    peaks[what].append(peak)
                    frame_peaks[what].append(frame_peak)
                    sizes[what], kinds[what] = size, dtypes
            ours, theirs = statistics.median(times["wksreader"]), statistics.median(times["read_csv"])
            size = sizes["wksreader"]
            peak = statistics.median(peaks["wksreader"])
            print(f"| {kind} | {ours * 1e3:.1f} | {theirs * 1e3:.1f} | {ours / theirs:.2f} "
                  f"| {size / 2**20:.1f} | {peak / 2**20:.1f} | {peak / size:.2f} "
                  f"| {statistics.median(frame_peaks['wksreader']) / size:.2f} "
                  f"| {statistics.median(peaks['read_csv']) / sizes['read_csv']:.2f} "
                  f"| {kinds['wksreader']} (read_csv: {kinds['read_csv']}) |")

        # Wide enough that its rows stay within the 65536 a sheet has.
        data, _ = make_sheet("numbers", arguments.large_cells, LARGE_COLUMNS)
        sheet = os.path.join(folder, "large.wks")
        with open(sheet, "wb") as out:
            out.write(data)
        del data
        runs = [subprocess.run([sys.executable, "-c", CELLS, sheet], capture_output=True, text=True,
                               check=True).stdout.split() for _ in range(arguments.reps)]
        read, held, cells, with_cells = (statistics.median(float(run[i]) for run in runs) for i in range(4))
        print()
        print(f"read() of {arguments.large_cells} number cells: {read:.2f} s, {held / 2**20:.0f} MiB held "
              f"({held / arguments.large_cells:.0f} B a cell); then .cells: {cells:.2f} s more, "
              f"{with_cells / 2**20:.0f} MiB held ({with_cells / arguments.large_cells:.0f} B a cell)")


if __name__ == "__main__":
    main()
