#!/usr/bin/env python3
"""What people install, tested as they would use it, one group per run:

  install   a DESTDIR install: its files, stripped binaries, the installed wkscat finding the
            installed module, libwks with its version links in its private folder, the gzipped
            manual page, the consumer project built against it by its installed README's
            commands, the pkg-config files, wks_values built with wks.pc (Linux)
  deb       the Debian packages, wksreader and wksreader-dev: their control fields, which files
            each holds, lintian, the hardening, changelog and copyright; both unpacked with
            dpkg-deb -x, never installed, run from there and the consumer project built
            against them by its installed README's commands (Linux)
  zip       the Windows zip: its files, the version resources, wkscat.exe run from it, the
            consumer project built against it (Wine)
  windows   wkscat.exe as a Windows user meets it: wildcards, Unicode file names, --locale,
            line endings, a Greek system's settings, and minimal_host.exe against the DLL
            (Wine)
"""

import argparse
import gzip
import json
import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile
import zipfile

SOURCE = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, os.pardir)
sys.path.insert(0, os.path.join(SOURCE, "tests", "e2e"))
from e2e import Failures  # noqa: E402

RUN_TIMEOUT = 120
# Texts of the sheets that the example host and wkscat must agree on.
SHEETS = ("render.wks", "texts.wks", "layout.wks", "overlap.wks")


def run(command, cwd=None, env=None, wine=False):
    # Into files, not pipes: Wine's helper processes hold a pipe open for seconds after the
    # program has ended.
    with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
        done = subprocess.run((["wine"] if wine else []) + command, cwd=cwd, env=env,
                              stdin=subprocess.DEVNULL, stdout=out, stderr=err,
                              timeout=RUN_TIMEOUT)
        out.seek(0)
        err.seek(0)
        return done.returncode, out.read(), err.read()


def cp1252_bytes(text):
    """The module's bytes of a text wkscat decoded: the unassigned bytes came out as U+0081 etc."""
    out = bytearray()
    for ch in text:
        try:
            out += ch.encode("cp1252")
        except UnicodeEncodeError:
            out.append(ord(ch))
    return bytes(out)


def expected_cells(jsonl):
    """minimal_host's output for a sheet, from wkscat's JSON Lines of it."""
    lines = []
    for line in jsonl.decode().splitlines():
        element = json.loads(line)
        if element["kind"] == "cell" and element["text"] is not None:
            lines.append(b"%d,%d,%s\n" % (element["column"], element["row"],
                                          cp1252_bytes(element["text"])))
    return b"".join(lines)


def compare_hosts(failures, what, wkscat, host, module, fixtures, wine=False):
    for sheet in SHEETS:
        path = os.path.join(fixtures, sheet)
        status, jsonl, err = run([wkscat, "--format", "jsonl", path], wine=wine)
        if not failures.check(status == 0, f"{what}: wkscat {sheet}: exit {status} {err!r}"):
            continue
        status, out, err = run([host, module, path], wine=wine)
        if wine:
            out = out.replace(b"\r\n", b"\n")  # printf in text mode
        failures.check(status == 0 and err == b"", f"{what}: {sheet}: exit {status} {err!r}")
        failures.check(out == expected_cells(jsonl) and out != b"",
                       f"{what}: {sheet}: the example host printed {out[:200]!r}, "
                       f"wkscat's cells are {expected_cells(jsonl)[:200]!r}")


def has_debug_info(path, objdump="objdump"):
    sections = subprocess.run([objdump, "-h", path], capture_output=True, text=True).stdout
    return ".debug_info" in sections


# ---- Linux -------------------------------------------------------------------------------

# What each Debian package holds, and so a plain install too (with libwks(args) in RUNTIME
# and the files of dev_files(args)).
RUNTIME = (
    "usr/bin/wkscat", "usr/lib/wksreader/libwksreader.so", "usr/lib/wksreader/libwks.so.0",
    "usr/share/man/man1/wkscat.1.gz", "usr/share/doc/wksreader/README.md",
    "usr/share/doc/wksreader/LICENSE", "usr/share/doc/wksreader/copyright",
    "usr/share/doc/wksreader/docs/showcase.png",
)
EXAMPLES = "usr/share/doc/wksreader-dev/examples"
DEV = (
    "usr/include/wksreader.h", "usr/include/wks.h",
    "usr/lib/wksreader/libwks.so", "usr/lib/wksreader/libwks.a",
    "usr/lib/cmake/wksreader/wksreaderConfig.cmake",
    "usr/lib/cmake/wksreader/wksreaderConfigVersion.cmake",
    "usr/lib/cmake/wksreader/wksreaderTargets.cmake",
    "usr/share/doc/wksreader-dev/copyright",
    EXAMPLES + "/minimal_host.c", EXAMPLES + "/values.c",
    EXAMPLES + "/consumer/CMakeLists.txt", EXAMPLES + "/consumer/README.md",
)
# Debian's triplet of each width, whose pkg-config looks in /usr/lib/<triplet>/pkgconfig.
MULTIARCH = {"i386": "i386-linux-gnu", "amd64": "x86_64-linux-gnu"}
# The maintainer a packager would give; the packages refuse to be made without one.
EXAMPLE_MAINTAINER = "Example Packager <packager@example.org>"


