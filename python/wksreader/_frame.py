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


def _kept_rows(skiprows, last_row):
    """The sheet's 1-based rows left once skiprows has taken its own."""
    rows = range(1, last_row + 1)
    if skiprows is None:
        return list(rows)
    if isinstance(skiprows, int) and not isinstance(skiprows, bool):
        return list(rows[_whole_number(skiprows, "skiprows"):])
    if callable(skiprows):
        return [row for row in rows if not skiprows(row - 1)]
    skipped = {_whole_number(row, "each of skiprows") for row in skiprows}
    return [row for row in rows if row - 1 not in skipped]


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


def _header_names(whole, header_row, columns):
    """The header row's texts as column names, as read_excel makes them: an empty one is
    "Unnamed: N" (N the column's 0-based position in the sheet), a repeated one "name.1"."""
    texts = whole.text_rows([header_row], columns, False)[0]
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


def sheet_frame(whole, last_row, last_column, *, values, header, usecols, nrows, skiprows,
                keep_padding):
    pandas = _pandas()
    if header is not None:
        header = _whole_number(header, "header")
    if nrows is not None:
        nrows = _whole_number(nrows, "nrows")
    rows = _kept_rows(skiprows, last_row)
    if not rows:
        return pandas.DataFrame(index=pandas.RangeIndex(1, 1), columns=[], dtype=object)
    header_row = None
    if header is not None:
        if header >= len(rows):
            raise ValueError(f"header={header}, but the sheet has {len(rows)} rows to take it from")
        header_row = rows[header]
        rows = rows[header + 1:]
    if nrows is not None:
        rows = rows[:nrows]

    def all_names():
        columns = list(range(1, last_column + 1))
        if header_row is None:
            return [column_name(column) for column in columns]
        return _header_names(whole, header_row, columns)

    columns = _chosen_columns(usecols, last_column, all_names)
    if header_row is None:
        names = [column_name(column) for column in columns]
    else:
        names = _header_names(whole, header_row, columns)

    arrays = {}
    markers = (_ERROR_VALUES, pandas.NaT, pandas.NA)
    made = whole.frame_columns(rows, columns, values, keep_padding, markers)
    for position, (kind, *parts) in enumerate(made):
        if kind == "datetime":
            arrays[position] = parts[0].view("datetime64[ns]")
        elif kind == "boolean":
            arrays[position] = pandas.arrays.BooleanArray(parts[0], parts[1])
        else:
            arrays[position] = parts[0]
    del made
    frame = pandas.DataFrame(arrays, index=_index(pandas, rows), copy=False)
    frame.columns = pandas.Index(names, dtype=object)
    return frame
