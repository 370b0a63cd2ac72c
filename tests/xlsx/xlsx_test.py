#!/usr/bin/env python3
"""The xlsx writer read back with openpyxl: the driver (tests/xlsx/xlsx_driver.cpp) writes the
test sheets, the showcase and the corpus as xlsx, and each group holds the files against
libwks's own cells (the driver's `cells`) and against the values its table of cases gives.

    xlsx_test.py --driver PATH --doc docs/xlsx.md --showcase FILE --corpus DIR [--wine] GROUP

Exit status 0 when every check passed, 1 when one failed, 77 when the group cannot run here.
"""
import argparse
import datetime
import json
import os
import shutil
import subprocess
import sys
import tempfile
import warnings
import zipfile
import xml.etree.ElementTree as ET

import openpyxl
from openpyxl.utils import get_column_letter
from openpyxl.utils.escape import unescape

SKIP = 77
RUN_TIMEOUT = 120
MAIN = "{http://schemas.openxmlformats.org/spreadsheetml/2006/main}"
# libwks's cell types and calendar kinds (include/wks.h).
BLANK, TEXT, NUMBER, FORMULA, ERROR = range(5)
NA = 1  # WKS_ERROR_NA
DATE = 1  # WKS_CALENDAR_DATE
WORKS_LAST_SHARED_DAY = 73109  # 28 February 2100
XLSX_DAY_ZERO = datetime.date(1899, 12, 30)

# The number format of each case of the formats fixture, in its order (xlsx_fixtures.cpp):
# format type and decimals, then the xlsx format; $ is the locale's currency symbol.
FORMAT_CASES = [
    ((1, 0), "0E+000"), ((1, 3), "0.000E+000"),
    ((0, 0), "0"), ((0, 2), "0.00"), ((0, 15), "0.000000000000000"),
    ((2, 0), '"$"#,##0_);("$"#,##0)'), ((2, 2), '"$"#,##0.00_);("$"#,##0.00)'),
    ((3, 1), "0.0%"),
    ((4, 0), "#,##0_);(#,##0)"), ((4, 2), "#,##0.00_);(#,##0.00)"),
    ((5, 1), '"TRUE";"TRUE";"FALSE"'),
    ((5, 2), "h:mm AM/PM"), ((5, 3), "h:mm:ss AM/PM"), ((5, 4), "hh:mm"), ((5, 5), "hh:mm:ss"),
    ((6, 0), "[<36892]m/dd/yy;m/dd/yyyy"), ((6, 1), "{L}mmmm dd, yyyy"),
    ((6, 2), "[<36892]m/yy;m/yyyy"), ((6, 3), "{L}mmmm yyyy"), ((6, 4), "m/dd"),
    ((6, 5), "{L}mmmm dd"), ((6, 6), "m"), ((6, 7), "{L}mmmm"),
    ((7, 0), "d"), ((7, 1), "dd"), ((7, 2), "[<36892]yy;yyyy"), ((7, 3), "yyyy"),
    ((10, 0), "0"), ((10, 3), "0000"),
    ((11, 0), "0 ?/2"), ((11, 2), "0 ?/4"), ((11, 5), "0 ??/16"), ((11, 8), "0 ???/???"),
    ((12, 0), "0 ???/???"), ((12, 2), "0 ?/4"), ((12, 7), "0 ??/100"), ((12, 9), "0 ???/???"),
    ((13, 2), '"$"#,##0.00_);[Red]("$"#,##0.00)'), ((14, 1), "#,##0.0_);[Red](#,##0.0)"),
]
# As the driver takes them: Windows-1252, %E4 for the a umlaut.
GERMAN_MONTHS = ["Januar", "Februar", "M%E4rz", "April", "Mai", "Juni", "Juli", "August",
                 "September", "Oktober", "November", "Dezember"]
# Border codes 0 to 8 of the style record as xlsx border styles.
BORDER_STYLES = [None, "dotted", "thick", "medium", "thin", "dashed", "medium", "double", "double"]


class Failures:
    def __init__(self):
        self.messages = []

    def check(self, condition, message):
        if not condition:
            self.messages.append(message)
        return condition

    def finish(self, group):
        for message in self.messages[:40]:
            print(f"FAIL {group}: {message}")
        print(f"{group}: {'failed' if self.messages else 'passed'}"
              f" ({len(self.messages)} failures)")
        return 1 if self.messages else 0


