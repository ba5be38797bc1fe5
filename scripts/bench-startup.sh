#!/usr/bin/env bash
# Start-up bench (not a test): how long the program's own start-up work takes up to the main
# menu, and how much memory it holds there, with a data location of 51 clients (the client
# file full).
#
#   scripts/bench-startup.sh [build-folder] [runs]      (defaults: build, 5)
#
# Targets: start-up work under 300 ms, resident memory at the main menu under 80 MB.
#
# The program is run from a private copy of the build's program folder, so the real qvoj.ini
# is never touched, under Xvfb when it is installed (otherwise on the offscreen platform).
# With QVOJ_BENCH_EXIT_AFTER_STARTUP=1 the program ends as soon as the main menu is ready and
# prints "startup_work_ms=<ms>" and "rss_kb=<kB>" (VmRSS), one a line; the work time leaves out
# the splash's timed animation and its two-second close, which are waits, not work. When a
# build does not print that line, the script falls back to what it can see from outside:
# the whole run's wall time (splash waits included) and the last VmRSS sampled from /proc.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build}
runs=${2:-5}
exe=$build/bin/qvoj
if [ ! -x "$exe" ]; then
  echo "no program at $exe: build first (scripts/build.sh)" >&2
  exit 1
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/qvoj-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
cp -r "$build/bin" "$work/program"
rm -f "$work/program/qvoj.ini" "$work/program/REPORT.PRN"
mkdir -p "$work/data" "$work/runtime"
chmod 700 "$work/runtime"

# 51 records of 233 bytes: the non-deviant maintenance record under 51 names.
answers=12222122222122212222122221222221222122221222212222121212222212222122212222122122122221222222222124141411141414411411414444111441112222222222444444444
for i in $(seq 1 51); do
  printf '%-25s%-3s%s%s%s%-11s%-10s%-10s%-2s%-2s%-2s%-2s%-2s%-2s%-2s%-2s%-2s%-2s%s%s%s' \
    "Bench Client $i" 16 1 1 3 000-00-0000 12/12/2026 01/01/2010 N N N 0 0 0 0 0 0 0 \
    "$answers" 0 0
done > "$work/data/DATA401.QVJ"
size=$(stat -c %s "$work/data/DATA401.QVJ")
[ "$size" -eq $((51 * 233)) ] || { echo "bench client file is $size bytes, not $((51 * 233))" >&2; exit 1; }

cat > "$work/program/qvoj.ini" <<INI
[Path]
FilePath=$work/data
[Settings]
NumLock=False
PrintDOS=True
INI

if command -v xvfb-run >/dev/null; then
  launch=(xvfb-run -a -s "-screen 0 1024x768x24" "$work/program/qvoj")
  platform="Xvfb 1024x768"
else
  launch=(env QT_QPA_PLATFORM=offscreen "$work/program/qvoj")
  platform="offscreen"
fi

now_ms() { date +%s%3N; }

declare -a work_ms rss_kb wall_ms
for run in $(seq 1 "$runs"); do
  out=$work/run$run.txt
  start=$(now_ms)
  QVOJ_BENCH_EXIT_AFTER_STARTUP=1 XDG_RUNTIME_DIR=$work/runtime "${launch[@]}" >"$out" 2>&1 &
  pid=$!
  last_rss=0
  # Sample the program's own resident memory (under xvfb-run it is a child of the wrapper).
  while kill -0 "$pid" 2>/dev/null; do
    prog=$(pgrep -n -f "^$work/program/qvoj" || true)
    if [ -n "$prog" ]; then
      r=$(awk '/^VmRSS:/ {print $2}' "/proc/$prog/status" 2>/dev/null || true)
      [ -n "$r" ] && last_rss=$r
    fi
    sleep 0.02
    if [ $(($(now_ms) - start)) -gt 60000 ]; then
      echo "run $run: the program did not end within 60 s (does this build honour" \
        "QVOJ_BENCH_EXIT_AFTER_STARTUP?)" >&2
      kill "$pid" 2>/dev/null || true
      break
    fi
  done
  wait "$pid" || true
  wall_ms[run]=$(($(now_ms) - start))
  reported_work=$(sed -n 's/^startup_work_ms=\([0-9.]*\).*/\1/p' "$out" | head -n1)
  reported_rss=$(sed -n 's/^rss_kb=\([0-9]*\).*/\1/p' "$out" | head -n1)
  if [ -n "$reported_work" ]; then
    work_ms[run]=$reported_work
    rss_kb[run]=${reported_rss:-$last_rss}
  else
    work_ms[run]=""
    rss_kb[run]=$last_rss
  fi
  printf 'run %d: start-up work %s ms, resident %s kB, whole run %d ms\n' "$run" \
    "${work_ms[run]:-?}" "${rss_kb[run]}" "${wall_ms[run]}"
done

median() { printf '%s\n' "$@" | grep -v '^$' | sort -n | awk '{a[NR]=$1} END {if (NR) print a[int((NR+1)/2)]}'; }
m_work=$(median "${work_ms[@]}")
m_rss=$(median "${rss_kb[@]}")
m_wall=$(median "${wall_ms[@]}")

echo
echo "platform: $platform, 51 clients, $runs runs (medians)"
if [ -n "$m_work" ]; then
  verdict=$(awk -v v="$m_work" 'BEGIN {print (v < 300) ? "within" : "OVER"}')
  echo "start-up work to main menu: $m_work ms (target < 300 ms: $verdict)"
else
  echo "start-up work to main menu: not reported by this build; whole run $m_wall ms" \
    "including the splash's waits"
fi
if [ -n "$m_rss" ] && [ "$m_rss" != 0 ]; then
  mb=$(awk -v k="$m_rss" 'BEGIN {printf "%.1f", k / 1024}')
  verdict=$(awk -v k="$m_rss" 'BEGIN {print (k < 80 * 1024) ? "within" : "OVER"}')
  echo "resident memory at main menu: $mb MB (target < 80 MB: $verdict)"
fi
