#!/usr/bin/env python3
"""Runs bench/report.py on fake builds whose benchmark programs print set figures.

usage: report_test.py PATH/TO/report.py
"""

import json
import os
import subprocess
import sys
import tempfile
import textwrap
import unittest
from pathlib import Path

REPORT = None

# A fake program: its nth run prints the nth value of each benchmark (milliseconds of CPU),
# and every run adds "<build> <program>" to the log named by FAKE_LOG.
FAKE = textwrap.dedent('''\
    #!{python}
    import json, os, sys
    from pathlib import Path
    here = Path(__file__).resolve()
    count = here.with_suffix(".count")
    n = int(count.read_text()) if count.exists() else 0
    count.write_text(str(n + 1))
    with open(os.environ["FAKE_LOG"], "a") as log:
        log.write("{build} " + here.name + "\\n")
    figures = {figures!r}
    if not figures:
        print("Failed to match any benchmarks against regex: x", file=sys.stderr)
        sys.exit(0)
    runs = []
    for name, values in figures.items():
        run = {{"name": name, "run_name": name, "run_type": "iteration", "time_unit": "ms",
               "cpu_time": values[n % len(values)], "real_time": 10.0}}
        if name.startswith("BM_SpriteBatchBeside"):
            # The turns' own ratio is steady where the halves' medians are not.
            run.update(engine_ms=values[n % len(values)], buffer_ms=2.0, engine_to_buffer=1.1)
        runs.append(run)
    print(json.dumps({{"benchmarks": runs}}))
''')

NEW = {
    "bench/render/bench_render": {"BM_SpriteBatch/5000": [2.0, 9.0, 2.2, 2.1, 1.9],
                                  "BM_OneVertexBuffer/5000": [2.0],
                                  "BM_SpriteBatchBesideOneBuffer/5000": [2.2, 2.4, 4.4, 4.8, 4.6]},
    "bench/autoplay/bench_autoplay": {"BM_DriverPerSimulatedSecond": [2.5]},
    "bench/world/bench_world": {},
}
OLD = {
    "bench/render/bench_render": {"BM_SpriteBatch/5000": [4.0, 4.2, 30.0, 3.9, 4.1]},
    "bench/world/bench_world": {},
}


def make_build(root, build, programs):
    (root / "assets" / "ipad").mkdir(parents=True)
    (root / "assets" / "ipad" / "main.plist").write_text("")
    for path, figures in programs.items():
        program = root / path
        program.parent.mkdir(parents=True, exist_ok=True)
        program.write_text(FAKE.format(python=sys.executable, build=build, figures=figures))
        program.chmod(0o755)


class ReportAgainstTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.root = Path(self.dir.name)
        self.new, self.old = self.root / "new", self.root / "old"
        make_build(self.new, "new", NEW)
        make_build(self.old, "old", OLD)
        self.env = {k: v for k, v in os.environ.items() if k != "ZV_ASSETS"}
        self.env["FAKE_LOG"] = str(self.root / "log")

    def tearDown(self):
        self.dir.cleanup()

    def report(self, *args):
        return subprocess.run([sys.executable, REPORT, "--build", str(self.new), *args], env=self.env,
                              capture_output=True, text=True)

    def rows(self, *args):
        out = self.root / "table.json"
        done = self.report("--json", str(out), *args)
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertNotIn("no JSON", done.stderr)
        return {(row["figure"], row["anchor"]): row for row in json.loads(out.read_text())["rows"]}, done

    def test_rounds_alternate_and_give_medians_beside_the_old_build(self):
        rows, done = self.rows("--against", str(self.old))
        sprites = rows[("5,000 sprites: engine CPU a frame", "one pre-built vertex buffer")]
        # Medians over the five rounds, so one slow round on either side moves nothing.
        self.assertAlmostEqual(sprites["value"], 2.1)
        self.assertAlmostEqual(sprites["before"], 4.1)
        self.assertAlmostEqual(sprites["to_before"], 2.1 / 4.1)
        self.assertAlmostEqual(sprites["ratio"], 2.1 / 2.0)
        self.assertTrue(sprites["target"].startswith("met"))
        self.assertGreater(sprites["spread_percent"], 50)  # the 9 ms round shows in the spread
        # What the old build does not have is measured on the new one alone.
        turns = rows[("5,000 sprites: engine CPU a frame, in turns with one pre-built buffer",
                      "one pre-built vertex buffer, same turns")]
        self.assertAlmostEqual(turns["value"], 4.4)
        # The turns' own ratio, not the halves' medians divided (4.4 / 2.0).
        self.assertAlmostEqual(turns["ratio"], 1.1)
        self.assertIsNone(turns["before"])
        self.assertIsNone(turns["to_before"])
        self.assertIn("to before", done.stdout)
        log = (self.root / "log").read_text().split("\n")
        render = [line.split()[0] for line in log if line.endswith("bench_render")]
        self.assertEqual(render, ["new", "old", "old", "new", "new", "old", "old", "new", "new", "old"])
        autoplay = [line.split()[0] for line in log if line.endswith("bench_autoplay")]
        self.assertEqual(autoplay, ["new"] * 5)

    def test_one_build_alone_runs_each_program_once(self):
        rows, done = self.rows()
        sprites = rows[("5,000 sprites: engine CPU a frame", "one pre-built vertex buffer")]
        self.assertAlmostEqual(sprites["value"], 2.0)  # the one run's
        self.assertNotIn("before", sprites)
        self.assertNotIn("to before", done.stdout)
        self.assertEqual(len((self.root / "log").read_text().split()), 2 * len(NEW))

    def test_bad_builds_to_compare_with_are_named(self):
        (self.root / "empty").mkdir()
        (self.root / "file").write_text("")
        cases = [
            (self.root / "missing", "--against " + str(self.root / "missing") + ": not a directory"),
            (self.root / "file", "--against " + str(self.root / "file") + ": not a directory"),
            (self.root / "empty", "no benchmark programs under " + str(self.root / "empty") + "/bench"),
            (self.new, "is the build measured itself"),
        ]
        for against, message in cases:
            with self.subTest(against=against.name):
                done = self.report("--against", str(against))
                self.assertNotEqual(done.returncode, 0)
                self.assertIn(message, done.stderr)
                self.assertFalse((self.root / "log").exists(), "nothing is measured before the builds are checked")


if __name__ == "__main__":
    REPORT = sys.argv.pop(1)
    unittest.main()
