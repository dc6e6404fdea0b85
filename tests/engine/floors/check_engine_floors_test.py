#!/usr/bin/env python3
"""Runs tools/check-engine-floors.py on small engine trees, one per case.

usage: check_engine_floors_test.py PATH/TO/check-engine-floors.py
"""

import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

CHECKER = None

# A tree every case starts from: one header in each folder it uses.
BASE_TREE = {
    "engine/base/Ref.h": "#pragma once\n",
    "engine/math/Vec2.h": "#pragma once\n",
    "engine/render/Renderer.h": '#pragma once\n#include "engine/base/Ref.h"\n',
    "engine/audio/AudioEngine.h": "#pragma once\n",
    "engine/nodes/Node.h": '#pragma once\n#include "engine/render/Renderer.h"\n',
    "engine/actions/Action.h": '#pragma once\n#include "engine/nodes/Node.h"\n',
    "engine/input/TouchDispatcher.h": '#pragma once\n#include "engine/nodes/Node.h"\n',
    "engine/director/Director.h": '#pragma once\n#include "engine/input/TouchDispatcher.h"\n',
    "engine/platform/desktop/Host.h": '#pragma once\n#include "engine/director/Director.h"\n',
    "Classes/GameLayer.h": '#pragma once\n#include "engine/director/Director.h"\n',
}

# (case, extra file, its text, exit status, what the output must say)
CASES = [
    ("down a floor and to the ground", "engine/nodes/Sprite.cpp",
     '#include "engine/render/Renderer.h"\n#include <vector>\n#include "engine/math/Vec2.h"\n', 0,
     "all pointing down"),
    ("nodes and actions share a floor", "engine/nodes/Node.cpp",
     '#include "engine/nodes/Node.h"\n#include "engine/actions/Action.h"\n', 0, "all pointing down"),
    ("a node reaching up to the director", "engine/nodes/Node.cpp",
     '#include "engine/nodes/Node.h"\n\n#include "engine/director/Director.h"\n', 1,
     "engine/nodes/Node.cpp:3: includes engine/director/Director.h: nodes/ (floor 2) reaches up to director/ (floor 4)"),
    ("render reaching up to nodes, by a relative path", "engine/render/Sprite.cpp",
     '#include "../nodes/Node.h"\n', 1, "engine/render/Sprite.cpp:1: includes engine/nodes/Node.h: render/ (floor 1)"),
    ("input reaching up, in angle brackets", "engine/input/Keys.cpp",
     "#  include <engine/director/Director.h>\n", 1, "engine/input/Keys.cpp:1: includes engine/director/Director.h"),
    ("render and audio stand each on their own", "engine/render/Sound.cpp",
     '#include "engine/audio/AudioEngine.h"\n', 1, "render/ reaches sideways to audio/"),
    ("the engine reaching out to the game", "engine/director/Game.cpp",
     '#include "Classes/GameLayer.h"\n', 1, "engine/director/Game.cpp:1: includes Classes/GameLayer.h, outside the engine"),
    ("a folder on no floor", "engine/physics/World.cpp",
     '#include "engine/base/Ref.h"\n', 1, "engine/physics/ is on no floor"),
]


def run_checker(root):
    return subprocess.run([sys.executable, CHECKER, "--root", str(root)], capture_output=True, text=True)


class CheckEngineFloorsTest(unittest.TestCase):
    def test_cases(self):
        for case, path, text, status, message in CASES:
            with self.subTest(case), tempfile.TemporaryDirectory() as root:
                for name, body in {**BASE_TREE, path: text}.items():
                    file = Path(root, name)
                    file.parent.mkdir(parents=True, exist_ok=True)
                    file.write_text(body)
                result = run_checker(root)
                self.assertEqual(result.returncode, status, result.stdout + result.stderr)
                self.assertIn(message, result.stdout)

    def test_a_tree_with_no_engine_is_an_error_not_a_pass(self):
        with tempfile.TemporaryDirectory() as root:
            result = run_checker(root)
            self.assertEqual(result.returncode, 2)
            self.assertIn("no engine/ folder", result.stderr)


if __name__ == "__main__":
    CHECKER = sys.argv.pop(1)
    unittest.main()
