#!/usr/bin/env bash
# Peak memory (maximum resident set) of a windowed race against a bare SDL2 + GL window
# that presents one frame, both on one virtual display in the same run.
# Usage: bench/memory_bench.sh [BUILD_DIR] [TRACK_ID]   (default build/release, 101)
set -euo pipefail
build=${1:-build/release}
track=${2:-101}
game=$build/ridgeline
bare=$build/bench/ridgeline_bare_window
[ -x "$game" ] && [ -x "$bare" ] || { echo "build $build first (ridgeline, ridgeline_bare_window)" >&2; exit 1; }
command -v xvfb-run >/dev/null || { echo "needs xvfb-run" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat >"$work/race.auto" <<'SCRIPT'
expect-log 20 Track started
press gas
expect-log 60 Track finished
wait 1
quit
SCRIPT

# Peak resident kilobytes of one command, read from the kernel's accounting of the child.
peak_kb() {
  python3 - "$@" <<'PY'
import resource, subprocess, sys
subprocess.run(sys.argv[1:], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
print(resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)
PY
}
export -f peak_kb 2>/dev/null || true

xvfb-run -a -s "-screen 0 1280x720x24" bash -c "
  $(declare -f peak_kb)
  echo game \$(peak_kb '$game' --fixed-frames --track $track --automation '$work/race.auto' --data-dir '$work/data')
  echo bare \$(peak_kb '$bare')
" >"$work/out"
g=$(awk '$1=="game"{print $2}' "$work/out")
b=$(awk '$1=="bare"{print $2}' "$work/out")
awk -v g="$g" -v b="$b" -v t="$track" 'BEGIN {
  printf "peak memory, windowed race on track %s: game %.1f MB, bare SDL2+GL window %.1f MB, ratio %.2fx (aim <= 1.5x)\n", t, g/1024, b/1024, g/b }'
