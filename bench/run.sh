#!/usr/bin/env bash
# `make bench`: every benchmark of the project as one markdown table on standard output,
#
#   | what | vemra | beside it | goal |
#
# with progress and failures on standard error. Exits 1 if any benchmark program fails or
# cannot run (a missing tool, no Xvfb, a crash), and if a row misses its goal without
# saying why: a goal missed reads "NOT MET" in its row, and only "NOT MET: " followed by
# the reason in words lets the run pass. The rows that were measured are printed all the
# same.
#
# What it measures, in this order:
#   - every Google Benchmark program BUILD_DIR/bench/bench_* (median of REPS repetitions,
#     at least 3);
#   - under a private Xvfb, vemra on examples/VEMRA.DAT beside the same window from SDL2
#     alone, twice: bench/bare_sdl through SDL's default renderer (OpenGL under Xvfb) and
#     bench/bare_surface through the window's own surface as vemra presents (the floor);
#     taking turns, through bench/window_measure: start to the first picture and peak
#     memory (RUNS starts each), and click to photon (CLICK_RUNS runs of CLICKS
#     right-button clicks each: vemra hides or shows its menu panel, a bare program shows
#     its other picture), with the windows at scale 1 and again at scale 4 on a larger
#     screen (SCREEN4);
#   - the soak: vemra-replay on tests/soak/soak_script.sh sessions of 1,000 and of 10,000
#     commands, the peak memory of each run;
#   - every bench/*.rows.sh, in name order, run as `bench/NAME.rows.sh ROOT BUILD_DIR`
#     (both absolute: the project's root and this release build). Such a script prints
#     rows of the same four columns on standard output, one a line and nothing else
#     there, its messages on standard error, and exits non-zero when it cannot measure.
#
# usage: bench/run.sh [BUILD_DIR]     (default build/release)
#        RUNS=N CLICK_RUNS=N CLICKS=N REPS=N SCREEN=WxH SCREEN4=WxH bench/run.sh ...
set -uo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-build/release}" 2>/dev/null && pwd) || { echo "bench: no build directory ${1:-build/release}" >&2; exit 1; }
runs=${RUNS:-9}
click_runs=${CLICK_RUNS:-5}
clicks=${CLICKS:-6}
reps=${REPS:-9}
[ "$reps" -ge 3 ] 2>/dev/null || reps=3  # Google Benchmark gives medians of 2 or more; 3 is the least worth one
screen=${SCREEN:-1366x768}
screen4=${SCREEN4:-2600x2000}  # room for a window at scale 4 (2560 x 1920) and the margins the host keeps

rows=()
failed=0
row() { rows+=("| $1 | $2 | $3 | $4 |"); }
fail() {
  echo "bench: $*" >&2
  failed=1
}
note() { echo "bench: $*" >&2; }

median() { sort -n | awk '{ v[NR] = $1 } END { if (NR == 0) exit 1; m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; printf "%.1f\n", m }'; }

# Goals: "met", or "NOT MET" (which fails the run, see above).
# "under LIMIT UNIT: met" for a figure that should stay below a limit.
under() { awk -v v="$1" -v lim="$2" -v u="$3" 'BEGIN { printf "under %s %s: %s", lim, u, (v < lim ? "met" : "NOT MET") }'; }
# "at most R × beside it: 1.04 ×, met" for a figure set beside another; a fourth
# argument is the reason in words a miss is given with ("NOT MET: REASON").
times_at_most() {
  awk -v a="$1" -v b="$2" -v r="$3" -v why="${4:-}" 'BEGIN {
    if (b <= 0) { printf "at most %s × beside it: no figure beside it", r; exit }
    q = a / b; printf "at most %s × beside it: %.2f ×, %s", r, q, (q <= r ? "met" : why != "" ? "NOT MET: " why : "NOT MET") }'
}

tmp=$(mktemp -d)
xvfb_pid=
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT

# ---- Google Benchmark programs ----
declare -A label=(
  [BM_FullRedraw50Points]="full redraw of 50 points plus the menu panel (\`bench_redraw\`)"
  [BM_RedrawPlotOnly]="  of it, the plot and the table"
  [BM_ShowAndHideMenu]="  of it, the menu panel shown and hidden again"
  [BM_WholeScreenToSurface/1]="window surface conversion, all 640 × 480 colour indexes to 32-bit pixels at scale 1: a first frame, a new window size (\`bench_present\`)"
  [BM_WholeScreenToSurface/4]="  the same at scale 4 (2560 × 1920 pixels)"
  [BM_MenuPanelToSurface/1]="  the menu panel alone (161 × 113), as a right click changes it, at scale 1"
  [BM_MenuPanelToSurface/4]="  the menu panel alone at scale 4"
  [BM_FitLeastSquares50]="least squares, 50 holes, in-process (\`bench_fit\`: one bolt circle, 0.01 scatter)"
  [BM_FitMinimumZone50]="minimum zone, 50 holes"
  [BM_FitMinimumCircumscribed50]="minimum circumscribed, 50 holes"
  [BM_FitMaximumInscribed50]="maximum inscribed, 50 holes"
  [BM_FitMinimumZone50EveryCell]="minimum zone, 50 holes scattered by a fifth of the radius (nothing proved near the least-squares centre: every cell built)"
  [BM_FitMaximumInscribed50EveryCell]="maximum inscribed, the same 50 scattered holes (every cell cut)"
)
declare -A limit_ms=([BM_FullRedraw50Points]=0.1 [BM_WholeScreenToSurface/1]=1)
# Goals of a few microseconds, shown in microseconds.
declare -A limit_us=([BM_FitLeastSquares50]=5 [BM_FitMinimumZone50]=100 [BM_FitMinimumCircumscribed50]=10
  [BM_FitMaximumInscribed50]=100 [BM_FitMinimumZone50EveryCell]=100 [BM_FitMaximumInscribed50EveryCell]=100)
found_any=0
for b in "$build"/bench/bench_*; do
  [ -x "$b" ] || continue
  found_any=1
  name=$(basename "$b")
  note "running $name"
  if ! "$b" --benchmark_repetitions="$reps" --benchmark_report_aggregates_only=true --benchmark_format=csv \
    >"$tmp/$name.csv" 2>"$tmp/$name.err"; then
    fail "$name failed: $(tail -n 3 "$tmp/$name.err")"
    continue
  fi
  # name,iterations,real_time,cpu_time,time_unit,...; the medians' rows only.
  grep -q '_median"' "$tmp/$name.csv" || fail "$name reported no medians"
  while IFS=, read -r bm _ real _ unit _; do
    bm=${bm//\"/}
    bm=${bm%_median}
    ms=$(awk -v t="$real" -v u="$unit" 'BEGIN { f = (u == "ns" ? 1e-6 : u == "us" ? 1e-3 : u == "ms" ? 1 : 1e3); printf "%.3f", t * f }')
    if [ -n "${limit_us[$bm]:-}" ]; then
      us=$(awk -v t="$real" -v u="$unit" 'BEGIN { f = (u == "ns" ? 1e-3 : u == "us" ? 1 : u == "ms" ? 1e3 : 1e6); printf "%.2f", t * f }')
      row "${label[$bm]:-\`$bm\` (\`$name\`)}" "$us µs (median of $reps)" "—" "$(under "$us" "${limit_us[$bm]}" µs)"
      continue
    fi
    goal="—"
    [ -n "${limit_ms[$bm]:-}" ] && goal=$(under "$ms" "${limit_ms[$bm]}" ms)
    row "${label[$bm]:-\`$bm\` (\`$name\`)}" "$ms ms (median of $reps)" "—" "$goal"
  done < <(grep '_median"' "$tmp/$name.csv")
done
[ "$found_any" = 1 ] || fail "no benchmark programs in $build/bench (is VEMRA_BENCH on?)"

# ---- the window, beside the bare SDL2 programs ----
measure=$build/bench/window_measure
bare_gl=$build/bench/bare_sdl
bare_surface=$build/bench/bare_surface
vemra=$build/vemra
# The window title all three carry, as X's WM_NAME holds it: vemra's on the example's
# point file (its dash is Latin-1's hyphen there), and the bare programs take the same.
title="vemra - VEMRA.DAT"
window_ok=1
for exe in "$measure" "$bare_gl" "$bare_surface" "$vemra"; do
  [ -x "$exe" ] || { fail "$exe is not built (window_measure needs libxtst-dev and libxext-dev)"; window_ok=0; }
done
command -v Xvfb >/dev/null || { fail "Xvfb is missing: run scripts/setup.sh"; window_ok=0; }

# A private X server of the size given, in DISPLAY; false if it did not come up. It must
# not reset when its last client leaves (-noreset): a program connecting just then would be
# dropped, and one run after another keeps leaving it without clients.
start_xvfb() {
  rm -f "$tmp/display"
  Xvfb -displayfd 3 -noreset -screen 0 "${1}x24" -nolisten tcp 3>"$tmp/display" >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 300); do grep -q . "$tmp/display" 2>/dev/null && break; sleep 0.05; done
  grep -q . "$tmp/display" || { fail "Xvfb did not start"; return 1; }
  export DISPLAY=":$(head -n1 "$tmp/display")"
  unset WAYLAND_DISPLAY SDL_VIDEODRIVER
}
stop_xvfb() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  xvfb_pid=
}

