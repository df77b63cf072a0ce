"""check_docs.py --driver PAROS_E2E --program PAROS --source DIR [--texts FILE]

The files of the sources quote the program's texts as the test driver's table has them
(`paros_e2e --print-texts`, a line of a name, a tab and the text each, or FILE of that form, in
which check_docs_faults.py changes a text), their worked examples show what the program writes,
and HACKING.md's tables name what there is. Each fault is named by its file and line.

Quotes. A text reads as its quotes read: each number that it names, j(1), j(%d) or j(K), as j(K),
and a C string's \\n dropped; in a file, a line break, with the next line's indent, reads as one
blank. A quote of a text is found by the text's finders, whatever their case, standing as words (in
a block of code a digit may follow, as the listing follows the heading), with any blanks or a line
break between their words: each pair of words that follow each other in a text, each of its words
of four letters or more, its punctuation aside, and the number name followed by a blank and a mark,
as in a prompt, which prose never writes. Wherever one stands, the quote that holds it must be a
text, to the letter, the case and the blank:
- Between backticks, double quotes or troff's quotes, as the words of a troff font macro, joined
  as troff joins them, or as a C string, the quote is all that they hold, on the line or across
  its end: a text; a prompt or the heading followed by what a terminal shows after it, which is
  not blanks alone; or a single word of a text, which quotes none of them whole.
- Elsewhere, in prose or a block of code, a text stands exactly where the finder does, not
  continued by a letter or digit on either side, but for what a terminal shows after a prompt or
  the heading in a block of code, where no word stands right before it on its line.
troff escapes are read as troff reads them. So a text that changes in the table and the program is
found wherever a quote of it is left as it was, whatever part of it changed, as long as a word or a
pair of its words, or the number name and the mark after it, stays; and QUOTING below names each
file that quotes texts and which: each must quote those, and no other. CHANGELOG.md is left alone,
for it quotes each release as it was; so is the table itself; and so is cmake/paros.rc.in, which
describes paros to Windows in Hungarian words of its own, some of which are the texts' too.

Worked examples. README.md and doc/paros.1 each show a run at a terminal, a block of code that
begins with "$ paros", then ten lines of a prompt and the number typed, then the heading, the
listing and the shell's $. The program, given those numbers a line each, must write exactly that,
byte for byte, and nothing on standard error, and exit 0.

The release. The newest release of CHANGELOG.md is the VERSION of CMakeLists.txt, and the title
line of doc/paros.1 names its day and its version.

HACKING.md. Its table under "| workflow |" names each workflow of CMakePresets.json, and its table
under "| suite |" each suite of the driver, with a file of tests/driver/ that holds its tests, and
nothing else; its table under "| path |" has a row for each file and folder at the top of the
sources (sources.py), and each of its rows, a path or a glob, names what the sources hold.
"""
import argparse
import bisect
import fnmatch
import json
import re
import string
import subprocess
import sys
from pathlib import Path

from sources import source_files

# The words of the faults of the release's day and version.
RELEASE = "the newest release is"
TITLE = "the title line must begin"

# Each file that quotes the program's texts, by its name or the names it may go by, with the
# names of the texts that it quotes, as the driver's table names them; * for all of them.
QUOTING = (
    (("README.md",), "*"),
    (("doc/paros.1",), "*"),
    (("src/main.cpp",), "heading input_ended invalid unreadable no_memory unwritable"),
    (("packaging/debian/control.in", "packaging/debian/control"), "prompt heading"),
    (("bench/scanf.c",), "prompt heading"),
    (("HACKING.md",), "prompt"),
)
# The files left alone, for the reasons above.
UNCHECKED = ("CHANGELOG.md", "tests/driver/transcript.hpp", "cmake/paros.rc.in")
# The files that show a worked example.
EXAMPLES = ("README.md", "doc/paros.1")
# The texts that a terminal shows more after: what is typed, or the listing.
LEADS = ("prompt", "heading")
# troff's opening and closing quotes, and the bounds of a font macro's words, as the lines hold them.
OPEN, CLOSE = "\x05", "\x06"
QUOTE_MARK = re.compile(f'[`"{OPEN}]')
WORD = "[A-Za-z0-9]"


def as_read(text):
    """TEXT as a quote of it reads: each number that it names as j(K), a C string's \\n dropped."""
    return re.sub(r"([jJ])\(([0-9]+|%d|K)\)", r"\1(K)", text).replace("\\n", "")


