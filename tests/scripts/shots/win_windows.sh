#!/usr/bin/env bash
# Screenshots of both win windows, as a player meets them after the autopilot's finish:
# track 401 (TrackWinWindow) and 201 (TrackTutorialWinWindow), at 1280x720 and 1024x768, in
# English and Russian, each on a fresh profile. Usage: win_windows.sh RIDGELINE_BINARY OUT_DIR
set -u
binary=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
out=$2
script=$(cd "$(dirname "$0")" && pwd)/win_window.auto
mkdir -p "$out"
for track in 401 201; do
  for size in 1280x720 1024x768; do
    for lang in en ru; do
      (
        work=$(mktemp -d)
        cd "$work" || exit 1
        xvfb-run -a -s "-screen 0 1600x900x24" "$binary" --data-dir "$work/data" --fixed-frames --seed 1 \
          --width "${size%x*}" --height "${size#*x}" --language "$lang" --bot --track "$track" \
          --automation "$script" >"$work/log.txt" 2>&1
        if [ -s win.png ]; then mv win.png "$out/win_${track}_${size}_${lang}.png"; else tail -5 "$work/log.txt"; fi
        rm -rf "$work"
      ) &
    done
  done
  wait
done
ls "$out"
