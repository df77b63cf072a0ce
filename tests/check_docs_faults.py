"""check_docs_faults.py --driver PAROS_E2E --program PAROS --source DIR --work DIR

The docs check finds what it guards: in a fresh copy of the sources under WORK, each fault below,
planted on its own, makes check_docs.py fail, naming the file and the line that hold it, with the
words of the check that finds it. Every fault is made as this runs, from the driver's table of
texts and the files as they are, so that a text changed in the program, in the table and in every
quote of it needs no change here:
- at each quote of each text in a file that the check reads, whether between backticks, in a troff
  macro, in a C string, in prose or in a block of code, and in a line of prose and a quote wrapped
  across a line end, added for each: the text's first letter in the other case; its first blank
  doubled; a blank after it where quote marks end it; a letter after its last where that is a
  letter or digit; in a text of three words or more, its first or last word dropped, every second
  word dropped, a letter before it; and where two words under four letters follow each other, a
  letter before each longer word and every blank doubled;
- each text changed in the table, and in every quote of it but one, left as it was, and left so
  wrapped across a line end where it stands between quote marks, at each quote in turn: its first
  letter in the other case, its first blank doubled, its first word dropped, its last word
  changed;
- a number of the listing of each worked example changed, and its tenth number made one beyond an
  int's range, which paros fails on;
- the manual page's title line with another day or another version than the newest release of
  CHANGELOG.md, and that release with another version than CMakeLists.txt's;
- in HACKING.md: the row of the first workflow and of the first suite dropped, the first suite's
  row naming a file of another suite, the map's first row naming a file that is not there, and
  the map's row of HACKING.md dropped;
- each file of the check's list of quoting files removed, each text that the list gives a file
  removed from it, a text quoted in a file that the list does not give it, and the table without
  its last text.
First the check must pass the copy as it is, with the driver's table and the same as a file, with
the added lines, and beside what is no source (sources.py), each quoting a text amiss: an editor's
files, a build folder's, and, in the copy made an unpacked source package, one that its record does
not list. Else each fault would pass for found.
"""
import argparse
import concurrent.futures
import os
import re
import shutil
import subprocess
import sys
from pathlib import Path

from check_docs import LEADS, QUOTING, RELEASE, TITLE, UNCHECKED, names, table
from sources import RECORD, source_files

CHECK = Path(__file__).with_name("check_docs.py")
# The words of check_docs.py's messages that name each kind of fault.
MISQUOTED = "quotes none of the program's texts"
EXAMPLE = "the worked example shows"
EXITS = "given the worked example's numbers, exits"
NO_ROW = "has no row for"
NOT_HELD = "which the sources do not hold"
WRONG_FILE = "and none holds a TEST"
NOT_QUOTED = "does not quote the program's text"
NOT_GIVEN = "does not give it"
NOT_IN_TABLE = "which the driver's table does not hold"


class Failure(Exception):
    pass


def quote_pattern(text):
    """A regex of TEXT, as the table prints it, as a file quotes it exactly: a number that it names
    as j(1), j(%d), j(K) or, in a manual page, j(" K ") with K in italics; a blank as a line break
    too; after a C string's \\n. Each run of blanks is a group."""
    pattern = ""
    for index, part in enumerate(re.split("( +)", text)):
        if index % 2:
            pattern += "( |\n[ \t]*)" if part == " " else f"({part})"
            continue
        pieces = re.split(r"([jJ])\([0-9]+\)", part)
        pattern += "".join(re.escape(piece) + (r'\((?:[0-9]+|%d|K|" K ")\)' if at % 2 else "")
                           for at, piece in enumerate(pieces))
    before = r"(?:(?<![A-Za-z0-9])|(?<=\\n))" if re.match("[A-Za-z0-9]", text) else ""
    after = "(?![A-Za-z0-9])" if re.search("[A-Za-z0-9]$", text) else ""
    return re.compile(before + pattern + after)


