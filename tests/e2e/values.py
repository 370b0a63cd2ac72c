#!/usr/bin/env python3
"""Tests of wks_values, libwks's example program (examples/values.c), one group per run:

  outputs  the example sheet, every fixture and values.wks (the values no fixture holds,
           made by wks_values_fixture) against expected/values/
  corpus   every corpus file against expected/values/corpus/
  errors   usage errors, files that cannot be read, cells that cannot be written

Every listing is also checked on its own: each line a cell of a known type whose value reads
back as the double it prints, at the places where wkscat's JSON Lines have their cells.
With --update, outputs and corpus rewrite the expected listings instead of comparing.
Exit status 77 tells CTest that a group was skipped (no corpus).
"""

import argparse
import concurrent.futures
import json
import math
import os
import re
import shutil
import subprocess
import sys
import tempfile

from e2e import SKIP, Failures, show_difference

PARALLEL_RUNS = 6  # Wine starts slowly but runs several programs side by side well
RUN_TIMEOUT = 120
# The highest column and row a cell record can name: a byte and a 16-bit word, from 0.
LAST_COLUMN, LAST_ROW = 256, 65536
LINE = re.compile(r"([0-9]+),([0-9]+),(blank|text|number|formula|error),(.*)")

# Inputs that are not read to a plain end: (exit status, the message after "wks_values: NAME: ").
# Every other input exits 0 with nothing on standard error.
ENDINGS = {
    "cut.wks": (0, "the data end inside a record"),
    "nocells.wks": (0, "the sheet holds no cells"),
    "old-version.wks": (2, "not a Works sheet"),
    "works2-refused.wks": (2, "not a Works sheet"),
    "works4-empty-sheet.wks": (0, "the sheet holds no cells"),
}

# What make_showcase writes into column B, as the listing must give it back.
SHOWCASE_VALUES = {
    (2, 2): ("number", 1234.5), (2, 3): ("number", 3.14159), (2, 4): ("number", -1234.5),
    (2, 6): ("number", 1234567.891), (2, 7): ("number", 6.02214e23),
    (2, 8): ("number", 36526), (2, 16): ("formula", 2.5), (2, 17): ("blank", None),
}


def run(args, cmdline, cwd=None, stdout=subprocess.PIPE, restore_signals=True):
    command = (["wine"] if args.wine else []) + [args.values] + cmdline
    done = subprocess.run(command, cwd=cwd, stdin=subprocess.DEVNULL, stdout=stdout,
                          stderr=subprocess.PIPE, timeout=RUN_TIMEOUT,
                          restore_signals=restore_signals)
    out, err = done.stdout or b"", done.stderr.decode("utf-8", "replace")
    if args.wine:  # both are text streams on Windows, their lines ending in CR LF
        out, err = out.replace(b"\r\n", b"\n"), err.replace("\r\n", "\n")
    return done.returncode, out, err


def listing_problems(output):
    """What makes output other than one plausible line per cell, as a list of messages."""
    problems = []
    text = output.decode("ascii", "replace")
    if text and not text.endswith("\n"):
        problems.append("the last line has no line end")
    for number, line in enumerate(text.split("\n")[:-1], 1):
        match = LINE.fullmatch(line)
        if not match:
            problems.append(f"line {number} is not column,row,type,value: {line!r}")
            continue
        column, row, kind, value = int(match[1]), int(match[2]), match[3], match[4]
        if not (1 <= column <= LAST_COLUMN and 1 <= row <= LAST_ROW):
            problems.append(f"line {number}: no cell stands at {column},{row}")
        if kind in ("blank", "text"):
            wanted = value == ""
        elif kind == "error":
            wanted = value in ("N/A", "ERR")
        else:  # 17 digits: the text is the one that reads back as the same double
            try:
                wanted = "%.17g" % float(value) == value
            except ValueError:
                wanted = False
        if not wanted:
            problems.append(f"line {number}: a {kind} cell with the value {value!r}")
    return problems


def cells_of(output):
    """{(column, row): (type, value)} of a listing; the last cell at a place wins."""
    cells = {}
    for line in output.decode("ascii", "replace").splitlines():
        match = LINE.fullmatch(line)
        if match:
            value = float(match[4]) if match[3] in ("number", "formula") else None
            cells[int(match[1]), int(match[2])] = (match[3], value)
    return cells


