#!/usr/bin/env python3
"""The manual page: the man(7) sections a reader looks for, in their order, a description
that is not the NAME line again, the option groups of --help, and the installed copy
compressed as Debian's tools compress it (no name, no time in the gzip header)."""
import gzip
import re
import sys

SECTIONS = ["NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "EXIT STATUS", "ENVIRONMENT", "FILES",
            "EXAMPLES", "SEE ALSO"]
GROUPS = ["Input:", "Output:", "CSV:", "Reading:", "Batch:"]


def main(page_path, compressed_path):
    problems = []
    page = open(page_path, "rb").read()
    text = page.decode("utf-8")
    found = [m.group(1).strip('"') for m in re.finditer(r"^\.SH (.*)$", text, re.M)]
    if [s for s in found if s in SECTIONS] != SECTIONS:
        problems.append(f"sections {found}, not {SECTIONS} in this order")
    body = {}
    for name, part in zip(found, re.split(r"^\.SH .*$", text, flags=re.M)[1:]):
        body[name] = part
    name_line = body.get("NAME", "").strip().replace("\\-", "-")
    description = body.get("DESCRIPTION", "").strip().splitlines()
    first = description[0].replace("\\-", "-") if description else ""
    if (not first or re.match(r"wkscat\s+-", first)
            or name_line.split(" - ", 1)[-1].lower() in first.lower()):
        problems.append(f"DESCRIPTION begins with the NAME line again: {description[:1]}")
    groups = re.findall(r'^\.SS "(.*)"$', body.get("OPTIONS", ""), re.M)
    if [g for g in groups if g in GROUPS] != GROUPS:
        problems.append(f"OPTIONS groups {groups}, not {GROUPS}")
    for section, words in (("ENVIRONMENT", ["LC_ALL", "TMPDIR"]),
                           ("FILES", [".part", "TMPDIR"]), ("EXAMPLES", ["--files-from"])):
        plain = body.get(section, "").replace("\\-", "-")
        problems += [f"{section} does not name {w}" for w in words if w not in plain]
    packed = open(compressed_path, "rb").read()
    # Byte 3 holds the flags (8: a name follows), bytes 4-7 the time; gzip -n leaves both out.
    if packed[3] & 8 or packed[4:8] != b"\0\0\0\0":
        problems.append("the compressed page holds a file name or a time")
    if gzip.decompress(packed) != page:
        problems.append("the compressed page is not the page")
    for problem in problems:
        print(f"FAIL: {problem}")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
