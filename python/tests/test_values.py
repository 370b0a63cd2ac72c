"""Typed cells and frames: each cell's value, format, date and time against the file and its
text; the frame's dtypes and values by read_excel's conventions; files that are no Works
sheets or hold no cells."""

import concurrent.futures
import datetime
import math
import os
import pickle
import random
import re
import signal
import subprocess
import sys
import time
import warnings

import pytest

import wksreader
from conftest import CORPUS_DIR, SOURCE_DIR, SheetBytes, sheet_files

pandas = pytest.importorskip("pandas")
numpy = pytest.importorskip("numpy")

SHOWCASE = SOURCE_DIR / "examples" / "showcase.wks"
MONTHS = ("January", "February", "March", "April", "May", "June", "July", "August", "September",
          "October", "November", "December")
NA, ERR = wksreader.NA, wksreader.ERR
# The doubles a formula record marks N/A and ERR with, as the file holds them.
NA_DOUBLE, ERR_DOUBLE = -math.inf, math.inf

# examples/make_showcase.cpp's column B: row, the double it wrote, the cell's type, the
# format's kind, and the date or time its text shows.
SHOWCASE_VALUES = [
    (2, 1234.5, "number", "general", None, None),
    (3, 3.14159, "number", "fixed", None, None),
    (4, -1234.5, "number", "currency", None, None),
    (5, 0.125, "number", "percent", None, None),
    (6, 1234567.891, "number", "thousands", None, None),
    (7, 6.02214e23, "number", "scientific", None, None),
    (8, 36526, "number", "date", datetime.date(2000, 1, 1), None),
    (9, 36526, "number", "date", datetime.date(2000, 1, 1), None),
    (10, 44561.5, "number", "date", datetime.date(2021, 12, 31), None),
    (11, 0.75, "number", "time", None, datetime.time(18, 0)),
    (12, 3.375, "number", "fraction", None, None),
    (13, -42, "number", "currency", None, None),
    (16, 2.5, "formula", "fixed", None, None),
]


def test_the_example_s_cells_hold_the_file_s_doubles_and_its_column_sums_to_them():
    sheet = wksreader.read(SHOWCASE)
    cells = {(cell.column, cell.row): cell for cell in sheet.cells}
    for row, value, kind, form, date, time in SHOWCASE_VALUES:
        cell = cells[2, row]
        assert (cell.type, cell.value, cell.format.kind, cell.date, cell.time) == (
            kind, value, form, date, time), cell
        assert type(cell.value) is float
    assert (cells[2, 17].type, cells[2, 17].value) == ("blank", None)
    assert (cells[1, 2].type, cells[1, 2].value, cells[1, 2].text) == ("text", "General", "General")
    assert cells[2, 13].format == wksreader.Format(26, 2, "currency")  # red when negative

    # The first six values are plain numbers: a float64 column that sums to the file's doubles.
    frame = sheet.to_pandas(header=0, usecols="B", nrows=6)
    numbers = [value for _, value, *_ in SHOWCASE_VALUES[:6]]
    assert frame["Value"].dtype == "float64"
    assert frame["Value"].tolist() == numbers
    assert frame["Value"].sum() == pytest.approx(math.fsum(numbers), rel=1e-15)
    # The whole column is mixed: each cell's typed value, NaN for the blank.
    column = sheet.to_pandas(header=0)["Value"]
    assert column.dtype == object
    assert column[8] == datetime.datetime(2000, 1, 1) and column[11] == datetime.time(18, 0)
    assert column[14] == "Shaded" and math.isnan(column[17])
    assert sum(v for v in column if isinstance(v, float) and not math.isnan(v)) == pytest.approx(
        math.fsum(value for _, value, _, form, *_ in SHOWCASE_VALUES if form not in ("date", "time")))


