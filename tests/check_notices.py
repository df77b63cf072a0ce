#!/usr/bin/env python3
"""Checks that NOTICES covers the code of others that a Windows build of paros links in.

usage: check_notices.py BUILD NOTICES

BUILD is a Windows build of paros made with Ninja, whose link wrote paros.map. The code of
others in paros.exe comes from two places, each read from the build's own record of it:
- every header that the compile of main.cpp read, as ninja recorded it: each comment of one
  that states a copyright is a notice. One under the GNU GPL 3 with the GCC Runtime Library
  Exception, whose texts the zip carries, counts for its holder, whom NOTICES must name with
  every year of theirs; every other must stand in NOTICES whole, word for word.
- every object and archive that the link took in, as the map names it: each must come from a
  Debian source that NOTICES names with the licence that the zip carries.
A new GCC or mingw-w64 may bring code or notices that NOTICES does not cover: the check then says
what to add to it, and from which file.
"""

import os
import re
import subprocess
import sys

GNU_MARKS = ("GNU General Public License", "version 3", "GCC Runtime Library Exception")
# A /* */ block, or a run of // lines, blank lines between them too.
COMMENT = re.compile(r"/\*(.*?)\*/|((?:^[ \t]*//[^\n]*\n(?:[ \t]*\n)*)+)", re.DOTALL | re.MULTILINE)
# "Copyright", an optional (C) or ©, then the years and the holder, which may stand on the next line.
STATEMENT = re.compile(r"Copyright\s*(?:\([cC]\)|©)?\s*([0-9][0-9, -]*[0-9])?\s*(.*)")
MAPPED = re.compile(r"(/[^\s()]+\.a)\([^\s()]+\)|^LOAD (/\S+\.o)$", re.MULTILINE)


def run(*command):
    return subprocess.run(command, capture_output=True, text=True, check=True,
                          env=dict(os.environ, LC_ALL="C.UTF-8")).stdout


def words(text):
    """The words of a text, without the marks that make a comment of it."""
    return " ".join(word for word in re.split(r"[\s*/]+", text) if word)


def notices(header):
    """Each notice of a header, from its statement of copyright to the next or the comment's end:
    (its holder, its years, whether the GNU licence covers it, its words)."""
    with open(header, encoding="utf-8", errors="replace") as text:
        found = []
        for match in COMMENT.finditer(text.read()):
            lines = [line.strip(" \t*/") for line in (match[1] or match[2]).split("\n")]
            starts = [at for at, line in enumerate(lines) if STATEMENT.search(line)]
            for at, end in zip(starts, starts[1:] + [len(lines)]):
                statement = STATEMENT.search(lines[at])
                holder = statement[2] or (lines[at + 1] if at + 1 < len(lines) else "")
                holder = holder.replace("All rights reserved.", "").strip()
                years = [int(year) for year in re.findall(r"[0-9]{4}", statement[1] or "")]
                notice = words("\n".join(lines[at:end]))
                found.append((holder, years, all(mark in notice for mark in GNU_MARKS), notice))
        return found


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__.strip().split("\n\n")[1])
    build, notices_file = sys.argv[1:]
    with open(notices_file, encoding="utf-8") as text:
        given = text.read()
    given_words = words(given)
    # Each fault once, by what is missing, with the first file that needs it.
    faults = {}
    listing = run("ninja", "-C", build, "-t", "deps", "CMakeFiles/paros.dir/src/main.cpp.obj").split("\n")[1:]
    source = os.path.realpath(os.path.join(os.path.dirname(__file__), ".."))
    headers = [path.strip() for path in listing if path.strip().startswith("/") and
               not os.path.realpath(path.strip()).startswith(source + os.sep)]
    if not headers:
        faults["headers"] = f"ninja recorded no header of {build}'s compile of main.cpp: is paros.exe built?"
    for header in headers:
        for holder, years, covered, notice in notices(header):
            if covered:
                span = re.search(r"Copyright \(C\) ([0-9]{4})-([0-9]{4}) " + re.escape(holder), given)
                if not span or not all(int(span[1]) <= year <= int(span[2]) for year in years):
                    faults.setdefault(holder, f"it does not name {holder}, years {years}, of {header}: widen them")
            elif notice not in given_words:
                faults.setdefault(notice, f"it does not give whole the notice of {holder} in {header}: "
                                  "add it as the header states it")
    with open(os.path.join(build, "paros.map"), encoding="utf-8", errors="replace") as text:
        linked = sorted({os.path.realpath(archive or loaded) for archive, loaded in MAPPED.findall(text.read())})
    linked = [path for path in linked if not path.startswith(os.path.realpath(build) + os.sep)]
    if not linked:
        faults["map"] = f"{build}/paros.map names nothing that the link took in"
    for path in linked:
        try:
            package = run("dpkg-query", "--search", path).split(":")[0]
        except subprocess.CalledProcessError:
            faults.setdefault(path, f"no Debian package holds {path}, which the link took in, to say its licence")
            continue
        origin = run("dpkg-query", "--show", "--showformat=${source:Package}", package)
        if not re.search(rf"^    {re.escape(origin)}: ", given, re.MULTILINE):
            faults.setdefault(origin, f"it names no Debian source {origin}, whose package {package} gives the link "
                              f"{path}: add the source with its licence, and the licence to the zip")
    if faults:
        sys.exit("\n".join(f"{notices_file}: {fault}" for fault in faults.values()))


if __name__ == "__main__":
    try:
        main()
    except (OSError, subprocess.CalledProcessError) as error:
        sys.exit(f"check_notices.py: {error}")
