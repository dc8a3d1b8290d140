#!/usr/bin/env bash
# Start-up of the application against a floor window that draws content as it does (bench/startup:
# a Qt Quick Controls list of 10,000 item delegates), both under one Xvfb, runs interleaved, no
# reachable backend. Two modes:
#   first   a new empty HOME and XDG folders for every run (cold font, shader and QML caches);
#   second  one HOME kept per program across its runs, after one warm-up run.
# Each mode runs in rows, one scene graph per row, both programs started alike in it:
#   software  both pinned to Qt Quick's software scene graph (QT_QUICK_BACKEND=software);
#   rhi       both pinned to Qt's graphics path (QT_QUICK_BACKEND=rhi: OpenGL, llvmpipe on Xvfb);
#   default   nothing pinned: the application makes its own choice (on a first start it asks the
#             OpenGL renderer once), the floor takes Qt's. Information only: the programs may draw
#             with different scene graphs here.
# The goals are judged on the pinned row of the scene graph the application chooses on this machine
# (read from its log in the default row; without a default row, every pinned row is judged).
# Per run: the time from process start to its "First frame shown" line; resident memory (VmRSS) and
# anonymous proportional memory (Pss_Anon) 3 s after it; the CPU time of the following idle seconds
# with the window focused and active (on Xvfb's llvmpipe the ambient background shows its still
# frame), then of as many seconds after the keyboard focus was taken from it (inactive).
# Passes when, in each mode and judged row, the application's median first frame is at most 1.5 times the floor's,
# its Pss_Anon at most 40 MiB and its resident memory at most 60 MiB above the floor's, and its idle
# CPU at most 1 % of one core, active and inactive.
# Usage: scripts/bench-startup.sh [runs] [first|second|both]   (default 10 runs, both modes)
# LEXO_BENCH_ROWS names the rows and their order (default "software rhi default"); LEXO_BENCH_RESULTS
# keeps the raw results in a file, and LEXO_BENCH_REPORT reports over such a file without running.
# Builds build-bench in Release first, unless LEXO_BENCH_NO_BUILD is set; LEXO_BENCH_BUILD_DIR names
# another build folder; LEXO_BENCH_IDLE_SECONDS sets each idle span (default 10).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${LEXO_BENCH_BUILD_DIR:-$root/build-bench}"
app="$build/bin/lexo"
floor="$build/bench/lexo_startup_floor"
x_focus="$build/bench/lexo_x_focus"
idle="${LEXO_BENCH_IDLE_SECONDS:-10}"

cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

# One measured start in `home` with the scene graph `backend` ("software", "rhi", or "default": not
# pinned): prints "<first frame ms> <VmRSS KiB> <Pss_Anon KiB> <active CPU %> <inactive CPU %>
# <scene graph drawn>", or "fail".
measure() {
  local binary="$1" home="$2" backend="$3" log
  local pin=()
  [ "$backend" != default ] && pin=(QT_QUICK_BACKEND="$backend")
  log="$home/run.log"
  mkdir -p "$home/config" "$home/data" "$home/cache" "$home/runtime"
  chmod 700 "$home/runtime"
  # Emptied here, not by the redirect below: the backgrounded child opens the log only after the
  # loop has started reading it, and a kept home still holds the previous start's line.
  : >"$log"
  env HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" XDG_CACHE_HOME="$home/cache" \
    XDG_RUNTIME_DIR="$home/runtime" LEXO_API_BASE_URL="http://127.0.0.1:9" \
    LEXO_IDENTITY_TOOLKIT_URL="http://127.0.0.1:9/identitytoolkit/v1/" \
    LEXO_SECURE_TOKEN_URL="http://127.0.0.1:9/securetoken/v1/" "${pin[@]}" \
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
  # Plain Xvfb has no window manager to give the new window the focus: do what one would.
  local window
  window="$(xwininfo -name Lexo -int 2>/dev/null | awk '/Window id:/ { print $4; exit }')"
  [ -n "$window" ] && "$x_focus" "$window"
  sleep 3
  local rss pss_anon hz t0 t1 t2 t3
  rss="$(awk '/^VmRSS:/ {print $2}' "/proc/$pid/status")"
  pss_anon="$(awk '/^Pss_Anon:/ {print $2}' "/proc/$pid/smaps_rollup")"
  hz="$(getconf CLK_TCK)"
  t0="$(cpu_ticks "$pid")"
  sleep "$idle"
  t1="$(cpu_ticks "$pid")"
  "$x_focus"
  sleep 1
  t2="$(cpu_ticks "$pid")"
  sleep "$idle"
  t3="$(cpu_ticks "$pid")"
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  # Both programs log "Scene graph software" when they draw with it.
  local drawn=rhi
  grep -q "Scene graph software" "$log" && drawn=software
  echo "$frame_ms $rss $pss_anon $(awk -v t="$((t1 - t0))" -v hz="$hz" -v s="$idle" 'BEGIN { printf "%.1f", 100 * t / hz / s }') $(awk -v t="$((t3 - t2))" -v hz="$hz" -v s="$idle" 'BEGIN { printf "%.1f", 100 * t / hz / s }') $drawn"
}

