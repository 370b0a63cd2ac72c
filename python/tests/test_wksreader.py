"""The package against wkscat: the same grid as its CSV, the same cells as its JSON Lines, on
every fixture and corpus file; its sources, errors, locale and streaming."""

import array
import concurrent.futures
import csv
import errno
import functools
import gc
import glob
import gzip
import io
import json
import locale as system_locale
import math
import os
import pathlib
import re
import subprocess
import sys
import tarfile
import threading
import time
import tracemalloc
import warnings

import pytest

import wksreader
from conftest import SOURCE_DIR, SheetBytes, number_cells_sheet, number_sheet, sheet_files, wkscat

SHOWCASE = SOURCE_DIR / "examples" / "showcase.wks"
# 100,000 number cells.
LARGE_SHEET = number_sheet(2, 50000)


def csv_rows(output):
    rows = list(csv.reader(io.StringIO(output.decode("utf-8"), newline="")))
    # A one-column grid writes an empty row as a bare line, which the reader gives as [].
    return [row if row else [""] for row in rows]


def typed_json(cell):
    """The typed keys wkscat's JSON Lines gives a cell when it reads through libwks
    (docs/jsonl.md), from the cell's Python attributes of the same names."""
    typed = {"type": cell.type, "value": None, "format": [cell.format.code, cell.format.decimals]}
    if cell.type in ("number", "formula"):
        value = cell.value
        typed["value"] = value if math.isfinite(value) else {math.inf: "Infinity", -math.inf: "-Infinity"}.get(value, "NaN")
        if cell.format.kind == "date":
            typed["date"] = cell.date.isoformat() if cell.date is not None else None
        if cell.format.kind == "time":
            typed["time"] = cell.time.isoformat() if cell.time is not None else None
    elif cell.type == "text":
        typed["value"] = cell.value
    elif cell.type == "error":
        typed["error"] = {wksreader.NA: "N/A", wksreader.ERR: "ERR"}[cell.value]
    return typed


def cell_json(cell, typed):
    """A cell as wkscat's JSON Lines writes it, with the typed keys or without."""
    font = None
    if cell.font is not None:
        f = cell.font
        font = {
            "face": f.face,
            "size": f.size,
            "styles": [int(f.bold), int(f.italic), int(f.underline), int(f.strike_out)],
            "pitchAndFamily": f.pitch_and_family,
        }
    return {
        "kind": "cell",
        "column": cell.column,
        "row": cell.row,
        "text": cell.text,
        "align": cell.alignment,
        "shade": cell.shading,
        "textColour": cell.colour,
        "borders": None if cell.borders is None else [b._asdict() for b in cell.borders],
        "font": font,
        **(typed_json(cell) if typed else {}),
    }


CYRILLIC = SOURCE_DIR / "tests" / "e2e" / "fixtures" / "cyrillic.wks"
# Every sheet in the module's own code page, and texts of other code pages.
READINGS = [(path, "cp1252") for path in sheet_files()] + [(CYRILLIC, "cp1251"), (SHOWCASE, "cp850")]


@pytest.mark.parametrize("path,codepage", READINGS, ids=lambda v: getattr(v, "name", v))
def test_grid_and_cells_equal_wkscat(path, codepage):
    output, status = wkscat("--locale", "C", "--codepage", codepage, "--format", "jsonl", path)
    if status != 0:
        assert status == 2
        try:
            sheet = wksreader.read(path, codepage=codepage)
        except wksreader.NotAWorksSheet:
            return
        # A sheet without cells, which a wkscat reading through a module build refuses.
        assert sheet.cells == []
        return
    sheet = wksreader.read(path, codepage=codepage)
    lines = [json.loads(line) for line in output.decode("utf-8").splitlines()]
    cell_lines = [l for l in lines if l["kind"] == "cell"]
    # A wkscat reading through a module build writes the cells without their values.
    typed = any("type" in l for l in cell_lines)
    assert [cell_json(c, typed) for c in sheet.cells] == cell_lines
    assert [["column", i, w] for i, w in sheet.column_widths.items()] == [
        [l["kind"], l["index"], l["width"]] for l in lines if l["kind"] == "column"
    ]
    heights = {}
    for line in lines:
        if line["kind"] == "row":
            heights.setdefault(line["index"], line["height"])  # the first of a row stands
    assert sheet.row_heights == heights
    description = lines[0]
    assert (sheet.row_count, sheet.column_count, list(sheet.flags), list(sheet.margins)) == (
        description["rows"], description["columns"], description["flags"], description["margins"])

    for keep_padding, options in ((False, []), (True, ["--keep-padding"])):
        output, status = wkscat("--locale", "C", "--codepage", codepage, "--format", "csv", *options, path)
        assert status == 0
        assert sheet.rows(keep_padding) == csv_rows(output)


