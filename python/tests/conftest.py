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


def number_cells_sheet(cells):
    """A sheet of number cells at the given 1-based (column, row), in the records a Works
    file uses."""
    def record(kind, body):
        return struct.pack("<HH", kind, len(body)) + body

    parts = [record(0x0000, bytes([4, 4])), record(0x5405, bytes([0, 4 << 2]))]
    for column, row in cells:
        value = row * 1.5 + column
        parts.append(record(0x000E, struct.pack("<BBHHd", column - 1, 0, row - 1, 0, value)))
    parts.append(record(0x0001, b""))
    return b"".join(parts)


def number_sheet(columns, rows):
    """A sheet of number cells, columns x rows of them."""
    return number_cells_sheet((c, r) for r in range(1, rows + 1) for c in range(1, columns + 1))
