#!/usr/bin/env bash
# Runs one test command as a client of a Wayland compositor of its own: weston's desktop shell,
# drawing with pixman, as a window of a private Xvfb (or mutter, nested the same way). Weston's headless backend has no seat, so no
# window of it ever takes the focus; on X11 weston has the X server's keyboard and pointer, and
# activates, raises and minimises windows as a desktop does. The test reaches it through an
# absolute WAYLAND_DISPLAY, which holds when a test moves XDG_RUNTIME_DIR. CTest runs every test
# labelled "wayland" through it.
set -euo pipefail

if [ "${1:-}" != "--on-display" ]; then
  exec "$(dirname "$0")/private-xvfb.sh" 1280x1024x24 "$0" --on-display "$@"
fi
shift

# The compositor: weston unless LEXO_TEST_COMPOSITOR names mutter, nested in the same way (its X11
# backend), on a session bus of its own. Its log is the test's to read (LEXO_TEST_COMPOSITOR_LOG):
# mutter's is verbose, so that it tells each window it marks as demanding attention.
compositor="${LEXO_TEST_COMPOSITOR:-weston}"
if [ "$compositor" = "mutter" ] && [ -z "${LEXO_TEST_SESSION_BUS:-}" ]; then
  LEXO_TEST_SESSION_BUS=1 exec dbus-run-session -- "$0" --on-display "$@"
fi
if ! command -v "$compositor" >/dev/null 2>&1; then
  echo "wayland-test: no $compositor (scripts/setup.sh installs it)" >&2
  exit 1
fi
runtime="$(mktemp -d)"
chmod 700 "$runtime"
case "$compositor" in
  weston)
    XDG_RUNTIME_DIR="$runtime" weston --backend=x11-backend.so --use-pixman --socket=lexo-test --idle-time=0 \
      --width=1280 --height=1024 --log="$runtime/weston.log" >/dev/null 2>&1 &
    ;;
  mutter)
    XDG_RUNTIME_DIR="$runtime" MUTTER_VERBOSE=1 MUTTER_DEBUG_DUMMY_MODE_SPECS=1280x1024 mutter --nested --wayland --no-x11 \
      --wayland-display=lexo-test >"$runtime/mutter.log" 2>&1 &
    ;;
  *) echo "wayland-test: unknown compositor $compositor" >&2; exit 1 ;;
esac
compositor_pid=$!
cleanup() {
  kill "$compositor_pid" 2>/dev/null || true
  wait "$compositor_pid" 2>/dev/null || true
  rm -rf "$runtime"
}
trap cleanup EXIT
# Ready once its socket is there and, for weston, its shell has drawn the desktop's panel.
for _ in $(seq 1 200); do
  if [ -S "$runtime/lexo-test" ]; then
    if [ "$compositor" != "weston" ] || grep -q "launching '.*weston-desktop-shell'" "$runtime/weston.log" 2>/dev/null; then
      break
    fi
  fi
  sleep 0.05
done
if [ ! -S "$runtime/lexo-test" ]; then
  echo "wayland-test: $compositor did not start:" >&2
  cat "$runtime"/*.log >&2 || true
  exit 1
fi

status=0
WAYLAND_DISPLAY="$runtime/lexo-test" XDG_RUNTIME_DIR="$runtime" QT_QPA_PLATFORM=wayland \
  XDG_SESSION_TYPE=wayland LEXO_TEST_COMPOSITOR_LOG="$runtime/$compositor.log" "$@" || status=$?
exit "$status"
