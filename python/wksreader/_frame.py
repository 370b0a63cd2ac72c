"""A sheet's grid as a pandas DataFrame, with read_excel's conventions: the rows and columns
are chosen here, the columns themselves made natively as NumPy arrays."""

import re

from ._sheet import _ERROR_VALUES, column_name

# A usecols part: a column's letters, or two of them with a colon between.
_COLUMN_RANGE = re.compile(r"([A-Za-z]+)(?::([A-Za-z]+))?")


def _pandas():
    try:
        import pandas
    except ImportError as error:
        raise ImportError("Sheet.to_pandas needs pandas (Debian: apt install python3-pandas)") from error
    return pandas


def column_number(letters: str) -> int:
    """The 1-based number of a column's letters: A is 1, AA is 27 (any case)."""
    number = 0
    for letter in letters.upper():
        number = number * 26 + ord(letter) - ord("A") + 1
    return number


def _whole_number(value, what):
    if isinstance(value, bool) or not isinstance(value, int):
        raise TypeError(f"{what} is a whole number, not {type(value).__name__}")
    if value < 0:
        raise ValueError(f"{what} is not negative, not {value}")
    return value


# The most rows a sheet has: a header beyond them names nothing.
_MAX_ROWS = 65536


def _skipped(skiprows):
    """Whether a 1-based row is one skiprows leaves out."""
    if skiprows is None:
        return lambda row: False
    if isinstance(skiprows, int) and not isinstance(skiprows, bool):
        first = _whole_number(skiprows, "skiprows")
        return lambda row: row <= first
    if callable(skiprows):
        return lambda row: bool(skiprows(row - 1))
    skipped = {_whole_number(row, "each of skiprows") for row in skiprows}
    return lambda row: row - 1 in skipped


def _kept_rows(skiprows, last_row):
    """The sheet's 1-based rows left once skiprows has taken its own."""
    skipped = _skipped(skiprows)
    return [row for row in range(1, last_row + 1) if not skipped(row)]


def header_row(skiprows, header):
    """The 1-based row the header takes its names from, before the sheet's rows are known;
    None without a header or beyond the rows a sheet has."""
    if header is None:
        return None
    header = _whole_number(header, "header")
    skipped = _skipped(skiprows)
    kept = 0
    for row in range(1, _MAX_ROWS + 1):
        if not skipped(row):
            if kept == header:
                return row
            kept += 1
    return None


def _chosen_columns(usecols, last_column, names):
    """The 1-based columns usecols names, in the sheet's order; names gives every column's
    name, for a function of them."""
    if usecols is None:
        return list(range(1, last_column + 1))
    if isinstance(usecols, str):
        chosen = set()
        for part in usecols.replace(" ", "").split(","):
            match = _COLUMN_RANGE.fullmatch(part)
            if match is None:
                raise ValueError(f"usecols names columns by their letters, as 'A:C,E', not {usecols!r}")
            first = column_number(match.group(1))
            last = column_number(match.group(2) or match.group(1))
            chosen.update(range(min(first, last), max(first, last) + 1))
    elif callable(usecols):
        chosen = {column for column, name in zip(range(1, last_column + 1), names()) if usecols(name)}
    else:
        chosen = {_whole_number(position, "a usecols position") + 1 for position in usecols}
    beyond = sorted(column for column in chosen if column > last_column)
    if beyond:
        raise ValueError(
            "usecols names columns beyond the sheet's last column "
            f"({column_name(last_column) or 'none'}): {', '.join(column_name(c) for c in beyond)}"
        )
    return sorted(chosen)


def _header_names(grid, header_row, columns):
    """The header row's texts as column names, as read_excel makes them: an empty one is
    "Unnamed: N" (N the column's 0-based position in the sheet), a repeated one "name.1"."""
    texts = grid.header_texts(header_row, columns)
    names, seen = [], {}
    for column, text in zip(columns, texts):
        name = text if text else f"Unnamed: {column - 1}"
        count = seen.get(name, 0)
        seen[name] = count + 1
        names.append(name if count == 0 else f"{name}.{count}")
    return names


def _index(pandas, rows):
    if rows and rows[-1] - rows[0] + 1 == len(rows):
        return pandas.RangeIndex(rows[0], rows[-1] + 1)
    if not rows:
        return pandas.RangeIndex(1, 1)
    return pandas.Index(rows)


# pandas warns of a frame of more blocks than 100; each column that is not float64 is one.
_MOST_INSERTED_COLUMNS = 90


def sheet_frame(grid, last_row, last_column, *, values, header, usecols, nrows, skiprows,
                keep_padding):
    """The frame of grid (a WholeSheet or FrameSlots) whose cells span last_row and
    last_column."""
    pandas = _pandas()
    if header is not None:
        header = _whole_number(header, "header")
    if nrows is not None:
        nrows = _whole_number(nrows, "nrows")
    rows = _kept_rows(skiprows, last_row)
    if not rows:
        return pandas.DataFrame(index=pandas.RangeIndex(1, 1), columns=[], dtype=object)
    names_row = None
    if header is not None:
        if header >= len(rows):
            raise ValueError(f"header={header}, but the sheet has {len(rows)} rows to take it from")
        names_row = rows[header]
        rows = rows[header + 1:]
    if nrows is not None:
        rows = rows[:nrows]

    def all_names():
        columns = list(range(1, last_column + 1))
        if names_row is None:
            return [column_name(column) for column in columns]
        return _header_names(grid, names_row, columns)

    columns = _chosen_columns(usecols, last_column, all_names)
    if names_row is None:
        names = [column_name(column) for column in columns]
    else:
        names = _header_names(grid, names_row, columns)

    markers = (_ERROR_VALUES, pandas.NaT, pandas.NA)
    block, entries = grid.frame_columns(rows, columns, values, keep_padding, markers)
    index = _index(pandas, rows)
    others = []
    for position, (kind, *parts) in enumerate(entries):
        if kind == "datetime":
            others.append((position, parts[0].view("datetime64[ns]")))
        elif kind == "boolean":
            others.append((position, pandas.arrays.BooleanArray(parts[0], parts[1])))
        elif kind != "float":
            others.append((position, parts[0]))
    del entries
    placed = {position for position, _ in others}
    floats = [position for position in range(len(names)) if position not in placed]
    if len(others) <= _MOST_INSERTED_COLUMNS:
        # The float columns as the one block pandas keeps, not copied; the others put in
        # their places beside it.
        frame = pandas.DataFrame(block, index=index, columns=[names[p] for p in floats], copy=False)
        for position, array in others:
            frame.insert(position, names[position], array, allow_duplicates=True)
        return frame
    arrays = dict(others)
    arrays.update((position, block[:, at]) for at, position in enumerate(floats))
    frame = pandas.DataFrame({p: arrays[p] for p in range(len(names))}, index=index, copy=False)
    frame.columns = pandas.Index(names, dtype=object)
    return frame
