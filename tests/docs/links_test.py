"""Every relative link of the front page and of docs/ leads somewhere: the
file or folder it names exists in the source tree, and its #anchor is a
heading of the Markdown file it names, as GitHub makes heading anchors. A
moved file or a renamed heading fails here, not in a reader's browser.
The front page also stays short."""

import pathlib
import re
import tempfile
import unittest
import urllib.parse

SOURCE_DIR = pathlib.Path(__file__).resolve().parent.parent.parent
FRONT_PAGE_MAX_LINES = 200

FENCE = re.compile(r"^ {0,3}(```+|~~~+)")
ATX_HEADING = re.compile(r"^ {0,3}(#{1,6})[ \t]+(.*?)(?:[ \t]+#+)?[ \t]*$")
SETEXT_UNDERLINE = re.compile(r"^ {0,3}(=+|-+)[ \t]*$")
INLINE_LINK = re.compile(r"\[((?:[^\[\]]|\[[^\[\]]*\])*)\]\(\s*<?([^)\s>]*)>?(?:\s+\"[^\"]*\")?\s*\)")
REFERENCE_DEFINITION = re.compile(r"^ {0,3}\[[^\]]+\]:[ \t]*<?(\S+?)>?(?:[ \t].*)?$", re.MULTILINE)
SCHEME = re.compile(r"^[A-Za-z][A-Za-z0-9+.-]*:")


def documents(source_dir):
    """The pages whose links are checked: the front page and docs/."""
    return [source_dir / "README.md"] + sorted((source_dir / "docs").glob("*.md"))


def outside_fences(text):
    """The lines of a Markdown text that are not inside a fenced code block."""
    fence = None
    for line in text.split("\n"):
        match = FENCE.match(line)
        if fence is None and match:
            fence = match.group(1)[0] * len(match.group(1))
        elif fence is not None and line.strip().startswith(fence) and not line.strip().strip(fence[0]):
            fence = None
        elif fence is None:
            yield line


def without_code_spans(text):
    """The text with each code span's content replaced by a placeholder,
    so that a bracket or parenthesis in code is not read as a link. A run of
    backticks without its closing run is literal text."""
    out = []
    i = 0
    while i < len(text):
        if text[i] != "`":
            out.append(text[i])
            i += 1
            continue
        run = len(text[i:]) - len(text[i:].lstrip("`"))
        closing = re.compile(r"(?<!`)" + "`" * run + r"(?!`)").search(text, i + run)
        if closing is None:
            out.append("`" * run)
            i += run
        else:
            out.append("code")
            i = closing.end()
    return "".join(out)


def heading_text(raw):
    """What a heading shows: its code spans and links without their marks."""
    text = re.sub(r"`+([^`]*)`+", r"\1", raw)
    text = INLINE_LINK.sub(lambda m: m.group(1), text)
    return re.sub(r"[*]", "", text)


def slug(text):
    """GitHub's anchor of a heading: lower case, every character but
    letters, digits, underscores, hyphens and spaces dropped, spaces made
    hyphens."""
    return re.sub(r"[^\w\- ]", "", heading_text(text).strip().lower()).replace(" ", "-")


def anchors(text):
    """The anchors of a page's headings; a repeated one gets -1, -2, ..."""
    seen = {}
    result = set()
    previous = ""
    for line in outside_fences(text):
        heading = None
        match = ATX_HEADING.match(line)
        if match:
            heading = match.group(2)
        elif previous.strip() and SETEXT_UNDERLINE.match(line) and not previous.lstrip().startswith(("|", "-", "*")):
            heading = previous
        previous = "" if match else line
        if heading is None:
            continue
        base = slug(heading)
        count = seen.get(base, 0)
        seen[base] = count + 1
        result.add(base if count == 0 else f"{base}-{count}")
    return result


def link_targets(text):
    """Every link target of a page (inline, image and reference links),
    code blocks and code spans left out."""
    prose = without_code_spans("\n".join(outside_fences(text)))
    return [m.group(2) for m in INLINE_LINK.finditer(prose)] + REFERENCE_DEFINITION.findall(prose)


