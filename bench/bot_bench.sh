#!/usr/bin/env bash
# The autopilot through the whole game: start-up, the track's scene, the race, the JSON
# line; for each track id given, race seconds per second of wall time, with start-up and
# from the start light on (the game runs on one core). Each track runs RUNS times (default
# 5); the median of each figure is printed, as this machine's other load makes single
# runs vary by half.
#   bench/bot_bench.sh RIDGELINE_BINARY ID...        (RUNS=N in the environment)
set -u
binary=$1
shift
runs=${RUNS:-5}
work=$(mktemp -d "${TMPDIR:-/tmp}/ridgeline-botbench.XXXXXX")
trap 'rm -rf "$work"' EXIT
median() { sort -n | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2}'; }
for id in "$@"; do
  : >"$work/whole" && : >"$work/alone"
  for run in $(seq "$runs"); do
    start=$(date +%s.%N)
    "$binary" --headless --bot --track "$id" --seed 1 --data-dir "$work/$id-$run" >"$work/$id.log" 2>&1
    end=$(date +%s.%N)
    line=$(grep -m1 '^{"track"' "$work/$id.log")
    echo "$line" | grep -q '"finished":true' || echo "track $id: not finished: $line"
    race=$(echo "$line" | sed -n 's/.*"raceTimeMs":\([0-9]*\).*/\1/p')
    awk -v race="${race:-0}" -v s="$start" -v e="$end" 'BEGIN { print race / 1000 / (e - s) }' >>"$work/whole"
    sed -n 's/.*Bot: .* \([0-9]*\)x real time.*/\1/p' "$work/$id.log" | head -n 1 >>"$work/alone"
    rm -rf "${work:?}/$id-$run"
  done
  printf "track %s, %s s of race, median of %d runs: %.0fx real time with start-up, %.0fx for the race alone\n" \
    "$id" "$(awk -v r="${race:-0}" 'BEGIN { printf "%.1f", r / 1000 }')" "$runs" "$(median <"$work/whole")" \
    "$(median <"$work/alone")"
done
