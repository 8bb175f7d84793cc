#!/usr/bin/env bash
# Reminders as a player leaves them: on an empty data folder a run that goes to the
# background and then quits leaves Reminders.json with three reminders 24, 72 and 120 hours
# after the quit, in the game's language (English, and Russian with --language ru); the
# next run on the same folder finds the list empty once it has started. A frame limit and
# the lobby's exit dialog end a run with the three written as well.
#   reminders.sh RIDGELINE_BINARY
set -u
if [ $# -ne 1 ]; then
  echo "usage: $0 RIDGELINE_BINARY" >&2
  exit 2
fi
binary=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
[ -x "$binary" ] || { echo "game binary not found: $1" >&2; exit 1; }
scripts=$(cd "$(dirname "$0")" && pwd)

work=$(mktemp -d "${TMPDIR:-/tmp}/ridgeline-reminders.XXXXXX")
trap 'rm -rf "$work"' EXIT

fail() {
  echo "reminders: FAIL: $*" >&2
  exit 1
}

HOUR=36000000000               # ticks of 100 ns
EPOCH=621355968000000000       # ticks at 1970-01-01
# The local wall clock now, in the game's ticks.
local_ticks() {
  local z sign h m
  z=$(date +%z)
  sign=${z:0:1}
  h=$((10#${z:1:2}))
  m=$((10#${z:3:2}))
  local offset=$(((h * 3600 + m * 60)))
  [ "$sign" = "-" ] && offset=$((-offset))
  echo $((($(date +%s) + offset) * 10000000 + EPOCH))
}

# run NAME DATA_DIR LANGUAGE [FLAGS...] < script: plays the script headless
run() {
  local name=$1 data=$2 language=$3
  shift 3
  cat >"$work/$name.auto"
  (cd "$work" && timeout 120 "$binary" --headless --seed 1 --language "$language" --data-dir "$data" \
    --automation "$work/$name.auto" "$@" >"$work/$name.log" 2>&1) || { tail -n 30 "$work/$name.log" >&2; fail "run $name"; }
}

# check FILE FROM TO TITLE TEXT24 TEXT72 TEXT120: three reminders fired 24/72/120 h after a
# moment between the ticks FROM and TO, with these texts, on the game's channel
check() {
  local file=$1 from=$2 to=$3 title=$4
  shift 4
  [ -s "$file" ] || fail "no $file"
  local ticks titles texts
  mapfile -t ticks < <(sed -n 's/.*"fireTimeTicks": *\([0-9-]*\).*/\1/p' "$file")
  mapfile -t titles < <(sed -n 's/.*"title": *"\(.*\)",*$/\1/p' "$file")
  mapfile -t texts < <(sed -n 's/.*"text": *"\(.*\)",*$/\1/p' "$file")
  [ "${#ticks[@]}" -eq 3 ] || fail "expected three reminders in $file: $(cat "$file")"
  [ "$(grep -c '"channel": "zumrix_channel"' "$file")" -eq 3 ] || fail "not on the game's channel: $(cat "$file")"
  [ "$(grep -c '"smallIcon": "notify_icon"' "$file")" -eq 3 ] || fail "no small icon: $(cat "$file")"
  local hours=(24 72 120)
  for i in 0 1 2; do
    local at=$((ticks[i] - hours[i] * HOUR))
    [ "$at" -ge "$((from - 10000000))" ] && [ "$at" -le "$((to + 10000000))" ] ||
      fail "reminder $i fires ${hours[i]} h after $at, not after a moment of the run ($from..$to): $(cat "$file")"
    [ "${titles[i]}" = "$title" ] || fail "reminder $i has the title '${titles[i]}', not '$title'"
    [ "${texts[i]}" = "$1" ] || fail "reminder $i says '${texts[i]}', not '$1'"
    shift
  done
  # The three were scheduled in one go: 48 and 96 hours apart, give or take a second.
  local d1=$((ticks[1] - ticks[0] - 48 * HOUR)) d2=$((ticks[2] - ticks[0] - 96 * HOUR))
  [ "${d1#-}" -lt 10000000 ] && [ "${d2#-}" -lt 10000000 ] || fail "not 24, 72 and 120 hours apart: ${ticks[*]}"
  grep -Eq '"fireTime": "[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}"' "$file" || fail "no local date-time text: $(cat "$file")"
}

leave_and_quit() {
  cat <<'AUTO'
expect-log 10 ChangeStatus: TRACK now ACTIVE
dump reminders
app pause
dump reminders
wait 0.5
app resume
wait 0.5
quit
AUTO
}

# English, an empty data folder: the start finds nothing, the pause and the quit schedule.
mkdir -p "$work/en"
from=$(local_ticks)
leave_and_quit | run english "$work/en" en
to=$(local_ticks)
check "$work/en/Reminders.json" "$from" "$to" "Time to drive!" \
  "Your daily reward is waiting. Come and collect it!" "The tracks are waiting! Beat your best time." \
  "Your cars miss you! Come back for a quick race."
dumps=$(grep '^DUMP reminders' "$work/english.log")
[ "$(echo "$dumps" | sed -n 1p)" = 'DUMP reminders {"reminders":[]}' ] || fail "the first start is not empty: $dumps"
[ "$(echo "$dumps" | sed -n 2p | grep -o '"title"' | wc -l)" -eq 3 ] || fail "the pause did not schedule three: $dumps"
pause_line=$(grep -n '>>> OnApplicationQuit: OnApplicationPause(true)' "$work/english.log" | cut -d: -f1)
quit_line=$(grep -n '>>> OnApplicationQuit: RescheduleLocalNotifications' "$work/english.log" | cut -d: -f1)
[ -n "$pause_line" ] && [ -n "$quit_line" ] && [ "$pause_line" -lt "$quit_line" ] || fail "the pause and quit lines are not logged in order"
[ "$(grep -c "ScheduleNotification 'Time to drive!' '.*' delay=0s" "$work/english.log")" -eq 6 ] ||
  fail "expected six ScheduleNotification lines: $(grep ScheduleNotification "$work/english.log")"
[ "$(grep -c '>>> OnApplicationQuit: RescheduleLocalNotifications' "$work/english.log")" -eq 1 ] || fail "the quit rescheduled more than once"

# The next start on the same folder clears them; its own quit schedules them again.
run again "$work/en" en <<'AUTO'
expect-log 10 ChangeStatus: TRACK now ACTIVE
dump reminders
quit
AUTO
grep -qx 'DUMP reminders {"reminders":\[\]}' "$work/again.log" || fail "the next start did not clear them: $(grep '^DUMP reminders' "$work/again.log")"
[ "$(grep -c '"title"' "$work/en/Reminders.json")" -eq 3 ] || fail "the second quit did not leave three: $(cat "$work/en/Reminders.json")"

# Russian on an empty data folder.
mkdir -p "$work/ru"
from=$(local_ticks)
leave_and_quit | run russian "$work/ru" ru
to=$(local_ticks)
check "$work/ru/Reminders.json" "$from" "$to" "Пора в путь!" \
  "Ваша ежедневная награда ждёт. Заберите её!" "Трассы ждут! Побейте свой рекорд." \
  "Ваши машины скучают! Возвращайтесь на быструю гонку."

# A frame limit ends the run without a quit request: the reminders are written all the same.
mkdir -p "$work/frames"
from=$(local_ticks)
(cd "$work" && timeout 120 "$binary" --headless --seed 1 --language en --data-dir "$work/frames" --frames 240 \
  >"$work/frames.log" 2>&1) || { tail -n 30 "$work/frames.log" >&2; fail "run with --frames"; }
to=$(local_ticks)
check "$work/frames/Reminders.json" "$from" "$to" "Time to drive!" \
  "Your daily reward is waiting. Come and collect it!" "The tracks are waiting! Beat your best time." \
  "Your cars miss you! Come back for a quick race."

# The lobby's back key asks whether to quit; Yes quits with the reminders written.
mkdir -p "$work/dialog/Data"
cp "$scripts/data/profile_tutorial_done.json" "$work/dialog/Data/PlayerData.json"
from=$(local_ticks)
run dialog "$work/dialog" de <<'AUTO'
expect-log 10 Lobby created
expect-log 5 \[DailyRewardWindow\] Shown
wait 1
tap Day_1
wait 0.3
tap Day_Extra
wait 0.3
tap CloseButton
wait 1
key Escape
expect-log 5 Lobby: asking whether to quit
wait 1
tap Yes
wait 5
AUTO
to=$(local_ticks)
grep -q 'Shutdown process started' "$work/dialog.log" || fail "Yes did not quit"
! grep -q 'Automation script finished' "$work/dialog.log" || fail "the run outlived its script: the dialog did not quit"
check "$work/dialog/Reminders.json" "$from" "$to" "Zeit für eine Fahrt!" \
  "Deine tägliche Belohnung wartet. Hol sie dir!" "Die Strecken warten! Schlag deine Bestzeit." \
  "Deine Autos vermissen dich! Komm zurück auf eine schnelle Runde."

echo "reminders: ok (pause and quit leave three at 24, 72 and 120 h in English, Russian and German; the next start clears them; a frame limit and the exit dialog write them too)"