def libwks(args):
    """The installed shared libwks, named by its full version, as a path under the root."""
    return f"usr/lib/wksreader/libwks.so.{args.version}"


def pkgconfig_dir(args):
    return f"usr/lib/{MULTIARCH[args.architecture]}/pkgconfig"


def runtime_files(args):
    return RUNTIME + (libwks(args),)


def dev_files(args):
    files = DEV + (pkgconfig_dir(args) + "/wksreader.pc", pkgconfig_dir(args) + "/wks.pc")
    if args.architecture == "i386":
        files += (EXAMPLES + "/consumer/linux-i386.cmake",)  # the toolchain its README names
    return files


def compare_values(failures, what, program, args, env=None, wine=False):
    """A wks_values built against an install lists the sheets as the built one does."""
    for sheet in SHEETS:
        path = os.path.join(args.fixtures, sheet)
        built = run([args.values, path], wine=wine)
        made = run([program, path], env=env, wine=wine)
        failures.check(made == built and built[0] == 0 and built[1] != b"",
                       f"{what}: {sheet}: exit {made[0]} {made[1][:200]!r} {made[2]!r}, "
                       f"the built wks_values: exit {built[0]} {built[1][:200]!r}")


def files_under(root):
    found = set()
    for folder, _, names in os.walk(root):
        for name in names:
            found.add(os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/"))
    return found


def check_man_page(failures, what, path, args):
    """The manual page, gzipped as Debian's tools do it, tells the version and the options."""
    data = open(path, "rb").read()
    # gzip's header: FLG without a name (-n), no time, and XFL 2, the most compression (-9).
    failures.check(data[:3] == b"\x1f\x8b\x08" and data[3] & 0x08 == 0 and
                   data[4:8] == b"\0\0\0\0" and data[8] == 2,
                   f"{what}: wkscat.1.gz is not gzip -9n: header {data[:10].hex()}")
    text = gzip.decompress(data).decode("utf-8")
    failures.check(f'"wkscat {args.version}"' in text and "\\-\\-format" in text,
                   f"{what}: the manual page has not the version and the options")
    # It is made in the build tree, and must not tell of it.
    failures.check(os.path.realpath(args.build) not in text.replace("\\-", "-"),
                   f"{what}: the manual page names the build tree")


def check_tree(failures, what, root, args):
    """The files of an install under root/usr, and its wkscat at work from there."""
    found = files_under(root)
    for name in runtime_files(args) + dev_files(args):
        failures.check(name in found, f"{what}: {name} missing")
    failures.check(not [n for n in found if n.endswith(".debug")],
                   f"{what}: debug files in a plain install: {sorted(found)}")
    for name in ("usr/bin/wkscat", "usr/lib/wksreader/libwksreader.so", libwks(args)):
        path = os.path.join(root, name)
        failures.check(os.path.exists(path) and not has_debug_info(path),
                       f"{what}: {name} is not stripped")
    # The name -lwks finds and the SONAME programs record, both links to the library, in
    # its private folder.
    links = {}
    for name in ("libwks.so", "libwks.so.0"):
        path = os.path.join(root, "usr/lib/wksreader", name)
        links[name] = os.readlink(path) if os.path.islink(path) else None
    failures.check(links == {"libwks.so": "libwks.so.0",
                             "libwks.so.0": os.path.basename(libwks(args))},
                   f"{what}: the links of libwks: {links}")
    failures.check(not [n for n in found if re.fullmatch(r"usr/lib/(.*/)?libwks\.so.*", n) and
                        not n.startswith("usr/lib/wksreader/")],
                   f"{what}: libwks on the loader's path: {sorted(found)}")
    library = os.path.join(root, libwks(args))
    if os.path.exists(library):
        dynamic = subprocess.run(["readelf", "-d", library], capture_output=True, text=True).stdout
        failures.check("Library soname: [libwks.so.0]" in dynamic, f"{what}: libwks's SONAME")
        # wks.h is the whole interface: nothing of the core's C++ is exported.
        symbols = subprocess.run(["nm", "-D", "--defined-only", library], capture_output=True,
                                 text=True).stdout.split("\n")
        names = [line.split()[-1] for line in symbols if line.strip()]
        failures.check(names and all(n.startswith("wks_") for n in names),
                       f"{what}: libwks exports {[n for n in names if not n.startswith('wks_')][:10]}")
    wkscat = os.path.join(root, "usr/bin/wkscat")
    module = os.path.join(root, "usr/lib/wksreader/libwksreader.so")
    status, out, err = run([wkscat, "--version"])
    failures.check(status == 0 and out.decode() ==
                   f"wkscat {args.version}\nmodule {os.path.realpath(module)}\n",
                   f"{what}: wkscat --version: exit {status} {out!r} {err!r}")
    showcase = os.path.join(args.fixtures, "render.wks")
    installed = run([wkscat, "--locale", "C", showcase])
    built = run([args.wkscat, "--locale", "C", showcase])
    failures.check(installed[0] == 0 and installed == built,
                   f"{what}: the installed wkscat converts otherwise: {installed!r}")
    man = os.path.join(root, "usr/share/man/man1/wkscat.1.gz")
    if os.path.exists(man):
        check_man_page(failures, what, man, args)
    # The pkg-config files name the prefix the tree was installed for, with no detour.
    for name in ("wksreader.pc", "wks.pc"):
        path = os.path.join(root, pkgconfig_dir(args), name)
        if os.path.exists(path):
            text = open(path).read()
            failures.check("prefix=/usr\n" in text and "../" not in text and
                           "pcfiledir" not in text, f"{what}: {name}: {text!r}")


def tree_env(root, args):
    """What finds a tree installed elsewhere than /, as the consumer's README says."""
    usr = os.path.join(root, "usr")
    env = dict(os.environ, CMAKE_PREFIX_PATH=usr, PKG_CONFIG_SYSROOT_DIR=root,
               PKG_CONFIG_LIBDIR=os.path.join(root, pkgconfig_dir(args)))
    env.pop("PKG_CONFIG_PATH", None)
    return env


def follow_consumer_readme(failures, what, root, args, work):
    """The installed consumer's README, its commands for this width run as written, with the
    tree at root in place of /usr; then what they built, sheet by sheet."""
    examples = os.path.join(root, EXAMPLES)
    readme = os.path.join(examples, "consumer/README.md")
    if not failures.check(os.path.exists(readme), f"{what}: no {EXAMPLES}/consumer/README.md"):
        return
    blocks = re.findall(r"^```sh\n(.*?)^```", open(readme).read(), re.M | re.S)
    block = [b for b in blocks if b.startswith(f"# {args.architecture}\n")]
    if not failures.check(len(block) == 1, f"{what}: the README's commands for "
                          f"{args.architecture}: {blocks!r}"):
        return
    lines = block[0].splitlines()
    setting = f"examples=/{EXAMPLES}"
    if not failures.check(lines.count(setting) == 1, f"{what}: no line {setting}: {lines}"):
        return
    sheet = os.path.join(args.fixtures, "render.wks")
    script = "\n".join(["set -ex"] + [
        f"examples={shlex.quote(examples)}" if line == setting else
        re.sub(r"(?<![\w./])sheet\.wks\b", shlex.quote(sheet), line) for line in lines])
    folder = os.path.join(work, "consumer-" + what)
    os.mkdir(folder)
    status, out, err = run(["sh", "-c", script], cwd=folder, env=tree_env(root, args))
    if not failures.check(status == 0, f"{what}: the consumer's README: exit {status}\n"
                          f"{out[-3000:].decode(errors='replace')}\n"
                          f"{err[-3000:].decode(errors='replace')}"):
        return
    consumer = os.path.join(folder, "consumer")
    module = open(os.path.join(consumer, "module-path.txt")).read()
    failures.check(os.path.realpath(module) == os.path.realpath(
        os.path.join(root, "usr/lib/wksreader/libwksreader.so")),
        f"{what}: WKSREADER_MODULE is {module}")
    compare_hosts(failures, f"{what} consumer", args.wkscat,
                  os.path.join(consumer, "minimal_host"), module, args.fixtures)
    # Cells it could not write are a failure, as in any host.
    with open("/dev/full", "wb") as full:
        done = subprocess.run([os.path.join(consumer, "minimal_host"), module,
                               os.path.join(args.fixtures, "render.wks")],
                              stdout=full, stderr=subprocess.PIPE, timeout=RUN_TIMEOUT)
    failures.check(done.returncode != 0 and done.stderr != b"",
                   f"{what}: minimal_host > /dev/full: exit {done.returncode} {done.stderr!r}")
    # libwks's example, linked to the installed library (found by the run path CMake's package
    # and wks.pc gave it, not by the loader's search) and to the archive.
    for program in ("consumer/wks_values", "consumer/wks_values_static", "wks_values"):
        compare_values(failures, f"{what}: {program}", os.path.join(folder, program), args,
                       env=dict(os.environ, LD_LIBRARY_PATH=""))
    for program in ("consumer/wks_values", "wks_values"):
        needed = subprocess.run(["readelf", "-d", os.path.join(folder, program)],
                                capture_output=True, text=True).stdout
        failures.check("[libwks.so.0]" in needed and
                       os.path.join(root, "usr/lib/wksreader") in needed,
                       f"{what}: {program} links libwks.so.0 without its folder: {needed}")


def group_install(args):
    failures = Failures()
    with tempfile.TemporaryDirectory() as work:
        root = os.path.join(work, "root")
        env = dict(os.environ, DESTDIR=root)
        status, _, err = run(["cmake", "--install", args.build, "--prefix", "/usr"], env=env)
        if not failures.check(status == 0, f"cmake --install: exit {status} {err!r}"):
            return failures.finish("install")
        check_tree(failures, "install", root, args)

        # The debug files are there for whoever asks for them.
        debug = os.path.join(work, "debug")
        run(["cmake", "--install", args.build, "--prefix", "/usr", "--component", "debuginfo"],
            env=dict(os.environ, DESTDIR=debug))
        failures.check({"usr/bin/wkscat.debug", "usr/lib/wksreader/libwksreader.so.debug",
                        libwks(args) + ".debug"}
                       <= files_under(debug), f"debuginfo component: {files_under(debug)}")

        # A host project of its own, built against the installed tree alone.
        follow_consumer_readme(failures, "install", root, args, work)

        # pkg-config finds the header in the tree, which it reads as a system root.
        env = tree_env(root, args)
        status, out, _ = run(["pkg-config", "--cflags", "wksreader"], env=env)
        flags = out.decode().split()
        failures.check(status == 0 and len(flags) == 1 and flags[0].startswith("-I") and
                       flags[0] == "-I" + os.path.join(root, "usr/include") and
                       os.path.isfile(os.path.join(flags[0][2:], "wksreader.h")),
                       f"pkg-config --cflags: {out!r}")
        status, out, _ = run(["pkg-config", "--variable=module", "wksreader"], env=env)
        failures.check(status == 0 and os.path.isfile(out.decode().strip()),
                       f"pkg-config --variable=module: {out!r}")
        status, out, _ = run(["pkg-config", "--modversion", "wksreader"], env=env)
        failures.check(out.decode().strip() == args.version, f"pkg-config --modversion: {out!r}")

        # wks.pc: libwks's example built with nothing but its flags, which give the run path
        # of libwks's folder too.
        status, out, _ = run(["pkg-config", "--modversion", "wks"], env=env)
        failures.check(out.decode().strip() == args.version, f"pkg-config --modversion wks: {out!r}")
        status, out, err = run(["pkg-config", "--cflags", "--libs", "wks"], env=env)
        if failures.check(status == 0 and ".." not in out.decode(),
                          f"pkg-config --cflags --libs wks: {out!r} {err!r}"):
            program = os.path.join(work, "wks_values")
            source = os.path.join(root, EXAMPLES, "values.c")
            status, _, err = run(shlex.split(args.cc) + [source, "-o", program]
                                 + out.decode().split())
            if failures.check(status == 0, f"values.c with wks.pc's flags: {err[-2000:]!r}"):
                compare_values(failures, "wks_values built with wks.pc", program, args)
    return failures.finish("install")


def cpack(failures, args, work, suffix, count, define=()):
    status, out, err = run(["cpack", "-B", work] + [w for d in define for w in ("-D", d)],
                           cwd=args.build)
    made = sorted(name for name in os.listdir(work) if name.endswith(suffix))
    if not failures.check(status == 0 and len(made) == count,
                          f"cpack: exit {status} made {made} {out[-2000:]!r} {err[-2000:]!r}"):
        return None
    return [os.path.join(work, name) for name in made]


def newest_glibc(paths):
    newest = (0,)
    for path in paths:
        symbols = subprocess.run(["objdump", "-T", path], capture_output=True, text=True).stdout
        for version in re.findall(r"GLIBC_([0-9.]+)", symbols):
            newest = max(newest, tuple(int(n) for n in version.split(".")))
    return newest


# The program loader a Debian architecture's programs name.
LOADERS = {"i386": "ld-linux.so.2", "amd64": "ld-linux-x86-64.so.2"}


def check_lintian(failures, package):
    """Debian's own checker finds neither an error nor a warning (its overrides are listed
    with their reasons in packaging/), nor any hardening missing from a binary."""
    if not failures.check(shutil.which("lintian"), "lintian is missing: run scripts/setup.sh"):
        return
    done = subprocess.run(["lintian", "--no-cfg", "--display-info", "--fail-on", "error,warning",
                           package],
                          capture_output=True, text=True, timeout=RUN_TIMEOUT)
    tags = [line for line in done.stdout.splitlines() if re.match(r"[EWI]: ", line)]
    bad = [line for line in tags if line[0] in "EW" or
           # The libraries call no C library function whose sizes the compiler knows, so
           # there is nothing to fortify in them (wkscat's calls are: check_hardening).
           (re.search(r" hardening-", line) and
            not re.search(r" hardening-no-fortify-functions \[usr/lib/wksreader/", line))]
    failures.check(done.returncode == 0 and not bad,
                   f"lintian {os.path.basename(package)}: exit {done.returncode}\n"
                   + "\n".join(bad) + done.stderr[-2000:])


def check_hardening(failures, binaries):
    """The packaged builds' hardening: relocations read-only once loaded and bound at load,
    and wkscat's C library calls checked where the compiler knows the sizes."""
    for binary in binaries:
        headers = subprocess.run(["readelf", "-lW", binary], capture_output=True, text=True).stdout
        dynamic = subprocess.run(["readelf", "-d", binary], capture_output=True, text=True).stdout
        failures.check("GNU_RELRO" in headers and re.search(r"\(FLAGS_1\).*\bNOW\b", dynamic),
                       f"{binary}: not linked with -z relro -z now")
    imports = subprocess.run(["nm", "-D", "--undefined-only", binaries[0]], capture_output=True,
                             text=True).stdout
    failures.check(re.search(r"__\w+_chk\b", imports), f"{binaries[0]}: no fortified call")


def control_fields(package):
    info = subprocess.run(["dpkg-deb", "--info", package], capture_output=True, text=True).stdout
    fields = dict(re.findall(r"^ (\w[\w-]*): (.*)$", info, re.M))
    description = subprocess.run(["dpkg-deb", "--field", package, "Description"],
                                 capture_output=True, text=True).stdout.splitlines()
    return fields, description


def package_files(package):
    contents = subprocess.run(["dpkg-deb", "--contents", package], capture_output=True,
                              text=True).stdout
    # A link's line ends in " -> TARGET".
    return {line.split(" -> ")[0].split()[-1].lstrip(".").lstrip("/")
            for line in contents.splitlines() if not line.startswith("d")}


def license_text(text):
    """A licence's words, whatever their layout: the copyright file indents them and marks an
    empty line with a full stop."""
    return " ".join(word for line in text.splitlines() if line.strip() != "."
                    for word in line.split())


def group_deb(args):
    failures = Failures()
    with tempfile.TemporaryDirectory() as work:
        packages = cpack(failures, args, work, ".deb", 2,
                         define=[f"CPACK_DEBIAN_PACKAGE_MAINTAINER={EXAMPLE_MAINTAINER}"])
        if packages is None:
            return failures.finish("deb")
        dev, runtime = packages  # sorted by name
        first = control_fields(runtime)[0]
        version = first.get("Version", "")
        failures.check(re.fullmatch(re.escape(args.version) + r"-[1-9][0-9]*", version),
                       f"Version {version!r}: not {args.version} and a Debian revision")
        expected = {
            runtime: ("wksreader", "utils", runtime_files(args), None),
            dev: ("wksreader-dev", "libdevel", dev_files(args), f"wksreader (= {version})"),
        }
        held = {}
        for package, (name, section, files, depends) in expected.items():
            failures.check(os.path.basename(package) ==
                           f"{name}_{version}_{args.architecture}.deb", f"package file {package}")
            fields, description = control_fields(package)
            failures.check(fields.get("Package") == name, f"{name}: Package: {fields}")
            failures.check(fields.get("Version") == version, f"{name}: Version: {fields}")
            failures.check(fields.get("Architecture") == args.architecture,
                           f"{name}: Architecture: {fields}")
            failures.check(fields.get("Maintainer") == EXAMPLE_MAINTAINER,
                           f"{name}: Maintainer: {fields}")
            failures.check(fields.get("Section") == section, f"{name}: Section: {fields}")
            if depends is not None:
                failures.check(fields.get("Depends") == depends, f"{name}: Depends: {fields}")
            # The first line is the synopsis; the lines below it say more, not it again.
            failures.check(description and len(description[0]) < 80 and
                           not description[0].startswith(name + " "),
                           f"{name}: synopsis {description[:1]}")
            failures.check(len(description) > 2 and description[1].strip() != description[0] and
                           all(len(line) <= 80 for line in description),
                           f"{name}: the extended description: {description}")
            failures.check("Licence: MIT" in "\n".join(description),
                           f"{name}: no licence in the description: {description}")
            held[name] = package_files(package)
            for file in files + (f"usr/share/doc/{name}/changelog.Debian.gz",):
                failures.check(file in held[name], f"{name} lacks {file}")
            check_lintian(failures, package)
        failures.check(not held["wksreader"] & held["wksreader-dev"],
                       f"in both packages: {sorted(held['wksreader'] & held['wksreader-dev'])}")
        failures.check(not [f for f in held["wksreader"] if f.startswith(("usr/include/",
                            "usr/lib/cmake/")) or f.endswith((".a", ".pc", "/libwks.so"))],
                       f"files for building in wksreader: {sorted(held['wksreader'])}")
        fields = control_fields(runtime)[0]
        depends = fields.get("Depends", "")
        wanted = re.fullmatch(r"libc6 \(>= ([0-9.]+)\), zlib1g \(>= 1:1\.2\.0\)", depends)

        # Both unpacked into one tree, as both installed would be, never installed.
        root = os.path.join(work, "root")
        for package in packages:
            status, _, err = run(["dpkg-deb", "-x", package, root])
            failures.check(status == 0, f"dpkg-deb -x {package}: {err!r}")
        check_tree(failures, "deb", root, args)
        # The C library, at least at the newest symbol version the programs use, and zlib.
        binaries = [os.path.join(root, n) for n in
                    ("usr/bin/wkscat", "usr/lib/wksreader/libwksreader.so", libwks(args))]
        needs = newest_glibc(binaries)
        failures.check(wanted is not None and
                       tuple(int(n) for n in wanted.group(1).split(".")) >= needs,
                       f"Depends: {depends!r}, the programs need GLIBC {needs}")
        for binary in binaries:
            needed = re.findall(r"\(NEEDED\)\s+Shared library: \[(.*)\]", subprocess.run(
                ["readelf", "-d", binary], capture_output=True, text=True).stdout)
            loader = LOADERS[args.architecture]
            failures.check(set(needed) <= {"libc.so.6", "libm.so.6", "libz.so.1", loader},
                           f"{binary} needs {needed}")
        check_hardening(failures, binaries)

        # Each package's changelog: this version on top, signed by the maintainer; and its
        # copyright: the licence of LICENSE, word for word.
        licence = open(os.path.join(SOURCE, "LICENSE")).read()
        licence = license_text(licence[licence.index("Permission is hereby granted"):])
        for name in ("wksreader", "wksreader-dev"):
            docs = os.path.join(root, "usr/share/doc", name)
            path = os.path.join(docs, "changelog.Debian.gz")
            if os.path.exists(path):
                text = gzip.decompress(open(path, "rb").read()).decode()
                signers = re.findall(r"^ -- (.*?)  \S", text, re.M)
                failures.check(text.startswith(f"wksreader ({version}) ") and
                               signers[:1] == [EXAMPLE_MAINTAINER],
                               f"{name}: changelog.Debian.gz: {text[:400]!r}")
            copyright = open(os.path.join(docs, "copyright")).read()
            paragraph = copyright.split("\nLicense: Expat\n")[-1]
            failures.check(copyright.startswith("Format: https://www.debian.org/doc/"
                                                "packaging-manuals/copyright-format/1.0/\n") and
                           license_text(paragraph) == licence,
                           f"{name}: copyright does not hold LICENSE's licence")

        # The embedding example, built from the unpacked packages by its own instructions.
        follow_consumer_readme(failures, "deb", root, args, work)
    return failures.finish("deb")


# ---- Windows, under Wine ---------------------------------------------------------------------

def version_strings(path):
    """The VERSIONINFO strings of a PE file, read from the UTF-16 resource text."""
    data = open(path, "rb").read()
    found = {}
    for key in ("FileVersion", "ProductVersion", "FileDescription", "OriginalFilename"):
        marker = (key + "\0").encode("utf-16-le")
        at = data.find(marker)
        if at < 0:
            continue
        at += len(marker)
        at += at % 4  # the value starts on a 32-bit boundary
        end = data.find("\0".encode("utf-16-le"), at)
        while (end - at) % 2:
            end = data.find(b"\0\0", end + 1)
        found[key] = data[at:end].decode("utf-16-le")
    return found


def group_zip(args):
    failures = Failures()
    with tempfile.TemporaryDirectory() as work:
        packages = cpack(failures, args, work, ".zip", 1)
        if packages is None:
            return failures.finish("zip")
        package = packages[0]
        folder = f"wksreader-{args.version}-win32"
        failures.check(os.path.basename(package) == folder + ".zip", f"package file {package}")
        with zipfile.ZipFile(package) as archive:
            names = set(archive.namelist())
            archive.extractall(work)
        for name in ("wkscat.exe", "wksreader.dll", "README.md", "LICENSE", "include/wksreader.h",
                     "wks.dll", "lib/libwks.dll.a", "lib/libwks.a", "include/wks.h",
                     "lib/cmake/wksreader/wksreaderTargets.cmake", "examples/values.c"):
            failures.check(f"{folder}/{name}" in names, f"the zip lacks {name}: {sorted(names)}")
        failures.check(not [n for n in names if n.endswith(".debug")], f"debug files: {names}")
        root = os.path.join(work, folder)
        library = os.path.join(root, "wks.dll")
        failures.check(os.path.exists(library) and not has_debug_info(library, args.objdump),
                       "wks.dll is missing or not stripped")
        for name in ("wkscat.exe", "wksreader.dll", "wks.dll"):
            path = os.path.join(root, name)
            if not failures.check(os.path.exists(path), f"{name} missing"):
                continue
            failures.check(not has_debug_info(path, args.objdump), f"{name} is not stripped")
            strings = version_strings(path)
            failures.check(strings.get("FileVersion") == args.version and
                           strings.get("ProductVersion") == args.version and
                           strings.get("OriginalFilename") == name and
                           strings.get("FileDescription"),
                           f"{name}: version resource {strings}")
        status, out, err = run([os.path.join(root, "wkscat.exe"), "--version"], wine=True)
        failures.check(status == 0 and re.fullmatch(
            rf"wkscat {re.escape(args.version)}\r\nmodule .*\\wksreader-[^\\]*\\wksreader\.dll\r\n",
            out.decode()), f"wkscat.exe --version from the zip: {status} {out!r} {err!r}")

        # libwks's example built against the unpacked folder, to wks.dll (found on the
        # path, as from any folder of a user's) and to the archive.
        consumer = os.path.join(work, "consumer")
        status, out, err = run(["cmake", "-G", "Ninja", "-S", os.path.join(root, "examples/consumer"),
                                "-B", consumer, "-DCMAKE_TOOLCHAIN_FILE=" + args.toolchain,
                                "-DCMAKE_PREFIX_PATH=" + root])
        if failures.check(status == 0, f"consumer configure: {out[-2000:]!r} {err[-2000:]!r}"):
            status, out, _ = run(["cmake", "--build", consumer])
            if failures.check(status == 0, f"consumer build: {out[-2000:]!r}"):
                env = dict(os.environ, WINEPATH="Z:" + root.replace("/", "\\"))
                for program in ("wks_values.exe", "wks_values_static.exe"):
                    compare_values(failures, f"consumer {program}", os.path.join(consumer, program),
                                   args, env=env, wine=True)
    return failures.finish("zip")


def every_line_ends_crlf(data):
    return data.endswith(b"\r\n") and data.count(b"\n") == data.count(b"\r\n")


def group_windows(args):
    failures = Failures()
    wkscat = args.wkscat
    # Wine hands the program the words as the Unix locale spells them.
    env = dict(os.environ, LC_ALL="C.UTF-8")

    def wine(cmdline, cwd):
        return run([wkscat] + cmdline, cwd=cwd, env=env, wine=True)

    render = open(os.path.join(args.fixtures, "render.wks"), "rb").read()
    texts = open(os.path.join(args.fixtures, "texts.wks"), "rb").read()
    with tempfile.TemporaryDirectory() as work:
        # Names in and beyond the ANSI code page; "old.wksx" has an 8.3 name matching *.wks.
        inputs = {"Zürich Büro.wks": render, "Αθήνα 東京.wks": texts, "b.wks": render,
                  "old.wksx": render, "notes.txt": b"", "c.WKS": texts}
        os.mkdir(os.path.join(work, "in"))
        os.mkdir(os.path.join(work, "in", "folder.wks"))
        for name, data in inputs.items():
            with open(os.path.join(work, "in", name), "wb") as f:
                f.write(data)
        single = {}
        for name in ("render.wks", "texts.wks"):
            status, out, _ = wine([os.path.join(args.fixtures, name)], work)
            single[name] = out

        cases = [  # (pattern, the outputs it makes)
            ("in\\*.wks", {"Zürich Büro.csv", "Αθήνα 東京.csv", "b.csv", "c.csv"}),
            ("in/?.wks", {"b.csv", "c.csv"}),
            ("in\\*ü*", {"Zürich Büro.csv"}),
            ("in\\*.*", {"Zürich Büro.csv", "Αθήνα 東京.csv", "b.csv", "c.csv", "old.csv",
                         "notes.csv"}),
        ]
        for number, (pattern, outputs) in enumerate(cases):
            out_dir = os.path.join(work, f"out{number}")
            status, _, err = wine(["-o", f"out{number}/", pattern], work)
            made = set(os.listdir(out_dir)) if os.path.isdir(out_dir) else set()
            refused = 1 if "notes.csv" in outputs else 0  # the empty file is not a sheet
            failures.check(made == outputs - ({"notes.csv"} if refused else set()) and
                           status == (2 if refused else 0),
                           f"{pattern}: exit {status}, made {sorted(made)}, {err!r}")
            for name in made:
                source = "texts.wks" if name in ("Αθήνα 東京.csv", "c.csv") else "render.wks"
                failures.check(open(os.path.join(out_dir, name), "rb").read() == single[source],
                               f"{pattern}: {name} differs from its single conversion")

        # Two names that differ only in bytes that the C library's case mapping of the ANSI
        # code page joins (Ċ is C4 8A, Ě C4 9A): two outputs, neither taken for the other's.
        os.mkdir(os.path.join(work, "pair"))
        for name in ("Ċ.wks", "Ě.wks"):
            with open(os.path.join(work, "pair", name), "wb") as f:
                f.write(render)
        status, _, err = wine(["-o", "pairs/", "pair\\*.wks"], work)
        made = set(os.listdir(os.path.join(work, "pairs")))
        failures.check(status == 0 and made == {"Ċ.csv", "Ě.csv"},
                       f"Ċ and Ě: exit {status}, made {sorted(made)}, {err!r}")

        # A pattern that matches nothing stays and fails as a missing file.
        status, _, err = wine(["in\\nothing*.wks"], work)
        failures.check(status == 2 and err == b"wkscat: in\\nothing*.wks: cannot open it: "
                       b"No such file or directory\r\n", f"no match: exit {status} {err!r}")

        # A Unicode name in and out, and inside the page.
        status, _, err = wine(["--format", "html", "-o", "Αθήνα 東京.html", "in\\Αθήνα 東京.wks"], work)
        page = os.path.join(work, "Αθήνα 東京.html")
        failures.check(status == 0 and os.path.exists(page) and
                       "Αθήνα 東京.wks" in open(page, encoding="utf-8").read(),
                       f"a Unicode name: exit {status} {err!r} {os.listdir(work)}")
        status, _, err = wine(["in\\Zürich Büro.wks", "-o", "in\\Zürich Büro.wks"], work)
        failures.check(status == 2 and "Zürich Büro.wks: the output".encode() in err,
                       f"a Unicode name in a message: {err!r}")

        # --locale would change nothing on Windows, so it is refused.
        status, out, err = wine(["--locale", "German_Germany.1252", "in\\b.wks"], work)
        failures.check(status == 1 and out == b"" and b"regional settings" in err and
                       every_line_ends_crlf(err), f"--locale: exit {status} {err!r}")

        # One line ending for everything the program says; the data keeps its own.
        for cmdline, stream in ((["--help"], 1), (["--version"], 1), (["missing.wks"], 2),
                                (["--format", "xml", "in\\b.wks"], 2)):
            done = wine(cmdline, work)
            failures.check(every_line_ends_crlf(done[stream]),
                           f"{cmdline}: lines end {done[stream][-80:]!r}")
        status, out, _ = wine(["--format", "jsonl", "in\\b.wks"], work)
        failures.check(status == 0 and b"\r" not in out, "JSON Lines gained CRs")
        failures.check(b"\r\r" not in single["render.wks"] and
                       single["render.wks"].count(b"\n") == single["render.wks"].count(b"\r\n"),
                       "CSV lines no longer end in one CR LF")

        status, out, err = wine(["--version"], work)
        failures.check(status == 0 and out.decode().startswith(f"wkscat {args.version}\r\n") and
                       out.decode().endswith("\\wksreader.dll\r\n"), f"--version: {out!r}")

    # On a Greek system the module is given its settings in cp1253 (the AM designator
    # "π.μ."): a sheet read as cp1253 has them right and no warning, one read as cp1252 is
    # warned of, and no warning offers --locale, which is refused here.
    greek = dict(env, WINEPREFIX=args.greek_prefix, LC_ALL="el_GR.UTF-8")
    for codepage, warned in (("cp1253", False), ("cp1252", True)):
        status, _, err = run([wkscat, "--codepage", codepage,
                              os.path.join(args.fixtures, "render.wks")], env=greek, wine=True)
        failures.check(status == 0 and (err == b"" if not warned else
                                        "\"π.μ.\"".encode() in err and b"--locale" not in err),
                       f"Greek settings, --codepage {codepage}: exit {status} {err!r}")

    compare_hosts(failures, "minimal_host.exe", wkscat, args.minimal_host, args.module,
                  args.fixtures, wine=True)
    return failures.finish("windows")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", required=True, help="the build tree")
    parser.add_argument("--wkscat", required=True)
    parser.add_argument("--minimal-host", required=True)
    parser.add_argument("--module", required=True)
    parser.add_argument("--values", required=True, help="the built wks_values")
    parser.add_argument("--cc", default="cc", help="the C compiler with the build's flags")
    parser.add_argument("--fixtures", required=True, help="tests/e2e/fixtures")
    parser.add_argument("--version", required=True, help="the version set in CMake")
    parser.add_argument("--toolchain", help="the toolchain file the consumer is built with")
    parser.add_argument("--objdump", default="objdump")
    parser.add_argument("--greek-prefix", help="a Wine prefix made under el_GR.UTF-8")
    parser.add_argument("--architecture", choices=sorted(LOADERS), default="i386",
                        help="the Debian architecture of the build")
    parser.add_argument("group", choices=("install", "deb", "zip", "windows"))
    args = parser.parse_args()
    return {"install": group_install, "deb": group_deb, "zip": group_zip,
            "windows": group_windows}[args.group](args)


if __name__ == "__main__":
    sys.exit(main())