# The fields a date form's text shows (codes 11 to 22), by libwks's patterns: m month,
# N month name, D two-digit day, d day, y two-digit year (the full year after 2000), Y year.
DATE_FORMS = {11: "m/D/y ", 12: "N D, Y ", 13: "m/y ", 14: "N Y ", 15: "m/D ", 16: "N D ",
              17: "m ", 18: "N ", 19: "d", 20: "D", 21: "y", 22: "Y"}
FIELD_PATTERNS = {"m": r"(?P<m>\d{1,2})", "N": r"(?P<N>[A-Za-z]+)", "D": r"(?P<D>\d\d)",
                  "d": r"(?P<d>\d{1,2})", "y": r"(?P<y>\d+)", "Y": r"(?P<Y>\d+)"}


def shown_date_fields(code, text):
    pattern = "".join(FIELD_PATTERNS.get(c, re.escape(c)) for c in DATE_FORMS[code])
    match = re.fullmatch(pattern, text)
    assert match is not None, (code, text)
    return match.groupdict()


def assert_date_is_shown(code, text, date):
    for field, shown in shown_date_fields(code, text).items():
        if field == "N":
            assert MONTHS[date.month - 1] == shown
        elif field == "m":
            assert date.month == int(shown)
        elif field in "dD":
            assert date.day == int(shown)
        elif field == "y" and len(shown) == 2 and date.year <= 2000:
            assert date.year % 100 == int(shown)
        else:
            assert date.year == int(shown)


def test_every_date_coded_cell_s_date_is_the_date_its_text_shows():
    # Serials across the calendar: the leap days of 1900 and 2100 the forms count, the last
    # years of four digits, and random ones in between.
    serials = [1, 59, 61, 366, 367, 36526, 36585.99, 44561.5, 73109, 73111, 2958465]
    serials += [random.Random(7).uniform(1, 2958465) for _ in range(300)]
    # No date behind them: day 0, 29 February 1900 and 2100, a year beyond 9999, the '*'
    # fill of a negative value, the general form of a NaN, an infinity, a whole part beyond
    # 32 bits.
    no_dates = [0, 0.5, 60, 73110, 3e6, -1, math.nan, math.inf, 4e9]
    made = SheetBytes(extent=(22, len(serials) + len(no_dates)))
    for row, serial in enumerate(serials + no_dates, 1):
        for code in DATE_FORMS:
            made.number(code, row, serial, code)
    checked = 0
    for cell in wksreader.read(made.bytes()).cells:
        assert cell.format.kind == "date" and cell.time is None
        serial = cell.value
        if cell.row > len(serials):
            assert cell.date is None, cell
            continue
        assert_date_is_shown(cell.column, cell.text, cell.date)
        if 61 <= serial < 73110:
            # Between the two leap days the forms count and the calendar lacks, the serials
            # are the days since 30 December 1899.
            assert cell.date == datetime.date(1899, 12, 30) + datetime.timedelta(days=int(serial))
        checked += 1
    assert checked == len(serials) * len(DATE_FORMS)

    # And every date of the fixtures, the example and the corpus.
    for path in sheet_files():
        try:
            with warnings.catch_warnings():
                warnings.simplefilter("ignore")
                cells = wksreader.read(path).cells
        except wksreader.NotAWorksSheet:
            continue
        for cell in cells:
            if cell.date is not None:
                assert_date_is_shown(cell.format.code, cell.text, cell.date)


TIME_CASES = [
    # value, code, text, time: seconds kept whatever the form prints
    (0.75, 7, "6:00 PM ", datetime.time(18, 0)),
    (0.5 + 5 / 86400, 7, "12:00 PM ", datetime.time(12, 0, 5)),
    (0.5 + 5 / 86400, 8, "12:00:05 PM ", datetime.time(12, 0, 5)),
    (1 / 3, 9, "08:00 ", datetime.time(8, 0)),
    (36526 + 59 / 86400, 10, "00:00:59 ", datetime.time(0, 0, 59)),
    # Within half a second of the next day: the midnight the text shows.
    (1 - 0.4 / 86400, 8, "12:00:00 AM ", datetime.time(0, 0)),
    (-0.25, 7, "**********", None),
    (math.nan, 10, "nan ", None),
]


