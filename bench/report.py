#!/usr/bin/env python3
"""Runs every benchmark program of a build and ends with one table.

Each program (BUILD/bench/*/bench_*) runs with repetitions, interleaved in
random order, and writes Google Benchmark's JSON; the table takes the median
of the repetitions for each figure, sets it beside the anchor it is compared
with (measured in the same run) and gives the ratio, and the target where
there is one.

    bench/report.py --build build/default [--quick | --smoke] [--json FILE] [--raw DIR]
                    [--filter REGEX] [--against OLD_BUILD]

With --against, the same programs of an older build run in rounds with this
one's, one straight after the other and the first of the two alternating, so
that a machine whose speed drifts slows both alike; the table then also gives
each figure of the older build and the ratio between the two.

With --smoke (the suite's bench_smoke test), every program runs once, each
benchmark for one iteration (and with ZV_BENCH_SMOKE set, so the window
benchmarks run for a second), and the figures are not judged: it fails when
a program fails, when a row of the table is not produced, or when a ratio
a benchmark computes in turns is not its figure over its anchor as the
table says.

The generated assets are taken from BUILD/assets (ZV_ASSETS overrides, for
both builds).
"""

import argparse
import json
import os
import statistics
import subprocess
import sys
import time
from dataclasses import dataclass, field
from pathlib import Path
from typing import Callable, Optional

REPETITIONS = 5
QUICK_REPETITIONS = 1
QUICK_MIN_TIME = 0.05  # seconds a benchmark runs in --quick mode
SMOKE_MIN_TIME = 1e-9  # seconds: Google Benchmark stops after its first iteration
# Left out of --quick: a run of more than a minute.
QUICK_EXCLUDE = {"bench_session": "-BM_HeadlessRunMemory/10000"}


@dataclass
class Figure:
    """One row of the table: where the value comes from and what it is compared with."""

    label: str
    source: tuple  # (benchmark name, metric): metric "cpu", "real" or a counter
    unit: str
    anchor_label: str = ""
    anchor: Optional[tuple] = None  # (benchmark name, metric), or None
    target: Optional[tuple] = None  # ("<=" or ">=", value) in the figure's unit
    ratio_target: Optional[float] = None  # the figure at most this many times its anchor
    ratio: bool = True  # False where the anchor is a part of the figure, shown beside it, not divided into it
    # (benchmark name, counter) that gives the ratio itself, where the benchmark measured figure and
    # anchor in turns: the median of the turns' own ratios keeps each pair together, where dividing
    # two medians could set a fast moment's figure against a slow moment's anchor.
    paired_ratio: Optional[tuple] = None


LEVEL_KINDS = [(5, "day"), (3, "day, rain"), (7, "night"), (29, "night, rain")]
ASSET_SETS = ["iphone", "ipad", "ipadhd", "HD"]


