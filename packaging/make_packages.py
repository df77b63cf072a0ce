#!/usr/bin/env python3
"""Makes the packages of a paros build, and SHA256SUMS of them, in the build folder.

The target `packages` runs it with the settings file that CMake wrote. A package is only ever
the sources that its name stands for: a git checkout of exactly the commit it names, or the
unpacked source package exactly as its record lists it. Anything else stops it before it writes
anything. Each package is staged with `cmake --install`, one component at a time, so that the
install_manifest.txt of the user's own install stays as it was. The bytes of a binary package
depend on nothing but what it holds: members come in name order, folders and programs have mode
0755 and other files 0644, all owned by root, and every time in them is SOURCE_DATE_EPOCH or
else the time of the commit.

- The binary archive, a .tar.gz or a .zip, is written here with Python's tarfile, zipfile and
  gzip.
- The source .tar.gz is what `git archive` writes for the commit, with the record of its
  version and of each file's SHA-256 added, compressed by `gzip -n`.
- The .deb is made as debhelper makes one: its program stripped as dh_strip strips it, its
  long documents compressed as dh_compress compresses them, dpkg-gencontrol writes its control
  file with Installed-Size, and `dpkg-deb --root-owner-group` builds it. Its program is
  static, so it depends on no package, and Built-Using names the sources linked into it.

Every package of an earlier run, of any version, goes first, SHA256SUMS with them, and
SHA256SUMS is written last. A run that fails, or that a signal stops, removes what it wrote;
so does one whose build has ended under it, as when `cmake --build` is killed outright.
"""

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
import tempfile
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
# The signals that stop a run: an interrupt, a hang-up, and kill's own.
STOPPING = (signal.SIGINT, signal.SIGHUP, signal.SIGTERM)
# A Markdown list item: "- ", "* " or "+ ", or a number followed by "." or ")".
LIST_ITEM = re.compile(r"(?:[-*+]|[0-9]+[.)]) +(.*)")
HOW_TO_MAKE_THEM = ("The packages are made from a git checkout of paros, or from the unpacked source package that "
                    "the target packages made.")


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


def utc(moment):
    return time.strftime("%Y-%m-%d %H:%M:%S UTC", time.gmtime(moment))


def sha256(data):
    return hashlib.sha256(data).hexdigest()


def releases(source):
    """Each section of CHANGELOG.md, newest first: its version (None for "Unreleased"), the
    midnight UTC of its day (None for "Unreleased") and its text."""
    changes = (Path(source) / "CHANGELOG.md").read_text(encoding="utf-8")
    found = re.finditer(r"^## (?:Unreleased|([0-9][0-9.]*) \((\d{4}-\d{2}-\d{2})\))\n(.*?)(?=^## |\Z)", changes,
                        re.MULTILINE | re.DOTALL)
    return [(match[1], match[2] and int(datetime.fromisoformat(match[2]).replace(tzinfo=timezone.utc).timestamp()),
             match[3]) for match in found]


def list_items(text):
    """The items of the Markdown lists in `text`, each a list of its lines, without the prose
    between the lists: a line that starts an item, and the lines that continue it, indented or
    not, up to a blank line that the next line does not continue indented."""
    items = []
    within = False
    for line in text.split("\n"):
        started = LIST_ITEM.fullmatch(line)
        if started:
            items.append([started[1]])
            within = True
        elif not line.strip():
            within = False
        elif items and (within or line.startswith((" ", "\t"))):
            items[-1].append(line.strip())
            within = True
    return items


# What the packages are.

class Ancestors:
    """The processes that ran this one, from its parent up: if one of them ends, as when
    `cmake --build` is killed outright and ninja goes on, its child gets another parent, and
    the build that asked for the packages has failed, so none may be left."""

    def __init__(self):
        self.chain = self.read()

    @staticmethod
    def read():
        chain = []
        pid = os.getppid()
        while pid > 1:
            try:
                fields = Path(f"/proc/{pid}/stat").read_text(encoding="ascii").rsplit(")", 1)[1].split()
            except OSError:
                break
            parent = int(fields[1])
            chain.append((pid, parent, fields[19]))  # the process, its parent and when it started
            pid = parent
        return chain

    def check(self):
        if self.read() != self.chain:
            raise Failure("stopped: a process of the build that asked for the packages has ended")