def test_a_time_coded_cell_s_time_is_the_time_of_day_its_value_holds():
    made = SheetBytes(extent=(1, len(TIME_CASES)))
    for row, (value, code, _, _) in enumerate(TIME_CASES, 1):
        made.number(1, row, value, code)
    cells = wksreader.read(made.bytes()).cells
    assert [(c.text, c.time, c.date, c.format.kind) for c in cells] == [
        (text, time, None, "time") for _, _, text, time in TIME_CASES]


# A sheet with one column for each kind of frame column: its header texts, its cells in rows
# 2 to 5 (None: no cell), the dtype and the values the frame holds.
NaT = pandas.NaT
DATE, TIME, TRUTH, GENERAL, CURRENCY = 11, 10, 6, None, 3
FRAME_COLUMNS = [
    ("number", [(1.5, GENERAL), (2.25, CURRENCY), None, ("formula", -4.0)],
     "float64", [1.5, 2.25, math.nan, -4.0]),
    ("date", [(36526, DATE), (0, DATE), (44561, DATE), (150000, DATE)],
     "datetime64[ns]", [pandas.Timestamp(2000, 1, 1), NaT, pandas.Timestamp(2021, 12, 31), NaT]),
    ("time", [(0.75, TIME), (0.5 + 5 / 86400, TIME), None, (-1, TIME)],
     "object", [datetime.time(18), datetime.time(12, 0, 5), math.nan, NaT]),
    ("truth", [(1, TRUTH), (0, TRUTH), (2, TRUTH), (-1, TRUTH)],
     "bool", [True, False, True, True]),
    ("gappy truth", [(1, TRUTH), None, (0, TRUTH), ("blank",)],
     "boolean", [True, pandas.NA, False, pandas.NA]),
    ("mixed", [(3.5, GENERAL), ("text", "x"), ("formula", NA_DOUBLE), (36526, DATE)],
     "object", [3.5, "x", NA, datetime.datetime(2000, 1, 1)]),
    ("errors", [("formula", ERR_DOUBLE), ("formula", NA_DOUBLE), None, None],
     "object", [ERR, NA, math.nan, math.nan]),
    ("text", [("text", "a "), None, ("text", "b"), ("text", "")],
     "object", ["a", math.nan, "b", math.nan]),  # a text record of no text holds none
    ("empty", [("blank",), None, None, None], "float64", [math.nan] * 4),
]


def frame_sheet(columns=FRAME_COLUMNS):
    made = SheetBytes(extent=(len(columns), 5))
    for column, (name, cells, _, _) in enumerate(columns, 1):
        made.text(column, 1, name)
        for row, cell in enumerate(cells, 2):
            if cell is None:
                continue
            if cell[0] == "formula":
                made.formula(column, row, cell[1])
            elif cell[0] == "text":
                made.text(column, row, cell[1])
            elif cell[0] == "blank":
                made.blank(column, row)
            else:
                made.number(column, row, cell[0], cell[1])
    return wksreader.read(made.bytes())


def same(a, b):
    if a is NaT or b is NaT or a is pandas.NA or b is pandas.NA:
        return a is b
    if isinstance(a, float) and isinstance(b, float) and math.isnan(a):
        return math.isnan(b)
    if isinstance(b, bool):  # a nullable boolean column gives NumPy's bools
        return isinstance(a, (bool, numpy.bool_)) and bool(a) == b
    return type(a) == type(b) and a == b


