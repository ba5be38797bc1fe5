#!/usr/bin/env bash
# Installs what is missing, builds, and runs the tests.
#
#   scripts/test.sh          every core and screen test, the screens headless, with the private
#                            print server and sound sink they need (ctest -LE package)
#   scripts/test.sh --full   the same, then what CI adds: the Debian package built and checked
#                            (ctest -L package), the whole suite again under AddressSanitizer and
#                            UndefinedBehaviorSanitizer (build-san/), and each fuzz target for a
#                            bounded time (build-fuzz/; QVOJ_FUZZ_SECONDS a target, 20 by default,
#                            from QVOJ_FUZZ_SEED, 1 by default, so that a clean checkout tries the
#                            same inputs each time)
#
# Ends with the wall-clock and CPU time of each stage.
set -euo pipefail
cd "$(dirname "$0")/.."

full=0
case "${1:-}" in
  "") ;;
  --full) full=1 ;;
  *) echo "usage: $0 [--full]" >&2; exit 2 ;;
esac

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
if ((full)); then
  stage "build" bash scripts/build.sh
else
  stage "build" bash scripts/build.sh --no-bench
fi
stage "tests" ctest --test-dir build --output-on-failure -j2 -LE package
if ((full)); then
  stage "package" ctest --test-dir build --output-on-failure -L package
  stage "sanitizer build and tests" bash scripts/sanitize.sh
  stage "fuzzing" env QVOJ_FUZZ_SEED="${QVOJ_FUZZ_SEED:-1}" bash scripts/fuzz.sh "${QVOJ_FUZZ_SECONDS:-20}"
fi

echo "== time taken                  wall       CPU"
printf '%s\n' "${timings[@]}"
echo "total                      $(printf '%7d' "$SECONDS") s"
