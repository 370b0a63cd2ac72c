#!/usr/bin/env python3
"""The README's commands for converting a file and an archive, run as a new user would run
them from the project's root: each line of their sh blocks, with wkscat on the path, in a
scratch copy that holds examples/showcase.wks, a gzipped sheet and a small archive. Every
command must exit 0 and leave the outputs it names.

    readme_commands.py README WKSCAT_DIR SHOWCASE [--python PYTHON --pythonpath DIR]
"""
import argparse
import gzip
import os
import re
import shutil
import subprocess
import sys
import tempfile

SECTIONS = ("## Convert a file", "## Convert an archive")


def blocks(readme, heading, language):
    """The fenced blocks of a language under a heading, up to the next heading of its level."""
    start = readme.index(heading + "\n")
    end = readme.find("\n## ", start + len(heading))
    part = readme[start:end if end >= 0 else len(readme)]
    return re.findall(r"```%s\n(.*?)```" % language, part, re.S)


def outputs_named(line):
    """The files and folders a command says it writes: -o's operand, a > redirection."""
    names = re.findall(r"(?:-o|>)\s+(\S+)", line.split("#")[0])
    return [n for n in names if n != "-"]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("readme")
    parser.add_argument("wkscat_dir")
    parser.add_argument("showcase")
    parser.add_argument("--python")
    parser.add_argument("--pythonpath")
    args = parser.parse_args()
    for name in ("wkscat_dir", "showcase", "pythonpath"):
        if getattr(args, name):
            setattr(args, name, os.path.abspath(getattr(args, name)))
    with open(args.readme, encoding="utf-8") as f:
        readme = f.read()

    work = tempfile.mkdtemp(prefix="wkscat-readme-")
    failures = []
    try:
        os.makedirs(os.path.join(work, "examples"))
        shutil.copy(args.showcase, os.path.join(work, "examples"))
        with open(args.showcase, "rb") as f:
            sheet = f.read()
        with gzip.open(os.path.join(work, "budget.wks.gz"), "wb") as f:
            f.write(sheet)
        for folder, name in (("archive/2019", "budget.wks"), ("archive/2019", "staff.wks"),
                             ("archive/2020/q1", "budget.wks")):
            os.makedirs(os.path.join(work, folder), exist_ok=True)
            with open(os.path.join(work, folder, name), "wb") as f:
                f.write(sheet)
        env = dict(os.environ, PATH=args.wkscat_dir + os.pathsep + os.environ["PATH"])

        commands = 0
        for heading in SECTIONS:
            for block in blocks(readme, heading, "sh"):
                for line in block.splitlines():
                    if not line.strip():
                        continue
                    commands += 1
                    run = subprocess.run(["sh", "-c", line], cwd=work, env=env,
                                         stdout=subprocess.PIPE, stderr=subprocess.PIPE)
                    if run.returncode != 0:
                        failures.append("%s\n  exit %d: %s" % (line, run.returncode,
                                                               run.stderr.decode(errors="replace")))
                        continue
                    for name in outputs_named(line):
                        path = os.path.join(work, name)
                        if not os.path.exists(path) or (os.path.isdir(path) and not os.listdir(path)):
                            failures.append("%s\n  left no %s" % (line, name))
        if commands == 0:
            failures.append("no commands found under %s" % " or ".join(SECTIONS))
        # The batch lines kept the archive's folders and converted every file of it.
        for name in ("out/archive/2019/budget.csv", "out/archive/2020/q1/budget.csv",
                     "jsonl/archive/2019/staff.jsonl"):
            if not os.path.isfile(os.path.join(work, name)):
                failures.append("the archive's commands wrote no %s" % name)

        if args.python:
            for block in blocks(readme, SECTIONS[0], "python"):
                run = subprocess.run([args.python, "-c", block], cwd=work,
                                     env=dict(env, PYTHONPATH=args.pythonpath or ""),
                                     stdout=subprocess.PIPE, stderr=subprocess.PIPE)
                if run.returncode != 0:
                    failures.append("the Python example failed:\n%s" % run.stderr.decode(errors="replace"))
    finally:
        shutil.rmtree(work, ignore_errors=True)

    for failure in failures:
        print("FAIL:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
