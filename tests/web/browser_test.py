#!/usr/bin/env python3
"""The web page in headless chromium, beside vemra-replay.

Serves build/web on 127.0.0.1, opens the page, drives the canvas with mouse and key
events over the DevTools protocol, and compares all 640 x 480 pixels of the canvas
(toDataURL) with what vemra-replay captures for the same steps.

The page's program runs on only as far as its waits were built to unwind and resume, and
one that was not crashes at its first wait, so the steps take it through every kind of
wait: a click on a menu row and the picks of a command (the click loop), a key after a
result, the error tone in the command loop (a middle click), in a pick (a snap pick with
no points) and in the reader before the graphics screen (no file; too many points), Esc,
and restarts: on another file while it waits, and after it has ended.

Then the page's own faults: a file that cannot be read (a folder, a file changed or
deleted since it was chosen) leaves the program as it was and says so; a normal load
logs no error, no warning and no failed request (an icon of its own, no favicon.ico);
Esc as the very first input starts no audio, which the browser would refuse.

Each replay capture's text (vemra-replay --text) is checked against its pixels with
vemra-text-check, and so is the page's own text (what the program hands it) against the
canvas at each capture, where it must also be the replay's text.

The text over the canvas: selecting the page gives the table's rows as lines of its
numbers, each number standing over the cell where the canvas draws it (its rectangle
against the cell's, at the page's scale); the accessibility tree has the table; a result
is in a live region while it is shown and in the log panel after the key, which keeps the
log of every run and copies and saves it. A phone, 400 CSS pixels wide: no sideways
scroll, the screen scaled down, a click and a tap on the scaled menu's Snap row land on
it, a long press is the right button.

usage: browser_test.py --web DIR --replay VEMRA_REPLAY --text-check VEMRA_TEXT_CHECK --example VEMRA.DAT
"""
import argparse
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browser  # noqa: E402

W, H = 640, 480
SRC = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "src")


def constant(header, name):
    """An integer constant of the program's, as its header defines it."""
    with open(os.path.join(SRC, header)) as f:
        m = re.search(r"\b%s = (\d+);" % name, f.read())
    if not m:
        raise RuntimeError("%s is not in %s" % (name, header))
    return int(m.group(1))


CELL_W = constant("platform/pc/gfx.hpp", "TEXT_CELL_WIDTH")
CELL_H = constant("platform/pc/gfx.hpp", "TEXT_CELL_HEIGHT")
SNAP_ROW = constant("interaction/menu.hpp", "MENU_ROW_SNAP")
DISTANCE_ROW = constant("interaction/menu.hpp", "MENU_ROW_DISTANCE")
MISSING_MESSAGE = "FAILED TO OPEN DATA FILE: VEMRA.DAT\n"
TOO_MANY_MESSAGE = "More than maximum (50) data items in data file\n"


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


def menu_row(row, text):
    """The middle of the menu's row `row`, whose text is drawn in the text grid's row of
    that number from its first column."""
    return len(text) * CELL_W // 2, (row - 1) * CELL_H + CELL_H // 2


SNAP = menu_row(SNAP_ROW, "Snap ON")
DISTANCE = menu_row(DISTANCE_ROW, "Distance")


def text_runs(lines):
    """The runs of a text file beside a capture (text_lines): x, y of the first cell, the
    role's words and the text, with its escapes as the cells they are."""
    runs = []
    for line in lines.splitlines():
        place, _, role, text = line.split("\t")[:4]
        kind, a, b = place.split(" ")
        x, y = ((int(a) - 1) * CELL_W, (int(b) - 1) * CELL_H) if kind == "cell" else (int(a), int(b))
        runs.append((x, y, role.split(" "), re.sub(r"\\(\\|t|x..)", lambda m: "\\" if m.group(1) == "\\" else " ", text)))
    return runs