programs=(vemra gl surface)
exe_of() { case $1 in vemra) echo "$vemra" ;; gl) echo "$bare_gl" ;; surface) echo "$bare_surface" ;; esac; }
# All from the examples folder, where vemra finds its VEMRA.DAT.
run_in_examples() { (cd "$root/examples" && exec "$@"); }
# CLICK_RUNS runs of CLICKS clicks of each program in turns, into $tmp/NAME.SUFFIX; the
# window size of each run into $tmp/NAME.SUFFIX.size.
click_runs() {
  local suffix=$1 p out
  for p in "${programs[@]}"; do : >"$tmp/$p.$suffix"; : >"$tmp/$p.$suffix.size"; done
  for _ in $(seq "$click_runs"); do
    for p in "${programs[@]}"; do
      if out=$(run_in_examples "$measure" click "$title" 400 300 3 "$clicks" -- "$(exe_of "$p")"); then
        grep '^click-ms ' <<<"$out" >>"$tmp/$p.$suffix"
        grep '^window-size ' <<<"$out" >>"$tmp/$p.$suffix.size"
      else
        fail "window_measure click failed for $(exe_of "$p")"
      fi
    done
  done
}
field() { awk -v k="$1" '{ for (i = 1; i < NF; i++) if ($i == k) print $(i + 1) }' "$2"; }
mib() { awk -v k="$1" 'BEGIN { printf "%.1f MiB", k / 1024 }'; }

if [ "$window_ok" = 1 ] && start_xvfb "$screen"; then
  for p in "${programs[@]}"; do : >"$tmp/$p.start"; done
  note "start to first picture and peak memory: $runs starts each, in turns"
  for _ in $(seq "$runs"); do
    for p in "${programs[@]}"; do
      if out=$(run_in_examples "$measure" start "$title" -- "$(exe_of "$p")"); then
        echo "$out" >>"$tmp/$p.start"
      else
        fail "window_measure start failed for $(exe_of "$p")"
      fi
    done
  done
  note "click to photon at scale 1: $click_runs runs of $clicks clicks each, in turns"
  click_runs click1
  stop_xvfb
  if start_xvfb "$screen4"; then
    note "click to photon at scale 4: $click_runs runs of $clicks clicks each, in turns"
    click_runs click4
    stop_xvfb
  fi

  if [ -s "$tmp/vemra.start" ] && [ -s "$tmp/gl.start" ] && [ -s "$tmp/surface.start" ]; then
    n=$(wc -l <"$tmp/vemra.start")
    v=$(field first-frame-ms "$tmp/vemra.start" | median)
    g=$(field first-frame-ms "$tmp/gl.start" | median)
    b=$(field first-frame-ms "$tmp/surface.start" | median)
    row "start to first presented frame, under Xvfb (median of $n starts, in turns)" "$v ms" \
      "bare SDL2 program, default renderer (GL): $g ms" "$(times_at_most "$v" "$g" 0.6)"
    row "  the same beside the floor" "$v ms" "bare SDL2 program, window surface: $b ms" "$(times_at_most "$v" "$b" 1.05)"
    v=$(field peak-kb "$tmp/vemra.start" | median)
    g=$(field peak-kb "$tmp/gl.start" | median)
    b=$(field peak-kb "$tmp/surface.start" | median)
    row "peak memory, start to rest (resident, median of $n)" "$(mib "$v")" \
      "bare SDL2 program, default renderer (GL): $(mib "$g")" "$(times_at_most "$v" "$g" 0.3)"
    # What vemra holds that a program drawing one fixed picture cannot: the 640 × 480
    # screen twice, as its PC's framebuffer and as the window's copy to draw again at a
    # new size (300 KiB each), the audio device its speaker opens at the first wait (SDL's
    # audio and the sound libraries, about 1 MiB; the bare program sounds nothing), and its
    # own code.
    over=$(awk -v a="$v" -v b="$b" 'BEGIN { printf "%.1f MiB", (a - b) / 1024 }')
    row "  the same beside the floor" "$(mib "$v")" "bare SDL2 program, window surface: $(mib "$b")" \
      "$(times_at_most "$v" "$b" 1.1 "vemra is $over above it, 0.6 MiB of that the screen held twice (the PC's framebuffer, the window's copy for a new size), about 1 MiB the audio device the speaker opens at the first wait, ready for a tone (the bare program has no sound), the rest vemra's own code and the parts of the C and maths libraries it calls")"
  fi
  for k in 1 4; do
    [ -s "$tmp/vemra.click$k" ] && [ -s "$tmp/gl.click$k" ] && [ -s "$tmp/surface.click$k" ] || continue
    # Each program's windows must have opened at the scale the row names.
    want_size=$((640 * k))x$((480 * k))
    for p in "${programs[@]}"; do
      got=$(field window-size "$tmp/$p.click$k.size" | sort -u | tr '\n' ' ')
      [ "$got" = "$want_size " ] || fail "$(exe_of "$p") opened its window at ${got:-no size}, not $want_size, for the scale $k clicks"
    done
    n=$(wc -l <"$tmp/vemra.click$k")
    v=$(field click-ms "$tmp/vemra.click$k" | median)
    g=$(field click-ms "$tmp/gl.click$k" | median)
    b=$(field click-ms "$tmp/surface.click$k" | median)
    goal=0.8
    [ "$k" = 4 ] && goal=1.0
    row "click to photon: XTest right click to the first changed pixel, window at scale $k (median of $n)" "$v ms" \
      "bare SDL2 program, default renderer (GL), redrawing on a click: $g ms" "$(times_at_most "$v" "$g" "$goal")"
    row "  the same beside the floor" "$v ms" "bare SDL2 program, window surface, redrawing on a click: $b ms" "—"
    [ "$k" = 1 ] && export VEMRA_WINDOW_CLICK_MS=$v  # beside the page's click figure (bench/web.rows.sh)
  done
