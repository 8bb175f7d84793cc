#!/usr/bin/env bash
# Records what a headless run of the game plays: OpenAL Soft's "wave" backend writes the
# device's output to a WAV file in real time while an automation script drives the game
# (--audio gives a headless run the real device and keeps it at real-time pace). Then
# measures the recording with sox and fails when it is silent or clips.
#   usage: audio_record.sh RIDGELINE_BINARY SCRIPT.auto OUT.wav [EXTRA FLAGS...]
# Prints one line of figures: RMS and peak level in dBFS, clipped samples, length.
set -u

if [ $# -lt 3 ]; then
  echo "usage: $0 RIDGELINE_BINARY SCRIPT.auto OUT.wav [EXTRA FLAGS...]" >&2
  exit 2
fi
binary=$1
script=$2
out=$3
shift 3
for tool in sox; do
  command -v "$tool" >/dev/null 2>&1 || { echo "$0: needs $tool (scripts/setup.sh installs it)" >&2; exit 1; }
done

out=$(cd "$(dirname "$out")" && pwd)/$(basename "$out")
work=$(mktemp -d "${TMPDIR:-/tmp}/ridgeline-record.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/data"
rm -f "$out"
# 16-bit stereo at 44.1 kHz, so sox reads clipping as full-scale samples.
cat >"$work/alsoft.conf" <<CONF
[general]
drivers = wave
frequency = 44100
channels = stereo
sample-type = int16
[wave]
file = $out
CONF

ALSOFT_CONF="$work/alsoft.conf" ALSOFT_DRIVERS=wave timeout 300 "$binary" --headless --audio \
  --automation "$script" --data-dir "$work/data" --seed 1 "$@" >"$work/stdout" 2>"$work/stderr"
code=$?
if [ "$code" -ne 0 ]; then
  echo "$0: the run failed with exit code $code" >&2
  tail -n 20 "$work/stderr" >&2
  exit 1
fi
grep -q "Audio: playing on" "$work/stdout" "$work/stderr" || {
  echo "$0: the run did not open the OpenAL device" >&2
  exit 1
}
[ -s "$out" ] || { echo "$0: no recording was written to $out" >&2; exit 1; }

stats=$(sox "$out" -n stats 2>&1)
value() { echo "$stats" | sed -n "s/^$1[[:space:]]*\\([^ ]*\\).*/\\1/p" | head -n 1; }
rms=$(value "RMS lev dB")
peak=$(value "Pk lev dB")
length=$(value "Length s")
# Full-scale samples: sox's "Pk count" counts them only when the peak is at full scale.
clipped=0
if awk -v p="$peak" 'BEGIN { exit !(p >= -0.01) }'; then clipped=$(value "Pk count"); fi
echo "$(basename "$out"): RMS ${rms} dBFS, peak ${peak} dBFS, clipped samples ${clipped}, length ${length} s"

awk -v r="$rms" 'BEGIN { exit !(r != "-inf" && r > -60) }' || { echo "$0: the recording is silent" >&2; exit 1; }
[ "$clipped" = "0" ] || { echo "$0: the recording clips" >&2; exit 1; }
