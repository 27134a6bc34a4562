#!/usr/bin/env bash
# Peak memory of a whole vemra-replay session against the length of its script: an
# empty session beside ones of MOVES and 10 x MOVES pointer moves. The script is read as
# the program runs, so the three should take about the same.
#
# usage: bench/replay_memory.sh [BUILD_DIR]     (default build/release)
#        MOVES=N bench/replay_memory.sh ...
set -euo pipefail

build=${1:-build/release}
moves=${MOVES:-40000}
replay=$build/vemra-replay
[ -x "$replay" ] || { echo "replay_memory: $replay is not built" >&2; exit 2; }
command -v python3 >/dev/null || { echo "replay_memory: python3 is missing" >&2; exit 2; }

work=$(mktemp -d /tmp/vemra-replay-memory-XXXXXX)
trap 'rm -rf "$work"' EXIT
printf 'bench\nSTARTOFDATA\n1, 1\n2, 3\nENDOFDATA\n' > "$work/VEMRA.DAT"

python3 - "$(realpath "$replay")" "$work" "$moves" <<'PY'
import os, resource, subprocess, sys
replay, work, moves = sys.argv[1], sys.argv[2], int(sys.argv[3])
print(f"{'script':>24}  {'peak RSS':>10}")
for n in (0, moves, 10 * moves):
    path = os.path.join(work, f"moves-{n}.txt")
    with open(path, "w") as f:
        for i in range(n):
            f.write(f"move {100 + i % 400} 300\n")
        f.write("key esc\n")
    # Each run alone in a child of its own, so that its peak is its own.
    child = os.fork()
    if child == 0:
        r = subprocess.run([replay, path], cwd=work, stdout=subprocess.DEVNULL)
        peak = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss
        print(f"{n:>18} moves  {peak:>7} KiB" + ("" if r.returncode == 0 else f"  (status {r.returncode})"), flush=True)
        os._exit(0)
    os.waitpid(child, 0)
PY
