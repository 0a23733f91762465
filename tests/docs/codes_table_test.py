"""docs/codes.md holds every code the service raises or stores, read from
the code itself, so that a new code without its row fails here:

  notifications  every code of storage/notification_store.h that src/ raises
                 (message_code::kName), and 2000 plus every defect code of the
                 defect rules and of the bearing lines;
  status word    every status bit named in the headers and sources that hold
                 them (vibro_common/frame.h, level_gate.h, adapters'
                 adapter_frame.h and zt410_frame.cpp);
  hardware       every bit that src/ sets with setHardwareStatusModule.

Each is looked for in the first column of its table. A row for a code that
the service does not raise fails too, so that the table says no more than
the code does."""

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
]


def sources():
    return [p for p in (SOURCE_DIR / "src").rglob("*") if p.suffix in (".h", ".cpp")]


def without_comments(text):
    return re.sub(r"//[^\n]*", "", text)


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


def status_bits():
    """The named status bits: name -> value."""
    bits = {}
    for file in STATUS_BIT_FILES:
        text = without_comments((SOURCE_DIR / file).read_text())
        for name, value in re.findall(r"constexpr (?:std::)?uint32_t (k\w+) = (0x[0-9A-Fa-f]+)u?;", text):
            bits[name] = int(value, 16)
    return bits


def hardware_bits():
    found = set()
    for path in sources():
        found |= {int(b) for b in re.findall(r"setHardwareStatusModule\([^;]*?,\s*(\d+)\)",
                                             without_comments(path.read_text()))}
    return found


def first_cells(section):
    """The first cell of each row of the table under heading `section`."""
    text = DOC.read_text()
    start = text.index("\n## " + section + "\n")
    end = text.find("\n## ", start + 1)
    cells = []
    for line in text[start:end if end != -1 else len(text)].splitlines():
        if line.startswith("|") and not re.match(r"^\|[-| ]+\|$", line):
            cells.append(line.split("|")[1].strip())
    return cells[1:]  # the header row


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

    def test_every_named_status_bit_has_its_row(self):
        bits = status_bits()
        self.assertIn("kRotorFrequencyUnknown", bits)
        rows = hex_values(first_cells("The status word of a result"))
        missing = {name: hex(value) for name, value in bits.items() if value not in rows}
        self.assertEqual(missing, {}, "status bits of the code missing from docs/codes.md")

    def test_every_hardware_bit_the_service_sets_has_its_row(self):
        bits = hardware_bits()
        self.assertGreater(len(bits), 3)
        rows = {int(m) for c in first_cells("The hardware status of a module") for m in re.findall(r"bit (\d+)", c)}
        self.assertEqual(rows, bits)


if __name__ == "__main__":
    unittest.main()
