#!/usr/bin/env python3
"""Makes the packages of a paros release, and SHA256SUMS of them, in the build folder.

The target `packages` runs it. Each package is staged with `cmake --install`, one component at
a time, so that the install_manifest.txt of the user's own install stays as it was. The bytes
of a package depend on nothing but what it holds: members come in name order, folders and
programs have mode 0755 and other files 0644, all owned by root, and every time in them is
SOURCE_DATE_EPOCH, or else the time of the commit checked out, or else the day of the newest
release in CHANGELOG.md.

- The binary archive, a .tar.gz or a .zip, and the source .tar.gz, of what `git archive` gives
  for HEAD, are written here with Python's tarfile, zipfile and gzip.
- The .deb is made as Debian makes one: dpkg-shlibdeps finds what it depends on,
  dpkg-gencontrol writes its control file with Installed-Size, and `dpkg-deb --root-owner-group`
  builds it.
"""

import argparse
import calendar
import email.utils
import gzip
import hashlib
import io
import os
import re
import shutil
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


def fail(message):
    sys.exit(f"make_packages: {message}")


def run(command, **options):
    """What `command` writes on standard output; fails with what it said if it fails."""
    try:
        result = subprocess.run(command, capture_output=True, text=True, check=False, **options)
    except OSError as error:
        fail(f"{command[0]} cannot be run: {error}")
    if result.returncode != 0:
        fail(f"{' '.join(map(str, command))} failed:\n{result.stderr.strip()}")
    return result.stdout


def filled(template, **values):
    """The file `template` beside this script, with each @NAME@ in it replaced by values[NAME]."""
    return re.sub(r"@([A-Z]+)@", lambda match: values[match.group(1)], (TEMPLATES / template).read_text())


# The time of the packages.

def is_git_checkout(folder):
    """Whether `folder` is the top of a git checkout, rather than a folder in one, or in none."""
    try:
        top = subprocess.run(["git", "-C", folder, "rev-parse", "--show-toplevel"], capture_output=True, text=True,
                             check=False)
    except OSError:
        return False
    return top.returncode == 0 and os.path.realpath(top.stdout.strip()) == os.path.realpath(folder)


def releases(source):
    """Each release in CHANGELOG.md, newest first: its version, its date and its section's text."""
    changes = (Path(source) / "CHANGELOG.md").read_text()
    found = re.finditer(r"^## ([0-9][0-9.]*) \((\d{4})-(\d{2})-(\d{2})\)\n(.*?)(?=^## |\Z)", changes,
                        re.MULTILINE | re.DOTALL)
    return [(match[1], calendar.timegm((int(match[2]), int(match[3]), int(match[4]), 0, 0, 0)), match[5])
            for match in found]


def package_time(source):
    """The time that every member of every package carries, and what gives it."""
    epoch = os.environ.get("SOURCE_DATE_EPOCH")
    if epoch is not None:
        if not epoch.isdigit():
            fail(f"SOURCE_DATE_EPOCH must be a whole number of seconds, not {epoch!r}")
        return int(epoch), "SOURCE_DATE_EPOCH"
    if is_git_checkout(source):
        return int(run(["git", "-C", source, "log", "-1", "--format=%ct"])), "the commit checked out"
    newest = releases(source)
    if not newest:
        fail("CHANGELOG.md names no release, whose day could date the packages")
    version, day, _ = newest[0]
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
                fail(f"{path} is neither a file nor a folder")
    return members


def git_members(checkout, top):
    """The commit HEAD of the git checkout `checkout`, in the folder `top`: what is committed,
    whatever else lies in the checkout. The modes are set afresh, so git's tar.umask plays no
    part."""
    archive = subprocess.run(["git", "-C", checkout, "archive", "--format=tar", f"--prefix={top}/", "HEAD"],
                             capture_output=True, check=False)
    if archive.returncode != 0:
        fail(f"git archive failed: {archive.stderr.decode(errors='replace').strip()}")
    members = []
    with tarfile.open(fileobj=io.BytesIO(archive.stdout), mode="r:") as tar:
        for entry in tar:
            path = entry.name.rstrip("/")
            if entry.isdir():
                members.append(Member(path, None, True))
            elif entry.isfile():
                members.append(Member(path, tar.extractfile(entry).read(), bool(entry.mode & stat.S_IXUSR)))
            else:
                fail(f"{path} in HEAD is neither a file nor a folder")
    if not any(member.data is not None for member in members):
        fail(f"HEAD of {checkout} holds no file")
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


