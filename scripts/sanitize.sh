#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer (into ./build-san) and
# runs the whole test suite there, the screens included. Any finding fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/generator.sh
# -O1 and line tables only: what the sanitizers need for their reports, built in about half
# the time of the usual -O2 -g.
cmake -S . -B build-san $(cmake_generator build-san) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" -DQVOJ_SANITIZE=ON \
  -DQVOJ_BUILD_BENCH=OFF >/dev/null
cmake --build build-san -j2
export ASAN_OPTIONS="detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
ctest --test-dir build-san --output-on-failure -j2
