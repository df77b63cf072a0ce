#!/usr/bin/env python3
"""Makes the packages of a paros build, and SHA256SUMS of them, in the build folder.

The target `packages` runs it with the settings file that CMake wrote. A package is only ever
the sources that its name stands for: a git checkout of exactly the commit it names, or the
unpacked source package exactly as its record lists it. Anything else stops it before it writes
anything.

- On Linux, the source package is what `git archive` writes for the commit, with the record of
  its version and of each file's SHA-256 added, compressed by `gzip -9n`. Those sources, with
  the debian/ that packaging/debian/ holds, are the tree that dpkg-buildpackage makes a .deb of
  for each of the build's Debian machines: this one's natively, with its tests; any other
  cross-built, with the profiles cross and nocheck. Its .buildinfo and .changes come with it.
  The .debs name the maintainer that DEBFULLNAME and DEBEMAIL give, as Debian's tools read
  them, and every time in them is the commit's, for the newest entry of their changelog is
  dated at it.
- On Windows, the .zip is written here with Python's zipfile, of what `cmake --install` installs:
  members in name order, folders and programs 0755 and other files 0644, at the commit's time.

dpkg-buildpackage gets nothing of this run's environment but what a build must not depend on
(PASSED): no compiler flags, DEB_BUILD_OPTIONS or such of the caller's move a byte of a .deb.
Only one run at a time makes the packages of a build folder; another stops at once. Every
package of an earlier run goes first, SHA256SUMS with them, and SHA256SUMS is written last. A
run that fails, or that a signal stops, removes what it wrote, and says so.
"""

import email.utils
import errno
import fcntl
import hashlib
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
from datetime import datetime, timezone
from pathlib import Path

TEMPLATES = Path(__file__).resolve().parent
EARLIEST_ZIP_TIME = 315532800  # 1980-01-01 00:00:00 UTC: a zip's DOS times hold no earlier one
LATEST_ZIP_TIME = 2**31 - 1  # the signed 32 bits of a zip's extended timestamp
# The Debian package that gives each tool the script runs.
PACKAGE_OF = {"git": "git", "gzip": "gzip", "dpkg-buildpackage": "dpkg-dev"}
# The signals that stop a run: an interrupt, a hang-up, and kill's own.
STOPPING = (signal.SIGINT, signal.SIGHUP, signal.SIGTERM)
# What dpkg-buildpackage is given of this run's environment: where the programs are, and the
# user, the locale and where its files are, and the time zone, which reprotest shows change no
# byte of a .deb.
PASSED = re.compile(r"PATH|HOME|USER|LOGNAME|TMPDIR|LANG|LANGUAGE|LC_[A-Z]+|LOCPATH|TZ")
# A maintainer as lintian reads one: a name of none of the characters that lintian, a shell or
# the control file would read as their own, and an address of a local part and a domain.
NAME_CHARACTERS = re.compile(r"[]\"\\$;`,()[:@<>\x00-\x1f\x7f]")
LOCAL_PART = re.compile(r"[A-Za-z0-9_%+-]+(\.[A-Za-z0-9_%+-]+)*", re.ASCII)
DOMAIN = re.compile(r"([A-Za-z0-9]([-A-Za-z0-9]*[A-Za-z0-9])?\.)+[A-Za-z]+", re.ASCII)


class Failure(Exception):
    pass


def described(error):
    """An OSError as a message, such as "/build/paros.zip: No space left on device"."""
    return f"{error.filename}: {error.strerror}" if error.filename else error.strerror or str(error)


def run(command, log=None, input=None, **options):
    """What `command` writes on standard output, given `input`, as bytes, or into the file `log`
    with what it says; fails with what it said if it fails. It runs in a process group of its
    own, which a failure or a signal here ends whole."""
    output = open(log, "wb") if log else subprocess.PIPE
    try:
        process = subprocess.Popen(command, stdout=output, stderr=subprocess.STDOUT if log else subprocess.PIPE,
                                   stdin=subprocess.DEVNULL if input is None else subprocess.PIPE,
                                   start_new_session=True, **options)
    except FileNotFoundError:
        package = PACKAGE_OF.get(Path(command[0]).name)
        raise Failure(f"{command[0]} is not found" + (f"; on Debian install the package {package}" if package else ""))
    except OSError as error:
        raise Failure(f"{command[0]} cannot be run: {described(error)}")
    try:
        said, words = process.communicate(input)
    except BaseException:
        os.killpg(process.pid, signal.SIGKILL)
        process.wait()
        raise
    finally:
        if log:
            output.close()
    if process.returncode != 0:
        if log:
            words = b"".join(Path(log).read_bytes().splitlines(keepends=True)[-40:])
            raise Failure(f"{command[0]} failed; the end of its log, {log}:\n{words.decode(errors='replace')}")
        words = (words or said).decode(errors="replace").strip()
        raise Failure(f"{' '.join(map(str, command))} failed:\n{words}")
    return said


