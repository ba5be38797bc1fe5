#!/usr/bin/env bash
# Writes a full client file for the benches: 51 records of 233 bytes, the non-deviant
# maintenance record under 51 names, as DIR/DATA401.QVJ.
#
#   scripts/bench-clients.sh DIR
set -euo pipefail
dir=${1:?usage: bench-clients.sh DIR}
mkdir -p "$dir"
answers=12222122222122212222122221222221222122221222212222121212222212222122212222122122122221222222222124141411141414411411414444111441112222222222444444444
for i in $(seq 1 51); do
  printf '%-25s%-3s%s%s%s%-11s%-10s%-10s%-2s%-2s%-2s%-2s%-2s%-2s%-2s%-2s%-2s%-2s%s%s%s' \
    "Bench Client $i" 16 1 1 3 000-00-0000 12/12/2026 01/01/2010 N N N 0 0 0 0 0 0 0 \
    "$answers" 0 0
done >"$dir/DATA401.QVJ"
size=$(stat -c %s "$dir/DATA401.QVJ")
[ "$size" -eq $((51 * 233)) ] || { echo "bench client file is $size bytes, not $((51 * 233))" >&2; exit 1; }