def test_frame_columns_take_the_dtype_of_what_they_hold():
    frame = frame_sheet().to_pandas(header=0)
    assert list(frame.columns) == [name for name, *_ in FRAME_COLUMNS]
    assert list(frame.index) == [2, 3, 4, 5]  # the sheet's rows
    for name, _, dtype, values in FRAME_COLUMNS:
        assert str(frame[name].dtype) == dtype, name
        held = frame[name].tolist() if dtype != "datetime64[ns]" else list(frame[name])
        assert all(same(a, b) for a, b in zip(held, values)) and len(held) == len(values), (name, held)
    assert frame["mixed"][4] is NA and frame["errors"][2] is ERR

    # keep_padding keeps a text's own trailing blank; values=False is the text grid.
    sheet = frame_sheet()
    assert sheet.to_pandas(header=0, keep_padding=True)["text"][2] == "a "
    texts = sheet.to_pandas(values=False)
    assert texts.values.tolist() == sheet.rows() and all(d == object for d in texts.dtypes)


FRAME_CHOICES = [
    # to_pandas arguments, the columns and the index they give
    (dict(), list("ABCDEFGHI"), [1, 2, 3, 4, 5]),
    (dict(header=0, usecols="A,C:D"), ["number", "time", "truth"], [2, 3, 4, 5]),
    (dict(header=0, usecols="c:d, a"), ["number", "time", "truth"], [2, 3, 4, 5]),
    (dict(header=0, usecols=[3, 0]), ["number", "truth"], [2, 3, 4, 5]),
    (dict(header=0, usecols=lambda name: name.endswith("truth")), ["truth", "gappy truth"],
     [2, 3, 4, 5]),
    (dict(header=0, nrows=2), [name for name, *_ in FRAME_COLUMNS], [2, 3]),
    (dict(header=1, usecols="A"), ["1.5"], [3, 4, 5]),
    (dict(skiprows=2, usecols="A"), ["A"], [3, 4, 5]),
    (dict(header=0, skiprows=[2], usecols="A"), ["number"], [2, 4, 5]),
    (dict(header=0, skiprows=lambda row: row in (1, 3), usecols="A"), ["number"], [3, 5]),
]


@pytest.mark.parametrize("arguments,columns,index", FRAME_CHOICES)
def test_frame_rows_and_columns_are_chosen_as_read_excel_chooses_them(arguments, columns, index):
    frame = frame_sheet().to_pandas(**arguments)
    assert (list(frame.columns), list(frame.index)) == (columns, index)


def test_frame_dtypes_follow_the_rows_taken_and_names_follow_read_excel():
    sheet = frame_sheet()
    # The gap in "gappy truth" is in row 3: without it the column is plain bool.
    assert str(sheet.to_pandas(header=0, nrows=1)["gappy truth"].dtype) == "bool"
    # Without a header row the names are texts in the column, which is then mixed.
    assert sheet.to_pandas()["A"].tolist()[:2] == ["number", 1.5]
    # Empty and repeated header texts.
    made = SheetBytes(extent=(4, 2))
    made.text(1, 1, "x").text(3, 1, "x").text(4, 1, "x ")
    for column in range(1, 5):
        made.number(column, 2, column)
    frame = wksreader.read(made.bytes()).to_pandas(header=0)
    assert list(frame.columns) == ["x", "Unnamed: 1", "x.1", "x.2"]

    for arguments, error in [(dict(usecols="A:J"), ValueError), (dict(usecols=[9]), ValueError),
                             (dict(usecols="A-C"), ValueError), (dict(header=5), ValueError),
                             (dict(header=True), TypeError), (dict(nrows=-1), ValueError),
                             (dict(skiprows="2"), TypeError)]:
        with pytest.raises(error):
            sheet.to_pandas(**arguments)


def test_error_values_are_two_singletons_that_print_as_the_sheet_shows_them():
    assert (str(NA), repr(NA), str(ERR), repr(ERR)) == ("#N/A", "#N/A", "#ERR", "#ERR")
    assert pickle.loads(pickle.dumps([NA, ERR])) == [NA, ERR]
    assert pickle.loads(pickle.dumps(NA)) is NA and wksreader.ErrorValue("#ERR") is ERR
    cells = frame_sheet().cells
    errors = [(c.type, c.value, c.text) for c in cells if c.type == "error"]
    assert errors == [("error", NA, "N/A "), ("error", ERR, "ERR "), ("error", NA, "N/A ")]