def filled(template, **values):
    """The file `template` beside this script, with each @NAME@ in it replaced by values[NAME]."""
    text = (TEMPLATES / template).read_text(encoding="utf-8")
    return re.sub(r"@([A-Z]+)@", lambda match: values[match.group(1)], text)


def utc(moment):
    return time.strftime("%Y-%m-%d %H:%M:%S UTC", time.gmtime(moment))


def sha256(data):
    return hashlib.sha256(data).hexdigest()


# What the packages are.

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
    wrong = []
    for name, digest in sorted(record_files(settings).items()):
        path = source / name
        if not path.is_file():
            wrong.append(f"{name} (missing)")
        elif sha256(path.read_bytes()) != digest:
            wrong.append(name)
    if wrong:
        raise Failure(f"these files differ from what the source package of {settings['package_version']} "
                      f"holds, as {settings['record']} lists it:\n  " + "\n  ".join(wrong) +
                      "\nThe packages would carry its name; make them from the source package as it is.")


def record_files(settings):
    record = json.loads((Path(settings["source"]) / settings["record"]).read_text(encoding="utf-8"))
    return record["files"]


def maintainer():
    """The maintainer of the .debs, "Name <address>", from DEBFULLNAME and DEBEMAIL."""
    name, address = (os.environ.get(variable, "") for variable in ("DEBFULLNAME", "DEBEMAIL"))
    fault = None
    odd = NAME_CHARACTERS.search(name)
    local, _, domain = address.partition("@")
    if not name or not address:
        fault = "the .debs name their maintainer, and DEBFULLNAME or DEBEMAIL is empty"
    elif odd:
        fault = (f"DEBFULLNAME, {name!r}, holds {odd[0]!r}, which lintian, a shell or a control file would read "
                 "as their own: a name holds none of \" \\ $ ; ` , ( ) [ ] : @ < > and no control character")
    elif name != name.strip() or "  " in name:
        fault = f"DEBFULLNAME, {name!r}, begins, ends or goes on with more than one blank"
    elif not LOCAL_PART.fullmatch(local):
        fault = (f"DEBEMAIL, {address!r}, is no address whose part before the @ is letters, digits and _ % + - "
                 "between dots")
    elif not DOMAIN.fullmatch(domain):
        fault = (f"DEBEMAIL, {address!r}, is no address whose domain is labels of letters, digits and inner hyphens "
                 "between dots, the last of letters: lintian calls it a bogus mail host")
    if fault:
        raise Failure(f"{fault}. Set them as Debian's tools read them: "
                      "DEBFULLNAME=\"Your Name\" DEBEMAIL=you@example.org")
    return f"{name} <{address}>"


def zip_time(settings):
    """The time of every member of the zip, the commit's, which a zip must be able to hold."""
    moment = int(settings["commit_time"])
    if not 0 <= moment <= LATEST_ZIP_TIME:
        raise Failure(f"the time of the commit {settings['commit']}, {moment} ({utc(moment)}), is not one that a "
                      f".zip can hold, from 0 ({utc(0)}) to {LATEST_ZIP_TIME} ({utc(LATEST_ZIP_TIME)})")
    return moment


# The source package.

def write_source_package(output, settings, top):
    """What `git archive` writes for the commit, in the folder `top`: the files that git tracks,
    with the commit's id in the header and its time on every member, and the record of the
    version and of each file's SHA-256, compressed by gzip -n."""
    archive = [settings["git"], "-C", settings["source"], "-c", "tar.umask=0022", "archive", "--format=tar"]
    with tempfile.TemporaryDirectory(prefix="paros-record.") as folder:
        tracked = Path(folder) / "tracked.tar"
        tracked.write_bytes(run([*archive, f"--prefix={top}/", settings["commit"]]))
        with tarfile.open(tracked) as entries:
            files = {entry.name.removeprefix(f"{top}/"): sha256(entries.extractfile(entry).read())
                     for entry in entries.getmembers() if entry.isfile()}
        record = {field: settings[field] for field in ("package_version", "commit", "commit_time",
                                                       "commits_since_release")}
        record["files"] = files
        written = Path(folder) / Path(settings["record"]).name
        written.write_text(json.dumps(record, indent=1, sort_keys=True) + "\n", encoding="utf-8")
        # The last --prefix before it places the record, the last of all the tracked files.
        tarball = run([*archive, f"--prefix={top}/{Path(settings['record']).parent.as_posix()}/",
                       f"--add-file={written}", f"--prefix={top}/", settings["commit"]])
    output.write_bytes(run(["gzip", "-9n"], input=tarball))


