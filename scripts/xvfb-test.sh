#!/usr/bin/env bash
# Runs one test command on a display of its own, as a desktop session shows it: a private Xvfb
# (software OpenGL through Mesa) with a small window manager that maps, raises and focuses windows,
# so key events reach the window a test activates. CTest runs every test labelled "xvfb" through it.
set -euo pipefail

if [ "${1:-}" != "--on-display" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" --on-display "$@"
fi
shift

wm_pid=""
if command -v matchbox-window-manager >/dev/null 2>&1; then
  matchbox-window-manager -use_titlebar no -use_cursor no >/dev/null 2>&1 &
  wm_pid=$!
  # Ready once it names itself on the root window.
  for _ in $(seq 1 100); do
    if xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; then
      break
    fi
    sleep 0.05
  done
else
  echo "xvfb-test: no window manager (scripts/setup.sh installs matchbox-window-manager)" >&2
  exit 1
fi

status=0
"$@" || status=$?
kill "$wm_pid" 2>/dev/null || true
wait "$wm_pid" 2>/dev/null || true
exit "$status"