fi

# ---- the soak: a long session through the replay host ----
replay=$build/vemra-replay
if [ ! -x "$replay" ] || [ ! -x "$measure" ]; then
  fail "the soak needs $replay and $measure"
else
  declare -A soak_kb
  for n in 1000 10000; do
    d=$tmp/soak$n
    "$root/tests/soak/soak_script.sh" "$n" "$d" >/dev/null || { fail "tests/soak/soak_script.sh $n failed"; continue; }
    note "soak of $n commands"
    if out=$(cd "$d" && "$measure" rss -- "$replay" --capture-dir "$d" soak.script 2>"$d/err.txt"); then
      soak_kb[$n]=$(echo "$out" | awk '{ print $2 }')
    else
      fail "vemra-replay failed on the soak of $n commands: $(head -c 500 "$d/err.txt")"
    fi
  done
  if [ -n "${soak_kb[1000]:-}" ] && [ -n "${soak_kb[10000]:-}" ]; then
    a=${soak_kb[10000]}
    b=${soak_kb[1000]}
    row "soak through vemra-replay (every menu row, both snap states, Pitch circle on a full table): peak memory after 10,000 commands" \
      "$(awk -v k="$a" 'BEGIN { printf "%.1f MiB", k / 1024 }')" "after 1,000: $(awk -v k="$b" 'BEGIN { printf "%.1f MiB", k / 1024 }')" \
      "$(awk -v a="$a" -v b="$b" 'BEGIN { d = (a - b) * 100 / b; printf "within 5 %%: %+.1f %%, %s", d, (d <= 5 && d >= -5 ? "met" : "NOT MET") }')"
  fi
fi

# ---- other benchmark scripts ----
for s in "$root"/bench/*.rows.sh; do
  [ -e "$s" ] || continue
  note "running bench/$(basename "$s")"
  if out=$("$s" "$root" "$build"); then
    while IFS= read -r line; do
      case $line in
        "|"*) rows+=("$line") ;;
        "") ;;
        *) fail "bench/$(basename "$s") printed a line that is not a table row: $line" ;;
      esac
    done <<<"$out"
  else
    fail "bench/$(basename "$s") failed"
  fi
done

# A goal missed without a reason fails the run.
for r in "${rows[@]}"; do
  goal=${r%|}
  goal=${goal##*|}
  if [[ $goal == *"NOT MET"* && $goal != *"NOT MET: "[[:alpha:]]* ]]; then
    fail "a goal is not met: $r"
  fi
done

echo "| what | vemra | beside it | goal |"
echo "|---|---|---|---|"
for r in "${rows[@]}"; do echo "$r"; done
exit "$failed"
