#!/usr/bin/env bash
# The settings popup's language outlives the game: a first run opens the popup in the
# lobby, turns the music off and steps the language right through every language until
# Russian, each step re-translating the popup at once; a second run on the same data folder
# comes up in Russian with the music still off, as the popup shows.
#   settings_language.sh RIDGELINE_BINARY
set -u
if [ $# -ne 1 ]; then
  echo "usage: $0 RIDGELINE_BINARY" >&2
  exit 2
fi
binary=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
[ -x "$binary" ] || { echo "game binary not found: $1" >&2; exit 1; }
scripts=$(cd "$(dirname "$0")" && pwd)

work=$(mktemp -d "${TMPDIR:-/tmp}/ridgeline-settings.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/data/Data"
cp "$scripts/data/profile_tutorial_done.json" "$work/data/Data/PlayerData.json"

fail() {
  echo "settings_language: FAIL: $*" >&2
  exit 1
}

cat >"$work/first.auto" <<'AUTO'
expect-log 10 Lobby created
show-window SettingsWindow
expect-log 5 Settings: shown
wait 1
dump window SettingsWindow
tap MusicToggle
expect-log 5 Settings: music off
tap LanguageNext
expect-log 5 Settings: language SPANISH
tap LanguageNext
expect-log 5 Settings: language ITALIAN
tap LanguageNext
expect-log 5 Settings: language GERMAN
tap LanguageNext
expect-log 5 Settings: language FRENCH
dump window SettingsWindow
tap LanguageNext
expect-log 5 Settings: language RUSSIAN
dump window SettingsWindow
tap CloseButton
wait 1
quit
AUTO
(cd "$work" && timeout 120 "$binary" --headless --seed 1 --language en --data-dir "$work/data" \
  --automation "$work/first.auto" >"$work/first.log" 2>&1) || { tail -n 30 "$work/first.log" >&2; fail "first run"; }

dumps=$(grep '^DUMP window' "$work/first.log")
[ "$(echo "$dumps" | wc -l)" -eq 3 ] || fail "expected three dumps of the popup, got: $dumps"
english=$(echo "$dumps" | sed -n 1p)
french=$(echo "$dumps" | sed -n 2p)
russian=$(echo "$dumps" | sed -n 3p)
echo "$english" | grep -q '"container/Panel/Header/Title":"SETTINGS"' || fail "not in English at first: $english"
echo "$english" | grep -q '"container/Panel/LanguageRow/Plate/Name":"English"' || fail "the language row does not say English: $english"
echo "$english" | grep -Eq '"container/Panel/Version":"v\.[0-9]' || fail "no version line: $english"
echo "$french" | grep -q '"container/Panel/Header/Title":"PARAMÈTRES"' || fail "the popup did not follow French at once: $french"
echo "$russian" | grep -q '"container/Panel/Header/Title":"НАСТРОЙКИ"' || fail "right of French is not Russian: $russian"
echo "$russian" | grep -q '"container/Panel/LanguageRow/Plate/Name":"Русский"' || fail "the language row does not say Russian: $russian"
grep -q '"QVT_SETTINGS_Language": *0' "$work/data/prefs.json" || fail "the language was not stored: $(cat "$work/data/prefs.json")"
grep -q '"QVT_SETTINGS_Music": *0' "$work/data/prefs.json" || fail "the music switch was not stored: $(cat "$work/data/prefs.json")"

cat >"$work/second.auto" <<'AUTO'
expect-log 10 Lobby created
show-window SettingsWindow
expect-log 5 Settings: shown
wait 1
dump window SettingsWindow
dump audio
quit
AUTO
# The same system language as before: the stored setting, not the system, decides.
(cd "$work" && timeout 120 "$binary" --headless --seed 1 --language en --data-dir "$work/data" \
  --automation "$work/second.auto" >"$work/second.log" 2>&1) || { tail -n 30 "$work/second.log" >&2; fail "second run"; }
again=$(grep '^DUMP window' "$work/second.log")
echo "$again" | grep -q '"container/Panel/Header/Title":"НАСТРОЙКИ"' || fail "the second run is not in Russian: $again"
echo "$again" | grep -q '"container/Panel/LanguageRow/Plate/Name":"Русский"' || fail "the second run's language row: $again"
echo "$again" | grep -q '"container/Panel/MusicRow/Label":"Музыка"' || fail "the lobby's texts are not Russian: $again"
echo "$again" | grep -q '"container/Panel/MusicRow/MusicToggle/Off":"SwitchOff"' || fail "the music switch does not show off: $again"
grep '^DUMP audio' "$work/second.log" | grep -q '"musicMuted":true' || fail "the second run plays music: $(grep '^DUMP audio' "$work/second.log")"
echo "settings_language: ok (English → … → French → Russian, stored, and Russian with the music off after a restart)"
