"""docs/codes.md holds every code, status bit and text for people that the
service raises, stores or writes, read from the code itself, so that a new
one without its row fails here, and a row for one the code does not have
fails too, so that the tables say no more than the code does:

  notifications  every code of storage/notification_store.h that src/ raises
                 (message_code::kName), and 2000 plus every defect code of the
                 defect rules and of the bearing lines;
  status word    every status bit named in the files that name them
                 (STATUS_BIT_FILES), and every bit of each shifted family the
                 code ORs into a status word (SHIFTED_FAMILIES: a literal base
                 shifted by an axis, a line or a channel). Any other literal
                 OR-ed into a word, or assigned to a status word, in src/ or
                 the status-word packing of the numeric library fails: a
                 status bit gets a named constant beside its siblings. A
                 shifted family the code has and SHIFTED_FAMILIES does not
                 (or the other way round) fails too. Bits are matched by
                 value: a value two modules use for two meanings (0x100) is
                 held by either row;
  hardware       every bit that src/ sets with setHardwareStatusModule;
  own language   every string literal of src/ and numeric/ holding a Cyrillic
                 letter: its text, with its escapes (\\n) dropped and its
                 surrounding spaces trimmed, stands within the text of a row
                 (the row's first cell, between backquotes). A text built from
                 parts is one row with its inserted parts as Latin
                 placeholders: `ось X, достигнет порога за N (дни)` holds the
                 three literals "ось ", ", достигнет порога за " and " (дни)".
                 Each row's text holds one literal at least, and with every
                 literal of the code found in it struck out has no Cyrillic
                 letter left.

The codes and bits are looked for in the first column of their table."""

import pathlib
import re
import unittest

SOURCE_DIR = pathlib.Path(__file__).resolve().parent.parent.parent
DOC = SOURCE_DIR / "docs" / "codes.md"

STATUS_BIT_FILES = [
    "src/modules/vibro_common/frame.h",
    "src/modules/vibro_common/level_gate.h",
    "src/adapters/adapter_frame.h",
    "src/adapters/zt410_frame.cpp",
    "src/pipeline/run_packet.cpp",
]

# Where the numeric library packs the status words of the zt410 modules.
NUMERIC_STATUS_FILES = ["numeric/vibration_parameters/status_words.cpp"]


def bit_run(first, count):
    return [first << n for n in range(count)]


# The status bits the code sets by shifting a literal base, by the file and
# the expression (spaces dropped) that set them: the bits the shift reaches.
SHIFTED_FAMILIES = {
    # a run of zero samples on axis k (at most three axes)
    ("src/modules/vibro_common/axis_spine.cpp", "1u<<k"): bit_run(0x1, 3),
    # the 1x, 2x, 3x rotor-line flags h of axes 0 to 2
    ("src/modules/vibro_common/frame.cpp", "0x800u<<(3*axis+h)"): bit_run(0x800, 9),
    # zero samples and runs of 32 zeros on the six channels ua … ic
    ("src/modules/calc_modul_7Q_full/channel_stage.cpp", "1u<<c"): bit_run(0x1, 6),
    ("src/modules/calc_modul_7Q_full/channel_stage.cpp", "0x100u<<c"): bit_run(0x100, 6),
    # zt410: the zero windows of the three axes, and twelve diagnostics
    ("numeric/vibration_parameters/status_words.cpp", "1u<<k"): bit_run(0x1, 3),
    ("numeric/vibration_parameters/status_words.cpp", "1u<<(8+(k-first))"): bit_run(0x100, 12),
}

CYRILLIC = re.compile(r"[\u0400-\u04FF]")
# A comment, or a string or character literal, whichever starts first.
TOKEN = re.compile(r'//[^\n]*|/\*.*?\*/|"(?:[^"\\\n]|\\.)*"|\'(?:[^\'\\\n]|\\.)*\'', re.DOTALL)
LITERAL = r"(?:0[xX][0-9A-Fa-f]+|\d+)[uUlL]*"


def sources(folder="src"):
    return [p for p in sorted((SOURCE_DIR / folder).rglob("*")) if p.suffix in (".h", ".cpp")]


def relative(path):
    return path.relative_to(SOURCE_DIR).as_posix()


