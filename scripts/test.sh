#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test (core and screens, headless); then the
# whole suite again under AddressSanitizer and UndefinedBehaviorSanitizer (build-san/), and
# each fuzz target for a bounded time (build-fuzz/; QVOJ_FUZZ_SECONDS a target, 20 by default,
# from QVOJ_FUZZ_SEED, 1 by default, so that a clean checkout tries the same inputs each time).
# Ends with the wall-clock and CPU time of each stage.
set -euo pipefail
cd "$(dirname "$0")/.."

timings=()
stage() {
  local name=$1 t real user sys
  shift
  echo "== $name"
  local TIMEFORMAT='%R %U %S'
  { t=$( { time "$@" 1>&3 2>&4; } 2>&1 ); } 3>&1 4>&2
  read -r real user sys <<<"$t"
  timings+=("$(printf '%-26s %7.0f s %7.0f s' "$name" "$real" "$(awk -v u="$user" -v s="$sys" 'BEGIN { print u + s }')")")
}

stage "install" bash scripts/install-deps.sh
stage "build" bash scripts/build.sh
stage "tests" ctest --test-dir build --output-on-failure -j2
stage "sanitizer build and tests" bash scripts/sanitize.sh
stage "fuzzing" env QVOJ_FUZZ_SEED="${QVOJ_FUZZ_SEED:-1}" bash scripts/fuzz.sh "${QVOJ_FUZZ_SECONDS:-20}"

echo "== time taken                  wall       CPU"
printf '%s\n' "${timings[@]}"
echo "total                      $(printf '%7d' "$SECONDS") s"
