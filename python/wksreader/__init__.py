"""Works spreadsheets (.wks) read through the wksreader module, the way wkscat reads them.

    import wksreader
    sheet = wksreader.read("budget.wks")
    frame = sheet.to_pandas()

Cells are the texts the module renders, such as "$1,234.50 ", not typed numbers: each
number arrives formatted by its cell's number format, as a spreadsheet program shows it.
"""

from ._reading import CellIterator, NotAWorksSheet, iter_cells, read
from ._sheet import Border, Cell, Font, Sheet, column_name

__all__ = [
    "Border",
    "Cell",
    "CellIterator",
    "Font",
    "NotAWorksSheet",
    "Sheet",
    "column_name",
    "iter_cells",
    "read",
]