# A warm-up start in `home` that leaves its caches behind.
warm_up() {
  local binary="$1" home="$2" backend="$3"
  measure "$binary" "$home" "$backend" >/dev/null
}

# Inside the X server: the interleaved runs of one mode and row, one line each into the results file.
if [ "${1:-}" = "--inside" ]; then
  runs="$2" mode="$3" row="$4" out="$5"
  if [ "$mode" = second ]; then
    warm_up "$app" "$out/home-$row-app" "$row"
    warm_up "$floor" "$out/home-$row-floor" "$row"
  fi
  for run in $(seq 1 "$runs"); do
    for program in app floor; do
      binary="$app"
      [ "$program" = floor ] && binary="$floor"
      home="$out/home-$row-$program"
      [ "$mode" = first ] && home="$out/run-$row-$program-$run"
      echo "$mode $row $program $(measure "$binary" "$home" "$row")" >>"$out/results"
      [ "$mode" = first ] && rm -rf "$home"
    done
  done
  exit 0
fi

runs="${1:-10}"
modes="${2:-both}"
[ "$modes" = both ] && modes="first second"
rows="${LEXO_BENCH_ROWS:-software rhi default}"
if [ -z "${LEXO_BENCH_NO_BUILD:-}" ] && [ -z "${LEXO_BENCH_REPORT:-}" ]; then
  LEXO_BUILD_TYPE=Release LEXO_BUILD_DIR="$build" "$root/scripts/build.sh" -DLEXO_BUILD_BENCH=ON
fi
out="$(mktemp -d)"
if [ -n "${LEXO_BENCH_REPORT:-}" ]; then
  # Only the report, over the results of an earlier run (LEXO_BENCH_RESULTS keeps them).
  cp "$LEXO_BENCH_REPORT" "$out/results"
else
  for mode in $modes; do
    for row in $rows; do
      xvfb-run -a -s "-screen 0 1280x800x24" "$0" --inside "$runs" "$mode" "$row" "$out"
    done
  done
fi

median() { sort -n | awk '{ v[NR] = $1 } END { if (NR == 0) { print "" } else if (NR % 2) { print v[(NR + 1) / 2] } else { printf "%.1f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 } }'; }
# The median of column `field` for program `program` in mode `mode` and row `row`.
column() { awk -v m="$1" -v r="$2" -v p="$3" -v f="$4" '$1 == m && $2 == r && $3 == p && $4 != "fail" { print $f }' "$out/results" | median; }
above() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a > b) }'; }
plus_mib() { awk -v a="$1" -v m="$2" 'BEGIN { print a + m * 1024 }'; }
# The scene graph most starts of `program` drew with in mode `mode` and row `row`.
drawn() { awk -v m="$1" -v r="$2" -v p="$3" '$1 == m && $2 == r && $3 == p && $4 != "fail" { print $9 }' "$out/results" | sort | uniq -c | sort -rn | awk 'NR == 1 { print $2 }'; }

