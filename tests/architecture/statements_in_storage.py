#!/usr/bin/env python3
"""Fails when a string literal outside src/storage/ holds a piece of SQL:
every statement the service sends is a named operation of the storage
floor, so no other floor composes statement text.

Run as: statements_in_storage.py <source dir>
"""
import pathlib
import re
import sys

LITERAL = re.compile(r'"((?:[^"\\\n]|\\.)*)"')
# The beginnings of the statements the service sends, and the clauses that
# only SQL has.
SQL = re.compile(
    r"\bselect\b.*\bfrom\b|^\s*select\s|\binsert\s+into\b|\bupdate\s+\w+\s+set\b|\bdelete\s+from\b"
    r"|\btruncate\s+table\b|\b(create|alter|drop)\s+(temporary\s+)?table\b|\bwhere\s+\w+\s*(=|<|>|is\b|in\b)"
    r"|\border\s+by\b|\bpg_\w+\(|\bon\s+conflict\b|\bto_timestamp\(|\bsavepoint\b|^\s*(begin|commit|rollback)\s*$",
    re.I)


def offences(root):
    for path in sorted((root / "src").rglob("*")):
        if path.suffix not in (".h", ".cpp") or (root / "src" / "storage") in path.parents:
            continue
        for number, line in enumerate(path.read_text().splitlines(), 1):
            if line.lstrip().startswith(("//", "#include")):
                continue
            for literal in LITERAL.findall(line):
                if SQL.search(literal):
                    yield f"{path.relative_to(root)}:{number}: \"{literal}\""


def main():
    root = pathlib.Path(sys.argv[1]).resolve()
    found = list(offences(root))
    if found:
        print("statement text outside the storage floor:\n  " + "\n  ".join(found))
        return 1
    print("no statement text outside the storage floor")
    return 0


if __name__ == "__main__":
    sys.exit(main())
