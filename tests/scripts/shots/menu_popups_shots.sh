#!/usr/bin/env bash
# Photographs the settings and rating popups and the loading screen of a track
# (menu_popups.auto) at 1280x720, 1024x768 and 2560x1080, in English and Russian
# (LANGUAGES="de fr" for others).
# usage: tests/scripts/shots/menu_popups_shots.sh [BINARY] [OUT]   (release build, xvfb-run)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
binary=$(realpath "${1:-$here/../../../build/release/ridgeline}")
out=$(realpath -m "${2:-/tmp/ridgeline-menu-popups-shots}")
mkdir -p "$out"
for size in 1280x720 1024x768 2560x1080; do
  for language in ${LANGUAGES:-en ru}; do
    work=$(mktemp -d)
    mkdir -p "$work/data/Data"
    cp "$here/../data/profile_tutorial_done.json" "$work/data/Data/PlayerData.json"
    (cd "$work" && xvfb-run -a -s "-screen 0 2600x1200x24" "$binary" --data-dir "$work/data" --fixed-frames \
      --width "${size%x*}" --height "${size#*x}" --windowed --language "$language" \
      --automation "$here/menu_popups.auto" >"$work/log.txt" 2>&1) || { tail -20 "$work/log.txt"; exit 1; }
    for f in "$work"/*.png; do cp "$f" "$out/${size}_${language}_$(basename "$f")"; done
    rm -rf "$work"
  done
done
echo "screenshots in $out"
