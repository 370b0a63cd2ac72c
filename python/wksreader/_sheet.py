"""The objects a sheet is read into."""

import warnings
from typing import Dict, List, NamedTuple, Optional, Tuple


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


class Cell(NamedTuple):
    """A cell as the module delivers it.

    ``text`` is the text the module renders, not a typed value: a number arrives formatted by
    its cell's number format, with the blank the formatter ends every number with
    ("$1,234.50 "), a date in its date form. ``None`` when the cell has no text.
    """

    column: int  # 1-based
    row: int  # 1-based
    text: Optional[str]
    alignment: int  # the alignment word, as wkscat's README reads its bits
    font: Optional[Font]
    colour: str  # the text colour, "#rrggbb"
    borders: Optional[Tuple[Border, Border, Border, Border]]  # top, bottom, left, right
    shading: Optional[str]  # "#rrggbb", None for none


def cell_from_tuple(values) -> Cell:
    column, row, text, alignment, font, colour, borders, shading = values
    return Cell(
        column,
        row,
        text,
        alignment,
        Font._make(font) if font is not None else None,
        colour,
        tuple(Border._make(side) for side in borders) if borders is not None else None,
        shading,
    )


def column_name(number: int) -> str:
    """The letters of a 1-based column number: 1 is A, 27 is AA."""
    letters = ""
    while number > 0:
        number, digit = divmod(number - 1, 26)
        letters = chr(ord("A") + digit) + letters
    return letters


class Sheet:
    """A whole sheet: its description, the columns and rows of their own size, its cells.

    Lengths share one unit: a default column is 960 (one character of width 96), a default
    row 240 (12 points).
    """

    def __init__(self, description, widths, heights, cells, grid_refusal=None, grid_warning=None):
        (
            self.row_count,
            self.column_count,
            self.flags,
            self.default_column_width,
            self.default_row_height,
            self.margins,
            self.orientation,
            font,
        ) = description
        self.font: Optional[Font] = Font._make(font) if font is not None else None
        #: Width of each column that differs from the default, by 1-based column.
        self.column_widths: Dict[int, int] = dict(widths)
        #: Height of each row that has its own, by 1-based row. Heights come last record
        #: first, and the file's last word on a row stands, as on wkscat's HTML page.
        self.row_heights: Dict[int, int] = {}
        for row, height in heights:
            self.row_heights.setdefault(row, height)
        #: Every cell in delivery order; cells may share a position (the last one wins in
        #: ``rows()``).
        self.cells: List[Cell] = [cell_from_tuple(values) for values in cells]
        # What wkscat says of the grid before it draws one: refused beyond the largest sheet,
        # written with a warning when far larger than its cells.
        self._grid_refusal = grid_refusal
        self._grid_warning = grid_warning

    def __repr__(self):
        return f"<wksreader.Sheet {len(self.cells)} cells>"

    def rows(self, keep_padding: bool = False) -> List[List[str]]:
        """The grid as wkscat's CSV lays it out: rows and columns 1 to the last that holds a
        cell, "" where none stands, the last cell delivered at a position winning.

        The texts are the module's, not typed values. Without ``keep_padding`` one trailing
        blank goes from each text (the one the formatter ends every number with; a text cell
        loses a trailing blank of its own too), as wkscat's CSV does without --keep-padding.

        With wkscat's bounds on far cells: a grid beyond the largest sheet (256 columns by
        65536 rows) raises ValueError; one far larger than its cells is made with a warning
        (a UserWarning) naming its size.
        """
        if self._grid_refusal is not None:
            raise ValueError(f"the sheet has no grid to make: {self._grid_refusal}")
        if self._grid_warning is not None:
            warnings.warn(self._grid_warning.removeprefix("warning: "), stacklevel=2)
        grid = {}
        last_row = last_column = 0
        for cell in self.cells:
            if cell.column == 0 or cell.row == 0:
                continue  # no position to show it at
            grid[cell.row, cell.column] = cell
            last_row = max(last_row, cell.row)
            last_column = max(last_column, cell.column)
        rows = [[""] * last_column for _ in range(last_row)]
        for (row, column), cell in grid.items():
            text = cell.text
            if text is None:
                continue
            if not keep_padding and text.endswith(" "):
                text = text[:-1]
            rows[row - 1][column - 1] = text
        return rows

    def to_pandas(self, keep_padding: bool = False):
        """The grid of ``rows()`` as a pandas DataFrame of strings: no header row is taken,
        columns are named A, B, ... and rows numbered from 1, as the sheet names them."""
        try:
            import pandas
        except ImportError as error:
            raise ImportError(
                "Sheet.to_pandas needs pandas (Debian: apt install python3-pandas)"
            ) from error
        rows = self.rows(keep_padding)
        width = len(rows[0]) if rows else 0
        return pandas.DataFrame(
            rows,
            columns=[column_name(n) for n in range(1, width + 1)],
            index=pandas.RangeIndex(1, len(rows) + 1),
            dtype=object,
        )
