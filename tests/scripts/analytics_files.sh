#!/usr/bin/env bash
# What the analytics services leave in the data folder. A headless campaign of three races
# from an empty folder writes the metrics file, one JSON object a line, with each track's
# start, goals and completion in the order they happened, and the two other services'
# files beside it; the checkpoint scenario's crashes add deaths and a respawn; a run with --no-analytics, and one with the player's switch off, leave
# no Analytics/ folder at all while the local play-time count is still stored.
#   analytics_files.sh RIDGELINE_BINARY
set -u
if [ $# -ne 1 ]; then
  echo "usage: $0 RIDGELINE_BINARY" >&2
  exit 2
fi
binary=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
[ -x "$binary" ] || { echo "game binary not found: $1" >&2; exit 1; }

scripts=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/ridgeline-analytics.XXXXXX")
trap 'rm -rf "$work"' EXIT

fail() {
  echo "analytics_files: FAIL: $*" >&2
  exit 1
}

# ---- a campaign of three races ----
mkdir -p "$work/campaign"
(cd "$work" && timeout 600 "$binary" --headless --bot --campaign 3 --seed 1 --data-dir "$work/campaign" \
  >"$work/campaign.log" 2>&1) || { tail -n 30 "$work/campaign.log" >&2; fail "the campaign run"; }
metrics=$work/campaign/Analytics/Metrics.jsonl
[ -s "$metrics" ] || fail "no metrics file"
for file in Attribution.jsonl Social.jsonl; do
  [ -s "$work/campaign/Analytics/$file" ] || fail "no $file"
done

# Every line is one object with a time, an event and (for events with parameters) attributes.
bad=$(grep -cv '^{"time":"[0-9-]*T[0-9:.]*Z","event":"[^"]*"' "$metrics")
[ "$bad" -eq 0 ] || fail "$bad lines of the metrics file are not event objects"

# The events of the three tracks as "Event LevelID", one a line.
events=$(sed -n 's/^{"time":"[^"]*","event":"\([^"]*\)","attributes":{"LevelID":"\([0-9]*\)".*/\1 \2/p' "$metrics")
echo "$events" >"$work/events.txt"
expected_in_order() {
  local line=0 want found
  for want in "$@"; do
    found=$(tail -n "+$((line + 1))" "$work/events.txt" | grep -nxF -m 1 "$want" | cut -d: -f1)
    [ -n "$found" ] || { cat "$work/events.txt" >&2; fail "'$want' missing, or out of order"; }
    line=$((line + found))
  done
}
expected_in_order \
  "Started tutorial level 101" "Started level 101" "Completed first goal on level 101" "Completed level 101" \
  "Completed tutorial level 101" \
  "Started tutorial level 102" "Started level 102" "Completed first goal on level 102" "Completed level 102" \
  "Started tutorial level 103" "Started level 103" "Completed first goal on level 103" "Completed level 103"
grep -q '"event":"Launch of the game"}$' "$metrics" || fail "no launch event with its name only"
grep -q '"event":"User Events by session","attributes":{"1 minutes":{"Launch of the game":{}}}' "$metrics" ||
  fail "the first minute's events are not mirrored"
# Every crash is counted, with the total so far.
crashes=$(grep -c '"event":"Common player death amount"' "$metrics")
deaths=$(grep -c '"event":"Player first death on level"' "$metrics")
if [ "$crashes" -gt 0 ]; then
  [ "$deaths" -eq 1 ] || fail "$crashes crashes but $deaths first deaths"
fi
grep -q 'try sent event (Started level) params: \[LevelID=101\] ' "$work/campaign.log" || fail "no debug line of the event"

# ---- deaths and a respawn: the checkpoint scenario's crashes on track 5.7 ----
mkdir -p "$work/crash/Data"
cp "$scripts/data/profile_respawn_coins.json" "$work/crash/Data/PlayerData.json"
(cd "$work" && timeout 300 "$binary" --headless --track 507 --seed 1 --data-dir "$work/crash" \
  --automation "$scripts/checkpoint_coins.auto" >"$work/crash.log" 2>&1) || { tail -n 30 "$work/crash.log" >&2; fail "the crash run"; }
sed -n 's/^{"time":"[^"]*","event":"\([^"]*\)".*/\1/p' "$work/crash/Analytics/Metrics.jsonl" | grep -v '^User Events' >"$work/events.txt"
expected_in_order "Started level" "Track checkpoint was activated" "Common player death amount" \
  "Respawn on level (coins)" "Common player death amount"
grep -q '"event":"Respawn on level (coins)","attributes":{"LevelID":"507"}' "$work/crash/Analytics/Metrics.jsonl" ||
  fail "the respawn event has no LevelID 507"

# ---- --no-analytics ----
mkdir -p "$work/off"
(cd "$work" && timeout 120 "$binary" --headless --no-analytics --seconds 4 --seed 1 --data-dir "$work/off" \
  >"$work/off.log" 2>&1) || { tail -n 30 "$work/off.log" >&2; fail "the --no-analytics run"; }
[ ! -e "$work/off/Analytics" ] || fail "--no-analytics left $(ls "$work/off/Analytics")"
grep -q '"LocalAnalytics.PlayedSeconds"' "$work/off/prefs.json" || fail "--no-analytics stopped the play-time count"
grep -q 'Analytics services are off for this run (--no-analytics)' "$work/off.log" || fail "no line on the flag"

# ---- the player's switch off ----
mkdir -p "$work/switch"
cat >"$work/switch/prefs.json" <<'JSON'
{"ints": {"QVT_SETTINGS_Analytics": 0, "QVT_SETTINGS_Music": 1, "QVT_SETTINGS_Sound": 1}, "floats": {}, "strings": {}}
JSON
(cd "$work" && timeout 120 "$binary" --headless --seconds 4 --seed 1 --data-dir "$work/switch" \
  >"$work/switch.log" 2>&1) || { tail -n 30 "$work/switch.log" >&2; fail "the run with the switch off"; }
[ ! -e "$work/switch/Analytics" ] || fail "the switch off left $(ls "$work/switch/Analytics")"
grep -q 'Analytics switched off' "$work/switch.log" || fail "no line on the switch"
echo "analytics_files: ok ($(wc -l <"$metrics") metrics lines)"
