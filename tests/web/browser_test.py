#!/usr/bin/env python3
"""The web page in headless chromium, beside vemra-replay.

Serves build/web on 127.0.0.1, opens the page, drives the canvas with mouse and key
events over the DevTools protocol, and compares all 640 x 480 pixels of the canvas
(toDataURL) with what vemra-replay captures for the same steps: the first screen, after
a menu row, after a Distance with its result, and after a file chosen through the file
input. Then the ends of a run: Esc gives status 0, a file of 51 points status 1 with its
message, and the page offers to start again.

Each replay capture's text (vemra-replay --text) is checked against its pixels with
vemra-text-check, which takes a page's text in the same lines just as well.

usage: browser_test.py --web DIR --replay VEMRA_REPLAY --text-check VEMRA_TEXT_CHECK --example VEMRA.DAT
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browser  # noqa: E402

W, H = 640, 480


def read_points(text):
    """x, y of each data line, as the reader takes them (enough for the files here)."""
    pts, inside = [], False
    for line in text.splitlines():
        line = line.strip()
        if "STARTOFDATA" in line:
            inside = True
            continue
        if not inside:
            continue
        if "ENDOFDATA" in line:
            break
        if not line or line.startswith(";"):
            continue
        fields = [f for f in line.replace("\t", ",").replace(";", ",").split(",") if f]
        pts.append((float(fields[0]), float(fields[1]) if len(fields) > 1 else 0.0))
    return pts


def plot_pixel(pts, x, y):
    """The pixel where point (x, y) is plotted: the data box (the points and the origin)
    scaled along each axis onto the inner box (-272, -89)-(-48, 79), world to pixel."""
    xs = [p[0] for p in pts] + [0.0]
    ys = [p[1] for p in pts] + [0.0]
    sx = 224.0 / ((max(xs) - min(xs)) or 1.0)
    sy = 168.0 / ((max(ys) - min(ys)) or 1.0)
    wx = (x - min(xs)) * sx - 272.0
    wy = (y - min(ys)) * sy - 89.0
    return round((wx + 320.0) * 639.0 / 640.0), round((240.0 - wy) * 479.0 / 480.0)


def menu_row(row):
    """A pixel inside text row `row` of the menu panel."""
    return 40, (row - 1) * 16 + 8


class Steps:
    """The same steps as a vemra-replay script and as browser events."""

    def __init__(self):
        self.script = []
        self.actions = []

    def click(self, x, y):
        self.script.append("click %d %d" % (x, y))
        self.actions.append(("click", x, y))

    def capture(self, name):
        self.script.append("capture " + name)
        self.actions.append(("capture", name))

    def key(self, name):
        self.script.append("key " + name)
        self.actions.append(("key", name))


def replay(replay_exe, point_file, steps, out_dir, text_check):
    run_dir = tempfile.mkdtemp(dir=out_dir)
    shutil.copy(point_file, os.path.join(run_dir, "VEMRA.DAT"))
    with open(os.path.join(run_dir, "script"), "w") as f:
        # The run ends on Esc once the steps are done; the page goes on to another file.
        f.write("\n".join(steps.script + ["key esc"]) + "\n")
    r = subprocess.run([replay_exe, "--capture-dir", run_dir, "--text", run_dir, "script"], cwd=run_dir,
                       capture_output=True, text=True, timeout=60)
    if r.returncode != 0:
        raise AssertionError("vemra-replay ended with %d: %s" % (r.returncode, r.stderr))
    # The text beside each capture is what its pixels show.
    pairs = []
    for a in steps.actions:
        if a[0] == "capture":
            pairs += [os.path.join(run_dir, a[1] + ".png"), os.path.join(run_dir, a[1] + ".txt")]
    if pairs:
        c = subprocess.run([text_check] + pairs, capture_output=True, text=True, timeout=60)
        if c.returncode != 0:
            raise AssertionError("the text of the captures is not what they show: %s" % c.stderr)
        print(c.stdout, end="")
    images = {}
    for a in steps.actions:
        if a[0] == "capture":
            with open(os.path.join(run_dir, a[1] + ".png"), "rb") as f:
                w, h, rgb = browser.decode_png_rgb(f.read())
            assert (w, h) == (W, H), "capture %s is %dx%d" % (a[1], w, h)
            images[a[1]] = rgb
    return images


# key, code, key code, text: as a keyboard's press arrives in the page.
KEYS = {"esc": ("Escape", "Escape", 27, ""), "space": (" ", "Space", 32, " ")}


class PageRun:
    def __init__(self, b, out_dir):
        self.b = b
        self.out_dir = out_dir
        self.failures = []

    def settle(self, frames_before, what, timeout=15.0):
        """Waits for a new frame, then for no further frame during a quiet spell."""
        if not self.b.wait_for("vemraPage.info.frames > %d" % frames_before, timeout=timeout):
            self.failures.append("no new frame after %s" % what)
            return
        quiet, last = 0.4, None
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            now = self.b.eval("vemraPage.info.frames")
            if now == last:
                break
            last = now
            time.sleep(quiet)

    def check(self, name, expected):
        w, h, actual = self.b.canvas_rgb()
        if (w, h) != (W, H):
            self.failures.append("%s: canvas is %dx%d" % (name, w, h))
            return
        diff = [i for i in range(0, W * H * 3, 3) if actual[i:i + 3] != expected[i:i + 3]]
        if diff:
            i = diff[0] // 3
            self.failures.append("%s: %d of %d pixels differ, first at (%d, %d): page %s, replay %s" % (
                name, len(diff), W * H, i % W, i // W, tuple(actual[diff[0]:diff[0] + 3]),
                tuple(expected[diff[0]:diff[0] + 3])))
            self.b.screenshot(os.path.join(self.out_dir, name + "-page.png"))
        else:
            print("%s: all %d pixels equal" % (name, W * H))

    def perform(self, steps, images):
        for a in steps.actions:
            frames = self.b.eval("vemraPage.info.frames")
            if a[0] == "capture":
                self.check(a[1], images[a[1]])
            elif a[0] == "click":
                self.b.click(a[1], a[2])
                self.settle(frames, "the click at (%d, %d)" % (a[1], a[2]))
            elif a[0] == "key":
                self.b.key(*KEYS[a[1]])
                if a[1] != "esc":
                    self.settle(frames, "the key " + a[1])


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--web", required=True)
    ap.add_argument("--replay", required=True)
    ap.add_argument("--example", required=True)
    ap.add_argument("--text-check", required=True)
    args = ap.parse_args()
    args.web, args.replay, args.example, args.text_check = (
        os.path.abspath(p) for p in (args.web, args.replay, args.example, args.text_check))
    for f in ("index.html", "vemra.js", "vemra.wasm", "page.js"):
        if not os.path.exists(os.path.join(args.web, f)):
            print("browser_test: %s/%s is missing: run make web" % (args.web, f))
            return 1

    out_dir = tempfile.mkdtemp(prefix="vemra-browser-test-")
    with open(args.example) as f:
        example_pts = read_points(f.read())

    # The example: first screen, a menu row (Snap OFF, then back on), a Distance between
    # points 1 and 2 with its result shown, a key to end the result's wait.
    first = Steps()
    first.capture("first_screen")
    first.click(*menu_row(5))
    first.capture("after_menu_row")
    first.click(*menu_row(5))
    first.click(*menu_row(6))
    first.click(*plot_pixel(example_pts, *example_pts[0]))
    first.click(*plot_pixel(example_pts, *example_pts[1]))
    first.capture("distance_result")
    first.key("space")

    # Another file, chosen through the file input.
    chosen = os.path.join(out_dir, "chosen.dat")
    with open(chosen, "w") as f:
        f.write("Chosen in the browser\nSTARTOFDATA\n0,0\n40.5,0\n40.5;25.25\n-12\t30\nENDOFDATA\n")
    second = Steps()
    second.capture("chosen_file")

    too_many = os.path.join(out_dir, "fifty-one.dat")
    with open(too_many, "w") as f:
        f.write("STARTOFDATA\n" + "".join("%d,%d\n" % (i, i) for i in range(51)))

    images = replay(args.replay, args.example, first, out_dir, args.text_check)
    images.update(replay(args.replay, chosen, second, out_dir, args.text_check))

    server = browser.Server(args.web)
    b = browser.Browser(width=1600, height=1200)
    run = PageRun(b, out_dir)
    try:
        b.navigate(server.url + "index.html")
        if not b.wait_for("typeof vemraPage !== 'undefined' && vemraPage.info.frames > 0", timeout=30):
            run.failures.append("no first frame: %s" % b.console_errors())
            raise StopIteration
        run.settle(0, "the page opened")

        # The canvas: its own size the screen's, shown at a whole-number scale, the
        # browser's pointer shown while the program waits for a click.
        size = b.eval("(() => { const c = document.getElementById('screen'); const r = c.getBoundingClientRect();"
                      " return [c.width, c.height, r.width, r.height, getComputedStyle(c).imageRendering,"
                      " c.style.cursor]; })()")
        print("canvas", size)
        cw, ch, rw, rh, rendering, cursor = size
        scale = rw / W
        if (cw, ch) != (W, H) or scale != int(scale) or rh != H * scale or scale < 1:
            run.failures.append("canvas %dx%d shown at %sx%s" % (cw, ch, rw, rh))
        if rendering != "pixelated":
            run.failures.append("image-rendering is %s" % rendering)
        if cursor != "default":
            run.failures.append("pointer over the waiting program: %r" % cursor)

        run.perform(first, images)

        b.call("DOM.enable")
        picker = b.call("Runtime.evaluate", expression="document.getElementById('file')")["result"]["objectId"]
        runs = b.eval("vemraPage.info.runs")
        b.call("DOM.setFileInputFiles", files=[chosen], objectId=picker)
        b.wait_for("vemraPage.info.runs > %d && vemraPage.info.frames > 0" % runs)
        run.settle(0, "the file was chosen")
        run.perform(second, images)

        # Esc ends the run with status 0, and the page says so.
        b.key(*KEYS["esc"])
        state = b.wait_for("vemraPage.info.ended && document.getElementById('state').textContent")
        if state != "ended with status 0" or b.eval("document.getElementById('again').hidden"):
            run.failures.append("after Esc the page says %r, restart offered: %s" % (
                state, not b.eval("document.getElementById('again').hidden")))
        else:
            print("Esc: %s" % state)

        # 51 points: the reader's message on the page and status 1; starting again
        # runs the same file afresh.
        for attempt in ("chosen", "started again"):
            runs = b.eval("vemraPage.info.runs")
            if attempt == "chosen":
                b.call("DOM.setFileInputFiles", files=[too_many], objectId=picker)
            else:
                b.eval("document.getElementById('again').click()")
            state = b.wait_for("vemraPage.info.runs > %d && vemraPage.info.ended &&"
                               " document.getElementById('state').textContent" % runs)
            text = b.eval("document.getElementById('lines').textContent")
            if state != "ended with status 1" or text != "More than maximum (50) data items in data file\n":
                run.failures.append("51 points (%s): page says %r, lines %r" % (attempt, state, text))
            else:
                print("51 points (%s): %s, lines %r" % (attempt, state, text))
        errors = [e for e in b.console_errors() if "ExitStatus" not in e]
        if errors:
            run.failures.append("console: %s" % errors)
    except StopIteration:
        pass
    finally:
        b.close()
        server.close()

    if run.failures:
        print("FAILED (pictures in %s):" % out_dir)
        for f in run.failures:
            print("  " + f)
        return 1
    shutil.rmtree(out_dir, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
