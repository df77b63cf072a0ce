#!/usr/bin/env python3
"""Makes the packages of a paros build, and SHA256SUMS of them, in the build folder.

The target `packages` runs it with the settings file that CMake wrote. A package is only ever
the commit that it names: in a git checkout whose tracked files differ from that commit, it
stops before it writes anything. Each package is staged with `cmake --install`, one component
at a time, so that the install_manifest.txt of the user's own install stays as it was. The
bytes of a binary package depend on nothing but what it holds: members come in name order,
folders and programs have mode 0755 and other files 0644, all owned by root, and every time in
them is SOURCE_DATE_EPOCH, or else the time of the commit, or else the day of the newest
release in CHANGELOG.md.

- The binary archive, a .tar.gz or a .zip, is written here with Python's tarfile, zipfile and
  gzip.
- The source .tar.gz is what `git archive` writes for the commit, compressed by `gzip -n`.
- The .deb is made as debhelper makes one: its program stripped as dh_strip strips it, its
  long documents compressed as dh_compress compresses them, dpkg-gencontrol writes its control
  file with Installed-Size, and `dpkg-deb --root-owner-group` builds it. Its program is
  static, so it depends on no package, and Built-Using names the sources linked into it.

Every package of an earlier run, of any version, goes first, SHA256SUMS with them, and
SHA256SUMS is written last; a run that fails removes what it wrote.
"""

import calendar
import email.utils
import gzip
import hashlib
import io
import json
import os
import re
import shutil
import signal
import stat
import subprocess
import sys
import tarfile
import time
import zipfile
from dataclasses import dataclass
from datetime import datetime, timezone
from pathlib import Path
from typing import Optional

TEMPLATES = Path(__file__).resolve().parent
EARLIEST_ZIP_TIME = 315532800  # 1980-01-01 00:00:00 UTC: a zip's DOS times hold no earlier one
# The latest time each archive can hold: a ustar header's eleven octal digits, and the signed
# 32 bits of a zip's extended timestamp.
LATEST_TIME = {"tar.gz": 8**11 - 1, "zip": 2**31 - 1}
# The Debian package that gives each tool the script runs.
PACKAGE_OF = {"git": "git", "gzip": "gzip", "dpkg-gencontrol": "dpkg-dev", "dpkg-deb": "dpkg",
              "dpkg-query": "dpkg", "strip": "binutils"}
# Documents larger than this are compressed in a .deb, as dh_compress does.
LARGEST_PLAIN_DOCUMENT = 4096


class Failure(Exception):
    pass


def run(command, **options):
    """What `command` writes on standard output, as bytes; fails with what it said if it fails."""
    try:
        result = subprocess.run(command, capture_output=True, check=False, **options)
    except FileNotFoundError:
        tool = Path(command[0]).name
        package = PACKAGE_OF.get(tool) or PACKAGE_OF.get(tool.rsplit("-", 1)[-1])
        raise Failure(f"{command[0]} is not found" + (f"; on Debian install the package {package}" if package else ""))
    except OSError as error:
        raise Failure(f"{command[0]} cannot be run: {error}")
    if result.returncode != 0:
        words = result.stderr.decode(errors="replace").strip()
        raise Failure(f"{' '.join(map(str, command))} failed:\n{words}")
    return result.stdout


def filled(template, **values):
    """The file `template` beside this script, with each @NAME@ in it replaced by values[NAME]."""
    text = (TEMPLATES / template).read_text(encoding="utf-8")
    return re.sub(r"@([A-Z]+)@", lambda match: values[match.group(1)], text)


def releases(source):
    """Each section of CHANGELOG.md, newest first: its version (None for "Unreleased"), the
    midnight UTC of its day (None for "Unreleased") and its text."""
    changes = (Path(source) / "CHANGELOG.md").read_text(encoding="utf-8")
    found = re.finditer(r"^## (?:Unreleased|([0-9][0-9.]*) \((\d{4})-(\d{2})-(\d{2})\))\n(.*?)(?=^## |\Z)", changes,
                        re.MULTILINE | re.DOTALL)
    return [(match[1], match[1] and calendar.timegm((int(match[2]), int(match[3]), int(match[4]), 0, 0, 0)),
             match[5]) for match in found]