def test_text_frame_is_the_grid_named_as_the_sheet_names_it():
    sheet = wksreader.read(SHOWCASE)
    frame = sheet.to_pandas(values=False)
    assert frame.values.tolist() == sheet.rows()
    assert all(dtype == object for dtype in frame.dtypes)
    assert list(frame.columns) == [wksreader.column_name(n) for n in range(1, len(frame.columns) + 1)]
    assert list(frame.index) == list(range(1, len(sheet.rows()) + 1))
    assert [wksreader.column_name(n) for n in (1, 26, 27, 52, 256)] == ["A", "Z", "AA", "AZ", "IV"]
    # A sheet without cells makes an empty frame, not an error.
    empty = wksreader.read(SOURCE_DIR / "tests" / "e2e" / "fixtures" / "nocells.wks")
    assert empty.cells == [] and empty.to_pandas().shape == (0, 0)
    assert empty.to_pandas(values=False).shape == (0, 0)


def test_a_lone_far_cell_makes_the_grid_with_wkscat_s_warning(tmp_path):
    path = tmp_path / "far.wks"
    # A million positions for two cells.
    path.write_bytes(number_cells_sheet([(1, 1), (16, 62500)]))
    sheet = wksreader.read(path)
    with pytest.warns(UserWarning) as caught:
        rows = sheet.rows()
    if not os.environ.get("WKSCAT"):
        pytest.skip("WKSCAT names no wkscat to compare with")
    run = subprocess.run([os.environ["WKSCAT"], "--locale", "C", str(path)], capture_output=True, check=True)
    assert rows == csv_rows(run.stdout)
    assert str(caught[0].message) in run.stderr.decode()
    assert "16 columns by 62500 rows" in str(caught[0].message)
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        wksreader.read(SHOWCASE).rows()  # a sheet of near cells makes no warning


