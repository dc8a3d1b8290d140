#!/usr/bin/env bash
# Runs one command on a private Xvfb of the given screen (e.g. 1280x1024x24), stopped when the command
# ends. The server picks a free display number itself (-displayfd) as it takes it: xvfb-run -a picks
# the number first, so runs started together (CTest starts several) could take the same display and
# share one server, its window manager and its key grabs.
set -euo pipefail

screen="$1"
shift
dir="$(mktemp -d "${TMPDIR:-/tmp}/lexo-xvfb-XXXXXX")"
Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp 3>"$dir/display" 2>"$dir/log" &
xvfb_pid=$!
cleanup() {
  kill "$xvfb_pid" 2>/dev/null || true
  wait "$xvfb_pid" 2>/dev/null || true
  rm -rf "$dir"
}
trap cleanup EXIT
# Ready once it has written its display's number and a line's end.
for _ in $(seq 1 600); do
  if [ "$(wc -l <"$dir/display")" -ge 1 ] || ! kill -0 "$xvfb_pid" 2>/dev/null; then
    break
  fi
  sleep 0.05
done
number="$(head -n 1 "$dir/display")"
if ! [[ "$number" =~ ^[0-9]+$ ]]; then
  echo "private-xvfb: Xvfb did not start:" >&2
  cat "$dir/log" >&2
  exit 1
fi
status=0
DISPLAY=":$number" "$@" || status=$?
exit "$status"