def figures():
    rows = [
        Figure("start-up: first drawn frame", ("BM_Startup", "first_frame_ms"), "ms",
               "bare GL surface, first frame", ("BM_StartupBareSurface", "first_frame_ms"), target=("<=", 150)),
        Figure("start-up: home menu built", ("BM_Startup", "home_menu_ms"), "ms",
               "bare GL surface, first frame", ("BM_StartupBareSurface", "first_frame_ms"), target=("<=", 400)),
        Figure("start-up: CPU to the first frame, all threads", ("BM_Startup", "first_frame_cpu_ms"), "ms",
               "bare GL surface, same", ("BM_StartupBareSurface", "first_frame_cpu_ms"), ratio_target=2),
    ]
    for index, name in enumerate(ASSET_SETS):
        rows.append(Figure(f"peak RSS: home, level select, level 29 ({name})", (f"BM_SessionMemory/{index}", "peak_rss_mb"),
                           "MB", "bare GL surface", ("BM_StartupBareSurface", "peak_rss_mb")))
    for index, name in enumerate(ASSET_SETS):
        rows.append(Figure(f"texture cache bytes ({name})", (f"BM_SessionMemory/{index}", "texture_cache_mb"), "MB",
                           "same on iphone", ("BM_SessionMemory/0", "texture_cache_mb"),
                           target=("<=", 120) if name == "HD" else None))
    rows.append(Figure("peak RSS: headless, 10,000 frames", ("BM_HeadlessRunMemory/10000", "peak_rss_mb"), "MB",
                       "600 frames", ("BM_HeadlessRunMemory/600", "peak_rss_mb"), target=("<=", 150)))
    for level, kind in LEVEL_KINDS:
        rows.append(Figure(f"render-thread CPU a gameplay frame, level {level} ({kind})",
                           (f"BM_FullFrameHeadless/{level}", "cpu"), "us", "empty frame (clear, read-back)",
                           ("BM_EmptyFrame", "cpu"), target=("<=", 250) if level == 29 else None))
    for level, kind in LEVEL_KINDS:
        rows.append(Figure(f"render-thread CPU a gameplay frame, level {level} ({kind})",
                           (f"BM_FullFrameHeadless/{level}", "cpu"), "us",
                           "same frame's draw calls from pre-built buffers", (f"BM_FullFrameFloor/{level}", "cpu"),
                           ratio_target=1.2))
    for level, kind in LEVEL_KINDS:
        # The same comparison measured in turns within one run, which this
        # machine's drifting speed disturbs far less.
        rows.append(Figure(f"render-thread CPU a gameplay frame, level {level} ({kind}), in turns with its floor",
                           (f"BM_FrameBesideItsFloor/{level}", "frame_us"), "us", "its floor, in the same turns",
                           (f"BM_FrameBesideItsFloor/{level}", "floor_us"), ratio_target=1.2,
                           paired_ratio=(f"BM_FrameBesideItsFloor/{level}", "frame_to_floor")))
    for level, kind in LEVEL_KINDS:
        # The same frame's two halves: its drawing against the floor, and the
        # tick before it, whose share of the frame is ours alone.
        rows.append(Figure(f"  of that frame, its drawing, level {level} ({kind})",
                           (f"BM_FrameBesideItsFloor/{level}", "draw_us"), "us", "its floor, in the same turns",
                           (f"BM_FrameBesideItsFloor/{level}", "floor_us")))
        rows.append(Figure(f"  of that frame, its tick (update, actions), level {level} ({kind})",
                           (f"BM_FrameBesideItsFloor/{level}", "update_us"), "us", "the whole frame",
                           (f"BM_FrameBesideItsFloor/{level}", "frame_us"), ratio=False))
    for level, kind in [(3, "day, rain"), (29, "night, rain")]:
        # A race draws the recorded car as one more sprite of the hills' batch.
        rows.append(Figure(f"render-thread CPU a race's frame with its ghost, level {level} ({kind})",
                           (f"BM_FrameWithRaceGhost/{level}", "ghost_frame_us"), "us",
                           "the same frame without the ghost, in turns", (f"BM_FrameWithRaceGhost/{level}", "frame_us"),
                           paired_ratio=(f"BM_FrameWithRaceGhost/{level}", "ghost_to_frame")))
    rows.append(Figure("game tick, level 29, after a 64 MiB sweep of the caches", ("BM_GameTickAfterSweep/29/65536", "cpu"),
                       "us", "same frames, caches warm", ("BM_GameTickAfterSweep/29/0", "cpu")))
    for level, kind in LEVEL_KINDS:
        # The fewest calls that frame could take: its runs of one texture,
        # program and blend function in draw order, counted as it is drawn.
        rows.append(Figure(f"draw calls a gameplay frame, level {level} ({kind})",
                           (f"BM_FullFrameHeadless/{level}", "draw_calls"), "", "its texture/program/blend runs",
                           (f"BM_FullFrameHeadless/{level}", "fewest_draw_calls"), ratio_target=1.0))
    for level, kind in LEVEL_KINDS:
        rows.append(Figure(f"overdraw a gameplay frame, level {level} ({kind}), mean of 10 s of play",
                           (f"BM_GameplayOverdraw/{level}", "overdraw"), "screens", "of it blended",
                           (f"BM_GameplayOverdraw/{level}", "blended_overdraw"), target=("<=", 1.5), ratio=False))
        rows.append(Figure(f"  of it blended, level {level} ({kind})", (f"BM_GameplayOverdraw/{level}", "blended_overdraw"),
                           "screens", "the worst frame's overdraw", (f"BM_GameplayOverdraw/{level}", "max_overdraw"),
                           target=("<=", 0.6), ratio=False))
    for screen, name in ((0, "home screen"), (1, "level select")):
        rows.append(Figure(f"overdraw a frame of the {name}", (f"BM_ScreenOverdraw/{screen}", "overdraw"), "screens",
                           "of it blended", (f"BM_ScreenOverdraw/{screen}", "blended_overdraw"), target=("<=", 1.2),
                           ratio=False))
    for height, size in ((480, "800 x 480"), (1080, "1920 x 1080")):
        for level, kind in LEVEL_KINDS:
            # The whole process, Mesa's rasteriser threads included, in a real window at 60 frames a second.
            rows.append(Figure(f"process CPU a gameplay frame in a window, {size}, level {level} ({kind})",
                               (f"BM_WindowGameplayFrame/{level}/{height}", "cpu_ms_per_frame"), "ms",
                               "frames a second", (f"BM_WindowGameplayFrame/{level}/{height}", "fps"), ratio=False))
    # The peer's menu at rest took 13.8 % of the core in the same set-up (measured once, beside ours at 17.6 %).
    rows.append(Figure("home screen at rest in a window on one core, 10 s: share of the core (peer's menu: 13.8 %)",
                       ("BM_WindowHomeAtRest", "core_percent"), "%", target=("<=", 13.8)))
    for level, kind in LEVEL_KINDS:
        rows.append(Figure(f"game update alone, level {level} ({kind})", (f"BM_GameLayerUpdate/{level}", "cpu"), "us",
                           "full frame's CPU", (f"BM_FullFrameHeadless/{level}", "cpu")))
    rows += [
        Figure("whole level 29 without drawing, game alone", ("BM_WholeLevel/29", "x_realtime_game"), "x real time",
               "with the driver", ("BM_WholeLevel/29", "x_realtime"), target=(">=", 2000)),
        Figure("autoplay driver a frame, level 29", ("BM_WholeLevel/29", "driver_us"), "us",
               "game update, level 29", ("BM_GameLayerUpdate/29", "cpu")),
        Figure("autoplay driver, one simulated second", ("BM_DriverPerSimulatedSecond", "cpu"), "ms"),
        Figure("whole game, fast mode, autoplay, seed 17: CPU of the process", ("BM_WholeFastModeGame/17", "real"), "s",
               target=("<=", 5)),
        Figure("whole game, fast mode, autoplay, seed 17: levels cleared", ("BM_WholeFastModeGame/17", "levels_cleared"),
               "", target=(">=", 30)),
        Figure("5,000 sprites: engine CPU a frame", ("BM_SpriteBatch/5000", "cpu"), "ms",
               "SDL_Renderer", ("BM_SdlRenderer/5000", "cpu"), ratio_target=0.5),
        Figure("5,000 sprites: engine wall time a frame", ("BM_SpriteBatch/5000", "real"), "ms",
               "SDL_Renderer", ("BM_SdlRenderer/5000", "real")),
        Figure("5,000 sprites: engine CPU a frame", ("BM_SpriteBatch/5000", "cpu"), "ms",
               "one pre-built vertex buffer", ("BM_OneVertexBuffer/5000", "cpu"), ratio_target=1.15),
        Figure("5,000 sprites: engine wall time a frame", ("BM_SpriteBatch/5000", "real"), "ms",
               "one pre-built vertex buffer", ("BM_OneVertexBuffer/5000", "real")),
        # The same comparison in turns within one GL context, which the
        # machine's drifting speed disturbs far less.
        Figure("5,000 sprites: engine CPU a frame, in turns with one pre-built buffer",
               ("BM_SpriteBatchBesideOneBuffer/5000", "engine_ms"), "ms", "one pre-built vertex buffer, same turns",
               ("BM_SpriteBatchBesideOneBuffer/5000", "buffer_ms"), ratio_target=1.15,
               paired_ratio=("BM_SpriteBatchBesideOneBuffer/5000", "engine_to_buffer")),
        Figure("500 sprites: engine CPU a frame", ("BM_SpriteBatch/500", "cpu"), "ms",
               "SDL_Renderer", ("BM_SdlRenderer/500", "cpu")),
    ]
    for zoom in (100, 30, 25):
        rows.append(Figure(f"terrain window rebuild, zoom {zoom}%", (f"BM_WindowRebuild/{zoom}", "cpu"), "us",
                           "Box2D alone, same edges replaced", (f"BM_Box2DReplaceEdges/{zoom}", "cpu")))
    rows += [
        Figure("hills generated and first built", ("BM_GenerateHillsWithFirstBuild", "cpu"), "us",
               "Box2D alone, same edges made", ("BM_Box2DCreateEdges/100", "cpu")),
        Figure("block burst, one frame", ("BM_BurstStep", "cpu"), "us", "game update, level 5",
               ("BM_GameLayerUpdate/5", "cpu")),
        Figure("scheduler tick, 1,000 actions", ("BM_TickWith1000Actions", "cpu"), "us"),
        Figure("visit of 2,000 nodes", ("BM_Visit2000Nodes", "cpu"), "us"),
        Figure("coin effect started and stopped", ("BM_PlayAndStopCachedEffect", "cpu"), "us"),
        Figure("first play of the largest effect (decoded then)", ("BM_FirstPlay/largest_effect", "cpu"), "us"),
        Figure("first play of the home screen's loop", ("BM_FirstPlay/home_loop", "cpu"), "us",
               "the same loop decoded whole", ("BM_FirstPlay/home_loop_decoded_whole", "cpu")),
        Figure("progress store: set and flush", ("BM_SetAndFlush", "real"), "ms"),
        Figure("progress store: open with a full game", ("BM_OpenFullStore", "cpu"), "us"),
    ]
    return rows


