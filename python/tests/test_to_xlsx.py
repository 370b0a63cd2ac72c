"""Sheet.to_xlsx read back with openpyxl: wkscat's file for the same sheet, locale and code
page, whatever the source and however much of the sheet was read before; the typed cells'
values; its failures."""

import datetime
import math
import os
import subprocess

import pytest

import wksreader
from conftest import SOURCE_DIR, SheetBytes, wkscat

openpyxl = pytest.importorskip("openpyxl")

SHOWCASE = SOURCE_DIR / "examples" / "showcase.wks"
FIXTURES = SOURCE_DIR / "tests" / "e2e" / "fixtures"


def colour(value):
    return None if value is None else (value.type, value.rgb if value.type == "rgb" else value.value)


def workbook(path):
    """What openpyxl reads of an xlsx file's one worksheet: its name, every cell's value, type,
    number format, font, fill, borders and alignment, the column widths, row heights, margins
    and orientation."""
    sheets = openpyxl.load_workbook(path).worksheets
    assert len(sheets) == 1
    sheet = sheets[0]
    cells = {}
    for row in sheet.iter_rows():
        for cell in row:
            font, border, fill, align = cell.font, cell.border, cell.fill, cell.alignment
            cells[cell.coordinate] = (
                cell.value, cell.data_type, cell.number_format,
                (font.name, font.sz, font.b, font.i, font.u, font.strike, colour(font.color)),
                (fill.fill_type, colour(fill.fgColor)),
                tuple((side.style, colour(side.color))
                      for side in (border.top, border.bottom, border.left, border.right)),
                (align.horizontal, align.vertical, align.wrap_text))
    margins = sheet.page_margins
    return dict(
        title=sheet.title, cells=cells,
        widths={key: dimension.width for key, dimension in sheet.column_dimensions.items()},
        heights={key: dimension.height for key, dimension in sheet.row_dimensions.items()},
        page=(margins.left, margins.right, margins.top, margins.bottom, sheet.page_setup.orientation))


# A sheet, its code page and locale (None: the defaults, as wkscat's --locale C).
CONVERSIONS = [
    (SHOWCASE, "cp1252", None),
    (SHOWCASE, "cp1252", "de_DE.UTF-8"),  # the euro sign, German month names
    (FIXTURES / "cyrillic.wks", "cp1251", None),
    (FIXTURES / "layout.wks", "cp1252", None),  # widths, heights, margins
    (FIXTURES / "render.wks", "cp1252", None),  # fonts, borders, shading, alignment
    (FIXTURES / "cut.wks", "cp1252", None),  # cut short inside a record
    (FIXTURES / "nocells.wks", "cp1252", None),
]


@pytest.mark.parametrize("path,codepage,locale", CONVERSIONS, ids=lambda v: getattr(v, "name", v))
def test_to_xlsx_writes_the_file_wkscat_writes(tmp_path, path, codepage, locale):
    try:
        sheet = wksreader.read(path, codepage=codepage, locale=locale)
    except ValueError:
        pytest.skip(f"{locale} is not available (LOCPATH)")
    ours, theirs = tmp_path / "ours.xlsx", tmp_path / "theirs.xlsx"
    sheet.to_xlsx(ours)
    _, status = wkscat("--locale", locale or "C", "--codepage", codepage, "--format", "xlsx",
                       "-o", theirs, path)
    assert status == 0
    assert workbook(ours) == workbook(theirs)
    # The same file again once the cells are held, from a reading of its own.
    assert sheet.cells is not None
    sheet.to_xlsx(ours)
    assert workbook(ours) == workbook(theirs)