# What the packages are.

def check_commit(settings):
    """Stops unless the sources are exactly the commit that the build was configured at."""
    if settings["git_error"]:
        raise Failure(f"{settings['git_error']}\nThe packages name their commit, and git cannot tell it.")
    if settings["in_git"] != "ON":
        return
    source = settings["source"]
    head = run([settings["git"], "-C", source, "rev-parse", "HEAD"]).decode().strip()
    if head != settings["commit"]:
        raise Failure(f"HEAD is {head}, but this build was configured at {settings['commit']}: configure it again")
    # The work tree against the commit, the index's changes included; git refreshes its stat
    # information first, so a file merely touched is no change.
    changed = run([settings["git"], "-C", source, "diff", "--name-only", "--no-renames", "-z", "HEAD", "--"])
    changed = changed.decode(errors="replace").split("\0")[:-1]
    if changed:
        raise Failure("these tracked files differ from the commit "
                      f"{head}, which the packages would name:\n  " + "\n  ".join(changed) +
                      "\nCommit or stash them, and make the packages again.")


def package_time(settings):
    """The time that every member of every binary package carries, and what gives it."""
    epoch = os.environ.get("SOURCE_DATE_EPOCH")
    if epoch is not None:
        if not epoch.isdigit():
            raise Failure(f"SOURCE_DATE_EPOCH must be a whole number of seconds, not {epoch!r}")
        latest = LATEST_TIME[settings["archive"]]
        if int(epoch) > latest:
            raise Failure(f"SOURCE_DATE_EPOCH is {epoch}, later than the .{settings['archive']} can hold, "
                          f"{latest} ({time.strftime('%Y-%m-%d %H:%M:%S UTC', time.gmtime(latest))})")
        return int(epoch), "SOURCE_DATE_EPOCH"
    if settings["commit_time"]:
        return int(settings["commit_time"]), f"the commit {settings['commit']}"
    version, day, _ = next(release for release in releases(settings["source"]) if release[0])
    return day, f"the release of {version} in CHANGELOG.md"


# The archives.

@dataclass
class Member:
    path: str  # in the archive, with "/" between the names
    data: Optional[bytes]  # None for a folder
    executable: bool

    @property
    def mode(self):
        return 0o755 if self.data is None or self.executable else 0o644


def tree_members(folder, top):
    """`folder` and everything in it, with `folder` named `top`."""
    members = [Member(top, None, True)]
    for parent, folders, files in os.walk(folder):
        for name in folders + files:
            path = os.path.join(parent, name)
            status = os.lstat(path)
            relative = f"{top}/" + os.path.relpath(path, folder).replace(os.sep, "/")
            if stat.S_ISDIR(status.st_mode):
                members.append(Member(relative, None, True))
            elif stat.S_ISREG(status.st_mode):
                members.append(Member(relative, Path(path).read_bytes(), bool(status.st_mode & stat.S_IXUSR)))
            else:
                raise Failure(f"{path} is neither a file nor a folder")
    # Each folder's names in order, as `tar --sort=name` has them: a folder before what it holds.
    members.sort(key=lambda member: member.path.split("/"))
    return members


def write_tar_gz(output, members, mtime):
    # No name and no time in the gzip header.
    with open(output, "wb") as raw, gzip.GzipFile(filename="", mode="wb", fileobj=raw, compresslevel=9,
                                                   mtime=0) as compressed:
        with tarfile.open(fileobj=compressed, mode="w", format=tarfile.USTAR_FORMAT) as tar:
            for member in members:
                entry = tarfile.TarInfo(member.path)
                entry.mode = member.mode
                entry.mtime = mtime
                entry.uid = entry.gid = 0
                entry.uname = entry.gname = "root"
                if member.data is None:
                    entry.type = tarfile.DIRTYPE
                    tar.addfile(entry)
                else:
                    entry.size = len(member.data)
                    tar.addfile(entry, io.BytesIO(member.data))


