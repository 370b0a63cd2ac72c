#!/usr/bin/env python3
"""End-to-end tests of wkscat on the jobs around an archive, one group per run:

  inputs    standard input, pipes and FIFOs; --files-from lists, line or NUL separated
  outputs   an existing output or an input never replaced unasked; --relative; resuming
            with --skip-existing; no partial output after a full disk or a stop request
  failures  a sheet read while the heap ran out fails; an input of 2 GiB or more meets
            the input bound
  csv       empty rows of a one-column grid, --delimiter, --bom, --values, a lone far cell
  messages  --version, --quiet, control characters in file names

Exit status 77 tells CTest that a group was skipped.
"""

import argparse
import csv
import io
import os
import resource
import shutil
import signal
import socket
import stat
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from e2e import EMPTY_NOTE, EMPTY_SHEETS, REFUSAL, RUN_TIMEOUT, SKIP, Failures  # noqa: E402


def command(args, cmdline):
    # wkscat.exe refuses --locale: the module reads the prefix's regional settings, which are
    # the C defaults here.
    locale = [] if args.wine else ["--locale", "C"]
    return (["wine"] if args.wine else []) + [args.wkscat] + locale + cmdline


def run(args, cmdline, cwd, stdin=b"", **extra):
    done = subprocess.run(command(args, cmdline), cwd=cwd, input=stdin, capture_output=True,
                          timeout=RUN_TIMEOUT, **extra)
    stderr = done.stderr.decode("utf-8", "replace")
    # Windows joins paths with backslashes and ends console lines with CR LF.
    if args.wine:
        stderr = stderr.replace("\\", "/").replace("\r\n", "\n")
    return done.returncode, done.stdout, stderr


def read(path):
    with open(path, "rb") as f:
        return f.read()


def expected(args, name):
    return read(os.path.join(args.expected, name))


def workspace(args):
    """A fresh directory holding a/ with every fixture, and the generated ones in g/."""
    work = tempfile.mkdtemp(prefix="wkscat-archive-")
    shutil.copytree(args.fixtures, os.path.join(work, "a"))
    os.mkdir(os.path.join(work, "g"))
    subprocess.run((["wine"] if args.wine else []) + [args.make_fixtures, "g"], cwd=work,
                   check=True, timeout=RUN_TIMEOUT, capture_output=True)
    return work


# ---- Inputs ------------------------------------------------------------------------------

def group_inputs(args, failures, work):
    render = read(os.path.join(work, "a", "render.wks"))
    wanted = expected(args, "render.csv")
    # Standard input is read as bytes: texts.wks holds a CR LF and layout.wks a 0x1A, which
    # a read in text mode would change or stop at.
    cases = [("-", ["-"], "render"), ("no file names", [], "texts"),
             ("- -o FILE", ["-", "-o", "from-stdin.csv"], "layout"), ("- -o -", ["-", "-o", "-"], "render")]
    for what, cmdline, sheet in cases:
        status, stdout, stderr = run(args, cmdline, work,
                                     stdin=read(os.path.join(work, "a", sheet + ".wks")))
        if "from-stdin.csv" in cmdline:
            stdout = read(os.path.join(work, "from-stdin.csv")) if status == 0 else b""
        failures.check(status == 0 and stdout == expected(args, sheet + ".csv"),
                       f"{what} < {sheet}.wks: exit {status}, {stderr!r}")
    failures.check(not os.path.exists(os.path.join(work, "-")), "-o - made a file named -")

    if not args.wine:
        # A FIFO (what a process substitution names) cannot rewind.
        fifo = os.path.join(work, "pipe.wks")
        os.mkfifo(fifo)
        feeder = threading.Thread(target=lambda: open(fifo, "wb").write(render))
        feeder.start()
        status, stdout, stderr = run(args, ["pipe.wks"], work)
        feeder.join()
        failures.check(status == 0 and stdout == wanted, f"a FIFO: exit {status}, {stderr!r}")

        # Standard input closed: reading it fails at once, rather than reading whatever file
        # is opened next under its number.
        for cmdline, message in ((["-o", "closed.csv", "-"], "wkscat: -: cannot read it: "),
                                 (["--files-from", "-", "-o", "closed"], "wkscat: cannot read the file list -: ")):
            try:
                done = subprocess.run(command(args, cmdline), cwd=work, stdin=subprocess.DEVNULL,
                                      preexec_fn=lambda: os.close(0), capture_output=True, timeout=20)
                status, stderr = done.returncode, done.stderr.decode()
            except subprocess.TimeoutExpired:
                status, stderr = None, "(waited)"
            failures.check(status == 2 and stderr.startswith(message),
                           f"{' '.join(cmdline)} with standard input closed: exit {status}, {stderr!r}")

    # A name in the ANSI code page, as "dir /b" writes it: Windows cannot name a file by it,
    # and it fails alone.
    with open(os.path.join(work, "ansi.txt"), "wb") as f:
        f.write(b"caf\xe9.wks\na/texts.wks\n")
    status, _, stderr = run(args, ["--files-from", "ansi.txt", "-o", "ansi"], work)
    failure = "its name is not UTF-8" if args.wine else "cannot open it"
    failures.check(status == 2 and f"wkscat: caf\ufffd.wks: {failure}" in stderr
                   and stderr.endswith("wkscat: 1 converted, 1 failed\n" if args.wine else
                                       "wkscat: 1 converted, 1 unreadable\n")
                   and os.path.exists(os.path.join(work, "ansi", "texts.csv")),
                   f"a list's name not in UTF-8: exit {status}, {stderr!r}")

    # A list from find -print0 read without -0: its line holds NULs, and the name up to the
    # first NUL is another file than the one the whole line names.
    status, _, stderr = run(args, ["--files-from", "-", "-o", "nul-lines"], work,
                            stdin=b"a/render.wks\0a/layout.wks\0")
    failures.check(status == 2 and "holds a NUL byte" in stderr and "-0" in stderr
                   and os.listdir(os.path.join(work, "nul-lines")) == [],
                   f"a NUL-separated list read as lines: exit {status}, {stderr!r}, "
                   f"{os.listdir(os.path.join(work, 'nul-lines'))}")

    # A list as Windows editors save UTF-8 (a byte order mark first, CR LF line ends) with
    # an empty line, and failures among the files, read on several threads: every line of
    # standard error in the list's order.
    names = sorted(n for n in os.listdir(os.path.join(work, "a")) if n.endswith(".wks"))
    listed = []
    for name in names:
        listed += [f"a/{name}", f"a/missing-{name}"]
    with open(os.path.join(work, "list.txt"), "wb") as f:
        f.write(b"\xef\xbb\xbf" + ("\r\n".join(listed[:3]) + "\n\n" +
                                   "\n".join(listed[3:]) + "\n").encode())
    refused = [n for n in names if not os.path.exists(os.path.join(args.expected, n[:-4] + ".csv"))]
    for what, cmdline, stdin in (
            ("--files-from list.txt -j 3", ["--files-from", "list.txt", "-j", "3", "-o", "lines"], b""),
            ("-0 --files-from -", ["-0", "--files-from", "-", "-j", "2", "-o", "nuls"],
             b"\0".join(n.encode() for n in listed) + b"\0")):
        out = cmdline[-1]
        status, stdout, stderr = run(args, cmdline, work, stdin=stdin)
        lines = stderr.splitlines()
        failures.check(status == 2 and stdout == b"", f"{what}: exit {status}")
        # cyrillic.wks is noted as written in another code page.
        wanted_lines = [f"wkscat: {n}: " + (EMPTY_NOTE if n[2:] in EMPTY_SHEETS else "note: the texts "
                                            "look written in cp1251" if n == "a/cyrillic.wks" else "")
                        for n in listed if "missing" in n or n[2:] in refused + list(EMPTY_SHEETS)
                        + ["cyrillic.wks"]]
        failures.check(len(lines) == len(wanted_lines) + 1 and all(
            line.startswith(start) for line, start in zip(lines, wanted_lines)),
            f"{what}: standard error not in the list's order: {lines}")
        failures.check(lines[-1:] == [f"wkscat: {len(names) - len(refused)} converted, "
                                      f"{len(refused)} refused, {len(names)} unreadable"],
                       f"{what}: summary {lines[-1:]}")
        for name in names:
            if name not in refused:
                made = os.path.join(work, out, name[:-4] + ".csv")
                failures.check(os.path.exists(made) and read(made) == expected(args, name[:-4] + ".csv"),
                               f"{what}: {name} not converted as alone")


