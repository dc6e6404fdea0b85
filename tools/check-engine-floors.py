#!/usr/bin/env python3
"""Checks that the engine's folders include one way: down.

The folders of engine/ are floors (the "Engine floors" section of
ARCHITECTURE.md draws them). A source file may include headers of its own
folder, of a folder it shares a floor with where that floor is one piece
(nodes/ and actions/ call each other), and of any floor below; never of a
floor above, never of a folder beside it on a floor whose folders stand each
on their own, and never of the game or the hosts outside engine/.

usage: check-engine-floors.py [--root DIR] [--list]
  --root DIR  the repository to check (default: the one holding this script)
  --list      print every include that crosses engine folders, not only the wrong ones
Exits 1 naming each wrong include by file and line, 2 when it cannot read the tree.
"""

import argparse
import os
import re
import sys
from pathlib import Path

# From the ground up: (folders, whether they may include each other).
FLOORS = [
    (("base", "math"), True),
    (("audio", "storage", "render"), False),
    (("nodes", "actions"), True),
    (("input",), False),
    (("director",), False),
    (("platform",), False),
]

SOURCE_SUFFIXES = {".h", ".hpp", ".cpp", ".cc", ".inl"}
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def floor_of(folder):
    for level, (folders, _) in enumerate(FLOORS):
        if folder in folders:
            return level
    return None


def floor_name(level):
    return " ".join(f + "/" for f in FLOORS[level][0])


def resolve(root, including, target, quoted):
    """The repository path an include names, or None for a header outside the repository."""
    candidates = [including.parent / target] if quoted else []
    candidates.append(root / target)
    for path in candidates:
        if path.is_file():
            return path.resolve()
    return None


def engine_folder(engine, path):
    """The engine folder `path` lies in, "" for engine/ itself, None outside the engine."""
    try:
        parts = path.relative_to(engine).parts
    except ValueError:
        return None
    return parts[0] if len(parts) > 1 else ""


def problem(source_folder, target_folder):
    """Why an include from one engine folder into another is wrong, or None when it is fine."""
    here, there = floor_of(source_folder), floor_of(target_folder)
    if there is None:
        return f"engine/{target_folder}/ is on no floor (add it to FLOORS here and to ARCHITECTURE.md)"
    if there > here:
        return f"{source_folder}/ (floor {here}) reaches up to {target_folder}/ (floor {there})"
    if there == here and not FLOORS[here][1]:
        return (f"{source_folder}/ reaches sideways to {target_folder}/: "
                f"the folders of floor {here} ({floor_name(here)}) stand each on their own")
    return None


def check(root, listing, out):
    engine = (root / "engine").resolve()
    if not engine.is_dir():
        print(f"check-engine-floors: {root}: no engine/ folder to check", file=sys.stderr)
        return 2
    wrong = 0
    crossings = 0
    for source in sorted(p for p in engine.rglob("*") if p.suffix in SOURCE_SUFFIXES and p.is_file()):
        folder = engine_folder(engine, source)
        shown = source.relative_to(engine.parent)
        if floor_of(folder) is None:
            print(f"{shown}: engine/{folder}/ is on no floor (add it to FLOORS here and to ARCHITECTURE.md)",
                  file=out)
            wrong += 1
            continue
        try:
            lines = source.read_text(encoding="utf-8", errors="replace").splitlines()
        except OSError as error:
            print(f"check-engine-floors: {shown}: {error.strerror}", file=sys.stderr)
            return 2
        for number, line in enumerate(lines, 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            target = resolve(root.resolve(), source, match.group(2), match.group(1) == '"')
            if target is None:
                continue
            target_folder = engine_folder(engine, target)
            if target_folder is None:
                print(f"{shown}:{number}: includes {target.relative_to(root.resolve())}, "
                      f"outside the engine: the engine knows nothing of the game or its hosts", file=out)
                wrong += 1
                continue
            if target_folder == folder:
                continue
            crossings += 1
            why = problem(folder, target_folder)
            if why:
                print(f"{shown}:{number}: includes {target.relative_to(engine.parent)}: {why}", file=out)
                wrong += 1
            elif listing:
                print(f"{shown}:{number}: {folder}/ -> {target_folder}/", file=out)
    if wrong:
        print(f"check-engine-floors: {wrong} include(s) break the engine's floors "
              f"(ground up: {' | '.join(floor_name(i) for i in range(len(FLOORS)))})", file=out)
        return 1
    print(f"check-engine-floors: {crossings} includes across engine folders, all pointing down", file=out)
    return 0


def main():
    parser = argparse.ArgumentParser(description="Checks that the engine's folders include one way: down.")
    parser.add_argument("--root", type=Path, default=Path(__file__).resolve().parent.parent)
    parser.add_argument("--list", action="store_true", help="print every include that crosses engine folders")
    args = parser.parse_args()
    try:
        return check(args.root, args.list, sys.stdout)
    except BrokenPipeError:  # the listing piped into `head`: the rest is not wanted
        os.dup2(os.open(os.devnull, os.O_WRONLY), sys.stdout.fileno())
        return 1


if __name__ == "__main__":
    sys.exit(main())
