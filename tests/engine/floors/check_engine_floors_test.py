#!/usr/bin/env python3
"""Builds small engine trees with the real compiler, one per case, and runs
tools/check-engine-floors.py on each build.

usage: check_engine_floors_test.py CHECKER CXX NINJA NM
"""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

CHECKER = CXX = NINJA = NM = None

# A tree every case starts from: each folder's header and a source that
# defines something, each using only what lies below.
BASE_TREE = {
    "engine/base/Ref.h": "#pragma once\nnamespace zv { int refCount(); }\n",
    "engine/base/Ref.cpp": '#include "engine/base/Ref.h"\nint zv::refCount() { return 1; }\n',
    "engine/math/Vec2.h": "#pragma once\nnamespace zv { struct Vec2 { float x, y; }; }\n",
    "engine/math/Vec2.cpp": '#include "engine/math/Vec2.h"\n',
    "engine/render/Renderer.h": '#pragma once\n#include "engine/base/Ref.h"\nnamespace zv { void drawQuads(); }\n',
    "engine/render/Renderer.cpp": '#include "engine/render/Renderer.h"\nvoid zv::drawQuads() { refCount(); }\n',
    "engine/audio/AudioEngine.h": "#pragma once\nnamespace zv { void playEffect(); }\n",
    "engine/audio/AudioEngine.cpp": '#include "engine/audio/AudioEngine.h"\nvoid zv::playEffect() {}\n',
    "engine/nodes/Node.h": '#pragma once\n#include "engine/render/Renderer.h"\nnamespace zv { void visit(); }\n',
    "engine/nodes/Node.cpp": '#include "engine/nodes/Node.h"\nvoid zv::visit() { drawQuads(); }\n',
    "engine/actions/Action.h": '#pragma once\n#include "engine/nodes/Node.h"\nnamespace zv { void step(); }\n',
    "engine/actions/Action.cpp": '#include "engine/actions/Action.h"\nvoid zv::step() { visit(); }\n',
    "engine/input/TouchDispatcher.h": '#pragma once\n#include "engine/nodes/Node.h"\n',
    "engine/director/Director.h": '#pragma once\n#include "engine/input/TouchDispatcher.h"\n'
                                  '#include "engine/actions/Action.h"\nnamespace zv { void mainLoop(); }\n',
    "engine/director/Director.cpp": '#include "engine/director/Director.h"\nvoid zv::mainLoop() { step(); }\n',
    "engine/platform/desktop/Host.cpp": '#include "engine/director/Director.h"\nvoid run() { zv::mainLoop(); }\n',
    "Classes/GameLayer.h": '#pragma once\n#include "engine/director/Director.h"\nnamespace game { void score(); }\n',
    "Classes/GameLayer.cpp": '#include "Classes/GameLayer.h"\nvoid game::score() {}\n',
}

UP_TO_DIRECTOR = "nodes/ (floor 2) reaches up to director/ (floor 5)"

# (case, files added or replaced, exit status, what the output must say)
CASES = [
    ("down a floor and to the ground", {"engine/nodes/Sprite.cpp":
        '#include "engine/render/Renderer.h"\n#include <vector>\n#include "engine/math/Vec2.h"\n'}, 0,
     "all pointing down"),
    ("a node including the director", {"engine/nodes/Sprite.cpp": '#include "engine/director/Director.h"\n'}, 1,
     "engine/nodes/Sprite.cpp: includes engine/director/Director.h: " + UP_TO_DIRECTOR),
    ("render reaching up to nodes, by a relative path", {"engine/render/Sprite.cpp": '#include "../nodes/Node.h"\n'},
     1, "engine/render/Sprite.cpp: includes engine/nodes/Node.h: render/ (floor 1) reaches up to nodes/ (floor 2)"),
    ("nodes below actions", {"engine/nodes/Sprite.cpp": '#include "engine/actions/Action.h"\n'}, 1,
     "nodes/ (floor 2) reaches up to actions/ (floor 3)"),
    ("render and audio stand each on their own", {"engine/render/Sound.cpp": '#include "engine/audio/AudioEngine.h"\n'},
     1, "render/ reaches sideways to audio/"),
    ("the engine reaching out to the game", {"engine/director/Game.cpp": '#include "Classes/GameLayer.h"\n'}, 1,
     "engine/director/Game.cpp: includes Classes/GameLayer.h: outside the engine"),
    ("a folder on no floor", {"engine/physics/World.cpp": '#include "engine/base/Ref.h"\n'}, 1,
     "engine/physics/ is on no floor"),
    # What reading the source's text missed, each built by the compiler.
    ("an include through a macro", {"engine/nodes/Sprite.cpp":
        "#define UP(f) <engine/director/f>\n#include UP(Director.h)\n"}, 1,
     "engine/nodes/Sprite.cpp: includes engine/director/Director.h: " + UP_TO_DIRECTOR),
    ("a comment between #include and the path", {"engine/nodes/Sprite.cpp":
        '#include /* the loop */ "engine/director/Director.h"\n'}, 1, "includes engine/director/Director.h"),
    ("a line continuation", {"engine/nodes/Sprite.cpp": '#include \\\n  "engine/director/Director.h"\n'}, 1,
     "includes engine/director/Director.h"),
    ("an included fragment", {"engine/nodes/Sprite.cpp": '#include "engine/nodes/Sprite.ipp"\n',
                              "engine/nodes/Sprite.ipp": '#include "engine/director/Director.h"\n'}, 1,
     "engine/nodes/Sprite.cpp: includes engine/director/Director.h"),
    ("a declaration and a call, no include", {"engine/nodes/Sprite.cpp":
        "namespace zv { void mainLoop(); }\nvoid spin() { zv::mainLoop(); }\n"}, 1,
     "engine/nodes/Sprite.cpp: uses zv::mainLoop(), defined in engine/director/Director.cpp: " + UP_TO_DIRECTOR),
    ("a call out to the game, no include", {"engine/base/Log.cpp":
        "namespace game { void score(); }\nvoid log() { game::score(); }\n"}, 1,
     "engine/base/Log.cpp: uses game::score(), defined in Classes/GameLayer.cpp: outside the engine"),
    ("a call down, no include", {"engine/nodes/Sprite.cpp":
        "namespace zv { void drawQuads(); }\nvoid draw() { zv::drawQuads(); }\n"}, 0, "all pointing down"),
    ("a header no engine object compiles", {"engine/nodes/Unused.h": '#include "engine/director/Director.h"\n'}, 1,
     "engine/nodes/Unused.h: compiled by no engine object"),
]


