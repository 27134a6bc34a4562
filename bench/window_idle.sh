#!/usr/bin/env bash
# The window host at rest, under a private Xvfb, beside a bare SDL2 program that opens
# the same window and waits:
#   - CPU used while waiting for a click, over IDLE_SECONDS (all threads, from the
#     kernel's per-thread run time), from SETTLE_SECONDS after the first frame: past
#     start-up, and past the quiet spell after which the host lets the audio device go;
#   - time from start to the first presented frame (median of RUNS starts).
# The window host is measured through tests/window_probe in its idle mode, which polls
# the mouse driver (function 3) and the keyboard in a tight loop as the program does.
#
# usage: bench/window_idle.sh [BUILD_DIR]     (default build/release)
#        RUNS=N IDLE_SECONDS=S SETTLE_SECONDS=S SCREEN=WxH bench/window_idle.sh ...
set -euo pipefail

build=${1:-build/release}
runs=${RUNS:-9}
idle_seconds=${IDLE_SECONDS:-10}
settle_seconds=${SETTLE_SECONDS:-4}
probe=$build/tests/window_probe
bare=$build/bench/bare_sdl
for exe in "$probe" "$bare"; do
  if [ ! -x "$exe" ]; then
    echo "window_idle: $exe is not built (build the window_probe and bare_sdl targets in $build)" >&2
    exit 2
  fi
done
for tool in Xvfb awk sort; do
  command -v "$tool" >/dev/null || { echo "window_idle: $tool is missing: run scripts/setup.sh" >&2; exit 2; }
done

tmp=$(mktemp -d)
xvfb_pid=
child=
first_frame_ms=
cleanup() {
  [ -n "$child" ] && kill "$child" 2>/dev/null && wait "$child" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT

# A display the size of a common laptop screen, where the window opens at scale 1;
# SCREEN=1920x1080 measures the 2x window.
screen=${SCREEN:-1366x768}
Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp 3>"$tmp/display" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 300); do grep -q . "$tmp/display" 2>/dev/null && break; sleep 0.05; done
export DISPLAY=":$(head -n1 "$tmp/display")"
[ "$DISPLAY" != ":" ] || { echo "window_idle: Xvfb did not start" >&2; exit 2; }

# Nanoseconds on the processor, summed over the process's threads.
cpu_ns() {
  local sum=0 t run rest
  for t in /proc/"$1"/task/*/schedstat; do
    read -r run rest <"$t" 2>/dev/null || continue
    sum=$((sum + run))
  done
  echo "$sum"
}

# Starts a program and waits for its "first-frame NS" line. Leaves it running as $child
# and the milliseconds from just before the start to that frame in $first_frame_ms (no
# subshell: the child must stay this shell's to be stopped).
start_and_time() {
  : >"$tmp/out"
  local t0 line=
  t0=$(date +%s%N)
  "$@" >"$tmp/out" 2>"$tmp/err" &
  child=$!
  for _ in $(seq 2000); do
    line=$(grep -m1 '^first-frame ' "$tmp/out" 2>/dev/null || true)
    [ -n "$line" ] && break
    kill -0 "$child" 2>/dev/null || { echo "window_idle: $1 ended early: $(cat "$tmp/err")" >&2; exit 2; }
    sleep 0.01
  done
  [ -n "$line" ] || { echo "window_idle: no first frame from $1" >&2; exit 2; }
  first_frame_ms=$(awk -v a="$t0" -v b="${line#first-frame }" 'BEGIN { printf "%.1f", (b - a) / 1e6 }')
}

stop_child() {
  kill "$child" 2>/dev/null || true
  wait "$child" 2>/dev/null || true
  child=
}

median() { sort -n | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else printf "%.1f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# The programs side by side; each function runs in the background job and becomes the
# program (exec), so that $child is the program itself.
bare_sdl() { exec "$bare"; }
window_host() { exec "$probe" idle; }
window_host_no_audio() { SDL_AUDIODRIVER=dummy exec "$probe" idle; }
programs=(bare_sdl window_host window_host_no_audio)
declare -A label=(
  [bare_sdl]="bare SDL2 (SDL_WaitEvent)"
  [window_host]="window host, polling wait loop"
  [window_host_no_audio]="  the same, audio driver 'dummy'"
)

# Start-up, the programs taking turns, so that a change in the machine's load falls on
# all of them alike.
declare -A starts
for _ in $(seq "$runs"); do
  for p in "${programs[@]}"; do
    start_and_time "$p"
    starts[$p]+="$first_frame_ms "
    stop_child
  done
done

echo "display $DISPLAY ($screen), $runs starts each, $idle_seconds s idle from $settle_seconds s after the first frame"
printf '%-34s %13s %15s\n' "" "first frame" "CPU waiting"
for p in "${programs[@]}"; do
  start_ms=$(printf '%s\n' ${starts[$p]} | median)
  start_and_time "$p"
  sleep "$settle_seconds"
  c0=$(cpu_ns "$child")
  sleep "$idle_seconds"
  c1=$(cpu_ns "$child")
  stop_child
  awk -v n="${label[$p]}" -v s="$start_ms" -v c="$((c1 - c0))" -v secs="$idle_seconds" \
    'BEGIN { printf "%-34s %10.1f ms %12.3f %% of a core (%.1f ms in %d s)\n", n, s, c / (secs * 1e7), c / 1e6, secs }'
done

# The program itself, waiting for a click on the example file (its first frame has no
# marker line, so only the CPU is measured).
root=$(cd "$(dirname "$0")/.." && pwd)
if [ -x "$build/vemra" ]; then
  vemra_exe=$(cd "$build" && pwd)/vemra
  (cd "$root/examples" && exec "$vemra_exe") >"$tmp/out" 2>"$tmp/err" &
  child=$!
  sleep "$settle_seconds"
  c0=$(cpu_ns "$child")
  sleep "$idle_seconds"
  c1=$(cpu_ns "$child")
  stop_child
  awk -v c="$((c1 - c0))" -v secs="$idle_seconds" \
    'BEGIN { printf "%-34s %13s %12.3f %% of a core (%.1f ms in %d s)\n", "vemra on examples/VEMRA.DAT", "-", c / (secs * 1e7), c / 1e6, secs }'
fi
