"""The objects a sheet is read into."""

import datetime
import os
import warnings
from typing import Dict, List, NamedTuple, Optional, Tuple, Union

from . import _native


class Font(NamedTuple):
    """A cell's or the sheet's font."""

    face: str
    size: int  # points
    bold: bool
    italic: bool
    underline: bool
    strike_out: bool
    pitch_and_family: int


class Border(NamedTuple):
    """One side of a cell's border: style 0 none, 1 thin, 2 medium, 5 dotted, 6 thick,
    7 double, 8 dashed (any other: thin)."""

    style: int
    colour: str  # "#rrggbb"


class ErrorValue:
    """The value of an error cell: ``wksreader.NA`` (``#N/A``) or ``wksreader.ERR``
    (``#ERR``). There are these two only, so compare with ``is``."""

    __slots__ = ("_name",)
    _made: Dict[str, "ErrorValue"] = {}

    def __new__(cls, name: str):
        if name not in ("#N/A", "#ERR"):
            raise ValueError(f"an error value is #N/A or #ERR, not {name!r}")
        made = cls._made.get(name)
        if made is None:
            made = super().__new__(cls)
            made._name = name
            cls._made[name] = made
        return made

    def __repr__(self):
        return self._name

    __str__ = __repr__

    def __reduce__(self):
        # Unpickled as the same object, so that ``is`` still tells the two apart.
        return (ErrorValue, (self._name,))


NA = ErrorValue("#N/A")
ERR = ErrorValue("#ERR")

#: The cell types, by libwks's numbers.
CELL_TYPES = ("blank", "text", "number", "formula", "error")
# By libwks's error numbers; 0 is no error.
_ERROR_VALUES = (None, NA, ERR)

# The kind of form each format code gives; any other code is the general form.
_FORMAT_KINDS = {1: "scientific", 2: "fixed", 3: "currency", 4: "percent", 5: "thousands",
                 6: "true/false", 23: "leading zeros", 24: "fraction", 25: "fraction",
                 26: "currency", 27: "thousands"}
_FORMAT_KINDS.update({code: "time" for code in range(7, 11)})
_FORMAT_KINDS.update({code: "date" for code in range(11, 23)})


class Format(NamedTuple):
    """A cell's number format: the code its style gives (-1, the general form, without a
    style), the decimals, and the kind of form: "general", "scientific", "fixed",
    "currency", "percent", "thousands", "true/false", "leading zeros", "date", "time" or
    "fraction". Codes 26 and 27 are currency and thousands with negatives in red."""

    code: int
    decimals: int
    kind: str


def format_of(code: int, decimals: int) -> Format:
    return Format(code, decimals, _FORMAT_KINDS.get(code, "general"))


class Cell(NamedTuple):
    """A cell as the reader delivers it.

    ``text`` is the text the reader renders, as a spreadsheet program shows it: a number
    formatted by its cell's number format, with the blank the formatter ends every number
    with ("$1,234.50 "), a date in its date form. ``None`` when the cell has no text.

    ``value`` is the typed value: for a number or formula cell (``type`` "number" or
    "formula") the float the file holds, exactly; for a text cell the text (``None`` when it
    has none); ``wksreader.NA`` or ``wksreader.ERR`` for an error cell; ``None`` for a blank.
    ``date`` (date forms) and ``time`` (time forms) are the calendar value the text shows,
    seconds included whatever the form prints; ``None`` where there is none (no date or time
    form, day 0, a day the calendar lacks such as 29 February 1900, years above 9999).
    """

    column: int  # 1-based
    row: int  # 1-based
    text: Optional[str]
    alignment: int  # the alignment word, as wkscat's README reads its bits
    font: Optional[Font]
    colour: str  # the text colour, "#rrggbb"
    borders: Optional[Tuple[Border, Border, Border, Border]]  # top, bottom, left, right
    shading: Optional[str]  # "#rrggbb", None for none
    type: str  # "blank", "text", "number", "formula" or "error"
    value: Union[float, str, ErrorValue, None]
    format: Format
    date: Optional[datetime.date]
    time: Optional[datetime.time]


#: What the native side makes cells of.
CELL_CLASSES = (Cell, Font, Border, format_of, CELL_TYPES, _ERROR_VALUES)


def column_name(number: int) -> str:
    """The letters of a 1-based column number: 1 is A, 27 is AA."""
    letters = ""
    while number > 0:
        number, digit = divmod(number - 1, 26)
        letters = chr(ord("A") + digit) + letters
    return letters


