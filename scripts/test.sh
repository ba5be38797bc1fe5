#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test (core and screens, headless); then the
# whole suite again under AddressSanitizer and UndefinedBehaviorSanitizer (build-san/), and
# each fuzz target for a bounded time (build-fuzz/; QVOJ_FUZZ_SECONDS a target, 20 by default).
set -euo pipefail
cd "$(dirname "$0")/.."

timings=()
stage() {
  local name=$1 start=$SECONDS
  shift
  echo "== $name"
  "$@"
  timings+=("$(printf '%-26s %4d s' "$name" $((SECONDS - start)))")
}

stage "install" bash scripts/install-deps.sh
stage "build" bash scripts/build.sh
stage "tests" ctest --test-dir build --output-on-failure -j2
stage "sanitizer build and tests" bash scripts/sanitize.sh
stage "fuzzing" bash scripts/fuzz.sh "${QVOJ_FUZZ_SECONDS:-20}"

echo "== time taken"
printf '%s\n' "${timings[@]}"
echo "total                      $SECONDS s"
