#!/usr/bin/env python3
"""Writes a .tar.gz or .zip whose bytes depend on nothing but the files that it holds.

The builder's umask, user, time zone, locale and the order in which its file system lists a
folder all stay out: members come in name order, directories are 0755 and files 0644, or 0755
when their owner may run them, all owned by root (0/0), and every time is SOURCE_DATE_EPOCH
when that is set, in UTC.
"""

import argparse
import gzip
import io
import os
import stat
import subprocess
import sys
import tarfile
import time
import zipfile
from dataclasses import dataclass
from typing import Optional

EARLIEST_ZIP_TIME = 315532800  # 1980-01-01 00:00:00 UTC: a zip can keep no earlier time


@dataclass
class Member:
    path: str  # in the archive, with "/" between the names
    data: Optional[bytes]  # None for a directory
    executable: bool
    mtime: int

    @property
    def mode(self):
        return 0o755 if self.data is None or self.executable else 0o644


def fail(message):
    sys.exit(f"make_archive: {message}")


def tree_members(folder, top):
    """`folder` and everything in it, with `folder` named `top`."""
    members = [Member(top, None, True, int(os.stat(folder).st_mtime))]
    for parent, directories, files in os.walk(folder):
        for name in directories + files:
            path = os.path.join(parent, name)
            status = os.lstat(path)
            relative = f"{top}/" + os.path.relpath(path, folder).replace(os.sep, "/")
            if stat.S_ISDIR(status.st_mode):
                members.append(Member(relative, None, True, int(status.st_mtime)))
            elif stat.S_ISREG(status.st_mode):
                with open(path, "rb") as file:
                    members.append(Member(relative, file.read(), bool(status.st_mode & stat.S_IXUSR),
                                          int(status.st_mtime)))
            else:
                fail(f"{path} is neither a file nor a directory")
    return members


def git_members(checkout, top):
    """The commit HEAD of the git checkout `checkout`, in the folder `top`, at the commit's
    time: what is committed, whatever else lies in the checkout."""
    try:
        toplevel = subprocess.run(["git", "-C", checkout, "rev-parse", "--show-toplevel"], capture_output=True,
                                  text=True, check=False)
    except OSError as error:
        fail(f"the source package is made with git, which cannot be run: {error}")
    if toplevel.returncode != 0 or os.path.realpath(toplevel.stdout.strip()) != os.path.realpath(checkout):
        fail(f"the source package is made from a git checkout of paros, and {checkout} is none")
    archive = subprocess.run(["git", "-C", checkout, "archive", "--format=tar", f"--prefix={top}/", "HEAD"], capture_output=True,
                             check=False)
    if archive.returncode != 0:
        fail(f"git archive failed: {archive.stderr.decode(errors='replace').strip()}")
    members = []
    with tarfile.open(fileobj=io.BytesIO(archive.stdout), mode="r:") as tar:
        for entry in tar:
            path = entry.name.rstrip("/")
            if entry.isdir():
                members.append(Member(path, None, True, int(entry.mtime)))
            elif entry.isfile():
                members.append(Member(path, tar.extractfile(entry).read(), bool(entry.mode & stat.S_IXUSR),
                                      int(entry.mtime)))
            else:
                fail(f"{path} in HEAD is neither a file nor a directory")
    if not any(member.data is not None for member in members):
        fail(f"HEAD of {checkout} holds no file")
    return members


def write_tar_gz(output, members):
    with open(output, "wb") as raw, gzip.GzipFile(filename="", mode="wb", fileobj=raw, compresslevel=9,
                                                   mtime=0) as compressed:
        with tarfile.open(fileobj=compressed, mode="w", format=tarfile.USTAR_FORMAT) as tar:
            for member in members:
                entry = tarfile.TarInfo(member.path)
                entry.mode = member.mode
                entry.mtime = member.mtime
                entry.uid = entry.gid = 0
                entry.uname = entry.gname = "root"
                if member.data is None:
                    entry.type = tarfile.DIRTYPE
                    tar.addfile(entry)
                else:
                    entry.size = len(member.data)
                    tar.addfile(entry, io.BytesIO(member.data))


def write_zip(output, members):
    with zipfile.ZipFile(output, "w") as archive:
        for member in members:
            moment = time.gmtime(max(member.mtime, EARLIEST_ZIP_TIME))[:6]
            if member.data is None:
                entry = zipfile.ZipInfo(member.path + "/", moment)
                entry.external_attr = (stat.S_IFDIR | member.mode) << 16 | 0x10  # 0x10: the MS-DOS directory flag
                entry.create_system = 3  # Unix, so that the modes count
                archive.writestr(entry, b"")
            else:
                entry = zipfile.ZipInfo(member.path, moment)
                entry.external_attr = (stat.S_IFREG | member.mode) << 16
                entry.create_system = 3
                entry.compress_type = zipfile.ZIP_DEFLATED
                archive.writestr(entry, member.data, compresslevel=9)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("output", help="the archive to write: NAME.tar.gz or NAME.zip")
    parser.add_argument("top", help="the folder that holds everything in the archive")
    source = parser.add_mutually_exclusive_group(required=True)
    source.add_argument("--tree", help="archive everything below this folder")
    source.add_argument("--git", help="archive the commit HEAD of this git checkout")
    args = parser.parse_args()

    if args.output.endswith(".tar.gz"):
        write = write_tar_gz
    elif args.output.endswith(".zip"):
        write = write_zip
    else:
        fail(f"{args.output} is neither a .tar.gz nor a .zip")
    epoch = os.environ.get("SOURCE_DATE_EPOCH")
    if epoch is not None and not epoch.isdigit():
        fail(f"SOURCE_DATE_EPOCH must be a whole number of seconds, not {epoch!r}")

    members = tree_members(args.tree, args.top) if args.tree else git_members(args.git, args.top)
    if epoch is not None:
        for member in members:
            member.mtime = int(epoch)
    # Each folder's names in order, as `tar --sort=name` has them: a folder comes before what it holds.
    members.sort(key=lambda member: member.path.split("/"))
    # Written aside and then moved into place, so that a failure leaves no archive cut short.
    partial = args.output + ".partial"
    write(partial, members)
    os.replace(partial, args.output)


if __name__ == "__main__":
    main()
