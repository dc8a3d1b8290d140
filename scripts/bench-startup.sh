#!/usr/bin/env bash
# Start-up against a bare Qt Quick Controls window, both under one Xvfb, runs interleaved: the time from
# process start to the first frame on screen, and the resident memory 3 s after it. The application runs
# with fresh folders and no reachable backend. Passes when the application's median first frame is at
# most 1.5 times the bare window's and its median memory at most 40 MiB above it.
# Usage: scripts/bench-startup.sh [runs]   (default 10; builds build-bench in Release first, unless
# LEXO_BENCH_NO_BUILD is set; LEXO_BENCH_BUILD_DIR names another build folder)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${LEXO_BENCH_BUILD_DIR:-$root/build-bench}"
app="$build/bin/lexo"
bare="$build/bench/lexo_bare_window"

# One measured start: prints "<first frame ms> <resident KiB>", or "fail".
measure() {
  local binary="$1" log="$2/run.log" home
  home="$(mktemp -d)"
  env HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" XDG_CACHE_HOME="$home/cache" \
    XDG_RUNTIME_DIR="$home" LEXO_API_BASE_URL="http://127.0.0.1:9" \
    LEXO_IDENTITY_TOOLKIT_URL="http://127.0.0.1:9/identitytoolkit/v1/" \
    LEXO_SECURE_TOKEN_URL="http://127.0.0.1:9/securetoken/v1/" \
    "$binary" >"$log" 2>&1 &
  local pid=$! waited=0 started
  started="$(date +%s%N)"
  until grep -q "First frame shown" "$log" 2>/dev/null; do
    sleep 0.02
    waited=$((waited + 1))
    if [ "$waited" -gt 1500 ] || ! kill -0 "$pid" 2>/dev/null; then
      kill "$pid" 2>/dev/null || true
      wait "$pid" 2>/dev/null || true
      echo fail
      return
    fi
  done
  local frame_ms=$((($(date +%s%N) - started) / 1000000))
  sleep 3
  local rss
  rss="$(awk '/^VmRSS:/ {print $2}' "/proc/$pid/status")"
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  rm -rf "$home"
  echo "$frame_ms $rss"
}

# Inside the X server: the interleaved runs, one line each into the results file.
if [ "${1:-}" = "--inside" ]; then
  for _ in $(seq 1 "$2"); do
    echo "app $(measure "$app" "$3")" >>"$3/results"
    echo "bare $(measure "$bare" "$3")" >>"$3/results"
  done
  exit 0
fi

runs="${1:-10}"
if [ -z "${LEXO_BENCH_NO_BUILD:-}" ]; then
  LEXO_BUILD_TYPE=Release LEXO_BUILD_DIR="$build" "$root/scripts/build.sh" -DLEXO_BUILD_BENCH=ON
fi
out="$(mktemp -d)"
xvfb-run -a -s "-screen 0 1280x800x24" "$0" --inside "$runs" "$out"

median() { sort -n | awk '{ v[NR] = $1 } END { if (NR == 0) { print "" } else if (NR % 2) { print v[(NR + 1) / 2] } else { print int((v[NR / 2] + v[NR / 2 + 1]) / 2) } }'; }
failed_runs="$(grep -c fail "$out/results" || true)"
app_frame="$(awk '$1 == "app" && $2 != "fail" {print $2}' "$out/results" | median)"
bare_frame="$(awk '$1 == "bare" && $2 != "fail" {print $2}' "$out/results" | median)"
app_rss="$(awk '$1 == "app" && $2 != "fail" {print $3}' "$out/results" | median)"
bare_rss="$(awk '$1 == "bare" && $2 != "fail" {print $3}' "$out/results" | median)"
echo "first frame (median ms): app $app_frame, bare $bare_frame"
echo "resident 3 s later (median KiB): app $app_rss, bare $bare_rss"
echo "failed starts: $failed_runs"
status=0
if [ -z "$app_frame" ] || [ -z "$bare_frame" ] || [ "$failed_runs" -gt 0 ] || [ "$((app_frame * 2))" -gt "$((bare_frame * 3))" ]; then
  echo "FAIL: first frame above 1.5x the bare window"
  status=1
fi
if [ -z "$app_rss" ] || [ -z "$bare_rss" ] || [ "$app_rss" -gt "$((bare_rss + 40 * 1024))" ]; then
  echo "FAIL: resident memory more than 40 MiB above the bare window"
  status=1
fi
[ "$status" -eq 0 ] && echo "PASS"
rm -rf "$out"
exit "$status"
