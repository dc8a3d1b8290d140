#!/usr/bin/env bash
# Builds Lexo in Release and runs the benchmarks; extra arguments go to Google Benchmark
# (for example --benchmark_filter=Normalizer).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/setup.sh"
LEXO_BUILD_TYPE=Release LEXO_BUILD_DIR="$root/build-bench" "$root/scripts/build.sh" -DLEXO_BUILD_TESTS=ON -DLEXO_BUILD_BENCH=ON
QT_QPA_PLATFORM=offscreen "$root/build-bench/bench/lexo_bench" "$@"
# The frame benchmarks need OpenGL windows: without arguments they run again under Xvfb.
if [ $# -eq 0 ]; then
  QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1920x1080x24" \
    "$root/build-bench/bench/lexo_bench" --benchmark_filter=Frame
fi
