#!/usr/bin/env bash
# Photographs the cheat panel and the frame-rate counter (cheat.auto) in the lobby and in
# a race at 1280x720 and 1024x768 (SIZES="2560x1080" for others), in English and Russian
# (LANGUAGES="de es" for others). Both exist in debug builds only.
# usage: tests/scripts/shots/cheat_shots.sh [BINARY] [OUT]   (debug build, xvfb-run)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
binary=$(realpath "${1:-$here/../../../build/debug/ridgeline}")
out=$(realpath -m "${2:-/tmp/ridgeline-cheat-shots}")
mkdir -p "$out"
# The GL driver keeps allocations until exit in sanitizer builds; they are not ours.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
for size in ${SIZES:-1280x720 1024x768}; do
  for language in ${LANGUAGES:-en ru}; do
    work=$(mktemp -d)
    mkdir -p "$work/data/Data"
    cp "$here/../data/profile_lobby_coins.json" "$work/data/Data/PlayerData.json"
    (cd "$work" && xvfb-run -a -s "-screen 0 2600x1200x24" "$binary" --data-dir "$work/data" --fixed-frames \
      --width "${size%x*}" --height "${size#*x}" --windowed --language "$language" \
      --automation "$here/cheat.auto" >"$work/log.txt" 2>&1) || { tail -20 "$work/log.txt"; exit 1; }
    for f in "$work"/*.png; do cp "$f" "$out/${size}_${language}_$(basename "$f")"; done
    rm -rf "$work"
  done
done
echo "screenshots in $out"
