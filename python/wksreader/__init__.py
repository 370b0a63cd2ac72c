"""Works spreadsheets (.wks) read through libwks, with wkscat's locale and code pages.

    import wksreader
    frame = wksreader.read("budget.wks").to_pandas(header=0)  # typed columns
    frame["Amount"].sum()

Each cell has its typed ``value`` (the file's double for a number, the text for a text,
``wksreader.NA`` or ``wksreader.ERR`` for an error), its ``format``, its ``date`` or ``time``
where its format is one, and its ``text``: the number as its format renders it, as a
spreadsheet program shows it ("$1,234.50 ").
"""

from ._reading import CellIterator, NotAWorksSheet, iter_cells, read
from ._sheet import ERR, NA, Border, Cell, ErrorValue, Font, Format, Sheet, column_name
from ._version import __version__

__all__ = [
    "Border",
    "Cell",
    "CellIterator",
    "ERR",
    "ErrorValue",
    "Font",
    "Format",
    "NA",
    "NotAWorksSheet",
    "Sheet",
    "column_name",
    "iter_cells",
    "read",
]
