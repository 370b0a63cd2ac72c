#!/usr/bin/env python3
"""End-to-end tests of the built wkscat, one group of cases per run:

  outputs   every fixture and the example in every format, against expected/
  corpus    every corpus file as JSON Lines and CSV, against expected/corpus/; the warnings
            of foreign sheets, --strict, the empty sheet
  routes    the reader linked in and a module build (--module) give the same texts
  errors    usage errors, unreadable, refused and unwritable files, and their statuses
  batch     several files into a directory on several threads
  xlsx      --format xlsx and .xlsx names in every mode that writes files, read back with
            openpyxl (Debian's python3-openpyxl, which the interpreter running it needs)
  render    the HTML page drawn by headless Chromium, checked pixel by pixel
  locale    the user's locale reaches the reader as it reaches a module build, and --locale
            overrides it; its characters arrive as UTF-8 and another code page is warned of
            (Linux)
  codepages --codepage auto on sheets of other code pages, and the note of another page
  generated the committed fixtures and example are what their generators write

With --update, outputs and corpus rewrite the expected files instead of comparing.
Exit status 77 tells CTest that a group was skipped (no corpus, no Chromium).
"""

import argparse
import concurrent.futures
import datetime
import difflib
import html
import json
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

SKIP = 77
FORMATS = ("jsonl", "csv", "html")
# A Works version before 3, as the reader linked in refuses it and as a module build does.
REFUSAL = ("the reader cannot open it: its Works version record names a version before 3, "
           "which the reader does not read")
MODULE_REFUSAL = ("the reader cannot open it: not a Works spreadsheet of version 3 or later, "
                  "or a sheet without cells")
# The sheets that hold their settings and no cell, which convert to empty outputs.
EMPTY_SHEETS = ("nocells.wks", "works4-empty-sheet.wks")
EMPTY_NOTE = "note: the sheet holds no cell; its output is empty"
NO_RECORDS = ("the reader cannot open it: not a Works spreadsheet, it holds no Works records "
              "at all (the data end within its first record)")
# Wine starts slowly but runs several programs side by side well.
PARALLEL_RUNS = 6
RUN_TIMEOUT = 120


class Failures:
    def __init__(self):
        self.messages = []

    def check(self, condition, message):
        if not condition:
            self.messages.append(message)
        return condition

    def finish(self, group):
        for message in self.messages:
            print("FAIL: " + message)
        if self.messages:
            print(f"{group}: {len(self.messages)} failure(s)")
            return 1
        print(f"{group}: passed")
        return 0


def run(args, cmdline, cwd):
    if args.wine:
        # wkscat.exe refuses --locale (the module reads the prefix's regional settings, which
        # are the C defaults here), and ends its own lines in CR LF.
        cmdline = [word for i, word in enumerate(cmdline)
                   if cmdline[i:i + 2] != ["--locale", "C"] and cmdline[i - 1:i + 1] != ["--locale", "C"]]
    command = (["wine"] if args.wine else []) + [args.wkscat] + cmdline
    done = subprocess.run(command, cwd=cwd, stdin=subprocess.DEVNULL, capture_output=True,
                          timeout=RUN_TIMEOUT)
    stderr = done.stderr.decode("utf-8", "replace")
    # Standard error is a text stream on Windows: its lines end in CR LF there.
    return done.returncode, done.stdout, stderr.replace("\r\n", "\n") if args.wine else stderr


def show_difference(expected, actual, name):
    a = expected.decode("utf-8", "replace").splitlines(keepends=True)
    b = actual.decode("utf-8", "replace").splitlines(keepends=True)
    diff = "".join(list(difflib.unified_diff(a, b, "expected/" + name, "actual"))[:40])
    return diff or "(the bytes differ in line ends)"


# ---- JSON Lines schema -------------------------------------------------------------------

COLOUR = re.compile(r"^#[0-9a-f]{6}$")
FONT_KEYS = ["face", "size", "styles", "pitchAndFamily"]
KEYS = {
    "sheet": ["kind", "rows", "columns", "flags", "defaultColumnWidth", "defaultRowHeight",
              "margins", "orientation", "font"],
    "column": ["kind", "index", "width"],
    "row": ["kind", "index", "height"],
    "cell": ["kind", "column", "row", "text", "align", "shade", "textColour", "borders", "font"],
}
PHASES = ["sheet", "column", "row", "cell"]
# What the reader linked in adds to each cell, after the keys above; a module build's cells
# have none of them.
TYPES = ("blank", "text", "number", "formula", "error")
TYPED_KEYS = ["type", "value", "error", "format", "date", "time"]
TIME_CODES, DATE_CODES = range(7, 11), range(11, 23)
SPECIAL_VALUES = ("NaN", "Infinity", "-Infinity")
VALUE_NUMBER = re.compile(r',"value":(-?[0-9][0-9.eE+-]*)[,}]')
ISO_DATE = re.compile(r"^[0-9]{4}-(0[1-9]|1[0-2])-(0[1-9]|[12][0-9]|3[01])$")
ISO_TIME = re.compile(r"^([01][0-9]|2[0-3]):[0-5][0-9]:[0-5][0-9]$")


def untyped(element):
    """The element as a module build delivers it: without the typed keys of a cell."""
    return {k: v for k, v in element.items() if element.get("kind") != "cell" or k not in TYPED_KEYS}


def significant_digits(token):
    """The digits of a decimal number token, without sign, point, exponent and the zeros at
    either end: what tells one shortest form from a longer one."""
    mantissa = re.split("[eE]", token.lstrip("-"))[0].replace(".", "")
    return mantissa.strip("0") or "0"


def typed_problem(element):
    """What is wrong with a cell's typed keys, or None."""
    typed = [k for k in element if k in TYPED_KEYS]
    kind = element["type"]
    if kind not in TYPES:
        return f"type {kind!r}"
    code = element["format"][0] if isinstance(element.get("format"), list) else None
    numeric = kind in ("number", "formula")
    wanted = ["type", "value"] + (["error"] if kind == "error" else []) + ["format"]
    if numeric and code in TIME_CODES:
        wanted.append("time")
    if numeric and code in DATE_CODES:
        wanted.append("date")
    if typed != wanted:
        return f"typed keys {typed}, not {wanted}"
    fmt = element["format"]
    if not (len(fmt) == 2 and isinstance(fmt[0], int) and -1 <= fmt[0] <= 27 and is_count(fmt[1])):
        return f"format {fmt}"
    value = element["value"]
    if numeric:
        if not (value in SPECIAL_VALUES or isinstance(value, (int, float))
                and not isinstance(value, bool)):
            return f"value {value!r} of a {kind}"
    elif kind == "text":
        if value != element["text"]:
            return f"value {value!r} is not the text"
    elif value is not None:
        return f"value {value!r} of a {kind}"
    if kind == "error" and element["error"] not in ("N/A", "ERR"):
        return f"error {element['error']!r}"
    for key, pattern in (("date", ISO_DATE), ("time", ISO_TIME)):
        if key in element and element[key] is not None and not pattern.match(element[key]):
            return f"{key} {element[key]!r}"
    return None


def is_count(value):
    return isinstance(value, int) and not isinstance(value, bool) and 0 <= value <= 0xFFFFFFFF


def font_problem(font):
    if font is None:
        return None
    if list(font) != FONT_KEYS:
        return f"font keys {list(font)}"
    if not isinstance(font["face"], str) or "\0" in font["face"]:
        return "font face"
    if not is_count(font["size"]) or not is_count(font["pitchAndFamily"]):
        return "font numbers"
    styles = font["styles"]
    if not (isinstance(styles, list) and len(styles) == 4 and all(is_count(s) for s in styles)):
        return "font styles"
    return None


def element_problem(element):
    kind = element.get("kind")
    if kind not in KEYS or list(untyped(element)) != KEYS[kind]:
        return f"keys {list(element)}"
    if kind == "cell" and len(element) > len(KEYS[kind]):
        if list(element)[:len(KEYS[kind])] != KEYS[kind]:
            return f"typed keys among the others: {list(element)}"
        problem = typed_problem(element)
        if problem:
            return problem
    if kind == "sheet":
        if not all(is_count(element[k]) for k in ("rows", "columns", "defaultColumnWidth",
                                                  "defaultRowHeight", "orientation")):
            return "sheet numbers"
        for key, length in (("flags", 2), ("margins", 4)):
            value = element[key]
            if not (isinstance(value, list) and len(value) == length and all(map(is_count, value))):
                return key
        return font_problem(element["font"])
    if kind in ("column", "row"):
        value = "width" if kind == "column" else "height"
        return None if is_count(element["index"]) and is_count(element[value]) else "numbers"
    if not (is_count(element["column"]) and is_count(element["row"]) and is_count(element["align"])):
        return "cell numbers"
    if element["text"] is not None and not isinstance(element["text"], str):
        return "text"
    if element["shade"] is not None and not COLOUR.match(element["shade"]):
        return "shade"
    if not COLOUR.match(element["textColour"]):
        return "textColour"
    borders = element["borders"]
    if borders is not None:
        if not (isinstance(borders, list) and len(borders) == 4):
            return "borders"
        for border in borders:
            if list(border) != ["style", "colour"] or not is_count(border["style"]) \
                    or not COLOUR.match(border["colour"]):
                return "border"
    return font_problem(element["font"])


