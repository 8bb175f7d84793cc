#!/usr/bin/env bash
# Runs the game headless with one automation script, then checks the exit code and the
# output against the script's header comments:
#   # expect-exit: N          exit code (default 0)
#   # expect-stderr: TEXT     stderr must contain TEXT (any number of lines)
#   # expect-stdout: TEXT     stdout must contain TEXT (any number of lines)
#   # args: FLAGS             flags used instead of "--automation SCRIPT"
#   # flags: FLAGS            flags added before "--automation SCRIPT"
#   # windowed: yes           run in a window on a virtual display (xvfb-run) instead of headless
#   # expect-file: NAME       the run leaves a non-empty file NAME in its working folder
#   # expect-data-file: NAME  the run leaves a non-empty file NAME (a glob) in its data folder
#   # expect-order: TEXT      stdout holds every such TEXT, each after the one before
#   # data: SOURCE [DEST]     copies SOURCE (relative to the script) into the data folder first
#   # resource: SOURCE DEST   runs on a copy of the game's resources with DEST replaced by SOURCE
#   # resource-drop: PATH     runs on a copy of the game's resources without PATH
#   # timeout: S              wall seconds the run may take (default 120, windowed 300)
#   # build: debug            only debug builds get this test (tests/CMakeLists.txt reads it)
# Every run gets a fresh data folder, working folder and seed 1, so no state leaks between runs.
# RIDGELINE_SCENARIO_OUT=DIR in the environment keeps a copy of each expect-file there.
set -u

if [ $# -ne 2 ]; then
  echo "usage: $0 RIDGELINE_BINARY SCRIPT" >&2
  exit 2
fi
binary=$1
script=$2
name=$(basename "$script")

if [ ! -x "$binary" ]; then
  echo "$name: game binary not found or not executable: $binary" >&2
  exit 1
fi
if [ ! -r "$script" ]; then
  echo "$name: script not readable: $script" >&2
  exit 1
fi

# The value of every "# KEY: value" header line, one per line (CR stripped).
header() {
  sed -n "s/^#[[:space:]]*$1:[[:space:]]*//p" "$script" | tr -d '\r'
}

expected_exit=$(header expect-exit | tail -n 1)
expected_exit=${expected_exit:-0}
if ! [[ $expected_exit =~ ^[0-9]+$ ]]; then
  echo "$name: bad '# expect-exit:' value '$expected_exit'" >&2
  exit 1
fi

time_limit=$(header timeout | tail -n 1)
if [ "$(header windowed | tail -n 1)" = "yes" ]; then time_limit=${time_limit:-300}; fi
time_limit=${time_limit:-120}
if ! [[ $time_limit =~ ^[0-9]+$ ]]; then
  echo "$name: bad '# timeout:' value '$time_limit'" >&2
  exit 1
fi

custom_args=$(header args | tail -n 1)
extra_flags=$(header flags | tail -n 1)
if [ -n "$custom_args" ]; then
  read -r -a run_args <<<"$custom_args"
else
  read -r -a run_args <<<"$extra_flags"
  run_args+=(--automation "$(cd "$(dirname "$script")" && pwd)/$(basename "$script")")
fi
binary=$(cd "$(dirname "$binary")" && pwd)/$(basename "$binary")

launcher=()
mode=(--headless)
if [ "$(header windowed | tail -n 1)" = "yes" ]; then
  if ! command -v xvfb-run >/dev/null 2>&1; then
    echo "$name: needs xvfb-run (scripts/setup.sh installs it)" >&2
    exit 1
  fi
  launcher=(xvfb-run -a -s "-screen 0 1280x720x24")
  # Game time advances 1/60 s per frame, so the screenshots do not depend on the machine's load.
  mode=(--fixed-frames)
  # The GL driver and D-Bus keep allocations until exit in sanitizer builds; they are not ours.
  export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/ridgeline-scenario.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/data"
script_dir=$(cd "$(dirname "$script")" && pwd)
while read -r source dest; do
  [ -z "$source" ] && continue
  dest=${dest:-$(basename "$source")}
  mkdir -p "$(dirname "$work/data/$dest")"
  cp "$script_dir/$source" "$work/data/$dest" || { echo "$name: cannot copy data file $source" >&2; exit 1; }
done < <(header data)

# A changed resource folder: links to the built one's files, with the named ones replaced
# or left out, passed to the game with --resources.
if [ -n "$(header resource)$(header resource-drop)" ]; then
  cp -rs "$(dirname "$binary")/resources" "$work/resources" || { echo "$name: cannot copy the resources" >&2; exit 1; }
  while read -r source dest; do
    [ -z "$source" ] && continue
    rm -f "$work/resources/$dest"
    cp "$script_dir/$source" "$work/resources/$dest" || { echo "$name: cannot copy resource $source" >&2; exit 1; }
  done < <(header resource)
  while read -r path; do
    [ -z "$path" ] && continue
    rm -rf "${work:?}/resources/$path"
  done < <(header resource-drop)
  run_args+=(--resources "$work/resources")
fi

(cd "$work" && timeout "$time_limit" "${launcher[@]}" "$binary" "${mode[@]}" "${run_args[@]}" --data-dir "$work/data" \
  --seed 1 >"$work/stdout" 2>"$work/stderr")
code=$?

failed=0
fail() {
  echo "$name: FAIL: $*" >&2
  failed=1
}

if [ "$code" -eq 124 ]; then
  fail "timed out after $time_limit s"
elif [ "$code" -ne "$expected_exit" ]; then
  fail "exit code $code, expected $expected_exit"
fi

while IFS= read -r text; do
  [ -z "$text" ] && continue
  grep -qF -- "$text" "$work/stderr" || fail "stderr lacks: $text"
done < <(header expect-stderr)

while IFS= read -r text; do
  [ -z "$text" ] && continue
  grep -qF -- "$text" "$work/stdout" || fail "stdout lacks: $text"
done < <(header expect-stdout)

while IFS= read -r file; do
  [ -z "$file" ] && continue
  [ -s "$work/$file" ] || fail "no file $file was written"
  # RIDGELINE_SCENARIO_OUT=DIR keeps the written files (screenshots) for a look.
  if [ -n "${RIDGELINE_SCENARIO_OUT:-}" ] && [ -s "$work/$file" ]; then
    mkdir -p "$RIDGELINE_SCENARIO_OUT" && cp "$work/$file" "$RIDGELINE_SCENARIO_OUT/"
  fi
done < <(header expect-file)

while IFS= read -r file; do
  [ -z "$file" ] && continue
  found=$(compgen -G "$work/data/$file" | head -n 1)
  [ -n "$found" ] && [ -s "$found" ] || fail "no data file $file was written"
done < <(header expect-data-file)

# Ordered expectations: each text must occur on a later line than the previous one.
after=0
while IFS= read -r text; do
  [ -z "$text" ] && continue
  line=$(tail -n +"$((after + 1))" "$work/stdout" | grep -nF -m1 -- "$text" | cut -d: -f1)
  if [ -z "$line" ]; then
    fail "stdout lacks, after line $after: $text"
    break
  fi
  after=$((after + line))
done < <(header expect-order)

if [ "$failed" -ne 0 ]; then
  echo "--- command: ${launcher[*]} $binary ${mode[*]} ${run_args[*]} --data-dir $work/data --seed 1" >&2
  echo "--- stdout (last 40 lines):" >&2
  tail -n 40 "$work/stdout" >&2
  echo "--- stderr (last 40 lines):" >&2
  tail -n 40 "$work/stderr" >&2
  exit 1
fi
echo "$name: ok (exit $code)"