# The .debs.

def folded(text):
    """`text` as the continuation lines of a field of a Debian control file."""
    return "\n".join(f" {line}" if line.strip() else " ." for line in text.strip("\n").split("\n"))


def debian_changelog(settings, contact):
    """changelog: every release of CHANGELOG.md, newest first, each dated on its day, and above
    them, for a commit that is no release, an entry of its own that names the commit and holds
    the unreleased items, if any. The newest entry is dated at the commit, the time of every file
    in the .deb."""
    changes = settings["changelog"]
    sections = [(release["version"], int(datetime.fromisoformat(release["date"]).replace(tzinfo=timezone.utc)
                                         .timestamp()), release["items"]) for release in changes["releases"]]
    if settings["package_version"] != settings["version"]:
        count = int(settings["commits_since_release"])
        commits = f"{count} commit{'s' if count > 1 else ''}"
        snapshot = [[f"Snapshot of the commit {settings['commit']},", f"{commits} after the release of "
                     f"{settings['version']}."]]
        unreleased = changes["unreleased"]["items"] if changes["unreleased"] else []
        sections.insert(0, (settings["package_version"], 0, snapshot + unreleased))
    version, _, items = sections[0]
    sections[0] = (version, int(settings["commit_time"]), items)
    entries = []
    for version, moment, items in sections:
        lines = [line for item in items for line in [f"  * {item[0]}", *(f"    {line}" for line in item[1:])]]
        date = email.utils.format_datetime(datetime.fromtimestamp(moment, timezone.utc))
        entries.append(filled("debian/changelog.in", NAME=settings["name"], VERSION=version, CHANGES="\n".join(lines),
                              MAINTAINER=contact, DATE=date))
    return "\n".join(entries)


def debian_tree(settings, tree, contact, source_package):
    """The tree that dpkg-buildpackage builds, in `tree`: the sources as the source package holds
    them, and debian/. Those of earlier runs, of any version, go first."""
    tree.parent.mkdir(parents=True, exist_ok=True)
    for old in tree.parent.glob(f"{settings['name']}-*"):
        shutil.rmtree(old)
    if source_package:
        tree.mkdir()
        run(["tar", "-xzf", source_package, "-C", tree, "--strip-components=1"])
    else:
        source = Path(settings["source"])
        for name in [*record_files(settings), settings["record"]]:
            (tree / name).parent.mkdir(parents=True, exist_ok=True)
            shutil.copy2(source / name, tree / name)
    debian = tree / "debian"
    shutil.copytree(TEMPLATES / "debian", debian, ignore=shutil.ignore_patterns("*.in"))
    (debian / "control").write_text(filled("debian/control.in", NAME=settings["name"], MAINTAINER=contact,
                                           SUMMARY=settings["summary"]), encoding="utf-8")
    (debian / "changelog").write_text(debian_changelog(settings, contact), encoding="utf-8")
    license_text = (tree / "LICENSE").read_text(encoding="utf-8")
    (debian / "copyright").write_text(filled(
        "debian/copyright.in", NAME=settings["name"], VERSION=settings["package_version"],
        COPYRIGHT=settings["copyright"].removeprefix("Copyright (c) "),
        LICENSE=folded(license_text.split(settings["copyright"], 1)[1])), encoding="utf-8")


def build_deb(settings, tree, architecture):
    """dpkg-buildpackage's .deb of `tree` for the Debian `architecture`, in a copy of its own, and
    its .buildinfo and .changes: their paths."""
    folder = tree.parent / architecture
    shutil.rmtree(folder, ignore_errors=True)
    folder.mkdir()
    shutil.copytree(tree, folder / tree.name, symlinks=True)
    environment = {key: value for key, value in os.environ.items() if PASSED.fullmatch(key)}
    command = ["dpkg-buildpackage", "--build=binary", "--no-sign", "--jobs=auto"]
    if architecture != settings["deb_build_architecture"]:
        # Built for another machine, the program cannot run its tests here.
        command += [f"--host-arch={architecture}", "--build-profiles=cross,nocheck"]
        environment["DEB_BUILD_OPTIONS"] = "nocheck"
    print(f"-- dpkg-buildpackage makes the {architecture} .deb, in {folder}")
    log = folder / "dpkg-buildpackage.log"
    run(command, log=log, cwd=folder / tree.name, env=environment)
    made = {suffix: sorted(folder.glob(f"*{suffix}")) for suffix in (".deb", ".buildinfo", ".changes")}
    if any(len(paths) != 1 for paths in made.values()):
        names = ", ".join(path.name for paths in made.values() for path in paths) or "nothing"
        raise Failure(f"dpkg-buildpackage succeeded, but made {names}, where it makes one .deb, one .buildinfo and "
                      f"one .changes; its log: {log}")
    return [paths[0] for paths in made.values()]


