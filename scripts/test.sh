#!/usr/bin/env bash
# Installs what is missing for the tests (scripts/setup.sh test), builds Lexo with its tests and runs
# every test through CTest.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/setup.sh" test
"$root/scripts/check-format.sh"
"$root/scripts/check-plain-text.sh"
"$root/scripts/check-qml-texts.sh"
"$root/scripts/check-qml-spacing.sh"
"$root/scripts/check-qml-carets.sh"
"$root/scripts/check-doc-paths.sh"
"$root/scripts/check-unread-members.sh"
"$root/scripts/check-settings-keys.sh"
build_dir="${LEXO_BUILD_DIR:-$root/build}"
# The benchmarks are compiled too and each runs once below, so that a change of an interface they use cannot
# break them unseen.
LEXO_BUILD_DIR="$build_dir" "$root/scripts/build.sh" -DLEXO_BUILD_BENCH=ON
# Every QML module through qmllint; a warning fails the run.
cmake --build "$build_dir" --target all_qmllint

# A sound server for the run, as a desktop has one, of the kind this machine has (PulseAudio where
# pulseaudio is installed, otherwise PipeWire's PulseAudio server with its session manager): a private
# one whose one output is a null sink, on a socket of its own, stopped when the run ends
# (lexo_test_sound_server, tests/support/SoundServer.h). The tests that play on the machine's output
# use it; LEXO_TEST_SOUND=required makes a test that finds no sound output fail rather than skip.
# Tests that need a server to themselves (to record it or kill it) start their own; one that needs the
# other kind of server skips on this machine and says so.
sound_dir="$(mktemp -d "${TMPDIR:-/tmp}/lexo-test-sound-XXXXXX")"
"$build_dir/bin/lexo_test_sound_server" >"$sound_dir/server" 2>"$sound_dir/log" &
sound_pid=$!
trap 'kill "$sound_pid" 2>/dev/null || true; wait "$sound_pid" 2>/dev/null || true; rm -rf "$sound_dir"' EXIT
# It names its kind and address once the server takes connections.
while kill -0 "$sound_pid" 2>/dev/null && [ ! -s "$sound_dir/server" ]; do
  sleep 0.05
done
if ! read -r sound_kind sound_address <"$sound_dir/server"; then
  echo "test: the sound server did not start:" >&2
  cat "$sound_dir/log" >&2
  exit 1
fi
echo "test: the tests' sound server is ${sound_kind}'s"
export PULSE_SERVER="$sound_address"
export LEXO_TEST_SOUND=required

# Offscreen by default; the tests labelled "xvfb" run on a display of their own (scripts/xvfb-test.sh)
# and leave their reports in xvfb-results/. The whole output of every test is kept in the JUnit
# report, where a skip says why.
rm -rf "$build_dir/xvfb-results"
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$build_dir" --output-on-failure --parallel "$(nproc)" --timeout 300 \
  --output-junit "$build_dir/ctest-results.xml" --test-output-size-passed 1048576 "$@"

# A whole run (no arguments picking tests) also checks that every test that skipped offscreen ran
# under Xvfb, and runs every benchmark once at its smallest size, on a display (the frame benchmarks
# draw with OpenGL), so a broken one is seen: a reported error fails the run (about two minutes).
if [ $# -eq 0 ]; then
  "$root/scripts/check-xvfb-runs.sh" "$build_dir/ctest-results.xml" "$build_dir/xvfb-results"
  LEXO_BENCH_SMOKE=1 QT_QPA_PLATFORM=xcb timeout 600 "$root/scripts/xvfb-test.sh" "$build_dir/bench/lexo_bench"
fi
