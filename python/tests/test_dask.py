"""wksreader.dask: an archive read by the workers of a cluster into one table of cells and one
of failures, written per partition to CSV, resumed, and read back."""

import datetime
import json
import math
import os
import pathlib
import subprocess
import sys
import time

import pytest

dask = pytest.importorskip("dask")
distributed = pytest.importorskip("distributed")

import pandas as pd  # noqa: E402

import wksreader  # noqa: E402
import wksreader.dask  # noqa: E402
from conftest import SheetBytes  # noqa: E402

SHEETS = 200
BLOCKSIZE = 16


def archive_sheet(number):
    """Sheet number of the archive: a text, numbers of several formats, a formula, a date and
    a blank, with a count of rows of its own; now and then texts CSV must quote or could take
    for a missing value."""
    rows = 2 + number % 5
    sheet = SheetBytes(extent=(4, max(rows + 1, 4)))
    sheet.text(1, 1, f'Sheet {number}, "quoted"')
    for row in range(2, rows + 2):
        sheet.number(1, row, number + row / 3, code=(None, 2, 3, 4)[row % 4])
    sheet.formula(2, 2, number * 0.1 + 0.2)
    sheet.number(3, 2, 36526 + number, code=11)
    sheet.blank(4, rows + 1)
    if number % 50 == 0:
        sheet.text(2, 3, "NA")
        sheet.text(2, 4, "two\nlines")
    return sheet.bytes()


def sheet_name(number):
    """Sheets lie at three depths, so the pattern's ** must match none, one and two folders."""
    folder = ("", f"a{number % 4}/", f"a{number % 4}/b/")[number % 3]
    return f"archive/{folder}sheet-{number:03d}.wks"


BROKEN = "archive/a1/broken.wks"
# The last midnight datetime64[ns] holds.
LAST_DAY_HELD = datetime.date(2262, 4, 11)


@pytest.fixture(scope="module")
def archive(tmp_path_factory):
    """The folder holding archive/: SHEETS sheets and one file that is no sheet."""
    root = tmp_path_factory.mktemp("dask-archive")
    for number in range(SHEETS):
        path = root / sheet_name(number)
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_bytes(archive_sheet(number))
    (root / BROKEN).write_bytes(b"a text file, no records\n")
    return root


def expected_cells(root, names):
    """The cells wksreader.read gives of each file, as rows of the cells table."""
    rows = []
    for name in names:
        try:
            sheet = wksreader.read(root / name)
        except wksreader.NotAWorksSheet:
            continue
        for cell in sheet.cells:
            value = cell.value if cell.type in ("number", "formula") else None
            date = cell.date if cell.date is None or cell.date <= LAST_DAY_HELD else None
            rows.append((name, cell.column, cell.row, cell.type, value, cell.text, date))
    return rows


def cell_rows(frame):
    """A cells table's rows, comparable with expected_cells: NaN values and NaT dates None."""
    return [(path, column, row, kind, None if math.isnan(value) else value, text,
             None if pd.isna(date) else date.date())
            for path, column, row, kind, value, text, date in frame.itertuples(index=False)]


def without_none_texts(rows):
    """CSV has no None: a cell without text reads back with ""."""
    return [row[:5] + ("" if row[5] is None else row[5],) + row[6:] for row in rows]


def scheduler_address(address_file, scheduler, log_file):
    """The address the scheduler writes to its file once it listens."""
    deadline = time.monotonic() + 30
    while time.monotonic() < deadline:
        assert scheduler.poll() is None, log_file.read_text()
        try:
            return json.loads(address_file.read_text())["address"]
        except (OSError, ValueError, KeyError):  # not there yet, or half written
            time.sleep(0.1)
    raise AssertionError("the scheduler wrote no address:\n" + log_file.read_text())


@pytest.fixture(scope="module")
def scheduler(tmp_path_factory):
    """A scheduler and two workers, started with the commands at-scale.md gives for each
    machine, here as local processes on the loopback; the address a Client connects to."""
    place = tmp_path_factory.mktemp("dask-cluster")
    # The workers run in folders of their own, and import the package from the same build.
    environment = dict(os.environ)
    package_root = str(pathlib.Path(wksreader.__file__).resolve().parents[1])
    paths = environment.get("PYTHONPATH", "").split(os.pathsep)
    environment["PYTHONPATH"] = os.pathsep.join([package_root, *filter(None, paths)])
    dask_command = [sys.executable, "-m", "dask"]  # the dask command of this interpreter
    log_file, address_file = place / "cluster.log", place / "scheduler.json"
    processes = []
    with open(log_file, "wb") as log:
        def start(arguments, cwd):
            processes.append(subprocess.Popen(dask_command + arguments, cwd=cwd, env=environment,
                                              stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT))
        try:
            start(["scheduler", "--host", "127.0.0.1", "--port", "0", "--no-dashboard",
                   "--scheduler-file", str(address_file)], place)
            address = scheduler_address(address_file, processes[0], log_file)
            for number in range(2):
                folder = place / f"worker-{number}"
                folder.mkdir()
                start(["worker", address, "--nthreads", "1", "--no-dashboard", "--death-timeout", "60",
                       "--local-directory", str(folder)], folder)
            with distributed.Client(address, timeout=30) as client:
                client.wait_for_workers(2, timeout=60)
            yield address
        finally:
            for process in reversed(processes):
                process.terminate()
            for process in reversed(processes):
                try:
                    process.wait(timeout=20)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()