def parts(match):
    """The spans of the words of the quote that MATCH found, and of the blanks between them."""
    blanks = [match.span(group) for group in range(1, match.re.groups + 1)]
    edges = [match.start(), *[edge for span in blanks for edge in span], match.end()]
    return [(edges[at], edges[at + 1]) for at in range(0, len(edges), 2) if edges[at] < edges[at + 1]], blanks


def other_case(content, match):
    for at in range(match.start(), match.end()):
        if content[at].swapcase() != content[at]:
            return content[:at] + content[at].swapcase() + content[at + 1:]
    return None


def doubled_blank(content, match):
    blanks = parts(match)[1]
    return content[:blanks[0][0]] + " " + content[blanks[0][0]:] if blanks else None


def first_dropped(content, match):
    words = parts(match)[0]
    return content[:words[0][0]] + content[words[1][0]:] if len(words) > 1 else None


def last_dropped(content, match):
    words = parts(match)[0]
    return content[:words[-2][1]] + content[words[-1][1]:] if len(words) > 1 else None


def every_second_dropped(content, match):
    """The quote with no two of its words that follow each other left: its words of four letters
    or more alone find it."""
    words = parts(match)[0]
    return content[:match.start()] + " ".join(content[start:end] for start, end in words[::2]) + content[match.end():]


def letter_before(content, match):
    return content[:match.start()] + "x" + content[match.start():]


def letter_after(content, match):
    return content[:match.end()] + "x" + content[match.end():]


def long_words_changed(content, match):
    """The quote with a letter before each of its words of four letters or more, and its blanks
    doubled: the pairs of its shorter words alone find it, over the runs of blanks."""
    words, blanks = parts(match)
    for start, end in sorted(words + blanks, reverse=True):
        if (start, end) in blanks:
            content = content[:start] + " " + content[start:]
        elif letters(content[start:end]) >= 4:
            content = content[:start] + "x" + content[start:]
    return content


def blank_within(content, match):
    """The quote with a blank after it, where quote marks end it."""
    if match.end() == len(content) or content[match.end()] not in "`\"":
        return None
    return content[:match.end()] + " " + content[match.end():]


def last_changed(content, match):
    end = parts(match)[0][-1][1]
    return content[:end] + content[end - 1] + content[end:]


def letters(word):
    return len(re.findall("[A-Za-z]", word))


def short_pair(text):
    """Whether two words of TEXT under four letters follow each other, and a longer one is there."""
    short = [letters(word) < 4 for word in text.split()]
    return any(first and second for first, second in zip(short, short[1:])) and not all(short)


# Each fault of a quote, and whether it is one for a text: a text of two words less one is one of
# its words, which a quote may be; a letter that continues no word of it is none; and what keeps no
# word of four letters, nor two words that follow each other, is no quote of it.
MISQUOTES = (("its first letter in the other case", other_case, lambda text: True),
             ("its first blank doubled", doubled_blank, lambda text: True),
             ("its first word dropped", first_dropped, lambda text: len(text.split()) >= 3),
             ("its last word dropped", last_dropped, lambda text: len(text.split()) >= 3),
             ("every second word of it dropped", every_second_dropped,
              lambda text: len(text.split()) >= 3 and any(letters(word) >= 4 for word in text.split()[::2])),
             ("a letter before it", letter_before, lambda text: len(text.split()) >= 3 and text[0].isalnum()),
             ("a letter after it", letter_after, lambda text: text[-1].isalnum()),
             ("a blank after it, within its quote marks", blank_within, lambda text: True),
             ("its longer words changed and its blanks doubled", long_words_changed, short_pair))
CHANGES = (("its first letter in the other case", other_case), ("its first blank doubled", doubled_blank),
           ("its first word dropped", first_dropped), ("its last word changed", last_changed))