def write_zip(output, members, mtime):
    # The DOS time that a zip keeps has no time zone, and extractors read it as local time; the
    # extended timestamp beside it (0x5455, "UT": its size, a flag for the modification time,
    # then that time) gives the time in UTC.
    moment = time.gmtime(max(mtime, EARLIEST_ZIP_TIME))[:6]
    timestamp = b"UT" + (5).to_bytes(2, "little") + b"\x01" + mtime.to_bytes(4, "little")
    with zipfile.ZipFile(output, "w") as archive:
        for member in members:
            folder = member.data is None
            entry = zipfile.ZipInfo(member.path + "/" if folder else member.path, moment)
            entry.create_system = 3  # Unix, so that the modes count
            entry.external_attr = ((stat.S_IFDIR if folder else stat.S_IFREG) | member.mode) << 16
            if folder:
                entry.external_attr |= 0x10  # the MS-DOS folder flag
            else:
                entry.compress_type = zipfile.ZIP_DEFLATED
            entry.extra = timestamp
            archive.writestr(entry, member.data or b"", compresslevel=9)


def write_source_package(output, settings, top):
    """What `git archive` writes for the commit, in the folder `top`: the files that git tracks,
    with the commit's id in the header and its time on every member, compressed by gzip -n."""
    archive = run([settings["git"], "-C", settings["source"], "-c", "tar.umask=0022", "archive", "--format=tar",
                   f"--prefix={top}/", settings["commit"]])
    output.write_bytes(run(["gzip", "-9n"], input=archive))


def stage(settings, prefix, components):
    """Installs `components` of the build under `prefix`, which is made afresh, with the programs
    stripped as dh_strip strips them. A Windows program is stripped as it is linked: strip would
    write a time stamp into it."""
    shutil.rmtree(prefix, ignore_errors=True)
    strip = settings["system"] != "Windows"
    for component in components:
        run([settings["cmake"], "--install", settings["build"], "--prefix", prefix, "--component", component,
             *(["--strip"] if strip else [])])
    for path in sorted(Path(prefix).rglob("*")) if strip else []:
        if path.is_file() and path.stat().st_mode & stat.S_IXUSR:
            run([settings["strip"], "--remove-section=.comment", "--remove-section=.note", path])


# The .deb.

def folded(text):
    """`text` as the continuation lines of a field of a Debian control file."""
    return "\n".join(f" {line}" if line.strip() else " ." for line in text.strip().split("\n"))


def debian_copyright(settings):
    """copyright, in Debian's machine-readable format, made from LICENSE, with what the program
    links in."""
    license_text = (Path(settings["source"]) / "LICENSE").read_text(encoding="utf-8")
    exception = (TEMPLATES / "licenses/GCC-RUNTIME-LIBRARY-EXCEPTION").read_text(encoding="utf-8")
    return filled("debian-copyright.in", NAME=settings["name"], CONTACT=settings["vendor"],
                  COPYRIGHT=settings["copyright"].removeprefix("Copyright (c) "),
                  LICENSE=folded(license_text.split(settings["copyright"], 1)[1]), EXCEPTION=folded(exception))


def debian_changelog(settings):
    """changelog: every release of CHANGELOG.md, newest first, each dated on its day, and above
    them, for a commit that is no release, its unreleased items under its own version, dated at
    the commit."""
    entries = []
    for version, day, text in releases(settings["source"]):
        if version is None:
            if settings["package_version"] == settings["version"]:
                continue  # a release: its "Unreleased" section holds no item
            version, day = settings["package_version"], int(settings["commit_time"])
        items = [line for line in text.split("\n") if line.startswith(("- ", "  "))]  # not the prose between them
        changes = "\n".join("  * " + line[2:] if line.startswith("- ") else "  " + line for line in items)
        date = email.utils.format_datetime(datetime.fromtimestamp(day, timezone.utc))
        entries.append(filled("debian-changelog.in", NAME=settings["name"], VERSION=version, CHANGES=changes,
                              MAINTAINER=settings["maintainer"], DATE=date))
    return "\n".join(entries)