TIME_UNITS = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}


def base_name(run):
    """A run's benchmark name without Google Benchmark's suffixes."""
    name = run.get("run_name", run["name"])
    parts = [p for p in name.split("/") if not (p.startswith("iterations:") or p.startswith("repeats:")
                                                 or p in ("real_time", "manual_time", "min_time"))]
    return "/".join(parts)


def metric(run, what, unit):
    if what in ("cpu", "real"):
        seconds = run["cpu_time" if what == "cpu" else "real_time"] * TIME_UNITS[run.get("time_unit", "ns")]
        return seconds / TIME_UNITS.get(unit, 1.0)
    return run.get(what)


def collect(runs):
    """The median run of each benchmark (the only run when not repeated)."""
    medians, singles, errors = {}, {}, {}
    spreads = {}
    for run in runs:
        name = base_name(run)
        if run.get("error_occurred"):
            errors[name] = run.get("error_message", "failed")
        elif run.get("run_type") == "aggregate" and run.get("aggregate_name") == "median":
            medians[name] = run
        elif run.get("run_type") == "aggregate" and run.get("aggregate_name") == "cv":
            spreads[name] = run
        elif run.get("run_type", "iteration") == "iteration":
            singles.setdefault(name, run)
    return {**singles, **medians}, spreads, errors


