#!/usr/bin/env bash
# Every goal of every track of one pack is reached by some autopilot run in the real game
# (headless, a fresh data folder each): a TIMING goal by a plain run with the default car or
# else the tutorial-reward car (the quickest car every player of these packs has), a VEHICLE
# goal by a finishing run with that car, a flip goal by a goal-chasing run with the small
# reward car (the one that turns quickest in the air). On the tutorial packs every goal
# must fall to the default car, the one car a player surely has there. A flip goal the run
# chasing all goals misses is tried again on its own. The first track's chase (or its
# plain run, on a track without flip goals) is run twice with one seed and must end alike.
# Prints a table of what each goal needed.
#   bot_goals.sh RIDGELINE_BINARY TRACKS_JSON PACK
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

# The cars every player of the regular packs has: the default car, the small car given
# after the second pack and the car given after the third.
default_car=1
flip_car=2
quick_car=19
if [ "$pack" -le 3 ]; then
  flip_car=$default_car
  quick_car=$default_car
fi
# A goal-chasing run gives up after this many seconds of race (a plain one after the
# game's default): one that cannot finish still keeps the goals it reached on the way.
chase_timeout=120

ids=$(sed -n "s/.*\"Id\": \([0-9]*\), \"Pack\": $pack,.*/\1/p" "$tracks")
[ -n "$ids" ] || { echo "pack $pack has no tracks in $tracks" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/ridgeline-goals.XXXXXX")
trap 'rm -rf "$work"' EXIT

# field ID KEY: one value of the track's record.
field() { sed -n "s/.*\"Id\": $1, .*\"$2\": \"\{0,1\}\([A-Z_0-9]*\)\"\{0,1\},.*/\1/p" "$tracks"; }

# play NAME ID ARGS...: one run; its JSON line lands in NAME.json (empty when it broke)
# and the car's final position in NAME.end.
play() {
  local name=$1 id=$2
  shift 2
  mkdir -p "$work/data-$name"
  (cd "$work" && timeout 300 "$binary" --headless --bot --track "$id" --seed 1 --data-dir "$work/data-$name" "$@" \
     >"$work/$name.log" 2>&1)
  grep -m1 '^{"track"' "$work/$name.log" >"$work/$name.json"
  grep -m1 'Bot: final car position' "$work/$name.log" | sed 's/^[A-Z]* *//' >"$work/$name.end"
  rm -f "$work/$name.log"
}

# goal NAME INDEX: true when run NAME reached goal INDEX (0-2).
goal() {
  local line
  line=$(cat "$work/$1.json" 2>/dev/null)
  [ -n "$line" ] || return 1
  local flags=${line##*\"goals\":[}
  flags=${flags%%]*}
  IFS=, read -r -a g <<<"$flags"
  [ "${g[$2]}" = true ]
}
value() { sed -n "s/.*\"$2\":\([a-z0-9]*\).*/\1/p" "$work/$1.json" 2>/dev/null; }
seconds() { local ms; ms=$(value "$1" raceTimeMs); [ -n "$ms" ] && printf '%d.%d s' $((ms / 1000)) $((ms % 1000 / 100)); }

keys=(First Second Third)
is_spin() { [[ $1 == *SPIN* ]]; }
has_spin() { local i; for i in 0 1 2; do is_spin "$(field "$1" "${keys[$i]}GoalType")" && return 0; done; return 1; }

# Round one, all side by side: a plain run with the default car and with each goal's car,
# and one run chasing all the flip goals where there are any; the first track's chase (or
# plain run) once more, to match.
first=$(echo "$ids" | head -n 1)
if has_spin "$first"; then
  twin="$first-chase"
  play repeat "$first" --vehicle "$flip_car" --bot-flips goals --bot-timeout "$chase_timeout" &
else
  twin="$first-car$default_car"
  play repeat "$first" &
fi
for id in $ids; do
  play "$id-car$default_car" "$id" &
  for i in 0 1 2; do
    if [ "$(field "$id" "${keys[$i]}GoalType")" = VEHICLE ]; then
      car=$(field "$id" "${keys[$i]}GoalValue")
      [ "$car" = "$default_car" ] || play "$id-car$car" "$id" --vehicle "$car" &
    fi
  done
  if has_spin "$id"; then
    play "$id-chase" "$id" --vehicle "$flip_car" --bot-flips goals --bot-timeout "$chase_timeout" &
  fi
done
wait

# Round two: the quicker car where the default car missed the time, and each flip goal
# the first chase missed, chased alone.
for id in $ids; do
  for i in 0 1 2; do
    kind=$(field "$id" "${keys[$i]}GoalType")
    if [ "$kind" = TIMING ]; then
      goal "$id-car$default_car" "$i" || [ -e "$work/$id-car$quick_car.json" ] ||
        play "$id-car$quick_car" "$id" --vehicle "$quick_car" &
    elif is_spin "$kind"; then
      goal "$id-chase" "$i" ||
        play "$id-chase$((i + 1))" "$id" --vehicle "$flip_car" --bot-flips "goal$((i + 1))" --bot-timeout "$chase_timeout" &
    fi
  done
done
wait

failed=0
printf '%-6s %-4s %-20s %5s  %s\n' track goal kind value "reached by"
for id in $ids; do
  for i in 0 1 2; do
    kind=$(field "$id" "${keys[$i]}GoalType")
    target=$(field "$id" "${keys[$i]}GoalValue")
    by=""
    case $kind in
      TIMING)
        for car in $(echo $default_car $quick_car | tr ' ' '\n' | uniq); do
          if goal "$id-car$car" "$i"; then by="car $car in $(seconds "$id-car$car")"; break; fi
        done
        [ -n "$by" ] || by="NOT REACHED: car $default_car $(seconds "$id-car$default_car"), car $quick_car $(seconds "$id-car$quick_car")"
        ;;
      VEHICLE)
        if [ "$(value "$id-car$target" finished)" = true ] && goal "$id-car$target" "$i"; then
          by="car $target, finished in $(seconds "$id-car$target")"
        else
          by="NOT REACHED: car $target did not finish"
        fi
        ;;
      *SPIN*)
        for run in "$id-chase" "$id-chase$((i + 1))"; do
          if goal "$run" "$i"; then
            by="car $flip_car chasing $([ "$run" = "$id-chase" ] && echo "all goals" || echo "this goal"):"
            by="$by $(value "$run" backFlips) back, $(value "$run" forwardFlips) forward flips, $(value "$run" deaths) deaths"
            break
          fi
        done
        [ -n "$by" ] || by="NOT REACHED: car $flip_car flipped $(value "$id-chase" backFlips) back, $(value "$id-chase" forwardFlips) forward"
        ;;
      *) by="NOT REACHED: unknown goal kind" ;;
    esac
    [[ $by == NOT* ]] && failed=1
    printf '%-6s %-4s %-20s %5s  %s\n' "$id" "$((i + 1))" "$kind" "$target" "$by"
  done
done
if [ ! -s "$work/repeat.json" ] || ! cmp -s "$work/repeat.json" "$work/$twin.json" ||
   ! cmp -s "$work/repeat.end" "$work/$twin.end"; then
  echo "track $first ($twin) differs between two runs with one seed:"
  cat "$work/$twin.json" "$work/$twin.end" "$work/repeat.json" "$work/repeat.end"
  failed=1
else
  echo "track $first ($twin) twice: the same result and final position"
fi
exit $failed
