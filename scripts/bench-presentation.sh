#!/usr/bin/env bash
# On-screen test bench (not a test): from Enter on an answer to the next question painted and
# to the next key taken, from the question painted to its sound heard at the output device,
# and the resident memory after a whole test, in the given language (default English): once
# on the temporary folder's disk, once with every wait for the medium made 30 ms longer (a
# slow USB stick).
#
#   scripts/bench-presentation.sh [build-folder] [language] [flush-ms ...]
#                                           (defaults: build, English, 0 30)
#
# Targets: the next question painted and the next key taken under 16 ms (one frame) at the
# median, the sound heard under 100 ms at the 90th percentile, also with 30 ms flushes; under
# 80 MB.
#
# A private PulseAudio server with a null sink is the device; the bench listens to the sink's
# monitor. The screen runs under Xvfb when it is installed (otherwise offscreen). The speech
# comes from the build's program folder (espeak-ng at build time); without it the sound is
# not timed.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build}
language=${2:-English}
shift $(( $# < 2 ? $# : 2 ))
flushes=("$@")
[ ${#flushes[@]} -gt 0 ] || flushes=(0 30)
exe=$build/bench/presentation_bench
if [ ! -x "$exe" ]; then
  echo "no bench at $exe: build first (scripts/build.sh)" >&2
  exit 1
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/qvoj-bench-XXXXXX")
cleanup() {
  tests/services/pulse-stop.sh "$work/pulse"
  rm -rf "$work"
}
trap cleanup EXIT
tests/services/pulse-start.sh "$work/pulse"
mkdir -p "$work/runtime"
chmod 700 "$work/runtime"
export PULSE_SERVER="unix:$work/pulse/native" XDG_RUNTIME_DIR="$work/runtime"

for flush in "${flushes[@]}"; do
  if command -v xvfb-run >/dev/null; then
    xvfb-run -a -s "-screen 0 1024x768x24" "$exe" "$language" qvoj_null.monitor "$flush"
  else
    QT_QPA_PLATFORM=offscreen "$exe" "$language" qvoj_null.monitor "$flush"
  fi
done
