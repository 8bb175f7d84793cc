#!/usr/bin/env bash
# Photographs the reward popups (reward_shots.auto: the daily rewards on day 3 of the
# cycle; chest_shots.auto: the chest for a profile that owns every car, so its chests hold
# coins) at 1280x720, 1024x768 and 2560x1080, in English and Russian (LANGUAGES="de fr"
# for others).
# usage: tests/scripts/shots/reward_shots.sh [BINARY] [OUT]   (release build, xvfb-run)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
binary=$(realpath "${1:-$here/../../../build/release/ridgeline}")
out=$(realpath -m "${2:-/tmp/ridgeline-reward-shots}")
mkdir -p "$out"
owned='"availableVehiclesList": [1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18],'
for script in reward_shots chest_shots; do
  for size in 1280x720 1024x768 2560x1080; do
    for language in ${LANGUAGES:-en ru}; do
      work=$(mktemp -d)
      mkdir -p "$work/data/Data"
      if [ "$script" = chest_shots ]; then
        sed -e 's/"softCurrency": 450,/"softCurrency": 450, "collectableObject": 12,/' \
          -e "s/\"availableVehiclesList\": \[1\],/$owned/" \
          "$here/../data/profile_daily_reward.json" >"$work/data/Data/PlayerData.json"
      else
        cp "$here/../data/profile_daily_reward.json" "$work/data/Data/PlayerData.json"
      fi
      (cd "$work" && xvfb-run -a -s "-screen 0 2600x1200x24" "$binary" --data-dir "$work/data" --fixed-frames \
        --width "${size%x*}" --height "${size#*x}" --windowed --language "$language" --seed 1 \
        --automation "$here/$script.auto" >"$work/log.txt" 2>&1) || { tail -20 "$work/log.txt"; exit 1; }
      for f in "$work"/*.png; do cp "$f" "$out/${size}_${language}_$(basename "$f")"; done
      rm -rf "$work"
    done
  done
done
echo "screenshots in $out"
