#!/usr/bin/env python3
"""Checks that the engine's folders depend one way: down.

The folders of engine/ are floors (README.md, "Engine floors", draws them).
An engine object may use headers and symbols of its own folder, of a folder
it shares a floor with where that floor is one piece, and of any floor
below; never of a floor above, never of a folder beside it on a floor whose
folders stand each on their own, and never of the game or the hosts outside
engine/.

It reads what the compiler resolved, not the source's text, so no macro,
comment, line continuation or included fragment can hide an include:
  - the header dependencies the build recorded for every object compiled
    from engine/ (`ninja -t deps`, or the compiler's .d files), and
  - the symbols each of those objects leaves undefined (`nm`), each of which
    must be defined in its own floor or below when the build defines it at
    all: a declaration and a call reach up without any include.

usage: check-engine-floors.py [--build DIR] [--root DIR] [--ninja PATH] [--nm PATH] [--list]
  --build DIR  a build directory that has been built (default: ROOT/build/default)
  --root DIR   the repository the build compiled (default: the one holding this script)
  --list       print each engine folder's floor and the folders it uses, ground up
Exits 1 naming each wrong use by the object's source and what it used, 2 when
the build cannot be read.
"""

import argparse
import os
import re
import subprocess
import sys
from collections import defaultdict
from pathlib import Path

# From the ground up: (folders, whether they may use each other).
FLOORS = [
    (("base", "math"), True),
    (("audio", "storage", "render"), False),
    (("nodes",), False),
    (("actions",), False),
    (("input",), False),
    (("director",), False),
    (("platform",), False),
]

WHERE_DRAWN = 'README.md, "Engine floors"'
HEADER_SUFFIXES = {".h", ".hh", ".hpp", ".inl", ".ipp", ".tpp"}


class Unreadable(Exception):
    """The build cannot be read: the check could not look, which is no pass."""


def floor_of(folder):
    for level, (folders, _) in enumerate(FLOORS):
        if folder in folders:
            return level
    return None


def floor_name(level):
    return " ".join(f + "/" for f in FLOORS[level][0])


def floors_line():
    return "ground up: " + " | ".join(floor_name(i) for i in range(len(FLOORS)))


def problem(source_folder, target_folder):
    """Why an engine folder using another is wrong, or None when it is fine."""
    if target_folder == source_folder:
        return None
    here, there = floor_of(source_folder), floor_of(target_folder)
    if there is None:
        return f"engine/{target_folder}/ is on no floor (add it to FLOORS here and to {WHERE_DRAWN})"
    if there > here:
        return f"{source_folder}/ (floor {here}) reaches up to {target_folder}/ (floor {there})"
    if there == here and not FLOORS[here][1]:
        return (f"{source_folder}/ reaches sideways to {target_folder}/: "
                f"the folders of floor {here} ({floor_name(here)}) stand each on their own")
    return None


class Places:
    """Where a path lies: an engine folder, elsewhere in the repository, or outside it."""

    def __init__(self, root, build):
        self.root = root.resolve()
        self.engine = self.root / "engine"
        self.build = build.resolve()

    def of(self, path):
        """("engine", folder) with folder "" for engine/ itself, ("repo", path shown), or None."""
        path = Path(os.path.normpath(path))
        # Generated files and anything the build made are the build's, not a floor's.
        if path.is_relative_to(self.build) or not path.is_relative_to(self.root):
            return None
        if path.is_relative_to(self.engine):
            parts = path.relative_to(self.engine).parts
            return ("engine", parts[0] if len(parts) > 1 else "")
        return ("repo", path.relative_to(self.root).as_posix())

    def shown(self, path):
        path = Path(os.path.normpath(path))
        return path.relative_to(self.root).as_posix() if path.is_relative_to(self.root) else str(path)


def parse_ninja_deps(text, build):
    """{object: [source, header, ...]} from `ninja -t deps`, paths made absolute."""
    deps, current = {}, None
    for line in text.splitlines():
        if not line.strip():
            continue
        if not line[0].isspace():
            current = line.split(": #deps", 1)[0]
            deps[str(build / current)] = []
        elif current is not None:
            deps[str(build / current)].append(str(build / line.strip()))
    return deps


