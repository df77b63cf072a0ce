#!/usr/bin/env python3
"""Derives the notices of the code that paros.exe holds, from what its build took in.

The build that makes the zip runs it once paros.exe is linked. The code of others in the
program comes from two places, each read from its own record:

- every header that the compile of paros read, as ninja recorded it: the headers of the C++
  library and of mingw-w64, whose inline code and templates the program holds. In each, every
  comment that states a copyright is a notice: one under the GNU GPL 3 or later with the GCC
  Runtime Library Exception counts for its holders, the licence's text being in the zip; every
  other is kept whole, as the file states it, such as the HP and SGI notices of libstdc++'s.
- every object that the link took in, as the link's map names it: each belongs to a Debian
  package built from a source whose licence the zip carries (LICENSED), or the zip would leave
  out a licence, which stops it.

It writes NOTICES into the folder `notices` of the build, for the zip's licences/.

usage: notices.py BUILD OBJECT MAP
"""

import os
import re
import subprocess
import sys
from collections import defaultdict
from pathlib import Path

# The GNU licence whose text the zip carries, as Debian's machine-readable copyright names it, with
# what identifies its notice.
GNU_LICENCE = ("GPL-3+ with GCC-exception-3.1 exception",
               ("GNU General Public License", "version 3", "GCC Runtime Library Exception"))
# The Debian source of each package that the link may take objects from, and the files of the zip
# that hold its licence.
LICENSED = {
    "gcc-mingw-w64": ("licences/GPL-3.txt", "licences/GCC-RUNTIME-LIBRARY-EXCEPTION.txt"),
    "mingw-w64": ("licences/mingw-w64.txt",),
}
# A copyright statement: "Copyright", an optional (C), (c) or ©, then the years and the holder.
COPYRIGHT = re.compile(r"Copyright\b\s*(?:\([cC]\)|©)?\s*(.*)")
YEARS = re.compile(r"^((?:[0-9]{2,4}\s*(?:[-,]\s*)?)+)\s*(.*)$")
# What the map names of the files that the link took in, whatever the language it is written in:
# an archive's member, as ARCHIVE(MEMBER), and an object that it loads whole.
MEMBER = re.compile(r"(/[^\s()]+\.a)\(([^\s()]+)\)")
LOADED = re.compile(r"^LOAD (/\S+\.o)$", re.MULTILINE)


class Failure(Exception):
    pass


def run(command):
    """What `command` writes on standard output, as text; fails with what it said if it fails."""
    try:
        result = subprocess.run(command, capture_output=True, text=True, check=False,
                                env=dict(os.environ, LC_ALL="C.UTF-8"))
    except OSError as error:
        raise Failure(f"{command[0]} cannot be run: {error}")
    if result.returncode != 0:
        raise Failure(f"{' '.join(map(str, command))} failed:\n{result.stderr.strip()}")
    return result.stdout


def comments(text):
    """The comments of a C or C++ source, each as its lines without the marks that make them a
    comment: a /* */ block, or a run of // lines, blank lines between them too."""
    found = []
    for match in re.finditer(r"/\*-?(.*?)\*/|((?:^[ \t]*//[^\n]*\n?(?:[ \t]*\n)*)+)", text,
                             re.DOTALL | re.MULTILINE):
        if match[1] is not None:
            lines = match[1].split("\n")
            # The " * " that begins each line of many a block.
            if all(re.match(r"\s*\*", line) for line in lines[1:] if line.strip()):
                lines = [lines[0]] + [re.sub(r"^\s*\*( |\t|$)?", "", line) for line in lines[1:]]
        else:
            lines = [re.sub(r"^[ \t]*// ?", "", line) for line in match[2].rstrip("\n").split("\n")]
        found.append(dedented(lines))
    return found


def dedented(lines):
    """`lines` without the blank lines around them and the indent that all of them share."""
    lines = [line.rstrip() for line in lines]
    while lines and not lines[0]:
        lines.pop(0)
    while lines and not lines[-1]:
        lines.pop()
    indent = min((len(line) - len(line.lstrip()) for line in lines if line), default=0)
    return [line[indent:] for line in lines]


def holders_of(lines):
    """The copyright statements of a notice, each "YEARS HOLDER" on one line: a statement whose
    holder stands on the next line is joined to it, and "All rights reserved." is left out."""
    found = []
    for at, line in enumerate(lines):
        match = COPYRIGHT.search(line)
        if not match:
            continue
        statement = match[1].strip()
        if re.fullmatch(r"[0-9, -]*", statement) and at + 1 < len(lines):
            statement = f"{statement} {lines[at + 1].strip()}"
        statement = re.sub(r"\s+", " ", statement.replace("All rights reserved.", "")).strip()
        if statement:
            found.append(statement)
    return found


