#!/usr/bin/env bash
# Installs what is missing, builds Lexo with its tests and runs every test through CTest.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/setup.sh"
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

# A sound server for the run, as a desktop has one: a PulseAudio daemon whose one output is a null
# sink, on a socket of its own, stopped when the run ends. The tests that play on the machine's output
# use it; LEXO_TEST_SOUND=required makes a test that finds no sound output fail rather than skip.
# Tests that need a server to themselves (to record it or kill it) start their own
# (tests/support/SoundServer.h).
sound_dir="$(mktemp -d "${TMPDIR:-/tmp}/lexo-test-sound-XXXXXX")"
env -u DBUS_SESSION_BUS_ADDRESS -u PULSE_SERVER HOME="$sound_dir" XDG_RUNTIME_DIR="$sound_dir" \
  XDG_CONFIG_HOME="$sound_dir/config" XDG_STATE_HOME="$sound_dir/state" \
  pulseaudio --daemonize=no --exit-idle-time=-1 -n --use-pid-file=no --realtime=no --high-priority=no \
    --log-target=stderr --log-level=error --load="module-null-sink sink_name=lexo_test" \
    --load="module-native-protocol-unix auth-anonymous=1 socket=$sound_dir/native" 2>"$sound_dir/log" &
sound_pid=$!
trap 'kill "$sound_pid" 2>/dev/null || true; wait "$sound_pid" 2>/dev/null || true; rm -rf "$sound_dir"' EXIT
export PULSE_SERVER="unix:$sound_dir/native"
for _ in $(seq 1 200); do
  if pactl info >/dev/null 2>&1; then
    break
  fi
  sleep 0.05
done
if ! pactl info >/dev/null 2>&1; then
  echo "test: the sound server did not start:" >&2
  cat "$sound_dir/log" >&2
  exit 1
fi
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
# draw with OpenGL), so a broken one is seen: a reported error fails the run (about 20 s).
if [ $# -eq 0 ]; then
  "$root/scripts/check-xvfb-runs.sh" "$build_dir/ctest-results.xml" "$build_dir/xvfb-results"
  LEXO_BENCH_SMOKE=1 QT_QPA_PLATFORM=xcb timeout 600 "$root/scripts/xvfb-test.sh" "$build_dir/bench/lexo_bench"
fi
