#!/usr/bin/env bash
# Installs what is missing, builds Lexo with its tests and runs every test through CTest.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/setup.sh"
"$root/scripts/check-format.sh"
"$root/scripts/check-plain-text.sh"
"$root/scripts/check-qml-texts.sh"
"$root/scripts/check-qml-spacing.sh"
build_dir="${LEXO_BUILD_DIR:-$root/build}"
# The benchmarks are compiled too (not run), so that a change of an interface they use cannot break them unseen.
LEXO_BUILD_DIR="$build_dir" "$root/scripts/build.sh" -DLEXO_BUILD_BENCH=ON
# Every QML module through qmllint; a warning fails the run.
cmake --build "$build_dir" --target all_qmllint

# Offscreen by default; the tests labelled "xvfb" run on a display of their own (scripts/xvfb-test.sh).
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$build_dir" --output-on-failure --parallel "$(nproc)" --timeout 300 "$@"