def run_driver(args, words, env=None):
    command = (["wine"] if args.wine else []) + [args.driver] + words
    # Standard error into a file, not a pipe: Wine's server keeps a pipe open for seconds
    # after the program has ended.
    with tempfile.TemporaryFile() as errors:
        done = subprocess.run(command, stdout=subprocess.PIPE, stderr=errors, timeout=RUN_TIMEOUT,
                              env=env, stdin=subprocess.DEVNULL)
        errors.seek(0)
        return done.returncode, done.stdout.decode("utf-8", "replace"), \
            errors.read().decode("utf-8", "replace")


def sheet_cells(args, path, env=None, extra=()):
    """libwks's sheet information and cells, None when it does not open the file."""
    status, out, err = run_driver(args, ["cells", path] + list(extra), env)
    lines = [json.loads(line) for line in out.splitlines() if line.strip()]
    if status != 0:
        return None, None
    return lines[0], lines[1:-1]


def write_xlsx(args, path, out, extra=(), env=None):
    status, stdout, err = run_driver(args, ["write", path, out] + list(extra), env)
    lines = stdout.splitlines()
    return status, json.loads(lines[-1]) if lines else {"stderr": err}


def fixtures(args, folder):
    status, _, err = run_driver(args, ["fixtures", folder])
    if status != 0:
        raise SystemExit(f"the driver made no fixtures: {err}")
    return {name: os.path.join(folder, name + ".wks")
            for name in ("formats", "gathered", "layout", "far")}


def load(path, data_only=False):
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")
        return openpyxl.load_workbook(path, data_only=data_only)


def raw_numbers(path):
    """Each numeric cell's <v> text, as the file holds it, by coordinate."""
    with zipfile.ZipFile(path) as archive:
        root = ET.fromstring(archive.read("xl/worksheets/sheet1.xml"))
    numbers = {}
    for cell in root.iter(MAIN + "c"):
        value = cell.find(MAIN + "v")
        if cell.get("t") is None and value is not None and cell.find(MAIN + "f") is None:
            numbers[cell.get("r")] = value.text
    return numbers


def shown(text):
    """A number's text as the module shows it, without the blank the formatter ends it with."""
    return text[:-1] if text.endswith(" ") else text


def whole_part_fits(value):
    return -2147483649.0 < value < 2147483648.0


def xlsx_date_value(cell):
    """The xlsx value of a date-coded Works value: moved past 28 February 2100."""
    value = float(cell["value"])
    works_day = int(value)
    if works_day <= WORKS_LAST_SHARED_DAY:
        return value
    xlsx_day = (datetime.date(*cell["date"]) - XLSX_DAY_ZERO).days
    return value - float(works_day - xlsx_day)


def date_of(serial):
    """The date an xlsx day number of the 1900 system shows (from 61, 1 March 1900, on: the
    days before count its 29 February 1900, which the Gregorian calendar lacks)."""
    if serial != serial or serial < 61:
        return None
    return XLSX_DAY_ZERO + datetime.timedelta(days=int(serial))


def last_cells(cells):
    """The cells by position, the last delivered winning."""
    by_position = {}
    for cell in cells:
        by_position[(cell["row"], cell["column"])] = cell
    return by_position


def check_values(failures, name, cells, xlsx):
    """Every cell of the xlsx file against libwks's: numbers bit for bit, dates moved."""
    sheet = load(xlsx).active
    cached = load(xlsx, data_only=True).active
    raw = raw_numbers(xlsx)
    expected = last_cells(cells)
    for (row, column), cell in expected.items():
        coordinate = f"{get_column_letter(column)}{row}"
        where = f"{name} {coordinate}"
        got = sheet.cell(row=row, column=column)
        value = float(cell["value"])
        kind = cell["type"]
        if kind in (NUMBER, FORMULA):
            if value != value or value in (float("inf"), float("-inf")):
                failures.check(got.value == shown(cell["text"]), f"{where}: {got.value!r}")
                continue
            dated = cell["calendar"] == DATE and value >= 0 and whole_part_fits(value)
            if dated and not cell["valid"]:
                failures.check(got.value == shown(cell["text"]), f"{where}: {got.value!r} for "
                               f"the text {cell['text']!r} of a day xlsx lacks")
                continue
            want = xlsx_date_value(cell) if dated else value
            # Negative zero is written 0: xlsx numbers have no sign of zero.
            if want == 0:
                want = 0.0
            failures.check(coordinate in raw and float(raw[coordinate]).hex() == want.hex(),
                           f"{where}: {raw.get(coordinate)!r} for {want!r}")
            if dated:
                day = date_of(float(raw.get(coordinate, "nan")))
                failures.check(day == datetime.date(*cell["date"]),
                               f"{where}: the day {day} for the date {cell['date']}")
        elif kind == TEXT:
            text = cell["text"] or None
            value = unescape(got.value) if isinstance(got.value, str) else got.value
            failures.check((value or None) == text, f"{where}: {got.value!r} for {text!r}")
        elif kind == ERROR and cell["error"] == NA:
            failures.check(got.value == "=NA()", f"{where}: {got.value!r} for =NA()")
            failures.check(cached.cell(row=row, column=column).value == "#N/A",
                           f"{where}: cached {cached.cell(row=row, column=column).value!r}")
        elif kind == ERROR:
            failures.check(got.value == "#ERR", f"{where}: {got.value!r} for #ERR")
        else:
            failures.check(got.value is None and got.has_style, f"{where}: blank {got.value!r}")
    # Nothing beyond the sheet's cells (those the file holds, not the extent's millions).
    for got in list(sheet._cells.values()):
        if got.value is not None:
            failures.check((got.row, got.column) in expected,
                           f"{name} {got.coordinate}: {got.value!r} is no cell of the sheet")
    return sheet