def table_rows(lines):
    """The table the text shows: for each point's row in order, its number and x, y, r, ang."""
    cells = {}
    for x, y, role, text in sorted(text_runs(lines), key=lambda r: (r[1], r[0])):
        if role[0] == "table":
            cells.setdefault(int(role[1]), {}).setdefault(role[2], "")
            cells[int(role[1])][role[2]] += text
    return [[cells[n].get(c, "").strip().rstrip(":") for c in ("number", "x", "y", "r", "ang")] for n in sorted(cells)]


MIDDLE = 4  # the middle button's bit in a mouse mask: a click the program refuses with the tone


class Steps:
    """The same steps as a vemra-replay script and as browser events. A click says what
    it brings: a new frame, a tone, or both."""

    def __init__(self):
        self.script = []
        self.actions = []

    def click(self, x, y, mask=1, brings=("frame",)):
        self.script.append("click %d %d" % (x, y) + ("" if mask == 1 else " %d" % mask))
        self.actions.append(("click", x, y, {1: "left", 2: "right", MIDDLE: "middle"}[mask], brings))

    def capture(self, name):
        self.script.append("capture " + name)
        self.actions.append(("capture", name))

    def key(self, name):
        self.script.append("key " + name)
        self.actions.append(("key", name))

    def page_only(self, what):
        """A step of the page's alone (a file that cannot be read): nothing for the replay."""
        self.actions.append(("page", what))


