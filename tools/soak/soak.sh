#!/bin/sh
# Soak run: the autoplay driver plays LEVELS levels in a row in the fast
# headless mode on a fresh data directory; at every level start the game
# writes its resident memory and texture counts (--stats). Prints a short
# table of the curve; the whole series stays in OUT.
# usage: soak.sh ZOOMVALE ASSETS [LEVELS] [OUT]
set -eu
exe="$1"
assets="$2"
levels="${3:-300}"
out="${4:-soak.tsv}"
case "$levels" in ''|*[!0-9]*|0) echo "soak: \"$levels\" is not a number of levels above 0" >&2; exit 2 ;; esac

data=$(mktemp -d /tmp/zoomvale-soak-XXXXXX)
pid=""
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
  rm -rf "$data"
}
trap cleanup EXIT INT TERM

start=$(date +%s)
"$exe" --headless --no-render --autoplay --endless --seed 1 --assets "$assets" --data-dir "$data" --stats "$out" \
  >/dev/null 2>"$data/stderr" &
pid=$!
# The start of level LEVELS + 1 closes the last level of the series.
while :; do
  lines=0
  [ -f "$out" ] && lines=$(wc -l <"$out")
  started=$((lines > 0 ? lines - 1 : 0))
  [ "$started" -gt "$levels" ] && break
  if ! kill -0 "$pid" 2>/dev/null; then
    echo "soak: the game ended after $started level starts:" >&2
    cat "$data/stderr" >&2
    exit 1
  fi
  sleep 0.5
done
kill "$pid"
wait "$pid" 2>/dev/null || true
pid=""
seconds=$(($(date +%s) - start))

echo "$levels levels in $seconds s ($out)"
awk -v levels="$levels" -F '\t' '
  NR == 1 { next }
  $1 > levels { next }
  { rss[$1] = $4; cached[$1] = $5; live[$1] = $6; level[$1] = $2; n = $1 }
  END {
    printf "%6s %6s %10s %16s %14s\n", "start", "level", "rss_kb", "cached_textures", "live_textures"
    split("1 2 3 5 10 20 30 50 100 150 200 250 300", at, " ")
    for (i = 1; i in at; i++) {
      k = at[i] + 0
      if (k <= n) printf "%6d %6d %10d %16d %14d\n", k, level[k], rss[k], cached[k], live[k]
    }
    if (n > 10) {
      lo = hi = rss[11]
      for (k = 11; k <= n; k++) { if (rss[k] < lo) lo = rss[k]; if (rss[k] > hi) hi = rss[k] }
      printf "from start 11 to %d: resident memory %d..%d kB (spread %d kB), live textures %d..%d\n", n, lo, hi, hi - lo, minLive(11, n), maxLive(11, n)
    }
  }
  function minLive(a, b,   k, m) { m = live[a]; for (k = a; k <= b; k++) if (live[k] < m) m = live[k]; return m }
  function maxLive(a, b,   k, m) { m = live[a]; for (k = a; k <= b; k++) if (live[k] > m) m = live[k]; return m }
' "$out"
