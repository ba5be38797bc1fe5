#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test (core and screens, headless), then
# builds the Debian package and checks it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
ctest --test-dir build --output-on-failure -j2
bash scripts/check-package.sh build
