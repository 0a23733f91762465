#!/usr/bin/env python3
"""Fails when an include runs upward or sideways between the floors of the
program: every file may include its own floor's headers and those of the
floors below it (the libraries its floor links), never a floor above, and
never by climbing out of its folder with "..". The numeric library is the
lowest floor and includes nothing of src/.

Run as: includes_run_downward.py <source dir>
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
    "log": set(),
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


def offences(root):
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


def main():
    root = pathlib.Path(sys.argv[1]).resolve()
    found = list(offences(root))
    if found:
        print("includes that run upward or sideways:\n  " + "\n  ".join(found))
        return 1
    print("every include runs downward")
    return 0


if __name__ == "__main__":
    sys.exit(main())
