"""The package against wkscat: the same grid as its CSV, the same cells as its JSON Lines, on
every fixture and corpus file; its sources, errors, locale and streaming."""

import array
import concurrent.futures
import csv
import errno
import gc
import gzip
import io
import json
import locale as system_locale
import math
import os
import pathlib
import subprocess
import sys
import tarfile
import threading
import tracemalloc
import warnings

import pytest

import wksreader
from conftest import SOURCE_DIR, number_cells_sheet, number_sheet, sheet_files, wkscat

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


def test_the_gil_is_released_while_the_file_is_read():
    # With a switch interval far longer than the test, the reading thread keeps the GIL unless
    # it lets it go itself: the other thread can only run inside the reading if the reading
    # releases it. Bytes in memory, so no file input lets it go first, and a large sheet, so
    # the other thread, woken just before, is waiting for the GIL well before the reading ends.
    data = LARGE_SHEET
    wksreader.read(data).cells  # whatever a first reading imports, which would let the GIL go
    state = {"reading": False, "seen": None}
    go = threading.Event()

    def other():
        go.wait()
        state["seen"] = state["reading"]

    thread = threading.Thread(target=other)
    thread.start()
    interval = sys.getswitchinterval()
    sys.setswitchinterval(1000)
    try:
        go.set()
        state["reading"] = True
        wksreader.read(data).cells  # the cells are read when first asked for
        state["reading"] = False
        thread.join()
    finally:
        sys.setswitchinterval(interval)
    assert state["seen"] is True


# Streams a sheet in a process of its own and prints how much its peak resident memory grew
# meanwhile, in KiB: what the native side holds counts too, which tracemalloc does not see.
# The peak of this process's memory alone (getrusage's counts the parent's before exec too).
STREAMING_GROWTH = """
import sys, wksreader
def peak():
    with open("/proc/self/status") as status:
        return next(int(line.split()[1]) for line in status if line.startswith("VmHWM:"))
before = peak()
source = open(sys.argv[1], "rb") if sys.argv[3] == "file object" else sys.argv[1]
count = sum(1 for _ in wksreader.iter_cells(source))
assert count == int(sys.argv[2]), count
print(peak() - before)
"""


def test_iter_cells_memory_does_not_grow_with_the_sheet(tmp_path):
    growth = {}
    for cells in (100_000, 1_000_000):
        path = tmp_path / f"{cells}.wks"
        path.write_bytes(number_sheet(50, cells // 50))
        for kind in ("path", "file object"):
            run = subprocess.run([sys.executable, "-c", STREAMING_GROWTH, str(path), str(cells), kind],
                                 capture_output=True, check=True)
            growth[kind, cells] = int(run.stdout)
    # 900,000 more cells held at even 8 bytes each would be 7 MiB more, and the larger file
    # itself 16 MiB more; streaming holds the same few batches for both.
    for kind in ("path", "file object"):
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