def troff_read(line):
    """A line of a manual page as it reads: a font macro's words joined as troff joins them, the
    alternating ones without a blank, and held as one quote where troff's quotes mark none among
    them; troff's quotes told from plain ones, and its escapes for fonts, the minus sign and
    blanks dropped or made plain."""
    macro = re.fullmatch(r"\.(B|I|BI|IB|BR|RB|IR|RI) (.*)", line)
    if macro:
        words = [word[1:-1] if word.startswith('"') else word for word in re.findall(r'"[^"]*"|[^ "]+', macro[2])]
        line = (" " if macro[1] in ("B", "I") else "").join(words)
    line = re.sub(r"\\\((oq|lq)", OPEN, line)
    line = re.sub(r"\\\((cq|rq)", CLOSE, line)
    if macro and OPEN not in line:
        line = OPEN + line + CLOSE
    # Every font escape: \fB, \f(CW and \f[CW] alike.
    line = re.sub(r"\\f(\(..|\[[^]]*\]|.)", "", line)
    line = re.sub(r"\\[&%]", "", line)
    line = re.sub(r"\\[~ ]", " ", line)
    return line.replace("\\(aq", "'").replace("\\-", "-")


def shown(text):
    """TEXT, as read, for a message: troff's quotes as the page writes them."""
    return text.replace(OPEN, "\\(oq").replace(CLOSE, "\\(cq")


def runs(name, lines):
    """The lines of the file NAME, as indices, in runs of prose and blocks of code, with whether
    each is code: Markdown's fenced blocks, troff's between .EX and .EE or .nf and .fi. The lines
    that open and close a block are in neither."""
    if name.endswith(".md"):
        opening = closing = r"```"
    elif re.search(r"\.[1-9]$", name):
        opening, closing = r"\.(EX|nf)( |$)", r"\.(EE|fi)( |$)"
    else:
        return [(False, list(range(len(lines))))]
    found, code = [(False, [])], False
    for index, line in enumerate(lines):
        if re.match(closing if code else opening, line):
            code = not code
            found.append((code, []))
        else:
            found[-1][1].append(index)
    return [(code, indices) for code, indices in found if indices]


class Passage:
    """A run of lines that read on one from another, as one string: each line break, with the
    next line's indent, one blank."""

    def __init__(self, lines, numbers, code):
        self.code = code
        self.numbers = numbers
        self.starts = []
        self.text = ""
        for index, line in enumerate(lines):
            if index:
                self.text += " "
                line = line.lstrip(" \t")
            self.starts.append(len(self.text))
            self.text += line
        # Each quote, from just after its opening mark to its closing one, on the line where it
        # opens or the next: a mark that nothing closes there opens no quote.
        self.quotes = []
        at = 0
        while opening := QUOTE_MARK.search(self.text, at):
            line = self.line_index(opening.start())
            limit = self.starts[line + 2] if line + 2 < len(self.starts) else len(self.text)
            closing = self.text.find(CLOSE if opening[0] == OPEN else opening[0], opening.end(), limit)
            if closing == -1:
                at = opening.end()
            else:
                self.quotes.append((opening.end(), closing))
                at = closing + 1

    def line_index(self, at):
        return bisect.bisect_right(self.starts, at) - 1

    def line_of(self, at):
        return self.numbers[self.line_index(at)]

    def quote_at(self, at):
        """The bounds of the quote that holds AT, or None."""
        index = bisect.bisect_right(self.quotes, (at, len(self.text))) - 1
        if index >= 0 and self.quotes[index][0] <= at < self.quotes[index][1]:
            return self.quotes[index]
        return None