# ---- Outputs -----------------------------------------------------------------------------

def relative_through_link(args, failures, work):
    os.makedirs(os.path.join(work, "src", "sub"))
    os.makedirs(os.path.join(work, "linked"))
    os.mkdir(os.path.join(work, "elsewhere"))
    shutil.copy(os.path.join(work, "a", "texts.wks"), os.path.join(work, "src", "sub", "x.wks"))
    os.symlink(os.path.join("..", "elsewhere"), os.path.join(work, "linked", "src"))
    got, _, stderr = run(args, ["-o", "linked", "--relative", "src/sub/x.wks"], work)
    failures.check(got == 2 and "wkscat: src/sub/x.wks: its output would be written through the link "
                   "linked/src, which --relative does not follow" in stderr
                   and os.listdir(os.path.join(work, "elsewhere")) == [],
                   f"--relative through a link: exit {got}, {stderr!r}")


def appearing_while_converted(args, failures, work):
    """What comes under an output's name after it was looked at, while its input (a FIFO here)
    is read, is never replaced unasked, nor ever when it is one of the inputs."""
    sheet, texts = read(os.path.join(work, "a", "render.wks")), read(os.path.join(work, "a", "texts.wks"))
    wanted = expected(args, "render.csv")
    plain = lambda path: open(path, "wb").write(b"appeared\n")  # noqa: E731
    an_input = lambda path: os.link(os.path.join(work, "a", "texts.wks"), path)  # noqa: E731
    cases = (
        ("a file", plain, [], 2, "its output {out}/x.csv appeared while it was converted: not replaced",
         b"appeared\n"),
        ("a file, --overwrite", plain, ["--overwrite"], 0, None, wanted),
        ("an input", an_input, [], 2, "its output {out}/x.csv is one of the inputs", texts),
        ("an input, --overwrite", an_input, ["--overwrite"], 2, "its output {out}/x.csv is one of the inputs",
         texts),
    )
    for number, (what, put, flags, status, line, left) in enumerate(cases):
        out = f"appearing-{number}"
        os.makedirs(os.path.join(work, out, "in"))
        fifo = os.path.join(work, out, "in", "x.wks")
        os.mkfifo(fifo)
        process = subprocess.Popen(command(args, ["-o", out] + flags + [f"{out}/in/x.wks", "a/texts.wks"]),
                                   cwd=work, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.PIPE)
        writer, deadline = None, time.monotonic() + RUN_TIMEOUT
        while writer is None and process.poll() is None and time.monotonic() < deadline:
            try:  # opened once wkscat reads it, after its look at the output's name
                writer = os.open(fifo, os.O_WRONLY | os.O_NONBLOCK)
            except OSError:
                time.sleep(0.01)
        if writer is not None:
            put(os.path.join(work, out, "x.csv"))
            os.write(writer, sheet)
            os.close(writer)
        stderr = process.communicate(timeout=RUN_TIMEOUT)[1].decode()
        failures.check(writer is not None and process.returncode == status
                       and (line is None or f"wkscat: {out}/in/x.wks: {line.format(out=out)}" in stderr),
                       f"{what} appearing under the output's name: exit {process.returncode}, {stderr!r}")
        failures.check(read(os.path.join(work, out, "x.csv")) == left,
                       f"{what} appearing under the output's name: it holds the wrong bytes")
        failures.check(read(os.path.join(work, "a", "texts.wks")) == texts, f"{what}: an input changed")


