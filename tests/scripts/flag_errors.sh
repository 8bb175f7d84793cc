#!/usr/bin/env bash
# The command line as a user meets it: each row runs the game headless with one set of
# flags and checks the exit code and a text the user must see (stdout and stderr together).
# A bad flag value exits 2 before or during start-up, a missing resource folder exits 1
# (so does a campaign that cannot go on: here its race limit is too short to finish),
# and the help and version flags answer and exit 0.
#   flag_errors.sh RIDGELINE_BINARY
set -u
if [ $# -ne 1 ]; then
  echo "usage: $0 RIDGELINE_BINARY" >&2
  exit 2
fi
binary=$1
[ -x "$binary" ] || { echo "game binary not found: $binary" >&2; exit 1; }
work=$(mktemp -d "${TMPDIR:-/tmp}/ridgeline-flags.XXXXXX")
trap 'rm -rf "$work"' EXIT
version=$(sed -n 's/.*<major>\(.*\)<\/major>.*/\1/p' "$(dirname "$binary")/resources/version.xml")

# exit code | text | flags (after --headless --data-dir)
cases=(
  "2|--track expects an integer, got 'abc'|--track abc"
  "2|--track: no track with id 999|--track 999 --seconds 30"
  "2|--track expects a track id of 1 or more, got '0'|--track 0"
  "2|--track expects a track id of 1 or more, got '-4'|--track -4"
  "2|--track: no track with id 9876|--track 9876 --seconds 30"
  "2|--seconds must not be negative, got '-1'|--seconds -1"
  "2|--frames must not be negative, got '-5'|--frames -5"
  "2|--bot-timeout must not be negative, got '-3'|--bot --track 101 --bot-timeout -3"
  "2|--campaign expects an integer, got 'all'|--bot --campaign all"
  "2|--campaign: expected a number of races of 1 or more, got 0|--bot --campaign 0"
  "2|--campaign needs --bot|--campaign 3"
  "2|--ads expects house or none, got 'web'|--ads web"
  "2|--campaign plays the tracks the game offers; it takes no --track|--bot --campaign 3 --track 101"
  "1|Campaign: stuck after 0 race(s): track 101 not finished in 1 s of race|--bot --campaign 3 --bot-timeout 1"
  "2|unknown flag '--nope'|--nope"
  "1|Resource folder not found: $work/missing|--resources $work/missing --frames 1"
  "1|holds no scenes|--resources $work/empty --frames 1"
  "0|Usage: ridgeline [flags]|-h"
  "0|--version|--help"
  "0|Ridgeline $version|--version"
  "0|--language xx: not a language of the game (en, ru, es, it, de, fr)|--language xx --frames 1"
)
mkdir -p "$work/empty"
failed=0
for row in "${cases[@]}"; do
  IFS='|' read -r want text flags <<<"$row"
  read -r -a args <<<"$flags"
  rm -rf "$work/data" && mkdir "$work/data"
  out=$(cd "$work" && timeout 120 "$binary" --headless --data-dir "$work/data" "${args[@]}" 2>&1)
  code=$?
  if [ "$code" -ne "$want" ]; then
    echo "FAIL: $flags: exit $code, expected $want" >&2
    failed=1
  fi
  if ! grep -qF -- "$text" <<<"$out"; then
    echo "FAIL: $flags: the output lacks: $text" >&2
    failed=1
  fi
  if [ "$failed" -ne 0 ]; then
    echo "--- output of $flags (last 20 lines):" >&2
    tail -n 20 <<<"$out" >&2
    exit 1
  fi
  echo "ok: $flags (exit $code)"
done
