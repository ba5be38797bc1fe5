#!/usr/bin/env bash
# Configures and builds into ./build (two jobs: the machines here have two cores): the programs,
# the tests and, unless --no-bench is given, the benchmarks (build/bench/).
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/generator.sh
cmake -S . -B build $(cmake_generator build) -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j2
if [ "${1:-}" != "--no-bench" ] && grep -q '^QVOJ_BUILD_BENCH:BOOL=ON' build/CMakeCache.txt; then
  cmake --build build -j2 --target bench
fi
