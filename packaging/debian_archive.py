#!/usr/bin/env python3
"""Fetches a package, or a source package, from Debian's archive through apt.

The packages' static programs link Debian's glibc, and the release carries its source, as the LGPL
asks: both come from here. apt checks every file against the archive's signed indexes. Nothing of
the system's apt configuration is read for sources or changed: the sources list, the lists of
packages and the cache all live in a folder of the caller's, which needs no root, one for each
architecture and one for sources, so that runs one after another may share it.

usage: debian_archive.py [--architecture ARCH] FOLDER download PACKAGE=VERSION DESTINATION
       debian_archive.py FOLDER source PACKAGE=VERSION DESTINATION
"""

import argparse
import getpass
import os
import subprocess
import sys
from pathlib import Path

# Debian 12, whose glibc the packages link: its release, its updates and its security updates.
ARCHIVES = [("http://deb.debian.org/debian", "bookworm bookworm-updates"),
            ("http://deb.debian.org/debian-security", "bookworm-security")]
KEYRING = Path("/usr/share/keyrings/debian-archive-keyring.gpg")


def apt_options(folder, kind, architecture):
    """The options that point apt at `folder` alone, for packages of `kind`, deb or deb-src."""
    parts = folder / "sources.list.d"
    for made in (parts, folder / "preferences.d", folder / "lists/partial", folder / "cache/archives/partial"):
        made.mkdir(parents=True, exist_ok=True)
    (parts / "debian.sources").write_text("\n".join(
        f"Types: {kind}\nURIs: {uri}\nSuites: {suites}\nComponents: main\nSigned-By: {KEYRING}\n"
        for uri, suites in ARCHIVES), encoding="utf-8")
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
    }
    if architecture:
        options["APT::Architecture"] = architecture
        options["APT::Architectures"] = architecture
    return [word for name, value in options.items() for word in ("-o", f"{name}={value}")]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--architecture", help="Debian's name of the machine the package is for, as arm64")
    parser.add_argument("folder", type=Path, help="apt's sources lists, lists and caches, made if missing")
    parser.add_argument("action", choices=["download", "source"])
    parser.add_argument("package", help="PACKAGE=VERSION")
    parser.add_argument("destination", type=Path)
    args = parser.parse_args()
    if not KEYRING.is_file():
        sys.exit(f"debian_archive: {KEYRING} is missing; on Debian install the package debian-archive-keyring")
    state = args.folder.resolve() / (args.architecture if args.action == "download" else "source")
    options = apt_options(state, "deb" if args.action == "download" else "deb-src", args.architecture)
    args.destination.mkdir(parents=True, exist_ok=True)
    command = ["download", args.package] if args.action == "download" else ["source", "--download-only", args.package]
    for step in (["update"], command):
        try:
            subprocess.run(["apt-get", "-q", *options, *step], cwd=args.destination, check=True,
                           stdout=subprocess.DEVNULL, env=dict(os.environ, LC_ALL="C.UTF-8"))
        except FileNotFoundError:
            sys.exit("debian_archive: apt-get is not found; on Debian install the package apt")
        except subprocess.CalledProcessError:
            sys.exit(f"debian_archive: apt-get {' '.join(step)} failed: {args.package} cannot be had from "
                     f"Debian's archive, {', '.join(uri for uri, _ in ARCHIVES)}")


if __name__ == "__main__":
    main()
