#!/usr/bin/env python3
"""Makes the packages of a paros build, and SHA256SUMS of them, in the build folder.

The target `packages` runs it with the settings file that CMake wrote. A package is only ever
the sources that its name stands for: a git checkout of exactly the commit it names, or the
unpacked source package exactly as its record lists it. Anything else stops it before it writes
anything. Each package is staged with `cmake --install`, one component at a time, so that the
install_manifest.txt of the user's own install stays as it was. The bytes of a package depend on
the commit and on the tools alone: members come in name order, folders and programs have mode
0755 and other files 0644, all owned by root, and every time in them is the commit's.
SOURCE_DATE_EPOCH, which many builders set for every package they build, is not used: it must be
a whole number, and one that differs from the commit's time is named in a note.

- The binary archive, a .tar.gz or a .zip, is written here with Python's tarfile, zipfile and
  gzip, of the components as `cmake --install --strip` installs them.
- The source .tar.gz is what `git archive` writes for the commit, with the record of its
  version and of each file's SHA-256 added, compressed by `gzip -n`.
- glibc's source package, which the build fetched, is copied beside them as it is.
- The .deb is made by debhelper's own tools, run as a package's debian/rules runs them, in the
  build's own folder CMakeFiles/packaging: its program is static, so it depends on no package,
  and Built-Using names the sources linked into it.

Only one run at a time makes the packages of a build folder; another stops at once. Every
package of an earlier run, of any version, goes first, SHA256SUMS with them, and SHA256SUMS is
written last. A run that fails, or that a signal stops, removes what it wrote, and says so; so
does one whose build has ended under it, as when `cmake --build` is killed outright.
"""

import email.utils
import errno
import fcntl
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
PACKAGE_OF = {"git": "git", "gzip": "gzip", "dpkg-architecture": "dpkg-dev", "dh": "debhelper"}
# The signals that stop a run: an interrupt, a hang-up, and kill's own.
STOPPING = (signal.SIGINT, signal.SIGHUP, signal.SIGTERM)
# debhelper's tools, in the order of dh's sequence for a package that is already installed into
# debian/NAME: no automatic debug package, which no release holds.
DEBHELPER = [["dh_installdocs"], ["dh_installchangelogs"], ["dh_lintian"], ["dh_strip", "--no-automatic-dbgsym"],
             ["dh_compress"], ["dh_fixperms"], ["dh_installdeb"], ["dh_gencontrol"], ["dh_md5sums"]]


class Failure(Exception):
    pass


def described(error):
    """An OSError as a message, such as "/build/paros.deb: No space left on device"."""
    return f"{error.filename}: {error.strerror}" if error.filename else error.strerror or str(error)


def run(command, **options):
    """What `command` writes on standard output, as bytes; fails with what it said if it fails."""
    try:
        result = subprocess.run(command, capture_output=True, check=False, **options)
    except FileNotFoundError:
        tool = Path(command[0]).name
        package = PACKAGE_OF.get(tool) or PACKAGE_OF.get(tool.split("_")[0])
        raise Failure(f"{command[0]} is not found" + (f"; on Debian install the package {package}" if package else ""))
    except OSError as error:
        raise Failure(f"{command[0]} cannot be run: {described(error)}")
    if result.returncode != 0:
        words = (result.stderr or result.stdout).decode(errors="replace").strip()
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
    """The time that every member of every binary package carries, the commit's, and a note on
    SOURCE_DATE_EPOCH where it is set to another: the name stands for one set of bytes, so no
    setting of the builder's may change them."""
    moment = int(settings["commit_time"])
    latest = LATEST_TIME[settings["archive"]]
    if not 0 <= moment <= latest:
        raise Failure(f"the time of the commit {settings['commit']}, {moment} ({utc(moment)}), is not one that the "
                      f".{settings['archive']} can hold, from 0 ({utc(0)}) to {latest} ({utc(latest)})")
    epoch = os.environ.get("SOURCE_DATE_EPOCH")
    if epoch is None or epoch == str(moment):
        return moment, []
    if not re.fullmatch(r"[0-9]+", epoch, re.ASCII):
        raise Failure(f"SOURCE_DATE_EPOCH must be a whole number of seconds, in the digits 0 to 9, not {epoch!r}")
    return moment, [f"SOURCE_DATE_EPOCH={epoch} is not used: every time in the packages is that of the commit, "
                    f"{utc(moment)}, so that their name stands for one set of bytes."]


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


def stage(settings, prefix, components, strip):
    """Installs `components` of the build under `prefix`, which is made afresh, the programs
    stripped by `cmake --install --strip` if `strip`."""
    shutil.rmtree(prefix, ignore_errors=True)
    for component in components:
        run([settings["cmake"], "--install", settings["build"], "--prefix", prefix, "--component", component,
             *(["--strip"] if strip else [])])


