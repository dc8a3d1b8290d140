#!/usr/bin/env bash
# Builds and starts the backend emulator on 127.0.0.1:PORT, then prints how to start Lexo against it.
# With --inbox every new session starts with an inbox holding one word.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
port="${1:?usage: scripts/emulator.sh PORT [--inbox]}"
build_dir="${LEXO_BUILD_DIR:-$root/build}"
if [ ! -f "$build_dir/build.ninja" ]; then
  "$root/scripts/setup.sh"
  cmake -S "$root" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE="${LEXO_BUILD_TYPE:-Debug}" >/dev/null
fi
cmake --build "$build_dir" --target lexo_emulator --parallel "${LEXO_JOBS:-$(nproc)}" >/dev/null
exec "$build_dir/bin/lexo_emulator" "$@"