def finders(texts, own):
    """Each finder of the texts: its first word in lower case, which a passage that it stands in
    holds; a regex for prose and one for code, where what paros writes after a prompt or the
    heading may follow a word with no blank, as the listing follows the heading; and where it
    stands in each text that it finds, as (name, text, offset). The program's own name OWN, which
    a text may hold, as "paros" is Hungarian for even, is no finder alone: the files name it."""
    found = {}

    def add(words):
        body = "[ \t]+".join(re.escape(word) for word in words)
        before = f"(?<!{WORD})" if re.match(WORD, words[0][0]) else ""
        found.setdefault(before + body, (words[0].lower(), bool(re.match(WORD, words[-1][-1]))))

    for text in texts.values():
        words = text.split()
        for index in range(len(words) - 1):
            add(words[index:index + 2])
        for word in words:
            bare = word.strip(string.punctuation)
            if len(re.findall("[A-Za-z]", bare)) >= 4 and bare.lower() != own:
                add([bare])
    found[rf"(?<!{WORD})j\(K\)[ \t]+[^\sA-Za-z0-9]"] = ("j(k)", False)
    search = []
    for pattern, (key, bounded) in found.items():
        prose, code = (re.compile(pattern + after if bounded else pattern, re.IGNORECASE)
                       for after in (f"(?!{WORD})", "(?![A-Za-z])"))
        search.append((key, prose, code, [(name, text, match.start())
                                          for name, text in texts.items() for match in prose.finditer(text)]))
    return search


def quoted_text(quote, texts):
    """The name of the text that QUOTE, all that a quote holds, quotes; "" for a word of one;
    None for none."""
    for name, text in texts.items():
        if quote == text or name in LEADS and quote.startswith(text) and quote[len(text):].strip():
            return name
    words = {part for text in texts.values() for word in text.split()
             for part in (word, word.strip(string.punctuation))}
    return "" if quote in words else None


def standing_text(passage, at, candidates):
    """The name of a text that stands in PASSAGE where a finder stands at AT, where the finder
    stands in it as CANDIDATES say; None for none."""
    whole = passage.text
    for name, text, offset in candidates:
        start, end = at - offset, at - offset + len(text)
        if start < 0 or whole[start:end] != text:
            continue
        # A letter or digit would continue a word, or a blank, that the text starts or ends with.
        if start > 0 and re.match(WORD, whole[start - 1]) and re.match(f"{WORD}|\\s", text[0]):
            continue
        shows_after = passage.code and name in LEADS
        if end < len(whole) and re.match(WORD, whole[end]) and re.match(f"{WORD}|\\s", text[-1]) and not shows_after:
            continue
        if passage.code and re.search(f"{WORD}[ \t]+$", whole[passage.starts[passage.line_index(start)]:start]):
            continue
        return name
    return None


def check_quotes(name, lines, texts, search, fault):
    """Checks each quote of a text in the file NAME, read as LINES; returns the names of the texts
    that it quotes, each with the first line that quotes it."""
    quoted = {}
    for code, indices in runs(name, lines):
        passage = Passage([lines[index] for index in indices], [index + 1 for index in indices], code)
        lowered = passage.text.lower()
        for key, prose, in_code, candidates in search:
            if key not in lowered:
                continue
            for found in (in_code if code else prose).finditer(passage.text):
                quote = passage.quote_at(found.start())
                if quote:
                    line = passage.line_of(quote[0])
                    said = passage.text[quote[0]:quote[1]]
                    text = quoted_text(said, texts)
                else:
                    line = passage.line_of(found.start())
                    said = lines[line - 1].strip()
                    text = standing_text(passage, found.start(), candidates)
                if text is None:
                    fault(f"{name}:{line}: \"{shown(said)}\" quotes none of the program's texts as the driver's table "
                          "has them")
                elif text:
                    quoted.setdefault(text, line)
    return quoted


def check_example(name, lines, block, texts, program, fault):
    """The worked example of the file NAME, the LINES of BLOCK, shows what PROGRAM writes."""
    start = block[0] + 1
    if len(block) != 12:
        fault(f"{name}:{start}: the worked example holds {len(block) - 1} lines after $ paros, not ten prompts, each "
              "with the number typed, and the listing")
        return
    typed, shows = [], []
    for k, index in enumerate(block[1:11], 1):
        prompt = re.sub(r"([jJ])\(K\)", rf"\g<1>({k})", texts["prompt"])
        if not lines[index].startswith(prompt):
            fault(f"{name}:{index + 1}: the worked example shows \"{lines[index]}\", where paros asks \"{prompt}\"")
            return
        typed.append(lines[index][len(prompt):] + "\n")
        shows.append((index, prompt))
    last = block[11]
    if not lines[last].endswith("$"):
        fault(f"{name}:{last + 1}: the worked example's listing, \"{lines[last]}\", is not followed by the shell's $")
        return
    shows.append((last, lines[last][:-1]))
    try:
        run = subprocess.run([program], input="".join(typed), capture_output=True, text=True,
                             errors="surrogateescape", timeout=30)
    except subprocess.TimeoutExpired:
        fault(f"{name}:{start}: paros, given the worked example's numbers, did not end within 30 s")
        return
    except OSError as error:
        fault(f"{name}:{start}: paros cannot run the worked example: {error}")
        return
    at = 0
    for index, part in shows:
        written = run.stdout[at:] if index == last else run.stdout[at:at + len(part)]
        if written != part:
            fault(f"{name}:{index + 1}: the worked example shows \"{part}\", where paros writes \"{written}\"")
            break
        at += len(part)
    if run.returncode != 0 or run.stderr:
        fault(f"{name}:{start}: paros, given the worked example's numbers, exits {run.returncode}, writing "
              f"\"{run.stderr}\" on standard error")


