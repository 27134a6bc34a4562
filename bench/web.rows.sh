#!/usr/bin/env bash
# The web page's figures as rows of the benchmark table, | what | vemra | beside it | goal |:
#   - page weight: every file the page's first load fetches, as headless chromium counts
#     them (index.html with its inline icon, page.css, page.js, vemra.js, vemra.wasm and
#     the example), each file beside the sum; goal under 100 KiB; and beside it the Pattern
#     panel's files, which the page fetches only when the panel is first opened;
#   - open to first screen in headless chromium, beside the native window host's start to
#     first presented frame under a private Xvfb (tests/window_probe idle, as
#     bench/window_idle.sh measures it);
#   - click to changed canvas, measured inside the page: performance.now() at the DOM
#     event that completes a click on a menu row (which draws the whole screen again) to
#     the frame's putImageData; goal at most 3 ms. Beside it the window's click to photon,
#     from the environment (VEMRA_WINDOW_CLICK_MS, which bench/run.sh sets from its own
#     row), or a pointer to that row;
#   - chromium's CPU while the program waits for a click, beside the same chromium on
#     about:blank, each the median of 2-second slices (chromium's own work comes in
#     bursts); goal under 1 % of a core above it.
#
# usage: bench/web.rows.sh [ROOT] [BUILD_DIR]   (default: this checkout, ROOT/build/release;
#        the page is ROOT/build/web/page), as bench/run.sh runs every bench/*.rows.sh
#        RUNS=N IDLE_SECONDS=S VEMRA_WINDOW_CLICK_MS=MS bench/web.rows.sh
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

figures=$("$python" "$root/bench/web_timings.py" "$web" "$runs" "$idle_seconds")
figure() { awk -v k="$1" '$1 == k { print $2; exit }' <<<"$figures"; }
open_ms=$(figure open)
click_ms=$(figure click)
idle_pct=$(figure idle)
blank_pct=$(figure blank)
grep -q '^file ' <<<"$figures" || { echo "web.rows: the browser saw no file of the page load" >&2; exit 2; }

# The page weight, the largest file first.
awk '$1 == "file" { total += $3; files[$2] = $3 }
  END {
    n = 0
    for (f in files) order[++n] = f
    for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (files[order[j]] > files[order[i]]) { t = order[i]; order[i] = order[j]; order[j] = t }
    list = ""
    for (i = 1; i <= n; i++) list = list (i > 1 ? ", " : "") sprintf("%s %.1f", order[i], files[order[i]] / 1024)
    # A miss says so in words: the file alone over the limit, or how far over the whole is
    # and which file is most of it.
    goal = total < 100 * 1024 ? "met" : files[order[1]] >= 100 * 1024 ? sprintf("NOT MET: %s alone is %.1f KiB", order[1], files[order[1]] / 1024) : sprintf("NOT MET: %.1f KiB over, the largest file %s at %.1f KiB", (total - 100 * 1024) / 1024, order[1], files[order[1]] / 1024)
    printf "| page weight: every file of a load, as chromium counts it (%d files) | %.1f KiB | of it, in KiB: %s | under 100 KiB: %s |\n", n, total / 1024, list, goal
  }' <<<"$figures"

# The Pattern panel's files, which no first load fetches: the page fetches them when the
# panel is first opened. Their sizes on disk.
panel_list=
panel_total=0
for f in pattern_panel.js pattern.css pattern.js pattern.wasm; do
  [ -f "$web/$f" ] || continue
  size=$(stat -c %s "$web/$f")
  panel_total=$((panel_total + size))
  panel_list="$panel_list${panel_list:+, }$f $(awk -v s="$size" 'BEGIN { printf "%.1f", s / 1024 }')"
done
[ -n "$panel_list" ] && echo "| the Pattern panel, fetched when first opened (files on disk) | $(awk -v s="$panel_total" 'BEGIN { printf "%.1f KiB", s / 1024 }') | of it, in KiB: $panel_list | - (not part of the first load) |"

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

window_click="the window's click to photon: its own row"
[ -n "${VEMRA_WINDOW_CLICK_MS:-}" ] && window_click="the window's click to photon (XTest click to the first changed pixel): $VEMRA_WINDOW_CLICK_MS ms"

echo "| open to first screen, headless chromium (median of $runs loads, page cached after the first) | $open_ms ms | $native | - |"
echo "| page: click on a menu row to the changed canvas, inside the page (DOM event to putImageData, median of $runs) | $click_ms ms | $window_click | $(awk -v v="$click_ms" 'BEGIN { printf "at most 3 ms: %s", (v <= 3 ? "met" : "NOT MET") }') |"
echo "| chromium's CPU while the program waits for a click (median of 2 s slices over $idle_seconds s) | $idle_pct % of a core | the same chromium on about:blank: $blank_pct % | $(awk -v a="$idle_pct" -v b="$blank_pct" 'BEGIN { d = a - b; printf "under 1 %% above it: %+.2f %%, %s", d, (d < 1 ? "met" : "NOT MET") }') |"