def without_comments(text):
    """The text with its comments blanked; its literals stay."""
    return TOKEN.sub(lambda m: " " if m.group().startswith("/") else m.group(), text)


def code_only(text):
    """The text with its comments and its string and character literals blanked."""
    return TOKEN.sub(lambda m: '""' if m.group().startswith('"') else " ", text)


def string_literals(text):
    """The contents of the string literals of a C++ text, comments skipped."""
    return [m.group()[1:-1] for m in TOKEN.finditer(text) if m.group().startswith('"')]


def service_codes():
    """The codes src/ raises of its own accord, by their constants' names."""
    header = (SOURCE_DIR / "src/storage/notification_store.h").read_text()
    values = dict(re.findall(r'inline constexpr const char\* (k\w+) = "(\d+)";', header))
    used = set()
    for path in sources():
        if path.name == "notification_store.h":
            continue
        used |= set(re.findall(r"message_code::(k\w+)", without_comments(path.read_text())))
    return {values[name] for name in used}


def defect_codes():
    """2000 plus each code of the defect rules and of the bearing lines."""
    rules = (SOURCE_DIR / "numeric/vibration_parameters/defect_rules.cpp").read_text()
    codes = {int(c) for c in re.findall(r"record\(status, fired, (\d+), \d+\)", without_comments(rules))}
    bearing = (SOURCE_DIR / "src/adapters/bearing_defects.h").read_text()
    codes |= {int(c) for c in re.findall(r"inline constexpr int k\w+Defect = (\d+);", bearing)}
    return {str(2000 + c) for c in codes}


def named_status_bits():
    """The named status bits: name -> value."""
    bits = {}
    for file in STATUS_BIT_FILES:
        text = code_only((SOURCE_DIR / file).read_text())
        for name, value in re.findall(r"constexpr (?:std::)?uint32_t (k\w+) = (0x[0-9A-Fa-f]+)u?;", text):
            bits[name] = int(value, 16)
    return bits


def shift_operand(text, start):
    """The operand of `<<` that starts at `start`: a parenthesised group or a name."""
    while text[start] == " ":
        start += 1
    if text[start] != "(":
        return re.match(r"\w+", text[start:]).group()
    depth = 0
    for end in range(start, len(text)):
        depth += {"(": 1, ")": -1}.get(text[end], 0)
        if depth == 0:
            return text[start:end + 1]
    raise ValueError("unbalanced parentheses")


def ored_literals(text):
    """Each integer literal OR-ed into a word (`|`, `|=`, or either side of a
    `|`) or assigned to a status word, as (literal, shift operand or None)."""
    found = []
    right = re.compile(r"(?<![|])\|(?![|])=?\s*\(?\s*(" + LITERAL + r")\b(\s*<<)?")
    for m in right.finditer(text):
        found.append((m.group(1), shift_operand(text, m.end()) if m.group(2) else None))
    left = re.compile(r"(?<![\w.])(" + LITERAL + r")\s*\|(?![|])")
    found += [(m.group(1), None) for m in left.finditer(text)]
    assigned = re.compile(r"\b(?:status_vector|\w*bits|word)\s*=(?!=)\s*(" + LITERAL + r")\b(?!\s*<<)")
    found += [(m.group(1), None) for m in assigned.finditer(text) if int(m.group(1).rstrip("uUlL"), 0) != 0]
    return found


def set_literal_bits():
    """(file, literal, shift) for each literal the code ORs into a word."""
    found = []
    for path in sources() + [SOURCE_DIR / f for f in NUMERIC_STATUS_FILES]:
        for literal, shift in ored_literals(code_only(path.read_text())):
            found.append((relative(path), literal, shift))
    return found


def hardware_bits():
    found = set()
    for path in sources():
        found |= {int(b) for b in re.findall(r"setHardwareStatusModule\([^;]*?,\s*(\d+)\)",
                                             without_comments(path.read_text()))}
    return found


def own_language_literals():
    """file -> the Cyrillic string literals of src/ and numeric/, their escapes
    dropped and their surrounding spaces trimmed."""
    found = {}
    for path in sources("src") + sources("numeric"):
        for literal in string_literals(path.read_text()):
            if CYRILLIC.search(literal):
                found.setdefault(relative(path), []).append(re.sub(r"\\.", "", literal).strip())
    return found