def table(lines, heading):
    """The line of HACKING.md's table under "| HEADING |", and each of its rows, as its line and its cells."""
    rows, at = [], None
    for number, line in enumerate(lines, 1):
        if line.startswith(f"| {heading} |"):
            at = number
        elif at and not line.startswith("|"):
            break
        elif at and line.startswith("| `"):
            rows.append((number, [cell.strip() for cell in line.strip("|").split("|")]))
    return at, rows


def names(cell):
    return re.findall(r"`([^`]+)`", cell)


def listed(what, at, rows, actual, fault):
    """HACKING.md's table of WHATs, at the line AT with ROWS, names each of ACTUAL, and nothing else."""
    table_names = [name for _, cells in rows for name in names(cells[0])]
    for name in actual:
        if name not in table_names:
            fault(f"HACKING.md:{at}: its table of {what}s has no row for the {what} \"{name}\"")
    for line, cells in rows:
        for name in names(cells[0]):
            if name not in actual:
                fault(f"HACKING.md:{line}: its table of {what}s names \"{name}\", which is no {what} of paros")


def check_hacking(source, files, driver, fault):
    lines = (source / "HACKING.md").read_text(encoding="utf-8").splitlines()
    presets = json.loads((source / "CMakePresets.json").read_text(encoding="utf-8"))
    listed("workflow", *table(lines, "workflow"), [preset["name"] for preset in presets["workflowPresets"]], fault)

    listing = subprocess.run([driver, "--gtest_list_tests"], check=True, capture_output=True, text=True).stdout
    # A suite's line ends with a full stop, after its instantiation's name and a / where it has one.
    suites = list(dict.fromkeys(re.findall(r"^(?:\w+/)*(\w+)\.", listing, re.MULTILINE)))
    if not suites:
        fault(f"{driver} lists no suites")
    at, rows = table(lines, "suite")
    listed("suite", at, rows, suites, fault)
    for line, cells in rows:
        holders = [f"tests/driver/{held}" for held in names(cells[1])]
        for suite in names(cells[0]):
            holds = re.compile(rf"\bTEST(_F|_P)?\(\s*{re.escape(suite)}\s*,")
            if suite in suites and not any(holder in files and holds.search((source / holder).read_text(
                    encoding="utf-8")) for holder in holders):
                fault(f"HACKING.md:{line}: its table of suites names {', '.join(holders) or 'no file'} for the suite "
                      f"{suite}, and none holds a TEST, TEST_F or TEST_P of it")

    # A folder's row may name a path within it.
    at, rows = table(lines, "path")
    paths = [(line, path) for line, cells in rows for path in names(cells[0])]
    for top in dict.fromkeys(re.sub("/.*", "/", file) for file in files):
        if not any(path == top or top.endswith("/") and path.startswith(top) for _, path in paths):
            fault(f"HACKING.md:{at}: its table of where things are has no row for \"{top}\"")
    for line, path in paths:
        if not any(file.startswith(path) if path.endswith("/") else fnmatch.fnmatchcase(file, path) for file in files):
            fault(f"HACKING.md:{line}: its table of where things are names \"{path}\", which the sources do not hold")


