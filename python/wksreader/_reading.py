"""Reading a source through libwks, with wkscat's locale, code pages and bounds."""

import contextlib
import errno
import io
import os
import stat
import threading
import warnings

from . import _native
from ._sheet import CELL_CLASSES, Cell, Sheet, warn_if_foreign

#: Raised for a file the reader refuses: not a Works spreadsheet of version 3 or later, or
#: no records at all. A sheet without cells is no such file: it reads as a Sheet without
#: cells.
NotAWorksSheet = _native.NotAWorksSheet
NotAWorksSheet.__module__ = "wksreader"
NotAWorksSheet.__qualname__ = "NotAWorksSheet"

# Read at a time from a file object.
_CHUNK = 1 << 20

# The forks this process is a child of. An iterator's reading belongs to the process that
# opened it: its native state, and a thread of the parent's that was taking a step at the
# fork, are no child's to go on with, so a child's use of one raises (a lock a parent's
# thread held would otherwise never be let go).
_forks = 0


def _after_fork_in_child():
    global _forks
    _forks += 1
    # The forking thread is the child's main thread, which runs its signal handlers.
    _native.note_main_thread()


os.register_at_fork(after_in_child=_after_fork_in_child)


def _reading_locale(locale):
    """The locale to read with. An environment that names a locale not installed here (a
    LANG carried over from another machine) reads with the defaults, as wkscat does; a
    locale named by the caller must exist."""
    if locale is not None and not isinstance(locale, str):
        raise TypeError("locale names a locale, such as 'de_DE.UTF-8', or is None")
    if "\0" in (locale or ""):
        raise ValueError("a locale name holds no NUL character")
    if locale == "" and not _native.has_locale(""):
        warnings.warn(
            "the environment names a locale that is not installed; reading with the defaults (C)",
            stacklevel=3,
        )
        return None
    return locale


def _check_codepage(codepage, locale):
    if not isinstance(codepage, str):
        raise TypeError("codepage names a code page, such as 'cp1252' or 'cp850'")
    if "\0" in codepage:
        # The decoder takes the name as a C string, which would end at the NUL.
        raise ValueError("a code page name holds no NUL character")
    if _native.names_the_guess(codepage):
        return  # the guess is warned of once it is made
    # As wkscat warns: raises ValueError for a name no decoder knows.
    for line in _native.misread_locale_characters(locale, codepage):
        warnings.warn(line, stacklevel=3)


def _buffer_of(source):
    """A view of source's bytes when it has the buffer protocol (bytes, array.array, a NumPy
    array, ...), else None."""
    try:
        return memoryview(source)
    except TypeError:
        return None


def _read_file_object(source):
    # The stream bounds an input as wkscat does; one byte beyond the bound is enough to say
    # the input is too long.
    chunks, size = [], 0
    while size <= _native.MAX_INPUT_BYTES:
        chunk = source.read(min(_CHUNK, _native.MAX_INPUT_BYTES + 1 - size))
        if chunk is None:
            # A non-blocking object with nothing to give for now: its end is yet to come, and
            # what came before is not the whole sheet.
            raise BlockingIOError(
                errno.EAGAIN, "the file object is non-blocking and has no bytes to give now"
            )
        if not chunk:
            break
        if not isinstance(chunk, (bytes, bytearray)):
            raise TypeError("a file object opened in binary mode is expected")
        chunks.append(chunk)
        size += len(chunk)
    return b"".join(chunks)


def _reads_its_descriptor(source):
    """Whether a binary file object reads the bytes of the descriptor it gives: only a file's
    own objects do. A compressed file's object or an archive member's is a binary file object
    too, and may give the descriptor of the file under it, whose bytes are not the ones it
    reads."""
    if type(source) in (io.BufferedReader, io.BufferedRandom):
        return type(source.raw) is io.FileIO
    return type(source) is io.FileIO


def _own_descriptor(source):
    """A descriptor of its own, with its own position, on the file a binary file object reads
    when that is a regular file read from its start; else None, and the object is read as a
    stream. Read through it, a file of any size takes no memory, and the object's own position
    cannot move under the reading."""
    if not _reads_its_descriptor(source):
        return None
    try:
        if source.tell() != 0:
            return None
        descriptor = source.fileno()
        if not stat.S_ISREG(os.fstat(descriptor).st_mode):
            return None
        # Opened anew rather than by dup(), whose descriptor shares the object's position.
        return os.open(f"/proc/self/fd/{descriptor}", os.O_RDONLY | os.O_CLOEXEC)
    except (OSError, ValueError):  # io.UnsupportedOperation is both
        return None


