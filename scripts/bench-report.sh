#!/usr/bin/env bash
# qvoj-report bench (not a test): a whole qvoj-report run, as a script meets it, against its
# floor: a plain C program (bench/process/report_floor.c) that reads the same input files
# once and writes as many bytes the same way (one write to standard output). The two run in
# turns, A B A B ..., each measured as a whole process (CPU: user + system; wall), and the
# ratio is taken run for run, so a machine that speeds up or slows down meanwhile counts for
# both alike.
#
#   scripts/bench-report.sh [build-folder] [runs]      (defaults: build, 30)
#
# Target: the text reports of 51 clients within 3x the floor's CPU time. Also printed: the
# ratios of one client's report and of --version, and the shared libraries qvoj-report needs.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build}
runs=${2:-30}
tool=$build/bin/qvoj-report
timer=$build/bench/process_time
floor=$build/bench/report_floor
for f in "$tool" "$timer" "$floor"; do
  [ -x "$f" ] || { echo "no $f: build first (scripts/build.sh)" >&2; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/qvoj-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
scripts/bench-clients.sh "$work/data"
program=$build/bin
# What a text run reads: the client file, the tables, the report texts and, as the report
# needs them, the paragraph files (INVAL.TXT only for an invalid test: none of these).
inputs=("$work/data/DATA401.QVJ")
for f in QVOJB.TXT QVORPT2.TXT QVORV.TXT FOOTER.TXT QVOVA.TXT QVOAL.TXT QVOCL.TXT QVODG.TXT \
         QVOVI.TXT QVOSC.TXT; do
  [ -f "$program/$f" ] && inputs+=("$program/$f")
done

median() { sort -g | awk '{a[NR]=$1} END {if (NR) print a[int((NR+1)/2)]}'; }

# pair NAME "A command" "B command": runs both in turns and prints the medians.
pair() {
  local name=$1 a=$2 b=$3 i
  : >"$work/$name.runs"
  for i in $(seq 1 $((runs + 2))); do
    read -r acpu awall aexit < <($timer "$work/a.out" $a)
    read -r bcpu bwall bexit < <($timer "$work/b.out" $b)
    [ "$aexit" = 0 ] && [ "$bexit" = 0 ] || { echo "$name: a run failed ($aexit, $bexit)" >&2; exit 1; }
    [ "$i" -le 2 ] && continue # warm-up
    echo "$acpu $awall $bcpu $bwall" >>"$work/$name.runs"
  done
  local acpu awall bcpu bwall rcpu rwall
  acpu=$(awk '{print $1 / 1000}' "$work/$name.runs" | median)
  awall=$(awk '{print $2 / 1000}' "$work/$name.runs" | median)
  bcpu=$(awk '{print $3 / 1000}' "$work/$name.runs" | median)
  bwall=$(awk '{print $4 / 1000}' "$work/$name.runs" | median)
  rcpu=$(awk '{print ($3 > 0 ? $1 / $3 : 0)}' "$work/$name.runs" | median)
  rwall=$(awk '{print ($4 > 0 ? $2 / $4 : 0)}' "$work/$name.runs" | median)
  printf '%-26s CPU %7.2f ms vs %6.2f ms (%.2fx)   wall %7.2f ms vs %6.2f ms (%.2fx)\n' \
    "$name" "$acpu" "$bcpu" "$rcpu" "$awall" "$bwall" "$rwall"
  echo "$rcpu" >"$work/$name.ratio"
}

bytes_all=$("$tool" --data "$work/data" --all --output - | wc -c)
bytes_one=$("$tool" --data "$work/data" --client 1 --output - | wc -c)

echo "qvoj-report against its floor, $runs runs each in turns (medians; ratio run for run)"
pair "--all, 51 clients, text" "$tool --data $work/data --all --output -" \
  "$floor $bytes_all ${inputs[*]}"
pair "--client 1, text" "$tool --data $work/data --client 1 --output -" \
  "$floor $bytes_one ${inputs[*]}"
pair "--version" "$tool --version" "$floor 16"
echo
echo "shared libraries qvoj-report needs: $(ldd "$tool" | awk '{print $1}' | grep -v vdso | tr '\n' ' ')"
verdict=$(awk -v r="$(cat "$work/--all, 51 clients, text.ratio")" 'BEGIN {print (r <= 3) ? "within" : "OVER"}')
echo "--all, 51 clients, text: CPU ratio $(cat "$work/--all, 51 clients, text.ratio")x (target <= 3x: $verdict)"
