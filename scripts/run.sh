#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program from its build folder.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
if [ -x build/bin/qvoj ]; then
  exec build/bin/qvoj "$@"
fi
echo "The desktop program is not built yet; the report command is:"
exec build/bin/qvoj-report --help
