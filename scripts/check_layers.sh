#!/usr/bin/env bash
# Checks the layering of the source tree, from the include lines:
#  - engine/ never includes game/ (nor tools/, app/);
#  - game/ includes no engine/*/internal/ header and no SDL, OpenGL, OpenAL or Box2D header;
#  - a game/ folder includes only folders below it in the order of LAYERS, so the include
#    graph between game folders has no cycle.
# Prints every offending line and exits 1 if there is one. `--graph` prints the folder
# graph (folder -> folders it includes, with counts) instead.
set -euo pipefail
cd "$(dirname "$0")/.."

# Bottom to top; a folder may include the folders before it.
LAYERS=(common catalog services profile audio terrain ui vehicle track_objects race replay results hud menus bot flow)

rank_of() {
  local i
  for i in "${!LAYERS[@]}"; do [ "${LAYERS[$i]}" = "$1" ] && { echo "$i"; return; }; done
  echo -1
}

# "file:line:target-folder" for every include of another game folder.
game_edges() {
  grep -rnE --include='*.h' --include='*.cpp' '^\s*#\s*include\s+"game/[^/"]+/' game |
    sed -E 's|^(game/([^/]+)/[^:]*):([0-9]+):.*"game/([^/"]+)/.*|\2 \4 \1:\3|' |
    awk '$1 != $2'
}

if [ "${1:-}" = "--graph" ]; then
  game_edges | awk '{n[$1" -> "$2]++} END {for (k in n) print k, "(" n[k] ")"}' | sort
  exit 0
fi

failures=0
report() { echo "layers: $1"; failures=$((failures + 1)); }

while IFS= read -r line; do report "engine includes outside the engine: $line"; done < <(
  grep -rnE --include='*.h' --include='*.cpp' '^\s*#\s*include\s+"(game|tools|app)/|^\s*#\s*include\s+"\.\./' engine || true)

while IFS= read -r line; do report "game includes an engine-private header: $line"; done < <(
  grep -rnE --include='*.h' --include='*.cpp' '^\s*#\s*include\s+"engine/[^"]*/internal/' game tools app || true)

while IFS= read -r line; do report "game includes a platform library: $line"; done < <(
  grep -rnE --include='*.h' --include='*.cpp' '^\s*#\s*include\s+<(SDL|box2d/|epoxy/|GL/|AL/)' game app || true)

for dir in game/*/; do
  name=$(basename "$dir")
  [ "$(rank_of "$name")" -ge 0 ] || report "game/$name is not in the layer order of scripts/check_layers.sh"
done

while read -r from to where; do
  rf=$(rank_of "$from")
  rt=$(rank_of "$to")
  if [ "$rt" -lt 0 ] || [ "$rf" -lt 0 ] || [ "$rt" -ge "$rf" ]; then
    report "game/$from includes game/$to, which is not below it: $where"
  fi
done < <(game_edges)

if [ "$failures" -gt 0 ]; then
  echo "layers: $failures fault(s); the order, bottom to top: ${LAYERS[*]}"
  exit 1
fi
echo "layers: engine stands alone; game folders include only those below them (${LAYERS[*]})"
