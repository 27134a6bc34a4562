#!/usr/bin/env bash
# The web page's figures as rows of the benchmark table, | what | vemra | beside it | goal |:
#   - page weight: every file the page loads (index.html, page.css, page.js, vemra.js,
#     vemra.wasm and the example);
#   - open to first screen in headless chromium, beside the native window host's start to
#     first presented frame under a private Xvfb (tests/window_probe idle, as
#     bench/window_idle.sh measures it);
#   - click to changed canvas (a menu row, which draws the whole screen again);
#   - chromium's CPU while the program waits for a click.
#
# usage: bench/web.rows.sh [ROOT] [BUILD_DIR]   (default: this checkout, ROOT/build/release;
#        the page is ROOT/build/web/page), as bench/run.sh runs every bench/*.rows.sh
#        RUNS=N IDLE_SECONDS=S bench/web.rows.sh
# Needs the page built (make web), chromium and python3-websocket; Xvfb for the native figure.
set -euo pipefail

root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
build=${2:-$root/build/release}
web=$root/build/web/page
runs=${RUNS:-5}
idle_seconds=${IDLE_SECONDS:-10}
python=/usr/bin/python3
[ -x "$python" ] || python=python3

for f in index.html page.css page.js vemra.js vemra.wasm example-flange.dat; do
  [ -f "$web/$f" ] || { echo "web.rows: $web/$f is missing: run make web" >&2; exit 2; }
done
bytes=$(cat "$web"/index.html "$web"/page.css "$web"/page.js "$web"/vemra.js "$web"/vemra.wasm "$web"/example-flange.dat | wc -c)
wasm=$(wc -c <"$web/vemra.wasm")
js=$(wc -c <"$web/vemra.js")
awk -v b="$bytes" -v w="$wasm" -v j="$js" 'BEGIN {
  printf "| page weight: html, css, js, wasm and the example | %.1f KiB | of it vemra.wasm %.1f KiB, vemra.js %.1f KiB | under 400 KiB |\n", b / 1024, w / 1024, j / 1024 }'

read -r _ open_ms _ click_ms _ idle_pct _ blank_pct < <("$python" "$root/bench/web_timings.py" "$web" "$runs" "$idle_seconds")

# The native window host, started the same number of times.
native="not measured (needs Xvfb and $build/tests/window_probe)"
probe=$build/tests/window_probe
if [ -x "$probe" ] && command -v Xvfb >/dev/null; then
  tmp=$(mktemp -d)
  xvfb_pid=
  child=
  cleanup() {
    [ -n "$child" ] && kill "$child" 2>/dev/null && wait "$child" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    rm -rf "$tmp"
  }
  trap cleanup EXIT
  Xvfb -displayfd 3 -noreset -screen 0 1366x768x24 -nolisten tcp 3>"$tmp/display" >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 300); do grep -q . "$tmp/display" 2>/dev/null && break; sleep 0.05; done
  export DISPLAY=":$(head -n1 "$tmp/display")"
  times=()
  for _ in $(seq "$runs"); do
    t0=$(date +%s%N)
    "$probe" idle >"$tmp/out" 2>/dev/null &
    child=$!
    line=
    for _ in $(seq 2000); do
      line=$(grep -m1 '^first-frame ' "$tmp/out" 2>/dev/null || true)
      [ -n "$line" ] && break
      sleep 0.01
    done
    kill "$child" 2>/dev/null || true
    wait "$child" 2>/dev/null || true
    child=
    [ -n "$line" ] && times+=("$(awk -v a="$t0" -v b="${line#first-frame }" 'BEGIN { printf "%.1f", (b - a) / 1e6 }')")
  done
  if [ "${#times[@]}" -gt 0 ]; then
    native=$(printf '%s\n' "${times[@]}" | sort -n | awk '{ v[NR] = $1 } END { printf "window host, start to first frame under Xvfb: %.1f ms", v[int((NR + 1) / 2)] }')
  fi
fi

echo "| open to first screen, headless chromium (median of $runs loads, page cached after the first) | $open_ms ms | $native | - |"
echo "| click on a menu row to the changed canvas, headless chromium (median of $runs) | $click_ms ms | - | - |"
echo "| chromium's CPU while the program waits for a click, $idle_seconds s | $idle_pct % of a core | the same chromium on about:blank: $blank_pct % | about 0 % above it |"
