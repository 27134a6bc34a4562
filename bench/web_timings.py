#!/usr/bin/env python3
"""The page's timings in headless chromium, for bench/web.rows.sh.

Prints one line of figures, in milliseconds unless said:
  open FIRST_MS click CLICK_MS idle CPU_PERCENT blank CPU_PERCENT
open: navigation start to the program's first frame on the canvas (the page's own
clock, performance.now()), median of RUNS fresh page loads; click: from just before a
click on the menu's Snap row is sent to the frame it brings, median of RUNS clicks;
idle: CPU used by all of chromium's processes over IDLE_SECONDS while the program
waits for a click, in per cent of one core; blank: the same on about:blank.

usage: web_timings.py WEB_DIR [RUNS] [IDLE_SECONDS]
"""
import os
import statistics
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "web"))
import browser  # noqa: E402


def process_tree_cpu_seconds(root):
    """utime + stime of a process and all its descendants, from /proc."""
    tick = os.sysconf("SC_CLK_TCK")
    children = {}
    stats = {}
    for pid in os.listdir("/proc"):
        if not pid.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % pid) as f:
                fields = f.read().rsplit(")", 1)[1].split()
        except OSError:
            continue
        ppid = int(fields[1])
        children.setdefault(ppid, []).append(int(pid))
        stats[int(pid)] = (int(fields[11]) + int(fields[12])) / tick
    total, todo = 0.0, [root]
    while todo:
        p = todo.pop()
        total += stats.get(p, 0.0)
        todo += children.get(p, [])
    return total


def main():
    web = sys.argv[1]
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    idle_seconds = float(sys.argv[3]) if len(sys.argv) > 3 else 10.0
    server = browser.Server(web)
    b = browser.Browser()
    try:
        opens = []
        for _ in range(runs):
            b.navigate(server.url + "index.html?%d" % time.monotonic_ns())
            t = b.wait_for("typeof vemraPage !== 'undefined' && vemraPage.info.firstFrameAt", timeout=30)
            if not t:
                raise RuntimeError("no first frame")
            opens.append(t)
        time.sleep(1.0)
        clicks = []
        for _ in range(runs):
            frames = b.eval("vemraPage.info.frames")
            t0 = b.eval("performance.now()")
            b.click(40, 4 * 16 + 8)  # menu row 5, Snap: the whole screen drawn again
            if not b.wait_for("vemraPage.info.frames > %d" % frames, timeout=10, interval=0.005):
                raise RuntimeError("the click brought no frame")
            clicks.append(b.eval("vemraPage.info.lastFrameAt") - t0)
            time.sleep(0.5)
        time.sleep(2.0)
        c0 = process_tree_cpu_seconds(b.proc.pid)
        time.sleep(idle_seconds)
        c1 = process_tree_cpu_seconds(b.proc.pid)
        # The same browser on an empty page: what chromium itself uses meanwhile.
        b.navigate("about:blank")
        time.sleep(2.0)
        b0 = process_tree_cpu_seconds(b.proc.pid)
        time.sleep(idle_seconds)
        b1 = process_tree_cpu_seconds(b.proc.pid)
        print("open %.1f click %.1f idle %.2f blank %.2f" % (statistics.median(opens), statistics.median(clicks),
                                                              100.0 * (c1 - c0) / idle_seconds,
                                                              100.0 * (b1 - b0) / idle_seconds))
    finally:
        b.close()
        server.close()


if __name__ == "__main__":
    main()
