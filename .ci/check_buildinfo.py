#!/usr/bin/python3
"""Checks a release's .buildinfo with python3-debian's reader: that it names the checksum and
size of every other file of the release but SHA256SUMS, and of nothing else; that every package
it names as installed is installed here at that version; that it names the tools that made the
release and the libc6-dev that the Linux programs link; and, given the .buildinfo of another
build of the same release, that the two differ in nothing but when and in what environment they
were made.

usage: check_buildinfo.py BUILDINFO [OTHER]
It runs on Debian's own Python, where python3-debian installs its module.
"""

import hashlib
import re
import subprocess
import sys
from pathlib import Path

try:
    from debian import deb822
except ImportError:
    sys.exit("check_buildinfo: no module debian; on Debian install the package python3-debian")

# The packages that must be named, as patterns of their names: the compilers, binutils, debhelper,
# dpkg, the C++ libraries linked, Python and CMake.
TOOLS = [r"g\+\+-[0-9]+", r"g\+\+-[0-9]+-aarch64-linux-gnu", r"g\+\+-mingw-w64-i686-win32", "binutils", "debhelper",
         "dpkg", "dpkg-dev", r"libstdc\+\+-[0-9]+-dev", r"libstdc\+\+-[0-9]+-dev-arm64-cross",
         r"python3(\.[0-9]+)?(-minimal)?", "cmake"]
# What records when and where a build was made, rather than what made it.
OF_THE_MOMENT = ("Build-Date", "Environment", "Build-Path")


def read(path):
    with open(path, encoding="utf-8") as text:
        return deb822.BuildInfo(text)


def faults(path):
    info = read(path)
    release = Path(path).parent
    for field in ("Format", "Source", "Version", "Architecture", "Checksums-Sha256", "Installed-Build-Depends"):
        if not info.get(field):
            yield f"no {field}"
    listed = {entry["name"]: entry for entry in info.get("Checksums-Sha256", [])}
    present = {file.name for file in release.iterdir() if file.name not in ("SHA256SUMS", Path(path).name)}
    if set(listed) != present:
        yield f"its checksums name {sorted(listed)}, beside {sorted(present)}"
    for name in sorted(set(listed) & present):
        data = (release / name).read_bytes()
        if listed[name]["sha256"] != hashlib.sha256(data).hexdigest() or int(listed[name]["size"]) != len(data):
            yield f"{name}: not the checksum or size it names"
    installed = {}
    for entry in info.relations["installed-build-depends"]:
        (package,) = entry
        installed[package["name"]] = package["version"][1]
    versions = subprocess.run(["dpkg-query", "--show", "--showformat=${Package} ${Version}\\n", *installed],
                              capture_output=True, text=True, check=False).stdout
    here = dict(line.split(" ", 1) for line in versions.splitlines())
    for package, version in sorted(installed.items()):
        if here.get(package) != version:
            yield f"{package} {version}, which it names, is {here.get(package, 'not installed')} here"
    for tool in TOOLS:
        if not any(re.fullmatch(tool, package) for package in installed):
            yield f"it names no package {tool}"
    # The libc6-dev that each .deb's program links: that of its machine, at the glibc it names.
    linked = set()
    for deb in sorted(release.glob("*.deb")):
        fields = subprocess.run(["dpkg-deb", "--field", deb, "Architecture", "Built-Using"], capture_output=True,
                                text=True, check=True).stdout
        glibc = re.search(r"glibc \(= ([^)]+)\)", fields)
        machine = re.search(r"^Architecture: (\S+)$", fields, re.MULTILINE)
        if glibc and machine:
            linked.add(f"libc6-dev:{machine[1]} (= {glibc[1]})")
    fetched = info.get("Fetched-Build-Depends", "")
    if not linked or fetched != ", ".join(sorted(linked)):
        yield f"its Fetched-Build-Depends is {fetched!r}, not the libc6-dev of each .deb: {', '.join(sorted(linked))}"


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__.split("\n\n")[1].splitlines()[0])
    found = list(faults(sys.argv[1]))
    if len(sys.argv) == 3:
        ours, theirs = read(sys.argv[1]), read(sys.argv[2])
        for field in sorted(set(ours) | set(theirs)):
            if field not in OF_THE_MOMENT and ours.get(field) != theirs.get(field):
                found.append(f"its {field} differs from that of {sys.argv[2]}")
    if found:
        sys.exit(f"check_buildinfo: {sys.argv[1]}: " + "; ".join(found))
    print(f"{sys.argv[1]}: the checksums of the release, and the tools installed that made it")


if __name__ == "__main__":
    main()