def schema_problems(output):
    """What breaks the JSON Lines schema in output, as a list of messages."""
    problems = []
    if output and not output.endswith(b"\n"):
        problems.append("the last line has no line end")
    phase = 0
    for number, line in enumerate(output.decode("utf-8").split("\n")[:-1], 1):
        try:
            element = json.loads(line, object_pairs_hook=dict)
        except ValueError as error:
            problems.append(f"line {number}: not JSON: {error}")
            continue
        # Compact separators, escapes as JSON requires, every other character literal. A
        # value is the shortest decimal that reads back as the double, which Python writes
        # in its own notation ("1e+16" is its 1e+16, "1e+15" its 1000000000000000.0).
        canonical = line
        number_token = VALUE_NUMBER.search(line)
        if number_token:
            token = number_token.group(1)
            if significant_digits(token) != significant_digits(repr(float(token))):
                problems.append(f"line {number}: the value {token} is not the shortest form "
                                f"of {float(token)!r}")
            canonical = (line[:number_token.start(1)] + json.dumps(json.loads(token))
                         + line[number_token.end(1):])
        if json.dumps(element, separators=(",", ":"), ensure_ascii=False) != canonical:
            problems.append(f"line {number}: not in the compact, minimally escaped form")
        problem = element_problem(element)
        if problem:
            problems.append(f"line {number}: {problem}: {line[:120]}")
            continue
        kind = PHASES.index(element["kind"])
        if (number == 1) != (kind == 0) or kind < phase:
            problems.append(f"line {number}: a {element['kind']} element out of order")
        phase = kind
    return problems


# ---- Conversions against the expected outputs ----------------------------------------------

def compare_cases(args, cases, failures):
    """cases: (name, cwd, wkscat arguments, expected path without .err)."""
    def one(case):
        name, cwd, cmdline, expected = case
        return case, run(args, ["--locale", "C"] + cmdline, cwd)

    with concurrent.futures.ThreadPoolExecutor(PARALLEL_RUNS) as pool:
        results = list(pool.map(one, cases))
    for (name, cwd, cmdline, expected), (status, stdout, stderr) in results:
        # A file that is not converted leaves its status and message instead of an output.
        actual, path, stale = stdout, expected, expected + ".err"
        if status != 0:
            actual, path, stale = f"exit {status}\n{stderr}".encode(), expected + ".err", expected
            failures.check(stdout == b"", f"{name}: output on standard output with exit {status}")
        if cmdline[cmdline.index("--format") + 1] == "jsonl" and status == 0:
            for problem in schema_problems(stdout):
                failures.check(False, f"{name}: {problem}")
        if args.update:
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "wb") as f:
                f.write(actual)
            if os.path.exists(stale):
                os.remove(stale)
            continue
        if not failures.check(os.path.exists(path), f"{name}: no expected file {path}"):
            continue
        with open(path, "rb") as f:
            wanted = f.read()
        relative = os.path.relpath(path, args.expected)
        failures.check(actual == wanted, f"{name}: differs from {relative}\n"
                       + show_difference(wanted, actual, relative))


def group_outputs(args, failures):
    cases = []
    inputs = [(args.fixtures, name) for name in sorted(os.listdir(args.fixtures))
              if name.endswith(".wks")]
    inputs.append((os.path.dirname(args.showcase), os.path.basename(args.showcase)))
    for directory, name in inputs:
        stem = name[:-4]
        for fmt in FORMATS:
            cases.append((f"{name} {fmt}", directory, ["--format", fmt, name],
                          os.path.join(args.expected, f"{stem}.{fmt}")))
    for option, suffix in (("--keep-padding", "keep-padding"), ("--encoding=raw", "raw")):
        cases.append((f"texts.wks csv {option}", args.fixtures,
                      ["--format", "csv", option, "texts.wks"],
                      os.path.join(args.expected, f"texts.{suffix}.csv")))
    # A range: the grid from its top-left (HTML's headers, widths and heights the sheet's),
    # JSON Lines every element but the cells outside.
    for fmt in FORMATS:
        cases.append((f"layout.wks {fmt} --range B2:D9", args.fixtures,
                      ["--format", fmt, "--range", "B2:D9", "layout.wks"],
                      os.path.join(args.expected, f"layout.range.{fmt}")))
    # The texts of another code page, decoded from it in every format.
    for fmt in FORMATS:
        cases.append((f"cyrillic.wks {fmt} --codepage cp1251", args.fixtures,
                      ["--format", fmt, "--codepage", "cp1251", "cyrillic.wks"],
                      os.path.join(args.expected, f"cyrillic.cp1251.{fmt}")))
    compare_cases(args, cases, failures)
    if not args.wine:  # a Windows program meets no such bytes: the system gives names as UTF-16
        check_page_title(args, failures)


def check_page_title(args, failures):
    """The page's title is the input's own name, as valid UTF-8 and escaped."""
    work = tempfile.mkdtemp(prefix="wkscat-title-")
    try:
        os.mkdir(os.path.join(work, "in"))
        names = [
            b"caf\xc3\xa9 <&> \xff \xe2\x82.wks",  # a byte no sequence begins with; one cut short
            # overlong, a surrogate, beyond U+10FFFF, and a character outside the BMP
            b"\xc0\xaf \xed\xa0\x80 \xf4\x90\x80\x80 \xf0\x9f\x98\x80.wks",
        ]
        for raw in names:
            name = os.fsdecode(raw)
            shutil.copy(os.path.join(args.fixtures, "render.wks"), os.path.join(work, "in", name))
            status, stdout, stderr = run(args, ["--locale", "C", "--format", "html", "in/" + name],
                                         work)
            if not failures.check(status == 0, f"a page of {raw!r}: exit {status}: {stderr}"):
                continue
            try:
                page = stdout.decode("utf-8")
            except UnicodeDecodeError as error:
                failures.check(False, f"the page of {raw!r} is not UTF-8: {error}")
                continue
            title = re.search(r"<title>(.*)</title>", page)
            # Python replaces ill-formed parts as browsers do, one U+FFFD for each.
            wanted = html.escape(raw.decode("utf-8", "replace"), quote=False)
            failures.check(title is not None and title.group(1) == wanted,
                           f"the page of {raw!r} has the title {title and title.group(1)!r}, "
                           f"not {wanted!r}")
    finally:
        shutil.rmtree(work, ignore_errors=True)


def group_corpus(args, failures):
    if not args.corpus or not os.path.isdir(args.corpus):
        print(f"corpus: skipped, {args.corpus} is absent")
        return SKIP
    cases = []
    for name in sorted(os.listdir(args.corpus)):
        if not name.lower().endswith(".wks"):
            continue
        for fmt in ("jsonl", "csv"):
            cases.append((f"corpus {name} {fmt}", args.corpus, ["--format", fmt, name],
                          os.path.join(args.expected, "corpus", f"{name[:-4]}.{fmt}")))
    compare_cases(args, cases, failures)
    corpus_messages(args, failures)
    return None


FOREIGN_WARNING = ("warning: it may be another program's worksheet in the same record framing, "
                   "not a Works sheet: the file holds no Works version record, and ")
STRICT_REFUSAL = "refused (--strict): " + FOREIGN_WARNING[len("warning: "):]


def corpus_messages(args, failures):
    """The foreign files are warned of once and refused with --strict; the empty sheet is an
    empty output with a note; a sheet of an older Works says so."""
    # (file, arguments, status, whether an output is written, the start of each line of
    # standard error after "wkscat: FILE: ")
    cases = [
        ("foreign-lotus.wks", [], 0, True, [FOREIGN_WARNING + "7 cells lie outside the extent "
                                            "its sheet record declares (4 columns by 4 rows)"]),
        ("foreign-quattro.wks", ["--format", "jsonl"], 0, True, [FOREIGN_WARNING]),
        ("foreign-lotus.wks", ["--strict"], 2, False, [STRICT_REFUSAL]),
        ("foreign-quattro.wks", ["--strict", "--format", "html"], 2, False, [STRICT_REFUSAL]),
        ("works4-text-cells.wks", ["--strict"], 0, True, []),
        ("works4-empty-sheet.wks", ["--format", "html"], 0, True, [EMPTY_NOTE]),
        ("works4-empty-sheet.wks", ["--quiet"], 0, False, []),
        ("works2-refused.wks", [], 2, False, [REFUSAL]),
    ]
    for name, cmdline, status, writes, starts in cases:
        if not os.path.exists(os.path.join(args.corpus, name)):
            continue
        what = " ".join(cmdline + [name])
        got, stdout, stderr = run(args, ["--locale", "C"] + cmdline + [name], args.corpus)
        lines = stderr.splitlines()
        failures.check(got == status and bool(stdout) == writes,
                       f"{what}: exit {got} with {len(stdout)} bytes of output")
        failures.check(len(lines) == len(starts) and all(
            line.startswith(f"wkscat: {name}: {start}") for line, start in zip(lines, starts)),
            f"{what}: standard error {stderr!r}")
    # The empty sheet's page is the grid of no cell.
    got, page, _ = run(args, ["--locale", "C", "--format", "html", "works4-empty-sheet.wks"],
                       args.corpus)
    failures.check(b"<tbody>\n</tbody>" in page, f"the empty sheet's page: {page[-200:]!r}")


# ---- The two readers ---------------------------------------------------------------------

def group_routes(args, failures):
    """The reader linked in and a module build (--module) give every fixture, the example and
    every corpus file the same elements and texts: JSON Lines but the typed keys, CSV byte
    for byte. Only the empty sheet parts them: the module refuses it."""
    inputs = [(args.fixtures, n) for n in sorted(os.listdir(args.fixtures)) if n.endswith(".wks")]
    inputs.append((os.path.dirname(args.showcase), os.path.basename(args.showcase)))
    if args.corpus and os.path.isdir(args.corpus):
        inputs += [(args.corpus, n) for n in sorted(os.listdir(args.corpus)) if n.endswith(".wks")]
    else:
        print(f"routes: {args.corpus} is absent, the corpus is left out")
    cases = [(directory, name, fmt, route) for directory, name in inputs
             for fmt in ("jsonl", "csv") for route in ([], ["--module", args.module])]
    with concurrent.futures.ThreadPoolExecutor(PARALLEL_RUNS) as pool:
        results = list(pool.map(lambda c: run(args, ["--locale", "C", "--format", c[2]] + c[3]
                                              + [c[1]], c[0]), cases))
    for i in range(0, len(cases), 2):
        _, name, fmt, _ = cases[i]
        (built_status, built, _), (module_status, module, module_error) = results[i:i + 2]
        what = f"{name} {fmt}"
        if name in EMPTY_SHEETS and module_status != 0:
            failures.check(built_status == 0 and module_status == 2
                           and MODULE_REFUSAL in module_error,
                           f"{what}: the empty sheet: exit {built_status} built in, "
                           f"{module_status} with the module: {module_error!r}")
            continue
        if not failures.check(built_status == module_status,
                              f"{what}: exit {built_status} built in, {module_status} with the "
                              f"module: {module_error!r}"):
            continue
        if fmt == "jsonl":
            built = "".join(json.dumps(untyped(json.loads(line)), separators=(",", ":"),
                                       ensure_ascii=False) + "\n"
                            for line in built.decode("utf-8").splitlines()).encode("utf-8")
        failures.check(built == module, f"{what}: the readers differ\n"
                       + show_difference(module, built, f"{name} through the module"))


