#!/usr/bin/env python3
"""Writes the .buildinfo of a release: what made its files, as dpkg-genbuildinfo records it.

The release recipe runs it once every file of the release is gathered. dpkg-genbuildinfo is
given, as the Build-Depends of a debian/control of its own, the Debian packages that hold the
tools and libraries that each package build ran and linked: it then names each of them, and
everything they depend on, at the version installed, with the checksum of every file of the
release. The build fetches the libc6-dev that the Linux programs link, rather than finding it
installed; a field of its own, Fetched-Build-Depends, names it at the version that was linked.

usage: buildinfo.py RELEASE BUILD...
"""

import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

# The tools that the package builds run by name, besides those their settings name.
RUN_BY_NAME = ("gzip", "dpkg-deb", "dpkg-source", "dpkg-architecture", "dh_builddeb", "apt-get", "dpkg-genbuildinfo")


class Failure(Exception):
    pass


def run(command, **options):
    """What `command` writes on standard output, as text; fails with what it said if it fails."""
    try:
        result = subprocess.run(command, capture_output=True, text=True, check=False, **options)
    except OSError as error:
        raise Failure(f"{command[0]} cannot be run: {error}")
    if result.returncode != 0:
        raise Failure(f"{' '.join(map(str, command))} failed:\n{result.stderr.strip()}")
    return result.stdout


def made_with(settings):
    """The paths of the programs and libraries that a package build ran and linked."""
    paths = [settings[key] for key in ("cxx", "linker", "readelf", "rc", "cmake", "ninja", "python", "git")
             if settings[key]]
    for tool in RUN_BY_NAME:
        path = shutil.which(tool)
        if not path:
            raise Failure(f"{tool}, which the package builds run, is not found on PATH")
        paths.append(path)
    paths.append(run([settings["cxx"], "-print-file-name=libstdc++.a"]).strip())
    return [os.path.realpath(path if os.sep in path else shutil.which(path) or path) for path in paths]


def owners(paths):
    """The Debian packages that hold `paths`, by name. Where /bin is /usr/bin, dpkg knows a
    program of /usr/bin by either name."""
    aliases = {path: [path, path.removeprefix("/usr")] for path in paths}
    result = subprocess.run(["dpkg-query", "--search", *sorted({name for names in aliases.values() for name in names})],
                            capture_output=True, text=True, check=False)
    holders = {}
    for line in result.stdout.splitlines():
        packages, path = line.split(": ", 1)
        holders[path] = [package.split(":")[0] for package in packages.split(", ")]
    found = set()
    for path, names in aliases.items():
        held = [package for name in names for package in holders.get(name, [])]
        if not held:
            raise Failure(f"no Debian package holds {path}, which a package build ran or linked")
        found.update(held)
    return sorted(found)


def main():
    if len(sys.argv) < 3:
        sys.exit("usage: buildinfo.py RELEASE BUILD...")
    release = Path(sys.argv[1]).resolve()
    builds = [Path(build) for build in sys.argv[2:]]
    try:
        settings = [json.loads((build / "CMakeFiles/packaging/settings.json").read_text(encoding="utf-8"))
                    for build in builds]
        changelogs = [build / "CMakeFiles/packaging/debian/changelog" for build in builds]
        changelog = next((path for path in changelogs if path.is_file()), None)
        if not changelog:
            raise Failure("no build made a .deb, whose changelog names the release")
        tools = owners([path for each in settings for path in made_with(each)])
        fetched = sorted({f"libc6-dev:{each['deb_architecture']} (= {each['glibc']['version']})"
                          for each in settings if each["glibc"]})
        with tempfile.TemporaryDirectory(prefix="paros-buildinfo.") as folder:
            debian = Path(folder) / "debian"
            debian.mkdir()
            shutil.copyfile(changelog, debian / "changelog")
            (debian / "control").write_text(f"Source: {settings[0]['name']}\nBuild-Depends: {', '.join(tools)}\n\n"
                                            f"Package: {settings[0]['name']}\nArchitecture: any\n", encoding="utf-8")
            for file in sorted(release.iterdir()):
                run(["dpkg-distaddfile", f"-f{debian / 'files'}", file.name, "utils", "optional"], cwd=folder)
            machine = run(["dpkg", "--print-architecture"]).strip()
            output = release / f"{settings[0]['name']}_{settings[0]['package_version']}_{machine}.buildinfo"
            run(["dpkg-genbuildinfo", "--build=binary", f"-u{release}", f"-O{output}"], cwd=folder)
        text = output.read_text(encoding="utf-8")
        text = re.sub(r"(\nInstalled-Build-Depends:)", f"\nFetched-Build-Depends: {', '.join(fetched)}\\1", text)
        output.write_text(text, encoding="utf-8")
        print(f"-- Made {output}")
    except (Failure, OSError) as failure:
        sys.exit(f"buildinfo: {failure}")


if __name__ == "__main__":
    main()
