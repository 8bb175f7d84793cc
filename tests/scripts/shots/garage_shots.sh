#!/usr/bin/env bash
# Photographs the garage (garage.auto) at 1280x720, 1024x768 and 2560x1080, in English and
# Russian (LANGUAGES="de es" for others), once per rarity: the profile of
# tests/scripts/data/profile_garage.json with a car of that rarity owned and current, so the
# garage opens on that rarity's page.
# usage: tests/scripts/shots/garage_shots.sh [BINARY] [OUT]   (release build, xvfb-run)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
binary=$(realpath "${1:-$here/../../../build/release/ridgeline}")
out=$(realpath -m "${2:-/tmp/ridgeline-garage-shots}")
mkdir -p "$out"
# rarity name: the current car (simple 1-8, rare 9-13, epic 14-16, legendary 17-18, secret 19-22)
for pick in simple:2 rare:11 epic:15 legendary:17 secret:21; do
  for size in ${SIZES:-1280x720 1024x768 2560x1080}; do
    for language in ${LANGUAGES:-en ru}; do
      work=$(mktemp -d)
      mkdir -p "$work/data/Data"
      python3 - "$here/../data/profile_garage.json" "$work/data/Data/PlayerData.json" "${pick#*:}" <<'PY'
import json, sys
profile = json.load(open(sys.argv[1]))
car = int(sys.argv[3])
profile["vehicleId"] = car
profile["availableVehiclesList"] = sorted(set(profile["availableVehiclesList"] + [car, 14, 19]))
json.dump(profile, open(sys.argv[2], "w"))
PY
      (cd "$work" && xvfb-run -a -s "-screen 0 2600x1200x24" "$binary" --data-dir "$work/data" --fixed-frames \
        --width "${size%x*}" --height "${size#*x}" --windowed --language "$language" \
        --automation "$here/garage.auto" >"$work/log.txt" 2>&1) || { tail -20 "$work/log.txt"; exit 1; }
      for f in "$work"/*.png; do cp "$f" "$out/${size}_${language}_${pick%:*}_$(basename "$f")"; done
      rm -rf "$work"
    done
  done
done
echo "screenshots in $out"