# The .deb.

def folded(text):
    """`text` as the continuation lines of a field of a Debian control file."""
    return "\n".join(f" {line}" if line.strip() else " ." for line in text.strip("\n").split("\n"))


def debian_copyright(settings, found):
    """copyright, in Debian's machine-readable format: paros's own licence, made from LICENSE, and
    for the program everything that notices.py found that it holds, each licence with its text."""
    license_text = (Path(settings["source"]) / "LICENSE").read_text(encoding="utf-8")
    exception = (TEMPLATES / "licences/GCC-RUNTIME-LIBRARY-EXCEPTION").read_text(encoding="utf-8")
    own = settings["copyright"].removeprefix("Copyright (c) ")
    holders = [own, *(holder for licence in found["licences"] for holder in licence["holders"]),
               *(holder for notice in found["notices"] for holder in notice["holders"])]
    names = ["Expat", *(licence["name"] for licence in found["licences"]),
             *(notice["name"] for notice in found["notices"])]
    notices = "".join(f"\nLicense: {notice['name']}\n{folded(notice['text'])}\n"
                      f"Comment: The notice of {', '.join(notice['files'])}.\n" for notice in found["notices"])
    sources = dict(found["built_using"])
    text = filled("debian-copyright.in", NAME=settings["name"], VERSION=settings["package_version"],
                  GLIBC=sources["glibc"], KERNEL=found["kernel"],
                  GCC=" ".join(f"{name} {version}" for name, version in found["built_using"] if name != "glibc"),
                  COPYRIGHT=own, HOLDERS=folded("\n".join(dict.fromkeys(holders))).lstrip(),
                  LICENCE=" and ".join(names), LICENSE=folded(license_text.split(settings["copyright"], 1)[1]),
                  EXCEPTION=folded(exception), NOTICES=notices)
    return text.rstrip("\n") + "\n"


def debian_changelog(settings):
    """changelog: every release of CHANGELOG.md, newest first, each dated on its day, and above
    them, for a commit that is no release, an entry of its own, dated at the commit, that names
    the commit and holds the unreleased items, if any."""
    changes = settings["changelog"]
    sections = [(release["version"], int(datetime.fromisoformat(release["date"]).replace(tzinfo=timezone.utc)
                                         .timestamp()), release["items"]) for release in changes["releases"]]
    if settings["package_version"] != settings["version"]:
        count = int(settings["commits_since_release"])
        commits = f"{count} commit{'s' if count > 1 else ''}"
        snapshot = [[f"Snapshot of the commit {settings['commit']},", f"{commits} after the release of "
                     f"{settings['version']}."]]
        unreleased = changes["unreleased"]["items"] if changes["unreleased"] else []
        sections.insert(0, (settings["package_version"], int(settings["commit_time"]), snapshot + unreleased))
    entries = []
    for version, day, items in sections:
        lines = [line for item in items for line in [f"  * {item[0]}", *(f"    {line}" for line in item[1:])]]
        date = email.utils.format_datetime(datetime.fromtimestamp(day, timezone.utc))
        entries.append(filled("debian-changelog.in", NAME=settings["name"], VERSION=version, CHANGES="\n".join(lines),
                              MAINTAINER=settings["maintainer"], DATE=date))
    return "\n".join(entries)


def make_deb(settings, work, mtime, found):
    """Lays out debian/ in `work` as a source package has it, installs the package into
    debian/NAME, builds it there with debhelper's tools, and gives the path of the .deb."""
    name = settings["name"]
    debian = work / "debian"
    shutil.rmtree(debian, ignore_errors=True)
    debian.mkdir(parents=True)
    stage(settings, debian / name / "usr", settings["deb_components"], strip=False)  # dh_strip strips it
    (debian / "control").write_text(filled("debian-control.in", NAME=name, MAINTAINER=settings["maintainer"],
                                           SUMMARY=settings["summary"],
                                           BUILTUSING=", ".join(f"{source} (= {version})"
                                                                for source, version in found["built_using"])),
                                    encoding="utf-8")
    (debian / "changelog").write_text(debian_changelog(settings), encoding="utf-8")
    (debian / "copyright").write_text(debian_copyright(settings, found), encoding="utf-8")
    (debian / f"{name}.lintian-overrides").write_text(filled("lintian-overrides.in", NAME=name), encoding="utf-8")
    built = work / "deb"
    shutil.rmtree(built, ignore_errors=True)
    built.mkdir()
    # Nothing of the builder's own settings for Debian's tools (DEB_BUILD_OPTIONS=nostrip, say)
    # may change what they make; their time is the commit's, and the machine the package's, with
    # the cross tools of that machine, as dpkg-architecture names them.
    environment = {key: value for key, value in os.environ.items() if not key.startswith(("DEB_", "DH_", "DPKG_"))}
    environment.update(line.split("=", 1) for line in run(
        ["dpkg-architecture", f"--host-arch={settings['deb_architecture']}", "--list"],
        env=environment).decode().splitlines())
    environment.update(SOURCE_DATE_EPOCH=str(mtime), LC_ALL="C.UTF-8")
    for step in DEBHELPER:
        run(step, cwd=work, env=environment)
    # dpkg-deb brings a later time down to SOURCE_DATE_EPOCH, but leaves an earlier one as it is.
    for parent, folders, files in os.walk(debian / name):
        for path in [parent, *(os.path.join(parent, entry) for entry in folders + files)]:
            os.utime(path, (mtime, mtime), follow_symlinks=False)
    run(["dh_builddeb", f"--destdir={built}"], cwd=work, env=environment)
    (deb,) = built.iterdir()
    return deb