def write_aside(output, write, *arguments):
    """Writes `output` aside and then moves it into place, so that a failure leaves no package
    cut short under its name."""
    partial = output.with_name(output.name + ".partial")
    write(partial, *arguments)
    os.replace(partial, output)


def make_archive(output, members, mtime):
    # Each folder's names in order, as `tar --sort=name` has them: a folder before what it holds.
    members.sort(key=lambda member: member.path.split("/"))
    write_aside(output, write_zip if output.suffix == ".zip" else write_tar_gz, members, mtime)


def stage(args, prefix, components):
    """Installs `components` of the build under `prefix`, which is made afresh."""
    shutil.rmtree(prefix, ignore_errors=True)
    strip = ["--strip"] if args.strip else []
    for component in components:
        run([args.cmake, "--install", args.build, "--prefix", prefix, "--component", component, *strip])


# The .deb.

def debian_copyright(args):
    """copyright, in Debian's machine-readable format, made from LICENSE."""
    license_text = (Path(args.source) / "LICENSE").read_text()
    line = re.search(r"^Copyright \(c\) ([0-9, -]+ (.+))$", license_text, re.MULTILINE)
    if line is None:
        fail('LICENSE has no line "Copyright (c) YEARS HOLDERS"')
    terms = [f" {text}" if text else " ." for text in license_text[line.end():].strip().split("\n")]
    return filled("debian-copyright.in", NAME=args.name, CONTACT=line[2], COPYRIGHT=line[1], LICENSE="\n".join(terms))


def debian_changelog(args):
    """changelog: the items of this version's section of CHANGELOG.md, as one entry of a Debian
    changelog dated on the day of the release."""
    found = [(day, text) for version, day, text in releases(args.source) if version == args.version]
    if not found:
        fail(f"CHANGELOG.md has no section for version {args.version}")
    day, text = found[0]
    items = [line for line in text.split("\n") if line.startswith(("- ", "  "))]  # not the prose between them
    changes = "\n".join("  * " + line[2:] if line.startswith("- ") else "  " + line for line in items)
    date = email.utils.format_datetime(datetime.fromtimestamp(day, timezone.utc))
    return filled("debian-changelog.in", NAME=args.name, VERSION=args.version, CHANGES=changes,
                  MAINTAINER=args.maintainer, DATE=date)


def normalise(tree, mtime):
    """Gives every folder in `tree`, and `tree` itself, mode 0755 and every file 0755 if its
    owner may run it and 0644 otherwise, whatever the umask, and all of them the time `mtime`."""
    for parent, _, files in os.walk(tree):
        for path in [parent] + [os.path.join(parent, name) for name in files]:
            mode = os.stat(path).st_mode
            os.chmod(path, 0o755 if stat.S_ISDIR(mode) or mode & stat.S_IXUSR else 0o644)
            os.utime(path, (mtime, mtime))