# The static libraries that a static paros links in, and the source package whose code each holds.
LINKED_IN = {"libc.a": r"glibc \(", "libstdc++.a": r"gcc-[0-9]+ \(", "libgcc.a": r"gcc-[0-9]+ \(",
             "libgcc_eh.a": r"gcc-[0-9]+ \("}


def built_using(settings):
    """Built-Using: the source packages whose code the static program holds, as Debian policy
    asks of static linking. A cross toolchain's libraries come from a package of its own, which
    names in its own Built-Using the sources it was built from."""
    sources = set()
    for library, origin in LINKED_IN.items():
        path = os.path.realpath(run([settings["cxx"], f"-print-file-name={library}"]).decode().strip())
        holder = run(["dpkg-query", "-S", path]).decode().split(":")[0]
        fields = run(["dpkg-query", "-W", "-f=${source:Package} (= ${source:Version})\n${Built-Using}",
                      holder]).decode().split("\n")
        found = [entry.strip() for entry in [fields[0], *fields[1].split(",")] if re.match(origin, entry.strip())]
        if not found:
            raise Failure(f"{path}, of the package {holder}, names no source that matches {origin}")
        sources.add(found[0])
    return ", ".join(sorted(sources))


def normalise(tree, mtime):
    """Gives every folder in `tree`, and `tree` itself, mode 0755 and every file 0755 if its
    owner may run it and 0644 otherwise, whatever the umask, and all of them the time `mtime`."""
    for parent, _, files in os.walk(tree):
        for path in [parent] + [os.path.join(parent, name) for name in files]:
            mode = os.stat(path).st_mode
            os.chmod(path, 0o755 if stat.S_ISDIR(mode) or mode & stat.S_IXUSR else 0o644)
            os.utime(path, (mtime, mtime))


def compressed(path):
    """Replaces `path` by `path`.gz, compressed as dh_compress compresses it."""
    target = path.with_name(path.name + ".gz")
    target.write_bytes(run(["gzip", "-9nc", path]))
    target.chmod(path.stat().st_mode)
    path.unlink()


def make_deb(settings, work, mtime):
    """Lays the package out in `work` as debhelper does, under debian/NAME, builds it there,
    and gives the path of the .deb."""
    name = settings["name"]
    debian = work / "debian"
    shutil.rmtree(debian, ignore_errors=True)
    package = debian / name
    stage(settings, package / "usr", settings["deb_components"])
    # Made first, as dh_installdeb makes it: dpkg-gencontrol writes the control file into it.
    (package / "DEBIAN").mkdir()
    documents = package / "usr/share/doc" / name
    for document in sorted(documents.iterdir()):
        if document.stat().st_size > LARGEST_PLAIN_DOCUMENT:
            compressed(document)
    (documents / "copyright").write_text(debian_copyright(settings), encoding="utf-8")
    # dpkg-gencontrol takes the version from debian/changelog; the package holds it compressed.
    (debian / "changelog").write_text(debian_changelog(settings), encoding="utf-8")
    shutil.copyfile(debian / "changelog", documents / "changelog")
    compressed(documents / "changelog")
    (debian / "control").write_text(filled("debian-control.in", NAME=name, MAINTAINER=settings["maintainer"],
                                           SUMMARY=settings["summary"], BUILTUSING=built_using(settings)),
                                    encoding="utf-8")
    overrides = package / "usr/share/lintian/overrides"
    overrides.mkdir(parents=True)
    (overrides / name).write_text(filled("lintian-overrides", NAME=name), encoding="utf-8")

    # The program is static, and so depends on no package: dpkg-shlibdeps would find nothing.
    run(["dpkg-gencontrol", f"-p{name}", f"-Pdebian/{name}"], cwd=work,
        env=dict(os.environ, DEB_HOST_ARCH=settings["deb_architecture"]))
    files = sorted(path.relative_to(package).as_posix() for path in package.rglob("*")
                   if path.is_file() and path.parent != package / "DEBIAN")
    (package / "DEBIAN/md5sums").write_text(
        "".join(f"{hashlib.md5((package / path).read_bytes()).hexdigest()}  {path}\n" for path in files))
    normalise(package, mtime)

    built = work / "deb"
    shutil.rmtree(built, ignore_errors=True)
    built.mkdir()
    run(["dpkg-deb", "--root-owner-group", "--build", package, built],
        env=dict(os.environ, SOURCE_DATE_EPOCH=str(mtime)))
    (deb,) = built.iterdir()
    return deb