def corpus_file(name):
    path = CORPUS_DIR / name
    if not path.is_file():
        pytest.skip(f"the corpus ({CORPUS_DIR}) has no {name}")
    return path


FOREIGN_CASES = [
    # the sheet, and the facts its warnings name (None: no warning): a missing version record
    # at once, cells outside the extent once the cells are read
    (SheetBytes(version_record=False, extent=(2, 2)).number(1, 1, 5),
     ["no Works version record"]),
    (SheetBytes(extent=(2, 2)).number(1, 1, 5).number(3, 1, 5).number(1, 9, 5),
     ["2 cells lie outside the extent its sheet record declares (2 columns by 2 rows)"]),
    (SheetBytes(version_record=False, extent=(1, 1)).number(2, 1, 5),
     ["no Works version record", "1 cell lies outside"]),
    (SheetBytes(extent=(2, 2)).number(2, 2, 5), None),
]
READINGS = {
    "cells": lambda data: wksreader.read(data).cells,
    "frame": lambda data: wksreader.read(data).to_pandas(),
    "rows and frame": lambda data: (lambda sheet: (sheet.rows(), sheet.to_pandas()))(wksreader.read(data)),
    "iter_cells": lambda data: list(wksreader.iter_cells(data)),
}


@pytest.mark.parametrize("reading", READINGS)
@pytest.mark.parametrize("made,facts", FOREIGN_CASES)
def test_a_sheet_that_may_be_another_program_s_warns_once_of_each_sign(made, facts, reading):
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        READINGS[reading](made.bytes())
    messages = [str(w.message) for w in caught if w.category is UserWarning]
    assert len(messages) == len(facts or []), messages
    for message, fact in zip(messages, facts or []):
        assert "another program's worksheet in the same record framing" in message
        assert fact in message, message


@pytest.mark.parametrize("name", ["foreign-lotus.wks", "foreign-quattro.wks"])
def test_the_foreign_corpus_files_warn_that_they_may_be_another_program_s(name):
    path = corpus_file(name)
    with pytest.warns(UserWarning, match=f"^{re.escape(str(path))}: it may be another program's"
                                         " worksheet .* no Works version record$"):
        sheet = wksreader.read(path)
    with pytest.warns(UserWarning, match="cells lie outside the extent its sheet record declares"):
        sheet.to_pandas()
    with pytest.warns(UserWarning, match="no Works version record"):
        assert list(wksreader.iter_cells(path))


def test_a_sheet_s_cells_are_read_again_from_its_own_file_until_they_are_held(tmp_path):
    path = tmp_path / "sheet.wks"
    path.write_bytes(SHOWCASE.read_bytes())
    sheet = wksreader.read(path)
    frame = sheet.to_pandas()
    # Removed after read(): the Sheet reads the file it opened.
    path.unlink()
    assert sheet.to_pandas().equals(frame)
    assert len(sheet.cells) == 34 and sheet.to_pandas().equals(frame)
    # Changed after read(): its cells are not those of the file read.
    path.write_bytes(SHOWCASE.read_bytes())
    changed = wksreader.read(path)
    with open(path, "ab") as file:
        file.write(b"\0\0\0\0")
    with pytest.raises(OSError, match="changed after it was read"):
        changed.to_pandas()
    # A stream gives its bytes once: its first reading keeps them for the later ones.
    fifo = tmp_path / "sheet.fifo"
    os.mkfifo(fifo)
    writer = subprocess.Popen(["cp", str(SHOWCASE), str(fifo)])
    streamed = wksreader.read(fifo)
    assert writer.wait(timeout=60) == 0
    assert streamed.to_pandas().equals(frame) and streamed.cells == sheet.cells
    assert streamed.to_pandas().equals(frame)