def _stream_descriptor(source):
    """(the descriptor, the bytes its buffer holds) of a binary file object that reads a
    pipe, a FIFO or a device, else None: such a stream is read through its descriptor as it
    goes, so that an iterator holds a bounded part of it. Its buffer's bytes are taken first
    (and the object is left at the end of them); a non-blocking one is read as a file object,
    which tells when it has nothing to give."""
    if not _reads_its_descriptor(source):
        return None
    try:
        descriptor = source.fileno()
        mode = os.fstat(descriptor).st_mode
        if stat.S_ISREG(mode) or not os.get_blocking(descriptor):
            return None
        # What the buffer read ahead, or one read of the stream when it holds nothing.
        buffered = source.peek(1) if hasattr(source, "peek") else b""
        return descriptor, source.read(len(buffered))
    except (OSError, ValueError):  # io.UnsupportedOperation is both
        return None


def _name_of(source):
    """The file name a failed read of source is told with: a path's, or a file object's."""
    name = source if isinstance(source, (str, os.PathLike)) else getattr(source, "name", None)
    return name if isinstance(name, (str, bytes, os.PathLike)) else None


@contextlib.contextmanager
def _naming_failures(path):
    """Gives a failed read of path the file name, as Python's own reads give it: the native
    side reads a descriptor and knows no name."""
    try:
        yield
    except OSError as error:
        if path is None or error.filename is not None or error.errno is None:
            raise
        raise OSError(error.errno, error.strerror, os.fspath(path)) from None


def _with_source(source, use, streams=False):
    """Calls use(native source): a descriptor for a path (opened here, so a missing or
    unreadable file raises its usual OSError), a view of a bytes-like object, or what a
    binary file object holds from its position to its end (with streams, a stream's object
    as _stream_descriptor gives it)."""
    if isinstance(source, (str, os.PathLike)):
        with open(source, "rb") as file:
            with _naming_failures(_name_of(source)):
                return use(file.fileno())
    descriptor = _own_descriptor(source)
    if descriptor is not None:
        try:
            with _naming_failures(_name_of(source)):
                result = use(descriptor)
        finally:
            os.close(descriptor)
        source.seek(0, io.SEEK_END)  # where reading it to its end would leave it
        return result
    if isinstance(source, io.TextIOBase):
        # Refused before any read: a first read would decode the sheet's bytes as text.
        raise TypeError("a file object opened in binary mode is expected ('rb'), not a text one")
    stream = _stream_descriptor(source) if streams else None
    if stream is not None:
        with _naming_failures(_name_of(source)):
            return use(stream)
    view = None if hasattr(source, "read") else _buffer_of(source)
    if view is not None:
        with view:
            return use(view)
    if hasattr(source, "read"):
        return use(_read_file_object(source))
    raise TypeError(f"a path, bytes or a binary file object is expected, not {type(source).__name__}")


def read(source, *, locale=None, codepage="cp1252") -> Sheet:
    """Reads a sheet.

    source: a path, bytes (or any other object with the buffer protocol: bytearray,
    memoryview, array.array; its bytes in their logical order) or a binary file object (read
    from its position to its end, and left there; one of a regular file at its start is read
    through a descriptor of its own, never held in memory). locale: the locale whose currency
    symbol, separators and AM/PM designators the texts of numbers are rendered with: None for
    the defaults ($ , . AM PM, as wkscat --locale C), "" for the user's environment (the
    defaults, with a warning, when it names a locale not installed here, as wkscat does), or
    a name such as "de_DE.UTF-8"; it is read on the calling thread only, never set for the
    process. codepage: the code page of the file's texts, as wkscat's --codepage names it
    (cp1252, cp850, cp1251, ...), or "auto": the page the texts look written in, guessed as
    wkscat --codepage auto guesses it, from a reading of the cells here (Windows-1252 when
    too few bytes lie beyond ASCII or no guess is confident; Sheet.codepage names the page
    taken); with one other than Windows-1252, a warning tells of each locale character it
    would misread, as wkscat's.

    The sheet's settings are read here, its cells when they are first asked for (Sheet says
    how). A file that looks like another program's worksheet in the same record framing is
    read with a UserWarning saying so: here when it holds no Works version record, when its
    cells are read when some lie outside the extent its own sheet record declares. A sheet
    without cells is a Sheet without cells.

    Raises NotAWorksSheet (a ValueError) for a file the reader refuses, OSError when the
    source cannot be read, ValueError for an unknown locale or code page, KeyboardInterrupt
    when Ctrl-C stops a reading (one that waits on a pipe, or a long one: the thread that
    runs signal handlers looks for them every 20 ms while it reads), here or where the
    cells are read. The GIL is released while the file is read.
    """
    locale = _reading_locale(locale)
    _check_codepage(codepage, locale)
    lazy = _with_source(source, lambda native: _native.read(native, locale, codepage))
    if _native.names_the_guess(codepage):
        for line in _native.misread_locale_characters(locale, lazy.codepage):
            warnings.warn(line, stacklevel=2)
    name = _name_of(source)
    if not lazy.has_version_record:
        warn_if_foreign((False, 0, 0, 0), name, stacklevel=2)
    return Sheet(lazy, name)


