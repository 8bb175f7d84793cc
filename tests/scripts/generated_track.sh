#!/usr/bin/env bash
# The autopilot on the endless generated track (9999), twice with one seed into two fresh
# data folders: both runs must print the same line, the track must have regenerated at
# least MIN_REGENS times ahead of the car, and the built ground must meet exactly at every
# seam the run passed (seamGap, the widest step between two pieces' meshes, in world units).
# Deaths are answered with respawns (a new random layout from the start), as a player would.
#   generated_track.sh RIDGELINE_BINARY [SEED] [MIN_REGENS] [METRES]
set -u
if [ $# -lt 1 ] || [ $# -gt 4 ]; then
  echo "usage: $0 RIDGELINE_BINARY [SEED] [MIN_REGENS] [METRES]" >&2
  exit 2
fi
binary=$1
seed=${2:-3}
min_regens=${3:-20}
metres=${4:-180}
[ -x "$binary" ] || { echo "game binary not found: $binary" >&2; exit 1; }
binary=$(cd "$(dirname "$binary")" && pwd)/$(basename "$binary")

work=$(mktemp -d "${TMPDIR:-/tmp}/ridgeline-generated.XXXXXX")
trap 'rm -rf "$work"' EXIT

play() {
  mkdir -p "$work/data-$1"
  (cd "$work" && "$binary" --headless --bot --track 9999 --seed "$seed" --bot-respawns --bot-distance "$metres" \
     --bot-timeout 900 --data-dir "$work/data-$1" >"$work/$1.out" 2>"$work/$1.err"
   echo $? >"$work/$1.rc") &
}
play a
play b
wait

fail=0
for run in a b; do
  rc=$(cat "$work/$run.rc")
  line=$(grep '^{' "$work/$run.out" | tail -n 1)
  echo "run $run: $line"
  if [ "$rc" != 0 ] || [ -z "$line" ]; then
    echo "run $run exited $rc without a result" >&2
    tail -n 20 "$work/$run.out" "$work/$run.err" >&2
    fail=1
    continue
  fi
  regens=$(sed -n 's/.*"regenerations":\([0-9]*\).*/\1/p' <<<"$line")
  gap=$(sed -n 's/.*"seamGap":\([0-9.]*\).*/\1/p' <<<"$line")
  if [ "${regens:-0}" -lt "$min_regens" ]; then
    echo "run $run: only ${regens:-0} regenerations, $min_regens wanted" >&2
    fail=1
  fi
  if ! awk -v g="${gap:-1}" 'BEGIN { exit !(g < 0.001) }'; then
    echo "run $run: the ground steps ${gap:-?} at a seam" >&2
    fail=1
  fi
  if grep -q 'cause=rim' "$work/$run.out"; then
    echo "run $run: a car on the road met a cliff's trap:" >&2
    grep 'cause=rim' "$work/$run.out" >&2
    fail=1
  fi
done
if [ "$fail" = 0 ] && [ "$(grep '^{' "$work/a.out" | tail -n 1)" != "$(grep '^{' "$work/b.out" | tail -n 1)" ]; then
  echo "two runs with seed $seed ended differently" >&2
  fail=1
fi
grep -h 'Car died' "$work/a.out" | head -n 20
exit $fail
