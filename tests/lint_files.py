"""lint_files.py --source DIR --patterns GLOB... [--first-line REGEX] [--shebang REGEX] -- COMMAND [ARG...]

Runs COMMAND, in the sources, on their files that match the GLOBs, each of which must begin with a
line that the --first-line REGEX matches where it is given, and on every other file whose first
line the --shebang REGEX matches, as they are when it runs (sources.py): a file made since the
build was configured is linted too, added to git or not.
"""
import argparse
import re
import subprocess
import sys
from pathlib import Path

from sources import source_files


def first_line(path):
    with open(path, "rb") as file:
        return file.readline().decode("utf-8", "replace").rstrip("\r\n")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--source", required=True, type=Path)
    parser.add_argument("--patterns", required=True, nargs="+")
    parser.add_argument("--first-line")
    parser.add_argument("--shebang")
    parser.add_argument("command", nargs="+")
    arguments = parser.parse_args()
    source = arguments.source
    files = source_files(source, arguments.patterns)
    faults = []
    # Every such file is of the kind that the tool reads, as its first line says: one that is not
    # would be passed by, or a first line that the pattern no longer knows would pass by them all.
    if arguments.first_line:
        for name in files:
            line = first_line(source / name)
            if not re.search(arguments.first_line, line):
                faults.append(f"{name}:1: its first line, \"{line}\", is not one that {arguments.first_line} matches")
    # A script is the tool's by its #! line, whatever its name.
    if arguments.shebang:
        files += [name for name in source_files(source)
                  if name not in files and re.search(arguments.shebang, first_line(source / name))]
    if not files:
        sys.exit(f"lint_files.py: no file of {source} matches {' '.join(arguments.patterns)}: there is nothing to lint")
    tool = arguments.command[0]
    if subprocess.run([*arguments.command, *files], cwd=source).returncode != 0:
        faults.append(f"lint_files.py: {tool} finds fault with the files above")
    sys.exit("\n".join(faults) or None)


if __name__ == "__main__":
    main()
