#!/usr/bin/env python3
"""Fails on any include that runs against the layers: in src/, upward or sideways between two
units of one layer (which is how a loop between folders would start); in the hosts (tools/,
python/native, examples/, bench/, fuzz/), into a folder or a unit of the core their entry does
not allow.

The layers and the hosts' allowances are read from layers.txt beside this script. Every
include is resolved as the compiler would find it, quoted or angled, relative or by a bare
name (the including file's folder first, then the roots); one that resolves to no file of the
tree is the system's or the build's and is not checked. The README's "Layers" section quotes
the [layers] part, and the quote is held to the file.

    check_includes.py ROOT               check the tree at ROOT (layers.txt, README.md)
    check_includes.py --self-test        show that the checks catch what they should
"""
import os
import re
import sys
import tempfile

INCLUDE = re.compile(r'^[ \t]*#[ \t]*include[ \t]*([<"])([^">]+)[">]', re.M)
SOURCE_SUFFIXES = (".h", ".hpp", ".c", ".cpp")
PUBLIC = "public"
CORE = "core"
LAYERS_FILE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "layers.txt")


def read_rules(path):
    """([[unit, ...] per layer, bottom first], {host folder: [allowed, ...]}) from layers.txt."""
    layers, hosts, section = [], {}, None
    with open(path, encoding="utf-8") as f:
        for raw in f:
            line = raw.split("#", 1)[0].strip()
            if not line:
                continue
            if line.startswith("[") and line.endswith("]"):
                section = line[1:-1]
            elif section == "layers":
                layers.append(line.split())
            elif section == "hosts":
                folder, _, allowed = line.partition(":")
                hosts[folder.strip()] = allowed.split()
    return layers, hosts


def readme_quote(readme):
    """The lines of the first fenced block under the README's '### Layers', or None."""
    in_section, in_block, lines = False, False, []
    with open(readme, encoding="utf-8") as f:
        for line in f:
            if line.startswith("#") and not in_block:
                if in_section:
                    break
                in_section = line.strip().lower() == "### layers"
                continue
            if not in_section:
                continue
            if line.startswith("```"):
                if in_block:
                    return lines
                in_block = True
                continue
            if in_block:
                lines.append(line.split())
    return None


class Tree:
    def __init__(self, root, layers, hosts):
        self.root = root
        self.layer_of = {unit: n for n, units in enumerate(layers) for unit in units}
        self.hosts = hosts
        # Folders a bare name may be found in, after the including file's own.
        self.roots = ["src", "include"] + sorted(hosts) + ["tests/support"]

    def rel(self, path):
        return os.path.relpath(path, self.root).replace(os.sep, "/")

    def unit_of(self, rel):
        """The unit of src/ or host folder a file of the tree belongs to, the longest that
        holds it; 'public' for include/; None for a folder the rules do not name."""
        if rel.startswith("include/"):
            return PUBLIC
        if rel.startswith("src/"):
            folder = os.path.dirname(rel[len("src/"):])
            while folder:
                if folder in self.layer_of:
                    return folder
                if folder.count("/") == 0:
                    return None  # a top folder of src/ with no unit
                parent = os.path.dirname(folder)
                # A subfolder of a unit is a unit of its own only when the layers say so.
                if parent in self.layer_of:
                    return None
                folder = parent
            return None
        best = None
        for folder in list(self.hosts) + ["tests/support"]:
            if rel.startswith(folder + "/") and (best is None or len(folder) > len(best)):
                best = folder
        return best

    def resolve(self, source_rel, target):
        """The tree's file an include names, or None for the system's or the build's."""
        here = os.path.dirname(source_rel)
        candidates = [os.path.normpath(os.path.join(here, target))]
        host = self.unit_of(source_rel)
        first = self.hosts.get(host, [])
        candidates += [os.path.normpath(os.path.join(folder, target))
                       for folder in first + self.roots if folder not in (PUBLIC, CORE)]
        for candidate in candidates:
            candidate = candidate.replace(os.sep, "/")
            if candidate.startswith(".."):
                continue
            if os.path.isfile(os.path.join(self.root, candidate)):
                return candidate
        return None

    def sources(self):
        for top in ["src"] + sorted(self.hosts):
            base = os.path.join(self.root, top)
            for folder, _, files in os.walk(base):
                for name in sorted(files):
                    if name.endswith(SOURCE_SUFFIXES):
                        yield self.rel(os.path.join(folder, name))

    def includes(self, rel):
        with open(os.path.join(self.root, rel), encoding="utf-8", errors="replace") as f:
            text = f.read()
        for match in INCLUDE.finditer(text):
            line = text.count("\n", 0, match.start()) + 1
            yield line, match.group(2)


