#!/usr/bin/env python3
"""An x86-64 replay watched by the emulated arm64 game: this machine's build
plays level 1 in the fast mode and saves the try; the arm64 game watches it.
Box2D's arm64 library rounds differently, so the watch must say so in one
line and show the recorded path as the car, ending with status 0; with
--check-path it plays the inputs through arm64's physics and reports the
first frame where the path departs, which this test prints, not fails on."""
import argparse
import os
import subprocess
import sys
import tempfile


def run(args, what):
    done = subprocess.run(args, capture_output=True, text=True, timeout=600)
    if done.returncode != 0:
        sys.exit(f"{what}: {' '.join(args)}: exit status {done.returncode}\n{done.stderr}")
    return done


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--emulator", required=True)
    parser.add_argument("--arm64", required=True)
    parser.add_argument("--native", required=True)
    parser.add_argument("--assets", required=True)
    args = parser.parse_args()
    with tempfile.TemporaryDirectory(prefix="zoomvale-cross-replay-") as workdir:
        data = os.path.join(workdir, "data")
        run([args.native, "--headless", "--no-render", "--autoplay", "--seed", "42", "--frames", "2600",
             "--data-dir", data, "--assets", args.assets], "recording on this machine")
        replay = os.path.join(data, "replays", "level-01-best.zvreplay")
        if not os.path.isfile(replay):
            sys.exit(f"no replay of level 1 was saved in {data}")
        arm64 = [args.emulator, args.arm64, "--headless", "--no-render", "--assets", args.assets]
        shown = run(arm64 + ["--watch", replay], "watching on arm64")
        lines = shown.stderr.splitlines()
        if len(lines) != 1 or "it was recorded on x86_64, this is aarch64" not in lines[0]:
            sys.exit(f"expected one line saying where the replay was made, got:\n{shown.stderr}")
        if "the car was shown on its recorded path" not in shown.stdout:
            sys.exit(f"the watch did not show the recorded path:\n{shown.stdout}")
        checked = run(arm64 + ["--watch", replay, "--check-path"], "watching through arm64's physics")
        print("arm64, shown:   " + shown.stdout.strip())
        print("arm64, checked: " + checked.stdout.strip())
        for line in checked.stderr.splitlines():
            print("arm64, checked: " + line)


if __name__ == "__main__":
    main()
