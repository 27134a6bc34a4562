#!/usr/bin/env bash
# vemra-report over many point files, in one process: 1,000 generated files of 8 to 50
# holes (each a circle with a scatter of 0.01, at a random place, size and phase), every
# fit, JSON Lines to /dev/null. Beside it, on the same files:
#   - python3 with Debian's SciPy fitting only the least-squares circle of each file in
#     one process (bench/least_squares_scipy.py, what a user would write:
#     scipy.optimize.least_squares, method 'lm'), goal at most 0.2 × its time;
#   - cat of the same files, goal at most 10 × its time;
# each the median of RUNS runs, the three in turns. Then vemra-report's peak resident
# memory over 10,000 such files beside over 1,000 (GNU time's %M, median of 9; the files
# are named by number, so that their names on the command line weigh little), goal at
# most 1.05 ×.
# Prints table rows for bench/run.sh (see there).
#
# usage: bench/report.rows.sh ROOT [BUILD_DIR]     (default ROOT/build/release)
#        RUNS=N bench/report.rows.sh ...
set -euo pipefail

root=${1:?usage: report.rows.sh ROOT [BUILD_DIR]}
build=${2:-$root/build/release}
runs=${RUNS:-5}
report=$build/vemra-report
# Debian's own Python, where Debian's SciPy is (not one first on PATH that lacks it).
python=/usr/bin/python3
[ -x "$report" ] || { echo "report.rows: $report is not built" >&2; exit 2; }
"$python" -c 'import scipy.optimize' 2>/dev/null ||
  { echo "report.rows: $python has no scipy: run scripts/setup.sh (python3-scipy)" >&2; exit 2; }
[ -x /usr/bin/time ] || { echo "report.rows: /usr/bin/time is missing: run scripts/setup.sh (time)" >&2; exit 2; }

work=$(mktemp -d /tmp/vemra-report-bench-XXXXXX)
trap 'rm -rf "$work"' EXIT
"$python" - "$work" <<'PY'
import math, random, sys
rng = random.Random(20)
for i in range(10000):
    n = rng.randint(8, 50)
    cx, cy, r, phase = rng.uniform(-500, 500), rng.uniform(-500, 500), rng.uniform(20, 400), rng.uniform(0, 360)
    with open("%s/%d" % (sys.argv[1], i), "w") as f:
        f.write("generated pattern %d\nSTARTOFDATA\n" % i)
        for k in range(n):
            a = math.radians(phase + 360.0 * k / n)
            f.write("%.4f, %.4f\n" % (cx + r * math.cos(a) + rng.gauss(0, 0.01), cy + r * math.sin(a) + rng.gauss(0, 0.01)))
        f.write("ENDOFDATA\n")
PY

# Wall times in turns, from one Python that starts each run (posix_spawn: no copy of
# itself), medians in ms: "report scipy cat".
read -r t_report t_scipy t_cat < <(cd "$work" && "$python" - "$report" "$python" "$root/bench/least_squares_scipy.py" "$runs" <<'PY'
import os, statistics, sys, time
report, python, script, runs = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
files = [str(i) for i in range(1000)]
commands = {"report": [report, "--format", "json"] + files, "scipy": [python, script] + files,
            "cat": ["/bin/cat"] + files}
out = [(os.POSIX_SPAWN_OPEN, 1, "/dev/null", os.O_WRONLY, 0)]
times = {k: [] for k in commands}
for _ in range(runs):
    for name, argv in commands.items():
        start = time.perf_counter()
        pid = os.posix_spawn(argv[0], argv, os.environ, file_actions=out)
        _, status = os.waitpid(pid, 0)
        if status != 0:
            sys.exit("report.rows: %s ended with status %d" % (name, status))
        times[name].append((time.perf_counter() - start) * 1000)
print(" ".join("%.1f" % statistics.median(times[k]) for k in commands))
PY
)

peak_kib() {
  local n=$1 kib
  kib=$(cd "$work" && /usr/bin/time -f %M "$report" --format json $(seq 0 $((n - 1))) 2>&1 >/dev/null | tail -n 1)
  echo "$kib"
}
# The median of 9: a start's own resident pages vary by some 100 KiB from run to run.
mem() {
  local n=$1 values=()
  for _ in $(seq 9); do values+=("$(peak_kib "$n")"); done
  printf '%s\n' "${values[@]}" | sort -n | sed -n 5p
}
m1000=$(mem 1000)
m10000=$(mem 10000)

awk -v r="$t_report" -v s="$t_scipy" -v c="$t_cat" -v runs="$runs" -v m1="$m1000" -v m10="$m10000" 'BEGIN {
  fits = "the fits take most of it (the zone and the inscribed circle from a few centres near the least-squares one, and every Voronoi cell for the patterns, about one in eight, whose inscribed circle those centres cannot prove; reading and writing the rest)"
  why = "NOT MET: " fits ", where SciPy fits the least-squares circle alone"
  why_cat = "NOT MET: " fits ", where cat only copies the bytes"
  q = r / s
  printf "| `vemra-report --format json` over 1,000 generated files of 8 to 50 holes, every fit (median of %d, in turns) | %.1f ms | python3 with Debian\x27s SciPy, `least_squares` (method \x27lm\x27), the least-squares circle alone, in one process: %.1f ms | at most 0.2 × beside it: %.2f ×, %s |\n", runs, r, s, q, (q <= 0.2 ? "met" : why)
  q = r / c
  printf "|   the same beside `cat` of the same files | %.1f ms | `cat`: %.1f ms | at most 10 × beside it: %.1f ×, %s |\n", r, c, q, (q <= 10 ? "met" : why_cat)
  q = m10 / m1
  printf "| its peak memory over 10,000 such files (resident, median of 9) | %.2f MiB | over 1,000: %.2f MiB | at most 1.05 × beside it: %.3f ×, %s |\n", m10 / 1024, m1 / 1024, q, (q <= 1.05 ? "met" : "NOT MET: it keeps nothing of a file once reported; the rest is the command line itself, 10,000 names and their pointers (some 130 KiB), and the noise of a start\x27s own pages")
}'