def check(root, rules=LAYERS_FILE):
    layers, hosts = read_rules(rules)
    problems = []
    if not layers:
        return ["%s: no [layers]" % rules]
    quote = readme_quote(os.path.join(root, "README.md"))
    if quote != layers:
        problems.append("README.md: the Layers section's block is not the [layers] of %s"
                        % os.path.basename(rules))
    tree = Tree(root, layers, hosts)
    # Every folder of src/ holding sources has its unit; every folder of tools/ is a host.
    for folder, _, files in os.walk(os.path.join(root, "src")):
        if any(f.endswith(SOURCE_SUFFIXES) for f in files):
            probe = tree.rel(os.path.join(folder, "x.h"))
            if tree.unit_of(probe) is None:
                problems.append("%s: a folder the layers do not name" % tree.rel(folder))
    tools = os.path.join(root, "tools")
    if os.path.isdir(tools):
        for name in sorted(os.listdir(tools)):
            if os.path.isdir(os.path.join(tools, name)) and "tools/" + name not in hosts:
                problems.append("tools/%s: a folder the hosts do not name" % name)
    for source in tree.sources():
        unit = tree.unit_of(source)
        if unit is None:
            continue  # reported with its folder
        for line, target in tree.includes(source):
            found = tree.resolve(source, target)
            if found is None:
                continue
            to = tree.unit_of(found)
            where = "%s:%d: %s includes %s" % (source, line, unit, found)
            if to == unit or to == PUBLIC and unit in tree.layer_of:
                continue
            if unit in tree.layer_of:
                if to not in tree.layer_of:
                    problems.append(where + ", outside the core")
                elif tree.layer_of[to] > tree.layer_of[unit]:
                    problems.append(where + ", a higher layer")
                elif tree.layer_of[to] == tree.layer_of[unit]:
                    problems.append(where + ", a unit of its own layer")
                continue
            allowed = hosts.get(unit, [])
            if to in allowed or (to in tree.layer_of and CORE in allowed):
                continue
            problems.append(where + ", which its entry in %s does not allow"
                            % os.path.basename(rules))
    return problems


def self_test():
    rules = ("[layers]\nlow\nmid side plat/one plat/two\ntop\n\n[hosts]\n"
             "tools/cat: public tools/kit\ntools/kit: public\nbench: public core\n")
    readme = "# x\n\n### Layers\n\n```\nlow\nmid side plat/one plat/two\ntop\n```\n\n## Next\n"
    tree = {
        "include/api.h": "",
        "src/low/a.h": "#include <cstdint>\n",
        "src/mid/b.h": '#include "low/a.h"\n#include "api.h"\n#include "generated.h"\n',
        "src/side/c.h": '#include "../low/a.h"\n',
        "src/plat/one/p.cpp": '#include "low/a.h"\n',
        "src/plat/two/p.cpp": '#include <low/a.h>\n',
        "src/top/d.h": "",
        "src/top/d.cpp": '#include "top/d.h"\n#include "mid/b.h"\n#include "side/c.h"\n',
        "tools/kit/kit.h": '#include "api.h"\n',
        "tools/cat/main.cpp": '#include "kit.h"\n#include "api.h"\n#include "own.h"\n',
        "tools/cat/own.h": "",
        "bench/b.cpp": '#include "mid/b.h"\n#include "api.h"\n',
    }
    faults = {
        "src/low/e.h": ('#include "top/d.h"\n', "low includes src/top/d.h, a higher layer"),
        "src/low/angled.h": ("#include <top/d.h>\n", "low includes src/top/d.h, a higher layer"),
        "src/low/relative.h": ('#include "../top/d.h"\n',
                               "low includes src/top/d.h, a higher layer"),
        "src/mid/f.h": ('#include "side/c.h"\n', "mid includes src/side/c.h, a unit of its own"),
        "src/plat/one/q.cpp": ('#include "plat/two/p.cpp"\n',
                               "plat/one includes src/plat/two/p.cpp, a unit of its own"),
        "src/stray/g.h": ("", "src/stray: a folder the layers do not name"),
        "src/low/host.h": ('#include "../../tools/kit/kit.h"\n', "outside the core"),
        "tools/kit/core.cpp": ('#include "mid/b.h"\n',
                               "tools/kit includes src/mid/b.h, which its entry"),
        "tools/kit/other.cpp": ('#include "own.h"\n',
                                "tools/kit includes tools/cat/own.h, which its entry"),
        "tools/new/n.cpp": ("", "tools/new: a folder the hosts do not name"),
    }
    failures = []
    with tempfile.TemporaryDirectory() as scratch:
        def write(rel, text):
            os.makedirs(os.path.dirname(os.path.join(scratch, rel)), exist_ok=True)
            with open(os.path.join(scratch, rel), "w", encoding="utf-8") as f:
                f.write(text)

        write("layers.txt", rules)
        write("README.md", readme)
        for rel, text in tree.items():
            write(rel, text)
        rules_path = os.path.join(scratch, "layers.txt")
        found = check(scratch, rules_path)
        if found:
            failures.append("a tree whose includes keep the rules is refused: %s" % found)
        for rel, (text, expected) in faults.items():
            write(rel, text)
            found = check(scratch, rules_path)
            if not any(expected in problem for problem in found):
                failures.append("%s is not caught (found %s)" % (expected, found))
            os.remove(os.path.join(scratch, rel))
            folder = os.path.dirname(os.path.join(scratch, rel))
            if not os.listdir(folder):
                os.rmdir(folder)
        write("README.md", readme.replace("top\n```", "top other\n```"))
        found = check(scratch, rules_path)
        if not any("Layers section" in problem for problem in found):
            failures.append("a README quote out of step is not caught (found %s)" % found)
    for failure in failures:
        print("self-test: " + failure)
    if not failures:
        print("self-test: every fault is caught and the sound tree passes")
    return 1 if failures else 0


def main(argv):
    if argv[1:] == ["--self-test"]:
        return self_test()
    if len(argv) != 2:
        print(__doc__)
        return 2
    problems = check(argv[1])
    for problem in problems:
        print(problem)
    if not problems:
        print("every include of the tree keeps the layers and the hosts' allowances")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
