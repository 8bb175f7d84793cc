#!/usr/bin/env bash
# The campaign autopilot from an empty data folder: `--bot --campaign RACES` must play the
# hand-made tracks in the order the catalogue lists them (the order the game offers them
# to a player who finishes each), finish every race, own more than one car at the end
# (when the campaign is long enough to buy one) and report RACES finished races in its
# last line. With SEED, the campaign is run twice with that seed into two fresh folders
# and both must print the same lines (the wall-clock figures of the last line aside).
#   campaign.sh RIDGELINE_BINARY TRACKS_JSON RACES [SEED]
# Prints the campaign's lines.
set -u
if [ $# -lt 3 ] || [ $# -gt 4 ]; then
  echo "usage: $0 RIDGELINE_BINARY TRACKS_JSON RACES [SEED]" >&2
  exit 2
fi
binary=$1
tracks=$2
races=$3
seed=${4:-1}
[ -x "$binary" ] || { echo "game binary not found: $binary" >&2; exit 1; }
binary=$(cd "$(dirname "$binary")" && pwd)/$(basename "$binary")
[ -f "$tracks" ] || { echo "track table not found: $tracks" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/ridgeline-campaign.XXXXXX")
trap 'rm -rf "$work"' EXIT

# The hand-made tracks in catalogue order: every id but the generated track's (9999).
expected=$(sed -n 's/.*"Id": \([0-9]*\), "Pack": [0-9]*,.*/\1/p' "$tracks" | grep -vx 9999 | head -n "$races")

# play NAME: one campaign into its own fresh folder, in the background.
play() {
  mkdir -p "$work/data-$1"
  (cd "$work" && "$binary" --headless --bot --campaign "$races" --seed "$seed" --data-dir "$work/data-$1" \
     >"$work/$1.out" 2>"$work/$1.err"
   echo $? >"$work/$1.rc") &
}

fail=0
check() {
  local name=$1 out=$work/$1.out
  local rc
  rc=$(cat "$work/$name.rc")
  if [ "$rc" != 0 ]; then
    echo "FAIL: campaign $name exited $rc" >&2
    tail -n 20 "$work/$name.err" >&2
    fail=1
    return
  fi
  local lines
  lines=$(grep -c '"track":' "$out")
  if [ "$lines" != "$races" ]; then
    echo "FAIL: campaign $name printed $lines race lines, expected $races" >&2
    fail=1
  fi
  local played
  played=$(sed -n 's/^{"track":\([0-9]*\),.*/\1/p' "$out")
  if [ "$played" != "$expected" ]; then
    echo "FAIL: campaign $name played the tracks in another order:" >&2
    diff <(echo "$expected") <(echo "$played") >&2
    fail=1
  fi
  if grep '"track":' "$out" | grep -qv '"finished":true'; then
    echo "FAIL: campaign $name has a race not finished:" >&2
    grep '"track":' "$out" | grep -v '"finished":true' >&2
    fail=1
  fi
  if ! tail -n 1 "$out" | grep -q "^{\"races\":$races,\"finished\":$races,"; then
    echo "FAIL: campaign $name's last line does not report $races finished races:" >&2
    tail -n 1 "$out" >&2
    fail=1
  fi
  # Cars are bought from the lobby on; a campaign that reaches it owns more than one.
  local cars
  cars=$(tail -n 1 "$out" | sed -n 's/.*"cars":\([0-9]*\).*/\1/p')
  if [ "$races" -ge 40 ] && [ "${cars:-0}" -le 1 ]; then
    echo "FAIL: campaign $name ends owning ${cars:-0} car(s), expected more than one" >&2
    fail=1
  fi
}

# What two runs with one seed must share: every line, the wall-clock fields left out.
comparable() {
  sed -e 's/,"rehearsalWallSeconds":[0-9.]*//' -e 's/,"wallSeconds":[0-9.]*//' -e 's/,"xRealTime":[0-9.]*//' "$1"
}

play first
[ $# -eq 4 ] && play second
wait
check first
cat "$work/first.out"
if [ $# -eq 4 ]; then
  check second
  if ! diff <(comparable "$work/first.out") <(comparable "$work/second.out") >&2; then
    echo "FAIL: two campaigns with seed $seed printed different lines" >&2
    fail=1
  fi
fi
[ $fail -eq 0 ] && echo "campaign: $races race(s) as expected"
exit $fail