@dataclass
class Measured:
    """What one build measured: each benchmark's runs (its median of one invocation, or one
    run a round), the spreads Google Benchmark gave, and the benchmarks that failed."""

    runs: dict = field(default_factory=dict)  # benchmark name -> [run, ...]
    spreads: dict = field(default_factory=dict)  # benchmark name -> Google Benchmark's cv run
    errors: dict = field(default_factory=dict)

    def add(self, runs):
        results, spreads, errors = collect(runs)
        for name, run in results.items():
            self.runs.setdefault(name, []).append(run)
        self.spreads.update(spreads)
        self.errors.update(errors)

    def values(self, bench, what, unit):
        return [v for v in (metric(run, what, unit) for run in self.runs.get(bench, [])) if v is not None]

    def value(self, bench, what, unit):
        values = self.values(bench, what, unit)
        return statistics.median(values) if values else None

    def spread(self, bench, what, unit):
        """The coefficient of variation, in percent: over the rounds, else over Google Benchmark's repetitions."""
        values = self.values(bench, what, unit)
        if len(values) > 1:
            mean = statistics.fmean(values)
            return 100.0 * statistics.stdev(values) / mean if mean else None
        run = self.spreads.get(bench)
        if not run:
            return None
        value = run["cpu_time" if what == "cpu" else "real_time"] if what in ("cpu", "real") else run.get(what)
        return None if value is None else 100.0 * value


