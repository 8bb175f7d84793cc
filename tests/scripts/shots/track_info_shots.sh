#!/usr/bin/env bash
# Photographs the track cards (track_info_shots.auto) at 1280x720, 1024x768 and 2560x1080,
# in English and Russian (LANGUAGES="de es" for others), with the generated track's goal
# in progress and between goals.
# usage: tests/scripts/shots/track_info_shots.sh [BINARY] [OUT]   (release build, xvfb-run)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
binary=$(realpath "${1:-$here/../../../build/release/ridgeline}")
out=$(realpath -m "${2:-/tmp/ridgeline-track-info-shots}")
mkdir -p "$out"
for goal in running waiting; do
  for size in 1280x720 1024x768 2560x1080; do
    for language in ${LANGUAGES:-en ru}; do
      work=$(mktemp -d)
      mkdir -p "$work/data/Data"
      profile="$here/../data/profile_track_info.json"
      if [ "$goal" = waiting ]; then
        # The goal ended in 2020; the next one comes in 2200.
        sed -e 's/"finishGoalTime": [0-9]*/"finishGoalTime": 637134336000000000/' "$profile" >"$work/data/Data/PlayerData.json"
      else
        cp "$profile" "$work/data/Data/PlayerData.json"
      fi
      (cd "$work" && xvfb-run -a -s "-screen 0 2600x1200x24" "$binary" --data-dir "$work/data" --fixed-frames \
        --width "${size%x*}" --height "${size#*x}" --windowed --language "$language" \
        --automation "$here/track_info_shots.auto" >"$work/log.txt" 2>&1) || { tail -20 "$work/log.txt"; exit 1; }
      for f in "$work"/*.png; do cp "$f" "$out/${goal}_${size}_${language}_$(basename "$f")"; done
      rm -rf "$work"
    done
  done
done
echo "screenshots in $out"
