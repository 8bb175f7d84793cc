#!/usr/bin/env bash
# The endless generated track under the autopilot for a long run in one process (default
# 1800 s of game time, respawning after deaths): every frame's main-thread CPU time, the
# frames in which a regeneration happened against the ordinary ones, and the process's
# resident memory after the first minute and at the end. Prints the bot's two lines and
# the verdicts: memory at the end within 5 % of the first minute's, the slowest frame
# against 3x the median, the slowest regeneration frame against 4 ms.
#   bench/generated_track_bench.sh RIDGELINE_BINARY [SECONDS] [SEED]
set -u
binary=$1
seconds=${2:-1800}
seed=${3:-1}
work=$(mktemp -d "${TMPDIR:-/tmp}/ridgeline-generatedbench.XXXXXX")
trap 'rm -rf "$work"' EXIT
start=$(date +%s.%N)
"$binary" --headless --bot --track 9999 --seed "$seed" --bot-respawns --bot-timeout "$seconds" --bot-frame-stats \
  --data-dir "$work/data" >"$work/out" 2>"$work/err" || { echo "the run failed:"; tail -n 5 "$work/out" "$work/err"; exit 1; }
end=$(date +%s.%N)
result=$(grep '^{"track"' "$work/out" | tail -n 1)
stats=$(grep '^{"frames"' "$work/out" | tail -n 1)
echo "$result"
echo "$stats"
field() { sed -n "s/.*\"$1\":\([0-9.]*\).*/\1/p" <<<"$2"; }
awk -v s="$start" -v e="$end" -v t="$seconds" 'BEGIN { printf "%.0f s of game time in %.1f s of wall time\n", t, e - s }'
awk -v m1="$(field rssAfterMinuteKiB "$stats")" -v m2="$(field rssEndKiB "$stats")" \
  'BEGIN { printf "memory: %d KiB after the first minute, %d KiB at the end (%+.1f %%, aim within 5 %%)\n", m1, m2, (m2 - m1) * 100 / m1 }'
awk -v med="$(field medianMs "$stats")" -v max="$(field maxMs "$stats")" -v p="$(field p999Ms "$stats")" \
  'BEGIN { printf "frames: median %.3f ms, 99.9th %.3f ms, slowest %.3f ms = %.1fx the median (aim under 3x)\n", med, p, max, max / med }'
awk -v med="$(field ordinaryMedianMs "$stats")" -v rmed="$(field regenMedianMs "$stats")" -v rmax="$(field regenMaxMs "$stats")" \
  -v n="$(field regenFrames "$stats")" \
  'BEGIN { printf "regeneration frames: %d, median %.3f ms, slowest %.3f ms (aim under 4 ms); ordinary median %.3f ms\n", n, rmed, rmax, med }'
echo "deaths: $(grep -c 'Car died' "$work/out")"
