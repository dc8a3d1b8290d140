#!/usr/bin/env bash
# Runs one test command on a display of its own, as a desktop session shows it: a private Xvfb
# (software OpenGL through Mesa) with a small window manager that maps, raises and focuses windows,
# so key events reach the window a test activates. CTest runs every test labelled "xvfb" through it.
set -euo pipefail

if [ "${1:-}" != "--on-display" ]; then
  exec "$(dirname "$0")/private-xvfb.sh" 1280x1024x24 "$0" --on-display "$@"
fi
shift

# The window manager: matchbox unless LEXO_TEST_WM names openbox, which moves and resizes windows
# for a client's request (_NET_WM_MOVERESIZE) as a desktop's manager does.
wm="${LEXO_TEST_WM:-matchbox}"
case "$wm" in
  matchbox) wm_command=(matchbox-window-manager -use_titlebar no -use_cursor no) ;;
  openbox) wm_command=(openbox --sm-disable) ;;
  *) echo "xvfb-test: unknown window manager $wm" >&2; exit 1 ;;
esac
if ! command -v "${wm_command[0]}" >/dev/null 2>&1; then
  echo "xvfb-test: no window manager ${wm_command[0]} (scripts/setup.sh installs it)" >&2
  exit 1
fi
"${wm_command[@]}" >/dev/null 2>&1 &
wm_pid=$!
# Ready once it names itself on the root window.
for _ in $(seq 1 100); do
  if xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; then
    break
  fi
  sleep 0.05
done

status=0
"$@" || status=$?
kill "$wm_pid" 2>/dev/null || true
wait "$wm_pid" 2>/dev/null || true
exit "$status"
