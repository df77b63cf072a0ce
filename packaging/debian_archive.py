#!/usr/bin/env python3
"""Fetches a package, or a source package, from Debian's archive through apt.

The packages' static programs link Debian's glibc, and the release carries its source, as the LGPL
asks: both come from here. apt checks every file against the archive's signed indexes. Nothing of
the system's apt configuration is read for sources or changed: the sources list, the lists of
packages and the cache all live in a folder of the caller's, which needs no root, one for each
architecture and one for sources, so that runs one after another may share it. With --snapshot,
the files come from Debian's snapshot archive as it was at that time, which keeps every version
that the archive itself has dropped.

usage: debian_archive.py [--snapshot TIME] [--architecture ARCH] FOLDER download PACKAGE=VERSION DESTINATION
       debian_archive.py [--snapshot TIME] FOLDER source PACKAGE=VERSION DESTINATION
"""

import argparse
import getpass
import os
import subprocess
import sys
from pathlib import Path

# Debian 12, whose glibc the packages link: its release, its updates and its security updates.
ARCHIVES = [("debian", "bookworm bookworm-updates"), ("debian-security", "bookworm-security")]
KEYRING = Path("/usr/share/keyrings/debian-archive-keyring.gpg")
# How long a step of apt may take, and how long apt waits for a server that does not answer.
STEP_SECONDS = 900
CONNECTION_SECONDS = 60


def archives(snapshot):
    """Each archive's address, with its suites."""
    if snapshot:
        return [(f"http://snapshot.debian.org/archive/{name}/{snapshot}", suites) for name, suites in ARCHIVES]
    return [(f"http://deb.debian.org/{name}", suites) for name, suites in ARCHIVES]


def apt_options(folder, kind, architecture, sources, snapshot):
    """The options that point apt at `folder` alone, for packages of `kind`, deb or deb-src, from
    `sources`, of the snapshot archive if `snapshot`."""
    parts = folder / "sources.list.d"
    for made in (parts, folder / "preferences.d", folder / "lists/partial", folder / "cache/archives/partial"):
        made.mkdir(parents=True, exist_ok=True)
    # The snapshot archive's Release files are as old as the snapshot, and so past their Valid-Until.
    valid = "Check-Valid-Until: no\n" if snapshot else ""
    (parts / "debian.sources").write_text("\n".join(
        f"Types: {kind}\nURIs: {uri}\nSuites: {suites}\nComponents: main\nSigned-By: {KEYRING}\n{valid}"
        for uri, suites in sources), encoding="utf-8")
    options = {
        "Dir::Etc::SourceList": "/dev/null",
        "Dir::Etc::SourceParts": parts,
        "Dir::Etc::Preferences": "/dev/null",
        "Dir::Etc::PreferencesParts": folder / "preferences.d",
        "Dir::State::Lists": folder / "lists",
        "Dir::State::status": "/dev/null",
        "Dir::Cache": folder / "cache",
        "Debug::NoLocking": "true",  # the folder is the caller's alone
        # The files go into a folder of the caller's, which apt's own user could not write to.
        "APT::Sandbox::User": getpass.getuser(),
        "Acquire::http::Timeout": CONNECTION_SECONDS,
    }
    if architecture:
        options["APT::Architecture"] = architecture
        options["APT::Architectures"] = architecture
    return [word for name, value in options.items() for word in ("-o", f"{name}={value}")]


def cause(said, folder):
    """Why apt failed, as it said: its errors and warnings, each once, the full disk named."""
    lines = list(dict.fromkeys(line.strip() for line in said.splitlines() if line.startswith(("E:", "W:", "Err:"))))
    if "No space left on device" in said:
        lines.insert(0, f"the disk that holds {folder} is full")
    return "\n  ".join(lines) or said.strip() or "apt gave no reason"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--snapshot", help="a time of Debian's snapshot archive, as 20261215T000000Z")
    parser.add_argument("--architecture", help="Debian's name of the machine the package is for, as arm64")
    parser.add_argument("folder", type=Path, help="apt's sources lists, lists and caches, made if missing")
    parser.add_argument("action", choices=["download", "source"])
    parser.add_argument("package", help="PACKAGE=VERSION")
    parser.add_argument("destination", type=Path)
    args = parser.parse_args()
    if not KEYRING.is_file():
        sys.exit(f"debian_archive: {KEYRING} is missing; on Debian install the package debian-archive-keyring")
    sources = archives(args.snapshot)
    state = args.folder.resolve() / (args.architecture if args.action == "download" else "source")
    named = ", ".join(uri for uri, _ in sources)
    try:
        options = apt_options(state, "deb" if args.action == "download" else "deb-src", args.architecture, sources,
                              args.snapshot)
        args.destination.mkdir(parents=True, exist_ok=True)
    except OSError as error:
        sys.exit(f"debian_archive: {error.filename}: {error.strerror}")
    command = ["download", args.package] if args.action == "download" else ["source", "--download-only", args.package]
    # A failed fetch of a list makes update fail, rather than warn and leave an old list or none.
    for step in (["update", "--error-on=any"], command):
        try:
            result = subprocess.run(["apt-get", "-q", *options, *step], cwd=args.destination, capture_output=True,
                                    text=True, timeout=STEP_SECONDS, env=dict(os.environ, LC_ALL="C.UTF-8"))
        except FileNotFoundError:
            sys.exit("debian_archive: apt-get is not found; on Debian install the package apt")
        except subprocess.TimeoutExpired:
            sys.exit(f"debian_archive: apt-get {step[0]} did not end within {STEP_SECONDS} s, for {args.package} "
                     f"from {named}")
        if result.returncode != 0:
            sys.exit(f"debian_archive: apt-get {step[0]} failed, for {args.package} from {named}:\n  "
                     + cause(result.stdout + result.stderr, args.destination if step is command else state))


if __name__ == "__main__":
    main()
