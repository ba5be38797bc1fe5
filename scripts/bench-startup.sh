#!/usr/bin/env bash
# Start-up bench (not a test): what the user waits for from starting the program to the main
# menu on screen, and how much memory it holds there, with a data location of 51 clients (the
# client file full).
#
#   scripts/bench-startup.sh [build-folder] [runs]      (defaults: build, 5)
#
# Targets: start-up work under 300 ms, resident memory at the main menu under 80 MB.
#
# The program is run from a private copy of the build's program folder, so the real qvoj.ini
# is never touched, under Xvfb when it is installed (otherwise on the offscreen platform).
# With QVOJ_BENCH_EXIT_AFTER_STARTUP=1 the program ends as soon as the main menu is ready and
# prints "startup_work_ms=<ms>" (from main, the splash's timed animation and its two-second
# close left out: waits, not work), "rss_kb=<kB>" (VmRSS), "splash_wait_ms=<ms>" and
# "mapped_libraries=<n>" (the shared objects it has loaded), one a line.
#
# Each run is also measured as a whole process (bench/process/process_time: CPU time as the
# system accounts it, and wall time from the start of the process, less the splash's waits):
# the first run after the copy's files and the libraries it loads were dropped from the page
# cache, as far as this user can drop them ("first use", as after a reboot), and the median
# of the runs after it ("warm").
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build}
runs=${2:-5}
exe=$build/bin/qvoj
timer=$build/bench/process_time
for f in "$exe" "$timer"; do
  [ -x "$f" ] || { echo "no $f: build first (scripts/build.sh)" >&2; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/qvoj-bench-XXXXXX")
xvfb=
cleanup() {
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
cp -r "$build/bin" "$work/program"
rm -f "$work/program/qvoj.ini" "$work/program/REPORT.PRN"
mkdir -p "$work/data" "$work/runtime"
chmod 700 "$work/runtime"

scripts/bench-clients.sh "$work/data"

cat > "$work/program/qvoj.ini" <<INI
[Path]
FilePath=$work/data
[Settings]
NumLock=False
PrintDOS=True
INI

# One X server for every run, started here, so that a run's own time holds the program alone.
display_env=(QT_QPA_PLATFORM=offscreen)
platform="offscreen"
if command -v Xvfb >/dev/null; then
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
  xvfb=$!
  for _ in $(seq 1 100); do
    [ -s "$work/display" ] && break
    sleep 0.05
  done
  if [ -s "$work/display" ]; then
    display_env=(DISPLAY=":$(head -n1 "$work/display")")
    platform="Xvfb 1024x768"
  fi
fi

# "First use": what the program and the libraries it links are read from, dropped from the
# page cache (only pages no other process holds go; nothing here needs root).
drop_from_cache() {
  local f
  for f in "$work/program/qvoj" "$work/program/QVOJ.mdb" "$work/program"/*.TXT \
           $(ldd "$work/program/qvoj" | awk '$3 ~ /^\// {print $3}'); do
    dd if="$f" iflag=nocache count=0 status=none 2>/dev/null || true
  done
}

value() { sed -n "s/^$1=\([0-9.-]*\).*/\1/p" "$2" | head -n1; }
median() { printf '%s\n' "$@" | grep -v '^$' | sort -g | awk '{a[NR]=$1} END {if (NR) print a[int((NR+1)/2)]}'; }

declare -a work_ms rss_kb whole_ms cpu_ms libs
drop_from_cache
for run in $(seq 1 "$runs"); do
  out=$work/run$run.txt
  read -r cpu wall status < <(timeout 60 "$timer" "$out" env QVOJ_BENCH_EXIT_AFTER_STARTUP=1 \
    XDG_RUNTIME_DIR="$work/runtime" "${display_env[@]}" "$work/program/qvoj" 2>"$work/run$run.err")
  [ "$status" = 0 ] || { echo "run $run: the program ended with $status" >&2; cat "$out" >&2; exit 1; }
  work_ms[run]=$(value startup_work_ms "$out")
  rss_kb[run]=$(value rss_kb "$out")
  libs[run]=$(value mapped_libraries "$out")
  splash=$(value splash_wait_ms "$out")
  cpu_ms[run]=$(awk -v c="$cpu" 'BEGIN {printf "%.1f", c / 1000}')
  whole_ms[run]=$(awk -v w="$wall" -v s="${splash:-0}" 'BEGIN {printf "%.1f", w / 1000 - s}')
  printf 'run %d%s: whole process %s ms wall (splash waits left out), %s ms CPU; start-up work %s ms; resident %s kB; %s shared objects loaded\n' \
    "$run" "$([ "$run" = 1 ] && echo ' (first use)')" "${whole_ms[run]}" "${cpu_ms[run]}" \
    "${work_ms[run]:-?}" "${rss_kb[run]:-?}" "${libs[run]:-?}"
done

warm() { local -n a=$1; median "${a[@]:2}"; }
m_work=$(median "${work_ms[@]}")
m_rss=$(median "${rss_kb[@]}")

echo
echo "platform: $platform, 51 clients, $runs runs; warm: the median of runs 2 to $runs"
printf 'whole process to the main menu (wall, splash waits left out): first use %s ms, warm %s ms\n' \
  "${whole_ms[1]}" "$(warm whole_ms)"
printf 'whole process CPU: first use %s ms, warm %s ms\n' "${cpu_ms[1]}" "$(warm cpu_ms)"
echo "shared objects loaded at the main menu: ${libs[1]:-?}"
if [ -n "$m_work" ]; then
  verdict=$(awk -v v="$m_work" 'BEGIN {print (v < 300) ? "within" : "OVER"}')
  echo "start-up work to main menu (from main): $m_work ms (target < 300 ms: $verdict)"
fi
if [ -n "$m_rss" ] && [ "$m_rss" != 0 ]; then
  mb=$(awk -v k="$m_rss" 'BEGIN {printf "%.1f", k / 1024}')
  verdict=$(awk -v k="$m_rss" 'BEGIN {print (k < 80 * 1024) ? "within" : "OVER"}')
  echo "resident memory at main menu: $mb MB (target < 80 MB: $verdict)"
fi
