#!/bin/sh
# The autoplay driver plays all thirty levels headless and fast, from a fresh
# data directory: a trace, a screenshot every few seconds of game time, the
# replays the game saves of every try, one line a level and a total line.
# usage: headless-demo.sh ZOOMVALE ASSETS [zoomvale options...]
set -eu
game="$1"
assets="$2"
shift 2

SHOT_EVERY=5          # seconds of game time between screenshots
MAX_SECONDS=3600      # game time before the run is cut short (the driver needs about 2,100 s)

out=$(mktemp -d "${TMPDIR:-/tmp}/zoomvale-demo-XXXXXX")
mkdir "$out/shots"
script="$out/screenshots.txt"
i=1
while [ $((i * SHOT_EVERY)) -le $MAX_SECONDS ]; do
  printf 'wait %ss\nscreenshot %s/shots/%04d.png\n' "$SHOT_EVERY" "$out" "$i"
  i=$((i + 1))
done >"$script"

echo "The autoplay driver plays all thirty levels headless; the report comes when it is done (about a minute)."
start=$(date +%s)
status=0
"$game" --headless --no-render --autoplay --assets "$assets" --data-dir "$out/data" \
  --script "$script" --trace "$out/trace.jsonl" "$@" || status=$?
wall=$(( $(date +%s) - start ))
if [ ! -s "$out/trace.jsonl" ]; then
  # The game refused its options and said why; nothing to report.
  rm -rf "$out"
  exit "$status"
fi

# One line a level from the driver's trace events (JSON Lines, one event a line).
best=$(find "$out/data/replays" -name 'level-*-best.zvreplay' 2>/dev/null | wc -l)
awk -v shots="$(ls "$out/shots" | wc -l)" -v best="$best" -v wall="$wall" -v out="$out" '
  function value(name,   m) {
    if (!match($0, "\"" name "\":[^,}]*")) return ""
    m = substr($0, RSTART + length(name) + 3, RLENGTH - length(name) - 3)
    return m
  }
  /"type":"autoplay"/ {
    cleared = value("cleared") == "true"
    printf "level %2d  %-7s  %3d s of %3d  coins %3d  rockets %d/%d  stars %d\n", value("level"),
           cleared ? "cleared" : "failed", value("seconds"), value("allowed"), value("coins"),
           value("rockets"), value("rocketsTotal"), value("stars")
    tries++; seconds += value("seconds"); coins += value("coins")
    if (cleared) { levels++; stars += value("stars"); rockets += value("rockets"); total += value("rocketsTotal") }
  }
  END {
    printf "total: %d of 30 levels cleared in %d tries, %d s of play, %d coins, rockets %d/%d, %d stars (%d s of wall time)\n",
           levels, tries, seconds, coins, rockets, total, stars, wall
    printf "trace, %d screenshots, the progress store and %d best-clear replays (data/replays/) in %s\n", shots, best, out
  }' "$out/trace.jsonl"
exit "$status"
