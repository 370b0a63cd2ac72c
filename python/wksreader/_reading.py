"""Reading a source through the module, as wkscat does."""

import os
import warnings

from . import _native
from ._sheet import Cell, Sheet, cell_from_tuple

#: Raised for a sheet the reader refuses: not a Works spreadsheet of version 3 or later,
#: or a sheet that ends before any cell.
NotAWorksSheet = _native.NotAWorksSheet
NotAWorksSheet.__module__ = "wksreader"
NotAWorksSheet.__qualname__ = "NotAWorksSheet"

# The module ships inside the package, beside the extension.
_MODULE = _native.Module(os.path.join(os.path.dirname(os.path.abspath(__file__)), "libwksreader.so"))

# Read at a time from a file object.
_CHUNK = 1 << 20


def _check_codepage(codepage, locale):
    if not isinstance(codepage, str):
        raise TypeError("codepage names a code page, such as 'cp1252' or 'cp850'")
    # As wkscat warns: raises ValueError for a name no decoder knows.
    for line in _native.misread_locale_characters(locale, codepage):
        warnings.warn(line, stacklevel=3)


def _read_file_object(source):
    # The stream bounds an input as wkscat does; one byte beyond the bound is enough to say
    # the input is too long.
    chunks, size = [], 0
    while size <= _native.MAX_INPUT_BYTES:
        chunk = source.read(min(_CHUNK, _native.MAX_INPUT_BYTES + 1 - size))
        if not chunk:
            break
        if not isinstance(chunk, (bytes, bytearray)):
            raise TypeError("a file object opened in binary mode is expected")
        chunks.append(chunk)
        size += len(chunk)
    return b"".join(chunks)


def _with_source(source, use):
    """Calls use(native source): a descriptor for a path (opened here, so a missing or
    unreadable file raises its usual OSError), the bytes of a bytes-like object, or what a
    binary file object holds from its position to its end."""
    if isinstance(source, (str, os.PathLike)):
        with open(source, "rb") as file:
            return use(file.fileno())
    if isinstance(source, (bytes, bytearray, memoryview)):
        return use(source)
    if hasattr(source, "read"):
        return use(_read_file_object(source))
    raise TypeError(f"a path, bytes or a binary file object is expected, not {type(source).__name__}")


def read(source, *, locale=None, codepage="cp1252") -> Sheet:
    """Reads a whole sheet.

    source: a path, bytes (or another bytes-like object) or a binary file object (read from
    its position to its end). locale: the locale whose currency symbol, separators and AM/PM
    designators the module renders numbers with: None for the defaults ($ , . AM PM, as
    wkscat --locale C), "" for the user's environment, or a name such as "de_DE.UTF-8"; it is
    set on the calling thread only, for the reading. codepage: the code page of the file's
    texts, as wkscat's --codepage names it (cp1252, cp850, cp1251, ...); with one other than
    Windows-1252, a warning tells of each locale character it would misread, as wkscat's.

    The cells' texts are what the module renders ("$1,234.50 "), not typed numbers.

    Raises NotAWorksSheet (a ValueError) for a sheet the reader refuses, OSError when the
    source cannot be read, ValueError for an unknown locale or code page. The GIL is released
    while the module reads.
    """
    _check_codepage(codepage, locale)
    return Sheet(*_with_source(source, lambda native: _native.read(_MODULE, native, locale, codepage)))


class CellIterator:
    """The cells of a sheet in delivery order, a bounded number held at a time. Close it (or
    use it in a with statement) to stop reading early."""

    def __init__(self, stream):
        self._stream = stream
        self._batch = []
        self._at = 0

    def __iter__(self):
        return self

    def __next__(self) -> Cell:
        if self._at == len(self._batch):
            if self._stream is None:
                raise StopIteration
            self._batch, self._at = self._stream.next(), 0
            if not self._batch:
                self.close()
                raise StopIteration
        values = self._batch[self._at]
        self._batch[self._at] = None  # the cell belongs to the caller from here
        self._at += 1
        return cell_from_tuple(values)

    def close(self):
        if self._stream is not None:
            self._stream.close()
            self._stream = None
        self._batch, self._at = [], 0

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def __del__(self):
        self.close()


def iter_cells(source, *, locale=None, codepage="cp1252") -> CellIterator:
    """Streams the cells of a sheet, for sheets too large to hold whole: the same source,
    locale and code page as read(), the same errors (a refused sheet raises here, at once).
    The texts are what the module renders, not typed numbers."""
    _check_codepage(codepage, locale)
    return CellIterator(
        _with_source(source, lambda native: _native.CellStream(_MODULE, native, locale, codepage))
    )