def check_sources(settings):
    """Stops unless the sources are exactly what the packages' name stands for."""
    if settings["provenance_error"]:
        raise Failure(f"{settings['provenance_error']}.\n{HOW_TO_MAKE_THEM}")
    if settings["provenance"] == "record":
        check_record(settings)
    else:
        check_checkout(settings)


def check_checkout(settings):
    """Stops unless the git checkout is the commit that the build was configured at, with no
    tracked file changed or hidden from git's own comparison."""
    git = [settings["git"], "-C", settings["source"]]
    head = run([*git, "rev-parse", "HEAD"]).decode().strip()
    if head != settings["commit"]:
        raise Failure(f"HEAD is {head}, but this build was configured at {settings['commit']}: configure it again")
    # The work tree against the commit, the index's changes included; git refreshes its stat
    # information first, so a file merely touched is no change.
    changed = run([*git, "diff", "--name-only", "--no-renames", "-z", "HEAD", "--"]).decode(errors="replace")
    changed = changed.split("\0")[:-1]
    if changed:
        raise Failure(f"these tracked files differ from the commit {head}, which the packages would name:\n  " +
                      "\n  ".join(changed) + "\nCommit or stash them, and make the packages again.")
    # git diff does not look at files marked --assume-unchanged (a lower-case tag) or
    # --skip-worktree (S).
    tagged = run([*git, "ls-files", "-v", "-z"]).decode(errors="replace").split("\0")[:-1]
    hidden = [entry[2:] for entry in tagged if entry[0].islower() or entry[0] == "S"]
    if hidden:
        raise Failure("these tracked files are marked --assume-unchanged or --skip-worktree, so git cannot tell "
                      "whether they differ from the commit:\n  " + "\n  ".join(hidden) +
                      "\nClear the marks with git update-index --no-assume-unchanged --no-skip-worktree, and make "
                      "the packages again.")


def check_record(settings):
    """Stops unless every file that the source package's record lists is there, as it was."""
    source = Path(settings["source"])
    record = json.loads((source / settings["record"]).read_text(encoding="utf-8"))
    wrong = []
    for name, digest in sorted(record["files"].items()):
        path = source / name
        if not path.is_file():
            wrong.append(f"{name} (missing)")
        elif sha256(path.read_bytes()) != digest:
            wrong.append(name)
    if wrong:
        raise Failure(f"these files differ from what the source package of {settings['package_version']} "
                      f"holds, as {settings['record']} lists it:\n  " + "\n  ".join(wrong) +
                      "\nThe packages would carry its name; make them from the source package as it is.")


def package_time(settings):
    """The time that every member of every binary package carries, and what gives it."""
    epoch = os.environ.get("SOURCE_DATE_EPOCH")
    if epoch is not None:
        if not epoch.isdigit():
            raise Failure(f"SOURCE_DATE_EPOCH must be a whole number of seconds, not {epoch!r}")
        moment, origin = int(epoch), "SOURCE_DATE_EPOCH"
    else:
        moment, origin = int(settings["commit_time"]), f"the commit {settings['commit']}"
    latest = LATEST_TIME[settings["archive"]]
    if not 0 <= moment <= latest:
        raise Failure(f"the time of {origin}, {moment} ({utc(moment)}), is not one that the .{settings['archive']} "
                      f"can hold, from 0 ({utc(0)}) to {latest} ({utc(latest)})")
    return moment, origin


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
    with open(output, "wb") as raw, \
            gzip.GzipFile(filename="", mode="wb", fileobj=raw, compresslevel=9, mtime=0) as compressed:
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
    with the commit's id in the header and its time on every member, and the record of the
    version and of each file's SHA-256, compressed by gzip -n."""
    archive = [settings["git"], "-C", settings["source"], "-c", "tar.umask=0022", "archive", "--format=tar"]
    tracked = tarfile.open(fileobj=io.BytesIO(run([*archive, f"--prefix={top}/", settings["commit"]])))
    files = {entry.name.removeprefix(f"{top}/"): sha256(tracked.extractfile(entry).read())
             for entry in tracked.getmembers() if entry.isfile()}
    record = {field: settings[field] for field in ("package_version", "commit", "commit_time",
                                                   "commits_since_release")}
    record["files"] = files
    with tempfile.TemporaryDirectory(prefix="paros-record.") as folder:
        written = Path(folder) / Path(settings["record"]).name
        written.write_text(json.dumps(record, indent=1, sort_keys=True) + "\n", encoding="utf-8")
        # The last --prefix before it places the record, the last of all the tracked files.
        tarball = run([*archive, f"--prefix={top}/{Path(settings['record']).parent.as_posix()}/",
                       f"--add-file={written}", f"--prefix={top}/", settings["commit"]])
    output.write_bytes(run(["gzip", "-9n"], input=tarball))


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


