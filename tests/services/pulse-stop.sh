#!/usr/bin/env bash
# Stops the PulseAudio server that pulse-start.sh DIR started (only that one, by its id).
set -uo pipefail
dir=${1:?usage: pulse-stop.sh DIR}
pidfile="$dir/pulse.pid"
[ -f "$pidfile" ] || exit 0
pid=$(cat "$pidfile")
if [ -n "$pid" ] && [ "$(cat "/proc/$pid/comm" 2>/dev/null)" = pulseaudio ]; then
    kill "$pid"
    for _ in $(seq 1 50); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
fi
rm -f "$pidfile" "$dir/native"
exit 0
