#!/bin/sh
# Stops the private print server cups-start.sh started in FOLDER (only that one: the process
# recorded there, and only while it still runs with that folder's configuration).
set -eu

root=${1:?usage: cups-stop.sh FOLDER}
pidfile=$root/cupsd.pid
[ -f "$pidfile" ] || exit 0
pid=$(cat "$pidfile")
if [ -n "$pid" ] && tr '\0' ' ' < "/proc/$pid/cmdline" 2>/dev/null | grep -qF "$root/conf/cupsd.conf"; then
    kill "$pid" 2>/dev/null || true
    tries=0
    while kill -0 "$pid" 2>/dev/null && [ $tries -lt 50 ]; do
        tries=$((tries + 1))
        sleep 0.1
    done
fi
rm -f "$pidfile" "$root/cups.sock"