def write_tree(root, files):
    for name, body in files.items():
        path = Path(root, name)
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text(body)


def sources(root):
    return sorted(p for p in Path(root).rglob("*.cpp"))


def build_with_ninja(root, build):
    rules = [f"rule cxx\n  command = {CXX} -I{root} -c $in -o $out -MD -MF $out.d\n  depfile = $out.d\n  deps = gcc\n"]
    for source in sources(root):
        rules.append(f"build obj/{source.relative_to(root)}.o: cxx {source}\n")
    Path(build, "build.ninja").write_text("".join(rules))
    done = subprocess.run([NINJA, "-C", str(build)], capture_output=True, text=True)
    assert done.returncode == 0, done.stdout + done.stderr


def build_with_depfiles(root, build):
    for source in sources(root):
        obj = Path(build, "obj", f"{source.relative_to(root)}.o")
        obj.parent.mkdir(parents=True, exist_ok=True)
        subprocess.run([CXX, f"-I{root}", "-c", str(source), "-o", str(obj), "-MD", "-MF", f"{obj}.d"], check=True)


def run_checker(root, build, *extra):
    return subprocess.run([sys.executable, CHECKER, "--root", str(root), "--build", str(build),
                           "--ninja", NINJA, "--nm", NM, *extra], capture_output=True, text=True)


class CheckEngineFloorsTest(unittest.TestCase):
    def checked(self, files, build=build_with_ninja, *extra):
        with tempfile.TemporaryDirectory() as tmp:
            root, out = Path(tmp, "repo"), Path(tmp, "build")
            out.mkdir()
            write_tree(root, {**BASE_TREE, **files})
            build(root, out)
            return run_checker(root, out, *extra)

    def test_cases(self):
        for case, files, status, message in CASES:
            with self.subTest(case):
                result = self.checked(files)
                self.assertEqual(result.returncode, status, result.stdout + result.stderr)
                self.assertIn(message, result.stdout)
                self.assertNotIn("ARCHITECTURE", result.stdout)

    def test_a_build_without_ninja_is_read_from_its_depfiles(self):
        result = self.checked({"engine/nodes/Sprite.cpp": '#include "engine/director/Director.h"\n'},
                              build_with_depfiles)
        self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
        self.assertIn("engine/nodes/Sprite.cpp: includes engine/director/Director.h", result.stdout)

    def test_the_listing_gives_each_folder_what_it_used_and_no_arrow_up(self):
        result = self.checked({}, build_with_ninja, "--list")
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertIn("floor 2  nodes/ -> base/ render/\n", result.stdout)
        self.assertIn("floor 3  actions/ -> base/ render/ nodes/\n", result.stdout)
        self.assertIn("floor 5  director/ -> base/ render/ nodes/ actions/ input/\n", result.stdout)

    def test_what_cannot_be_read_is_an_error_not_a_pass(self):
        with tempfile.TemporaryDirectory() as tmp:
            for case, files, why in [("no engine", {"Classes/GameLayer.h": ""}, "no engine/ folder"),
                                     ("never built", BASE_TREE, "recorded no object compiled from")]:
                with self.subTest(case):
                    root, out = Path(tmp, case, "repo"), Path(tmp, case, "build")
                    out.mkdir(parents=True)
                    write_tree(root, files)
                    result = run_checker(root, out)
                    self.assertEqual(result.returncode, 2, result.stdout + result.stderr)
                    self.assertIn(why, result.stderr)


if __name__ == "__main__":
    CHECKER, CXX, NINJA, NM = sys.argv[1:5]
    del sys.argv[1:5]
    unittest.main()
