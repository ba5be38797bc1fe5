#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program from its build folder.
# Run it as the user who will use the program: only the package installation asks for root
# (through sudo). Started with sudo, it builds and runs the program as the user who typed the
# command, so the settings and client files are that user's, not root's.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
as_user=()
if [ "$(id -u)" -eq 0 ] && [ -n "${SUDO_USER:-}" ] && [ "$SUDO_USER" != root ]; then
  as_user=(sudo -u "$SUDO_USER" --preserve-env=DISPLAY,XAUTHORITY,WAYLAND_DISPLAY,XDG_RUNTIME_DIR)
fi
"${as_user[@]}" bash scripts/build.sh
if [ -x build/bin/qvoj ]; then
  exec "${as_user[@]}" build/bin/qvoj "$@"
fi
echo "The desktop program is not built yet; the report command is:"
exec "${as_user[@]}" build/bin/qvoj-report --help