def table_rows(section):
    """The cells of each row of the table under heading `section`; a pipe
    escaped as \\| stands within its cell."""
    text = DOC.read_text()
    start = text.index("\n## " + section + "\n")
    end = text.find("\n## ", start + 1)
    rows = []
    for line in text[start:end if end != -1 else len(text)].splitlines():
        if line.startswith("|") and not re.match(r"^\|[-| ]+\|$", line):
            cells = re.split(r"(?<!\\)\|", line)[1:-1]
            rows.append([cell.strip().replace("\\|", "|") for cell in cells])
    return rows[1:]  # the header row


def first_cells(section):
    return [row[0] for row in table_rows(section)]


def hex_values(cells):
    """Every bit a row names: single values, and each bit of a range a … b."""
    values = set()
    for cell in cells:
        numbers = [int(v, 16) for v in re.findall(r"0x[0-9A-Fa-f]+", cell)]
        values |= set(numbers)
        if "…" in cell and len(numbers) == 2:
            bit = numbers[0]
            while bit < numbers[1]:
                bit <<= 1
                values.add(bit)
    return values


class CodesTable(unittest.TestCase):
    def test_every_notification_code_the_service_raises_has_its_row(self):
        raised = service_codes() | defect_codes()
        self.assertGreater(len(raised), 20)
        rows = {c for c in first_cells("Notifications") if c.isdigit()}
        self.assertEqual(sorted(raised - rows, key=int), [], "codes raised but missing from docs/codes.md")
        self.assertEqual(sorted(rows - raised, key=int), [], "rows of docs/codes.md for codes nobody raises")

    def test_every_status_bit_is_set_by_name_or_by_a_known_shift(self):
        literals = set_literal_bits()
        self.assertIn(("src/modules/vibro_common/frame.cpp", "0x800u", "(3 * axis + h)"), literals)
        unnamed = [f"{file}: {literal}" for file, literal, shift in literals if shift is None]
        self.assertEqual(unnamed, [], "status bits set by a bare literal: name them beside their siblings")
        shifts = {(file, literal + "<<" + shift.replace(" ", "")) for file, literal, shift in literals if shift}
        self.assertEqual(shifts - SHIFTED_FAMILIES.keys(), set(), "shifted status bits this test does not know")
        self.assertEqual(SHIFTED_FAMILIES.keys() - shifts, set(), "shifted status bits the code no longer sets")

    def test_the_status_bit_rows_are_the_bits_of_the_code(self):
        named = named_status_bits()
        self.assertIn("kRotorFrequencyUnknown", named)
        self.assertIn("kRotorFrequenciesDisagree", named)
        code = set(named.values()).union(*SHIFTED_FAMILIES.values())
        rows = hex_values(first_cells("The status word of a result"))
        self.assertEqual(sorted(hex(b) for b in code - rows), [], "status bits of the code missing from docs/codes.md")
        self.assertEqual(sorted(hex(b) for b in rows - code), [], "rows of docs/codes.md for bits the code never sets")

    def test_every_hardware_bit_the_service_sets_has_its_row(self):
        bits = hardware_bits()
        self.assertGreater(len(bits), 3)
        rows = {int(m) for c in first_cells("The hardware status of a module") for m in re.findall(r"bit (\d+)", c)}
        self.assertEqual(rows, bits)

    def test_every_text_in_the_services_own_language_has_its_row(self):
        literals = own_language_literals()
        self.assertIn("src/service/signals.cpp", literals)
        self.assertIn("src/trend/rul_notifications.cpp", literals)
        texts = [re.sub(r"^`|`$", "", cell) for cell in first_cells("Texts in the service's own language")]
        missing = [f"{file}: {literal}" for file, found in literals.items() for literal in found
                   if not any(literal in text for text in texts)]
        self.assertEqual(missing, [], "texts of the code missing from docs/codes.md")
        every = sorted({literal for found in literals.values() for literal in found}, key=len, reverse=True)
        unknown = []
        for text in texts:
            rest = text
            for literal in every:
                rest = rest.replace(literal, " ")
            if CYRILLIC.search(rest) or rest == text:
                unknown.append(text)
        self.assertEqual(unknown, [], "rows of docs/codes.md for texts the code does not write")


if __name__ == "__main__":
    unittest.main()