# ---- Errors and statuses -----------------------------------------------------------------

def group_errors(args, failures):
    work = tempfile.mkdtemp(prefix="wkscat-errors-")
    try:
        for name in ("render.wks", "old-version.wks"):
            shutil.copy(os.path.join(args.fixtures, name), work)
        os.mkdir(os.path.join(work, "folder.wks"))
        # No Works record at all: nothing, and a first record whose body the data never reach.
        for name, data in (("empty.wks", b""), ("short.wks", b"\x00\x00\x1a\x00abc")):
            with open(os.path.join(work, name), "wb") as f:
                f.write(data)
        usage = [
            (["-o", "out/", "-"], "standard input to a directory"),
            (["-", "--files-from", "-"], "standard input twice"),
            (["--null", "render.wks"], "--null without a list"),
            (["--overwrite", "--skip-existing", "render.wks"], "opposite answers to an existing output"),
            (["--relative", "render.wks"], "--relative without a directory"),
            (["--delimiter", "ab", "render.wks"], "a delimiter of two characters"),
            (["--delimiter", os.fsdecode(b"\xa7"), "render.wks"], "a byte no UTF-8 text holds alone"),
            (["--format", "html", "--bom", "render.wks"], "a byte order mark in HTML"),
            (["--format", "jsonl", "--line-end", "lf", "render.wks"], "a CSV line end in JSON Lines"),
            (["--quote", "always", "render.wks"], "a quoting CSV has not"),
            (["--line-end", "cr", "render.wks"], "a line end CSV has not"),
            (["--format", "xml", "render.wks"], "an unknown format"),
            (["--range", "B2:A1", "render.wks"], "a range whose corners are reversed"),
            (["--range", "Z0:Z1", "render.wks"], "a range from row 0"),
            (["--range", "A1:IW2", "render.wks"], "a range past the last column"),
            (["--range", "A1:B65537", "render.wks"], "a range past the last row"),
            (["--range", "A1", "render.wks"], "a range of one corner"),
            (["--range", "A1:B2x", "render.wks"], "a range's corner that is no cell"),
            (["--range", "A1:B2", "-o", "r.xlsx", "render.wks"], "a range in xlsx"),
            (["--jobs", "0", "render.wks"], "no threads"),
            (["--heap-limit", "-5", "render.wks"], "a negative bound, which would wrap to none"),
            (["--no-such-option", "render.wks"], "an unknown option"),
            (["--jobs", "many", "render.wks"], "a count of threads that is no number"),
            (["--heap-limit", "5zz", "render.wks"], "a size in no unit"),
            (["render.wks", "--format"], "an option without its value"),
            (["-o", "a.csv", "-o", "b.csv", "render.wks"], "an output given twice"),
            (["render.wks", "old-version.wks"], "several files without -o"),
            (["--encoding", "raw", "--format", "html", "render.wks"], "raw bytes in HTML"),
            (["--locale", "no_such_locale.NOWHERE", "render.wks"], "a locale not installed"),
            (["--codepage", "no-such-page", "render.wks"], "a code page not known"),
            (["--values", "--format", "jsonl", "render.wks"], "--values outside CSV"),
            (["--module", "no-module-here", "--values", "render.wks"], "values from the module"),
            (["--module", "no-module-here", "--strict", "render.wks"], "--strict with the module"),
            (["--module", "no-module-here", "--format", "xlsx", "-o", "r.xlsx", "render.wks"],
             "xlsx from the module"),
            (["--format", "html", "-o", "r.csv", "render.wks"], "a format the output's name denies"),
            (["-o", "r.csv", "render.wks", "old-version.wks"], "a file's name for several outputs"),
        ]
        # (arguments, status, what standard error must say: a whole line, or its start)
        failing = [
            (["missing.wks"], 2, "wkscat: missing.wks: cannot open it: No such file or directory\n"),
            (["old-version.wks"], 2, f"wkscat: old-version.wks: {REFUSAL}\n"),
            (["--module", args.module, "old-version.wks"], 2,
             f"wkscat: old-version.wks: {MODULE_REFUSAL}\n"),
            (["empty.wks"], 2, "wkscat: empty.wks: the file is empty\n"),
            # Standard input is the null device here: nothing was sent, whichever writer.
            (["-"], 2, "wkscat: standard input is empty\n"),
            (["-o", "stdin.xlsx", "-"], 2, "wkscat: standard input is empty\n"),
            (["--module", args.module, "-"], 2, "wkscat: standard input is empty\n"),
            (["short.wks"], 2, f"wkscat: short.wks: {NO_RECORDS}\n"),
            (["folder.wks"], 2, "wkscat: folder.wks: cannot read it: it is a directory\n"),
            (["-o", "nowhere/render.csv", "render.wks"], 2,
             "wkscat: render.wks: cannot write nowhere/render.csv: "),
            (["-o", "render.wks", "render.wks"], 2,
             "wkscat: render.wks: the output render.wks is the input itself\n"),
            (["--module", "no-module-here", "render.wks"], 2, "wkscat: cannot load the reader module "),
        ]
        if not args.wine:
            # An endless input is cut at its bound rather than read for ever.
            failing.append((["/dev/zero"], 2, "wkscat: /dev/zero: cannot read it: longer than "))
        cases = [(cmdline, 1, None) for cmdline, _ in usage] + failing
        with concurrent.futures.ThreadPoolExecutor(PARALLEL_RUNS) as pool:
            results = list(pool.map(lambda c: run(args, ["--locale", "C"] + c[0]
                                                  if "--locale" not in c[0] else c[0], work), cases))
        for (cmdline, status, message), (got, stdout, stderr) in zip(cases, results):
            what = " ".join(cmdline) or "(no arguments)"
            failures.check(got == status, f"{what}: exit {got}, not {status}; stderr: {stderr!r}")
            failures.check(stdout == b"", f"{what}: wrote to standard output")
            failures.check(stderr.strip() != "", f"{what}: said nothing on standard error")
            if message is not None:
                failures.check(stderr.startswith(message) and stderr.count("\n") == 1,
                               f"{what}: standard error {stderr!r}, not {message!r}")
            else:
                failures.check(stderr.startswith("wkscat: ") and stderr.endswith("(see wkscat --help)\n")
                               and stderr.count("\n") == 1,
                               f"{what}: the usage error {stderr!r} lacks the name or the hint")
                # The argument parser's own wording names its internals, not the user's mistake.
                for phrase in ("not expected", "Allowed values", " not in {", "required", "Value "):
                    failures.check(phrase not in stderr, f"{what}: the parser's words {stderr!r}")
        for made in ("nowhere", "r.csv", "r.xlsx"):
            failures.check(not os.path.exists(os.path.join(work, made)), f"-o made {made}")
        with open(os.path.join(work, "render.wks"), "rb") as f, \
                open(os.path.join(args.fixtures, "render.wks"), "rb") as g:
            failures.check(f.read() == g.read(), "-o onto the input changed the input")

        # Moved away from the module, wkscat converts with the reader linked in; an empty
        # --module looks for a module beside it and finds none; --module names one.
        wanted = open(os.path.join(args.expected, "render.csv"), "rb").read()
        alone = os.path.join(work, "alone")
        os.mkdir(alone)
        shutil.copy(args.wkscat, alone)
        moved = argparse.Namespace(**vars(args))
        moved.wkscat = os.path.join(alone, os.path.basename(args.wkscat))
        status, stdout, stderr = run(moved, ["--locale", "C", "render.wks"], work)
        failures.check(status == 0 and stdout == wanted and stderr == "",
                       f"wkscat without a module beside it: exit {status}, {stderr!r}")
        status, stdout, stderr = run(moved, ["--version"], work)
        failures.check(status == 0 and stdout.decode().splitlines()[1:] == [],
                       f"--version without a module beside wkscat: exit {status}, {stdout!r}")
        status, _, stderr = run(moved, ["--locale", "C", "--module", "", "render.wks"], work)
        beside = "wksreader.dll" if args.wine else "libwksreader.so"
        failures.check(status == 2 and stderr.startswith("wkscat: cannot load the reader module ")
                       and beside in stderr,
                       f"--module \"\" without a module beside wkscat: exit {status}, {stderr!r}")
        status, stdout, stderr = run(moved, ["--locale", "C", "--module", args.module, "render.wks"],
                                     work)
        failures.check(status == 0 and stdout == wanted,
                       f"--module {args.module}: exit {status}, {stderr!r}")

        status, stdout, stderr = run(args, ["--help"], work)
        text = stdout.decode()
        failures.check(status == 0, f"--help: exit {status}")
        for word in ("--format", "xlsx", "jsonl", "csv", "html", "--output", "--module",
                     "--values", "--strict",
                     "--codepage", "--encoding", "--keep-padding", "--jobs", "--files-from", "--null", "--relative",
                     "--overwrite", "--skip-existing", "--delimiter", "--bom", "--line-end", "--quote", "--heap-limit",
                     "--range", "--quiet", "--version", "Exit status"):
            failures.check(word in text, f"--help does not describe {word}")
        # Windows takes the locale's characters from the regional settings: no --locale there.
        failures.check(("--locale" in text) != args.wine, f"--help and --locale: {args.wine=}")
        lines = text.replace("\r\n", "\n").split("\n")
        failures.check(all(len(line) < 80 for line in lines),
                       f"--help has lines of 80 columns or more: {[l for l in lines if len(l) >= 80]}")
        for group in ("Input:", "Output:", "CSV:", "Reading:", "Batch:"):
            failures.check(group in lines, f"--help lacks the group {group}")
        for artefact in ("Positionals:", ":UINT", "SIZE:SIZE", ":{", "kb(=1024b)"):
            failures.check(artefact not in text, f"--help shows the parser's {artefact}")
    finally:
        shutil.rmtree(work, ignore_errors=True)


