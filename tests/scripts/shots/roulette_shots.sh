#!/usr/bin/env bash
# Photographs the car popups (roulette.auto: the roulette mid-scroll and at rest, the
# unlock rule with and without progress, the missing coins) at 1280x720, 1024x768 and
# 2560x1080, in English and Russian (LANGUAGES="de fr" for others).
# usage: tests/scripts/shots/roulette_shots.sh [BINARY] [OUT]   (release build, xvfb-run)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
binary=$(realpath "${1:-$here/../../../build/release/ridgeline}")
out=$(realpath -m "${2:-/tmp/ridgeline-roulette-shots}")
mkdir -p "$out"
for size in ${SIZES:-1280x720 1024x768 2560x1080}; do
  for language in ${LANGUAGES:-en ru}; do
    work=$(mktemp -d)
    mkdir -p "$work/data/Data"
    cp "$here/../data/profile_lobby_coins.json" "$work/data/Data/PlayerData.json"
    (cd "$work" && xvfb-run -a -s "-screen 0 2600x1200x24" "$binary" --data-dir "$work/data" --fixed-frames \
      --width "${size%x*}" --height "${size#*x}" --windowed --language "$language" --seed 1 \
      --automation "$here/roulette.auto" >"$work/log.txt" 2>&1) || { tail -20 "$work/log.txt"; exit 1; }
    for f in "$work"/*.png; do cp "$f" "$out/${size}_${language}_$(basename "$f")"; done
    rm -rf "$work"
  done
done
echo "screenshots in $out"