def parse_depfile(text, build):
    """[(object, [source, header, ...])] from a make-style .d file."""
    text = text.replace("\\\n", " ")
    rules = []
    for rule in text.splitlines():
        target, sep, prerequisites = rule.partition(": ")
        if not sep:
            continue
        names = [n.replace("\\ ", " ") for n in re.findall(r"(?:\\ |[^\s])+", prerequisites)]
        rules.append((str(build / target.strip()), [str(build / n) for n in names]))
    return rules


def read_deps(build, ninja):
    """Every object the build recorded and the files it was compiled from."""
    if (build / "build.ninja").is_file():
        try:
            done = subprocess.run([ninja, "-C", str(build), "-t", "deps"], capture_output=True, text=True)
        except OSError as error:
            raise Unreadable(f"{ninja}: {error.strerror}")
        if done.returncode != 0:
            raise Unreadable(f"{ninja} -t deps failed in {build}: {done.stderr.strip()}")
        return parse_ninja_deps(done.stdout, build)
    deps = {}
    for depfile in build.rglob("*.d"):
        try:
            for target, names in parse_depfile(depfile.read_text(errors="replace"), build):
                # Only the rule for the object: a .d file may also list each header as a phony target.
                if names and target.endswith(".o"):
                    deps[target] = names
        except OSError as error:
            raise Unreadable(f"{depfile}: {error.strerror}")
    return deps


def read_symbols(nm, objects):
    """({object: set of undefined symbols}, {symbol: set of objects defining it})."""
    undefined, defined = defaultdict(set), defaultdict(set)
    objects = [o for o in objects if Path(o).is_file()]
    for start in range(0, len(objects), 200):
        chunk = objects[start:start + 200]
        try:
            done = subprocess.run([nm, "-A", "-P", *chunk], capture_output=True, text=True)
        except OSError as error:
            raise Unreadable(f"{nm}: {error.strerror}")
        if done.returncode != 0:
            raise Unreadable(f"{nm} failed (status {done.returncode}): {done.stderr.strip()[:500]}")
        for line in done.stdout.splitlines():
            # "object: symbol type [value size]"
            where, sep, rest = line.partition(": ")
            fields = rest.split()
            if not sep or len(fields) < 2:
                continue
            symbol, kind = fields[0], fields[1]
            # U, and w/v for weak references, are used here; other capitals and u (unique) are defined here.
            if kind in ("U", "w", "v"):
                undefined[where].add(symbol)
            elif kind.isupper() or kind == "u":
                defined[symbol].add(where)
    return undefined, defined


def demangled(nm_symbols):
    try:
        done = subprocess.run(["c++filt"], input="\n".join(nm_symbols), capture_output=True, text=True)
        names = done.stdout.splitlines()
        if done.returncode == 0 and len(names) == len(nm_symbols):
            return dict(zip(nm_symbols, names))
    except OSError:
        pass
    return {s: s for s in nm_symbols}