def make_deb(args, work, mtime):
    """Lays the package out in `work` as debhelper does, under debian/NAME, builds it there,
    and gives the path of the .deb."""
    debian = work / "debian"
    shutil.rmtree(debian, ignore_errors=True)
    package = debian / args.name
    stage(args, package / "usr", args.deb_components)
    # Made first, as dh_installdeb makes it: dpkg-shlibdeps knows the package's folder by it.
    (package / "DEBIAN").mkdir()
    documents = package / "usr/share/doc" / args.name
    (documents / "copyright").write_text(debian_copyright(args))
    (debian / "changelog").write_text(debian_changelog(args))
    (documents / "changelog.gz").write_bytes(gzip.compress((debian / "changelog").read_bytes(), 9, mtime=0))
    (debian / "control").write_text(filled("debian-control.in", NAME=args.name, MAINTAINER=args.maintainer,
                                               SUMMARY=args.summary))

    programs = [path for path in package.rglob("*") if path.is_file() and path.stat().st_mode & stat.S_IXUSR]
    run(["dpkg-shlibdeps", "-Tdebian/substvars", *[path.relative_to(work) for path in programs]], cwd=work)
    run(["dpkg-gencontrol", f"-p{args.name}", f"-Pdebian/{args.name}"], cwd=work)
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


def parse_arguments():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--cmake", required=True, help="cmake, which stages each package")
    parser.add_argument("--source", required=True, help="the source folder")
    parser.add_argument("--build", required=True, help="the build folder, where the packages go")
    parser.add_argument("--name", required=True, help="the project's name, which starts every package's")
    parser.add_argument("--version", required=True)
    parser.add_argument("--summary", required=True, help="what the program does, in one line")
    parser.add_argument("--system", required=True, help="the system built for, in the binary archive's name")
    parser.add_argument("--archive", choices=["tar.gz", "zip"], required=True, help="the binary archive's kind")
    parser.add_argument("--components", nargs="+", required=True, help="the install components it holds")
    parser.add_argument("--strip", action="store_true", help="install the programs stripped")
    parser.add_argument("--source-package", action="store_true", help="make the source .tar.gz too")
    parser.add_argument("--deb-components", nargs="+", help="make a .deb too, of these install components")
    parser.add_argument("--maintainer", default="", help='the .deb\'s maintainer, "Name <address>"; none, no .deb')
    return parser.parse_args()


def main():
    args = parse_arguments()
    build = Path(args.build)
    # The build's own folder, which no source tree holds: an in-source build writes nothing in
    # the sources' own folders, a packager's debian/ among them.
    work = build / "CMakeFiles" / "packaging"
    work.mkdir(parents=True, exist_ok=True)
    mtime, origin = package_time(args.source)
    print(f"-- Every time in the packages is {time.strftime('%Y-%m-%d %H:%M:%S UTC', time.gmtime(mtime))}, "
          f"the time of {origin}")
    notices = []

    top = f"{args.name}-{args.version}-{args.system}"
    stage(args, work / top, args.components)
    packages = [build / f"{top}.{args.archive}"]
    make_archive(packages[-1], tree_members(work / top, top), mtime)

    # A package of an earlier run that this one does not make again goes, so that every
    # package here is of this run.
    if args.source_package:
        source = build / f"{args.name}-{args.version}-Source.tar.gz"
        if is_git_checkout(args.source):
            make_archive(source, git_members(args.source, source.name.removesuffix(".tar.gz")), mtime)
            packages.append(source)
        else:
            source.unlink(missing_ok=True)
            notices.append(f"No source package was made: it is made from a git checkout of {args.name}, "
                           f"and {args.source} is none.")
    if args.deb_components:
        for old in build.glob(f"{args.name}_*.deb"):
            old.unlink()
        if args.maintainer:
            deb = make_deb(args, work, mtime)
            packages.append(build / deb.name)
            os.replace(deb, packages[-1])
        else:
            notices.append("No .deb was made: it must name its maintainer, and PAROS_PACKAGE_CONTACT names none. "
                           'Configure with -DPAROS_PACKAGE_CONTACT="Name <address>" to make it, as the README shows.')

    for package in packages:
        print(f"-- Made {package}")
    sums = "".join(f"{hashlib.sha256(package.read_bytes()).hexdigest()}  {package.name}\n"
                   for package in sorted(packages, key=lambda package: package.name))
    write_aside(build / "SHA256SUMS", Path.write_text, sums)
    print(f"-- Made {build / 'SHA256SUMS'}")
    for text in notices:
        print(text, file=sys.stderr)


if __name__ == "__main__":
    main()