def wrapped(content, match):
    """The quote that MATCH found wrapped at its first blank, where it stands between quote marks
    but for those of a troff request's arguments."""
    blanks = parts(match)[1]
    start = content.rfind("\n", 0, match.start()) + 1
    if not blanks or match.start() == 0 or match.end() == len(content) or content.startswith(".", start) or \
            content[match.start() - 1] != content[match.end()] or content[match.end()] not in "`\"":
        return None
    return content[:blanks[0][0]] + "\n" + content[blanks[0][1]:]


def line_of(content, at):
    return content.count("\n", 0, at) + 1


def kind_of(name, content, match):
    """The kind of quote that MATCH found in the file NAME: its type of file, and what stands right
    before it, a backtick, a double quote (a troff macro's word, a C string), a line's start or
    prose, for each quote of a kind reads alike to the check."""
    before = content[match.start() - 1] if match.start() else "\n"
    return Path(name).suffix, before if before in "`\"\n" else " "


def mutated(content, matches, mutation):
    """CONTENT with MUTATION made at each of MATCHES, the last first."""
    for match in sorted(matches, key=lambda match: match.start(), reverse=True):
        content = mutation(content, match)
    return content


class Plants:
    """The faults to plant: each a name, the files changed (None for one removed), the table of
    texts to check against (None for the driver's), and what the check must say: a line of its
    words that starts with the file and line, or the file, and holds the words of its kind."""

    def __init__(self, source, table_text):
        self.source = source
        self.files = source_files(source)
        self.contents = {}
        self.table = table_text
        self.texts = dict(line.split("\t", 1) for line in table_text.splitlines())
        self.patterns = {name: quote_pattern(text) for name, text in self.texts.items()}
        self.list = []
        # A line of prose for each text, and a quote of it wrapped across a line end at a blank of its
        # own, in a file that the list gives every text, for the sources may hold neither: the check
        # must pass them, as the sources' quotes.
        self.prose = next(names[0] for names, quotes in QUOTING if quotes == "*" and names[0].endswith(".md"))
        wrap = "\n  "
        self.prosed = (self.content(self.prose).rstrip("\n") + "\n\n" +
                       "".join(f"Said in prose, {text} stands here.\n" for text in self.texts.values()) + "\n" +
                       "".join(f"Wrapped, `{re.sub('(?<! ) (?! )', wrap, text, count=1)}` stands here.\n"
                               for text in self.texts.values()))
        # What is no source, each holding a quote amiss, which the check must pass by: an editor's
        # swap file, backup and lock, a file in a folder of a build folder, and, in the copy made an
        # unpacked source package, a file that its record names only as the value of a KEY VALUE line.
        first = next(iter(self.texts.values()))
        amiss = f"`{first[0].swapcase()}{first[1:]}`\n"
        editors = (f".{self.prose}.swp", f"{self.prose}~", f".#{self.prose}", f"#{self.prose}#")
        record = "".join(f"file {name}\n" for name in self.files) + "note unlisted.md\n"
        self.sound = (("with a line of prose and a wrapped quote of each text", {self.prose: self.prosed}),
                      ("beside an editor's files and a build folder's, each quoting a text amiss",
                       {**{name: amiss for name in editors}, "out/CMakeCache.txt": "", "out/tests/notes.md": amiss}),
                      ("as an unpacked source package, beside a file that its record does not list, quoting a text "
                       "amiss", {RECORD: record, "unlisted.md": amiss}))

    def content(self, name):
        if name not in self.contents:
            self.contents[name] = (self.source / name).read_text(encoding="utf-8", errors="surrogateescape")
        return self.contents[name]

    def add(self, what, changes, said, kind, texts=None):
        self.list.append((what, changes, texts, said, kind))

    def sites(self, text_name):
        """Each quote of the text TEXT_NAME in the files that the check reads, by file."""
        found = {}
        for name in self.files:
            if name not in UNCHECKED:
                matches = list(self.patterns[text_name].finditer(self.content(name)))
                if matches:
                    found[name] = matches
        return found

    def quotes(self):
        """Each fault of a quote once for each text, at the first quote that it applies to, and one
        in each kind of quote; and each text changed, once for each text and once in each kind of
        quote, with one quote left stale."""
        planted = set()

        def first(*keys):
            fresh = not all(key in planted for key in keys)
            planted.update(keys)
            return fresh

        for text_name, text in self.texts.items():
            sites = self.sites(text_name)
            if not sites:
                raise Failure(f"no file quotes the text {text_name}, \"{text}\", to plant a fault in")
            prose = self.prosed
            added = [match for match in self.patterns[text_name].finditer(prose)
                     if match.start() > len(self.content(self.prose))]
            for name, content, matches in [*((name, self.content(name), matches) for name, matches in sites.items()),
                                           (self.prose, prose, added)]:
                for match in matches:
                    line = line_of(content, match.start())
                    kind = kind_of(name, content, match)
                    for what, mutation, applies in MISQUOTES:
                        fault = mutation(content, match) if applies(text) else None
                        if fault is not None and first((what, text_name), kind):
                            self.add(f"{name}:{line}: the quote of {text_name} with {what}", {name: fault},
                                     f"{name}:{line}:", MISQUOTED)
            table_match = self.patterns[text_name].match(text)
            for what, mutation in CHANGES:
                changed = mutation(text, table_match)
                if changed is None:
                    continue
                texts = self.table.replace(f"{text_name}\t{text}\n", f"{text_name}\t{changed}\n")
                every = {name: mutated(self.content(name), matches, mutation) for name, matches in sites.items()}
                for name, matches in sites.items():
                    for stale in matches:
                        # The quotes after the stale one changed first, so that it stands where it did.
                        later = mutated(self.content(name), [match for match in matches
                                                             if match.start() > stale.start()], mutation)
                        kind = kind_of(name, self.content(name), stale)
                        for how, kept in (("", later), (", where it is wrapped", wrapped(later, stale))):
                            if kept is None or not first((what, text_name, how), ("changed", kind, how)):
                                continue
                            left = mutated(kept, [match for match in matches if match.start() < stale.start()],
                                           mutation)
                            line = line_of(left, stale.start() + len(left) - len(kept))
                            self.add(f"{name}:{line}: {text_name} changed in the table and its quotes, {what}, but "
                                     f"here{how}", {**every, name: left}, f"{name}:{line}:", MISQUOTED, texts)

    def examples(self):
        heading = self.patterns["heading"]
        for name in self.files:
            if name in UNCHECKED:
                continue
            lines = self.content(name).split("\n")
            for index, line in enumerate(lines):
                if line != "$ paros":
                    continue
                listing = index + 11
                found = heading.search(lines[listing]) if listing < len(lines) else None
                number = re.compile("[0-9]+").search(lines[listing], found.end()) if found else None
                if not number:
                    raise Failure(f"{name}:{index + 1}: a worked example with no listing after the heading")
                other = str(int(number[0]) + 2)
                changed = lines[:listing] + [lines[listing][:number.start()] + other + lines[listing][number.end():]]
                self.add(f"{name}:{listing + 1}: the worked example's listing with {number[0]} made {other}",
                         {name: "\n".join(changed + lines[listing + 1:])}, f"{name}:{listing + 1}:", EXAMPLE)
                # The tenth number beyond an int's range, which paros reports and fails on.
                tenth = index + 10
                if not re.search("[0-9]$", lines[tenth]):
                    raise Failure(f"{name}:{tenth + 1}: a worked example whose tenth line ends in no number")
                beyond = lines[:tenth] + [lines[tenth] + "0000000000"] + lines[tenth + 1:]
                self.add(f"{name}:{tenth + 1}: the worked example's tenth number made one beyond an int's range",
                         {name: "\n".join(beyond)}, f"{name}:{index + 1}:", EXITS)

    def release(self):
        """The manual page's title line with another day, and another version; CHANGELOG.md's
        newest release with another version."""
        page = self.content("doc/paros.1").split("\n")
        line = next(at for at, text in enumerate(page, 1) if text.startswith(".TH "))
        title = page[line - 1]
        for what, planted in (("day", re.sub(r"-([0-9]{2}) ", lambda day: f"-{int(day[1]) % 28 + 1:02d} ", title, 1)),
                              ("version", re.sub(r'"paros ([0-9]+)\.', lambda major: f'"paros {int(major[1]) + 1}.',
                                                 title, 1))):
            self.add(f"doc/paros.1:{line}: the title line with another {what}",
                     {"doc/paros.1": "\n".join(page[:line - 1] + [planted] + page[line:])}, f"doc/paros.1:{line}:",
                     TITLE)
        changes = self.content("CHANGELOG.md").split("\n")
        line = next(at for at, text in enumerate(changes, 1) if re.match("## [0-9]", text))
        planted = re.sub(r"^## ([0-9]+)\.", lambda major: f"## {int(major[1]) + 1}.", changes[line - 1])
        self.add(f"CHANGELOG.md:{line}: the newest release with another version",
                 {"CHANGELOG.md": "\n".join(changes[:line - 1] + [planted] + changes[line:])}, f"CHANGELOG.md:{line}:",
                 RELEASE)

    def hacking(self):
        content = self.content("HACKING.md")
        lines = content.split("\n")

        def without(line):
            return "\n".join(lines[:line - 1] + lines[line:])

        def rows(heading):
            at, found = table(lines, heading)
            if not found:
                raise Failure(f"HACKING.md has no table under \"| {heading} |\" to plant a fault in")
            return at, found

        for heading in ("workflow", "suite"):
            at, found = rows(heading)
            line, cells = found[0]
            for name in names(cells[0]):
                self.add(f"HACKING.md:{line}: the row of the {heading} {name} dropped", {"HACKING.md": without(line)},
                         f"HACKING.md:{at}:", f"{NO_ROW} the {heading} \"{name}\"")
        _, found = rows("suite")
        line, cells = found[0]
        suite = names(cells[0])[0]
        others = [held for _, other in found for held in names(other[1])
                  if f"({suite}," not in self.content(f"tests/driver/{held}")]
        if not others:
            raise Failure(f"HACKING.md:{line}: no other file of the table of suites to name for {suite}")
        named = lines[line - 1].replace(f"`{names(cells[1])[0]}`", f"`{others[0]}`", 1)
        self.add(f"HACKING.md:{line}: the suite {suite} said to be in {others[0]}",
                 {"HACKING.md": "\n".join(lines[:line - 1] + [named] + lines[line:])}, f"HACKING.md:{line}:",
                 WRONG_FILE)
        at, found = rows("path")
        line, cells = found[0]
        gone = names(cells[0])[0] + ".gone"
        named = lines[line - 1].replace(f"`{names(cells[0])[0]}`", f"`{names(cells[0])[0]}`, `{gone}`", 1)
        self.add(f"HACKING.md:{line}: the map names {gone}", {"HACKING.md": "\n".join(
            lines[:line - 1] + [named] + lines[line:])}, f"HACKING.md:{line}:", NOT_HELD)
        line = next((line for line, cells in found if "HACKING.md" in names(cells[0])), None)
        if line is None:
            raise Failure("HACKING.md: its map has no row that names HACKING.md, to drop")
        self.add(f"HACKING.md:{line}: the map's row of HACKING.md dropped", {"HACKING.md": without(line)},
                 f"HACKING.md:{at}:", f"{NO_ROW} \"HACKING.md\"")

    def listing(self):
        for alternatives, quotes in QUOTING:
            name = next(name for name in alternatives if name in self.files)
            self.add(f"{name} removed", {name: None}, "tests/check_docs.py:", f"names {' or '.join(alternatives)},")
            given = list(self.texts) if quotes == "*" else quotes.split()
            for text_name in given:
                matches = self.sites(text_name).get(name, [])
                self.add(f"{name}: every quote of {text_name} removed",
                         {name: mutated(self.content(name), matches, lambda content, match: content[:match.start()] +
                                        content[match.end():])}, f"{name}:", f"{NOT_QUOTED} {text_name},")
            ungiven = [text_name for text_name in self.texts if text_name not in given]
            if ungiven and name.endswith(".md"):
                content = self.content(name).rstrip("\n") + "\n"
                line = content.count("\n") + 1
                self.add(f"{name}:{line}: a quote of {ungiven[0]} added",
                         {name: f"{content}`{self.texts[ungiven[0]]}`\n"}, f"{name}:{line}:", NOT_GIVEN)
        last = self.table.rstrip("\n").split("\n")[-1]
        if last.split("\t")[0] in LEADS:
            raise Failure(f"the table's last text, {last}, is one that the check itself names")
        self.add(f"the table without {last}", {}, "tests/check_docs.py:", NOT_IN_TABLE,
                 self.table.replace(f"{last}\n", ""))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--driver", required=True)
    parser.add_argument("--program", required=True)
    parser.add_argument("--source", required=True, type=Path)
    parser.add_argument("--work", required=True, type=Path)
    arguments = parser.parse_args()
    table_text = subprocess.run([arguments.driver, "--print-texts"], check=True, capture_output=True,
                                text=True).stdout
    plants = Plants(arguments.source, table_text)
    shutil.rmtree(arguments.work, ignore_errors=True)

    def checked(number, changes, texts):
        """Whether the check passes a copy of the sources with CHANGES, against the table TEXTS or the
        driver's, and what it says."""
        copy = arguments.work / str(number)
        for name in plants.files:
            (copy / name).parent.mkdir(parents=True, exist_ok=True)
            if changes.get(name, "") is not None:
                shutil.copyfile(arguments.source / name, copy / name)
        for name, content in changes.items():
            if content is not None:
                (copy / name).parent.mkdir(parents=True, exist_ok=True)
                (copy / name).write_text(content, encoding="utf-8", errors="surrogateescape")
        command = [sys.executable, "-B", CHECK, "--driver", arguments.driver, "--program", arguments.program,
                   "--source", copy]
        if texts is not None:
            (arguments.work / f"{number}.tsv").write_text(texts, encoding="utf-8")
            command += ["--texts", arguments.work / f"{number}.tsv"]
        run = subprocess.run(command, capture_output=True, text=True, timeout=120)
        shutil.rmtree(copy)
        return run.returncode == 0, run.stdout + run.stderr

    # The sound copy passes, with the driver's table or the same as a file, with a line of prose and a
    # wrapped quote of each text, and beside what is no source: else each fault would pass for found.
    with concurrent.futures.ThreadPoolExecutor(os.cpu_count()) as pool:
        sound = [("as they are", {}, None), ("as they are, with the table as a file", {}, table_text),
                 *((what, changes, None) for what, changes in plants.sound)]
        whats, changes, tables = zip(*sound)
        for what, (passed, words) in zip(whats, pool.map(checked, range(len(sound)), changes, tables)):
            if not passed:
                sys.exit(f"check_docs_faults.py: the docs check fails on the sources {what}:\n{words}")
        try:
            plants.quotes()
            plants.examples()
            plants.release()
            plants.hacking()
            plants.listing()
        except Failure as failure:
            sys.exit(f"check_docs_faults.py: {failure}")
        results = pool.map(checked, range(len(sound), len(sound) + len(plants.list)),
                           [plant[1] for plant in plants.list], [plant[2] for plant in plants.list])
        missed = []
        for (what, _, _, said, kind), (passed, words) in zip(plants.list, results):
            if passed or not any(line.startswith(said) and kind in line for line in words.splitlines()):
                missed.append(f"{what}: the docs check does not say \"{said} ... {kind}\":\n{words}")
    shutil.rmtree(arguments.work, ignore_errors=True)
    if missed:
        sys.exit("\n".join(f"check_docs_faults.py: {fault}" for fault in missed))
    print(f"check_docs_faults.py: {len(plants.list)} faults planted, each on its own, and the docs check names each")


if __name__ == "__main__":
    main()