class Check:
    def __init__(self, root, build, ninja, nm):
        self.places = Places(root, build)
        self.build, self.ninja, self.nm = build, ninja, nm
        self.wrong = []  # (source shown, what it used, why)
        self.uses = defaultdict(set)  # engine folder -> engine folders it uses

    def run(self):
        if not self.places.engine.is_dir():
            raise Unreadable(f"{self.places.root}: no engine/ folder to check")
        if not self.build.is_dir():
            raise Unreadable(f"{self.build}: no build directory (build first)")
        deps = read_deps(self.build, self.ninja)
        source_of = {obj: names[0] for obj, names in deps.items() if names}
        engine_objects = {obj: self.places.of(src)[1] for obj, src in source_of.items()
                          if (self.places.of(src) or ("",))[0] == "engine"}
        if not engine_objects:
            raise Unreadable(f"{self.build}: the build recorded no object compiled from "
                             f"{self.places.engine} (is it built, and from this repository?)")
        for obj, folder in engine_objects.items():
            self.check_folder_is_on_a_floor(source_of[obj], folder)
            for header in deps[obj][1:]:
                self.check_use(source_of[obj], folder, header, f"includes {self.places.shown(header)}")
        self.check_every_header_is_compiled(deps, engine_objects)
        repo_objects = [o for o, s in source_of.items() if self.places.of(s) is not None]
        undefined, defined = read_symbols(self.nm, repo_objects)
        names = demangled(sorted({s for o in engine_objects for s in undefined.get(o, ())
                                  if defined.get(s)}))
        for obj, folder in engine_objects.items():
            for symbol in sorted(undefined.get(obj, ())):
                definers = [source_of[d] for d in sorted(defined.get(symbol, ())) if d != obj]
                if definers:
                    self.check_symbol(source_of[obj], folder, names.get(symbol, symbol), definers)
        return len(engine_objects)

    def check_every_header_is_compiled(self, deps, engine_objects):
        """A header only the game includes would have its own includes checked by no one."""
        compiled = {os.path.normpath(h) for obj in engine_objects for h in deps[obj]}
        for header in sorted(self.places.engine.rglob("*")):
            if header.suffix in HEADER_SUFFIXES and header.is_file() and str(header) not in compiled:
                self.report(str(header), "compiled by no engine object",
                            "what it includes goes unchecked: include it from a source of its folder")

    def check_folder_is_on_a_floor(self, source, folder):
        if floor_of(folder) is None:
            self.report(source, f"engine/{folder}/", f"engine/{folder}/ is on no floor "
                        f"(add it to FLOORS here and to {WHERE_DRAWN})")

    def check_use(self, source, folder, used, what):
        """One header the object was compiled with, or one place a symbol it uses is defined."""
        place = self.places.of(used)
        if place is None or floor_of(folder) is None:
            return
        if place[0] == "repo":
            self.report(source, what, "outside the engine: the engine knows nothing of the game or its hosts")
            return
        if place[1] == folder:
            return
        why = problem(folder, place[1])
        if why:
            self.report(source, what, why)
        else:
            self.uses[folder].add(place[1])

    def check_symbol(self, source, folder, name, definers):
        """Fine when any definition lies where the object may reach (a weak one may be in several)."""
        allowed = []
        for definer in definers:
            place = self.places.of(definer)
            if place and place[0] == "engine" and (place[1] == folder or not problem(folder, place[1])):
                allowed.append(place[1])
        if allowed:
            self.uses[folder].update(f for f in allowed if f != folder)
            return
        self.check_use(source, folder, definers[0], f"uses {name}, defined in {self.places.shown(definers[0])}")

    def report(self, source, what, why):
        entry = (self.places.shown(source), what, why)
        if entry not in self.wrong:
            self.wrong.append(entry)


def print_floors(check, out):
    """Each folder, ground up, with the folders its objects used: every arrow points down."""
    for level, (folders, _) in enumerate(FLOORS):
        for folder in folders:
            used = sorted(check.uses.get(folder, ()), key=lambda f: (floor_of(f), f))
            arrow = " -> " + " ".join(f + "/" for f in used) if used else ""
            print(f"floor {level}  {folder}/{arrow}", file=out)


def main():
    parser = argparse.ArgumentParser(description="Checks that the engine's folders depend one way: down.")
    parser.add_argument("--root", type=Path, default=Path(__file__).resolve().parent.parent)
    parser.add_argument("--build", type=Path, help="a build directory that has been built (default ROOT/build/default)")
    parser.add_argument("--ninja", default="ninja")
    parser.add_argument("--nm", default="nm")
    parser.add_argument("--list", action="store_true", help="print each folder's floor and the folders it uses")
    args = parser.parse_args()
    check = Check(args.root, args.build or args.root / "build" / "default", args.ninja, args.nm)
    try:
        objects = check.run()
    except Unreadable as error:
        print(f"check-engine-floors: {error}", file=sys.stderr)
        return 2
    try:
        if args.list:
            print_floors(check, sys.stdout)
        for source, what, why in check.wrong:
            print(f"{source}: {what}: {why}")
        if check.wrong:
            print(f"check-engine-floors: {len(check.wrong)} use(s) break the engine's floors "
                  f"({floors_line()}; {WHERE_DRAWN})")
            return 1
        print(f"check-engine-floors: {objects} engine objects, their headers and symbols all pointing down")
        return 0
    except BrokenPipeError:  # the listing piped into `head`: the rest is not wanted
        os.dup2(os.open(os.devnull, os.O_WRONLY), sys.stdout.fileno())
        return 1


if __name__ == "__main__":
    sys.exit(main())