def test_a_sheet_without_cells_is_an_empty_sheet_and_a_refused_file_still_raises():
    path = corpus_file("works4-empty-sheet.wks")
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        sheet = wksreader.read(path)
        assert sheet.cells == [] and sheet.rows() == [] and list(wksreader.iter_cells(path)) == []
        assert sheet.to_pandas().shape == (0, 0) and sheet.to_pandas(header=0).empty
    assert sheet.row_count > 0 and repr(sheet) == "<wksreader.Sheet 0 cells>"
    with pytest.raises(wksreader.NotAWorksSheet):
        wksreader.read(corpus_file("works2-refused.wks"))


def test_threads_sharing_a_sheet_each_get_its_frames_and_cells(tmp_path):
    from conftest import number_sheet

    path = tmp_path / "numbers.wks"
    path.write_bytes(number_sheet(10, 5000))
    frame, cells = wksreader.read(path).to_pandas(), wksreader.read(path).cells
    work = ["frame", "cells"] * 8
    for source in (path, path.read_bytes()):
        # Frames read side by side from the file while other threads make the held cells.
        sheet = wksreader.read(source)
        with concurrent.futures.ThreadPoolExecutor(max_workers=8) as pool:
            results = list(pool.map(lambda what: sheet.to_pandas() if what == "frame" else sheet.cells, work))
        for what, result in zip(work, results):
            assert result.equals(frame) if what == "frame" else result == cells, what


# Reads a sheet from sys.argv[2], a FIFO's path, standard input or a file, as sys.argv[1]
# says (read, cells, frame, iter_cells), until Ctrl-C. It says "reading" as the reading that
# is to be interrupted begins, and then when KeyboardInterrupt came, and whether every
# descriptor it opened and every thread it started went with what it read. With a third
# argument, the main thread blocks the signal, so that it comes to another thread and
# interrupts no system call of the reading's.
INTERRUPTED_READ = """
import gc, os, signal, sys, threading, time, wksreader
reading, path = sys.argv[1], sys.argv[2]
source = sys.stdin.buffer if path == "-" else path
if len(sys.argv) > 3:
    threading.Thread(target=threading.Event().wait, daemon=True).start()
    signal.pthread_sigmask(signal.SIG_BLOCK, {signal.SIGINT})
def read():
    if reading == "read":
        print("reading", flush=True)
        wksreader.read(source)
    elif reading == "iter_cells":
        print("reading", flush=True)
        for _ in wksreader.iter_cells(source):
            pass
    else:
        sheet = wksreader.read(source)
        print("reading", flush=True)
        sheet.cells if reading == "cells" else sheet.to_pandas()
held = (sorted(os.listdir("/proc/self/fd")), threading.active_count())
try:
    read()
    print("read to the end", flush=True)
except KeyboardInterrupt:
    interrupted = time.monotonic()
gc.collect()
print("interrupted", interrupted, (sorted(os.listdir("/proc/self/fd")), threading.active_count()) == held)
"""


