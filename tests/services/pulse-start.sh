#!/usr/bin/env bash
# Starts a PulseAudio server of the tests' own, with one null sink, listening on DIR/native;
# the sound tests point PULSE_SERVER at it. Stopped by pulse-stop.sh DIR.
set -euo pipefail
dir=${1:?usage: pulse-start.sh DIR}
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$dir"
chmod 700 "$dir"
# A server left behind by an interrupted run goes first.
"$here/pulse-stop.sh" "$dir"

export HOME="$dir" XDG_RUNTIME_DIR="$dir" XDG_CONFIG_HOME="$dir/config"
# Detached from the test's output, so the test run does not wait for the server to end.
setsid pulseaudio -n --daemonize=no --exit-idle-time=-1 --disallow-exit --use-pid-file=no \
    --log-target="file:$dir/pulse.log" \
    -L "module-null-sink sink_name=qvoj_null" \
    -L "module-native-protocol-unix socket=$dir/native auth-anonymous=1" \
    </dev/null >/dev/null 2>&1 &
echo $! >"$dir/pulse.pid"

for _ in $(seq 1 100); do
    if PULSE_SERVER="unix:$dir/native" pactl info >/dev/null 2>&1; then
        exit 0
    fi
    sleep 0.1
done
echo "the tests' sound server did not start; see $dir/pulse.log" >&2
exit 1