def smoke_faults(rows, measured, failed_programs):
    """What the smoke run found wrong: programs that failed, rows not produced, ratios the
    wrong way round. Each benchmark ran one iteration, so a ratio of its turns is exactly its
    figure over its anchor."""
    faults = [f"{name}: {why}" for name, why in failed_programs]
    by_label = {fig.label: fig for fig in figures()}
    for row in rows:
        if row["target"] and (row["target"].startswith("missing") or row["target"] == "not reached"):
            faults.append(f"{row['figure']}: {row['target']}")
            continue
        fig = by_label[row["figure"]]
        if not fig.paired_ratio or row["anchor_value"] in (None, 0):
            continue
        iterations = [run.get("iterations") for run in measured.runs.get(fig.paired_ratio[0], [])]
        if iterations != [1]:
            faults.append(f"{row['figure']}: ran {iterations} iterations, so its ratio cannot be checked")
            continue
        expected = row["value"] / row["anchor_value"]
        if row["ratio"] is None or abs(row["ratio"] - expected) > 1e-6 * max(abs(expected), 1e-9):
            faults.append(f"{row['figure']}: {fig.paired_ratio[1]} is {format_ratio(row['ratio'])}, but "
                          f"{fig.source[1]} over {fig.anchor[1]} is {format_ratio(expected)}")
    return faults