@pytest.fixture(scope="module")
def large_sheet(tmp_path_factory):
    """A 150 MB sheet of 8.3 million number cells, read whole in a third of a second or more."""
    from conftest import record

    path = tmp_path_factory.mktemp("large") / "large.wks"
    cell = record(0x000E, bytes(6) + b"\0\0\0\0\0\0\x04@")  # 2.5 at A1, again and again
    path.write_bytes(SheetBytes(extent=(1, 1)).bytes()[:-4] + cell * (150_000_000 // len(cell))
                     + record(0x0001, b""))
    return path


# The source, how it is read, how much of the sheet a stalled writer sends first (None: it
# is a file, read whole), whether the signal comes to another thread than the reading one.
# A FIFO's first 300 bytes stall the settings; its first 100,000 the cells, once read() has
# read the settings and the 32 KiB libwks reads ahead.
INTERRUPTIONS = [
    ("FIFO", "read", 300, False),
    ("FIFO", "iter_cells", 300, False),
    ("FIFO", "cells", 100_000, False),
    ("FIFO", "frame", 100_000, False),
    # No system call is interrupted: the reading hears of the signal as it waits.
    ("FIFO", "read", 300, True),
    ("FIFO", "iter_cells", 100_000, True),
    ("pipe", "read", 100_000, False),
    ("pipe", "iter_cells", 100_000, False),
    # A file's reads are never interrupted: the reading looks for the signal as it goes.
    ("file", "cells", None, False),
    ("file", "frame", None, False),
    ("file", "iter_cells", None, False),
]


@pytest.mark.parametrize("source,reading,sent,elsewhere", INTERRUPTIONS)
def test_ctrl_c_stops_a_reading_at_once_and_leaves_nothing_behind(tmp_path, large_sheet, source, reading,
                                                                  sent, elsewhere):
    from conftest import number_sheet

    data = number_sheet(50, 2000)
    path = {"FIFO": str(tmp_path / "sheet.fifo"), "pipe": "-", "file": str(large_sheet)}[source]
    if source == "FIFO":
        os.mkfifo(path)
    arguments = [sys.executable, "-c", INTERRUPTED_READ, reading, path] + ["elsewhere"] * elsewhere
    child = subprocess.Popen(arguments, stdin=subprocess.PIPE if source == "pipe" else None,
                             stdout=subprocess.PIPE, text=True)
    writer = None
    try:
        if source != "file":
            writer = child.stdin if source == "pipe" else open(path, "wb")
            writer.buffer.write(data[:sent]) if source == "pipe" else writer.write(data[:sent])
            writer.flush()
        assert child.stdout.readline() == "reading\n"
        # Into the reading: the writer has stalled, or the file is being read.
        time.sleep(0.02)
        sent_at = time.monotonic()
        child.send_signal(signal.SIGINT)
        # Not communicate(), which would close a pipe that must stay stalled.
        child.wait(timeout=20)
        output = child.stdout.read()
    finally:
        child.kill()
        if writer is not None:
            writer.close()
    word, interrupted, released = output.split()
    assert (word, released) == ("interrupted", "True"), output
    assert float(interrupted) - sent_at < 0.1
# Reads a sheet and makes its frame in a process of its own, and prints what the sheet holds
# and how far the peak resident memory rose while the frame was made, beside the frame's own
# size, in bytes: native memory counts too, which tracemalloc does not see.
FRAME_MEMORY = """
import sys, pandas, wksreader  # pandas imported first: its own memory is no part of a frame's
def status(key):
    with open("/proc/self/status") as status:
        return next(int(line.split()[1]) * 1024 for line in status if line.startswith(key))
before = status("VmRSS:")
sheet = wksreader.read(sys.argv[1])
held = status("VmRSS:")
frame = sheet.to_pandas()
print(held - before, status("VmHWM:") - held, frame.memory_usage(deep=True).sum())
"""


def test_a_frame_is_made_without_an_object_for_each_cell(tmp_path):
    from conftest import number_sheet

    columns, rows = 20, 25000
    path = tmp_path / "numbers.wks"
    path.write_bytes(number_sheet(columns, rows))
    run = subprocess.run([sys.executable, "-c", FRAME_MEMORY, str(path)], capture_output=True,
                         check=True, text=True)
    held, growth, frame = map(int, run.stdout.split())
    # read() holds the sheet's settings alone.
    assert held < 4 * columns * rows, held
    # The frame read straight from the file: 9 bytes a position, let go as the float block
    # pandas keeps is filled. A float object for each cell alone would be three times the
    # frame's 8 bytes.
    assert growth < 2 * frame, (growth, frame)
