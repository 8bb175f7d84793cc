#!/usr/bin/env bash
# Start-up figures of a release build:
#   headless: process start to the preloader stage becoming active;
#   windowed (one virtual display for both): process start to the first presented frame,
#   against a bare SDL2 + GL window that presents one frame, runs interleaved.
# Usage: bench/startup_bench.sh [BUILD_DIR] [RUNS]   (default build/release, 9 runs)
set -euo pipefail
if [ "${1:-}" != "--windowed-runs" ]; then
  build=${1:-build/release}
  runs=${2:-9}
  game=$build/ridgeline
  bare=$build/bench/ridgeline_bare_window
  [ -x "$game" ] && [ -x "$bare" ] || { echo "build $build first (ridgeline, ridgeline_bare_window)" >&2; exit 1; }
fi

median() { sort -n | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2}'; }
now_us() { date +%s%6N; }

# Microseconds from launch to the line "<marker> at unix us N" printed by the command.
time_to() {
  local marker=$1; shift
  local start out stamp
  start=$(now_us)
  out=$("$@" 2>&1) || { echo "run failed: $*" >&2; echo "$out" >&2; return 1; }
  stamp=$(grep -o "$marker at unix us [0-9]*" <<<"$out" | head -n 1 | awk '{print $NF}')
  [ -n "$stamp" ] || { echo "no '$marker' line from: $*" >&2; return 1; }
  echo $((stamp - start))
}

# Inside the virtual display: the game and the bare window, interleaved.
if [ "${1:-}" = "--windowed-runs" ]; then
  game=$2 bare=$3 runs=$4 data=$5
  for _ in $(seq "$runs"); do
    rm -rf "${data:?}"/*
    echo "game $(time_to "First frame presented" "$game" --frames 3 --windowed --log-level debug --data-dir "$data")"
    echo "bare $(time_to "First frame presented" "$bare")"
  done
  exit 0
fi

data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT

headless=()
for _ in $(seq "$runs"); do
  rm -rf "$data"/*
  headless+=("$(time_to "Start-up done" "$game" --headless --frames 3 --log-level debug --data-dir "$data")")
done
h=$(printf '%s\n' "${headless[@]}" | median)
printf 'headless, process start to first stage active: median %.1f ms over %d runs (aim < 100 ms)\n' \
  "$(awk -v x="$h" 'BEGIN{print x/1000}')" "$runs"

if command -v xvfb-run >/dev/null; then
  xvfb-run -a -s "-screen 0 1280x720x24" "$0" --windowed-runs "$game" "$bare" "$runs" "$data" >"$data.windowed"
  g=$(awk '$1=="game"{print $2}' "$data.windowed" | median)
  b=$(awk '$1=="bare"{print $2}' "$data.windowed" | median)
  rm -f "$data.windowed"
  printf 'windowed, process start to first drawn frame: game %.1f ms, bare SDL2+GL window %.1f ms, ratio %.2fx (aim <= 2x)\n' \
    "$(awk -v x="$g" 'BEGIN{print x/1000}')" "$(awk -v x="$b" 'BEGIN{print x/1000}')" "$(awk -v x="$g" -v y="$b" 'BEGIN{print x/y}')"
else
  echo "windowed figures skipped: xvfb-run not installed" >&2
fi
