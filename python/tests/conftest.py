"""What the package's tests share: the wkscat they compare with, the sheets they read."""

import os
import pathlib
import struct
import subprocess

import pytest

SOURCE_DIR = pathlib.Path(__file__).resolve().parents[2]
CORPUS_DIR = pathlib.Path(os.environ.get("WKS_CORPUS_DIR", SOURCE_DIR.parent / "shared" / "corpus"))


def sheet_files():
    """The committed fixtures and the example, and the corpus when it is present."""
    files = sorted((SOURCE_DIR / "tests" / "e2e" / "fixtures").glob("*.wks"))
    files.append(SOURCE_DIR / "examples" / "showcase.wks")
    if CORPUS_DIR.is_dir():
        files += sorted(CORPUS_DIR.glob("*.wks"))
    return files


def wkscat(*args, env=None):
    """wkscat's output and exit status."""
    program = os.environ.get("WKSCAT")
    if not program:
        pytest.skip("WKSCAT names no wkscat to compare with")
    run = subprocess.run([program, *map(str, args)], capture_output=True, env=env, timeout=120)
    return run.stdout, run.returncode


def record(kind, body):
    """One record of the framing every Works file uses: u16 type, u16 length, the body."""
    return struct.pack("<HH", kind, len(body)) + body


# The style record's format type and sub-form (its decimals field) for each format code:
# 6 to 10 are sub-forms of type 5, 11 to 18 of type 6, 19 to 22 of type 7.
FORMAT_TYPES = {1: (1, None), 2: (0, None), 3: (2, None), 4: (3, None), 5: (4, None),
                23: (10, None), 24: (11, None), 25: (12, None), 26: (13, None), 27: (14, None)}
FORMAT_TYPES.update({code: (5, code - 5) for code in range(6, 11)})
FORMAT_TYPES.update({code: (6, code - 11) for code in range(11, 19)})
FORMAT_TYPES.update({code: (7, code - 19) for code in range(19, 23)})
GENERAL_TYPE = 8
NO_STYLE = 0xFFFF


class SheetBytes:
    """A Works sheet made record by record, as tests/support/wks_writer.h makes them: the
    first record, the version record, the extent, styles, then cells at 1-based columns and
    rows."""

    def __init__(self, version_record=True, extent=None):
        self._settings = [record(0x0000, bytes([4, 4]))]
        if version_record:
            self._settings.append(record(0x5405, bytes([0, 4 << 2])))
        if extent is not None:
            last_column, last_row = extent
            self._settings.append(record(0x0006, struct.pack("<4xHH", last_column - 1, last_row - 1)))
        self._styles = {}
        self._cells = []

    def style(self, code, decimals=2):
        """The number of a style whose format is code (None: the general form)."""
        format_type, sub_form = FORMAT_TYPES.get(code, (GENERAL_TYPE, None))
        decimals = decimals if sub_form is None else sub_form
        key = (format_type, decimals)
        if key not in self._styles:
            body = struct.pack("<BBBBHHBB", format_type | (decimals & 7) << 5, decimals >> 3 & 1,
                               0, 0, NO_STYLE, 0, 0, 0)
            self._styles[key] = len(self._styles)
            self._settings.append(record(0x545A, body))
        return self._styles[key]

    def _head(self, column, row, style):
        return struct.pack("<BBHH", column - 1, 0, row - 1, style)

    def number(self, column, row, value, code=None, decimals=2):
        style = NO_STYLE if code is None else self.style(code, decimals)
        self._cells.append(record(0x000E, self._head(column, row, style) + struct.pack("<d", value)))
        return self

    def formula(self, column, row, value, code=None):
        style = NO_STYLE if code is None else self.style(code)
        self._cells.append(record(0x0010, self._head(column, row, style) + struct.pack("<d", value) + b"\0\0"))
        return self

    def text(self, column, row, text, codepage="cp1252"):
        self._cells.append(record(0x000F, self._head(column, row, NO_STYLE) + text.encode(codepage) + b"\0"))
        return self

    def blank(self, column, row):
        self._cells.append(record(0x000C, self._head(column, row, NO_STYLE)))
        return self

    def bytes(self):
        return b"".join(self._settings + self._cells + [record(0x0001, b"")])


def number_cells_sheet(cells):
    """A sheet of number cells at the given 1-based (column, row), its extent declared."""
    cells = list(cells)
    extent = (max(c for c, _ in cells), max(r for _, r in cells)) if cells else None
    sheet = SheetBytes(extent=extent)
    for column, row in cells:
        sheet.number(column, row, row * 1.5 + column)
    return sheet.bytes()


def number_sheet(columns, rows):
    """A sheet of number cells, columns x rows of them."""
    return number_cells_sheet((c, r) for r in range(1, rows + 1) for c in range(1, columns + 1))
