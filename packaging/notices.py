#!/usr/bin/env python3
"""Derives the notices of the code that a package build's program holds, from what its build took in.

The build that makes packages runs it once paros is linked, with the settings file that CMake
wrote. The code comes from two places, each read from its own record:

- every header that the compile of paros read, as ninja recorded it: the headers of the C++
  library and of the C library, whose inline code and templates the program holds;
- on Linux, every object that the link took from the GNU C Library, as the link's map names it:
  for each, the files of glibc's source package that have its name, which the build fetched and
  unpacked, all of them where several do.

In each such file, every comment that states a copyright is a notice. One under the GNU LGPL 2.1
or later, or under the GNU GPL 3 or later with the GCC Runtime Library Exception, counts for its
holders, the licence's text being in the package; every other notice is kept whole, as the file
states it. The source packages that the static program's code comes from (Built-Using) are read
from the packages that hold what was linked. It writes, into the folder `notices` of the build:

  notices.json  what was found, for make_packages.py, which writes the .deb's copyright from it
  NOTICES       the same for a reader, which the archives carry in licences/
  LINKED-IN.md  what the program links in and under which licences, how to relink it, and what to
                keep beside a package that one passes on, from the template of its system

usage: notices.py SETTINGS.json
"""

import json
import os
import re
import subprocess
import sys
from collections import defaultdict
from pathlib import Path

TEMPLATES = Path(__file__).resolve().parent
# The GNU licences whose text the packages carry, as Debian's machine-readable copyright names
# them, each with what identifies its notice.
GNU_LICENCES = [
    ("LGPL-2.1+", ("GNU Lesser General Public License", "version 2.1")),
    ("GPL-3+ with GCC-exception-3.1 exception",
     ("GNU General Public License", "version 3", "GCC Runtime Library Exception")),
]
# A copyright statement: "Copyright", an optional (C), (c) or ©, then the years and the holder.
COPYRIGHT = re.compile(r"Copyright\b\s*(?:\([cC]\)|©)?\s*(.*)")
YEARS = re.compile(r"^((?:[0-9]{2,4}\s*(?:[-,]\s*)?)+)\s*(.*)$")
# The sources of glibc that an object can be compiled from.
SOURCE_ENDINGS = (".c", ".S", ".s", ".y")
# GCC's static libraries that a static paros links in, whose package names its source.
GCC_LINKED_IN = ("libstdc++.a", "libgcc.a", "libgcc_eh.a")


class Failure(Exception):
    pass


def run(command, check=True, **options):
    """What `command` writes on standard output, as text; fails with what it said if it fails."""
    try:
        result = subprocess.run(command, capture_output=True, text=True, check=False, **options)
    except OSError as error:
        raise Failure(f"{command[0]} cannot be run: {error}")
    if check and result.returncode != 0:
        raise Failure(f"{' '.join(map(str, command))} failed:\n{result.stderr.strip()}")
    return result.stdout


def comments(text):
    """The comments of a C, C++ or assembler source, each as its lines without the marks that
    make them a comment: a /* */ block, or a run of // lines, blank lines between them too."""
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


def gnu_licence(lines):
    """The GNU licence that a notice grants, or None for any other notice."""
    text = re.sub(r"\s+", " ", " ".join(lines))
    for name, marks in GNU_LICENCES:
        if all(mark in text for mark in marks):
            return name
    return None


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
        # "1991-2022" covers every year between.
    result = []
    for holder in order:
        if not years[holder]:
            result.append(holder)
            continue
        first, last = min(years[holder]), max(years[holder])
        result.append(f"{first}-{last} {holder}" if first != last else f"{first} {holder}")
    return result


def compiled_headers(settings):
    """Every header that the compile of paros read, as ninja recorded it, but paros's own."""
    listing = run([settings["ninja"], "-C", settings["build"], "-t", "deps", settings["object"]])
    headers = []
    for line in listing.split("\n")[1:]:
        path = line.strip()
        if not path:
            continue
        absolute = os.path.normpath(os.path.join(settings["build"], path))
        if not absolute.startswith((settings["source"] + os.sep, settings["build"] + os.sep)):
            headers.append(absolute)
    if not headers:
        raise Failure(f"ninja recorded no header that {settings['object']} was compiled from: is paros built?")
    return headers