def test_to_xlsx_cells_hold_the_typed_values(tmp_path):
    made = SheetBytes(extent=(3, 20))
    values = [1234.5, 0.1 + 0.2, -0.0, 6.02214076e23, 5e-324]
    for row, value in enumerate(values, 1):
        made.number(1, row, value)
    made.formula(1, 6, 2.5, code=2).formula(1, 7, -math.inf).formula(1, 8, math.inf)
    made.text(1, 9, "Zürich").blank(1, 10).number(1, 11, math.nan).number(1, 12, math.inf)
    # Dates: 1 January 2000, the last day the xlsx calendar counts as Works does, the day
    # after 28 February 2100 (which Works counts a day later), and its 29 February 1900,
    # which the Gregorian calendar lacks; a time of day; true/false.
    for row, serial in enumerate([36526, 73109, 73111, 60], 1):
        made.number(2, row, serial, code=12)
    made.number(2, 5, 0.75, code=7).number(2, 6, 1, code=6)
    sheet = wksreader.read(made.bytes())
    out = tmp_path / "values.xlsx"
    sheet.to_xlsx(out)
    written = openpyxl.load_workbook(out).active

    for cell in sheet.cells:
        shown = written.cell(cell.row, cell.column)
        if cell.value is wksreader.NA:
            assert shown.value == "=NA()", cell
        elif cell.value is wksreader.ERR:
            assert (shown.data_type, shown.value) == ("s", "#ERR"), cell
        elif cell.type == "blank":
            assert shown.value is None
        elif cell.type == "text":
            assert shown.value == cell.value
        elif not math.isfinite(cell.value):
            assert shown.value == cell.text.rstrip()  # as the module shows it
        elif cell.format.kind == "date" and cell.date is None:
            assert shown.value == cell.text.rstrip()
        elif cell.format.kind == "date":
            assert shown.is_date and shown.value.date() == cell.date, cell
        elif cell.format.kind == "time":
            assert shown.is_date and shown.value == cell.time, cell
        else:
            assert (shown.data_type, shown.value) == ("n", cell.value), cell
            assert math.copysign(1, shown.value) == 1 or cell.value != 0  # xlsx has no -0
    assert written.cell(6, 2).number_format == '"TRUE";"TRUE";"FALSE"'


def test_to_xlsx_reads_the_sheet_again_from_any_source(tmp_path):
    expected = tmp_path / "expected.xlsx"
    wksreader.read(SHOWCASE).to_xlsx(expected)
    expected = workbook(expected)
    out = tmp_path / "out.xlsx"

    # Bytes, named Sheet1, and a file removed after read(), whose Sheet reads the file it
    # opened.
    wksreader.read(SHOWCASE.read_bytes()).to_xlsx(out)
    assert workbook(out) == dict(expected, title="Sheet1")
    copy = tmp_path / "showcase.wks"
    copy.write_bytes(SHOWCASE.read_bytes())
    sheet = wksreader.read(copy)
    sheet.to_pandas()
    copy.unlink()
    sheet.to_xlsx(out, sheet_name="showcase")
    assert workbook(out) == expected

    # A FIFO gives its bytes once: its first reading keeps them for the later ones, whichever
    # comes first.
    for first in ("to_xlsx", "cells"):
        fifo = tmp_path / f"{first}.fifo"
        os.mkfifo(fifo)
        writer = subprocess.Popen(["cp", str(SHOWCASE), str(fifo)])
        streamed = wksreader.read(fifo)
        if first == "cells":
            assert len(streamed.cells) == 34
        streamed.to_xlsx(out, sheet_name="showcase")
        assert writer.wait(timeout=60) == 0
        assert workbook(out) == expected
        assert streamed.to_pandas().equals(wksreader.read(SHOWCASE).to_pandas())
        streamed.to_xlsx(out, sheet_name="showcase")
        assert workbook(out) == expected


def test_to_xlsx_failures_raise_and_leave_no_file(tmp_path):
    changed = tmp_path / "changed.wks"
    changed.write_bytes(SHOWCASE.read_bytes())
    changed_sheet = wksreader.read(changed)
    with open(changed, "ab") as file:
        file.write(b"\0\0\0\0")
    sheet = wksreader.read(SHOWCASE)
    out = tmp_path / "out.xlsx"
    cases = [
        (lambda: sheet.to_xlsx(out, sheet_name="a[b]"), ValueError, "no worksheet name"),
        (lambda: sheet.to_xlsx(out, sheet_name="x" * 32), ValueError, "no worksheet name"),
        (lambda: sheet.to_xlsx(out, sheet_name=5), TypeError, "sheet_name"),
        (lambda: sheet.to_xlsx(tmp_path / "no-such-folder" / "out.xlsx"), OSError, "no-such-folder"),
        (lambda: sheet.to_xlsx(tmp_path / "out\0.xlsx"), ValueError, "NUL"),
        (lambda: sheet.to_xlsx(5), TypeError, "PathLike"),
        (lambda: changed_sheet.to_xlsx(out), OSError, "changed after it was read"),
    ]
    for call, expected, words in cases:
        with pytest.raises(expected, match=words):
            call()
    assert os.listdir(tmp_path) == ["changed.wks"]
    # The worksheet is named after the file, cut and cleaned as wkscat does it.
    odd = tmp_path / "a [quarter]: 2024 sales, by region and by month.wks"
    odd.write_bytes(SHOWCASE.read_bytes())
    wksreader.read(odd).to_xlsx(out)
    assert openpyxl.load_workbook(out).active.title == "a _quarter__ 2024 sales, by reg"
