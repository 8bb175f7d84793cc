#!/usr/bin/env bash
# The autopilot plays every track of one pack in the real game (headless, normal start-up,
# a fresh data folder each).
#  - The default car, seed 1, must finish each track; the pack's first track is played
#    twice with seed 7 and must give the same result and the same final car position.
#  - One car of every body type of the vehicle table (the first car of each "Type") drives
#    with two seeds (1 and 2). To keep the check's cost small, these runs are shared out
#    over the pack's tracks in turn: every body type meets the pack with both seeds, each
#    seed on a different track where the pack has more than one.
# Every run, the default car's included, fails the check on a death that is not fair. The
# game logs each death as "Car died: cause=CAUSE at X Y by OBJECT"; the fair causes are
# roof (the cabin met the ground), pit (a pit floor), cliff (a cliff's trap below the rim,
# reached by going over the edge) and hazard (a trap object, still or moving). Anything
# else (rim: a cliff trap caught a car still on the road) fails, naming track, car, seed,
# position and cause. A body-type run need not finish: a car may be too slow for a climb
# or give up after --bot-timeout; that is not a failure unless it died unfairly.
#   bot_tracks.sh RIDGELINE_BINARY TRACKS_JSON PACK
# Prints one line of figures per run (the bot's JSON line).
set -u
if [ $# -ne 3 ]; then
  echo "usage: $0 RIDGELINE_BINARY TRACKS_JSON PACK" >&2
  exit 2
fi
binary=$1
tracks=$2
pack=$3
[ -x "$binary" ] || { echo "game binary not found: $binary" >&2; exit 1; }
binary=$(cd "$(dirname "$binary")" && pwd)/$(basename "$binary")
vehicles=$(dirname "$tracks")/Vehicles.json
[ -f "$vehicles" ] || { echo "vehicle table not found: $vehicles" >&2; exit 1; }

default_car=1
# Race seconds before a body-type run gives up: every track takes well under a minute.
type_timeout=120
# Game processes at once (the test reserves this many processors).
slots=4

ids=$(sed -n "s/.*\"Id\": \([0-9]*\), \"Pack\": $pack,.*/\1/p" "$tracks")
[ -n "$ids" ] || { echo "pack $pack has no tracks in $tracks" >&2; exit 1; }
# The first car of each body type, the default car's type left out (its car runs anyway).
type_cars=$(grep -o '"Id": [0-9]*, "_name": "[^"]*", "Type": "[A-Z_]*"' "$vehicles" |
  sed 's/"Id": \([0-9]*\),.*"Type": "\([A-Z_]*\)"/\2 \1/' | awk '!seen[$1]++ { print $2 }' |
  grep -vx "$default_car")
[ -n "$type_cars" ] || { echo "no body types in $vehicles" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/ridgeline-bot.XXXXXX")
trap 'rm -rf "$work"' EXIT

# play NAME ID SEED ARGS...: one run in the background; its log lands in NAME.log.
play() {
  local out=$1 id=$2 seed=$3
  shift 3
  while [ "$(jobs -rp | wc -l)" -ge "$slots" ]; do wait -n; done
  mkdir -p "$work/data-$out"
  (cd "$work" && timeout 300 "$binary" --headless --bot --track "$id" --seed "$seed" \
     --data-dir "$work/data-$out" "$@" >"$work/$out.log" 2>&1
   echo $? >"$work/$out.rc") &
}

runs=()
for id in $ids; do
  play "$id" "$id" 1
  runs+=("$id:$id:$default_car:1")
done
first=$(echo "$ids" | head -n 1)
play repeat-a "$first" 7
play repeat-b "$first" 7
# Body-type runs, shared out over the tracks in turn: seed 1 for every type, then seed 2.
track_list=($ids)
n=0
for seed in 1 2; do
  for car in $type_cars; do
    id=${track_list[$((n % ${#track_list[@]}))]}
    play "car$car-seed$seed" "$id" "$seed" --vehicle "$car" --bot-timeout "$type_timeout"
    runs+=("car$car-seed$seed:$id:$car:$seed")
    n=$((n + 1))
  done
done
wait

failed=0
for run in "${runs[@]}"; do
  IFS=: read -r out id car seed <<<"$run"
  line=$(grep -m1 '^{"track"' "$work/$out.log")
  unfair=$(grep -o 'Car died: cause=.*' "$work/$out.log" | grep -v -E 'cause=(roof|pit|cliff|hazard) ' | sort | uniq -c)
  if [ -z "$line" ]; then
    echo "track $id car $car seed $seed: no result line (exit $(cat "$work/$out.rc" 2>/dev/null))"
    tail -n 5 "$work/$out.log"
    failed=1
    continue
  fi
  echo "$line"
  if [ -n "$unfair" ]; then
    echo "$unfair" | sed "s/^ *\([0-9]*\) Car died: cause=\([^ ]*\) at \(.*\) by \(.*\)/track $id car $car seed $seed: unfair death (\2) at \3 by \4, \1 times/"
    failed=1
  fi
  if [ "$car" = "$default_car" ] && [[ $line != *'"finished":true'* ]]; then
    echo "track $id: the default car did not finish"
    grep -m3 "Autopilot: car lost" "$work/$out.log"
    failed=1
  fi
done

result() { grep -m1 -e '^{"track"' "$work/$1.log"; grep -m1 'Bot: final car position' "$work/$1.log" | sed 's/^[A-Z]* *//'; }
a=$(result repeat-a)
b=$(result repeat-b)
if [ -z "$a" ] || [ "$a" != "$b" ]; then
  echo "track $first with seed 7 differs between two runs:"
  echo "  $a"
  echo "  $b"
  failed=1
else
  echo "track $first twice with seed 7: the same result and final position"
fi
exit $failed