# ---- xlsx --------------------------------------------------------------------------------

# The writer's border styles (docs/xlsx.md), as openpyxl names them.
XLSX_BORDERS = {1: "thin", 2: "medium", 5: "dotted", 6: "thick", 7: "double", 8: "dashed"}
# A control character in a text is stored escaped (_x000D_), which openpyxl leaves as it is.
XLSX_CONTROL = re.compile(r"_x(00[01][0-9A-F])_")


def xlsx_text(value):
    return XLSX_CONTROL.sub(lambda m: chr(int(m.group(1), 16)), value) if isinstance(value, str) else value


def xlsx_width(sheet, column):
    """The width openpyxl read for a column, which it keeps in runs of equal columns."""
    for dimension in sheet.column_dimensions.values():
        if dimension.min <= column <= dimension.max:
            return dimension.width
    return None


def xlsx_cells_problems(data, expected_jsonl, sheet_name):
    """What the xlsx file (bytes) shows otherwise than the JSON Lines of the same sheet: the
    numbers' values, the dates' formats, fonts, borders, shading and column widths."""
    import io
    import openpyxl
    problems = []
    try:
        book = openpyxl.load_workbook(io.BytesIO(data))
    except Exception as e:  # any failure to read it is the finding
        return [f"openpyxl cannot read it: {e}"]
    if book.sheetnames != [sheet_name]:
        problems.append(f"worksheets {book.sheetnames}, not [{sheet_name!r}]")
    sheet = book.worksheets[0]
    elements = [json.loads(line) for line in expected_jsonl.decode().splitlines()]
    info = elements[0]
    for element in elements:
        if element["kind"] == "column":
            width = xlsx_width(sheet, element["index"])
            # A spreadsheet stores a width with the cell's padding (10 characters as 10.71).
            if width is None or abs(width - element["width"] / 96) > 1:
                problems.append(f"column {element['index']}: width {width}, "
                                f"not {element['width'] / 96}")
        if element["kind"] != "cell":
            continue
        cell = sheet.cell(element["row"], element["column"])
        where = cell.coordinate
        if element["type"] in ("number", "formula"):
            code = element["format"][0]
            # openpyxl gives a date or a time for the number of a format it knows as one,
            # and the number itself for the short ones ("d", "yyyy").
            shown = cell.value
            if isinstance(shown, datetime.datetime):
                shown = (shown.date().isoformat(), shown.time().isoformat())
            elif isinstance(shown, datetime.time):
                shown = shown.isoformat()
            if code in DATE_CODES:
                if not (shown == (element["date"], element.get("time", shown[1]))
                        if isinstance(shown, tuple) else
                        isinstance(shown, float) and re.fullmatch(r"[dmy]+", cell.number_format)):
                    problems.append(f"{where}: {cell.value!r} ({cell.number_format}) is not "
                                    f"the date {element['date']}")
            elif code in TIME_CODES:
                if shown != element["time"]:
                    problems.append(f"{where}: {cell.value!r} ({cell.number_format}) is not "
                                    f"the time {element['time']}")
            elif cell.value != element["value"]:
                problems.append(f"{where}: {cell.value!r}, not {element['value']!r}")
        elif element["type"] == "text" and xlsx_text(cell.value) != element["value"]:
            problems.append(f"{where}: {cell.value!r}, not {element['value']!r}")
        font = element["font"] or info["font"]
        if cell.font.name != font["face"] or bool(cell.font.b) != bool(font["styles"][0]):
            problems.append(f"{where}: font {cell.font.name} bold {cell.font.b}, not {font}")
        shade = element["shade"]
        filled = cell.fill.fgColor.rgb[-6:].lower() if cell.fill.fill_type == "solid" else None
        if filled != (shade[1:] if shade else None):
            problems.append(f"{where}: fill {filled}, not {shade}")
        sides = [cell.border.top, cell.border.bottom, cell.border.left, cell.border.right]
        for side, border in zip(sides, element["borders"] or [None] * 4):
            wanted = XLSX_BORDERS.get(border["style"], "thin") if border and border["style"] else None
            if side.style != wanted:
                problems.append(f"{where}: border {side.style}, not {wanted}")
    return problems


def group_xlsx(args, failures):
    """--format xlsx, and an output named .xlsx, read back with openpyxl in every mode that
    writes files; the outputs a name picks."""
    work = tempfile.mkdtemp(prefix="wkscat-xlsx-")
    try:
        shutil.copy(args.showcase, work)
        for name in ("render.wks", "texts.wks", "nocells.wks", "old-version.wks"):
            shutil.copy(os.path.join(args.fixtures, name), work)
        with open(os.path.join(args.expected, "showcase.jsonl"), "rb") as f:
            showcase = f.read()

        # The README's command, the name alone, and standard output into a pipe.
        for cmdline, path in ((["--format", "xlsx", "-o", "showcase.xlsx", "showcase.wks"],
                               "showcase.xlsx"),
                              (["-o", "named.XLSX", "showcase.wks"], "named.XLSX"),
                              (["--format", "xlsx", "showcase.wks"], None),
                              (["--format", "xlsx", "-"], None)):
            what = " ".join(cmdline)
            if cmdline[-1] == "-":
                command = (["wine"] if args.wine else []) + [args.wkscat] + cmdline
                with open(os.path.join(work, "showcase.wks"), "rb") as f:
                    done = subprocess.run(command, cwd=work, stdin=f, capture_output=True,
                                          timeout=RUN_TIMEOUT)
                status, stdout, stderr = done.returncode, done.stdout, done.stderr.decode()
            else:
                status, stdout, stderr = run(args, cmdline, work)
            failures.check(status == 0 and stderr == "", f"{what}: exit {status}, {stderr!r}")
            data = stdout
            if path is not None:
                failures.check(stdout == b"", f"{what}: wrote to standard output")
                data = open(os.path.join(work, path), "rb").read()
            sheet = "Sheet1" if cmdline[-1] == "-" else "showcase"
            for problem in xlsx_cells_problems(data, showcase, sheet):
                failures.check(False, f"{what}: {problem}")
        leftovers = [n for n in os.listdir(work) if n.endswith(".part")]
        failures.check(leftovers == [], f"temporaries left: {leftovers}")

        # A batch into a directory, with --relative: the empty sheet an empty worksheet with
        # its note, the refused one no file, the lines in input order.
        batch = ["render.wks", "texts.wks", "nocells.wks", "old-version.wks"]
        status, _, stderr = run(args, ["--locale", "C", "--format", "xlsx", "-j", "3", "--relative",
                                       "-o", "out"] + batch, work)
        lines = stderr.splitlines()
        failures.check(status == 2 and lines == [
            "wkscat: nocells.wks: note: the sheet holds no cell; its output is an empty worksheet",
            f"wkscat: old-version.wks: {REFUSAL}",
            "wkscat: 3 converted, 1 refused"], f"xlsx batch: exit {status}, {lines}")
        made = sorted(os.listdir(os.path.join(work, "out")))
        failures.check(made == ["nocells.xlsx", "render.xlsx", "texts.xlsx"], f"xlsx batch made {made}")
        for stem in ("render", "texts"):
            with open(os.path.join(args.expected, f"{stem}.jsonl"), "rb") as f:
                expected = f.read()
            for problem in xlsx_cells_problems(open(os.path.join(work, "out", stem + ".xlsx"),
                                                    "rb").read(), expected, stem):
                failures.check(False, f"xlsx batch {stem}: {problem}")
        import openpyxl
        empty = openpyxl.load_workbook(os.path.join(work, "out", "nocells.xlsx")).worksheets[0]
        failures.check(empty.max_row == 1 and empty.cell(1, 1).value is None,
                       "the empty sheet's worksheet holds cells")

        # Resumed, the outputs are left alone; with --overwrite an xlsx file gives way to
        # one, which a CSV output would not replace.
        status, _, stderr = run(args, ["--format", "xlsx", "--skip-existing", "-o", "out"]
                                + batch[:2], work)
        failures.check(status == 0 and stderr == "wkscat: 0 converted, 2 skipped\n",
                       f"xlsx --skip-existing: exit {status}, {stderr!r}")
        status, _, stderr = run(args, ["--format", "xlsx", "--overwrite", "-o", "out/render.xlsx",
                                       "texts.wks"], work)
        failures.check(status == 0 and stderr == "", f"xlsx --overwrite: exit {status}, {stderr!r}")
        replaced = openpyxl.load_workbook(os.path.join(work, "out", "render.xlsx"))
        failures.check(replaced.sheetnames == ["texts"], f"--overwrite left {replaced.sheetnames}")
        shutil.copy(os.path.join(work, "out", "texts.xlsx"), os.path.join(work, "out", "t.csv"))
        status, _, stderr = run(args, ["--overwrite", "-o", "out/t.csv", "texts.wks"], work)
        failures.check(status == 2 and "is not a text file: not replaced" in stderr,
                       f"csv --overwrite onto an xlsx file: exit {status}, {stderr!r}")

        # Refused: the module's texts, and a name that asks for another format.
        status, _, stderr = run(args, ["--module", args.module, "--format", "xlsx",
                                       "-o", "m.xlsx", "render.wks"], work)
        failures.check(status == 1 and "xlsx needs the built-in reader" in stderr,
                       f"xlsx through --module: exit {status}, {stderr!r}")
        failures.check(not os.path.exists(os.path.join(work, "m.xlsx")), "--module made m.xlsx")
        if not args.wine:
            # Not onto a terminal: the zip's bytes would be noise there.
            import pty
            leader, follower = pty.openpty()
            done = subprocess.run([args.wkscat, "--format", "xlsx", "render.wks"], cwd=work,
                                  stdin=subprocess.DEVNULL, stdout=follower, stderr=subprocess.PIPE,
                                  timeout=RUN_TIMEOUT)
            os.close(follower)
            os.close(leader)
            failures.check(done.returncode == 1 and b"not written to a terminal" in done.stderr,
                           f"xlsx onto a terminal: exit {done.returncode}, {done.stderr!r}")
    finally:
        shutil.rmtree(work, ignore_errors=True)


