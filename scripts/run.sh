#!/usr/bin/env bash
# Installs what building and running Lexo need and is missing (scripts/setup.sh run: no test tools, no
# sound server), builds Lexo without its tests and starts it.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/setup.sh" run
LEXO_BUILD_TYPE="${LEXO_BUILD_TYPE:-RelWithDebInfo}" LEXO_BUILD_DIR="${LEXO_BUILD_DIR:-$root/build-run}" \
  "$root/scripts/build.sh" -DLEXO_BUILD_TESTS=OFF

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run: no display found. Start Lexo on a virtual display with:"
  echo "  xvfb-run -a scripts/run.sh"
  exit 1
fi
exec "${LEXO_BUILD_DIR:-$root/build-run}/bin/lexo" "$@"