def debian_copyright(settings, linked):
    """copyright, in Debian's machine-readable format, made from LICENSE, with what the program
    links in."""
    license_text = (Path(settings["source"]) / "LICENSE").read_text(encoding="utf-8")
    exception = (TEMPLATES / "licences/GCC-RUNTIME-LIBRARY-EXCEPTION").read_text(encoding="utf-8")
    glibc = dict(linked)["glibc"]
    gcc = " ".join(f"{name} {version}" for name, version in linked if name != "glibc")
    return filled("debian-copyright.in", NAME=settings["name"], VERSION=settings["package_version"],
                  GLIBC=glibc, GCC=gcc,
                  COPYRIGHT=settings["copyright"].removeprefix("Copyright (c) "),
                  LICENSE=folded(license_text.split(settings["copyright"], 1)[1]), EXCEPTION=folded(exception))


def debian_changelog(settings):
    """changelog: every release of CHANGELOG.md, newest first, each dated on its day, and above
    them, for a commit that is no release, an entry of its own, dated at the commit, that names
    the commit and holds the unreleased items, if any."""
    sections = releases(settings["source"])
    snapshot = settings["package_version"] != settings["version"]
    if snapshot and sections[0][0] is not None:
        sections.insert(0, (None, None, ""))  # no "Unreleased" section: no item either
    entries = []
    for version, day, text in sections:
        items = [[f"  * {lines[0]}", *(f"    {line}" for line in lines[1:])] for lines in list_items(text)]
        if version is None:
            if not snapshot:
                continue  # the release itself: configuring made sure that no item is unreleased
            version, day = settings["package_version"], int(settings["commit_time"])
            count = int(settings["commits_since_release"])
            commits = f"{count} commit{'s' if count > 1 else ''}"
            items.insert(0, [f"  * Snapshot of the commit {settings['commit']},",
                             f"    {commits} after the release of {settings['version']}."])
        date = email.utils.format_datetime(datetime.fromtimestamp(day, timezone.utc))
        entries.append(filled("debian-changelog.in", NAME=settings["name"], VERSION=version,
                              CHANGES="\n".join(line for item in items for line in item),
                              MAINTAINER=settings["maintainer"], DATE=date))
    return "\n".join(entries)


# The static libraries of GCC that a static paros links in, whose package names its source.
GCC_LINKED_IN = ("libstdc++.a", "libgcc.a", "libgcc_eh.a")
# A source package as Built-Using names it: "NAME (= VERSION)".
SOURCE = re.compile(r"(\S+) \(= ([^)]+)\)")