def merged(statements):
    """The statements, "YEARS HOLDER", with each holder once, from its first year to its last."""
    years = defaultdict(set)
    order = []
    for statement in statements:
        match = YEARS.match(statement)
        span, holder = (match[1], match[2]) if match else ("", statement)
        if holder not in years:
            order.append(holder)
        years[holder].update(int(year) for year in re.findall(r"[0-9]{4}", span))
    result = []
    for holder in order:
        if not years[holder]:
            result.append(holder)
            continue
        first, last = min(years[holder]), max(years[holder])
        result.append(f"{first}-{last} {holder}" if first != last else f"{first} {holder}")
    return result


def compiled_headers(build, obj):
    """Every header that the compile of paros read, as ninja recorded it, but paros's own."""
    source = Path(__file__).resolve().parent.parent
    headers = []
    for line in run(["ninja", "-C", build, "-t", "deps", obj]).split("\n")[1:]:
        path = line.strip()
        if path:
            absolute = Path(os.path.normpath(os.path.join(build, path)))
            if source not in absolute.parents and Path(build) not in absolute.parents:
                headers.append(absolute)
    if not headers:
        raise Failure(f"ninja recorded no header that {obj} was compiled from: is paros built?")
    return headers


def owners(paths):
    """The Debian package, and its source, "PACKAGE SOURCE VERSION", that holds each path."""
    holder = {}
    for line in run(["dpkg-query", "--search", *sorted(set(paths))]).split("\n"):
        if ": " in line:
            package, path = line.split(": ", 1)
            holder[path] = package.split(", ")[0]
    missing = sorted(set(paths) - set(holder))
    if missing:
        raise Failure("no Debian package holds " + ", ".join(missing))
    sources = {package: run(["dpkg-query", "--show", "--showformat=${source:Package} ${source:Version}",
                             package]).strip() for package in set(holder.values())}
    return {path: f"{package} {sources[package]}" for path, package in holder.items()}


def linked(build, map_file):
    """What the link took in of others' code, as the map names it: for each Debian package,
    "PACKAGE SOURCE VERSION", the files it gave, each archive with the number of its members."""
    text = Path(map_file).read_text(encoding="utf-8", errors="replace")
    members = defaultdict(set)
    for archive, member in MEMBER.findall(text):
        members[os.path.realpath(archive)].add(member)
    objects = {os.path.realpath(path) for path in LOADED.findall(text)
               if not os.path.realpath(path).startswith(os.path.realpath(build) + os.sep)}
    if not members:
        raise Failure(f"{map_file} names no member of an archive that the link took in")
    origin = owners([*members, *objects])
    given = defaultdict(list)
    for path in sorted(members):
        given[origin[path]].append(f"{path}, {len(members[path])} of its members")
    for path in sorted(objects):
        given[origin[path]].append(path)
    unlicensed = sorted(package for package in given if package.split()[1] not in LICENSED)
    if unlicensed:
        raise Failure("paros.exe links in code of " + ", ".join(unlicensed) + ", whose source notices.py does not "
                      "name in LICENSED with the licence that the zip must carry")
    return given


def derive(build, obj):
    """The holders of the GNU licence, and every other notice with the files that state it."""
    headers = compiled_headers(build, obj)
    origin = owners([str(path) for path in headers])
    holders = []
    others = {}
    for path in sorted(headers):
        for lines in comments(path.read_text(encoding="utf-8", errors="replace")):
            statements = holders_of(lines)
            if not statements:
                continue
            text = re.sub(r"\s+", " ", " ".join(lines))
            if all(mark in text for mark in GNU_LICENCE[1]):
                holders += statements
            else:
                notice = others.setdefault("\n".join(lines), {"files": [], "holders": statements})
                notice["files"].append(f"{path}, of {origin[str(path)]}")
    return merged(holders), list(others.items())


def notices_text(holders, others, given):
    """NOTICES: what the link took in, the holders of the GNU licence, then every other notice
    whole, with its files."""
    out = ["The notices of the code in paros.exe that is not its own", "",
           "As its build took them in: the objects that its link took in, and the headers that its",
           "compile read.", "",
           "The objects of others that the link took in, by the Debian package that holds them", ""]
    for package, files in sorted(given.items()):
        licences = ", ".join(LICENSED[package.split()[1]])
        out += [f"{package}, under {licences}:"] + [f"    {file}" for file in files] + [""]
    out += [f"Under {GNU_LICENCE[0]}, whose text is in this folder:", ""]
    out += [f"    Copyright (C) {holder}" for holder in holders] + [""]
    for number, (text, notice) in enumerate(others, 1):
        out += [f"notice-{number}, the notice of:"] + [f"    {file}" for file in notice["files"]] + [""]
        out += [f"    {line}".rstrip() for line in text.split("\n")] + [""]
    return "\n".join(out)


def main():
    if len(sys.argv) != 4:
        sys.exit("usage: notices.py BUILD OBJECT MAP")
    build, obj, map_file = sys.argv[1:]
    try:
        given = linked(build, map_file)
        holders, others = derive(build, obj)
        folder = Path(build) / "notices"
        folder.mkdir(exist_ok=True)
        (folder / "NOTICES").write_text(notices_text(holders, others, given), encoding="utf-8")
    except (Failure, OSError) as failure:
        sys.exit(f"notices: {failure}")


if __name__ == "__main__":
    main()