# ---- Batches -----------------------------------------------------------------------------

VERSION_RECORD = 0x5405


def without_version_record(data):
    """A sheet's records without its Works version record: the same framing, no mark of Works."""
    kept, at = b"", 0
    while at + 4 <= len(data):
        kind, length = struct.unpack_from("<HH", data, at)
        if kind != VERSION_RECORD:
            kept += data[at:at + 4 + length]
        at += 4 + length
    return kept + data[at:]


def group_batch(args, failures):
    work = tempfile.mkdtemp(prefix="wkscat-batch-")
    try:
        names = sorted(n for n in os.listdir(args.fixtures) if n.endswith(".wks"))
        for directory in ("a", "b"):
            os.mkdir(os.path.join(work, directory))
        for name in names:
            shutil.copy(os.path.join(args.fixtures, name), os.path.join(work, "a", name))
        # b/texts.wks wants the output name a/texts.wks has already taken.
        shutil.copy(os.path.join(args.fixtures, "layout.wks"), os.path.join(work, "b", "texts.wks"))
        # b/foreign.wks is texts.wks with no version record: converted, with a warning.
        with open(os.path.join(args.fixtures, "texts.wks"), "rb") as f, \
                open(os.path.join(work, "b", "foreign.wks"), "wb") as g:
            g.write(without_version_record(f.read()))
        inputs = [f"a/{n}" for n in names] + ["b/foreign.wks", "b/texts.wks", "a/missing.wks"]

        def expected(stem, fmt):
            path = os.path.join(args.expected, f"{stem}.{fmt}")
            return open(path, "rb").read() if os.path.exists(path) else None

        for fmt, jobs in (("csv", "4"), ("jsonl", "3")):
            out = os.path.join(work, "out-" + fmt)
            status, stdout, stderr = run(args, ["--locale", "C", "--format", fmt, "--jobs", jobs,
                                                "-o", "out-" + fmt] + inputs, work)
            what = f"batch {fmt} --jobs {jobs}"
            failures.check(status == 2, f"{what}: exit {status}, not 2")
            failures.check(stdout == b"", f"{what}: wrote to standard output")
            refused = [n for n in names if expected(n[:-4], fmt) is None]
            empty = [n for n in names if n in EMPTY_SHEETS]
            lines = stderr.replace("\\", "/").splitlines()  # Windows joins paths with backslashes
            # cyrillic.wks, read as cp1252 unasked, is noted as another page's.
            failures.check(len(lines) == len(refused) + len(empty) + 5,
                           f"{what}: standard error {stderr!r}")
            failures.check(sum("--codepage cp1251" in l for l in lines) == 1,
                           f"{what}: no note of cyrillic.wks's code page: {lines}")
            failures.check("wkscat: b/foreign.wks: warning: it may be another program's worksheet "
                           "in the same record framing, not a Works sheet: the file holds no Works "
                           "version record" in lines, f"{what}: no warning of b/foreign.wks")
            for name in empty:
                failures.check(f"wkscat: a/{name}: {EMPTY_NOTE}" in lines,
                               f"{what}: no note of the empty {name}")
            failures.check(f"wkscat: b/texts.wks: its output out-{fmt}/texts.{fmt} is already taken "
                           "by a/texts.wks" in lines, f"{what}: no report of the taken name: {lines}")
            failures.check(any(l.startswith("wkscat: a/missing.wks: cannot open it") for l in lines),
                           f"{what}: no report of the missing file")
            for name in refused:
                failures.check(f"wkscat: a/{name}: {REFUSAL}" in lines, f"{what}: {name} not refused")
            # In the order of the inputs, whichever thread finished first.
            named = [l.split(":")[1].strip() for l in lines[:-1]]
            failures.check(named == sorted(named, key=inputs.index), f"{what}: lines out of order: {named}")
            converted = len(names) - len(refused) + 1
            failures.check(lines[-1:] == [f"wkscat: {converted} converted, {len(refused)} refused, "
                                          "1 unreadable, 1 failed"], f"{what}: summary {lines[-1:]}")
            made = sorted(os.listdir(out)) if os.path.isdir(out) else []
            wanted = sorted([n[:-4] + "." + fmt for n in names if n not in refused]
                            + ["foreign." + fmt])
            failures.check(made == wanted, f"{what}: made {made}, not {wanted}")
            for name in wanted:
                stem = name.rsplit(".", 1)[0]
                with open(os.path.join(out, name), "rb") as f:
                    failures.check(f.read() == expected("texts" if stem == "foreign" else stem, fmt),
                                   f"{what}: {name} differs from its single conversion")

        # Every file converted: status 0.
        status, _, stderr = run(args, ["--locale", "C", "--format", "html", "-j", "2", "-o", "all",
                                       "a/render.wks", "a/texts.wks"], work)
        failures.check(status == 0 and stderr == "wkscat: 2 converted\n",
                       f"clean batch: exit {status}, stderr {stderr!r}")
        # The output's name picks the format, in any case; .json is JSON Lines.
        for name, fmt in (("picked.html", "html"), ("picked.JSON", "jsonl"), ("picked.Csv", "csv")):
            status, _, stderr = run(args, ["--locale", "C", "-o", name, "a/render.wks"], work)
            made = os.path.join(work, name)
            failures.check(status == 0 and os.path.exists(made) and open(made, "rb").read()
                           == expected("render", fmt), f"-o {name}: exit {status}, {stderr!r}")
        # A trailing separator names a directory for a single input too.
        status, _, stderr = run(args, ["--locale", "C", "-o", "single/", "a/render.wks"], work)
        made = os.path.join(work, "single", "render.csv")
        failures.check(status == 0 and os.path.exists(made) and open(made, "rb").read()
                       == expected("render", "csv"), f"-o single/: exit {status}, stderr {stderr!r}")
        if not args.wine:
            progress_on_terminal(args, work, failures)
    finally:
        shutil.rmtree(work, ignore_errors=True)


def progress_on_terminal(args, work, failures):
    """A long batch draws a progress line when standard error is a terminal."""
    import pty
    many = [f"many/{i}.wks" for i in range(40)]
    os.mkdir(os.path.join(work, "many"))
    for name in many:
        shutil.copy(os.path.join(args.fixtures, "texts.wks"), os.path.join(work, name))
    master, slave = pty.openpty()
    try:
        done = subprocess.run([args.wkscat, "--locale", "C", "-o", "many-out"] + many, cwd=work,
                              stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=slave,
                              timeout=RUN_TIMEOUT)
        os.close(slave)
        slave = None
        seen = b""
        while True:
            try:
                chunk = os.read(master, 4096)
            except OSError:  # the terminal is closed once everything is read
                break
            if not chunk:
                break
            seen += chunk
    finally:
        if slave is not None:
            os.close(slave)
        os.close(master)
    text = seen.decode("utf-8", "replace")
    failures.check(done.returncode == 0, f"batch on a terminal: exit {done.returncode}")
    failures.check(re.search(r"\rwkscat: \d+ of 40 files, 0 failed", text) is not None,
                   f"no progress line on the terminal: {text!r}")
    # The line is cleared before the summary.
    failures.check(re.search(r"\r {20,}\rwkscat: 40 converted\r\n$", text) is not None,
                   f"the progress line is not cleared before the summary: {text[-80:]!r}")


# ---- The page as Chromium draws it -------------------------------------------------------

def read_png(path):
    """(width, height, rows of (r, g, b) tuples) of an 8-bit, non-interlaced RGB or RGBA PNG."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG")
    position, idat, header = 8, b"", None
    while position < len(data):
        length, kind = struct.unpack(">I4s", data[position:position + 8])
        body = data[position + 8:position + 8 + length]
        position += 12 + length
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            break
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace != 0:
        raise ValueError(f"PNG kind depth {depth} colour {colour} interlace {interlace}")
    channels = 3 if colour == 2 else 4
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        rows.append([tuple(line[x:x + 3]) for x in range(0, stride, channels)])
        previous = line
    return width, height, rows


def box_of(rows, colour):
    """The bounding box (left, top, right, bottom) of the pixels of exactly this colour."""
    return boxes_of(rows, {"it": lambda p: p == colour})["it"]


def boxes_of(rows, kinds):
    """For each name of kinds (name: test of a pixel), the bounding box of its pixels."""
    found = {name: None for name in kinds}
    white = (255, 255, 255)
    for y, row in enumerate(rows):
        for x, pixel in enumerate(row):
            if pixel == white:
                continue
            for name, test in kinds.items():
                if test(pixel):
                    box = found[name]
                    found[name] = (x, y, x, y) if box is None else \
                        (min(box[0], x), min(box[1], y), max(box[2], x), max(box[3], y))
    return found


GRID = (217, 217, 217)


def comma_locale(args, work, name):
    """The first locale wkscat can set here that writes "," as its decimal mark, or None."""
    for locale in (("German_Germany.1252", "deu") if args.wine else ("de_DE.UTF-8",)):
        status, _, _ = run(args, ["--locale", locale, name], work)
        if status == 0:
            return locale
    return None


def draw_page(args, work, name, locale, failures):
    """The rows of pixels Chromium draws of wkscat's page of name under locale, or None."""
    stem = f"{name[:-4]}.{locale}"
    status, _, stderr = run(args, ["--locale", locale, "--format", "html", "-o", stem + ".html",
                                   name], work)
    if not failures.check(status == 0, f"{name} --locale {locale} --format html: exit {status}: "
                          f"{stderr}"):
        return None
    png = os.path.join(work, stem + ".png")
    command = [args.chromium, "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
               "--disable-background-networking", "--disable-component-update",
               "--disable-sync", "--hide-scrollbars", "--force-device-scale-factor=1",
               "--user-data-dir=" + os.path.join(work, "profile-" + stem), "--screenshot=" + png,
               "--window-size=1000,500"]
    if os.geteuid() == 0:
        command.append("--no-sandbox")
    command.append("file://" + os.path.join(work, stem + ".html"))
    subprocess.run(command, capture_output=True, timeout=RUN_TIMEOUT, stdin=subprocess.DEVNULL)
    if not failures.check(os.path.exists(png), f"Chromium made no screenshot of {stem}.html"):
        return None
    return read_png(png)[2]