# A run.

class Output:
    """The packages that this run writes into the build folder, which go again if it fails."""

    def __init__(self, build, ancestors):
        self.build = build
        self.ancestors = ancestors
        self.written = []
        self.made = []
        self.lock = None

    def take_lock(self):
        """Stops at once where another run is making the packages of this build folder: both would
        write the same files."""
        self.lock = open(self.build / "CMakeFiles" / "packaging.lock", "w", encoding="ascii")
        try:
            fcntl.flock(self.lock, fcntl.LOCK_EX | fcntl.LOCK_NB)
        except OSError as error:
            if error.errno not in (errno.EAGAIN, errno.EACCES):
                raise
            raise Failure(f"another run is making the packages of {self.build}; let it end, and make them again")

    def clear(self, name):
        """Removes SHA256SUMS, then every package and half-written file of an earlier run."""
        (self.build / "SHA256SUMS").unlink(missing_ok=True)
        for pattern in (f"{name}-*.tar.gz", f"{name}-*.zip", f"{name}_*.deb", "glibc_*", "*.partial"):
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
        partial.chmod(0o644)
        self.ancestors.check()
        os.replace(partial, output)
        self.made.append(output)
        print(f"-- Made {output}")
        return output

    def remove_written(self):
        for path in self.written:
            path.unlink(missing_ok=True)
        for path in self.made:
            print(f"-- Removed {path}, for the run failed")


def make_packages(settings, output):
    name = settings["name"]
    version = settings["package_version"]
    output.take_lock()
    check_sources(settings)
    mtime, notes = package_time(settings)
    output.clear(name)
    print(f"-- Every time in the binary packages is {utc(mtime)}, the time of the commit {settings['commit']}")
    found = json.loads((Path(settings["build"]) / "notices/notices.json").read_text(encoding="utf-8"))

    # The build's own folder, which no source tree holds: an in-source build writes nothing in
    # the sources' own folders, a packager's debian/ among them.
    work = Path(settings["build"]) / "CMakeFiles" / "packaging"
    top = f"{name}-{version}-{settings['platform']}"
    stage(settings, work / top, settings["components"], strip=settings["system"] != "Windows")
    archive = settings["archive"]
    packages = [output.write(f"{top}.{archive}", write_zip if archive == "zip" else write_tar_gz,
                             tree_members(work / top, top), mtime)]

    if archive == "tar.gz":
        if settings["provenance"] == "git":
            top = f"{name}-{version}-Source"
            packages.append(output.write(f"{top}.tar.gz", write_source_package, settings, top))
        else:
            notes.append(f"No source package was made: these sources are the source package of {version}.")
        for source in sorted(settings["glibc"]["source_package"]):
            packages.append(output.write(Path(source).name, lambda path, source=source: shutil.copyfile(source, path)))
    if settings["deb_components"]:
        if settings["maintainer"]:
            deb = make_deb(settings, work, mtime, found)
            packages.append(output.write(deb.name, lambda path: os.replace(deb, path)))
        else:
            notes.append("No .deb was made: it must name its maintainer, and PAROS_PACKAGE_CONTACT names none. "
                         'Configure with -DPAROS_PACKAGE_CONTACT="Name <local@domain.tld>", or with that variable '
                         "in the environment of the first configure, to make it.")

    sums = "".join(f"{sha256(package.read_bytes())}  {package.name}\n"
                   for package in sorted(packages, key=lambda package: package.name))
    output.write("SHA256SUMS", Path.write_text, sums)
    output.ancestors.check()
    for text in notes:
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
        if isinstance(failure, OSError):
            sys.exit(f"make_packages: {described(failure)}")
        raise


if __name__ == "__main__":
    main()