def first_rows(sheet):
    """The first row of each label in column A."""
    rows = {}
    for (row, column), cell in sorted(sheet._cells.items(), reverse=True):
        if column == 1 and cell.value is not None:
            rows[cell.value] = row
    return rows


def written(failures, args, path, out, extra=(), env=None):
    status, result = write_xlsx(args, path, out, extra, env)
    failures.check(status == 0 and result.get("outcome") == "written",
                   f"{os.path.basename(path)}: {status} {result}")
    return result


def group_values(args, work):
    failures = Failures()
    sheets = fixtures(args, work)
    sheets["showcase"] = args.showcase
    for name, path in sheets.items():
        out = os.path.join(work, name + ".xlsx")
        result = written(failures, args, path, out)
        if not os.path.exists(out):
            continue
        info, cells = sheet_cells(args, path)
        sheet = check_values(failures, name, cells, out)
        if name == "formats":
            failures.check(result["row_order"], f"formats came row by row: {result}")
            # The cases the table gives explicitly, beside libwks's word on them.
            failures.check(repr(sheet["B40"].value) == "0.30000000000000004",
                           f"the 17-digit value: {sheet['B40'].value!r}")
            labels = first_rows(sheet)
            first_date = labels["date"]
            for offset, want in ((0, datetime.datetime(2100, 2, 28)),
                                 (1, "February 29, 2100"),
                                 (2, datetime.datetime(2100, 3, 1, 18)),
                                 (4, "February 29, 1900")):
                got = sheet.cell(row=first_date + offset, column=2).value
                failures.check(got == want, f"date row {first_date + offset}: {got!r} for {want!r}")
            failures.check(sheet["IV65536"].value == 42, f"far cell: {sheet['IV65536'].value!r}")
            failures.check(sheet.cell(row=labels["second"], column=1).value == "second",
                           "of two cells at one position the later wins")
        if name == "gathered":
            failures.check(not result["row_order"], f"gathered came column by column: {result}")
            failures.check(sheet["A1"].value == "last" and sheet["B2"].value is None and
                           sheet["B2"].number_format == "0.0" and sheet["C4"].value == 99,
                           "the later cells at one position win, gathered too")
        if name == "far":
            # Gathered memory is the cells', not the extent's: four bytes for each of the 16.8
            # million positions between the two cells would pass 64 MiB (the program itself
            # takes 4 MiB, 22 under the sanitizers). Windows gives no peak.
            failures.check(not result["row_order"] and result.get("peak_kib", 0) < 64 * 1024,
                           f"far: {result}")
        failures.check(sheet.title == name, f"sheet name {sheet.title!r} for {name}")

    # A file cut inside a record gives every cell before the cut, as the other outputs do.
    cut = os.path.join(work, "cut.wks")
    with open(sheets["formats"], "rb") as source:
        data = source.read()
    with open(cut, "wb") as target:
        target.write(data[:len(data) // 2 + 3])
    result = written(failures, args, cut, os.path.join(work, "cut.xlsx"))
    failures.check(result.get("status") == "WKS_CUT_STREAM", f"cut: {result}")
    _, cells = sheet_cells(args, cut)
    check_values(failures, "cut", cells, os.path.join(work, "cut.xlsx"))

    # What cannot be written leaves no file.
    for extra, out, outcome in (([], os.path.join(work, "missing", "x.xlsx"), "write failed"),
                                (["--sheet", "a/b"], os.path.join(work, "named.xlsx"),
                                 "bad sheet name")):
        status, result = write_xlsx(args, sheets["gathered"], out, extra)
        failures.check(status == 2 and result.get("outcome") == outcome and
                       not os.path.exists(out), f"{outcome}: {status} {result}")

    if not args.wine:  # Windows names cannot hold these characters
        # The characters a sheet name cannot hold become '_', the quote leaves its ends, and
        # the name is cut to 31 characters.
        odd = os.path.join(work, "'[a]:b*c?d" + "e" * 40 + ".wks")
        shutil.copy(sheets["gathered"], odd)
        result = written(failures, args, odd, os.path.join(work, "odd.xlsx"))
        failures.check(result.get("sheet") == "_a__b_c_d" + "e" * 22,
                       f"sheet name of an odd file name: {result}")
    return failures.finish("values")


def group_locale(args, work):
    """Under a German locale (a comma for the point) the same bits, the locale's symbol and
    the month names' language in the formats."""
    failures = Failures()
    # Wine has German of its own; glibc needs the one compiled into the build tree.
    locales = os.environ.get("LOCPATH", "")
    if not args.wine and not os.path.isdir(os.path.join(locales, "de_DE.UTF-8")):
        print("no de_DE.UTF-8 locale made: skipped")
        return SKIP
    env = dict(os.environ, LC_ALL="de_DE.UTF-8")
    sheets = fixtures(args, work)
    out = os.path.join(work, "german.xlsx")
    months = ["--months", ",".join(GERMAN_MONTHS)]
    written(failures, args, sheets["formats"], out, months, env)
    _, cells = sheet_cells(args, sheets["formats"], env, months)
    currency = [c["text"] for c in cells if c["code"] == 3]
    if not failures.check(currency and "€" in currency[0],
                          f"the German locale did not reach the sheet: {currency[:1]}"):
        return failures.finish("locale")
    sheet = check_values(failures, "german", cells, out)
    # Lengths are doubles too: widths, heights and margins keep their point.
    got = (sheet.column_dimensions["A"].width, sheet.sheet_format.defaultRowHeight,
           sheet.page_margins.left)
    failures.check(got == (stored_width(10), 12, 1.25), f"German lengths {got}")
    for row, ((_, _), pattern) in enumerate(FORMAT_CASES, start=1):
        want = pattern.replace('"$"', '"€"').replace("{L}", "[$-407]")
        got = sheet.cell(row=row, column=2).number_format
        failures.check(got == want, f"row {row}: {got!r} for {want!r}")
    return failures.finish("locale")


def group_formats(args, work):
    failures = Failures()
    # The table of the docs is the code's.
    status, table, _ = run_driver(args, ["formats"])
    with open(args.doc, encoding="utf-8") as doc:
        text = doc.read()
    table = table.replace("\r\n", "\n")
    failures.check(status == 0 and table.strip() and table in text,
                   "docs/xlsx.md does not hold the table the code has: run the driver's"
                   f" 'formats' and put its output in\n{table}")

    sheets = fixtures(args, work)
    out = os.path.join(work, "formats.xlsx")
    written(failures, args, sheets["formats"], out)
    sheet = load(out).active
    for row, ((kind, decimals), pattern) in enumerate(FORMAT_CASES, start=1):
        want = pattern.replace("{L}", "")
        for column in (2, 3):
            got = sheet.cell(row=row, column=column)
            failures.check(got.number_format == want,
                           f"format {kind}/{decimals} {got.coordinate}: {got.number_format!r}"
                           f" for {want!r}")
            # Red negatives come from the format: the cell keeps no red of its own.
            if kind in (13, 14):
                colour = got.font.color.rgb if got.font.color is not None else None
                failures.check(not isinstance(colour, str) or colour == "FF000000",
                               f"{got.coordinate}: font colour {colour!r}")
    labels = first_rows(sheet)
    # A date code on a value with no 32-bit whole part shows it in the general form.
    too_large = sheet.cell(row=labels["date"] + 7, column=2)
    failures.check(too_large.value == 1e10 and too_large.number_format == "General",
                   f"{too_large.coordinate}: {too_large.value!r} {too_large.number_format!r}")
    return failures.finish("formats")


def colour(value):
    rgb = value.rgb if value is not None else None
    return rgb if isinstance(rgb, str) else None


def group_styles(args, work):
    failures = Failures()
    sheets = fixtures(args, work)
    outs = {}
    for name, path in list(sheets.items()) + [("showcase", args.showcase)]:
        outs[name] = os.path.join(work, name + ".xlsx")
        written(failures, args, path, outs[name])

    layout = load(outs["layout"]).active
    # cell: face, points, bold, italic, underline, strike-out, colour
    for where, face, points, bold, italic, underline, strike, rgb in (
            ("A1", "Arial", 10, False, False, None, False, None),
            ("B1", "Arial", 14, True, False, None, False, "FF0000FF"),
            ("C1", "Times New Roman", 12, False, True, "single", False, None),
            ("D1", "Courier New", 10, False, False, None, True, None),
            ("E1", "Arial", 409, False, False, None, False, None),
            ("F1", "Times", 12, False, False, None, False, None),  # no face or size: the sheet's
            ("B3", "Times", 12, False, False, None, False, None)):  # no font: the sheet's
        font = layout[where].font
        got = (font.name, font.sz, bool(font.b), bool(font.i), font.u, bool(font.strike),
               colour(font.color))
        want = (face, points, bold, italic, underline, strike, rgb)
        failures.check(got == want, f"font of {where}: {got} for {want}")
    # Texts of horizontal codes 0 and 1 carry the word of a cell without a style: general,
    # which shows a text on the left; a number whose style gives no side goes right.
    for where, horizontal, vertical, wrap in (
            ("A2", None, None, False), ("B2", None, None, False), ("C2", "center", None, False),
            ("D2", "right", None, False), ("E2", "justify", None, False),
            ("F2", "centerContinuous", None, False), ("A3", "right", None, False),
            ("B3", None, None, False), ("A4", "left", "top", False),
            ("B4", "left", "center", False), ("C4", "left", None, True)):
        a = layout[where].alignment
        got = (a.horizontal, a.vertical, bool(a.wrap_text))
        failures.check(got == (horizontal, vertical, wrap), f"alignment of {where}: {got}")
    _, cells = sheet_cells(args, sheets["layout"])
    blended = last_cells(cells)[(5, 2)]["shade"]
    blended_rgb = "FF%02X%02X%02X" % (blended & 255, blended >> 8 & 255, blended >> 16 & 255)
    for where, rgb in (("A5", "FFFFFF00"), ("B5", blended_rgb), ("C5", "FFFFFF00")):
        fill = layout[where].fill
        failures.check(fill.fill_type == "solid" and colour(fill.fgColor) == rgb,
                       f"fill of {where}: {fill.fill_type} {colour(fill.fgColor)} for {rgb}")

    formats = load(outs["formats"]).active
    border_row = next(r for r in range(1, 80) if formats.cell(row=r, column=1).value == "border 0")
    for code, style in enumerate(BORDER_STYLES):
        border = formats.cell(row=border_row, column=code + 1).border
        sides = (border.top, border.bottom, border.left, border.right)
        failures.check([s.style for s in sides] == [style] * 4,
                       f"border code {code}: {[s.style for s in sides]} for {style}")
        if style:
            got = [colour(s.color) for s in sides]
            failures.check(got == ["FFFF0000", "FF0000FF", "FF00FF00", None],
                           f"border colours of code {code}: {got}")

    showcase = load(outs["showcase"]).active
    failures.check(all(isinstance(showcase.cell(row=r, column=2).value, (int, float, datetime.datetime,
                                                                         datetime.time))
                       for r in range(2, 14)), "the showcase's values are numbers")
    failures.check(showcase["B8"].is_date and showcase["B8"].value == datetime.datetime(2000, 1, 1),
                   f"showcase B8: {showcase['B8'].value!r}")
    faces = {showcase[w].font.name for w in ("A1", "A15", "A16")}
    failures.check(faces == {"Arial", "Times New Roman", "Courier New"}, f"showcase fonts {faces}")
    shaded = showcase["B14"]
    failures.check(shaded.fill.fill_type == "solid" and colour(shaded.fill.fgColor) == "FFFFFF00"
                   and shaded.border.top.style == "thick" and shaded.border.left.style == "thin"
                   and colour(shaded.border.top.color) == "FFFF0000",
                   f"showcase B14: {shaded.fill.fgColor} {shaded.border}")
    dotted = showcase["C14"].border
    failures.check((dotted.top.style, dotted.bottom.style, dotted.left.style) ==
                   ("dotted", "dashed", "double"), f"showcase C14: {dotted}")

    # One xlsx format made per distinct look, not one per cell: the 20,000 cells of the large
    # sheet have nine, its eight styles and none (the workbook's default is the file's tenth).
    large = os.path.join(work, "large.wks")
    run_driver(args, ["large", large, "20000"])
    result = written(failures, args, large, os.path.join(work, "large.xlsx"))
    distinct = {tuple(s) for s in load(os.path.join(work, "large.xlsx"))._cell_styles}
    failures.check(result.get("formats") == 9 and len(distinct) <= 10,
                   f"large: {result.get('formats')} formats made, {len(distinct)} in the file")
    return failures.finish("styles")


def stored_width(characters):
    """A width in characters as a spreadsheet stores it, with the cell's padding (Calibri 11:
    7 pixels a character, 5 of padding)."""
    return int((characters * 7 + 5) / 7 * 256) / 256


def group_layout(args, work):
    failures = Failures()
    sheets = fixtures(args, work)
    outs = {name: os.path.join(work, name + ".xlsx") for name in sheets}
    for name, path in sheets.items():
        written(failures, args, path, outs[name])

    layout = load(outs["layout"]).active
    widths = {}
    for dimension in layout.column_dimensions.values():
        for column in range(dimension.min, dimension.max + 1):
            widths[column] = dimension.width
    # 2400 units, the later of two records (1440), the default of 12 characters up to IV.
    for column, characters in ((1, 25), (2, 15), (3, 12), (256, 12)):
        failures.check(widths.get(column) == stored_width(characters),
                       f"width of column {column}: {widths.get(column)} for {characters}")
    heights = {row: d.height for row, d in layout.row_dimensions.items() if d.customHeight}
    # 720 units, 10000 held to 409 points, the later of two records.
    for row, points in ((2, 36), (3, 409), (5, 25)):
        failures.check(heights.get(row) == points, f"height of row {row}: {heights.get(row)}")
    failures.check(layout.sheet_format.defaultRowHeight == 15,
                   f"default row: {layout.sheet_format.defaultRowHeight}")
    margins = layout.page_margins
    got = (margins.left, margins.right, margins.top, margins.bottom)
    failures.check(got == (1200 / 1440, 1300 / 1440, 1000 / 1440, 1100 / 1440), f"margins {got}")
    failures.check(layout.page_setup.orientation == "landscape",
                   f"orientation {layout.page_setup.orientation}")

    gathered = load(outs["gathered"]).active
    heights = {row: d.height for row, d in gathered.row_dimensions.items() if d.height}
    for row, points in ((2, 24), (7, 30), (9, 15)):
        failures.check(abs(heights.get(row, 0) - points) < 1e-9,
                       f"gathered height of row {row}: {heights.get(row)}")
    for row in (3, 4, 6, 10):
        failures.check(heights.get(row, 12) == 12, f"gathered row {row}: {heights.get(row)}")

    formats = load(outs["formats"]).active  # no page setup: the module's default margins
    got = (formats.page_margins.left, formats.page_margins.top, formats.page_setup.orientation)
    failures.check(got == (1.25, 1.0, None), f"formats page: {got}")
    return failures.finish("layout")


def group_corpus(args, work):
    failures = Failures()
    if not os.path.isdir(args.corpus):
        print(f"no corpus at {args.corpus}: skipped")
        return SKIP
    names = sorted(n for n in os.listdir(args.corpus) if n.endswith(".wks"))
    if not names:
        print("the corpus holds no sheet: skipped")
        return SKIP
    for name in names:
        path = os.path.join(args.corpus, name)
        out = os.path.join(work, name[:-4] + ".xlsx")
        info, cells = sheet_cells(args, path)
        if info is None:
            status, result = write_xlsx(args, path, out)
            failures.check(status == 2 and not os.path.exists(out),
                           f"{name}: refused by libwks, yet {status} {result}")
            continue
        written(failures, args, path, out)
        if os.path.exists(out):
            check_values(failures, name, cells, out)
    return failures.finish("corpus")


GROUPS = {"values": group_values, "locale": group_locale, "formats": group_formats,
          "styles": group_styles, "layout": group_layout, "corpus": group_corpus}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--driver", required=True)
    parser.add_argument("--doc", required=True)
    parser.add_argument("--showcase", required=True)
    parser.add_argument("--corpus", required=True)
    parser.add_argument("--wine", action="store_true", help="run the driver under Wine")
    parser.add_argument("group", choices=sorted(GROUPS))
    args = parser.parse_args()
    with tempfile.TemporaryDirectory() as work:
        return GROUPS[args.group](args, work)


if __name__ == "__main__":
    sys.exit(main())