# JSON Lines writes the doubles JSON has no number for as these strings.
JSON_SPECIAL_VALUES = {"NaN": math.nan, "Infinity": math.inf, "-Infinity": -math.inf}


def wkscat_cells(jsonl_path):
    """(column, row, type, value) of the cells in wkscat's JSON Lines of a sheet, in order, the
    value a float for numbers and formulas and None for the rest; None without the file."""
    if not os.path.exists(jsonl_path):
        return None
    with open(jsonl_path, encoding="utf-8") as f:
        elements = [json.loads(line) for line in f]
    cells = []
    for e in elements:
        if e["kind"] != "cell":
            continue
        value = None
        if e.get("type") in ("number", "formula"):
            value = JSON_SPECIAL_VALUES.get(e["value"], e["value"])
        cells.append((e["column"], e["row"], e.get("type"), value))
    return cells


def same_value(a, b):
    """Whether two doubles are the same, a NaN the same as a NaN."""
    if a is None or b is None:
        return a is b
    return (math.isnan(a) and math.isnan(b)) or a == b


def compare(args, inputs, expected_dir, failures):
    """inputs: (directory, name, wkscat's JSON Lines of it or None). Returns the listings by
    name."""
    def one(case):
        directory, name, _ = case
        return case, run(args, [name], cwd=directory)

    with concurrent.futures.ThreadPoolExecutor(PARALLEL_RUNS) as pool:
        results = list(pool.map(one, inputs))
    listings = {}
    for (directory, name, jsonl), (status, stdout, stderr) in results:
        listings[name] = stdout
        wanted_status, note = ENDINGS.get(name, (0, None))
        wanted_err = f"wks_values: {name}: {note}" if note else ""
        failures.check(status == wanted_status and stderr.startswith(wanted_err)
                       and (note is None) == (stderr == "") and stderr.count("\n") <= 1,
                       f"{name}: exit {status}, standard error {stderr!r}; wanted exit "
                       f"{wanted_status} and {wanted_err!r}")
        for problem in listing_problems(stdout):
            failures.check(False, f"{name}: {problem}")
        wanted = wkscat_cells(jsonl) if jsonl else None
        if wanted is not None:
            # The library gives exactly the cells the module delivers, in the same order, and
            # wkscat's typed keys hold the values it lists.
            listed = [(int(m[1]), int(m[2]), m[3],
                       float(m[4]) if m[3] in ("number", "formula") else None)
                      for m in map(LINE.fullmatch, stdout.decode("ascii", "replace").splitlines())
                      if m]
            places = [cell[:2] for cell in listed]
            failures.check(places == [cell[:2] for cell in wanted],
                           f"{name}: the cells stand at {places[:8]}..., in wkscat's JSON Lines "
                           f"at {[cell[:2] for cell in wanted][:8]}...")
            typed = [cell for cell in wanted if cell[2] is not None]
            if typed and len(typed) == len(listed):
                for mine, theirs in zip(listed, typed):
                    if not failures.check(mine[2] == theirs[2] and same_value(mine[3], theirs[3]),
                                          f"{name}: {mine} listed, {theirs} in JSON Lines"):
                        break
        path = os.path.join(expected_dir, name[:-4] + ".values")
        if args.update:
            os.makedirs(expected_dir, exist_ok=True)
            with open(path, "wb") as f:
                f.write(stdout)
            continue
        if not failures.check(os.path.exists(path), f"{name}: no expected listing {path}"):
            continue
        with open(path, "rb") as f:
            kept = f.read()
        relative = os.path.relpath(path, args.expected)
        failures.check(stdout == kept, f"{name}: differs from {relative}\n"
                       + show_difference(kept, stdout, relative))
    return listings


def group_outputs(args, failures):
    work = tempfile.mkdtemp(prefix="wks-values-")
    try:
        made = subprocess.run((["wine"] if args.wine else []) + [args.make_fixture, work],
                              capture_output=True, timeout=RUN_TIMEOUT)
        if not failures.check(made.returncode == 0, f"wks_values_fixture: {made.stderr!r}"):
            return
        inputs = [(args.fixtures, name, os.path.join(args.wkscat_expected, name[:-4] + ".jsonl"))
                  for name in sorted(os.listdir(args.fixtures)) if name.endswith(".wks")]
        showcase = os.path.basename(args.showcase)
        inputs += [(os.path.dirname(args.showcase), showcase,
                    os.path.join(args.wkscat_expected, "showcase.jsonl")),
                   (work, "values.wks", None)]
        listings = compare(args, inputs, args.expected, failures)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    cells = cells_of(listings[showcase])
    for place, wanted in SHOWCASE_VALUES.items():
        failures.check(cells.get(place) == wanted,
                       f"{showcase} {place}: {cells.get(place)}, not {wanted}")