def broken_links(page, source_dir):
    """The relative links of a page that lead nowhere, each with why."""
    text = page.read_text(encoding="utf-8")
    problems = []
    for target in link_targets(text):
        if not target or SCHEME.match(target) or target.startswith("//"):
            continue
        path_part, _, fragment = target.partition("#")
        path_part = urllib.parse.unquote(path_part)
        if not path_part:
            destination = page
        elif path_part.startswith("/"):
            destination = source_dir / path_part.lstrip("/")
        else:
            destination = page.parent / path_part
        destination = destination.resolve()
        if source_dir.resolve() not in destination.parents and destination != source_dir.resolve():
            problems.append(f"{target}: outside the source tree")
        elif not destination.exists():
            problems.append(f"{target}: no such file")
        elif fragment:
            if destination.suffix != ".md" or not destination.is_file():
                problems.append(f"{target}: an anchor into a page that is not Markdown")
            elif urllib.parse.unquote(fragment) not in anchors(destination.read_text(encoding="utf-8")):
                problems.append(f"{target}: no such heading")
    return problems


class Slugs(unittest.TestCase):
    def test_headings_become_githubs_anchors(self):
        cases = [
            ("Two commands on a fresh Debian machine", "two-commands-on-a-fresh-debian-machine"),
            ("The zoom DFT: direct sums or the chirp-z transform", "the-zoom-dft-direct-sums-or-the-chirp-z-transform"),
            ("Methods: `bearing_method`", "methods-bearing_method"),
            ("The unit's environment and sandbox", "the-units-environment-and-sandbox"),
            ("The family search: `rotor_search` 1", "the-family-search-rotor_search-1"),
            ("Speed (3 × faster)", "speed-3--faster"),
            ("A [linked](other.md) heading", "a-linked-heading"),
        ]
        for heading, expected in cases:
            with self.subTest(heading=heading):
                self.assertEqual(slug(heading), expected)

    def test_repeated_headings_are_numbered_and_code_blocks_hold_none(self):
        text = "# Page\n\n## Speed\n\n```\n## Not a heading\n```\n\n## Speed\n\nSetext\n------\n"
        self.assertEqual(anchors(text), {"page", "speed", "speed-1", "setext"})


class Checker(unittest.TestCase):
    """The checker on a small tree: what it must refuse and what it must
    leave alone."""

    def check(self, text):
        with tempfile.TemporaryDirectory() as directory:
            root = pathlib.Path(directory)
            (root / "docs").mkdir()
            (root / "docs" / "other.md").write_text("# Other\n\n## A section\n")
            (root / "data").mkdir()
            page = root / "README.md"
            page.write_text("# Front\n\n## Here\n\n" + text + "\n")
            return broken_links(page, root)

    def test_cases(self):
        cases = [
            # page text, the problems expected
            ("[ok](docs/other.md) [ok](docs/other.md#a-section) [ok](#here) [dir](data/)", []),
            ("[split\ntext](docs/other.md#other)", []),
            ("[web](https://example.org/x#y) [mail](mailto:a@b.c)", []),
            ("`[in code](missing.md)` and\n\n```\n[fenced](missing.md)\n```", []),
            ("[gone](docs/gone.md)", ["docs/gone.md: no such file"]),
            ("[renamed](docs/other.md#b-section)", ["docs/other.md#b-section: no such heading"]),
            ("[local](#there)", ["#there: no such heading"]),
            ("[image](data/x.png)", ["data/x.png: no such file"]),
            ("[up](../../etc/passwd)", ["../../etc/passwd: outside the source tree"]),
            ("[ref]: docs/gone.md", ["docs/gone.md: no such file"]),
        ]
        for text, expected in cases:
            with self.subTest(text=text):
                self.assertEqual(self.check(text), expected)


class Documents(unittest.TestCase):
    def test_every_relative_link_resolves(self):
        pages = documents(SOURCE_DIR)
        self.assertGreater(len(pages), 1)
        problems = [f"{page.relative_to(SOURCE_DIR)}: {p}" for page in pages for p in broken_links(page, SOURCE_DIR)]
        self.assertEqual(problems, [])

    def test_front_page_stays_short(self):
        lines = (SOURCE_DIR / "README.md").read_text(encoding="utf-8").count("\n")
        self.assertLessEqual(lines, FRONT_PAGE_MAX_LINES)


if __name__ == "__main__":
    unittest.main()
