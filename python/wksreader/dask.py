"""An archive of sheets as one Dask table, read by the workers of a cluster.

    from dask.distributed import Client
    import wksreader.dask
    client = Client("scheduler-host:8786")
    cells, failures = wksreader.dask.read_cells("archive/**/*.wks")
    wksreader.dask.write_csv(cells, failures, "out/")   # resumes where a stopped run stopped
    cells, failures = wksreader.dask.read_csv("out/")   # the same tables, from the files

Dask is imported when a table is made, not with this module, so that the package and the
partition readers the workers run need nothing but pandas.
"""

import datetime
import glob
import math
import os
import uuid
import warnings

from ._reading import _check_codepage, _reading_locale, read
from ._sheet import CELL_TYPES

#: The columns of the cells table, in their order.
CELL_COLUMNS = ("path", "column", "row", "type", "value", "text", "date")
#: The columns of the failures table.
FAILURE_COLUMNS = ("path", "error")

#: Sheets a partition holds by default: a few hundred thousand cells for sheets of common
#: size, small enough for a worker to hold several partitions at once, large enough that the
#: scheduler's cost per task (about a millisecond) is nothing beside the reading.
BLOCKSIZE = 100

# The latest midnight datetime64[ns] holds; a later date is NaT, as Sheet.to_pandas has it.
_LAST_DAY_HELD = datetime.date(2262, 4, 11)


def _dask():
    try:
        import dask
        import dask.dataframe
    except ImportError as error:
        raise ImportError("wksreader.dask needs Dask (Debian: apt install python3-dask "
                          "python3-distributed)") from error
    return dask


def _pandas():
    import numpy
    import pandas

    return numpy, pandas


def _cells_frame(columns):
    """The cells table of a partition from its column lists, with the dtypes every partition
    and the meta share: whatever a partition holds (no date, no text, no cell at all), its
    dtypes are these, so Dask never reads one to learn them."""
    numpy, pandas = _pandas()
    paths, column_numbers, rows, types, values, texts, dates = columns
    types_dtype = pandas.CategoricalDtype(CELL_TYPES)
    codes = numpy.array([CELL_TYPES.index(kind) for kind in types], dtype=numpy.int8)
    # Converted from days, as datetime64[ns] would wrap a later date round silently.
    days = numpy.array([numpy.datetime64(day, "D") if day is not None and day <= _LAST_DAY_HELD
                        else numpy.datetime64("NaT") for day in dates], dtype="datetime64[D]")
    return pandas.DataFrame({
        "path": pandas.Series(paths, dtype=object),
        "column": numpy.array(column_numbers, dtype=numpy.int32),
        "row": numpy.array(rows, dtype=numpy.int32),
        "type": pandas.Categorical.from_codes(codes, dtype=types_dtype),
        "value": numpy.array(values, dtype=numpy.float64),
        "text": pandas.Series(texts, dtype=object),
        "date": days.astype("datetime64[ns]"),
    })


def _failures_frame(paths, errors):
    _, pandas = _pandas()
    return pandas.DataFrame({"path": pandas.Series(paths, dtype=object),
                             "error": pandas.Series(errors, dtype=object)})


def _read_block(base, paths, locale, codepage):
    """One partition: the cells of each sheet in paths, in order, and a failure row for each
    sheet that could not be read. Runs on a worker, which opens the files itself (a relative
    path is the caller's, under base). A sheet's failure is a row, so one bad file in an
    archive never fails the task and with it the whole computation."""
    # A locale or code page this worker lacks reads no sheet at all: that fails the task,
    # naming what is missing, rather than making every sheet a failure. Its warnings were
    # given once, on the calling machine.
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")
        _check_codepage(codepage, _reading_locale(locale))
    columns = tuple([] for _ in CELL_COLUMNS)
    paths_of, column_numbers, rows, types, values, texts, dates = columns
    failed, errors = [], []
    for path in paths:
        try:
            sheet = read(os.path.join(base, path), locale=locale, codepage=codepage)
            cells = sheet.cells
        except Exception as error:  # whatever stopped this sheet is its row, not the task's end
            failed.append(path)
            errors.append(f"{type(error).__name__}: {error}")
            continue
        for cell in cells:
            paths_of.append(path)
            column_numbers.append(cell.column)
            rows.append(cell.row)
            types.append(cell.type)
            values.append(cell.value if cell.type in ("number", "formula") else math.nan)
            texts.append(cell.text)
            dates.append(cell.date)
        del sheet, cells
    return _cells_frame(columns), _failures_frame(failed, errors)