def linked_in(settings):
    """The source packages whose code the static program holds, each (NAME, VERSION): the glibc
    that the build fetched, and GCC's, from the package that holds each of its libraries. A cross
    toolchain's libraries come from a package of its own, which names the source it was built
    from in its own Built-Using."""
    glibc = run(["dpkg-deb", "--show", "--showformat=${source:Version}", settings["glibc_deb"]]).decode()
    sources = {("glibc", glibc)}
    for library in GCC_LINKED_IN:
        path = os.path.realpath(run([settings["cxx"], f"-print-file-name={library}"]).decode().strip())
        holder = run(["dpkg-query", "-S", path]).decode().split(":")[0]
        fields = run(["dpkg-query", "-W", "-f=${source:Package} (= ${source:Version})\n${Built-Using}",
                      holder]).decode().split("\n")
        named = [SOURCE.fullmatch(entry.strip()) for entry in [fields[0], *fields[1].split(",")]]
        gcc = [(found[1], found[2]) for found in named if found and re.fullmatch(r"gcc-[0-9]+", found[1])]
        if not gcc:
            raise Failure(f"{path}, of the package {holder}, names no source of GCC's")
        sources.add(gcc[0])
    return sorted(sources)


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
    linked = linked_in(settings)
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
    (documents / "copyright").write_text(debian_copyright(settings, linked), encoding="utf-8")
    # dpkg-gencontrol takes the version from debian/changelog; the package holds it compressed.
    (debian / "changelog").write_text(debian_changelog(settings), encoding="utf-8")
    shutil.copyfile(debian / "changelog", documents / "changelog")
    compressed(documents / "changelog")
    (debian / "control").write_text(filled("debian-control.in", NAME=name, MAINTAINER=settings["maintainer"],
                                           SUMMARY=settings["summary"],
                                           BUILTUSING=", ".join(f"{name} (= {version})" for name, version in linked)),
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

    def __init__(self, build, ancestors):
        self.build = build
        self.ancestors = ancestors
        self.written = []

    def clear(self, name):
        """Removes SHA256SUMS, then every package and half-written file of an earlier run."""
        (self.build / "SHA256SUMS").unlink(missing_ok=True)
        for pattern in (f"{name}-*.tar.gz", f"{name}-*.zip", f"{name}_*.deb", "*.partial"):
            for old in self.build.glob(pattern):
                old.unlink()

    def write(self, name, write, *arguments):
        """Writes the file `name` with `write`, aside and then moved into place, so that no file
        cut short ever has the name. It counts as written before it is moved, so that no signal
        can come between the move and the record of it."""
        output = self.build / name
        partial = output.with_name(output.name + ".partial")
        self.written += [partial, output]
        write(partial, *arguments)
        self.ancestors.check()
        os.replace(partial, output)
        print(f"-- Made {output}")
        return output

    def remove_written(self):
        for path in self.written:
            path.unlink(missing_ok=True)


def make_packages(settings, output):
    name = settings["name"]
    version = settings["package_version"]
    check_sources(settings)
    mtime, origin = package_time(settings)
    output.clear(name)
    print(f"-- Every time in the binary packages is {utc(mtime)}, the time of {origin}")
    notices = []

    # The build's own folder, which no source tree holds: an in-source build writes nothing in
    # the sources' own folders, a packager's debian/ among them.
    work = Path(settings["build"]) / "CMakeFiles" / "packaging"
    top = f"{name}-{version}-{settings['platform']}"
    stage(settings, work / top, settings["components"])
    archive = settings["archive"]
    packages = [output.write(f"{top}.{archive}", write_zip if archive == "zip" else write_tar_gz,
                             tree_members(work / top, top), mtime)]

    if archive == "tar.gz":
        if settings["provenance"] == "git":
            top = f"{name}-{version}-Source"
            packages.append(output.write(f"{top}.tar.gz", write_source_package, settings, top))
        else:
            notices.append(f"No source package was made: these sources are the source package of {version}.")
    if settings["deb_components"]:
        if settings["maintainer"]:
            deb = make_deb(settings, work, mtime)
            packages.append(output.write(deb.name, lambda path: os.replace(deb, path)))
        else:
            notices.append("No .deb was made: it must name its maintainer, and PAROS_PACKAGE_CONTACT names none. "
                           'Configure with -DPAROS_PACKAGE_CONTACT="Name <local@domain.tld>" to make it, '
                           "as HACKING.md shows.")

    sums = "".join(f"{sha256(package.read_bytes())}  {package.name}\n"
                   for package in sorted(packages, key=lambda package: package.name))
    output.write("SHA256SUMS", Path.write_text, sums)
    output.ancestors.check()
    for text in notices:
        print(text, file=sys.stderr)


def stop(number, _):
    """Stops the run on the first of the stopping signals, and lets no later one cut short the
    removal of what it wrote."""
    for each in STOPPING:
        signal.signal(each, signal.SIG_IGN)
    raise Failure(f"stopped by {signal.Signals(number).name}")


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make_packages.py SETTINGS.json")
    settings = json.loads(Path(sys.argv[1]).read_text(encoding="utf-8"))
    output = Output(Path(settings["build"]), Ancestors())
    for each in STOPPING:
        signal.signal(each, stop)
    try:
        make_packages(settings, output)
        for each in STOPPING:
            signal.signal(each, signal.SIG_IGN)  # made: a signal now comes too late to undo it
    except BaseException as failure:
        for each in STOPPING:
            signal.signal(each, signal.SIG_IGN)
        output.remove_written()
        if isinstance(failure, Failure):
            sys.exit(f"make_packages: {failure}")
        raise


if __name__ == "__main__":
    main()
