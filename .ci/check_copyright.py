#!/usr/bin/python3
"""Reads a Debian copyright file with python3-debian's strict parser of the machine-readable
format, and checks what the parser leaves to its reader: the format named, a licence for the
whole and for every Files paragraph, the text of each licence that is named, and a Files
paragraph that names each stand-alone licence. Given the path of the package's program, the
paragraph that covers it must name the holders of its code and every licence of the file.

usage: check_copyright.py COPYRIGHT [PROGRAM]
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


def faults(parsed, program):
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
    used = {name for paragraph in parsed.all_files_paragraphs() for name in names(paragraph.license.synopsis)}
    for paragraph in parsed.all_license_paragraphs():
        if paragraph.license.synopsis not in used:
            yield f"no Files paragraph names the licence {paragraph.license.synopsis}"
    if program:
        covering = parsed.find_files_paragraph(program)
        if covering is None:
            yield f"no Files paragraph covers {program}"
            return
        for name in dict.fromkeys(named):
            if name not in names(covering.license.synopsis):
                yield f"the paragraph of {program}, Files: {' '.join(covering.files)}, does not name {name}"
        if len(covering.copyright.splitlines()) < 2:
            yield f"the paragraph of {program} names one holder, where the program holds the code of others"


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__.split("\n\n")[1].splitlines()[0])
    with open(sys.argv[1], encoding="utf-8") as text:
        try:
            parsed = copyright.Copyright(text, strict=True)
        except (copyright.Error, ValueError) as error:
            sys.exit(f"check_copyright: {sys.argv[1]} is not in the machine-readable format: {error}")
    found = list(faults(parsed, sys.argv[2] if len(sys.argv) == 3 else None))
    if found:
        sys.exit(f"check_copyright: {sys.argv[1]}: " + "; ".join(found))
    print(f"{sys.argv[1]}: {parsed.header.license.synopsis}, each with its text")


if __name__ == "__main__":
    main()
