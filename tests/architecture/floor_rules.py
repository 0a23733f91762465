#!/usr/bin/env python3
"""The rules of the program's floors, checked on the source tree:

  includes    every include runs downward: a file may include its own
              floor's headers and those of the floors below it (the
              libraries its floor links), never a floor above, and never by
              climbing out of its folder with ".."; the numeric library, the
              lowest floor, includes nothing of src/;
  statements  no string literal outside src/storage/ holds a piece of SQL:
              every statement the service sends is a named operation of the
              storage floor.

Run as: floor_rules.py includes|statements <source dir>
"""
import pathlib
import re
import sys

# Each floor with the floors it may include, as src/CMakeLists.txt links
# them (transitively).
BELOW = {
    "numeric": set(),
    "types": set(),
    "func": {"types"},
    "log": {"metrics"},
    "metrics": set(),
    "modules": {"numeric"},
    "storage": {"types", "func", "log", "metrics"},
}
BELOW["trend"] = {"storage", "modules"} | BELOW["storage"] | BELOW["modules"]
BELOW["supervision"] = {"storage"} | BELOW["storage"]
BELOW["pipeline"] = {"trend", "supervision"} | BELOW["trend"] | BELOW["supervision"]
BELOW["adapters"] = {"pipeline", "modules"} | BELOW["pipeline"]
BELOW["service"] = {"adapters"} | BELOW["adapters"]
BELOW["main"] = {"service"} | BELOW["service"]

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)


def floor_of(root, path):
    relative = path.relative_to(root).parts
    if relative[0] == "numeric":
        return "numeric"
    return relative[1] if len(relative) > 2 else "main"


def upward_includes(root):
    files = [p for p in (root / "numeric").rglob("*") if p.suffix in (".h", ".cpp")]
    files += [p for p in (root / "src").rglob("*") if p.suffix in (".h", ".cpp")]
    for path in sorted(files):
        floor = floor_of(root, path)
        for included in INCLUDE.findall(path.read_text()):
            if ".." in pathlib.PurePosixPath(included).parts or included.startswith("src/"):
                yield f"{path.relative_to(root)}: {included} (climbs out of its folder)"
                continue
            target = included.split("/")[0]
            if target not in BELOW or (path.parent / included).exists() and "/" not in included:
                continue  # a header beside the file
            if target != floor and target not in BELOW[floor]:
                yield f"{path.relative_to(root)}: {included} ({floor} may not include {target})"
        if floor not in BELOW:
            yield f"{path.relative_to(root)}: a folder that is no floor"



LITERAL = re.compile(r'"((?:[^"\\\n]|\\.)*)"')
# The beginnings of the statements the service sends, and the clauses that
# only SQL has.
SQL = re.compile(
    r"\bselect\b.*\bfrom\b|^\s*select\s|\binsert\s+into\b|\bupdate\s+\w+\s+set\b|\bdelete\s+from\b"
    r"|\btruncate\s+table\b|\b(create|alter|drop)\s+(temporary\s+)?table\b|\bwhere\s+\w+\s*(=|<|>|is\b|in\b)"
    r"|\border\s+by\b|\bpg_\w+\(|\bon\s+conflict\b|\bto_timestamp\(|\bsavepoint\b|^\s*(begin|commit|rollback)\s*$",
    re.I)


def statements_outside_storage(root):
    for path in sorted((root / "src").rglob("*")):
        if path.suffix not in (".h", ".cpp") or (root / "src" / "storage") in path.parents:
            continue
        for number, line in enumerate(path.read_text().splitlines(), 1):
            if line.lstrip().startswith(("//", "#include")):
                continue
            for literal in LITERAL.findall(line):
                if SQL.search(literal):
                    yield f"{path.relative_to(root)}:{number}: \"{literal}\""


RULES = {
    "includes": (upward_includes, "includes that run upward or sideways", "every include runs downward"),
    "statements": (statements_outside_storage, "statement text outside the storage floor",
                   "no statement text outside the storage floor"),
}


def main():
    check, broken, kept = RULES[sys.argv[1]]
    found = list(check(pathlib.Path(sys.argv[2]).resolve()))
    if found:
        print(broken + ":\n  " + "\n  ".join(found))
        return 1
    print(kept)
    return 0


if __name__ == "__main__":
    sys.exit(main())