def test_archive_read_by_two_workers_written_resumed_and_read_back(archive, scheduler, tmp_path, monkeypatch):
    names = sorted([sheet_name(number) for number in range(SHEETS)] + [BROKEN])
    expected = expected_cells(archive, names)
    assert any(row[6] is not None for row in expected)  # the dates are there to compare
    monkeypatch.chdir(archive)  # the recipe's relative pattern; the workers run elsewhere
    out = tmp_path / "out"

    # The recipe of docs/at-scale.md.
    client = distributed.Client(scheduler)
    try:
        cells, failures = wksreader.dask.read_cells("archive/**/*.wks", blocksize=BLOCKSIZE)
        written = wksreader.dask.write_csv(cells, failures, out)

        assert cells.npartitions == failures.npartitions == math.ceil(len(names) / BLOCKSIZE)
        assert written == list(range(cells.npartitions))
        assert len(client.scheduler_info()["workers"]) == 2
        got, failed = dask.compute(cells, failures)
        assert list(got.dtypes) == list(cells.dtypes)
        assert cell_rows(got) == expected
        assert list(failed["path"]) == [BROKEN]
        assert failed["error"].iloc[0].startswith("NotAWorksSheet: ")

        back, back_failed = dask.compute(*wksreader.dask.read_csv(out))
        assert list(back.dtypes) == list(cells.dtypes)
        assert cell_rows(back) == without_none_texts(expected)
        assert back_failed.values.tolist() == failed.values.tolist()

        # A run stopped after some partitions: one cells file missing, a temporary file
        # left. The rerun writes that partition only, and the whole reads back the same.
        (out / "cells-00003.csv").unlink()
        (out / ".cells-00005.csv.0123.tmp").write_text("path\nhalf a")
        kept = {path.name: path.stat().st_mtime_ns for path in out.glob("*-*.csv") if "00003" not in path.name}
        assert wksreader.dask.write_csv(cells, failures, out) == [3]
        assert {name: (out / name).stat().st_mtime_ns for name in kept} == kept
        back, back_failed = dask.compute(*wksreader.dask.read_csv(out))
        assert cell_rows(back) == without_none_texts(expected)
        assert back_failed.values.tolist() == failed.values.tolist()

        # Without resuming, as the recipe's note has it: Dask's own writer, computed with the
        # failures so that every sheet is read once.
        _, failed_again = dask.compute(cells.to_csv(str(tmp_path / "plain" / "cells-*.csv"), index=False,
                                                    compute=False), failures)
        assert len(list((tmp_path / "plain").glob("cells-*.csv"))) == cells.npartitions
        assert failed_again.values.tolist() == failed.values.tolist()
    finally:
        client.close()


def test_failed_sheets_are_rows_and_nothing_is_read_before_compute(tmp_path, monkeypatch):
    # A date of 2447, beyond what datetime64[ns] holds, is NaT.
    good = SheetBytes(extent=(2, 2)).text(1, 1, "one").number(2, 2, 2.5, code=11)
    good = good.number(1, 2, 200000, code=11).bytes()
    cases = {  # name: (bytes, or None for no file; the error its failure names, or None)
        "good.wks": (good, None),
        "empty.wks": (SheetBytes().bytes(), None),  # a sheet without cells: no row, no failure
        "refused.wks": (b"not a sheet", "NotAWorksSheet: "),
        "missing.wks": (None, "FileNotFoundError: "),
        "folder.wks": ("folder", "IsADirectoryError: "),
    }
    paths = [str(tmp_path / name) for name in cases]
    # The tables are made before any file exists: nothing is read to learn their dtypes.
    cells, failures = wksreader.dask.read_cells(paths, blocksize=2)
    for name, (content, _) in cases.items():
        if content == "folder":
            (tmp_path / name).mkdir()
        elif content is not None:
            (tmp_path / name).write_bytes(content)

    reads = []
    real_read = wksreader.dask.read

    def counted_read(path, **options):
        reads.append(path)
        return real_read(path, **options)

    monkeypatch.setattr(wksreader.dask, "read", counted_read)
    got, failed = dask.compute(cells, failures, scheduler="sync")
    assert sorted(reads) == sorted(paths)  # both tables, each sheet read once

    assert cell_rows(got) == expected_cells(tmp_path, paths[:2])  # good.wks, then empty.wks
    named = [(str(tmp_path / name), error) for name, (_, error) in cases.items() if error is not None]
    assert [path for path, _ in failed.values] == [path for path, _ in named]
    for (_, error), (_, prefix) in zip(failed.values, named):
        assert error.startswith(prefix)
    # Every partition, whatever it holds (cells and no failure, failures and no cell), has the
    # tables' dtypes.
    for table, parts in ((cells, cells.to_delayed()), (failures, failures.to_delayed())):
        for part in dask.compute(*parts, scheduler="sync"):
            assert list(part.dtypes) == list(table.dtypes)

    cells, failures = wksreader.dask.read_cells([])
    got, failed = dask.compute(cells, failures, scheduler="sync")
    assert got.empty and failed.empty and list(got.dtypes) == list(cells.dtypes)


@pytest.mark.parametrize("arguments,error", [
    (dict(paths="no-such-folder/**/*.wks"), FileNotFoundError),
    (dict(paths=[], blocksize=0), ValueError),
    (dict(paths=[], blocksize=2.5), TypeError),
    (dict(paths=[], codepage="no-such-code-page"), ValueError),
    (dict(paths=[], locale="xx_NO.SUCH-LOCALE"), ValueError),
    (dict(paths=[b"bytes.wks"]), TypeError),
], ids=["no match", "no sheets a partition", "half a sheet", "code page", "locale", "bytes path"])
def test_refused_arguments_raise_at_once(arguments, error, tmp_path, monkeypatch):
    monkeypatch.chdir(tmp_path)
    paths = arguments.pop("paths")
    with pytest.raises(error):
        wksreader.dask.read_cells(paths, **arguments)