def _sheet_paths(paths):
    """The paths a read_cells argument names: a pattern's matches, sorted so that the same
    archive always makes the same partitions, or the given paths as they are."""
    if isinstance(paths, (str, os.PathLike)):
        pattern = os.fspath(paths)
        found = sorted(glob.glob(pattern, recursive=True))
        if not found:
            raise FileNotFoundError(f"no file matches {pattern!r}")
        return found
    listed = [os.fspath(path) for path in paths]
    for path in listed:
        if not isinstance(path, str):
            raise TypeError(f"a path is a str or os.PathLike naming one, not {path!r}")
    return listed


def read_cells(paths, *, locale=None, codepage="cp1252", blocksize=BLOCKSIZE):
    """Every cell of every sheet in paths, as a Dask table, and the sheets that could not be
    read, as a second one: ``cells, failures = read_cells("archive/**/*.wks")``.

    paths: a glob pattern (``**`` matches folders at any depth; the matches are sorted, and a
    pattern matching no file raises FileNotFoundError) or a list of paths. The pattern is
    expanded here, so this machine must see the files; a list may name files only the
    workers see. Only the names travel to the workers, which open the files themselves: a
    relative path is taken under this process's working directory, wherever a worker runs,
    so the archive must be at the same place on every machine (a shared file system).

    locale, codepage: as wksreader.read has them, for every sheet ("" is each worker's own
    environment). They are checked here,
    as read() checks them (ValueError), and its warning of misread locale characters is
    given here, once; a worker that lacks the locale fails its task, naming it.

    blocksize: the most sheets a partition holds (consecutive paths).

    cells has one row per cell, in each sheet's delivery order, sheets in the order of
    paths: path (as given or matched), column and row (1-based, int32), type (a categorical
    of "blank", "text", "number", "formula" and "error"), value (the file's double for a
    number or formula cell, NaN for every other), text (what the reader renders, None
    where the cell has none) and date (datetime64[ns], the cell's date at midnight; NaT
    where it has none or where it lies beyond 2262-04-11). A sheet without cells has no
    row, and no failure.

    failures has one row per sheet that could not be read: path, and error, the exception's
    name and message ("NotAWorksSheet: ...", "FileNotFoundError: ..."). A failed sheet
    never fails a task, and never drops out without its row.

    Both tables come from the same tasks, one per partition, which read each sheet once and
    give both its cells and its failure: compute them together (``dask.compute(...,
    failures)``, or write_csv) and every sheet is read once. Computed apart, each sheet is
    read once for each. The dtypes are fixed in advance; nothing is read until computed.
    Warnings of a sheet that may be another program's go to the worker's log.
    """
    dask = _dask()
    dd = dask.dataframe

    if isinstance(blocksize, bool) or not isinstance(blocksize, int):
        raise TypeError(f"blocksize is a whole number of sheets, not {type(blocksize).__name__}")
    if blocksize < 1:
        raise ValueError(f"blocksize is at least 1 sheet, not {blocksize}")
    locale = _reading_locale(locale)
    _check_codepage(codepage, locale)
    sheets = _sheet_paths(paths)
    base = os.getcwd()

    read_block = dask.delayed(_read_block, nout=2, pure=False)
    blocks = [read_block(base, sheets[start:start + blocksize], locale, codepage)
              for start in range(0, len(sheets), blocksize)]
    if not blocks:  # an empty list: tables of no partition are no use to Dask
        blocks = [read_block(base, [], locale, codepage)]
    empty = tuple([] for _ in CELL_COLUMNS)
    cells = dd.from_delayed([cells for cells, _ in blocks], meta=_cells_frame(empty),
                            prefix="wks-cells")
    failures = dd.from_delayed([failed for _, failed in blocks], meta=_failures_frame([], []),
                               prefix="wks-failures")
    return cells, failures


