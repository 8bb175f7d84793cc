#!/usr/bin/env bash
# The autopilot plays every track of one pack in the real game (headless, normal start-up,
# a fresh data folder each) and must finish each; the pack's first track is played twice
# with one seed and must give the same result and the same final car position.
#   bot_tracks.sh RIDGELINE_BINARY TRACKS_JSON PACK
# Prints one line of figures per track (the bot's JSON line).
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

ids=$(sed -n "s/.*\"Id\": \([0-9]*\), \"Pack\": $pack,.*/\1/p" "$tracks")
[ -n "$ids" ] || { echo "pack $pack has no tracks in $tracks" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/ridgeline-bot.XXXXXX")
trap 'rm -rf "$work"' EXIT

# One run: the JSON line and the final position line, or nothing when the run broke.
play() {
  local id=$1 seed=$2 out=$3
  mkdir -p "$work/data-$out"
  (cd "$work" && timeout 300 "$binary" --headless --bot --track "$id" --seed "$seed" \
     --data-dir "$work/data-$out" >"$work/$out.log" 2>&1)
  echo $? >"$work/$out.rc"
}

for id in $ids; do play "$id" 1 "$id" & done
first=$(echo "$ids" | head -n 1)
play "$first" 7 repeat-a &
play "$first" 7 repeat-b &
wait

failed=0
for id in $ids; do
  line=$(grep -m1 '^{"track"' "$work/$id.log")
  if [ -z "$line" ]; then
    echo "track $id: no result line (exit $(cat "$work/$id.rc"))"
    tail -n 5 "$work/$id.log"
    failed=1
  elif [[ $line != *'"finished":true'* ]]; then
    echo "track $id: not finished: $line"
    grep -m3 "Autopilot: car lost" "$work/$id.log"
    failed=1
  else
    echo "$line"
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