def check_release(source, files, fault):
    """The newest release that CHANGELOG.md gives is the VERSION of CMakeLists.txt, and the title
    line of the manual page names its day and its version."""
    if not {"CMakeLists.txt", "CHANGELOG.md", "doc/paros.1"} <= set(files):
        return
    version = re.search(r"^    VERSION (\S+)$", (source / "CMakeLists.txt").read_text(encoding="utf-8"), re.MULTILINE)
    version = version[1] if version else None
    changes = (source / "CHANGELOG.md").read_text(encoding="utf-8").split("\n")
    line, newest = next(((at, text) for at, text in enumerate(changes, 1)
                         if text.startswith("## ") and text != "## Unreleased"), (0, ""))
    release = re.fullmatch(r"## ([0-9]+\.[0-9]+\.[0-9]+) \(([0-9]{4}-[0-9]{2}-[0-9]{2})\)", newest)
    if not release or release[1] != version:
        fault(f"CHANGELOG.md:{line}: {RELEASE} \"{newest}\", where CMakeLists.txt's VERSION is {version}: a "
              "release gives VERSION a section \"## X.Y.Z (YYYY-MM-DD)\" of its own")
        return
    title = f'.TH PAROS 1 {release[2]} "paros {version}" '
    page = (source / "doc/paros.1").read_text(encoding="utf-8").split("\n")
    line = next((at for at, text in enumerate(page, 1) if text.startswith(".TH ")), 1)
    if not (page[line - 1] + " ").startswith(title):
        fault(f"doc/paros.1:{line}: {TITLE} {title.strip()}, the day and the version of the newest release of "
              "CHANGELOG.md")


def read_table(table_text):
    """The texts of a table, by name, as read."""
    texts = {}
    for line in table_text.splitlines():
        name, tab, text = line.partition("\t")
        if not (name and tab and text):
            sys.exit(f"check_docs.py: \"{line}\" is no line of a table of texts: a name, a tab and the text")
        texts[name] = as_read(text)
    missing = [name for name in LEADS if name not in texts]
    if missing:
        sys.exit(f"check_docs.py: the table of texts holds no {' and no '.join(missing)}")
    return texts


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--driver", required=True)
    parser.add_argument("--program", required=True)
    parser.add_argument("--source", required=True, type=Path)
    parser.add_argument("--texts", type=Path)
    arguments = parser.parse_args()
    source = arguments.source
    if arguments.texts:
        table_text = arguments.texts.read_text(encoding="utf-8")
    else:
        table_text = subprocess.run([arguments.driver, "--print-texts"], check=True, capture_output=True,
                                    text=True).stdout
    texts = read_table(table_text)
    faults = {}

    def fault(message):
        faults.setdefault(message, None)

    files = source_files(source)
    given = {}
    for alternatives, quotes in QUOTING:
        present = [name for name in alternatives if name in files]
        if not present:
            fault(f"tests/check_docs.py: its list of the files that quote texts names {' or '.join(alternatives)}, "
                  "which the sources do not hold")
            continue
        given[present[0]] = list(texts) if quotes == "*" else quotes.split()
        for name in given[present[0]]:
            if name not in texts:
                fault(f"tests/check_docs.py: its list gives {present[0]} the text {name}, which the driver's table "
                      "does not hold")

    own = re.search(r"^project\((\w+)", (source / "CMakeLists.txt").read_text(encoding="utf-8"), re.MULTILINE)
    search = finders(texts, own[1].lower() if own else "")
    for name in files:
        if name in UNCHECKED:
            continue
        lines = (source / name).read_text(encoding="utf-8", errors="surrogateescape").split("\n")
        if re.search(r"\.[1-9]$", name):
            lines = [troff_read(line) for line in lines]
        if name in EXAMPLES:
            blocks = [indices for code, indices in runs(name, lines) if code and lines[indices[0]] == "$ paros"]
            if not blocks:
                fault(f"{name}: shows no worked example, a block of code that begins with \"$ paros\"")
            for block in blocks:
                check_example(name, lines, block, texts, arguments.program, fault)
        quoted = check_quotes(name, [as_read(line) for line in lines], texts, search, fault)
        expected = given.get(name, [])
        for text_name, text in texts.items():
            if text_name in expected and text_name not in quoted:
                fault(f"{name}: does not quote the program's text {text_name}, \"{text}\", which the list in "
                      "tests/check_docs.py gives it")
            elif text_name in quoted and text_name not in expected:
                fault(f"{name}:{quoted[text_name]}: quotes the program's text {text_name}, \"{text}\", which the list "
                      "in tests/check_docs.py does not give it")

    check_release(source, files, fault)
    if "HACKING.md" in files:
        check_hacking(source, files, arguments.driver, fault)
    else:
        fault("HACKING.md: there is none, to list the workflows, the suites and where things are")
    sys.exit("\n".join(faults) or None)


if __name__ == "__main__":
    main()