def foreign_sheet_finding(signs) -> Optional[str]:
    """What a file's signs say of it, as wkscat says it, or None when they say nothing:
    signs is (has a version record, cells outside the extent, its columns, its rows)."""
    has_version_record, outside, columns, rows = signs
    if has_version_record and outside == 0:
        return None
    facts = []
    if not has_version_record:
        facts.append("the file holds no Works version record")
    if outside:
        cells = "1 cell lies" if outside == 1 else f"{outside} cells lie"
        facts.append(f"{cells} outside the extent its sheet record declares "
                     f"({columns} columns by {rows} rows)")
    return ("it may be another program's worksheet in the same record framing, not a Works "
            "sheet: " + ", and ".join(facts))


def warn_if_foreign(signs, name, stacklevel):
    finding = foreign_sheet_finding(signs)
    if finding is not None:
        prefix = f"{name}: " if name is not None else ""
        warnings.warn(prefix + finding, UserWarning, stacklevel=stacklevel + 1)


class Sheet:
    """A sheet: its description, the columns and rows of their own size, its cells.

    Lengths share one unit: a default column is 960 (ten characters of 96 each), a default
    row 240 (12 points).

    read() reads the sheet's settings; its cells are read when they are first asked for.
    ``cells``, ``rows()`` and ``to_pandas(values=False)`` read them once and hold them
    natively (some 40 bytes a number cell), ``cells`` then making a ``Cell`` object of each;
    ``to_pandas()`` of typed values reads the file again for each frame, straight into its
    columns, unless the cells are held already; ``to_xlsx()`` reads it again for each file.
    A file read again must be the one read: one that changed since raises OSError. A file's
    Sheet keeps a descriptor of it open while the Sheet lives. A stream (a pipe, a FIFO)
    gives its bytes once: its first reading keeps them (up to the 1 GiB an input may have),
    and the later ones read them, as they read the bytes a bytes source holds.
    """

    def __init__(self, lazy, name=None):
        self._lazy = lazy
        self._name = name  # the file's, for a warning
        #: The code page the texts are decoded from: the one read() was given, or its guess.
        self.codepage = lazy.codepage
        self._warned = False
        (
            self.row_count,
            self.column_count,
            self.flags,
            self.default_column_width,
            self.default_row_height,
            self.margins,
            self.orientation,
            font,
        ) = lazy.description
        self.font: Optional[Font] = Font._make(font) if font is not None else None
        #: Width of each column that differs from the default, by 1-based column.
        self.column_widths: Dict[int, int] = dict(lazy.column_widths)
        #: Height of each row that has its own, by 1-based row. Heights come last record
        #: first, and the file's last word on a row stands, as on wkscat's HTML page.
        self.row_heights: Dict[int, int] = {}
        for row, height in lazy.row_heights:
            self.row_heights.setdefault(row, height)
        self._cells: Optional[List[Cell]] = None

    def _warn_of_cells_outside(self, signs, stacklevel):
        """Once the cells have been read: those outside the extent the sheet record declares
        (a missing version record was told at read())."""
        if not self._warned and signs[1]:
            self._warned = True
            warn_if_foreign((True,) + tuple(signs[1:]), self._name, stacklevel + 1)

    def to_xlsx(self, path, *, sheet_name: Optional[str] = None) -> None:
        """Writes the sheet as an xlsx file at path, replacing a file there, through the
        code wkscat's ``--format xlsx`` writes with (docs/xlsx.md): numbers as the file's
        doubles, texts decoded from the sheet's code page, each number format and style as
        the xlsx one that shows it alike, with the locale and code page read() was given.

        sheet_name: the worksheet's name; by default the file's name without its folder and
        extension, made into one as wkscat makes it ("Sheet1" for a source without a name).

        The sheet is read again for the file, the GIL released meanwhile, whether or not its
        cells are held; a sheet cut short inside a record is written with its cells before
        the cut, as wkscat converts it. Raises OSError when the sheet cannot be read again
        (as a reading does) or the file cannot be written (nothing is left of it),
        ValueError for a sheet_name that is no worksheet name, MemoryError when memory runs
        out, KeyboardInterrupt when Ctrl-C stops the reading.
        """
        target = os.fsencode(path)
        if b"\0" in target:
            raise ValueError("a file name holds no NUL character")
        if sheet_name is None:
            name = "Sheet1" if self._name is None else os.fsdecode(self._name)
            sheet_name = _native.sheet_name_for(name.encode("utf-8", "replace"))
        elif not isinstance(sheet_name, str):
            raise TypeError(f"sheet_name is a str, not {type(sheet_name).__name__}")
        outcome, detail, signs = self._lazy.write_xlsx(target, sheet_name.encode("utf-8", "replace"))
        self._warn_of_cells_outside(signs, stacklevel=2)
        if outcome == "bad sheet name":
            raise ValueError(f"{sheet_name!r} is no worksheet name: {detail}")
        if outcome != "written":
            raise OSError(f"cannot write {os.fsdecode(target)}: {detail}")

    def _whole(self, stacklevel):
        whole = self._lazy.whole()
        self._warn_of_cells_outside(whole.foreign_signs, stacklevel + 1)
        return whole

    @property
    def cells(self) -> List[Cell]:
        """Every cell in delivery order; cells may share a position (the last one wins in
        ``rows()`` and ``to_pandas()``). Made on first use, then kept."""
        if self._cells is None:
            self._cells = self._whole(stacklevel=2).cells(CELL_CLASSES)
        return self._cells

    def __repr__(self):
        if self._lazy.has_whole or self._lazy.empty:
            count = self._lazy.whole().cell_count if self._lazy.has_whole else 0
            return f"<wksreader.Sheet {count} cells>"
        return "<wksreader.Sheet, cells not read yet>"

    @staticmethod
    def _bounded(grid, stacklevel):
        """The last row and column holding a cell, with wkscat's bounds on far cells."""
        rows, columns, refusal, warning = grid
        if refusal is not None:
            raise ValueError(f"the sheet has no grid to make: {refusal}")
        if warning is not None:
            warnings.warn(warning, stacklevel=stacklevel + 1)
        return rows, columns

    def rows(self, keep_padding: bool = False) -> List[List[str]]:
        """The grid as wkscat's CSV lays it out: rows and columns 1 to the last that holds a
        cell, "" where none stands, the last cell delivered at a position winning.

        The texts are the reader's, not typed values. Without ``keep_padding`` one trailing
        blank goes from each text (the one the formatter ends every number with; a text cell
        loses a trailing blank of its own too), as wkscat's CSV does without --keep-padding.

        With wkscat's bounds on far cells: a grid beyond the largest sheet (256 columns by
        65536 rows) raises ValueError; one far larger than its cells is made with a warning
        (a UserWarning) naming its size.
        """
        whole = self._whole(stacklevel=2)
        rows, columns = self._bounded(whole.grid, stacklevel=2)
        return whole.text_rows(range(1, rows + 1), range(1, columns + 1), keep_padding)

    def to_pandas(self, values: bool = True, header: Optional[int] = None, usecols=None,
                  nrows: Optional[int] = None, skiprows=None, keep_padding: bool = False):
        """The grid as a pandas DataFrame, with pandas.read_excel's conventions.

        values: typed columns. A column of numbers is float64; of date-coded numbers
        datetime64[ns], each cell's ``date`` at midnight (NaT where it is None or beyond
        2262-04-11); of time-coded numbers object holding datetime.time; of true/false-coded
        numbers bool (the nullable "boolean" with gaps); a column of texts, or of anything
        mixed, object holding each cell's typed value (floats, datetime.datetime at midnight,
        datetime.time, bools, str, wksreader.NA and ERR). Empty positions, blank cells and
        text cells without text are NaN (NaT in dates, pd.NA in "boolean"). values=False:
        the texts of ``rows()``, "" where none stands, every column object.

        header: the 0-based row (counted after skiprows) whose texts name the columns
        (padding dropped; an empty one "Unnamed: N", a repeated one "name.1"); the frame
        starts below it. None: columns are named A, B, ... as the sheet names them.
        usecols: letters ("A:C,E") or 0-based column positions ([0, 2]), or a function of a
        column's name; the columns keep the sheet's order. nrows: the most data rows.
        skiprows: how many of the first rows to leave out, their 0-based numbers, or a
        function of a row's 0-based number. The index is the sheet's row numbers (1-based).
        keep_padding: keep the trailing blank of each text, as ``rows()``.

        The columns are made in native code; typed ones hold no Python object for a cell.
        With wkscat's bounds on far cells, as ``rows()``.
        """
        from ._frame import header_row, sheet_frame

        choices = dict(values=values, header=header, usecols=usecols, nrows=nrows,
                       skiprows=skiprows, keep_padding=keep_padding)
        grid = None
        if values and self._lazy.streams_frames:
            grid = self._lazy.frame_slots(header_row(skiprows, header) or 0)
        if grid is not None:
            self._warn_of_cells_outside(grid.foreign_signs, stacklevel=2)
        else:
            grid = self._whole(stacklevel=2)
        last_row, last_column = self._bounded(grid.grid, stacklevel=2)
        return sheet_frame(grid, last_row, last_column, **choices)