class CellIterator:
    """The cells of a sheet in delivery order, a bounded number held at a time. Close it (or
    use it in a with statement) to stop reading early. Threads may share one: each cell goes
    to one of them."""

    def __init__(self, stream, name=None):
        self._stream = stream
        self._name = name  # the file's, for a failed read and a warning
        self._forks = _forks
        self._batch = []
        self._at = 0
        # Taking the next batch lets the GIL go; another thread in a step meanwhile would
        # take one too, and one of the two would be lost.
        self._lock = threading.Lock()
        # Warned once of each sign that the file may be another program's: of a missing
        # version record at once, of cells outside the extent when the first of them comes.
        self._warned_version = self._warned_outside = False
        self._warn_if_foreign(stacklevel=3)

    def __iter__(self):
        return self

    def __next__(self) -> Cell:
        if self._forks != _forks:
            self._abandon()
            raise RuntimeError(
                "this cell iterator was opened before the process forked: its reading is the "
                "parent's, and a forked child opens the sheet again with iter_cells()")
        with self._lock:
            return self._next()

    def _next(self) -> Cell:
        if self._at == len(self._batch):
            if self._stream is None:
                raise StopIteration
            with _naming_failures(self._name):
                self._batch = self._stream.next()
            self._at = 0
            if not self._batch:
                self._release()
                raise StopIteration
            self._warn_if_foreign(stacklevel=3)
        cell = self._batch[self._at]
        self._batch[self._at] = None  # the cell belongs to the caller from here
        self._at += 1
        return cell

    def _warn_if_foreign(self, stacklevel):
        if self._stream is None:
            return
        has_version_record, outside, columns, rows = self._stream.foreign_signs
        if not has_version_record and not self._warned_version:
            self._warned_version = True
            warn_if_foreign((False, 0, 0, 0), self._name, stacklevel=stacklevel + 1)
        if outside and not self._warned_outside:
            self._warned_outside = True
            warn_if_foreign((True, outside, columns, rows), self._name, stacklevel=stacklevel + 1)

    def close(self):
        if self._forks != _forks:
            self._abandon()
            return
        with self._lock:
            self._release()

    def _abandon(self):
        """In a forked child: drops what the parent's reading held, without the lock, which a
        thread of the parent's may have held at the fork, and without the native stream's
        close, which waits for a step such a thread was taking."""
        self._stream = None
        self._batch, self._at = [], 0

    def _release(self):
        """Closes the stream and drops what is held; called with the lock held."""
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
    locale and code page as read(), the same cells, the same errors (a refused sheet raises
    here, at once) and warnings; codepage="auto" reads the sheet twice, the first time for
    the guess, and so raises ValueError for a pipe or a FIFO. A bounded part of the input is
    held, whatever it is: a file object of a pipe, a FIFO or a device is read through its
    descriptor as the cells are asked for (its buffer's bytes first), and left where the
    reading stopped; a non-blocking one, and any other file object that is no regular
    file's (a compressed file's, an archive member's), is read whole first, as read() reads
    it.

    The iterator belongs to the process that opened it: in a child forked after that, its
    use raises RuntimeError, and the child opens the sheet again."""
    locale = _reading_locale(locale)
    _check_codepage(codepage, locale)
    return CellIterator(
        _with_source(source, lambda native: _native.CellStream(native, locale, codepage, CELL_CLASSES),
                     streams=True),
        _name_of(source),
    )