def _write_partition(cells, failures, cells_target, failures_target, options):
    """Writes one partition's two files, each under a temporary name renamed into place when
    whole: the failures first, then the cells, whose file in place says the partition is
    done. A run stopped in the middle leaves no file under a partition's name."""
    for frame, target in ((failures, failures_target), (cells, cells_target)):
        folder, name = os.path.split(target)
        temporary = os.path.join(folder, f".{name}.{uuid.uuid4().hex}.tmp")
        try:
            frame.to_csv(temporary, index=False, **options)
            os.replace(temporary, target)
        except BaseException:
            if os.path.exists(temporary):
                os.remove(temporary)
            raise
    return cells_target


def partition_files(directory, number):
    """The two files write_csv writes partition number to: its cells and its failures."""
    return (os.path.join(directory, f"cells-{number:05d}.csv"),
            os.path.join(directory, f"failures-{number:05d}.csv"))


def write_csv(cells, failures, directory, **options):
    """Writes each partition of cells, and of failures, to CSV files of its own in directory
    (made when missing): ``cells-00000.csv`` and ``failures-00000.csv`` for the first, and so
    on, leaving alone every partition whose cells file is in place. A stopped run, run again
    on the same paths (the same pattern over the same archive, the same list), goes on where
    it stopped: each file is renamed into place only when whole. Both tables come from one
    read_cells call; each sheet left to write is read once. The workers write the files, so
    directory must be at the same place on every machine; a relative one is taken under this
    process's working directory.

    options go to pandas.DataFrame.to_csv (index is never written). Returns the numbers of
    the partitions written, computed with the current scheduler (a connected Client's).
    Read a file back with ``pandas.read_csv(f, parse_dates=["date"],
    float_precision="round_trip")`` for the file's exact doubles.
    """
    dask = _dask()

    if cells.npartitions != failures.npartitions:
        raise ValueError("cells and failures come from one read_cells call, partition for partition")
    options.pop("index", None)
    directory = os.path.abspath(os.fspath(directory))
    os.makedirs(directory, exist_ok=True)
    write = dask.delayed(_write_partition, pure=False)
    todo, writes = [], []
    for number, (cell_part, failure_part) in enumerate(zip(cells.to_delayed(), failures.to_delayed())):
        cells_target, failures_target = partition_files(directory, number)
        if os.path.exists(cells_target):
            continue
        todo.append(number)
        writes.append(write(cell_part, failure_part, cells_target, failures_target, options))
    dask.compute(*writes)
    return todo


def _written(directory, prefix):
    """The files of one table that write_csv wrote to directory, in the order of their
    partitions; a temporary file a stopped run left is none of them."""
    named = []
    for path in glob.glob(os.path.join(glob.escape(directory), f"{prefix}-*.csv")):
        number = os.path.basename(path)[len(prefix) + 1:-len(".csv")]
        if number.isdigit():
            named.append((int(number), path))
    return [path for _, path in sorted(named)]


def read_csv(directory):
    """The cells and failures write_csv wrote to directory, as Dask tables of read_cells's
    columns and dtypes, a partition per file: values as the exact doubles written, a text of
    "NA" or "null" as that text, a cell without text with "" (CSV has no None). Raises
    FileNotFoundError when directory holds no cells file."""
    dd = _dask().dataframe
    _, pandas = _pandas()
    directory = os.fspath(directory)
    cells_files, failures_files = _written(directory, "cells"), _written(directory, "failures")
    if not cells_files:
        raise FileNotFoundError(f"{directory!r} holds no cells file write_csv writes")
    # A file is one partition: split at line ends, a quoted text holding one would break.
    texts = dict(blocksize=None, keep_default_na=False)
    cells = dd.read_csv(
        cells_files, **texts, na_values={"value": [""], "date": [""]}, parse_dates=["date"],
        float_precision="round_trip",
        dtype={"path": object, "column": "int32", "row": "int32",
               "type": pandas.CategoricalDtype(CELL_TYPES), "value": "float64", "text": object},
    )
    failures = dd.read_csv(failures_files, **texts, dtype={"path": object, "error": object})
    return cells, failures
