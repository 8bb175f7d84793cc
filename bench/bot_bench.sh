#!/usr/bin/env bash
# The autopilot through the whole game: start-up, the track's scene, the race, the JSON
# line; for each track id given, race seconds per second of wall time, with start-up and
# from the start light on (the game runs on one core).
#   bench/bot_bench.sh RIDGELINE_BINARY ID...
set -u
binary=$1
shift
work=$(mktemp -d "${TMPDIR:-/tmp}/ridgeline-botbench.XXXXXX")
trap 'rm -rf "$work"' EXIT
for id in "$@"; do
  start=$(date +%s.%N)
  "$binary" --headless --bot --track "$id" --seed 1 --data-dir "$work/$id" >"$work/$id.log" 2>&1
  line=$(grep -m1 '^{"track"' "$work/$id.log")
  end=$(date +%s.%N)
  race=$(echo "$line" | sed -n 's/.*"raceTimeMs":\([0-9]*\).*/\1/p')
  echo "$line" | grep -q '"finished":true' || echo "track $id: not finished: $line"
  awk -v id="$id" -v race="${race:-0}" -v s="$start" -v e="$end" \
    'BEGIN { w = e - s; printf "track %s: %.1f s of race in %.2f s of wall time (start-up included): %.0fx real time\n", id, race / 1000, w, race / 1000 / w }'
  grep -m1 "Bot: .* real time" "$work/$id.log" | sed "s/^[A-Z]* *Bot: /track $id, the race alone: /"
done