# A run.

class Output:
    """The packages that this run writes into the build folder, which go again if it fails."""

    def __init__(self, build):
        self.build = build
        self.written = []

    def clear(self, name):
        """Removes SHA256SUMS, then every package and half-written file of an earlier run."""
        (self.build / "SHA256SUMS").unlink(missing_ok=True)
        for pattern in (f"{name}-*.tar.gz", f"{name}-*.zip", f"{name}_*.deb", "*.partial"):
            for old in self.build.glob(pattern):
                old.unlink()

    def write(self, name, write, *arguments):
        """Writes the file `name` with `write`, aside and then moved into place, so that no file
        cut short ever has the name."""
        output = self.build / name
        partial = output.with_name(output.name + ".partial")
        self.written.append(partial)
        write(partial, *arguments)
        os.replace(partial, output)
        self.written.append(output)
        print(f"-- Made {output}")
        return output

    def remove_written(self):
        for path in self.written:
            path.unlink(missing_ok=True)


def make_packages(settings, output):
    build = Path(settings["build"])
    name = settings["name"]
    version = settings["package_version"]
    check_commit(settings)
    mtime, origin = package_time(settings)
    output.clear(name)
    print(f"-- Every time in the binary packages is {time.strftime('%Y-%m-%d %H:%M:%S UTC', time.gmtime(mtime))}, "
          f"the time of {origin}")
    notices = []

    # The build's own folder, which no source tree holds: an in-source build writes nothing in
    # the sources' own folders, a packager's debian/ among them.
    work = build / "CMakeFiles" / "packaging"
    top = f"{name}-{version}-{settings['platform']}"
    stage(settings, work / top, settings["components"])
    archive = settings["archive"]
    packages = [output.write(f"{top}.{archive}", write_zip if archive == "zip" else write_tar_gz,
                             tree_members(work / top, top), mtime)]

    if archive == "tar.gz":
        if settings["in_git"] == "ON":
            top = f"{name}-{version}-Source"
            packages.append(output.write(f"{top}.tar.gz", write_source_package, settings, top))
        else:
            notices.append(f"No source package was made: it is made from a git checkout of {name}, "
                           f"and {settings['source']} is none.")
    if settings["deb_components"]:
        if settings["maintainer"]:
            deb = make_deb(settings, work, mtime)
            packages.append(output.write(deb.name, lambda path: os.replace(deb, path)))
        else:
            notices.append("No .deb was made: it must name its maintainer, and PAROS_PACKAGE_CONTACT names none. "
                           'Configure with -DPAROS_PACKAGE_CONTACT="Name <local@domain.tld>" to make it, '
                           "as HACKING.md shows.")

    sums = "".join(f"{hashlib.sha256(package.read_bytes()).hexdigest()}  {package.name}\n"
                   for package in sorted(packages, key=lambda package: package.name))
    output.write("SHA256SUMS", Path.write_text, sums)
    for text in notices:
        print(text, file=sys.stderr)


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make_packages.py SETTINGS.json")
    settings = json.loads(Path(sys.argv[1]).read_text(encoding="utf-8"))
    output = Output(Path(settings["build"]))
    # Stopped from outside, it fails as on any error.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit("make_packages: stopped"))
    try:
        make_packages(settings, output)
    except Failure as failure:
        output.remove_written()
        sys.exit(f"make_packages: {failure}")
    except BaseException:
        output.remove_written()
        raise


if __name__ == "__main__":
    main()