def check_shading_and_sizes(rows, what, failures):
    """render.wks: shaded cells where the sheet puts them, in its rows' and columns' sizes."""
    green, blue, magenta = (box_of(rows, c) for c in ((0, 255, 0), (0, 0, 255), (255, 0, 255)))
    if not failures.check(green and blue and magenta,
                          f"{what}: shading not drawn: green {green}, blue {blue}, magenta {magenta}"):
        return
    # Row 2 is 970 units: 48.5 points, 65 pixels; row 1 is 240 units, 16 pixels.
    failures.check(abs(green[3] - green[1] + 1 - 65) <= 4, f"{what}: row 2 is not 65 px tall: {green}")
    failures.check(green[1] > 16, f"{what}: B2 starts above row 2: {green}")
    # B and C have the default width, D a little more than three times it.
    green_width, blue_width = green[2] - green[0] + 1, blue[2] - blue[0] + 1
    magenta_width = magenta[2] - magenta[0] + 1
    failures.check(abs(blue_width - green_width) <= 7, f"{what}: B {green} and C {blue} differ in width")
    failures.check(abs(magenta_width - 3.02 * green_width) <= 9,
                   f"{what}: D {magenta} is not three times as wide as B {green}")
    failures.check(green[2] < blue[0] < blue[2] < magenta[0], f"{what}: B, C and D are not in order")
    # A thick red frame around C2.
    middle = (blue[1] + blue[3]) // 2
    for x, y in ((blue[0] - 2, middle), (blue[2] + 2, middle), ((blue[0] + blue[2]) // 2, blue[1] - 2),
                 ((blue[0] + blue[2]) // 2, blue[3] + 2)):
        failures.check(rows[y][x] == (255, 0, 0), f"{what}: no red frame at {x},{y}: {rows[y][x]}")
    # The text "Go" drawn inside the green cell, dark on green.
    dark = [p for row in rows[green[1]:green[3] + 1] for p in row[green[0]:green[2] + 1]
            if sum(p) < 200]
    failures.check(len(dark) > 10, f"{what}: no text drawn in B2")


def check_overflow(rows, failures):
    """overflow.wks: texts run on over empty neighbours and stop at filled ones."""
    def strong(channel):  # the inside of a glyph of a bold text in that pure colour
        return lambda p: p[channel] > 200 and max(p[:channel] + p[channel + 1:]) < 80
    found = boxes_of(rows, {
        "marker": lambda p: p == (255, 255, 0), "row7": lambda p: p == (0, 255, 255),
        "red": strong(0), "blue": strong(2),
        "green": lambda p: p[1] > 200 and p[0] < 80 and p[2] < 80,
        "magenta": lambda p: p[0] > 200 and p[2] > 200 and p[1] < 80})
    missing = [name for name, box in found.items() if box is None]
    if not failures.check(not missing, f"overflow.wks: nothing drawn in {missing}"):
        return
    marker, row7 = found["marker"], found["row7"]
    width = marker[2] - marker[0] + 1  # every column has the default width

    def left(column):  # x of column's left edge, 1 for A
        return marker[0] + (column - 1) * width

    red, blue, green, magenta = (found[n] for n in ("red", "blue", "green", "magenta"))
    # B2 runs over C2 and D2 and is cut where E2 begins.
    failures.check(left(4) < red[2] < left(5), f"B2 does not reach into D and stop at E: {red}")
    # The cut shows an ellipsis: its last pixels are dots on the baseline, not a whole M.
    tail = [y for y in range(red[1], red[3] + 1) for x in range(red[2] - 2, red[2] + 1)
            if strong(0)(rows[y][x])]
    failures.check(max(tail) - min(tail) < (red[3] - red[1]) / 3,
                   f"no ellipsis where B2 is cut: the last columns span rows {min(tail)}-{max(tail)}")
    # E3, right-aligned, runs left over D3 into C3.
    failures.check(blue[0] < left(4) and left(5) + width // 2 < blue[2] < left(6),
                   f"E3 does not run left from its own right edge: {blue}")
    # C4, centred, over B4 and D4 alike.
    centre = left(3) + width / 2
    failures.check(green[0] < left(3) and green[2] > left(4)
                   and abs((green[0] + green[2]) / 2 - centre) <= 3,
                   f"C4 does not run on both ways around its centre {centre}: {green}")
    # B5 wraps and stays in B.
    failures.check(left(2) <= magenta[0] and magenta[2] < left(3), f"B5 leaves its column: {magenta}")
    # Row 7's record holds it to 15 points (20 pixels) against its 48-point text.
    failures.check(abs(row7[3] - row7[1] + 1 - 20) <= 1, f"row 7 is not 20 px tall: {row7}")
    # Gridlines in the empty row 6, between the columns and under the row; the frame of D7
    # over the gridline at its left.
    y = row7[1] - 8
    for column in range(2, 6):
        failures.check(GRID in rows[y][left(column) - 2:left(column) + 2],
                       f"no gridline at row 6, left of column {column}")
        failures.check(rows[y][left(column) + width // 2] == (255, 255, 255),
                       f"row 6 is not blank inside column {column}")
    x = left(3) + width // 2
    failures.check(GRID in [rows[y][x] for y in range(row7[1] - 3, row7[1] + 1)],
                   "no gridline under row 6")
    y = (row7[1] + row7[3]) // 2
    frame = [p for x in range(left(4) - 2, left(4) + 2) for p in (rows[y - 1][x], rows[y][x])]
    failures.check((0, 0, 128) in frame, f"no frame drawn at the left of D7: {frame}")


def check_spaces_and_widths(rows, failures):
    """spaces.wks: a cell's spaces are drawn as it holds them; gridlines stand at the edges of
    columns of different widths in an empty row."""
    yellow, cyan = (255, 255, 0), (0, 255, 255)
    marker = box_of(rows, yellow)
    if not failures.check(marker is not None, "spaces.wks: the markers of row 1 are not drawn"):
        return
    # The columns A to D as the markers' runs along one line.
    y = (marker[1] + marker[3]) // 2
    runs = []
    for x, pixel in enumerate(rows[y]):
        if pixel in (yellow, cyan):
            if runs and runs[-1][2] == pixel and runs[-1][1] == x - 1:
                runs[-1][1] = x
            else:
                runs.append([x, x, pixel])
    if not failures.check([r[2] for r in runs] == [yellow, cyan, yellow, cyan],
                          f"spaces.wks: row 1 is not marked yellow, cyan, yellow, cyan: {runs}"):
        return
    y = marker[3] + 8  # inside the empty row 2
    for name, (left, right, _) in zip("ABCD", runs):
        failures.check(GRID in rows[y][right - 1:right + 3],
                       f"spaces.wks: no gridline at the right of {name}2 (x {right})")
        failures.check(GRID not in rows[y][left + 3:right - 3],
                       f"spaces.wks: a gridline inside {name}2 (x {left} to {right})")

    def strong(channel):
        return lambda p: p[channel] > 200 and max(p[:channel] + p[channel + 1:]) < 80
    found = boxes_of(rows, {"red": strong(0), "blue": strong(2),
                            "green": lambda p: p[1] > 200 and p[0] < 80 and p[2] < 80,
                            "magenta": lambda p: p[0] > 200 and p[2] > 200 and p[1] < 80})
    missing = [name for name, box in found.items() if box is None]
    if not failures.check(not missing, f"spaces.wks: nothing drawn in {missing}"):
        return
    red, blue, green, magenta = (found[n] for n in ("red", "blue", "green", "magenta"))
    failures.check(red[0] - blue[0] >= 20, f"A3's leading spaces are lost: {red} against {blue}")
    failures.check((green[2] - green[0]) - (blue[2] - blue[0]) >= 20,
                   f"A5's inner spaces are lost: {green} against {blue}")
    failures.check(magenta[3] - magenta[1] < 1.5 * (blue[3] - blue[1]),
                   f"A6, which does not wrap, is drawn on more than one line: {magenta}")


def check_alignment_by_kind(rows, failures):
    """cut.wks: a number without a style stands at the right of its cell, a text at the left."""
    black = [(x, y) for y, row in enumerate(rows) for x, p in enumerate(row) if max(p) < 40]
    if not failures.check(black, "cut.wks: no text drawn"):
        return
    y = (min(y for _, y in black) + max(y for _, y in black)) // 2
    header_right = max(x for x, p in enumerate(rows[y]) if p == (232, 232, 232))
    edges = [x for x, p in enumerate(rows[y]) if p == GRID and x > header_right]
    if not failures.check(len(edges) >= 2, f"cut.wks: no gridlines at the right of A1 and B1: {edges}"):
        return
    a_left, a_right, b_right = header_right + 1, edges[0], edges[1]
    text = [x for x, _ in black if x < a_right]
    number = [x for x, _ in black if a_right < x < b_right]
    failures.check(text and min(text) - a_left <= 6,
                   f"cut.wks: the text of A1 is not at its left ({a_left}): {text[:1]}")
    failures.check(number and min(number) > (a_right + b_right) // 2 and b_right - max(number) <= 12,
                   f"cut.wks: the number of B1 is not at its right ({a_right}-{b_right}): "
                   f"{number and (min(number), max(number))}")


def group_render(args, failures):
    if not args.chromium or not os.path.exists(args.chromium):
        print("render: skipped, Chromium is absent (scripts/setup.sh installs it)")
        return SKIP
    work = tempfile.mkdtemp(prefix="wkscat-render-")
    try:
        for name in ("render.wks", "overflow.wks", "spaces.wks", "cut.wks"):
            shutil.copy(os.path.join(args.fixtures, name), work)
        rows = draw_page(args, work, "render.wks", "C", failures)
        if rows:
            check_shading_and_sizes(rows, "render.wks", failures)
        # The page's lengths are the same where the locale writes numbers with a comma.
        locale = comma_locale(args, work, "render.wks")
        if locale is None:
            print("render: no comma locale here, its case is left out")
        else:
            rows = draw_page(args, work, "render.wks", locale, failures)
            if rows:
                check_shading_and_sizes(rows, f"render.wks under {locale}", failures)
        rows = draw_page(args, work, "overflow.wks", "C", failures)
        if rows:
            check_overflow(rows, failures)
        rows = draw_page(args, work, "spaces.wks", "C", failures)
        if rows:
            check_spaces_and_widths(rows, failures)
        rows = draw_page(args, work, "cut.wks", "C", failures)
        if rows:
            check_alignment_by_kind(rows, failures)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return None


# ---- Locales -----------------------------------------------------------------------------

def group_locale(args, failures):
    locale = "de_DE.UTF-8"  # "." groups thousands, "," marks decimals
    directory, name = os.path.dirname(args.showcase), os.path.basename(args.showcase)
    given = run(args, ["--locale", locale, name], directory)
    if given[0] == 1 and "not available" in given[2]:
        print(f"locale: skipped, {locale} is not installed (LOCPATH={os.environ.get('LOCPATH')})")
        return SKIP
    command = [args.wkscat, name]
    environment = dict(os.environ, LC_ALL=locale)
    inherited = subprocess.run(command, cwd=directory, env=environment, capture_output=True,
                               timeout=RUN_TIMEOUT)
    overridden = subprocess.run(command + ["--locale", "C"], cwd=directory, env=environment,
                                capture_output=True, timeout=RUN_TIMEOUT)
    plain = run(args, ["--locale", "C", name], directory)
    # A locale the environment names but the system lacks: the defaults, with a warning.
    missing = subprocess.run(command, cwd=directory, env=dict(os.environ, LC_ALL="xx_NOWHERE.UTF-8"),
                             capture_output=True, timeout=RUN_TIMEOUT)
    failures.check(missing.returncode == 0 and missing.stdout == plain[1] and
                   b"warning: the environment names a locale that is not installed" in missing.stderr,
                   f"an uninstalled locale: exit {missing.returncode} {missing.stderr!r}")
    failures.check(given[0] == 0 and inherited.returncode == 0, "a conversion failed")
    failures.check(inherited.stdout == given[1], "the user's locale is not the one the reader used")
    failures.check(overridden.stdout == plain[1], "--locale C did not override the user's locale")
    # Once the formatter groups thousands, the two locales must write them differently.
    if b"1,234,568" in plain[1]:
        failures.check(b"1.234.568" in given[1], f"{locale} did not reach the formatter")
    # The values are for programs: a point and no grouping, whatever the locale.
    values = [run(args, ["--locale", locale, "--values", name], directory)[:2] for locale in
              (locale, "C")]
    failures.check(values[0] == values[1] and b"1234567.891" in values[1][1],
                   f"--values under {locale}: {values[0]!r}, not {values[1]!r}")
    locale_characters(args, directory, name, failures)
    # The page's lengths are the same in both: CSS reads only a point as the decimal mark.
    lengths = []
    for name in (locale, "C"):
        status, page, stderr = run(args, ["--locale", name, "--format", "html", "render.wks"],
                                   args.fixtures)
        failures.check(status == 0, f"a page under {name}: exit {status}: {stderr}")
        lengths.append(re.findall(r"[0-9.,]+(?:ch|pt|px|%)", page.decode("utf-8")))
    failures.check("30.208ch" in lengths[1], f"the lengths of render.wks changed: {lengths[1]}")
    failures.check(lengths[0] == lengths[1],
                   f"the page's lengths under {locale}: {lengths[0]}, not {lengths[1]}")
    return None


def csv_cells(output):
    """The showcase's CSV as {first column: second column}."""
    import csv
    import io
    rows = csv.reader(io.StringIO(output.decode("utf-8"), newline=""))
    return {row[0]: row[1] for row in rows if len(row) > 1}


def read_back(text, thousands, decimal):
    """The number a grouped text stands for, parentheses negative."""
    negative = text.startswith("(") and text.endswith(")")
    digits = text.strip("()").lstrip("$\u20ac").replace(thousands, "").replace(decimal, ".")
    return -float(digits) if negative else float(digits)


def locale_characters(args, directory, name, failures):
    """Locale characters beyond 7 bits arrive as Windows-1252 and leave as UTF-8; one that
    Windows-1252 lacks falls back; another code page is warned of."""
    nbsp = "\u00a0"
    # locale: (currency cell, thousands cell, thousands separator, decimal separator)
    cases = {
        "fr_FR.UTF-8": (f"(\u20ac1{nbsp}234,50)", f"1{nbsp}234{nbsp}568", nbsp, ","),
        "de_DE.UTF-8": ("(\u20ac1.234,50)", "1.234.568", ".", ","),
        "ru_RU.UTF-8": (f"($1{nbsp}234,50)", f"1{nbsp}234{nbsp}568", nbsp, ","),  # no rouble sign
    }
    for locale, (currency, grouped, thousands, decimal) in cases.items():
        status, stdout, stderr = run(args, ["--locale", locale, name], directory)
        if status == 1 and "not available" in stderr:
            print(f"locale: {locale} is not installed, its case skipped")
            continue
        if not failures.check(status == 0 and stderr == "", f"{locale}: exit {status}, {stderr!r}"):
            continue
        # The reader linked in is handed the characters a module build takes from the locale.
        through_module = run(args, ["--locale", locale, "--module", args.module, name], directory)
        failures.check(through_module[:2] == (0, stdout),
                       f"{locale}: the module's texts differ: {through_module[2]!r}")
        cells = csv_cells(stdout)
        failures.check(cells.get("Currency") == currency,
                       f"{locale}: currency cell {cells.get('Currency')!r}, not {currency!r}")
        failures.check(cells.get("Thousands") == grouped,
                       f"{locale}: thousands cell {cells.get('Thousands')!r}, not {grouped!r}")
        # Read back with the locale's own separators, a grouped number is the one written.
        failures.check(thousands != decimal and read_back(cells.get("Currency", "0"), thousands,
                                                          decimal) == -1234.5,
                       f"{locale}: {cells.get('Currency')!r} does not read back as -1234.50")

    # Another code page misreads the locale's euro sign (cp1251 has it at 0x88, not 0x80):
    # one warning, naming the way out; none where nothing is misread.
    # (arguments, warning lines, what they say)
    warnings = [
        (["--locale", "de_DE.UTF-8", "--codepage", "cp1251"], 1,
         ["currency symbol \"\u20ac\"", "cp1251 reads as \"\u0402\"", "--locale C"]),
        (["--locale", "fr_FR.UTF-8", "--codepage", "cp850", "--format", "jsonl"], 2,
         ["currency symbol", "thousands separator"]),
        (["--locale", "de_DE.UTF-8", "--codepage", "cp1250"], 0, []),  # the euro sign at 0x80 too
        (["--locale", "C", "--codepage", "cp1251"], 0, []),
        (["--locale", "de_DE.UTF-8", "--codepage", "cp1251", "--encoding", "raw"], 0, []),
        (["--locale", "de_DE.UTF-8"], 0, []),
    ]
    for cmdline, count, words in warnings:
        what = " ".join(cmdline)
        status, _, stderr = run(args, cmdline + [name], directory)
        if status == 1 and "not available" in stderr:
            continue
        lines = stderr.splitlines()
        failures.check(status == 0 and len(lines) == count
                       and all(line.startswith("wkscat: warning: ") for line in lines),
                       f"{what}: exit {status}, standard error {stderr!r}")
        for word in words:
            failures.check(word in stderr, f"{what}: the warning does not say {word!r}: {stderr!r}")


# ---- Code pages --------------------------------------------------------------------------

# The sheets of other code pages: the texts of their column A as UTF-8, and the page the hint
# names when they are read as cp1252 unasked (None: no hint).
CODE_PAGE_SHEETS = {
    "cyrillic.wks": (["Привет, мир", "Итого", "ёЁ № €"], "cp1251"),
    "codepages/cp1250.wks": (["Přehled příjmů a výdajů", "Zaměstnanci: Dvořák, Šťastný, Žižka",
                              "Łódź, Kraków, Gdańsk"], "cp1250"),
    "codepages/cp1253.wks": (["Σύνολο εσόδων", "Άθροισμα μηνός Ιανουαρίου", "Ελληνικά"], "cp1253"),
    "codepages/cp850.wks": (["Umsätze für März", "Größe der Bäckerei", "Café crème, déjà vu",
                             "Übersicht", "Schöne Grüße aus Köln, Düsseldorf und Nürnberg"], "cp850"),
    "codepages/cp1252.wks": (["Café crème", "Größe über Äpfel", "Señor García, año",
                              "Björn Åkesson, Göteborg", "Crème brûlée à la façon de Genève"], None),
    "codepages/ascii.wks": (["Budget 2024", "Rent, power and phone", "Total"], None),
}


def column_a(jsonl):
    """The texts of column A in a JSON Lines output, by row."""
    cells = [json.loads(line) for line in jsonl.decode("utf-8").splitlines()]
    return [c["text"] for c in sorted((c for c in cells if c["kind"] == "cell" and c["column"] == 1),
                                      key=lambda c: c["row"])]


def hint_pages(stderr):
    """The pages the hints in stderr name, in order."""
    return re.findall(r"^wkscat: .*: note: the texts look written in (\S+), not cp1252: "
                      r"try --codepage \1 \(or auto\)$", stderr, re.M)


def group_codepages(args, failures):
    # --codepage auto decodes each sheet's texts from its guessed page, in every format (the
    # first elements waiting for the guess); cp1252 unasked names the guessed page in one
    # note, and none for ASCII and Western texts.
    for name, (texts, page) in CODE_PAGE_SHEETS.items():
        status, stdout, stderr = run(args, ["--codepage", "auto", "--format", "jsonl", name],
                                     args.fixtures)
        if failures.check(status == 0 and stderr == "", f"{name} auto: exit {status} {stderr!r}"):
            failures.check(column_a(stdout) == texts, f"{name} auto: {column_a(stdout)}")
        # The guess's name, as every code page's, in any case.
        failures.check(run(args, ["--codepage", "AUTO", "--format", "jsonl", name], args.fixtures)
                       == (status, stdout, stderr), f"{name} AUTO: not the output of auto")
        # The elements held back for the guess keep all they had: the output is the page's.
        for options in (["--format", "jsonl"], ["--format", "html"], ["--format", "csv", "--values"]):
            guessed = run(args, ["--codepage", "auto"] + options + [name], args.fixtures)
            named = run(args, ["--codepage", page or "cp1252"] + options + [name], args.fixtures)
            failures.check(guessed[0] == 0 and guessed == named,
                           f"{name} auto {options}: not the output of its page")
        status, _, stderr = run(args, ["--format", "csv", name], args.fixtures)
        failures.check(status == 0 and hint_pages(stderr) == ([page] if page else []) and
                       len(stderr.splitlines()) == (1 if page else 0),
                       f"{name} unasked: exit {status} {stderr!r}")
    # Asked for a page, or quiet, no note; in a batch one note for each page, naming the first
    # file that showed it, whatever thread converted it first.
    work = tempfile.mkdtemp(prefix="wkscat-codepages-")
    try:
        inputs = []
        for copy in ("1", "2"):
            for name in CODE_PAGE_SHEETS:
                target = os.path.join(work, copy + "-" + os.path.basename(name))
                shutil.copy(os.path.join(args.fixtures, name), target)
                inputs.append(os.path.basename(target))
        for options in (["--codepage", "cp1252"], ["--quiet"]):
            status, _, stderr = run(args, options + ["--format", "csv", "1-cyrillic.wks"], work)
            failures.check(status == 0 and stderr == "", f"{options}: exit {status} {stderr!r}")
        status, _, stderr = run(args, ["--quiet", "--format", "csv", "--jobs", "4", "-o", "out"]
                                + inputs, work)
        failures.check(status == 0 and stderr == "", f"a quiet batch: exit {status} {stderr!r}")
        status, _, stderr = run(args, ["--format", "csv", "--jobs", "4", "-o", "out2"] + inputs, work)
        wanted = [page for _, page in CODE_PAGE_SHEETS.values() if page]
        named = re.findall(r"^wkscat: (\S+): note: the texts look", stderr, re.M)
        failures.check(status == 0 and hint_pages(stderr) == wanted and
                       named == ["1-" + os.path.basename(n) for n, (_, p) in CODE_PAGE_SHEETS.items() if p],
                       f"a batch: exit {status} {stderr!r}")
        # xlsx reads a file twice for the guess; standard input only once.
        status, _, stderr = run(args, ["--codepage", "auto", "-o", "greek.xlsx", "1-cp1253.wks"], work)
        failures.check(status == 0 and stderr == "" and os.path.exists(os.path.join(work, "greek.xlsx")),
                       f"auto xlsx: exit {status} {stderr!r}")
        if os.path.exists(os.path.join(work, "greek.xlsx")):
            import zipfile
            with zipfile.ZipFile(os.path.join(work, "greek.xlsx")) as z:
                strings = "".join(z.read(n).decode("utf-8") for n in z.namelist()
                                  if n.endswith(".xml"))
            failures.check(all(text in strings for text in CODE_PAGE_SHEETS["codepages/cp1253.wks"][0]),
                           f"auto xlsx: the texts are not the Greek ones: {strings[:300]}")
        status, _, stderr = run(args, ["--codepage", "auto", "--format", "xlsx", "-o", "in.xlsx", "-"],
                                work)
        failures.check(status == 1 and "standard input" in stderr, f"auto xlsx of standard input: "
                       f"exit {status} {stderr!r}")
    finally:
        shutil.rmtree(work, ignore_errors=True)


# ---- Generated files ---------------------------------------------------------------------

def group_generated(args, failures):
    work = tempfile.mkdtemp(prefix="wkscat-generated-")
    try:
        subprocess.run([args.make_fixtures, work], check=True, timeout=RUN_TIMEOUT)
        def sheets(folder):
            return sorted(os.path.relpath(os.path.join(top, n), folder)
                          for top, _, names in os.walk(folder) for n in names if n.endswith(".wks"))
        made, kept = sheets(work), sheets(args.fixtures)
        failures.check(made == kept, f"the generator writes {made}, fixtures/ holds {kept}")
        for name in set(made) & set(kept):
            with open(os.path.join(work, name), "rb") as f, open(os.path.join(args.fixtures, name), "rb") as g:
                failures.check(f.read() == g.read(), f"fixtures/{name} is not what the generator writes")
        showcase = os.path.join(work, "showcase.wks.new")
        subprocess.run([args.make_showcase, showcase], check=True, timeout=RUN_TIMEOUT)
        with open(showcase, "rb") as f, open(args.showcase, "rb") as g:
            failures.check(f.read() == g.read(), "examples/showcase.wks is not what make_showcase writes")
    finally:
        shutil.rmtree(work, ignore_errors=True)


def large_sheet():
    """A sheet of some 1.2 MB, past the size wkscat reads in parts from: numbers under a few
    styles, texts (Cyrillic bytes among them, some continued), a second run over the first
    one's places."""
    def record(kind, body):
        return struct.pack("<HH", kind, len(body)) + body

    def head(column, row, style):
        return struct.pack("<BBHH", column, 0, row, style)

    out = [record(0x0000, b"\x04\x04"), record(0x5405, b"\x00\x10")]
    for fmt in (0x22, 0x0B, 0x45):  # fixed 1, a date, percent 2
        out.append(record(0x545A, bytes([fmt, 0, 0, 0, 0xFF, 0xFF, 0, 0, 0, 0])))
    for row in range(12000):
        out.append(record(0x000F, head(0, row, 0xFFFF) + (
            b"\xcf\xf0\xe8\xe2\xe5\xf2" if row % 13 == 0 else b"item, \"%d\"" % row) + b"\0"))
        if row % 17 == 0:
            out.append(record(0x0036, head(0, row, 0) + b" more\0"))
        for column in range(1, 6):
            out.append(record(0x000E, head(column, row, column % 3) +
                              struct.pack("<d", row * 1.5 - column * 1000.25)))
    for row in range(0, 12000, 7):
        out.append(record(0x000F, head(2, row, 0xFFFF) + b"again\0"))
    out.append(record(0x0001, b""))
    return b"".join(out)


def group_parts(args, failures):
    """A large file, which wkscat reads in parts on a machine of several cores, gives what the
    reading of it whole gives (a bound on the reader's memory has it read whole)."""
    work = tempfile.mkdtemp(prefix="wkscat-parts-")
    try:
        with open(os.path.join(work, "large.wks"), "wb") as f:
            f.write(large_sheet())
        failures.check(os.path.getsize(os.path.join(work, "large.wks")) > 1 << 20,
                       "the large sheet is under 1 MiB")
        for options in (["--format", "csv"], ["--format", "csv", "--values"],
                        ["--format", "jsonl"], ["--format", "html"],
                        ["--format", "csv", "--range", "B100:D9000"]):
            what = " ".join(options)
            base = ["--locale", "C"] + options + ["-o", "-", "large.wks"]
            parted = run(args, base, work)
            whole = run(args, ["--heap-limit", "1G"] + base, work)
            failures.check(parted[0] == 0 and whole[0] == 0,
                           f"{what}: exit {parted[0]} and {whole[0]}: {parted[2]!r}")
            failures.check(parted[1] == whole[1],
                           f"{what}: {len(parted[1])} bytes in parts, {len(whole[1])} whole")
            failures.check(parted[2] == whole[2], f"{what}: {parted[2]!r} against {whole[2]!r}")
    finally:
        shutil.rmtree(work, ignore_errors=True)


GROUPS = {"outputs": group_outputs, "corpus": group_corpus, "routes": group_routes,
          "errors": group_errors, "xlsx": group_xlsx, "codepages": group_codepages,
          "batch": group_batch, "render": group_render, "locale": group_locale,
          "generated": group_generated, "parts": group_parts}


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--wkscat", required=True)
    parser.add_argument("--wine", action="store_true", help="run wkscat.exe under Wine")
    parser.add_argument("--fixtures", required=True)
    parser.add_argument("--expected", required=True)
    parser.add_argument("--corpus", default="")
    parser.add_argument("--showcase", required=True)
    parser.add_argument("--chromium", default="")
    parser.add_argument("--module", default="", help="a reader module build, for --module "
                        "(the groups routes, errors, locale and xlsx)")
    parser.add_argument("--make-fixtures")
    parser.add_argument("--make-showcase")
    parser.add_argument("--update", action="store_true", help="rewrite the expected outputs")
    parser.add_argument("group", choices=sorted(GROUPS))
    args = parser.parse_args()
    if args.group in ("routes", "errors", "locale", "xlsx") and not args.module:
        parser.error(f"the group {args.group} needs --module")
    # The cases run in directories of their own.
    for name in ("wkscat", "fixtures", "expected", "showcase", "corpus", "make_fixtures",
                 "make_showcase", "module"):
        if getattr(args, name):
            setattr(args, name, os.path.abspath(getattr(args, name)))
    failures = Failures()
    if GROUPS[args.group](args, failures) == SKIP:
        return SKIP
    return failures.finish(args.group)


if __name__ == "__main__":
    sys.exit(main())
