#!/usr/bin/env bash
# Photographs the level list (tracks_window_shots.auto) at 1280x720, 1024x768 and 2560x1080,
# in English and Russian (LANGUAGES="de es" for others), on a profile with packs 1 to 3
# completed (tests/scripts/data/profile_packs_1_3_done.json).
# usage: tests/scripts/shots/tracks_window_shots.sh [BINARY] [OUT]   (release build, xvfb-run)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
binary=$(realpath "${1:-$here/../../../build/release/ridgeline}")
out=$(realpath -m "${2:-/tmp/ridgeline-tracks-shots}")
mkdir -p "$out"
for size in 1280x720 1024x768 2560x1080; do
  for language in ${LANGUAGES:-en ru}; do
    work=$(mktemp -d)
    mkdir -p "$work/data/Data"
    cp "$here/../data/profile_packs_1_3_done.json" "$work/data/Data/PlayerData.json"
    (cd "$work" && xvfb-run -a -s "-screen 0 2600x1200x24" "$binary" --data-dir "$work/data" --fixed-frames \
      --width "${size%x*}" --height "${size#*x}" --windowed --language "$language" \
      --automation "$here/tracks_window_shots.auto" >"$work/log.txt" 2>&1) || { tail -20 "$work/log.txt"; exit 1; }
    for f in "$work"/*.png; do cp "$f" "$out/${size}_${language}_$(basename "$f")"; done
    rm -rf "$work"
  done
done
echo "screenshots in $out"
