"""The files of the sources, as the scripts of the tests take them each time they run.

- In a git checkout whose top is the sources, where git is on PATH: the files that git tracks,
  and those that it would track, as not ignored, so that a new file counts before it is added.
- In the unpacked source package: the files that its record lists, a line `file PATH` each.
- Elsewhere, as in a copy of the tree: every file, .git/ aside.

A build folder, one that holds a CMakeCache.txt, is no source: of the files in one, only those
that git tracks or the record lists count. The sources built in place are one, where a new file
counts once git tracks it. Nor does an editor's file count: a swap file, a backup or a lock.
"""
import fnmatch
import os
import shutil
import subprocess
from pathlib import Path, PurePosixPath

RECORD = "packaging/source-record.txt"
EDITOR_FILES = (".*.sw[a-p]", "*~", ".#*", "#*#")


def git_files(git, top, *options):
    """The paths that `git ls-files OPTIONS` lists in TOP, letters beyond ASCII as they are."""
    listed = subprocess.run([git, "ls-files", "-z", *options], cwd=top, check=True, capture_output=True).stdout
    return [os.fsdecode(path) for path in listed.split(b"\0") if path]


def recorded(record):
    """The files that the source package's record lists; its other lines are KEY VALUE."""
    lines = record.read_text(encoding="utf-8").splitlines()
    return [value for key, _, value in (line.partition(" ") for line in lines) if key == "file"]


def every_file(top):
    """Every file under TOP, but those of git's own folder."""
    found = []
    for folder, folders, files in os.walk(top):
        if folder == str(top) and ".git" in folders:
            folders.remove(".git")
        found += [Path(folder, name).relative_to(top).as_posix() for name in files]
    return found


def source_files(source, patterns=()):
    """The files of SOURCE, as paths from its top, sorted; only those that match a glob of
    PATTERNS where any is given, each read as git reads a pathspec, where * and ? match a / too."""
    top = Path(source)
    git = shutil.which("git")
    if (top / ".git").exists() and git:
        tracked = git_files(git, top, "--cached")
        untracked = git_files(git, top, "--others", "--exclude-standard")
    elif (top / RECORD).is_file():
        tracked, untracked = recorded(top / RECORD), []
    else:
        tracked, untracked = [], every_file(top)

    builds = {}

    def in_build(path):
        """Whether a folder that holds PATH, up to the top, is a build folder."""
        for folder in PurePosixPath(path).parents:
            if folder not in builds:
                builds[folder] = (top / folder / "CMakeCache.txt").is_file()
            if builds[folder]:
                return True
        return False

    files = tracked + [path for path in untracked if not in_build(path)]
    # A tracked file deleted but not yet committed is listed, and is no file.
    found = {path for path in files if (top / path).is_file()
             and not any(fnmatch.fnmatchcase(PurePosixPath(path).name, editor) for editor in EDITOR_FILES)}
    if patterns:
        found = {path for path in found if any(fnmatch.fnmatchcase(path, pattern) for pattern in patterns)}
    return sorted(found)
