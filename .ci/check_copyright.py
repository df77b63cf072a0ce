#!/usr/bin/python3
"""Reads a Debian copyright file with python3-debian's strict parser of the machine-readable
format, and checks what the parser leaves to its reader: the format named, a licence for the
whole and for every Files paragraph, and the text of each licence that is named.

usage: check_copyright.py COPYRIGHT
It runs on Debian's own Python, where python3-debian installs its module.
"""

import re
import sys

try:
    from debian import copyright
except ImportError:
    sys.exit("check_copyright: no module debian; on Debian install the package python3-debian")


def names(synopsis):
    """The licences that a synopsis such as "Expat and LGPL-2.1+" combines."""
    return [name.strip() for name in re.split(r" (?:and|or) ", synopsis)]


def faults(parsed):
    if not parsed.header.known_format():
        yield f"the format {parsed.header.format!r} is not Debian's machine-readable one"
    if parsed.header.license is None:
        yield "the header gives no licence of the whole"
        return
    texts = {paragraph.license.synopsis for paragraph in parsed.all_license_paragraphs() if paragraph.license.text}
    named = names(parsed.header.license.synopsis)
    for paragraph in parsed.all_files_paragraphs():
        if not paragraph.copyright:
            yield f"Files: {' '.join(paragraph.files)} names no copyright"
        if paragraph.license.text:
            texts.add(paragraph.license.synopsis)
        named += names(paragraph.license.synopsis)
    for name in dict.fromkeys(named):
        if name not in texts:
            yield f"the licence {name} has no text"


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__.split("\n\n")[1].splitlines()[0])
    with open(sys.argv[1], encoding="utf-8") as text:
        try:
            parsed = copyright.Copyright(text, strict=True)
        except (copyright.Error, ValueError) as error:
            sys.exit(f"check_copyright: {sys.argv[1]} is not in the machine-readable format: {error}")
    found = list(faults(parsed))
    if found:
        sys.exit(f"check_copyright: {sys.argv[1]}: " + "; ".join(found))
    print(f"{sys.argv[1]}: {parsed.header.license.synopsis}, each with its text")


if __name__ == "__main__":
    main()