def test_every_kind_of_source_gives_the_same_sheet(tmp_path):
    data = SHOWCASE.read_bytes()
    expected = wksreader.read(str(SHOWCASE)).cells
    positioned = io.BytesIO(b"junk" + data)
    positioned.seek(4)
    # Any object with the buffer protocol, by its bytes in order, also where they do not lie
    # in one run: every other byte of a doubled buffer, items wider than a byte, two
    # dimensions.
    spread = bytearray(2 * len(data))
    spread[::2] = data
    assert len(data) % 4 == 0
    buffers = [data, bytearray(data), memoryview(data), memoryview(spread)[::2], array.array("B", data),
               array.array("I", data), memoryview(data).cast("B", (len(data) // 4, 4))]
    for source in buffers:
        assert wksreader.read(source).cells == expected, source
        assert list(wksreader.iter_cells(source)) == expected, source
    with open(SHOWCASE, "rb") as opened:
        for source in [SHOWCASE, io.BytesIO(data), positioned, opened]:
            assert wksreader.read(source).cells == expected, type(source).__name__
        assert opened.tell() == len(data)  # read to its end, however it was read
    with open(SHOWCASE, "rb") as opened:
        assert list(wksreader.iter_cells(opened)) == expected
    # A pipe's object, which iter_cells reads through its descriptor after what the object's
    # buffer had read of it already.
    writer = subprocess.Popen(["cat"], stdin=subprocess.PIPE, stdout=subprocess.PIPE)

    def write():
        with writer.stdin:
            writer.stdin.write(LARGE_SHEET)

    threading.Thread(target=write, daemon=True).start()
    with writer.stdout as pipe:
        assert len(pipe.peek(1)) < len(LARGE_SHEET)
        assert list(wksreader.iter_cells(pipe)) == list(wksreader.iter_cells(LARGE_SHEET))
    assert writer.wait(timeout=60) == 0
    # File objects that give other bytes than the file under them: a compressed file's, and
    # an archive member's, whose object has no descriptor of its own.
    with gzip.open(tmp_path / "showcase.wks.gz", "wb") as packed:
        packed.write(data)
    with tarfile.open(tmp_path / "sheets.tar", "w") as archive:
        archive.add(SHOWCASE, "showcase.wks")
    with gzip.open(tmp_path / "showcase.wks.gz") as packed, tarfile.open(tmp_path / "sheets.tar") as archive:
        for source in [packed, archive.extractfile("showcase.wks")]:
            assert wksreader.read(source).cells == expected, type(source).__name__


def test_failures_raise_what_the_caller_expects(tmp_path):
    old_version = SOURCE_DIR / "tests" / "e2e" / "fixtures" / "old-version.wks"
    cases = [
        (lambda: wksreader.read(old_version), wksreader.NotAWorksSheet),
        (lambda: wksreader.iter_cells(old_version), wksreader.NotAWorksSheet),
        (lambda: wksreader.read(b""), wksreader.NotAWorksSheet),
        (lambda: wksreader.read(b"\x00\x00\x02\x00\x04"), wksreader.NotAWorksSheet),
        (lambda: wksreader.read(tmp_path / "missing.wks"), FileNotFoundError),
        (lambda: wksreader.iter_cells(tmp_path / "missing.wks"), FileNotFoundError),
        (lambda: wksreader.read(tmp_path), IsADirectoryError),
        (lambda: wksreader.read(io.StringIO("text")), TypeError),
        # A file opened in text mode, whatever its first read would give: a sheet's bytes do
        # not decode as UTF-8, and an empty file gives nothing to tell its mode by.
        (lambda: wksreader.read(text_file), TypeError),
        (lambda: wksreader.iter_cells(text_file), TypeError),
        (lambda: wksreader.read(empty_text_file), TypeError),
        (lambda: wksreader.read(42.0), TypeError),
        (lambda: wksreader.read(SHOWCASE, codepage="no-such-code-page"), ValueError),
        # Not the code page before the NUL, as a C string would take it.
        (lambda: wksreader.read(SHOWCASE, codepage="cp1252\0x"), ValueError),
        (lambda: wksreader.iter_cells(SHOWCASE, codepage="cp1252\0x"), ValueError),
        (lambda: wksreader.read(SHOWCASE, locale="xx_NOWHERE.UTF-8"), ValueError),
        (lambda: wksreader.read(SHOWCASE, locale="C\0de_DE.UTF-8"), ValueError),
        (lambda: wksreader.read(SHOWCASE, locale=5), TypeError),
        (lambda: wksreader.iter_cells(SHOWCASE, locale=b"C"), TypeError),
    ]
    (tmp_path / "empty.txt").write_bytes(b"")
    with open(SHOWCASE, encoding="utf-8") as text_file, open(tmp_path / "empty.txt") as empty_text_file:
        for call, expected in cases:
            with pytest.raises(expected):
                call()
    # A read that fails part way (the kernel refuses the first page of the process's memory)
    # raises as Python's own reads do: with its errno, its file name and its subclass.
    def from_file_object(path):
        with open(path, "rb") as file:
            return wksreader.read(file)

    for call in (wksreader.read, lambda path: list(wksreader.iter_cells(path)), from_file_object):
        with pytest.raises(OSError) as caught:
            call("/proc/self/mem")
        assert (caught.value.errno, caught.value.filename) == (errno.EIO, "/proc/self/mem")
        assert "Input/output error" in str(caught.value)
    # A non-blocking file object with no bytes for the moment has not ended: what came before
    # is not the whole sheet.
    read_end, write_end = os.pipe()
    try:
        os.write(write_end, SHOWCASE.read_bytes()[:300])
        os.set_blocking(read_end, False)
        with open(read_end, "rb", closefd=False) as pipe:
            for call in (wksreader.read, wksreader.iter_cells):
                with pytest.raises(BlockingIOError):
                    call(pipe)
    finally:
        os.close(read_end)
        os.close(write_end)
    assert issubclass(wksreader.NotAWorksSheet, ValueError)
    assert wksreader.NotAWorksSheet.__module__ == "wksreader"
    # The code page is named as wkscat names code pages.
    assert wksreader.read(SHOWCASE, codepage="windows-1252").cells == wksreader.read(SHOWCASE).cells


def test_a_named_locale_reaches_the_module_and_leaves_the_process_alone():
    name = "de_DE.UTF-8"
    before = (system_locale.setlocale(system_locale.LC_ALL), system_locale.localeconv())
    try:
        german = wksreader.read(SHOWCASE, locale=name)
    except ValueError:
        pytest.skip(f"{name} is not available (LOCPATH)")
    assert (system_locale.setlocale(system_locale.LC_ALL), system_locale.localeconv()) == before
    output, status = wkscat("--locale", name, SHOWCASE)
    assert status == 0 and german.rows() == csv_rows(output)
    assert german.rows() != wksreader.read(SHOWCASE).rows()
    assert [c.text for c in wksreader.iter_cells(SHOWCASE, locale=name)] == [c.text for c in german.cells]

    # "" is the user's environment, as wkscat's default; one that names a locale not installed
    # here reads with the defaults, with a warning, as wkscat does.
    script = "import sys, wksreader; sys.stdout.write(repr(wksreader.read(sys.argv[1], locale='').rows()))"
    for environment, defaults in ((name, False), ("xx_NOWHERE.UTF-8", True)):
        env = dict(os.environ, LC_ALL=environment)
        run = subprocess.run([sys.executable, "-c", script, str(SHOWCASE)], capture_output=True, env=env, check=True)
        output, status = wkscat(SHOWCASE, env=env)
        assert status == 0 and run.stdout.decode() == repr(csv_rows(output))
        assert (run.stdout.decode() == repr(wksreader.read(SHOWCASE).rows())) == defaults
        assert ("not installed" in run.stderr.decode()) == defaults, run.stderr


def test_readings_on_many_threads_each_keep_their_own_locale():
    locales = [None, "de_DE.UTF-8", "fr_FR.UTF-8"]
    readings = {
        "read": lambda locale: [c.text for c in wksreader.read(SHOWCASE, locale=locale).cells],
        "iter_cells": lambda locale: [c.text for c in wksreader.iter_cells(SHOWCASE, locale=locale)],
    }
    try:
        alone = {(kind, locale): read(locale) for kind, read in readings.items() for locale in locales}
    except ValueError:
        pytest.skip("the test locales are not available (LOCPATH)")
    # Each locale renders the sheet its own way, so a reading under another's shows.
    assert len({tuple(alone["read", locale]) for locale in locales}) == len(locales)

    # Every kind under every locale, many times over, on more threads than there are locales:
    # readings under different locales run at once.
    work = [(kind, locale) for _ in range(20) for kind in readings for locale in locales]
    with concurrent.futures.ThreadPoolExecutor(max_workers=8) as pool:
        results = list(pool.map(lambda job: readings[job[0]](job[1]), work))
    for job, result in zip(work, results):
        assert result == alone[job], job


def test_one_iterator_shared_by_threads_gives_each_cell_once():
    cells = wksreader.iter_cells(number_sheet(2, 5000))
    taken = []

    def take():
        taken.extend((cell.column, cell.row) for cell in cells)

    # Switching as often as the interpreter can, so that threads meet inside a step.
    interval = sys.getswitchinterval()
    sys.setswitchinterval(1e-6)
    try:
        with concurrent.futures.ThreadPoolExecutor(max_workers=8) as pool:
            for future in [pool.submit(take) for _ in range(8)]:
                future.result()
    finally:
        sys.setswitchinterval(interval)
    assert sorted(taken) == sorted((c, r) for r in range(1, 5001) for c in (1, 2))


def test_another_code_page_warns_of_the_locale_characters_it_misreads_as_wkscat_does():
    name = "de_DE.UTF-8"
    try:
        with pytest.warns(UserWarning) as caught:
            wksreader.read(SHOWCASE, locale=name, codepage="cp1251")
    except ValueError:
        pytest.skip(f"{name} is not available (LOCPATH)")
    program = os.environ.get("WKSCAT") or pytest.skip("WKSCAT names no wkscat to compare with")
    run = subprocess.run([program, "--locale", name, "--codepage", "cp1251", str(SHOWCASE)], capture_output=True)
    expected = [line.removeprefix("wkscat: warning: ") for line in run.stderr.decode().splitlines()]
    assert [str(w.message) for w in caught] == expected and expected
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        wksreader.read(SHOWCASE, locale=name)  # its own code page misreads nothing
        wksreader.read(SHOWCASE, codepage="cp1251")  # nor another under the defaults


# The sheets of other code pages, and the page each is guessed to be in.
FIXTURES = SOURCE_DIR / "tests" / "e2e" / "fixtures"
GUESSED_PAGES = {
    "cyrillic.wks": "cp1251",
    "codepages/cp1250.wks": "cp1250",
    "codepages/cp1253.wks": "cp1253",
    "codepages/cp850.wks": "cp850",
    "codepages/cp1252.wks": "cp1252",
    "codepages/ascii.wks": "cp1252",
}


@pytest.mark.parametrize("name,page", GUESSED_PAGES.items())
def test_auto_guesses_the_code_page_as_wkscat_does(name, page):
    path = FIXTURES / name
    output, status = wkscat("--locale", "C", "--codepage", "auto", "--format", "jsonl", path)
    assert status == 0
    texts = [e["text"] for e in map(json.loads, output.decode().splitlines()) if e["kind"] == "cell"]
    sheet = wksreader.read(path, codepage="auto")
    assert sheet.codepage == page
    assert wksreader.read(path, codepage="AUTO").codepage == page
    assert [c.text for c in sheet.cells] == texts
    assert [c.text for c in wksreader.read(path.read_bytes(), codepage="auto").cells] == texts
    assert [c.text for c in wksreader.iter_cells(path, codepage="auto")] == texts
    # A pipe gives its bytes once: read() keeps them for the reading after the guess, an
    # iterator keeps none.
    for reading, fails in ((wksreader.read, False), (wksreader.iter_cells, True)):
        with subprocess.Popen(["cat", str(path)], stdout=subprocess.PIPE) as cat:
            if fails:
                with pytest.raises(ValueError, match="auto"):
                    reading(cat.stdout, codepage="auto")
            else:
                assert [c.text for c in reading(cat.stdout, codepage="auto").cells] == texts


def cyrillic_sheet(texts, numbers):
    """Cyrillic texts in cp1251 in column A, then rows of numbers in columns B to E."""
    sheet = SheetBytes()
    for row in range(1, texts + 1):
        sheet.text(1, row, f"Итого за месяц {row}, приход и расход", codepage="cp1251")
    for row in range(1, numbers // 4 + 1):
        for column in range(2, 6):
            sheet.number(column, row, row + column)
    return sheet.bytes()


@pytest.mark.parametrize("texts", [10, 3000], ids=["held until 65536 elements", "held until the sample is full"])
def test_wkscat_auto_writes_a_large_sheet_as_its_page_does(tmp_path, texts):
    # The guess is made before the end of the sheet: the elements held until then, and all
    # those after, are written as the page writes them.
    path = tmp_path / "large.wks"
    path.write_bytes(cyrillic_sheet(texts, 80000))
    guessed = wkscat("--locale", "C", "--codepage", "auto", "--format", "jsonl", path)
    assert guessed == wkscat("--locale", "C", "--codepage", "cp1251", "--format", "jsonl", path)
    assert wksreader.read(path, codepage="auto").codepage == "cp1251"


# What reads the whole sheet: its cells when first asked for, and an xlsx file written.
WHOLE_READINGS = {
    "cells": lambda sheet, folder: sheet.cells,
    "to_xlsx": lambda sheet, folder: sheet.to_xlsx(folder / "out.xlsx"),
}


# How many times the GIL test reads before it gives up: a reading that lets the GIL go always
# lets the other thread in on a machine with a core to spare, but on a loaded one the other
# thread may be woken only after a reading's native part has ended. A reading that never
# lets it go fails every attempt.
GIL_ATTEMPTS = 5


@pytest.mark.parametrize("reading", WHOLE_READINGS)
def test_the_gil_is_released_while_the_file_is_read(tmp_path, reading):
    # With a switch interval far longer than the test, the reading thread keeps the GIL unless
    # it lets it go itself: the other thread can only run inside the reading if the reading
    # releases it. Bytes in memory, so no file input lets it go first, and a large sheet. The
    # other thread is running before the reading starts and asks for the GIL every
    # millisecond, so it is waiting for it when the reading lets it go.
    data = LARGE_SHEET
    whole = WHOLE_READINGS[reading]
    whole(wksreader.read(data), tmp_path)  # whatever a first reading imports, which would let the GIL go
    seen = []
    for _ in range(GIL_ATTEMPTS):
        state = {"reading": False, "seen": False, "done": False}
        started = threading.Event()

        def other():
            started.set()
            while not state["done"]:
                if state["reading"]:
                    state["seen"] = True
                    return
                time.sleep(0.001)

        thread = threading.Thread(target=other)
        thread.start()
        started.wait()
        interval = sys.getswitchinterval()
        sys.setswitchinterval(1000)
        try:
            state["reading"] = True
            whole(wksreader.read(data), tmp_path)  # the cells are read when first asked for
            state["reading"] = False
            state["done"] = True
            thread.join()
        finally:
            sys.setswitchinterval(interval)
        seen.append(state["seen"])
        if state["seen"]:
            break
    assert True in seen


# Streams a sheet in a process of its own and prints how much its peak resident memory grew
# meanwhile, in KiB: what the native side holds counts too, which tracemalloc does not see.
# The peak of this process's memory alone (getrusage's counts the parent's before exec too).
STREAMING_GROWTH = """
import subprocess, sys, wksreader
def peak():
    with open("/proc/self/status") as status:
        return next(int(line.split()[1]) for line in status if line.startswith("VmHWM:"))
before = peak()
if sys.argv[3] == "file object":
    source = open(sys.argv[1], "rb")
elif sys.argv[3] == "pipe":
    source = subprocess.Popen(["cat", sys.argv[1]], stdout=subprocess.PIPE).stdout
else:
    source = sys.argv[1]
count = sum(1 for _ in wksreader.iter_cells(source))
assert count == int(sys.argv[2]), count
print(peak() - before)
"""
STREAMED_SOURCES = ("path", "file object", "pipe")


def test_iter_cells_memory_does_not_grow_with_the_sheet(tmp_path):
    growth = {}
    for cells in (100_000, 1_000_000):
        path = tmp_path / f"{cells}.wks"
        path.write_bytes(number_sheet(50, cells // 50))
        for kind in STREAMED_SOURCES:
            run = subprocess.run([sys.executable, "-c", STREAMING_GROWTH, str(path), str(cells), kind],
                                 capture_output=True, check=True)
            growth[kind, cells] = int(run.stdout)
    # 900,000 more cells held at even 8 bytes each would be 7 MiB more, and the larger file
    # itself 16 MiB more; streaming holds the same few batches for both.
    for kind in STREAMED_SOURCES:
        assert growth[kind, 1_000_000] - growth[kind, 100_000] < 4096, growth


def test_iter_cells_holds_a_bounded_number_of_cells():
    data = LARGE_SHEET
    gc.collect()
    tracemalloc.start()
    try:
        count = 0
        last = None
        for cell in wksreader.iter_cells(data):
            count += 1
            last = cell
        _, streaming_peak = tracemalloc.get_traced_memory()
        tracemalloc.reset_peak()
        whole = wksreader.read(data)
        whole.cells  # made when first asked for
        _, whole_peak = tracemalloc.get_traced_memory()
    finally:
        tracemalloc.stop()
    assert count == 100000 == len(whole.cells)
    assert (last.column, last.row) == (2, 50000)
    # The whole sheet's objects against a few batches of them.
    assert streaming_peak * 20 < whole_peak, (streaming_peak, whole_peak)

    # Stopped early, the stream ends its reading whether closed or dropped.
    with wksreader.iter_cells(data) as cells:
        assert next(cells).row == 1
    assert list(cells) == []
    cells = wksreader.iter_cells(data)
    next(cells)
    del cells


@functools.lru_cache(maxsize=None)
def interpreters():
    """This interpreter and each python3 or python3.x on PATH that imports the package, once
    each by its real program: the extension is built for one minor version, and the others,
    which cannot import it, are left out. Another build of the same version ends daemon
    threads in its own way (3.11.7's take the GIL back during finalisation and are ended
    there; Debian's 3.11.2 lets them be)."""
    names = [sys.executable]
    for folder in os.environ.get("PATH", "").split(os.pathsep):
        names += sorted(path for path in glob.glob(os.path.join(folder, "python3*"))
                        if re.fullmatch(r"python3(\.\d+)?", os.path.basename(path)))
    found = {}
    for name in names:
        try:
            run = subprocess.run([name, "-c", "import os, sys, wksreader; print(os.path.realpath(sys.executable))"],
                                 capture_output=True, text=True, timeout=60)
        except (OSError, subprocess.TimeoutExpired):
            continue
        if run.returncode == 0:
            found.setdefault(run.stdout.strip(), name)
    return sorted(found.values())


# What a program may do with the package that its process must survive, each run as a child
# of every interpreter that imports the package (sys.argv[1] a sheet of 600,000 cells,
# sys.argv[2] the example's): it must exit with status 0, without a word on standard error,
# before the time runs out.
HOSTILE_RUNS = {
    # The interpreter ends a daemon thread that takes the GIL back during finalisation: one
    # taking it back in a destructor ended the process in std::terminate. Each of these
    # threads takes it back again and again, so that one of the times falls in the exit.
    "exit while a daemon thread iterates": """
import sys, threading, time, wksreader
def consume():
    for _ in wksreader.iter_cells(sys.argv[1]):
        pass
threading.Thread(target=consume, daemon=True).start()
time.sleep(0.05)
""",
    "exit while a daemon thread reads sheets' cells": """
import sys, threading, time, wksreader
def read():
    while True:
        wksreader.read(sys.argv[2]).cells
threading.Thread(target=read, daemon=True).start()
time.sleep(0.05)
""",
    "exit while a daemon thread writes xlsx files": """
import os, sys, threading, time, wksreader
out = os.path.join(os.path.dirname(sys.argv[1]), f"exit-{os.getpid()}.xlsx")
def write():
    sheet = wksreader.read(sys.argv[2])
    while True:
        sheet.to_xlsx(out)
threading.Thread(target=write, daemon=True).start()
time.sleep(0.05)
""",
    "exit with an iterator left open": """
import sys, wksreader
cells = wksreader.iter_cells(sys.argv[1])
next(cells)
""",
    # A thread of the parent's in a step of the iterator at the fork held its lock, which
    # nothing in the child lets go: its first next() waited for ever.
    "a forked child's next() of an iterator a thread of the parent's is taking": """
import os, signal, sys, threading, time, wksreader
cells = wksreader.iter_cells(sys.argv[1])
threading.Thread(target=lambda: sum(1 for _ in cells), daemon=True).start()
time.sleep(0.02)
child = os.fork()
if child == 0:
    signal.alarm(20)  # a child that hangs ends, and is told apart by its status
    try:
        next(cells)
        status = 3
    except RuntimeError as error:
        status = 0 if "forked" in str(error) else 4
    cells.close()
    os._exit(status)
_, status = os.waitpid(child, 0)
assert os.waitstatus_to_exitcode(status) == 0, os.waitstatus_to_exitcode(status)
print(sum(1 for _ in wksreader.iter_cells(sys.argv[1])))
""",
}


@pytest.fixture(scope="module")
def sheet_of_600000_cells(tmp_path_factory):
    path = tmp_path_factory.mktemp("hostile") / "600000.wks"
    path.write_bytes(number_sheet(50, 12000))
    return path


@pytest.mark.parametrize("run", HOSTILE_RUNS)
def test_the_process_survives_what_a_program_may_do(run, sheet_of_600000_cells):
    used = interpreters()
    assert used, "no interpreter imports the package"
    for interpreter in used:
        # Twice each: a daemon thread is caught in the act nearly every time, not always.
        for _ in range(2):
            result = subprocess.run([interpreter, "-c", HOSTILE_RUNS[run], str(sheet_of_600000_cells),
                                     str(SHOWCASE)], capture_output=True, text=True, timeout=120)
            assert (result.returncode, result.stderr) == (0, ""), (interpreter, result.stderr)
