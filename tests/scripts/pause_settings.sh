#!/usr/bin/env bash
# The pause window's sound switch outlives the game: one run plays pause_window.auto (which
# turns the sound off from the pause window while the race stands still), a second run on
# the same data folder starts a race with the sounds already muted and the switch showing
# it, and its menu button takes the player to the lobby. Also checks that the race time did
# not move while the window was open.
#   pause_settings.sh RIDGELINE_BINARY
set -u
if [ $# -ne 1 ]; then
  echo "usage: $0 RIDGELINE_BINARY" >&2
  exit 2
fi
binary=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
[ -x "$binary" ] || { echo "game binary not found: $1" >&2; exit 1; }
scripts=$(cd "$(dirname "$0")" && pwd)

work=$(mktemp -d "${TMPDIR:-/tmp}/ridgeline-pause.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/data/Data"
cp "$scripts/data/profile_tutorial_done.json" "$work/data/Data/PlayerData.json"

fail() {
  echo "pause_settings: FAIL: $*" >&2
  exit 1
}

(cd "$work" && timeout 120 "$binary" --headless --track 402 --seed 1 --data-dir "$work/data" \
  --automation "$scripts/pause_window.auto" >"$work/first.log" 2>&1) || { tail -n 30 "$work/first.log" >&2; fail "first run"; }

# The race time of the two dumps taken three seconds apart with the window open.
times=$(grep '^DUMP race' "$work/first.log" | sed -n 's/.*"trackTimeMs":\([0-9]*\).*/\1/p')
[ "$(echo "$times" | wc -l)" -eq 3 ] || fail "expected three race dumps, got: $times"
first=$(echo "$times" | sed -n 1p)
second=$(echo "$times" | sed -n 2p)
third=$(echo "$times" | sed -n 3p)
[ "$first" = "$second" ] || fail "race time moved while paused: $first ms, then $second ms"
[ "$third" -gt "$second" ] || fail "race time did not move after resuming: $second ms, then $third ms"

grep -q '"QVT_SETTINGS_Sound": *0' "$work/data/prefs.json" || fail "the sound setting was not stored: $(cat "$work/data/prefs.json")"

cat >"$work/second.auto" <<'AUTO'
expect-log 30 Race: started
dump audio
tap PauseButton
expect-log 5 Pause: shown
wait 0.5
dump window PauseWindow
tap LobbyButton
expect-log 5 Pause: lobby
expect-log 20 Loading new scene=SceneLobby
quit
AUTO
(cd "$work" && timeout 120 "$binary" --headless --track 402 --seed 1 --data-dir "$work/data" \
  --automation "$work/second.auto" >"$work/second.log" 2>&1) || { tail -n 30 "$work/second.log" >&2; fail "second run"; }
grep '^DUMP audio' "$work/second.log" | grep -q '"soundsMuted":true' || fail "the second run plays sounds"
grep '^DUMP window' "$work/second.log" | grep -q '"container/Panel/Header/SoundToggle/Off":"IconMuted"' ||
  fail "the sound switch does not show it is off: $(grep '^DUMP window' "$work/second.log")"
echo "pause_settings: ok (race time held at $first ms while paused; sound off after a restart of the game)"
