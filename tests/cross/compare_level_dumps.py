#!/usr/bin/env python3
"""The arm64 game under emulation against this machine's build: for a table
of seeds and levels, both play the same script into the level in the fast
mode on the same asset tree, and their node trees must match node for node: the same classes,
frames, texts and children, and the same positions, sizes and rotations as
printed. The bodies Box2D moves (the level-start ball's flag and the car)
may differ by float rounding: their own arm64 build contracts multiply-adds."""
import argparse
import json
import os
import sqlite3
import subprocess
import sys
import tempfile

# (seed, level shown 1..30, why)
CASES = [
    (42, 1, "the first level from a fresh start"),
    (17, 1, "another seed, other hills"),
    (42, 29, "night and rain, with stone blocks and four rockets"),
]
MOVED_BY_BOX2D = {("Hero", ""), ("Sprite", "flag.png")}
BOX2D_TOLERANCE = 0.5  # points or degrees


def run_game(command, assets, script, seed, level, workdir, name):
    data = os.path.join(workdir, name + "-data")
    os.makedirs(data)
    if level > 1:
        # Every level before it cleared, so that the level select starts it.
        with sqlite3.connect(os.path.join(data, "zoomvale.sqlite")) as db:
            db.execute("CREATE TABLE kv(key TEXT PRIMARY KEY, value INTEGER NOT NULL)")
            db.execute("INSERT INTO kv VALUES ('LevelsCleared', ?), ('Launched', 1)", (level - 1,))
    trace = os.path.join(workdir, name + ".jsonl")
    args = command + ["--headless", "--no-render", "--seed", str(seed), "--level", str(level - 1),
                      "--data-dir", data, "--assets", assets, "--script", script, "--trace", trace]
    done = subprocess.run(args, capture_output=True, text=True, timeout=600)
    if done.returncode != 0:
        sys.exit(f"{' '.join(args)}: exit status {done.returncode}\n{done.stderr}")
    with open(trace) as lines:
        dumps = [json.loads(line)["tree"] for line in lines if '"type":"dump"' in line]
    if not dumps:
        sys.exit(f"{' '.join(args)}: no dump in {trace}")
    return dumps[0]


def compare(native, emulated, path, differences, moved):
    here = f"{path}/{native['class']}" + (f"[{native['frame']}]" if "frame" in native else "")
    key = (native["class"], native.get("frame", ""))
    for field, value in native.items():
        if field == "children":
            continue
        other = emulated.get(field)
        if value == other:
            continue
        numeric = isinstance(value, list) and isinstance(other, list) and len(value) == len(other)
        if key in MOVED_BY_BOX2D and field in ("position", "box", "rotation") and (
                numeric and all(abs(a - b) <= BOX2D_TOLERANCE for a, b in zip(value, other))
                or isinstance(value, float) and abs(value - other) <= BOX2D_TOLERANCE):
            moved.append(here)
            continue
        differences.append(f"{here} {field}: {value} here, {other} on arm64")
    kids, other_kids = native.get("children", []), emulated.get("children", [])
    if len(kids) != len(other_kids):
        differences.append(f"{here}: {len(kids)} children here, {len(other_kids)} on arm64")
    for i, (a, b) in enumerate(zip(kids, other_kids)):
        compare(a, b, f"{path}/{i}", differences, moved)


def count(node):
    return 1 + sum(count(child) for child in node.get("children", []))


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--emulator", required=True)
    parser.add_argument("--arm64", required=True, help="the cross-built zoomvale")
    parser.add_argument("--native", required=True, help="this machine's zoomvale")
    parser.add_argument("--assets", required=True, help="the asset tree both play on")
    parser.add_argument("--script", required=True)
    args = parser.parse_args()
    failed = False
    with tempfile.TemporaryDirectory() as workdir:
        for seed, level, why in CASES:
            name = f"seed{seed}-level{level}"
            native = run_game([args.native], args.assets, args.script, seed, level, workdir, name + "-native")
            emulated = run_game([args.emulator, args.arm64], args.assets, args.script, seed, level, workdir,
                                name + "-arm64")
            differences, moved = [], []
            compare(native, emulated, "", differences, moved)
            print(f"seed {seed}, level {level} ({why}): {count(native)} nodes, "
                  f"{len(differences)} differ, {len(set(moved))} moved by Box2D within rounding")
            for line in differences[:20]:
                print("  " + line)
            failed = failed or bool(differences)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