def linked_glibc_sources(settings):
    """For each object that the link took from the GNU C Library, as its map names it, the files
    of glibc's source that have the object's name; and the objects that no such file has."""
    root = os.path.realpath(settings["glibc"]["root"])
    objects = set()
    lines = Path(settings["map"]).read_text(encoding="utf-8").split("\n")
    # The map's first section names each member that the link took from an archive, one a line
    # that starts with it, up to a blank line.
    for line in lines[lines.index("Archive member included to satisfy reference by file (symbol)") + 2:]:
        if not line:
            break
        member = re.match(r"(\S.*?\.a)\(([^()]+\.o)\)", line)
        if member and os.path.realpath(member[1]).startswith(root + os.sep):
            objects.add(member[2])
    for line in lines:
        loaded = re.fullmatch(r"LOAD (.+\.o)", line)
        if loaded and os.path.realpath(loaded[1]).startswith(root + os.sep):
            objects.add(os.path.basename(loaded[1]))
    if not objects:
        raise Failure(f"{settings['map']} names no object of the glibc at {root}")
    source = Path(settings["glibc"]["source"])
    by_name = defaultdict(list)
    for parent, _, files in os.walk(source):
        for name in files:
            stem, ending = os.path.splitext(name)
            if ending in SOURCE_ENDINGS:
                by_name[stem].append(os.path.relpath(os.path.join(parent, name), source))
    files = sorted({path for name in objects for path in by_name[name[:-2]]})
    unnamed = sorted(name for name in objects if not by_name[name[:-2]])
    return files, unnamed


def sources_of(paths):
    """The Debian source package, "NAME VERSION", of the package that holds each path."""
    owners = {}
    for line in run(["dpkg-query", "--search", *paths], check=False).split("\n"):
        if ": " in line:
            package, path = line.split(": ", 1)
            owners[path] = package.split(", ")[0]
    sources = {}
    for package in set(owners.values()):
        sources[package] = run(["dpkg-query", "--show", "--showformat=${source:Package} ${source:Version}",
                                package]).strip()
    return {path: sources.get(owners.get(path), "the system") for path in paths}


def built_using(settings):
    """The source packages whose code the static program holds, each [NAME, VERSION]: the glibc
    that the build fetched, and GCC's, from the package that holds each of its libraries. A cross
    toolchain's libraries come from a package of its own, which names the source it was built
    from in its own Built-Using."""
    sources = {("glibc", settings["glibc"]["version"])}
    for library in GCC_LINKED_IN:
        path = os.path.realpath(run([settings["cxx"], f"-print-file-name={library}"]).strip())
        holder = run(["dpkg-query", "--search", path]).split(":")[0]
        fields = run(["dpkg-query", "--show", "--showformat=${source:Package} (= ${source:Version})\n${Built-Using}",
                      holder]).split("\n")
        named = [re.fullmatch(r"(\S+) \(= ([^)]+)\)", entry.strip()) for entry in [fields[0], *fields[1].split(",")]]
        gcc = [[found[1], found[2]] for found in named if found and re.fullmatch(r"gcc-[0-9]+", found[1])]
        if not gcc:
            raise Failure(f"{path}, of the package {holder}, names no source of GCC's")
        sources.add(tuple(gcc[0]))
    return sorted(list(source) for source in sources)


def kernel_of(settings):
    """The oldest Linux that the program runs on, as its ABI note says."""
    notes = run([settings["readelf"], "--notes", settings["program"]], env=dict(os.environ, LC_ALL="C.UTF-8"))
    found = re.search(r"OS: Linux, ABI: ([0-9.]+)", notes)
    if not found:
        raise Failure(f"{settings['program']} has no ABI note that names the Linux it needs")
    return found[1]