def group_corpus(args, failures):
    if not args.corpus or not os.path.isdir(args.corpus):
        print(f"corpus: skipped, {args.corpus} is absent")
        return SKIP
    names = sorted(n for n in os.listdir(args.corpus) if n.lower().endswith(".wks"))
    inputs = [(args.corpus, name,
               os.path.join(args.wkscat_expected, "corpus", name[:-4] + ".jsonl"))
              for name in names]
    compare(args, inputs, os.path.join(args.expected, "corpus"), failures)
    return None


def group_errors(args, failures):
    work = tempfile.mkdtemp(prefix="wks-values-errors-")
    try:
        shutil.copy(os.path.join(args.fixtures, "render.wks"), work)
        os.mkdir(os.path.join(work, "folder.wks"))
        cases = [  # (arguments, exit status, standard error as a pattern)
            ([], 1, re.escape("usage: wks_values FILE")),
            (["render.wks", "render.wks"], 1, re.escape("usage: wks_values FILE")),
            (["missing.wks"], 2, re.escape("wks_values: missing.wks: the file could not be "
                                           "read: No such file or directory")),
            # The errno of the open or of the read, whichever fails on the system.
            (["folder.wks"], 2, re.escape("wks_values: folder.wks: the file could not be read: ")
             + ".+"),
        ]
        for cmdline, wanted, pattern in cases:
            status, stdout, stderr = run(args, cmdline, cwd=work)
            failures.check(status == wanted and stdout == b"" and re.fullmatch(pattern + "\n", stderr),
                           f"{cmdline}: exit {status}, {stdout[:80]!r}, {stderr!r}")
        if args.wine:
            return  # a full device and a pipe's far end are Linux's to give
        # Cells that cannot be written fail the run and say why. A pipe closed at its far end
        # fails the write where SIGPIPE is ignored, as Python has it and its children keep it
        # with restore_signals=False; elsewhere the signal ends the program, as any filter.
        with open("/dev/full", "wb") as full:
            status, _, stderr = run(args, ["render.wks"], cwd=work, stdout=full)
        failures.check(status == 2 and stderr ==
                       "wks_values: cannot write the cells: No space left on device\n",
                       f"into /dev/full: exit {status}, {stderr!r}")
        read_end, write_end = os.pipe()
        os.close(read_end)
        try:
            status, _, stderr = run(args, ["render.wks"], cwd=work, stdout=write_end,
                                    restore_signals=False)
        finally:
            os.close(write_end)
        failures.check(status == 2 and stderr == "wks_values: cannot write the cells: Broken pipe\n",
                       f"into a closed pipe: exit {status}, {stderr!r}")
    finally:
        shutil.rmtree(work, ignore_errors=True)


GROUPS = {"outputs": group_outputs, "corpus": group_corpus, "errors": group_errors}


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--values", required=True, help="the built wks_values")
    parser.add_argument("--make-fixture", required=True, help="the built wks_values_fixture")
    parser.add_argument("--wine", action="store_true", help="run the programs under Wine")
    parser.add_argument("--fixtures", required=True)
    parser.add_argument("--showcase", required=True)
    parser.add_argument("--corpus", default="")
    parser.add_argument("--expected", required=True, help="expected/values")
    parser.add_argument("--wkscat-expected", required=True, help="expected, wkscat's outputs")
    parser.add_argument("--update", action="store_true", help="rewrite the expected listings")
    parser.add_argument("group", choices=sorted(GROUPS))
    args = parser.parse_args()
    for name in ("values", "make_fixture", "fixtures", "showcase", "corpus", "expected",
                 "wkscat_expected"):
        if getattr(args, name):
            setattr(args, name, os.path.abspath(getattr(args, name)))
    failures = Failures()
    if GROUPS[args.group](args, failures) == SKIP:
        return SKIP
    return failures.finish(args.group)


if __name__ == "__main__":
    sys.exit(main())