def group_outputs(args, failures, work):
    os.mkdir(os.path.join(work, "b"))
    shutil.copy(os.path.join(work, "a", "layout.wks"), os.path.join(work, "b", "texts.wks"))
    texts, layout = expected(args, "texts.csv"), expected(args, "layout.csv")
    made = os.path.join(work, "out", "texts.csv")

    # Run after run into one directory: each step's status, the line it prints, the file.
    steps = [
        (["-o", "out/", "a/texts.wks"], 0, "wkscat: 1 converted", texts),
        (["-o", "out", "b/texts.wks"], 2, "wkscat: b/texts.wks: its output out/texts.csv exists "
         "(--overwrite replaces it, --skip-existing leaves the input alone)", texts),
        (["-o", "out", "--skip-existing", "b/texts.wks", "a/render.wks"], 0,
         "wkscat: 1 converted, 1 skipped", texts),
        (["-o", "out/", "--overwrite", "b/texts.wks"], 0, "wkscat: 1 converted", layout),
    ]
    for cmdline, status, line, content in steps:
        got, _, stderr = run(args, cmdline, work)
        what = " ".join(cmdline)
        failures.check(got == status and line in stderr.splitlines(), f"{what}: exit {got}, {stderr!r}")
        failures.check(read(made) == content, f"{what}: out/texts.csv holds the wrong sheet")
    failures.check(os.path.exists(os.path.join(work, "out", "render.csv")), "--skip-existing skipped too much")
    # One output named by -o is not replaced unasked either.
    got, _, stderr = run(args, ["-o", "out/texts.csv", "a/render.wks"], work)
    failures.check(got == 2 and read(made) == layout, f"-o FILE over an existing file: exit {got}")

    # An output that is one of the inputs, or a spreadsheet, is never replaced.
    os.mkdir(os.path.join(work, "ov"))
    shutil.copy(os.path.join(work, "a", "texts.wks"), os.path.join(work, "ov", "x.wks"))
    shutil.copy(os.path.join(work, "a", "render.wks"), os.path.join(work, "ov", "x.csv"))
    with open(os.path.join(work, "ov.list"), "w") as f:
        f.write("ov/x.wks\n")
    sheet = read(os.path.join(work, "a", "render.wks"))
    cases = [
        (["-o", "ov", "ov/x.wks", "ov/x.csv"], "is one of the inputs"),
        (["-o", "ov", "--overwrite", "ov/x.wks", "ov/x.csv"], "is one of the inputs"),
        (["-o", "ov", "--overwrite", "--files-from", "ov.list"], "exists and is not a text file")]
    if not args.wine:
        # Named another way: the inputs or the outputs' folder through a link to the folder
        # (y.csv, with nothing under its name, is told by its name alone), an input by a hard
        # link of its own.
        os.symlink("ov", os.path.join(work, "ov-link"))
        os.link(os.path.join(work, "ov", "x.csv"), os.path.join(work, "hard.wks"))
        cases += [(["-o", "ov", "--overwrite", "ov/y.wks", "ov-link/y.csv", "ov/x.wks", "ov-link/x.csv"],
                   "is one of the inputs"),
                  (["-o", "ov-link", "--overwrite", "ov/y.wks", "ov/y.csv", "ov/x.wks", "ov/x.csv"],
                   "is one of the inputs"),
                  (["-o", "ov", "--overwrite", "ov/x.wks", "hard.wks"], "is one of the inputs")]
    for cmdline, message in cases:
        got, _, stderr = run(args, cmdline, work)
        what, out = " ".join(cmdline), cmdline[1]
        failures.check(got == 2 and f"wkscat: ov/x.wks: its output {out}/x.csv {message}" in stderr,
                       f"{what}: exit {got}, {stderr!r}")
        failures.check("ov/y.wks" not in cmdline or
                       f"wkscat: ov/y.wks: its output {out}/y.csv is one of the inputs" in stderr,
                       f"{what}: ov/y.wks not refused: {stderr!r}")
        failures.check(read(os.path.join(work, "ov", "x.csv")) == sheet, f"{what}: replaced an input")

    # A listed input is never replaced, wherever it stands in the list and though its bytes
    # hold no NUL (a first record of type 0x0101 and one compact number cell, 522 bytes):
    # its output's name is the input named after it, in a list file or one on a pipe.
    body = b"\x01" * 257
    no_nul = b"\x01\x01\x01\x01" + body + b"\x5b\x54\x01\x01" + body
    listing = b"a/texts.wks\nlisted/texts.csv\n"
    with open(os.path.join(work, "listed.list"), "wb") as f:
        f.write(listing)
    os.mkdir(os.path.join(work, "listed"))
    for what, cmdline, stdin in (("a list file", ["--files-from", "listed.list"], b""),
                                 ("a list on a pipe", ["--files-from", "-", "-j", "2"], listing)):
        with open(os.path.join(work, "listed", "texts.csv"), "wb") as f:
            f.write(no_nul)
        got, _, stderr = run(args, ["-o", "listed", "--overwrite"] + cmdline, work, stdin=stdin)
        failures.check(got == 2 and "wkscat: a/texts.wks: its output listed/texts.csv is one of the "
                       "inputs" in stderr, f"{what} naming an output: exit {got}, {stderr!r}")
        failures.check(read(os.path.join(work, "listed", "texts.csv")) == no_nul,
                       f"{what}: a listed input without a NUL byte replaced")

    # --relative: equal names in different folders both arrive; nothing lands outside.
    absolute = os.path.join(work, "a", "render.wks")
    got, _, stderr = run(args, ["-o", "rel", "--relative", "a/texts.wks", "b/texts.wks",
                                absolute, "a/../b/texts.wks"], work)
    failures.check(got == 2 and "wkscat: a/../b/texts.wks: --relative keeps the folders of a path, "
                   "and this one climbs with .." in stderr, f"--relative: exit {got}, {stderr!r}")
    tail = os.path.splitdrive(absolute)[1].lstrip("/\\")
    for path, content in (("a/texts.csv", texts), ("b/texts.csv", layout),
                          (tail[:-4] + ".csv", expected(args, "render.csv"))):
        full = os.path.join(work, "rel", path)
        failures.check(os.path.exists(full) and read(full) == content, f"--relative: no {path}")

    # Nor through a link among the folders below the directory, wherever it points. (Wine
    # shows a Linux link as the folder it points to, as a Windows program cannot tell one.)
    if not args.wine:
        relative_through_link(args, failures, work)

    # Outputs far apart in a long list that want one name: the later is refused, with
    # --overwrite too, since this run wrote the name.
    os.mkdir(os.path.join(work, "many"))
    listed = ["a/texts.wks"]
    for i in range(1100):
        name = f"many/{i}.wks"
        os.link(os.path.join(work, "a", "render.wks"), os.path.join(work, name))
        listed.append(name)
    listed.append("b/texts.wks")
    with open(os.path.join(work, "many.list"), "w") as f:
        f.write("\n".join(listed) + "\n")
    got, _, stderr = run(args, ["-o", "far", "--overwrite", "-j", "4", "--files-from", "many.list"], work)
    # Which of the two guards speaks depends on how far the threads have come when the later
    # input's turn arrives; either way the name is refused and the earlier output stands.
    refusals = ("wkscat: b/texts.wks: its output far/texts.csv was written by this run, "
                "for an earlier input",
                "wkscat: b/texts.wks: its output far/texts.csv is already taken by a/texts.wks")
    lines = stderr.splitlines()
    failures.check(got == 2 and len(lines) == 2 and lines[0] in refusals
                   and lines[1] == "wkscat: 1101 converted, 1 failed",
                   f"a clash 1100 files apart: exit {got}, {stderr!r}")
    failures.check(read(os.path.join(work, "far", "texts.csv")) == texts,
                   "a clash 1100 files apart: the earlier output replaced")

    if args.wine:
        return
    appearing_while_converted(args, failures, work)
    # -o naming a device or a pipe writes into it, as a redirection would; nothing is put in
    # its place. In a directory of outputs such a name is refused, and not waited on.
    wanted = expected(args, "render.csv")
    got, _, stderr = run(args, ["-o", "/dev/null", "a/render.wks"], work)
    failures.check(got == 0 and stderr == "" and os.path.exists("/dev/null")
                   and stat.S_ISCHR(os.stat("/dev/null").st_mode), f"-o /dev/null: exit {got}, {stderr!r}")
    reading, writing = os.pipe()
    process = subprocess.Popen(command(args, ["-o", f"/dev/fd/{writing}", "a/render.wks"]), cwd=work,
                               pass_fds=(writing,), stdin=subprocess.DEVNULL, stderr=subprocess.PIPE)
    os.close(writing)
    with os.fdopen(reading, "rb") as pipe:
        through = pipe.read()
    stderr = process.communicate(timeout=RUN_TIMEOUT)[1].decode()
    failures.check(process.returncode == 0 and through == wanted,
                   f"-o a pipe: exit {process.returncode}, {stderr!r}, {through!r}")
    # Standard output beyond what is held in memory waits in a file in TMPDIR. Seen while the
    # copy to a pipe nobody reads yet is blocked, with the spill file still open.
    spill = os.path.join(work, "spill")
    os.mkdir(spill)
    process = subprocess.Popen(command(args, ["g/far.wks"]), cwd=work, stdin=subprocess.DEVNULL,
                               stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                               env=dict(os.environ, TMPDIR=spill))
    seen, deadline = [], time.monotonic() + RUN_TIMEOUT
    while not seen and process.poll() is None and time.monotonic() < deadline:
        try:
            links = [os.readlink(f"/proc/{process.pid}/fd/{fd}")
                     for fd in os.listdir(f"/proc/{process.pid}/fd")]
        except OSError:
            links = []
        seen = [link for link in links if link.startswith(spill + "/wkscat-spill-")]
        time.sleep(0.01)
    through = process.communicate(timeout=RUN_TIMEOUT)[0]
    failures.check(process.returncode == 0 and seen and len(through) > 8 << 20,
                   f"standard output's spill file: exit {process.returncode}, seen {seen}, "
                   f"{len(through)} bytes")
    failures.check(os.listdir(spill) == [], f"the spill file stayed: {os.listdir(spill)}")
    # A name for standard output (/dev/stdout, /dev/fd/1) is that descriptor, whatever it is
    # open on: here a file opened for appending, behind a link of the caller's own.
    os.symlink("/dev/stdout", os.path.join(work, "to-stdout"))
    with open(os.path.join(work, "appended.csv"), "wb") as f:
        f.write(b"kept\n")
    with open(os.path.join(work, "appended.csv"), "ab") as appended:
        done = subprocess.run(command(args, ["-o", "to-stdout", "--overwrite", "a/render.wks"]), cwd=work,
                              stdin=subprocess.DEVNULL, stdout=appended, stderr=subprocess.PIPE,
                              timeout=RUN_TIMEOUT)
    failures.check(done.returncode == 0 and os.path.islink(os.path.join(work, "to-stdout"))
                   and read(os.path.join(work, "appended.csv")) == b"kept\n" + wanted,
                   f"-o a link to /dev/stdout: exit {done.returncode}, {done.stderr!r}, "
                   f"{read(os.path.join(work, 'appended.csv'))!r}")
    os.mkdir(os.path.join(work, "special"))
    os.mkfifo(os.path.join(work, "special", "render.csv"))
    try:
        done = subprocess.run(command(args, ["-o", "special/", "--overwrite", "a/render.wks"]), cwd=work,
                              stdin=subprocess.DEVNULL, capture_output=True, timeout=20)
        got, stderr = done.returncode, done.stderr.decode()
    except subprocess.TimeoutExpired:
        got, stderr = None, "(waited on the FIFO)"
    failures.check(got == 2 and "its output special/render.csv exists and is not a regular file" in stderr
                   and stat.S_ISFIFO(os.stat(os.path.join(work, "special", "render.csv")).st_mode),
                   f"a FIFO in the way in a directory of outputs: exit {got}, {stderr!r}")

    # A link to nothing under an output's name is there as any file is: skipped, or in the
    # way; only --overwrite replaces it.
    os.mkdir(os.path.join(work, "dangling"))
    link = os.path.join(work, "dangling", "render.csv")
    for flags, status, line in (
            (["--skip-existing"], 0, "wkscat: 0 converted, 1 skipped"),
            ([], 2, "wkscat: a/render.wks: its output dangling/render.csv exists (--overwrite "
                    "replaces it, --skip-existing leaves the input alone)"),
            (["--overwrite"], 0, "wkscat: 1 converted")):
        if not os.path.lexists(link):
            os.symlink("nowhere", link)
        got, _, stderr = run(args, flags + ["-o", "dangling/", "a/render.wks"], work)
        failures.check(got == status and line in stderr.splitlines(),
                       f"{' '.join(flags)} onto a link to nothing: exit {got}, {stderr!r}")
    failures.check(os.path.isfile(link) and not os.path.islink(link) and read(link) == wanted,
                   "--overwrite did not replace a link to nothing")

    # An output name near the longest a name may be: its temporary name, longer still, is
    # shortened; the output arrives under its own name.
    for length in (240, 255):
        name = "é" * ((length - 4) // 2) + "x" * ((length - 4) % 2) + ".wks"
        shutil.copy(os.path.join(work, "a", "texts.wks"), os.path.join(work, name))
        got, _, stderr = run(args, ["-o", "long/", name], work)
        made = os.path.join(work, "long", name[:-4] + ".csv")
        failures.check(got == 0 and os.path.exists(made) and read(made) == texts
                       and os.listdir(os.path.join(work, "long")) == [name[:-4] + ".csv"],
                       f"an input name of {length} bytes: exit {got}, {stderr!r}")
        if os.path.exists(made):
            os.remove(made)

    # A full disk, as a file size limit: the error, and no output at all; also where the
    # caller leaves SIGXFSZ to end the process (a shell's ulimit -f), which left the
    # temporary behind.
    for disposition in (signal.SIG_IGN, signal.SIG_DFL):
        def small_files():
            signal.signal(signal.SIGXFSZ, disposition)
            resource.setrlimit(resource.RLIMIT_FSIZE, (1 << 20, 1 << 20))
        got, _, stderr = run(args, ["-o", "full/", "g/far.wks"], work, preexec_fn=small_files)
        failures.check(got == 2 and
                       "wkscat: g/far.wks: cannot write full/far.csv: File too large" in stderr,
                       f"a full disk (SIGXFSZ {disposition}): exit {got}, {stderr!r}")
        failures.check(os.listdir(os.path.join(work, "full")) == [],
                       f"a full disk (SIGXFSZ {disposition}) left a file")

    # Stopped in the middle of a batch, on the second input, a FIFO that never ends.
    for number, status in ((signal.SIGHUP, 129), (signal.SIGINT, 130), (signal.SIGTERM, 143)):
        out = os.path.join(work, f"stopped-{status}")
        fifo = os.path.join(work, f"endless-{status}.wks")
        os.mkfifo(fifo)
        process = subprocess.Popen(command(args, ["-o", out, "a/render.wks", fifo, "a/texts.wks"]),
                                   cwd=work, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.PIPE)
        writer = open(fifo, "wb")
        writer.write(sheet[:20])
        writer.flush()
        deadline = time.monotonic() + RUN_TIMEOUT
        while not os.path.exists(os.path.join(out, "render.csv")) and time.monotonic() < deadline:
            time.sleep(0.02)
        time.sleep(0.1)  # into the FIFO's read, or just before it: either way a file unfinished
        process.send_signal(number)
        stderr = process.communicate(timeout=RUN_TIMEOUT)[1].decode()
        writer.close()
        what = signal.Signals(number).name
        failures.check(process.returncode == status, f"{what}: exit {process.returncode}, not {status}")
        failures.check(stderr.startswith(f"wkscat: stopped by {what}: 1 converted"),
                       f"{what}: summary {stderr!r}")
        failures.check(sorted(os.listdir(out)) == ["render.csv"], f"{what}: left {os.listdir(out)}")
        failures.check(read(os.path.join(out, "render.csv")) == expected(args, "render.csv"),
                       f"{what}: render.csv is not whole")

    # Asked twice, or by SIGQUIT, it ends at once, though not before its temporaries are
    # removed: here while four large outputs are written.
    for i in range(4):
        os.link(os.path.join(work, "g", "far.wks"), os.path.join(work, f"far{i}.wks"))
    for numbers in ((signal.SIGINT, signal.SIGINT), (signal.SIGINT, signal.SIGTERM), (signal.SIGQUIT,)):
        what = " then ".join(signal.Signals(number).name for number in numbers)
        out = os.path.join(work, "twice-" + "-".join(str(int(number)) for number in numbers))
        os.mkdir(out)
        process = subprocess.Popen(command(args, ["-o", out, "-j", "4"] + [f"far{i}.wks" for i in range(4)]),
                                   cwd=work, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)
        deadline = time.monotonic() + RUN_TIMEOUT
        while not any(name.endswith(".part") and not name.startswith(".stamp")
                      for name in os.listdir(out)) and time.monotonic() < deadline:
            time.sleep(0.005)
        for number in numbers:
            process.send_signal(number)
            time.sleep(0.002)  # two of one signal pending are one
        process.wait(timeout=RUN_TIMEOUT)
        left = [name for name in os.listdir(out) if name.endswith(".part")]
        failures.check(left == [], f"{what}: exit {process.returncode}, left {left}")

    # A run that was killed leaves its temporaries; a later run into the directory removes
    # those of its own host's runs that no longer run, and says so. Another host's, or a
    # running process's, may still be written.
    os.mkdir(os.path.join(work, "stale"))
    gone = subprocess.Popen(["true"])
    gone.wait()
    host = socket.gethostname()
    names = {"dead": f".x.csv.wkscat-{host}-{gone.pid}-0.part",
             "other host": f".x.csv.wkscat-elsewhere-{gone.pid}-0.part",
             "running": f".x.csv.wkscat-{host}-{os.getpid()}-1.part"}
    for name in names.values():
        open(os.path.join(work, "stale", name), "wb").close()
    got, _, stderr = run(args, ["-o", "stale/", "a/texts.wks"], work)
    failures.check(got == 0 and stderr == f"wkscat: removed stale/{names['dead']}, left unfinished by "
                   "an earlier run that no longer runs\nwkscat: 1 converted\n",
                   f"a stale temporary: exit {got}, {stderr!r}")
    failures.check(sorted(os.listdir(os.path.join(work, "stale"))) ==
                   sorted([names["other host"], names["running"], "texts.csv"]),
                   f"stale temporaries: left {os.listdir(os.path.join(work, 'stale'))}")

    # A list on a pipe that stays open, read on three threads: one waits for the list's next
    # line, one for a writer to open a FIFO, one for more of a FIFO that stalls. The signal
    # reaches one thread, and every one hears the request.
    out = os.path.join(work, "waiting")
    os.mkfifo(os.path.join(work, "unopened.wks"))
    os.mkfifo(os.path.join(work, "stalled.wks"))
    process = subprocess.Popen(command(args, ["--format", "jsonl", "--files-from", "-", "-o", out,
                                              "-j", "3"]), cwd=work, stdin=subprocess.PIPE,
                               stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    process.stdin.write(b"a/render.wks\nunopened.wks\nstalled.wks\n")
    process.stdin.flush()
    deadline = time.monotonic() + RUN_TIMEOUT
    stalled = None
    while stalled is None and time.monotonic() < deadline:
        try:  # without waiting: a wkscat that never opens it fails the test, not hangs it
            stalled = os.open(os.path.join(work, "stalled.wks"), os.O_WRONLY | os.O_NONBLOCK)
            os.write(stalled, sheet[:20])
        except OSError:
            time.sleep(0.02)
    while not os.path.exists(os.path.join(out, "render.jsonl")) and time.monotonic() < deadline:
        time.sleep(0.02)
    time.sleep(0.1)
    process.send_signal(signal.SIGINT)
    try:
        status = process.wait(timeout=5)
    except subprocess.TimeoutExpired:
        process.kill()
        status = process.wait()
    process.stdin.close()
    if stalled is not None:
        os.close(stalled)
    stderr = process.stderr.read().decode()
    process.stderr.close()
    failures.check(status == 130 and stderr.startswith("wkscat: stopped by SIGINT: 1 converted"),
                   f"SIGINT while the list pipe stays open: exit {status}, {stderr!r}")
    failures.check(os.listdir(out) == ["render.jsonl"], f"a stopped list left {os.listdir(out)}")

    # Stopped before a list on a FIFO has its writer: nothing converted, and the summary says so.
    os.mkfifo(os.path.join(work, "unwritten.list"))
    process = subprocess.Popen(command(args, ["--files-from", "unwritten.list", "-o", "unwritten"]),
                               cwd=work, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                               stderr=subprocess.PIPE)
    # Once the list is open, the stop requests are caught.
    fifo = os.path.join(work, "unwritten.list")
    deadline = time.monotonic() + RUN_TIMEOUT
    while time.monotonic() < deadline:
        try:
            fds = os.listdir(f"/proc/{process.pid}/fd")
            if any(os.readlink(f"/proc/{process.pid}/fd/{fd}") == fifo for fd in fds):
                break
        except OSError:
            pass
        time.sleep(0.02)
    process.send_signal(signal.SIGTERM)
    stderr = process.communicate(timeout=RUN_TIMEOUT)[1].decode()
    failures.check(process.returncode == 143 and stderr == "wkscat: stopped by SIGTERM: 0 converted\n",
                   f"SIGTERM while a list waits for its writer: exit {process.returncode}, {stderr!r}")


# ---- Failures ----------------------------------------------------------------------------

def group_failures(args, failures, work):
    # 65,536 row heights do not fit a heap of 200 KiB: the module leaves some out.
    for cmdline in (["-o", "heights.csv"], []):
        got, stdout, stderr = run(args, ["--heap-limit", "200K"] + cmdline + ["g/heights.wks"], work)
        what = "--heap-limit " + " ".join(cmdline)
        failures.check(got == 2 and stderr.startswith("wkscat: g/heights.wks: out of memory: "),
                       f"{what}: exit {got}, {stderr!r}")
        failures.check(stdout == b"" and not os.path.exists(os.path.join(work, "heights.csv")),
                       f"{what}: wrote an output")
    got, whole, stderr = run(args, ["--heap-limit", "16M", "--format", "jsonl", "g/heights.wks"], work)
    failures.check(got == 0, f"--heap-limit 16M: exit {got}, {stderr!r}")
    if args.wine:
        return
    # The same under the system's own bound on the address space (the sanitizers need more
    # than it leaves): wherever memory runs out, a success is the whole sheet.
    if not args.sanitized:
        refused = 0
        for megabytes in range(12, 26):
            limit = megabytes << 20
            got, stdout, stderr = run(args, ["--format", "jsonl", "g/heights.wks"], work,
                                      preexec_fn=lambda: resource.setrlimit(resource.RLIMIT_AS, (limit, limit)))
            refused += got != 0
            failures.check(got != 0 or stdout == whole,
                           f"address space {megabytes} MiB: exit 0 with a sheet not whole")
            failures.check(got == 0 or stdout == b"", f"address space {megabytes} MiB: exit {got} with an output")
        failures.check(refused > 0, "no address space bound made memory run out")
    # Past 2 GiB, where 32-bit file offsets end: the input bound speaks.
    big = os.path.join(work, "big.wks")
    with open(big, "wb") as f:
        f.write(read(os.path.join(work, "a", "render.wks"))[:8])
        f.truncate((2 << 30) + 4096)
    got, _, stderr = run(args, ["big.wks"], work)
    failures.check(got == 2 and stderr.startswith("wkscat: big.wks: cannot read it: longer than the 1024 MiB"),
                   f"an input over 2 GiB: exit {got}, {stderr!r}")


# ---- CSV ---------------------------------------------------------------------------------

def group_csv(args, failures, work):
    got, stdout, stderr = run(args, ["g/column.wks"], work)
    rows = list(csv.reader(io.StringIO(stdout.decode(), newline="")))
    failures.check(got == 0 and rows == [["top"], [""], [""], ["fourth"], [""], ["6"]]
                   and b"\r\n\r\n" not in stdout, f"one column: {stdout!r}")

    plain = list(csv.reader(io.StringIO(expected(args, "texts.csv").decode(), newline="")))
    for delimiter, byte in ((";", ";"), ("tab", "\t")):
        got, stdout, stderr = run(args, ["--delimiter", delimiter, "a/texts.wks"], work)
        rows = list(csv.reader(io.StringIO(stdout.decode(), newline=""), delimiter=byte))
        failures.check(got == 0 and rows == plain, f"--delimiter {delimiter}: {stdout!r}")
    got, stdout, _ = run(args, ["--bom", "a/texts.wks"], work)
    failures.check(stdout == b"\xef\xbb\xbf" + expected(args, "texts.csv"), "--bom")

    # --line-end and --quote: the bytes Python's own csv writer makes of the same rows, with
    # a cell's own line end kept inside its quotes and a row of empty cells kept as a record.
    for name in ("a/texts.wks", "g/column.wks"):
        got, stdout, _ = run(args, [name], work)
        rows = list(csv.reader(io.StringIO(stdout.decode(), newline="")))
        for line_end, quote in (("lf", "minimal"), ("crlf", "all"), ("lf", "all")):
            wanted = io.StringIO(newline="")
            csv.writer(wanted, lineterminator={"lf": "\n", "crlf": "\r\n"}[line_end],
                       quoting={"minimal": csv.QUOTE_MINIMAL, "all": csv.QUOTE_ALL}[quote]
                       ).writerows(rows)
            got, stdout, stderr = run(args, ["--line-end", line_end, "--quote", quote, name], work)
            failures.check(got == 0 and stdout.decode() == wanted.getvalue(),
                           f"{name} --line-end {line_end} --quote {quote}: exit {got}, {stderr!r}: "
                           f"{stdout!r}, not {wanted.getvalue()!r}")

    # --values: each cell's value in the form programs read; None where the value has no
    # such form and the cell keeps its text as shown (a NaN, an infinity, a day the calendar
    # lacks, the fill of a date below zero).
    values = [["1234.5", "0.1", "1e+21", "-0", None, None],
              ["FALSE", "FALSE", "TRUE", None, "", ""],
              ["2000-01-01", None, None, None, "", ""],
              ["18:00:00", "00:00:00", "", "", "", ""],
              ["2.5", "2000-01-02", "#N/A", "#ERR", "text", ""]]
    got, stdout, stderr = run(args, ["g/typed.wks"], work)
    texts = list(csv.reader(io.StringIO(stdout.decode(), newline="")))
    got, stdout, stderr = run(args, ["--values", "g/typed.wks"], work)
    rows = list(csv.reader(io.StringIO(stdout.decode(), newline="")))
    wanted = [[text if value is None else value for value, text in zip(row, shown)]
              for row, shown in zip(values, texts)]
    failures.check(got == 0 and len(texts) == len(values) and rows == wanted,
                   f"--values: exit {got}, {stderr!r}: {rows}, not {wanted}")

    # A lone far cell: written whole, with a warning that names the grid.
    for fmt in ("csv", "html"):
        got, _, stderr = run(args, ["--format", fmt, "-o", "far." + fmt, "g/far.wks"], work)
        failures.check(got == 0 and stderr == "wkscat: g/far.wks: warning: 1 cell spans a grid of "
                       "256 columns by 65536 rows (16777216 positions), written out in full\n",
                       f"far cell {fmt}: exit {got}, {stderr!r}")


# ---- Messages ----------------------------------------------------------------------------

def group_messages(args, failures, work):
    got, stdout, stderr = run(args, ["--version"], work)
    lines = stdout.decode().splitlines()
    module = "wksreader.dll" if args.wine else "libwksreader.so"
    failures.check(got == 0 and len(lines) == 2 and lines[0] == f"wkscat {args.version}"
                   and lines[1].startswith("module ") and lines[1].endswith(module),
                   f"--version: exit {got}, {stdout!r}")
    if not args.wine:
        # What only prints, printed nowhere, has failed.
        for cmdline in (["--version"], ["--help"]):
            with open("/dev/full", "wb") as full:
                done = subprocess.run(command(args, cmdline), cwd=work, stdout=full,
                                      stderr=subprocess.PIPE, timeout=RUN_TIMEOUT)
            failures.check(done.returncode != 0 and done.stderr.startswith(b"wkscat: "),
                           f"{cmdline[0]} onto a full disk: exit {done.returncode}, {done.stderr!r}")

    # What a message repeats of an option's value is escaped as a file name is. (--locale
    # is given by command() but on Windows, which refuses the option whatever its value.)
    values = [(["--format", "x\x1b[2J"], "wkscat: --format: x\\x1b[2J is no format "),
              (["--codepage", "x\x1b[2J"], "wkscat: --codepage: the code page x\\x1b[2J is not known"),
              (["--module", "x\x1b[2J"], "wkscat: cannot load the reader module "),
              # A size of nothing, or past any memory, is no bound the user meant.
              (["--heap-limit", "0"], "wkscat: --heap-limit: a bound of 0 bytes would refuse every sheet"),
              (["--heap-limit", "18446744073709551616"], "wkscat: --heap-limit: the size is larger than any memory"),
              (["--heap-limit", "99999999999999999999K"], "wkscat: --heap-limit: ")]
    for cmdline, start in values:
        got, _, stderr = run(args, cmdline + ["a/texts.wks"], work)
        start = start.replace("\\", "/") if args.wine else start  # as run() gives it
        failures.check(got in (1, 2) and stderr.startswith(start) and "\x1b" not in stderr,
                       f"{' '.join(cmdline)!r}: exit {got}, {stderr!r}")
    if not args.wine:
        done = subprocess.run([args.wkscat, "--locale", "x\x1b[2J", "a/texts.wks"], cwd=work,
                              capture_output=True, timeout=RUN_TIMEOUT)
        failures.check(done.returncode == 1 and done.stderr == b"wkscat: the locale x\\x1b[2J is not "
                       b"available (see wkscat --help)\n", f"--locale with an escape: {done.stderr!r}")

    got, _, stderr = run(args, ["--quiet", "-o", "quiet", "a/texts.wks", "a/old-version.wks"], work)
    failures.check(got == 2 and stderr == f"wkscat: a/old-version.wks: {REFUSAL}\n",
                   f"--quiet: {stderr!r}")

    if not args.wine:  # Windows file names hold no control characters
        # No file names and a terminal on standard input: a forgotten name, not a sheet typed in.
        import pty
        master, slave = pty.openpty()
        try:
            done = subprocess.run(command(args, []), cwd=work, stdin=slave, capture_output=True,
                                  timeout=RUN_TIMEOUT)
        finally:
            os.close(slave)
            os.close(master)
        failures.check(done.returncode == 1 and done.stderr.decode().startswith("wkscat: no input: "),
                       f"no file names from a terminal: exit {done.returncode}, {done.stderr!r}")

        # Control characters of both ranges: C0, and C1 (CSI, NEL) as UTF-8 or as a stray
        # byte, which terminals of 8-bit character sets take for CSI. Letters stay as they are.
        for name, shown in (
                ("fake\nwkscat: other.wks: converted\x1b[2J.wks",
                 "fake\\nwkscat: other.wks: converted\\x1b[2J.wks"),
                ("fake\u009b2J\u0085café\udc9b2J\udce9.wks", "fake\\xc2\\x9b2J\\xc2\\x85café\\x9b2J\ufffd.wks")):
            got, _, stderr = run(args, [name], work)
            failures.check(got == 2 and stderr == f"wkscat: {shown}: cannot open it: No such file or directory\n",
                           f"a name with control characters: {stderr!r}")
        # The same in a message about its output: here a name of 254 bytes, whose output's
        # is 256, too long to make.
        name = "fake\nwkscat: other.wks: converted " + "x" * 216 + ".wks"
        shutil.copy(os.path.join(work, "a", "texts.wks"), os.path.join(work, name))
        got, _, stderr = run(args, ["--format", "jsonl", "-o", "long/", name], work)
        shown = name.replace("\n", "\\n")
        failures.check(got == 2 and f"wkscat: {shown}: cannot write long/{shown[:-4]}.jsonl: "
                       "File name too long\n" in stderr, f"an output name with a line end: {stderr!r}")


GROUPS = {"inputs": group_inputs, "outputs": group_outputs, "failures": group_failures,
          "csv": group_csv, "messages": group_messages}


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--wkscat", required=True)
    parser.add_argument("--wine", action="store_true", help="run wkscat.exe under Wine")
    parser.add_argument("--make-fixtures", required=True)
    parser.add_argument("--fixtures", required=True)
    parser.add_argument("--expected", required=True)
    parser.add_argument("--version", required=True)
    parser.add_argument("--sanitized", action="store_true", help="wkscat is built with the sanitizers")
    parser.add_argument("group", choices=sorted(GROUPS))
    args = parser.parse_args()
    for name in ("wkscat", "make_fixtures", "fixtures", "expected"):
        setattr(args, name, os.path.abspath(getattr(args, name)))
    failures = Failures()
    work = workspace(args)
    try:
        if GROUPS[args.group](args, failures, work) == SKIP:
            return SKIP
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return failures.finish(args.group)


if __name__ == "__main__":
    sys.exit(main())