status=0
for mode in $modes; do
  # The rows the goals are judged on: the application's own choice, pinned for both programs.
  judged=""
  case " $rows " in
    *" default "*)
      choice="$(drawn "$mode" default app)"
      for row in $rows; do
        [ "$row" != default ] && [ "$row" = "$choice" ] && judged="$row"
      done
      ;;
    *) judged="$rows" ;;
  esac
  for row in $rows; do
    failed="$(awk -v m="$mode" -v r="$row" '$1 == m && $2 == r && $4 == "fail"' "$out/results" | wc -l)"
    app_frame="$(column "$mode" "$row" app 4)" floor_frame="$(column "$mode" "$row" floor 4)"
    app_rss="$(column "$mode" "$row" app 5)" floor_rss="$(column "$mode" "$row" floor 5)"
    app_pss="$(column "$mode" "$row" app 6)" floor_pss="$(column "$mode" "$row" floor 6)"
    app_active="$(column "$mode" "$row" app 7)" floor_active="$(column "$mode" "$row" floor 7)"
    app_inactive="$(column "$mode" "$row" app 8)" floor_inactive="$(column "$mode" "$row" floor 8)"
    role="information"
    case " $judged " in *" $row "*) role="judged" ;; esac
    echo "== $mode start, $row row ($role; median of $runs; app / floor; drawn with $(drawn "$mode" "$row" app) / $(drawn "$mode" "$row" floor))"
    echo "first frame ms:            $app_frame / $floor_frame ($(awk -v a="$app_frame" -v b="$floor_frame" 'BEGIN { if (b > 0) printf "%.2fx", a / b }'))"
    echo "resident MiB:              $(awk -v a="$app_rss" -v b="$floor_rss" 'BEGIN { printf "%.0f / %.0f (%+.0f)", a / 1024, b / 1024, (a - b) / 1024 }')"
    echo "Pss_Anon MiB:              $(awk -v a="$app_pss" -v b="$floor_pss" 'BEGIN { printf "%.0f / %.0f (%+.0f)", a / 1024, b / 1024, (a - b) / 1024 }')"
    echo "idle CPU %, active:        $app_active / $floor_active"
    echo "idle CPU %, inactive:      $app_inactive / $floor_inactive"
    echo "failed starts:             $failed"
    [ "$role" = judged ] || continue
    if [ -z "$app_frame" ] || [ -z "$floor_frame" ] || [ "$failed" -gt 0 ] || above "$app_frame" "$(awk -v b="$floor_frame" 'BEGIN { print 1.5 * b }')"; then
      echo "FAIL ($mode, $row): first frame above 1.5x the floor"
      status=1
    fi
    if [ -z "$app_pss" ] || above "$app_pss" "$(plus_mib "$floor_pss" 40)"; then
      echo "FAIL ($mode, $row): Pss_Anon more than 40 MiB above the floor"
      status=1
    fi
    if [ -z "$app_rss" ] || above "$app_rss" "$(plus_mib "$floor_rss" 60)"; then
      echo "FAIL ($mode, $row): resident memory more than 60 MiB above the floor"
      status=1
    fi
    if above "$app_active" 1 || above "$app_inactive" 1; then
      echo "FAIL ($mode, $row): idle CPU above 1 % of one core"
      status=1
    fi
  done
  if [ -z "$judged" ]; then
    echo "FAIL ($mode): no row to judge (the application's choice was not among the rows)"
    status=1
  fi
done
[ "$status" -eq 0 ] && echo "PASS"
cp "$out/results" "${LEXO_BENCH_RESULTS:-/dev/null}" 2>/dev/null || true
rm -rf "$out"
exit "$status"