def replay(replay_exe, point_file, steps, out_dir, text_check):
    """Runs the steps through vemra-replay on the file (None: no file at all), checks the
    text beside each capture against its pixels, and returns the captures by name, each
    as its pixels and its text, and the session's log lines."""
    run_dir = tempfile.mkdtemp(dir=out_dir)
    if point_file is not None:
        shutil.copy(point_file, os.path.join(run_dir, "VEMRA.DAT"))
    with open(os.path.join(run_dir, "script"), "w") as f:
        # The run ends on Esc once the steps are done; the page goes on to another file.
        f.write("\n".join(steps.script + ["key esc"]) + "\n")
    r = subprocess.run([replay_exe, "--capture-dir", run_dir, "--text", run_dir, "--log", "log", "script"], cwd=run_dir,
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
    captures = {}
    for a in steps.actions:
        if a[0] == "capture":
            with open(os.path.join(run_dir, a[1] + ".png"), "rb") as f:
                w, h, rgb = browser.decode_png_rgb(f.read())
            assert (w, h) == (W, H), "capture %s is %dx%d" % (a[1], w, h)
            with open(os.path.join(run_dir, a[1] + ".txt")) as f:
                captures[a[1]] = (rgb, f.read())
    with open(os.path.join(run_dir, "log")) as f:
        return captures, f.read().splitlines()


# key, code, key code, text: as a keyboard's press arrives in the page.
KEYS = {"esc": ("Escape", "Escape", 27, ""), "space": (" ", "Space", 32, " ")}


class PageRun:
    def __init__(self, b, out_dir):
        self.b = b
        self.out_dir = out_dir
        self.failures = []
        self.page_steps = {}
        self.page_texts = []  # the canvas's PNG and the page's text at each capture, for vemra-text-check
        self.shown = None  # the text of the last capture

    def settle(self, frames_before, what, timeout=15.0):
        """Waits for a new frame, then for no further frame during a quiet spell."""
        if not self.b.wait_for("vemraPage.info.frames > %d" % frames_before, timeout=timeout):
            self.failures.append("no new frame after %s: %s" % (what, self.b.console_errors()))
            return
        quiet, last = 0.4, None
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            now = self.b.eval("vemraPage.info.frames")
            if now == last:
                break
            last = now
            time.sleep(quiet)

    def tone_done(self, tones_before, what, audio_before, timeout=15.0):
        """Waits for a tone that started after tones_before to have ended: the program came
        back from its wait inside the tone. Where there was audio before it (audio_before:
        the page's audio state and how often it began to run), the tone ran it."""
        if not self.b.wait_for("vemraPage.info.tones > %d && !vemraPage.info.sounding" % tones_before,
                               timeout=timeout):
            self.failures.append("no tone, or one that never ended, after %s: %s" % (what, self.b.console_errors()))
        # Audio that a click started runs only while a tone sounds: the page keeps no audio
        # running while the program waits.
        elif not self.b.wait_for("['none', 'suspended'].includes(vemraPage.info.audio)", timeout=timeout):
            self.failures.append("the audio still %s after the tone of %s" % (self.b.eval("vemraPage.info.audio"), what))
        elif audio_before[0] != "none" and not self.b.wait_for("vemraPage.info.audioRuns > %d" % audio_before[1],
                                                               timeout=timeout):
            self.failures.append("the tone of %s never ran the audio" % what)

    def check(self, name, capture):
        expected, self.shown = capture
        png = self.b.canvas_png()
        text = self.b.eval("vemraPage.info.text")
        if text != self.shown:
            self.failures.append("%s: the page's text is not the replay's:\n%s" % (name, text))
        for path, data in ((name + "-canvas.png", png), (name + "-page.txt", text.encode())):
            with open(os.path.join(self.out_dir, path), "wb") as f:
                f.write(data)
            self.page_texts.append(os.path.join(self.out_dir, path))
        w, h, actual = browser.decode_png_rgb(png)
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
            tones = self.b.eval("vemraPage.info.tones")
            audio = self.b.eval("[vemraPage.info.audio, vemraPage.info.audioRuns]")
            if a[0] == "capture":
                self.check(a[1], images[a[1]])
            elif a[0] == "click":
                _, x, y, button, brings = a
                self.b.click(x, y, button)
                what = "the %s click at (%d, %d)" % (button, x, y)
                if "tone" in brings:
                    self.tone_done(tones, what, audio)
                if "frame" in brings:
                    self.settle(frames, what)
            elif a[0] == "key":
                self.b.key(*KEYS[a[1]])
                if a[1] != "esc":
                    self.settle(frames, "the key " + a[1])
            elif a[0] == "page":
                self.page_steps[a[1]](self)


def unreadable_file(path_of, kind):
    """A page step: a file the page cannot read reaches it, through the file input (a
    folder) or dropped on the page (a file changed or deleted after it was chosen)."""

    def step(run):
        b = run.b
        before = b.eval("[vemraPage.info.runs, vemraPage.info.frames, document.getElementById('state').textContent]")
        mark = b.mark()
        path = path_of(kind)
        name = os.path.basename(path)
        if kind == "folder":
            picker = b.call("Runtime.evaluate", expression="document.getElementById('file')")["result"]["objectId"]
            b.call("DOM.setFileInputFiles", files=[path], objectId=picker)
        else:
            # The browser's File for it as a file input hands it over; then the file changes
            # or goes, and only then is it dropped on the page.
            b.eval("(() => { const i = document.createElement('input'); i.type = 'file'; i.id = 'chooser';"
                   " i.hidden = true; document.body.appendChild(i); })()")
            chooser = b.call("Runtime.evaluate", expression="document.getElementById('chooser')")["result"]["objectId"]
            b.call("DOM.setFileInputFiles", files=[path], objectId=chooser)
            # The browser takes the File's size and time when the page first asks for them:
            # asked now, before the change, so that the change is one since it was chosen.
            if not b.wait_for("(f => f !== undefined && [f.size, f.lastModified])"
                              "(document.getElementById('chooser').files[0])"):
                run.failures.append("%s (%s): the file input never held the file" % (kind, name))
                return
            if kind == "changed":
                with open(path, "a") as f:
                    f.write("1,2\n")
                later = time.time() + 10
                os.utime(path, (later, later))
            else:
                os.remove(path)
            b.eval("(() => { const i = document.getElementById('chooser'); const dt = new DataTransfer();"
                   " dt.items.add(i.files[0]); i.remove();"
                   " document.getElementById('screen').dispatchEvent(new DragEvent('drop',"
                   " {bubbles: true, cancelable: true, dataTransfer: dt})); })()")
        said = b.wait_for("(n => !n.hidden && n.textContent.includes(%s) && n.textContent)(document.getElementById('note'))"
                          % json.dumps(name))
        after = b.eval("[vemraPage.info.runs, vemraPage.info.frames, document.getElementById('state').textContent]")
        errors = b.console_errors(mark)
        on = before[2].replace("running on ", "", 1)
        if not said or "stays on " + on not in said:
            run.failures.append("%s (%s): the page says %r" % (kind, name, said))
        elif after != before or errors:
            run.failures.append("%s (%s): runs, frames, state %s before and %s after; console %s" % (
                kind, name, before, after, errors))
        else:
            print("%s: %r; still %r" % (kind, said, after[2]))

    return step


# Each word of the page's text over the canvas, with its rectangle on the page.
WORDS = """(() => {
  const out = [], walk = document.createTreeWalker(document.getElementById('text'), NodeFilter.SHOW_TEXT);
  for (let n; (n = walk.nextNode());)
    for (const m of n.data.matchAll(/\\S+/g)) {
      const r = document.createRange();
      r.setStart(n, m.index);
      r.setEnd(n, m.index + m[0].length);
      const q = r.getBoundingClientRect();
      out.push([m[0], q.left, q.top, q.width, q.height]);
    }
  return out; })()"""


def misplaced_numbers(b, text):
    """How many numbers the table of the screen's text has, and those of them that the
    page's text over the canvas does not have over their cells: each word of the table's
    runs against a word of the page, their rectangles within half a screen pixel across,
    inside the cells' row and most of its height, at the canvas's scale."""
    left, top, width, _ = b.canvas_rect()
    s = width / W
    words = {}
    for word, x, y, w, h in b.eval(WORDS):
        words.setdefault(word, []).append((x, y, w, h))
    count, wrong = 0, []
    for x, y, role, run_text in text_runs(text):
        if role[0] != "table":
            continue
        for m in re.finditer(r"\S+", run_text):
            count += 1
            cx, cy, cw = left + (x + m.start() * CELL_W) * s, top + y * s, len(m.group()) * CELL_W * s
            if not any(abs(px - cx) <= s / 2 and abs(pw - cw) <= s / 2 and py >= cy - s / 2 and
                       py + ph <= cy + (CELL_H + 0.5) * s and ph >= 0.75 * CELL_H * s
                       for px, py, pw, ph in words.get(m.group(), [])):
                wrong.append("%s in cells from (%d, %d), on the page at %.1f, %.1f, %.1f wide: the page has it at %s" % (
                    m.group(), x + m.start() * CELL_W, y, cx, cy, cw, words.get(m.group())))
    return count, wrong


CELL_ROLES = ("cell", "gridcell", "rowheader", "columnheader")


def accessible(b):
    """What the page's accessibility tree has: the names of its images, and its tables, each
    as its rows of cells' names. An ignored node (a row group may be) is passed through to
    its children."""
    nodes = b.call("Accessibility.getFullAXTree")["nodes"]
    by_id = {n["nodeId"]: n for n in nodes}

    def role(n):
        return None if n.get("ignored") else n.get("role", {}).get("value")

    def inside(n, roles):
        found = []
        for c in n.get("childIds", []):
            if c in by_id:
                found += [by_id[c]] if role(by_id[c]) in roles else inside(by_id[c], roles)
        return found

    def name(n):
        return n.get("name", {}).get("value", "").strip()

    return ([name(n) for n in nodes if role(n) == "image"],
            [[[name(c) for c in inside(r, CELL_ROLES)] for r in inside(t, ("row",))] for t in nodes if role(t) == "table"])


def text_over_canvas(run):
    """A page step: the text over the canvas of the screen just captured. Selecting the
    whole page gives each row of its table as a line of its numbers, in order; each number
    stands over the cells that the screen's text (checked against the canvas's pixels)
    puts it in; the accessibility tree has the table, a row a point, and the canvas as an
    image with a name."""
    b = run.b
    want = table_rows(run.shown)
    selected = b.eval("getSelection().selectAllChildren(document.body), getSelection().toString()")
    b.eval("getSelection().removeAllRanges()")
    lines = [[f.strip() for f in line.split("\t")] for line in selected.split("\n")]
    got = [[f[0][:-1]] + f[1:] for f in lines if len(f) == 5 and f[0].endswith(":")]
    count, wrong = misplaced_numbers(b, run.shown)
    images, tables = accessible(b)
    if not want or got != want:
        run.failures.append("selecting the page: the table's rows %s, the page's lines %s" % (want, got))
    elif count != 5 * len(want) or wrong:
        run.failures.append("the table's numbers over the canvas (%d of them): %s" % (count, wrong))
    elif tables != [[["point", "x", "y", "r", "ang"]] + want] or len(images) != 1 or not images[0]:
        run.failures.append("the accessibility tree's images %s and tables %s, not the table %s" % (images, tables, want))
    else:
        print("text over the canvas: %d rows of the table as lines, %d numbers over their cells, "
              "the table and the canvas's name in the accessibility tree" % (len(want), count))


def live_region(b):
    return b.eval("[...document.querySelectorAll('[aria-live]')].map(e => e.textContent).join('\\n')")


def result_shown(run):
    """A page step: the Distance result just captured is in a live region, and Ctrl+A and
    Ctrl+C copy it from the page while the program, which waits for a key, sees neither."""
    b = run.b
    runs = [t for _, _, role, t in text_runs(run.shown) if role[0] == "result"]
    results = [" ".join(t.split()) for t in runs]
    live = live_region(b)
    b.allow_clipboard()
    b.shortcut("a", "selectAll")
    b.shortcut("c", "copy")
    copied = b.eval("navigator.clipboard.readText()")
    b.eval("getSelection().removeAllRanges()")
    text = b.eval("vemraPage.info.text")
    if not results or not results[0].startswith("Distance") or any(r not in live for r in results):
        run.failures.append("results %s shown, the live region says %r" % (results, live))
    elif text != run.shown or any(r not in copied.splitlines() for r in runs):
        run.failures.append("Ctrl+A, Ctrl+C: copied %r; the screen's text then %r" % (copied, text))
    else:
        print("result in the live region: %r, copied with Ctrl+A and Ctrl+C" % live)


def result_logged(logged):
    """A page step: after the key the result is gone from the screen and the live region,
    and the log panel has the result's line of the session's log."""

    def step(run):
        b = run.b
        text, live, log = b.eval("[vemraPage.info.text, %s, document.getElementById('log').textContent]"
                                 % "[...document.querySelectorAll('[aria-live]')].map(e => e.textContent).join('')")
        shown = [t for _, _, role, t in text_runs(text) if role[0] == "result"]
        if shown or live or logged not in log.splitlines():
            run.failures.append("after the key: results %s on the screen, live region %r, log panel %r" % (shown, live, log))
        else:
            print("result logged: %r" % logged)

    return step


def log_kept(first_log, second_log, out_dir):
    """A page step, on the second file: the log panel has the first run's log, then the
    second's, each after a line naming its file; Copy puts the panel's text on the
    clipboard and Save downloads it."""

    # Each run's first line has the time it started, which differs from the replay's; the
    # page's runs have no last line yet (the first is replaced, the second still going).
    def timeless(lines):
        return [re.sub(r"^Started [^,]*,", "Started <time>,", line) for line in lines]

    def going(lines):
        return timeless(lines[:-1] if lines and lines[-1].startswith("End: ") else lines)

    first = going(first_log)
    second = going(second_log)

    def step(run):
        b = run.b
        log = b.eval("document.getElementById('log').textContent")
        lines = timeless(log.splitlines())
        n = len(first)
        if (len(lines) != n + len(second) + 2 or "example flange" not in lines[0] or lines[1:n + 1] != first
                or "chosen.dat" not in lines[n + 1] or lines[n + 2:] != second):
            run.failures.append("the log panel after the restart: %r, the runs' logs %r and %r" % (log, first_log, second_log))
            return
        b.allow_clipboard()
        b.eval("navigator.clipboard.writeText('not the log')")
        b.click_element("copy")
        copied = b.wait_for("navigator.clipboard.readText().then(t => t !== 'not the log' && t)")
        downloads = os.path.join(out_dir, "downloads")
        os.mkdir(downloads)
        b.call("Browser.setDownloadBehavior", behavior="allow", downloadPath=downloads)
        b.click_element("save")
        saved = os.path.join(downloads, "vemra-log.txt")
        end = time.monotonic() + 20
        while not os.path.exists(saved) and time.monotonic() < end:
            time.sleep(0.05)
        content = open(saved).read() if os.path.exists(saved) else None
        if copied != log or content != log:
            run.failures.append("the log panel %r: Copy gave %r, Save %r (%s)" % (log, copied, content, os.listdir(downloads)))
        else:
            print("log kept over the restart (%d lines), copied and saved" % len(lines))

    return step


def phone(server, failures):
    """A phone's screen 400 CSS pixels wide: no sideways scroll, the screen scaled down
    smoothly with the text over it, a click and a tap on the scaled menu's Snap row land on
    it, a long press is the right button, and nothing of it reaches the program as a click."""
    b = browser.Browser()
    try:
        b.phone(400, 800)
        b.navigate(server.url + "index.html")
        if not b.wait_for("typeof vemraPage !== 'undefined' && vemraPage.info.frames > 0 && vemraPage.info.text", timeout=30):
            failures.append("phone: no first screen: %s" % b.console_errors())
            return
        wide, inner, (_, _, w, h), rendering = b.eval(
            "[document.documentElement.scrollWidth, innerWidth, (r => [0, 0, r.width, r.height])"
            "(document.getElementById('screen').getBoundingClientRect()),"
            " getComputedStyle(document.getElementById('screen')).imageRendering]")
        count, wrong = misplaced_numbers(b, b.eval("vemraPage.info.text"))
        if wide > inner or not w < W or abs(h / w - H / W) > 1e-6 or rendering == "pixelated" or wrong:
            failures.append("phone: page %d wide in %d, screen %sx%s, %s; numbers not over their cells %s" % (
                wide, inner, w, h, rendering, wrong))
            return
        print("phone: page %d wide in %d, screen at %.2f, %d numbers over their cells" % (wide, inner, w / W, count))

        def snap_row(state):
            return b.wait_for("vemraPage.info.text.includes('\\tmenu %d\\tSnap %s\\n')" % (SNAP_ROW, state), timeout=10)

        def menu_shown(shown):
            return b.wait_for("%svemraPage.info.text.includes('\\tmenu ')" % ("" if shown else "!"), timeout=10)

        def long_press(x, y):
            shown = "\tmenu " in b.eval("vemraPage.info.text")
            b.touch("touchStart", x, y)
            toggled = menu_shown(not shown)
            b.touch("touchEnd", x, y)
            return toggled

        b.click(*SNAP)
        if not snap_row("OFF"):
            failures.append("phone: a click on the Snap row: %r" % b.eval("vemraPage.info.text"))
            return
        b.touch("touchStart", *SNAP)
        b.touch("touchEnd", *SNAP)
        if not snap_row("ON"):
            failures.append("phone: a tap on the Snap row: %r" % b.eval("vemraPage.info.text"))
            return
        # Two long presses away from the menu hide it and show it again; a click of the
        # browser's after either would show it at once, and the second would hide it.
        if not long_press(400, 300) or not long_press(400, 300):
            failures.append("phone: a long press did not toggle the menu: %r" % b.eval("vemraPage.info.text"))
            return
        b.click(*SNAP)
        errors = b.console_errors() + b.failed_requests()
        if not snap_row("OFF") or errors:
            failures.append("phone: after the long presses a click on the Snap row: %r; console %s" % (
                b.eval("vemraPage.info.text"), errors))
        else:
            print("phone: click and tap on the Snap row, two long presses the right button")
    finally:
        b.close()


def esc_first(server, failures):
    """A fresh page whose first input is Esc: the run ends with status 0, and the page
    logs nothing (no audio started on a key that is no user activation)."""
    b = browser.Browser(width=1600, height=1200)
    try:
        b.navigate(server.url + "index.html")
        if not b.wait_for("typeof vemraPage !== 'undefined' && vemraPage.info.frames > 0", timeout=30):
            failures.append("Esc first: no first frame: %s" % b.console_errors())
            return
        b.key(*KEYS["esc"])
        state = b.wait_for("vemraPage.info.ended && document.getElementById('state').textContent")
        errors = [e for e in b.console_errors() if "ExitStatus" not in e] + b.failed_requests()
        if state != "ended with status 0" or errors:
            failures.append("Esc first: the page says %r; console and requests %s" % (state, errors))
        else:
            print("Esc first: %s, console clean" % state)
    finally:
        b.close()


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

    # Files the page cannot read, made as each step needs them.
    def unreadable_path(kind):
        path = os.path.join(out_dir, kind + ".dat")
        if kind == "folder":
            os.mkdir(path)
        else:
            with open(path, "w") as f:
                f.write("STARTOFDATA\n5,5\n")
        return path

    # The example: first screen, a menu row (Snap OFF, then back on), a Distance between
    # points 1 and 2 with its result shown, a key to end the result's wait; the tone for
    # a middle click, and the program still there after it and after the files it could
    # not read.
    first = Steps()
    first.capture("first_screen")
    first.page_only("text over the canvas")
    first.click(*SNAP)
    first.capture("after_menu_row")
    first.click(*SNAP)
    first.click(*DISTANCE)
    first.click(*plot_pixel(example_pts, *example_pts[0]))
    first.click(*plot_pixel(example_pts, *example_pts[1]))
    first.capture("distance_result")
    first.page_only("result shown")
    first.key("space")
    first.page_only("result logged")
    first.click(400, 300, MIDDLE, brings=("tone",))
    first.click(*SNAP)
    first.capture("after_tone")
    for kind in ("folder", "changed", "deleted"):
        first.page_only(kind)
    first.click(*SNAP)
    first.capture("after_unreadable_files")

    # Another file, chosen through the file input while the example waits; later started
    # again after its run has ended, and a menu row clicked. Its points are spread over
    # several blocks of the page's reads, between comment lines, in CR LF lines; a line of
    # 100 characters is read as two pieces, (10, 9) and (8, 7); the text ends at a Ctrl-Z
    # with no ENDOFDATA.
    chosen = os.path.join(out_dir, "chosen.dat")
    with open(chosen, "wb") as f:
        f.write(b"Chosen in the browser\r\nSTARTOFDATA\r\n" + b"10," + b" " * 76 + b"98,7" + b" " * 17 + b"\r\n" +
                b"".join(b"%g;%g\r\n" % (i * 3.5 - 40, (i % 7) * 2.25) + (b"; %-76d\r\n" % i) * 4 for i in range(30)) +
                b"\x1a9,9\r\n")
    second = Steps()
    second.capture("chosen_file")
    second.page_only("text over the canvas")
    second.page_only("log kept")
    again = Steps()
    again.capture("chosen_file_again")
    again.click(*SNAP)
    again.capture("chosen_again_menu_row")

    # No file at all: the reader's message and tone before the graphics screen, then a
    # Distance whose snap picks find no point (a tone each; the command goes on from the
    # frame origin), its result and the key after it.
    no_file = Steps()
    no_file.capture("no_file")
    no_file.click(*DISTANCE)
    no_file.click(420, 200, brings=("tone", "frame"))
    no_file.click(500, 300, brings=("tone", "frame"))
    no_file.capture("no_file_distance")
    no_file.key("space")
    no_file.capture("no_file_after_key")

    too_many = os.path.join(out_dir, "fifty-one.dat")
    with open(too_many, "w") as f:
        f.write("STARTOFDATA\n" + "".join("%d,%d\n" % (i, i) for i in range(51)))

    images, first_log = replay(args.replay, args.example, first, out_dir, args.text_check)
    more, second_log = replay(args.replay, chosen, second, out_dir, args.text_check)
    images.update(more)
    images.update(replay(args.replay, chosen, again, out_dir, args.text_check)[0])
    images.update(replay(args.replay, None, no_file, out_dir, args.text_check)[0])
    distance_line = [line for line in first_log if line.startswith("Distance")]

    server = browser.Server(args.web)
    b = browser.Browser(width=1600, height=1200)
    run = PageRun(b, out_dir)
    for kind in ("folder", "changed", "deleted"):
        run.page_steps[kind] = unreadable_file(unreadable_path, kind)
    run.page_steps.update({"text over the canvas": text_over_canvas, "result shown": result_shown,
                           "result logged": result_logged(distance_line[0] if distance_line else "no Distance logged"),
                           "log kept": log_kept(first_log, second_log, out_dir)})
    try:
        b.navigate(server.url + "index.html")
        if not b.wait_for("typeof vemraPage !== 'undefined' && vemraPage.info.frames > 0", timeout=30):
            run.failures.append("no first frame: %s" % b.console_errors())
            raise StopIteration
        run.settle(0, "the page opened")
        loaded = b.console_errors() + b.failed_requests()
        if loaded:
            run.failures.append("a normal load: %s" % loaded)
        else:
            print("normal load: no error, warning or failed request")

        # The canvas: its own size the screen's, shown at a whole-number scale, the
        # browser's pointer shown while the program waits for a click; nothing of the
        # page beyond the window's width.
        size = b.eval("(() => { const c = document.getElementById('screen'); const r = c.getBoundingClientRect();"
                      " return [c.width, c.height, r.width, r.height, getComputedStyle(c).imageRendering,"
                      " c.parentNode.style.cursor, document.documentElement.scrollWidth,"
                      " document.documentElement.clientWidth]; })()")
        print("canvas", size)
        cw, ch, rw, rh, rendering, cursor, wide, inner = size
        if wide > inner:
            run.failures.append("the page is %d wide in a window %d wide" % (wide, inner))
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

        # Esc ends the run with status 0, and the page says so; starting again runs the
        # same file afresh.
        b.key(*KEYS["esc"])
        state = b.wait_for("vemraPage.info.ended && document.getElementById('state').textContent")
        if state != "ended with status 0" or b.eval("document.getElementById('again').hidden"):
            run.failures.append("after Esc the page says %r, restart offered: %s" % (
                state, not b.eval("document.getElementById('again').hidden")))
        else:
            print("Esc: %s" % state)
        runs = b.eval("vemraPage.info.runs")
        b.eval("document.getElementById('again').click()")
        b.wait_for("vemraPage.info.runs > %d && vemraPage.info.frames > 0" % runs)
        run.settle(0, "the run was started again")
        run.perform(again, images)

        # No file: the page has none to give, as a file system has no VEMRA.DAT.
        runs = b.eval("vemraPage.info.runs")
        b.eval("vemraPage.start({name: 'no file', bytes: null})")
        b.wait_for("vemraPage.info.runs > %d && vemraPage.info.frames > 0" % runs)
        run.settle(0, "the start without a file")
        before_graphics = b.eval("[document.getElementById('lines').textContent, vemraPage.info.tones]")
        if before_graphics != [MISSING_MESSAGE, 1]:
            run.failures.append("no file: lines and tones %r" % before_graphics)
        run.perform(no_file, images)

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
            if state != "ended with status 1" or text != TOO_MANY_MESSAGE:
                run.failures.append("51 points (%s): page says %r, lines %r" % (attempt, state, text))
            else:
                print("51 points (%s): %s, lines %r" % (attempt, state, text))
        errors = [e for e in b.console_errors() if "ExitStatus" not in e] + b.failed_requests()
        if errors:
            run.failures.append("console and requests: %s" % errors)

        esc_first(server, run.failures)
        phone(server, run.failures)

        # The page's own text at each capture is what the canvas shows.
        c = subprocess.run([args.text_check] + run.page_texts, capture_output=True, text=True, timeout=60)
        if c.returncode != 0:
            run.failures.append("the page's text is not what its canvas shows: %s" % c.stderr)
        else:
            print(c.stdout, end="")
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
