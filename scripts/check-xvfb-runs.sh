#!/usr/bin/env bash
# After a whole CTest run: fails unless every test that skipped on the offscreen platform ran, and
# passed, under Xvfb or under weston. A test that needs a display skips offscreen and runs in its
# executable's "xvfb" entry, or "wayland" entry, when its name says so (cmake/LexoTargets.cmake,
# lexo_add_xvfb_test, lexo_add_wayland_test; both leave their reports in one folder); one whose name
# does not would run nowhere. Skips for what the machine lacks (LEXO_SKIP_FOR_THIS_MACHINE, marked
# "[this machine]" in the test's output) are left alone.
#
#   scripts/check-xvfb-runs.sh <ctest --output-junit file> <folder of the xvfb entries' reports>
set -euo pipefail
junit="$1"
reports="$2"

# CTest's JUnit report: a skipped test is "notrun" with the skip expression matched; its output,
# inside the same <testcase>, carries the machine mark when it skipped for the machine.
skipped_offscreen="$(awk '
  /<testcase / {
    match($0, /name="[^"]*"/)
    name = substr($0, RSTART + 6, RLENGTH - 7)
    skipped = 0
    machine = 0
  }
  /<skipped message="SKIP_REGULAR_EXPRESSION_MATCHED"/ { skipped = 1 }
  /\[this machine\]/ { machine = 1 }
  /<\/testcase>/ { if (skipped && !machine && name !~ /_(xvfb|openbox|wayland|mutter)$/) print name }
' "$junit" | sort -u)"

# Google Test's XML reports of the xvfb entries: a test that ran to its end is "completed"; a
# skipped one is "skipped".
ran_on_xvfb="$(cat "$reports"/*.xml 2>/dev/null | awk '
  /<testcase / && /result="completed"/ {
    match($0, / name="[^"]*"/)
    name = substr($0, RSTART + 7, RLENGTH - 8)
    match($0, /classname="[^"]*"/)
    suite = substr($0, RSTART + 11, RLENGTH - 12)
    print suite "." name
  }
' | sort -u)"

missing="$(comm -23 <(printf '%s\n' "$skipped_offscreen" | sed '/^$/d') <(printf '%s\n' "$ran_on_xvfb" | sed '/^$/d'))"
if [ -n "$missing" ]; then
  echo "check-xvfb-runs: these tests skipped offscreen and ran under no xvfb entry; a test that needs a" >&2
  echo "display ends its name in \"Xcb\" (or belongs to a suite named \"…X11…\"), one that needs a Wayland" >&2
  echo "compositor in \"Wayland\":" >&2
  printf '  %s\n' $missing >&2
  exit 1
fi
echo "check-xvfb-runs: every test skipped offscreen ran under Xvfb ($(printf '%s\n' "$skipped_offscreen" | sed '/^$/d' | wc -l) tests)"
