#!/usr/bin/env bash
# Builds the fuzz targets of the readers with Clang and libFuzzer (into ./build-fuzz, with
# AddressSanitizer and UndefinedBehaviorSanitizer) and runs each for a bounded time:
#
#   scripts/fuzz.sh            # 20 seconds a target
#   scripts/fuzz.sh 600        # ten minutes a target
#
# QVOJ_FUZZ_SEED=N starts libFuzzer's random choices from N, so a run from a clean checkout
# tries the same inputs again (scripts/test.sh uses 1, so a failure in CI can be reproduced);
# without it each run picks its own.
#
# Each target starts from its seed corpus (tests/fuzz/corpus/<Name>) and the inputs that once
# failed (tests/fuzz/regressions/<Name>); what it finds that reaches new code is kept in
# build-fuzz/corpus/<Name> for the next run, never in the repository. An input that fails a
# target is saved in build-fuzz/artifacts/<Name>/ and the script fails: fix the fault and add
# the input to tests/fuzz/regressions/<Name>/, where every test run replays it.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
targets=(ClientFile Settings ScoringTables ReportTexts Paragraphs ResponseChecks ActivityLog)
out=build-fuzz

. scripts/generator.sh
cmake -S . -B "$out" $(cmake_generator "$out") -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DQVOJ_FUZZ=ON -DQVOJ_BUILD_APP=OFF -DQVOJ_BUILD_TESTS=OFF -DQVOJ_BUILD_BENCH=OFF >/dev/null
cmake --build "$out" -j2 --target "${targets[@]/#/fuzz_}"

failed=()
printf '%-14s %10s %8s %7s %7s %s\n' target executions exec/s corpus new seconds
for t in "${targets[@]}"; do
  mkdir -p "$out/corpus/$t" "$out/artifacts/$t" "$out/logs"
  inputs=("$out/corpus/$t" "tests/fuzz/corpus/$t")
  [ -d "tests/fuzz/regressions/$t" ] && inputs+=("tests/fuzz/regressions/$t")
  log="$out/logs/$t.log"
  start=$SECONDS
  if ! "$out/tests/fuzz/fuzz_$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      ${QVOJ_FUZZ_SEED:+-seed="$QVOJ_FUZZ_SEED"} \
      -print_final_stats=1 -artifact_prefix="$out/artifacts/$t/" "${inputs[@]}" >"$log" 2>&1; then
    failed+=("$t")
  fi
  stat() { sed -n "s/^stat::$1: *//p" "$log" | tail -1; }
  printf '%-14s %10s %8s %7s %7s %s\n' "$t" "$(stat number_of_executed_units)" \
    "$(stat average_exec_per_sec)" "$(ls "$out/corpus/$t" | wc -l)" "$(stat new_units_added)" \
    "$((SECONDS - start))"
done

if ((${#failed[@]})); then
  for t in "${failed[@]}"; do
    echo "fuzz_$t failed; the end of $out/logs/$t.log:" >&2
    tail -40 "$out/logs/$t.log" >&2
    echo "The failing input is in $out/artifacts/$t/." >&2
  done
  exit 1
fi
