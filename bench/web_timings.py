#!/usr/bin/env python3
"""The page's figures in headless chromium, for bench/web.rows.sh.

Prints one figure a line, "NAME VALUE", milliseconds unless said:
  file NAME BYTES  one for each file the first load fetched (the page itself, its css and
                   scripts, vemra.wasm, the example), as the browser counts its body
  open MS          navigation start to the program's first frame on the canvas (the
                   page's own clock, performance.now()), median of RUNS fresh page loads
  click MS         inside the page, from the DOM event that completes a click on the
                   menu's Snap row (the release, as the page's listener sees it first) to
                   the frame it brings, just after putImageData; median of RUNS clicks
  idle PERCENT     CPU used by all of chromium's processes while the program waits for a
                   click, in per cent of one core: the median of 2-second slices over
                   IDLE_SECONDS
  blank PERCENT    the same on about:blank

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


SLICE = 2.0


def idle_slices(b, seconds):
    """Chromium's CPU in per cent of a core, the median of slices of SLICE seconds over
    seconds, after two seconds to settle."""
    time.sleep(2.0)
    slices = []
    c0 = process_tree_cpu_seconds(b.proc.pid)
    for _ in range(max(1, int(round(seconds / SLICE)))):
        time.sleep(SLICE)
        c1 = process_tree_cpu_seconds(b.proc.pid)
        slices.append(100.0 * (c1 - c0) / SLICE)
        c0 = c1
    return statistics.median(slices)


FIRST_FRAME = "typeof vemraPage !== 'undefined' && vemraPage.info.firstFrameAt"
# Every file of the load, by its last path part, with the size of its body.
LOADED = ("performance.getEntriesByType('navigation').concat(performance.getEntriesByType('resource'))"
          ".map(e => [new URL(e.name).pathname.split('/').pop() || 'index.html', e.encodedBodySize])")


def main():
    web = sys.argv[1]
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    idle_seconds = float(sys.argv[3]) if len(sys.argv) > 3 else 10.0
    server = browser.Server(web)
    b = browser.Browser()
    try:
        opens = []
        for i in range(runs):
            b.navigate(server.url + "index.html?%d" % time.monotonic_ns())
            t = b.wait_for(FIRST_FRAME, timeout=30)
            if not t:
                raise RuntimeError("no first frame")
            opens.append(t)
            if i == 0:
                # The first load fetches every file; the later ones come from the cache.
                for name, size in b.eval(LOADED):
                    print("file %s %d" % (name, size))
        time.sleep(1.0)
        clicks = []
        for _ in range(runs):
            frames = b.eval("vemraPage.info.frames")
            b.click(40, 4 * 16 + 8)  # menu row 5, Snap: the whole screen drawn again
            if not b.wait_for("vemraPage.info.frames > %d && vemraPage.info.inputToFrame !== null" % frames,
                              timeout=10, interval=0.005):
                raise RuntimeError("the click brought no frame")
            clicks.append(b.eval("vemraPage.info.inputToFrame"))
            time.sleep(0.5)
        # Chromium's own background work comes in bursts (a collection, a metrics upload):
        # the idle time is cut into slices of SLICE seconds and the median slice kept, for
        # the page as for the empty one. A process that ends within a slice takes its time
        # with it, which the median also leaves out.
        idle = idle_slices(b, idle_seconds)
        # The same browser on an empty page: what chromium itself uses meanwhile.
        b.navigate("about:blank")
        blank = idle_slices(b, idle_seconds)
        print("open %.1f" % statistics.median(opens))
        print("click %.2f" % statistics.median(clicks))
        print("idle %.2f" % idle)
        print("blank %.2f" % blank)
    finally:
        b.close()
        server.close()


if __name__ == "__main__":
    main()
