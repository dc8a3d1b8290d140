#!/usr/bin/env bash
# Configures and builds Lexo into build/ (or $LEXO_BUILD_DIR). Used by run.sh, test.sh and bench.sh.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${LEXO_BUILD_DIR:-$root/build}"
build_type="${LEXO_BUILD_TYPE:-Debug}"
jobs="${LEXO_JOBS:-$(nproc)}"
# LEXO_DEBUG_FLAGS replaces the Debug build's compiler flags (CI builds without debug info: faster).
extra=()
if [[ -n "${LEXO_DEBUG_FLAGS:-}" ]]; then
  extra+=("-DCMAKE_CXX_FLAGS_DEBUG=$LEXO_DEBUG_FLAGS")
fi

export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$(dirname "$root")}"
export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}"
cmake -S "$root" -B "$build_dir" -G Ninja \
  -DCMAKE_BUILD_TYPE="$build_type" -DLEXO_WERROR=ON "${extra[@]}" "$@" >/dev/null
cmake --build "$build_dir" --parallel "$jobs"