def run_program(program, args, env, raw_file, failed=None):
    cmd = [str(program), "--benchmark_format=json"] + args
    print(f"== {program} {' '.join(args)}", file=sys.stderr, flush=True)
    done = subprocess.run(cmd, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    if raw_file:
        raw_file.write_text(done.stdout)
    # Google Benchmark ends well but writes nothing when the filter leaves none of a program's benchmarks.
    if "Failed to match any benchmarks" in done.stderr:
        return []
    if done.returncode != 0:
        print(f"{program.name} failed (status {done.returncode}):\n{done.stderr[-2000:]}", file=sys.stderr)
        if failed is not None:
            failed.append((program.name, f"exited with status {done.returncode}"))
    try:
        return json.loads(done.stdout).get("benchmarks", [])
    except json.JSONDecodeError:
        print(f"{program.name}: no JSON on its output", file=sys.stderr)
        return []


def format_value(value, unit):
    if value is None:
        return "-"
    if abs(value) >= 100 or unit == "":
        return f"{value:,.0f}"
    return f"{value:.3g}" if abs(value) < 10 else f"{value:.1f}"


def format_ratio(ratio):
    """Two decimals, or two significant digits for a ratio too small to show in two decimals."""
    if ratio is None:
        return "-"
    return f"{ratio:.2f}" if ratio == 0 or abs(ratio) >= 0.1 else f"{ratio:.2g}"


def divide(value, by):
    return value / by if value is not None and by not in (None, 0) and value >= 0 else None


def build_rows(measured, before=None):
    rows = []
    for fig in figures():
        bench, what = fig.source
        value = measured.value(bench, what, fig.unit)
        anchor = measured.value(fig.anchor[0], fig.anchor[1], fig.unit) if fig.anchor else None
        if fig.paired_ratio:
            ratio = measured.value(fig.paired_ratio[0], fig.paired_ratio[1], "")
        else:
            ratio = divide(value, anchor) if fig.ratio else None
        status = ""
        if value is None or value < 0:
            status = "missing: " + measured.errors.get(bench, "not measured") if value is None else "not reached"
        elif fig.target:
            op, limit = fig.target
            met = value <= limit if op == "<=" else value >= limit
            status = ("met" if met else "MISSED") + f" ({op} {limit:,} {fig.unit})".replace(" )", ")")
        elif fig.ratio_target is not None and ratio is not None:
            met = ratio <= fig.ratio_target + 1e-9
            status = ("met" if met else "MISSED") + f" (ratio <= {fig.ratio_target:g})"
        row = {"figure": fig.label, "value": value, "unit": fig.unit,
               "spread_percent": measured.spread(bench, what, fig.unit), "anchor": fig.anchor_label or None,
               "anchor_value": anchor, "ratio": ratio, "target": status or None, "benchmark": bench, "metric": what}
        if before is not None:
            row["before"] = before.value(bench, what, fig.unit)
            row["to_before"] = divide(value, row["before"])
        rows.append(row)
    return rows


def print_table(rows, out):
    against = "before" in rows[0]
    header = ["figure", "value", "unit", "spread", "anchor", "anchor value", "ratio"]
    header += ["before", "to before", "target"] if against else ["target"]
    right = {1, 3, 5, 6, 7, 8} if against else {1, 3, 5, 6}
    lines = []
    for r in rows:
        line = [r["figure"], format_value(r["value"], r["unit"]), r["unit"],
                f"{r['spread_percent']:.0f}%" if r["spread_percent"] is not None else "-", r["anchor"] or "-",
                format_value(r["anchor_value"], r["unit"]), format_ratio(r["ratio"])]
        if against:
            line += [format_value(r["before"], r["unit"]), format_ratio(r["to_before"])]
        lines.append(line + [r["target"] or ""])
    widths = [max(len(header[i]), *(len(line[i]) for line in lines)) for i in range(len(header))]
    def fmt(cells):
        return "  ".join(c.rjust(w) if i in right else c.ljust(w) for i, (c, w) in enumerate(zip(cells, widths)))
    print(fmt(header).rstrip(), file=out)
    print("  ".join("-" * w for w in widths), file=out)
    for line in lines:
        print(fmt(line).rstrip(), file=out)


def find_programs(build, what):
    """The build's benchmark programs by their path under it, and the assets they run on."""
    if not build.is_dir():
        sys.exit(f"report.py: {what} {build}: not a directory")
    programs = {p.relative_to(build).as_posix(): p
                for p in sorted(build.glob("bench/*/bench_*")) if p.is_file() and os.access(p, os.X_OK)}
    if not programs:
        sys.exit(f"report.py: no benchmark programs under {build}/bench (build first: ./run bench builds them)")
    assets = os.environ.get("ZV_ASSETS") or str((build / "assets").resolve())
    if not (Path(assets) / "ipad" / "main.plist").is_file():
        sys.exit(f"report.py: no generated assets at {assets} (ipad/main.plist is missing); build the project first")
    return programs, assets


def program_args(options, program_name, repetitions):
    args = []
    if repetitions > 1:
        args += ["--benchmark_enable_random_interleaving=true", f"--benchmark_repetitions={repetitions}"]
    # A benchmark that sets its own repetitions reports only their median and spread.
    args.append("--benchmark_report_aggregates_only=true")
    if options.smoke:
        args.append(f"--benchmark_min_time={SMOKE_MIN_TIME}")
    elif options.quick:
        args.append(f"--benchmark_min_time={QUICK_MIN_TIME}")
    if options.filter:
        args.append(f"--benchmark_filter={options.filter}")
    elif options.quick and program_name in QUICK_EXCLUDE:
        args.append(f"--benchmark_filter={QUICK_EXCLUDE[program_name]}")
    return args


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default="build/default", help="the build directory (default build/default)")
    parser.add_argument("--quick", action="store_true", help="one short repetition of each benchmark")
    parser.add_argument("--smoke", action="store_true",
                        help="each benchmark one iteration; fail on a failed program, a missing row or a wrong ratio")
    parser.add_argument("--json", metavar="FILE", help="also write the table as JSON to FILE")
    parser.add_argument("--raw", metavar="DIR", help="keep each program's Google Benchmark JSON in DIR")
    parser.add_argument("--filter", metavar="REGEX", help="only the benchmarks matching (Google Benchmark's filter)")
    parser.add_argument("--against", metavar="OLD_BUILD",
                        help="also measure this older build, in alternating rounds with the first")
    options = parser.parse_args()
    if options.smoke and (options.quick or options.against):
        parser.error("--smoke runs each program once on its own: not with --quick or --against")

    build = Path(options.build)
    programs, assets = find_programs(build, "--build")
    old_programs, old_assets = find_programs(Path(options.against), "--against") if options.against else ({}, None)
    if options.against and Path(options.against).resolve() == build.resolve():
        sys.exit(f"report.py: --against {options.against} is the build measured itself")
    env = {**os.environ, "ZV_ASSETS": assets}
    if options.smoke:
        env["ZV_BENCH_SMOKE"] = "1"  # benchmarks that run for seconds of real time run for one
    old_env = {**os.environ, "ZV_ASSETS": old_assets} if old_assets else None
    # A bad output path is found now, not after minutes of measuring.
    if options.json:
        try:
            with open(options.json, "a"):
                pass
        except OSError as error:
            sys.exit(f"report.py: --json {options.json}: {error.strerror}")
    raw_dir = Path(options.raw) if options.raw else None
    if raw_dir:
        try:
            raw_dir.mkdir(parents=True, exist_ok=True)
        except OSError as error:
            sys.exit(f"report.py: --raw {raw_dir}: {error.strerror}")

    cores = len(os.sched_getaffinity(0))
    cpus = os.cpu_count() or cores
    repetitions = QUICK_REPETITIONS if options.quick or options.smoke else REPETITIONS
    failed = []
    loads = [os.getloadavg()[0]]
    started = time.monotonic()
    measured, before = Measured(), (Measured() if options.against else None)
    if not options.against:
        for program in programs.values():
            raw = raw_dir / f"{program.name}.json" if raw_dir else None
            measured.add(run_program(program, program_args(options, program.name, repetitions), env, raw, failed))
            loads.append(os.getloadavg()[0])
    else:
        # One repetition a round, so that each round of one build sits right beside the other's.
        sides = [("new", programs, env, measured), ("old", old_programs, old_env, before)]
        for round_ in range(repetitions):
            for name in programs:
                for side, side_programs, side_env, side_measured in (sides if round_ % 2 == 0 else sides[::-1]):
                    program = side_programs.get(name)
                    if not program:
                        continue
                    raw = raw_dir / f"{side}-{round_ + 1}-{program.name}.json" if raw_dir else None
                    side_measured.add(run_program(program, program_args(options, program.name, 1), side_env, raw))
                    loads.append(os.getloadavg()[0])
    rows = build_rows(measured, before)

    print()
    if options.against:
        print(f"Zoomvale benchmarks against {options.against}: {len(programs)} programs, {repetitions} round(s), "
              f"each running every program of both builds one after the other, the first of the two alternating; "
              f"medians over the rounds (spread: coefficient of variation over them); {cores} of {cpus} CPUs; "
              f"{time.monotonic() - started:.0f} s; assets {assets} and {old_assets}")
    else:
        print(f"Zoomvale benchmarks: {len(programs)} programs, {repetitions} repetition(s) each, interleaved; "
              f"medians (spread: coefficient of variation over the repetitions); {cores} of {cpus} CPUs; "
              f"{time.monotonic() - started:.0f} s; assets {assets}")
    print_table(rows, sys.stdout)
    peak_load = max(loads)
    # Past half the machine, other work is likely on the cores measured too.
    busy = peak_load > max(1.5, 0.5 * cpus)
    if busy:
        print(f"\nWARNING: the load average reached {peak_load:.1f} on {cpus} CPUs during the run: other work "
              f"competed for the cores, so times (wall times most) are higher than on an idle machine.")
    missed = [r["figure"] for r in rows if r["target"] and r["target"].startswith("MISSED")]
    if missed:
        print(f"\n{len(missed)} target(s) missed: " + "; ".join(missed))
    faults = smoke_faults(rows, measured, failed) if options.smoke else []
    if options.smoke:  # one iteration says nothing of a target
        for row in rows:
            if row["target"] and row["target"].startswith(("met", "MISSED")):
                row["target"] = None
    if faults:
        print(f"\nThe smoke run found {len(faults)} fault(s):\n  " + "\n  ".join(faults))
    if options.json:
        Path(options.json).write_text(json.dumps({
            "cores": cores, "cpus": cpus, "repetitions": repetitions, "quick": options.quick,
            "against": options.against, "load_average_peak": peak_load, "load_warning": busy, "assets": assets,
            "rows": rows}, indent=2) + "\n")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