# The zip.

def zip_members(folder, top):
    """`folder` and everything in it, with `folder` named `top`, as (path, data or None for a
    folder, executable) in name order, a folder before what it holds."""
    members = [(top, None, True)]
    for parent, folders, files in os.walk(folder):
        for name in folders + files:
            path = os.path.join(parent, name)
            status = os.lstat(path)
            relative = f"{top}/" + os.path.relpath(path, folder).replace(os.sep, "/")
            if stat.S_ISDIR(status.st_mode):
                members.append((relative, None, True))
            elif stat.S_ISREG(status.st_mode):
                members.append((relative, Path(path).read_bytes(), bool(status.st_mode & stat.S_IXUSR)))
            else:
                raise Failure(f"{path} is neither a file nor a folder")
    members.sort(key=lambda member: member[0].split("/"))
    return members


def write_zip(output, members, mtime):
    # The DOS time that a zip keeps has no time zone, and extractors read it as local time; the
    # extended timestamp beside it (0x5455, "UT": its size, a flag for the modification time,
    # then that time) gives the time in UTC.
    moment = time.gmtime(max(mtime, EARLIEST_ZIP_TIME))[:6]
    timestamp = b"UT" + (5).to_bytes(2, "little") + b"\x01" + mtime.to_bytes(4, "little")
    with zipfile.ZipFile(output, "w") as archive:
        for path, data, executable in members:
            folder = data is None
            mode = 0o755 if folder or executable else 0o644
            entry = zipfile.ZipInfo(path + "/" if folder else path, moment)
            entry.create_system = 3  # Unix, so that the modes count
            entry.external_attr = ((stat.S_IFDIR if folder else stat.S_IFREG) | mode) << 16
            if folder:
                entry.external_attr |= 0x10  # the MS-DOS folder flag
            else:
                entry.compress_type = zipfile.ZIP_DEFLATED
            entry.extra = timestamp
            archive.writestr(entry, data or b"", compresslevel=9)


# A run.

class Output:
    """The packages that this run writes into the build folder, which go again if it fails."""

    def __init__(self, build):
        self.build = build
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
        for pattern in (f"{name}-*.tar.gz", f"{name}-*.zip", f"{name}_*", "*.partial"):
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
    contact = maintainer() if settings["system"] == "Linux" else None
    mtime = zip_time(settings) if settings["system"] == "Windows" else None
    output.clear(name)
    # The build's own folder, which no source tree holds: an in-source build writes nothing in
    # the sources' own folders, a packager's debian/ among them.
    work = Path(settings["build"]) / "CMakeFiles" / "packaging"
    packages = []
    if settings["system"] == "Windows":
        top = f"{name}-{version}-{settings['platform']}"
        shutil.rmtree(work / top, ignore_errors=True)
        run([settings["cmake"], "--install", settings["build"], "--prefix", work / top])
        packages.append(output.write(f"{top}.zip", write_zip, zip_members(work / top, top), mtime))
    else:
        source_package = None
        if settings["provenance"] == "git":
            top = f"{name}-{version}-Source"
            source_package = output.write(f"{top}.tar.gz", write_source_package, settings, top)
            packages.append(source_package)
        else:
            print(f"No source package was made: these sources are the source package of {version}.",
                  file=sys.stderr)
        tree = work / f"{name}-{version}"
        debian_tree(settings, tree, contact, source_package)
        for architecture in settings["deb_architectures"]:
            for made in build_deb(settings, tree, architecture):
                packages.append(output.write(made.name, lambda path, made=made: os.replace(made, path)))
    sums = "".join(f"{sha256(package.read_bytes())}  {package.name}\n"
                   for package in sorted(packages, key=lambda package: package.name))
    output.write("SHA256SUMS", Path.write_text, sums)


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
    output = Output(Path(settings["build"]))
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
