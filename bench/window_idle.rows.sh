#!/usr/bin/env bash
# CPU used while waiting for a click, under a private Xvfb, over IDLE_SECONDS (all
# threads, from the kernel's per-thread run time), from SETTLE_SECONDS after the start:
# past start-up (the audio device, opened at the first wait, is let go after three quiet
# seconds: none is open here). Three
# programs:
#   - vemra itself on examples/VEMRA.DAT;
#   - the window host alone in tests/window_probe's idle mode, which polls the mouse
#     driver (function 3) and the keyboard in a tight loop as the program does, with
#     SDL's usual audio driver and with 'dummy' (no device to watch);
#   - beside them, bench/bare_sdl (GL renderer) and bench/bare_surface (the window's own
#     surface) blocked in SDL_WaitEvent.
# Prints table rows for bench/run.sh (see there).
#
# usage: bench/window_idle.rows.sh ROOT [BUILD_DIR]     (default ROOT/build/release)
#        IDLE_SECONDS=S SETTLE_SECONDS=S SCREEN=WxH bench/window_idle.rows.sh ...
set -euo pipefail

root=${1:?usage: window_idle.rows.sh ROOT [BUILD_DIR]}
build=${2:-$root/build/release}
idle_seconds=${IDLE_SECONDS:-10}
settle_seconds=${SETTLE_SECONDS:-4}
probe=$build/tests/window_probe
bare=$build/bench/bare_sdl
bare_surface=$build/bench/bare_surface
vemra=$build/vemra
for exe in "$probe" "$bare" "$bare_surface" "$vemra"; do
  if [ ! -x "$exe" ]; then
    echo "window_idle: $exe is not built (build the vemra, window_probe, bare_sdl and bare_surface targets in $build)" >&2
    exit 2
  fi
done
for tool in Xvfb awk; do
  command -v "$tool" >/dev/null || { echo "window_idle: $tool is missing: run scripts/setup.sh" >&2; exit 2; }
done

tmp=$(mktemp -d)
xvfb_pid=
child=
cleanup() {
  [ -n "$child" ] && kill "$child" 2>/dev/null && wait "$child" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT

# A display the size of a common laptop screen, where the window opens at scale 1.
screen=${SCREEN:-1366x768}
Xvfb -displayfd 3 -noreset -screen 0 "${screen}x24" -nolisten tcp 3>"$tmp/display" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 300); do grep -q . "$tmp/display" 2>/dev/null && break; sleep 0.05; done
export DISPLAY=":$(head -n1 "$tmp/display")"
[ "$DISPLAY" != ":" ] || { echo "window_idle: Xvfb did not start" >&2; exit 2; }
unset WAYLAND_DISPLAY SDL_VIDEODRIVER

# Nanoseconds on the processor, summed over the process's threads.
cpu_ns() {
  local sum=0 t run rest
  for t in /proc/"$1"/task/*/schedstat; do
    read -r run rest <"$t" 2>/dev/null || continue
    sum=$((sum + run))
  done
  echo "$sum"
}

# Percent of a core that a program uses while it waits; each function runs in the
# background job and becomes the program (exec), so that $child is the program itself.
idle_percent() {
  "$@" >"$tmp/out" 2>"$tmp/err" &
  child=$!
  sleep "$settle_seconds"
  kill -0 "$child" 2>/dev/null || { echo "window_idle: $1 ended early: $(cat "$tmp/err")" >&2; exit 2; }
  local c0 c1
  c0=$(cpu_ns "$child")
  sleep "$idle_seconds"
  c1=$(cpu_ns "$child")
  kill -0 "$child" 2>/dev/null || { echo "window_idle: $1 ended early: $(cat "$tmp/err")" >&2; exit 2; }
  kill "$child" 2>/dev/null || true
  wait "$child" 2>/dev/null || true
  child=
  awk -v c="$((c1 - c0))" -v secs="$idle_seconds" 'BEGIN { printf "%.2f", c / (secs * 1e7) }'
}
vemra_on_example() { cd "$root/examples" && exec "$vemra"; }
probe_idle() { exec "$probe" idle; }
probe_idle_no_audio() { SDL_AUDIODRIVER=dummy exec "$probe" idle; }

bare_pct=$(idle_percent "$bare")
bare_surface_pct=$(idle_percent "$bare_surface")
vemra_pct=$(idle_percent vemra_on_example)
probe_pct=$(idle_percent probe_idle)
probe_quiet_pct=$(idle_percent probe_idle_no_audio)

met() { awk -v v="$1" 'BEGIN { printf "under 1 %% of a core: %s", (v < 1 ? "met" : "NOT MET") }'; }
echo "| CPU while waiting for a click, ${idle_seconds} s from ${settle_seconds} s after the start (\`window_idle.rows.sh\`) | ${vemra_pct} % of a core | bare SDL2 programs in \`SDL_WaitEvent\`: GL ${bare_pct} %, window surface ${bare_surface_pct} % | $(met "$vemra_pct") |"
echo "|   the window host alone, in the program's polling wait (\`window_probe idle\`) | ${probe_pct} %; audio driver 'dummy': ${probe_quiet_pct} % | — | $(met "$probe_pct") |"
