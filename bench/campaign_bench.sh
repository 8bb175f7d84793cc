#!/usr/bin/env bash
# The campaign autopilot through the whole game, from an empty data folder: N races
# (default 40, every hand-made track) played through the menus, as a multiple of the real
# time of the races it plays (race seconds per second of wall time, start-up included;
# the game runs on one core). Prints the campaign's last line and the figure; RUNS=N
# (default 1) runs it N times and prints the median.
#   bench/campaign_bench.sh RIDGELINE_BINARY [RACES]       (RUNS=N in the environment)
set -u
binary=$1
races=${2:-40}
runs=${RUNS:-1}
work=$(mktemp -d "${TMPDIR:-/tmp}/ridgeline-campaignbench.XXXXXX")
trap 'rm -rf "$work"' EXIT
median() { sort -n | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2}'; }
: >"$work/figures"
for run in $(seq "$runs"); do
  start=$(date +%s.%N)
  "$binary" --headless --bot --campaign "$races" --seed 1 --data-dir "$work/data-$run" >"$work/out" 2>"$work/err"
  rc=$?
  end=$(date +%s.%N)
  [ $rc -eq 0 ] || { echo "run $run: the campaign exited $rc: $(tail -n 1 "$work/err")"; continue; }
  last=$(tail -n 1 "$work/out")
  echo "$last"
  race=$(echo "$last" | sed -n 's/.*"raceSeconds":\([0-9.]*\).*/\1/p')
  awk -v race="${race:-0}" -v s="$start" -v e="$end" 'BEGIN { print race / (e - s) }' >>"$work/figures"
  rm -rf "${work:?}/data-$run"
done
[ -s "$work/figures" ] || exit 1
printf "campaign of %d races, median of %d run(s): %.0fx real time, start-up included\n" "$races" "$runs" \
  "$(median <"$work/figures")"
