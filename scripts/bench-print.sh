#!/usr/bin/env bash
# Print bench (not a test): "Print all" over 51 clients to a print server that never answers
# and to one that works, with how long the screen went without a repaint meanwhile
# (bench/app/print_bench.cpp says what it measures).
#
#   scripts/bench-print.sh [build-folder]      (default: build)
#
# Targets: to a server that never answers, the run ends or asks within 15 s; the screen is
# repainted within 100 ms throughout, whatever the server.
#
# The working server is a private one, as the printing tests use (tests/services/
# cups-start.sh: its own configuration, socket and spool, one queue that writes each job to a
# file); the system's printing is never used. The screen runs under Xvfb when it is installed
# (otherwise offscreen).
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build}
exe=$build/bench/print_bench
[ -x "$exe" ] || { echo "no bench at $exe: build first (scripts/build.sh)" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/qvoj-bench-XXXXXX")
cleanup() {
  sh tests/services/cups-stop.sh "$work/cups" >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT
scripts/bench-clients.sh "$work/data"
mkdir -p "$work/runtime"
chmod 700 "$work/runtime"
export XDG_RUNTIME_DIR="$work/runtime"
if sh tests/services/cups-start.sh "$work/cups" >"$work/cups.log" 2>&1; then
  export CUPS_SERVER="$work/cups/cups.sock"
else
  echo "the private print server did not start (see below): only the silent one is benched" >&2
  cat "$work/cups.log" >&2
  unset CUPS_SERVER
fi

if command -v xvfb-run >/dev/null; then
  xvfb-run -a -s "-screen 0 1024x768x24" "$exe" "$work/data"
else
  QT_QPA_PLATFORM=offscreen "$exe" "$work/data"
fi
if [ -n "${CUPS_SERVER:-}" ]; then
  echo "jobs the working server's queue received: $(find "$work/cups/capture" -name 'job-*' ! -name '*.title' | wc -l)"
fi