def derive(settings):
    """What the program holds of others' code: the holders of each GNU licence, and every other
    notice with the files that state it."""
    files = {path: path for path in compiled_headers(settings)}  # as named, to where it is read
    origin = sources_of(list(files))
    unnamed = []
    if settings["system"] == "Linux":
        sources, unnamed = linked_glibc_sources(settings)
        glibc = f"glibc {settings['glibc']['version']}"
        for path in sources:
            files[path] = os.path.join(settings["glibc"]["source"], path)
            origin[path] = glibc
    licences = defaultdict(list)
    others = {}
    for named, path in sorted(files.items()):
        text = Path(path).read_text(encoding="utf-8", errors="replace")
        for lines in comments(text):
            statements = holders_of(lines)
            if not statements:
                continue
            licence = gnu_licence(lines)
            if licence:
                licences[licence] += statements
            else:
                notice = others.setdefault("\n".join(lines), {"files": [], "holders": statements})
                notice["files"].append(f"{named}, of {origin[named]}")
    return {
        "licences": [{"name": name, "holders": merged(licences[name])} for name, _ in GNU_LICENCES
                     if licences[name]],
        "notices": [{"name": f"notice-{number}", "text": text, **notice}
                    for number, (text, notice) in enumerate(others.items(), 1)],
        "unnamed_objects": unnamed,
    }


def notices_text(settings, found):
    """NOTICES: the holders of each GNU licence, then every other notice whole, with its files."""
    out = [f"The notices of the code in {settings['name']} that is not its own", "",
           "As its build took them in: the headers that its compile read and, on Linux, the files of",
           "glibc's source that have the names of the objects its link took from the C library.", ""]
    for licence in found["licences"]:
        out += [f"Under {licence['name']}, whose text is in this folder:", ""]
        out += [f"    Copyright (C) {holder}" for holder in licence["holders"]] + [""]
    for notice in found["notices"]:
        out += [f"{notice['name']}, the notice of:"] + [f"    {file}" for file in notice["files"]] + [""]
        out += [f"    {line}".rstrip() for line in notice["text"].split("\n")] + [""]
    if found["unnamed_objects"]:
        out += ["The objects that the link took from the C library that no file of its source is named",
                "after, and whose notices are therefore not among those above:", ""]
        out += [f"    {name}" for name in found["unnamed_objects"]] + [""]
    return "\n".join(out)


def relinking(settings):
    """The commands that relink paros against a C library in LIB, from the unpacked sources."""
    toolchain = f" --toolchain {settings['toolchain']}" if settings["toolchain"] else ""
    return (f"cmake -S . -B build/relinked -G Ninja{toolchain} -DCMAKE_BUILD_TYPE=Release -DPAROS_STATIC_RUNTIME=ON "
            f"\"-DCMAKE_EXE_LINKER_FLAGS=-static-pie -BLIB/ -LLIB\"\ncmake --build build/relinked")


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: notices.py SETTINGS.json")
    settings = json.loads(Path(sys.argv[1]).read_text(encoding="utf-8"))
    try:
        found = derive(settings)
        values = {"NAME": settings["name"], "VERSION": settings["package_version"], "NOTICES": settings["notices_file"]}
        if settings["system"] == "Linux":
            found["built_using"] = built_using(settings)
            found["kernel"] = kernel_of(settings)
            values.update(GLIBC=settings["glibc"]["version"], KERNEL=found["kernel"], RELINK=relinking(settings),
                          GCC=", ".join(f"{name} {version}" for name, version in found["built_using"]
                                        if name != "glibc"))
        folder = Path(settings["build"]) / "notices"
        folder.mkdir(exist_ok=True)
        (folder / "notices.json").write_text(json.dumps(found, indent=1, sort_keys=True) + "\n", encoding="utf-8")
        (folder / "NOTICES").write_text(notices_text(settings, found), encoding="utf-8")
        template = (TEMPLATES / f"linked-in-{settings['system'].lower()}.md.in").read_text(encoding="utf-8")
        (folder / "LINKED-IN.md").write_text(re.sub(r"@([A-Z]+)@", lambda match: values[match[1]], template),
                                             encoding="utf-8")
    except (Failure, OSError) as failure:
        sys.exit(f"notices: {failure}")


if __name__ == "__main__":
    main()
