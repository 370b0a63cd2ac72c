#!/usr/bin/env python3
"""Fails on any include in src/ that runs upward, or sideways between two folders of one layer
(which is how a loop between folders would start).

The layers are read from the README's "Layers" list, bottom first: each numbered item names
its folders in backquotes. A folder may include its own headers and those of any folder in a
lower layer; a folder the list does not name is an error too, so a new folder has to be given
its place.

    check_includes.py README.md src        check the tree
    check_includes.py --self-test          show that the checks catch what they should
"""
import os
import re
import sys
import tempfile

INCLUDE = re.compile(r'^[ \t]*#[ \t]*include[ \t]+"([^"]+)"', re.M)
LAYER_ITEM = re.compile(r"^\d+\.\s+(.*)$")
SOURCE_SUFFIXES = (".h", ".cpp", ".c")


def read_layers(readme):
    """{folder: layer number}, bottom layer 0, from the numbered list under '### Layers'."""
    layers = {}
    in_list = False
    with open(readme, encoding="utf-8") as f:
        for line in f:
            if line.startswith("#"):
                in_list = line.strip().lower() == "### layers"
                continue
            match = LAYER_ITEM.match(line) if in_list else None
            if match is None:
                continue
            # The folders are the backquoted names before the item's dash.
            head = match.group(1).split(" — ")[0]
            number = len(set(layers.values()))
            for folder in re.findall(r"`([^`/]+)/?`", head):
                layers[folder] = number
    return layers


def includes(src):
    """(source path, line number, folder of the source, folder included) for each include of
    a header under src."""
    for root, _, files in os.walk(src):
        for name in sorted(files):
            if not name.endswith(SOURCE_SUFFIXES):
                continue
            path = os.path.join(root, name)
            source_folder = os.path.relpath(path, src).split(os.sep)[0]
            with open(path, encoding="utf-8") as f:
                text = f.read()
            for match in INCLUDE.finditer(text):
                target = match.group(1)
                if "/" not in target or not os.path.exists(os.path.join(src, target)):
                    continue  # the host header, a system header, or a sibling by plain name
                line = text.count("\n", 0, match.start()) + 1
                yield os.path.relpath(path, src), line, source_folder, target.split("/")[0]


def check(readme, src):
    layers = read_layers(readme)
    if not layers:
        return ["%s: no numbered list under '### Layers'" % readme]
    problems = []
    folders = sorted(e for e in os.listdir(src) if os.path.isdir(os.path.join(src, e)))
    for folder in folders:
        if folder not in layers:
            problems.append("src/%s: a folder the README's layers do not name" % folder)
    for path, line, source, target in includes(src):
        if source == target or source not in layers or target not in layers:
            continue
        where = "src/%s:%d: %s includes %s" % (path, line, source, target)
        if layers[target] > layers[source]:
            problems.append(where + ", a higher layer")
        elif layers[target] == layers[source]:
            problems.append(where + ", a folder of its own layer")
    return problems


def self_test():
    readme = "### Layers\n\n1. `low` — bottom\n2. `mid`, `side` — middle\n3. `top` — top\n"
    tree = {
        "low/a.h": "",
        "mid/b.h": '#include "low/a.h"\n#include "wksreader.h"\n#include <cstdint>\n',
        "side/c.h": '#include "low/a.h"\n',
        "top/d.h": "",
        "top/d.cpp": '#include "top/d.h"\n#include "mid/b.h"\n#include "side/c.h"\n',
    }
    faults = {
        "low/e.h": ('#include "top/d.h"\n', "low includes top, a higher layer"),
        "mid/f.h": ('#include "side/c.h"\n', "mid includes side, a folder of its own layer"),
        "stray/g.h": ("", "src/stray: a folder the README's layers do not name"),
    }
    failures = []
    with tempfile.TemporaryDirectory() as scratch:
        with open(os.path.join(scratch, "README.md"), "w", encoding="utf-8") as f:
            f.write(readme)
        src = os.path.join(scratch, "src")

        def write(rel, text):
            os.makedirs(os.path.dirname(os.path.join(src, rel)), exist_ok=True)
            with open(os.path.join(src, rel), "w", encoding="utf-8") as f:
                f.write(text)

        for rel, text in tree.items():
            write(rel, text)
        found = check(os.path.join(scratch, "README.md"), src)
        if found:
            failures.append("a tree whose includes point down is refused: %s" % found)
        for rel, (text, expected) in faults.items():
            write(rel, text)
            found = check(os.path.join(scratch, "README.md"), src)
            if not any(expected in problem for problem in found):
                failures.append("%s is not caught (found %s)" % (expected, found))
            os.remove(os.path.join(src, rel))
            if rel.startswith("stray/"):
                os.rmdir(os.path.join(src, "stray"))
    for failure in failures:
        print("self-test: " + failure)
    return 1 if failures else 0


def main(argv):
    if argv[1:] == ["--self-test"]:
        return self_test()
    if len(argv) != 3:
        print(__doc__)
        return 2
    problems = check(argv[1], argv[2])
    for problem in problems:
        print(problem)
    if not problems:
        print("every include of %s points down the layers" % argv[2])
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
