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
Esc as the very first input starts no audio, which the browser would refuse; runs
replaced at every stage leave no listener, instance, tone or message behind; the chosen
file is read and logged under its own name.

Each replay capture's text (vemra-replay --text) is checked against its pixels with
vemra-text-check, and so is the page's own text (what the program hands it) against the
canvas at each capture, where it must also be the replay's text.

The text over the canvas: selecting the page gives the table's rows as lines of its
numbers, each number standing over the cell where the canvas draws it (its rectangle
against the cell's, at the page's scale); the accessibility tree has the table; a result
is in a live region while it is shown and in the log panel after the key, which keeps the
log of every run and copies and saves it. A phone, 400 CSS pixels wide: no sideways
scroll, the screen scaled down, a click and a tap on the scaled menu's Snap row land on
it, a long press is the right button, and the points' table stands below the screen as
text to read.

The Pattern panel against vemra-report on the same file: its tables and verdict cell for
cell with the text report, its plot with the JSON report's numbers, its CSV with the CSV
report, and at 400 CSS pixels within the page's width.

Each scenario is a test of its own (a class's method, Desktop.test_no_file), on a page
loaded afresh; the scenarios of a class share its chromium when they run together.

usage: browser_test.py --web DIR --replay VEMRA_REPLAY --text-check VEMRA_TEXT_CHECK --report VEMRA_REPORT
                       --example VEMRA.DAT
                       [Class.test_scenario ...]   (none: every scenario)
"""
import argparse
import json
import math
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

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
POINT_FILE = "VEMRA.DAT"  # what the program reads when it is given no file
MISSING_MESSAGE = "FAILED TO OPEN DATA FILE: %s\n" % POINT_FILE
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


def whole_rows(table):
    """The rows of a table as a copy takes it (NAME.tsv): each row's cells, its header left out."""
    return [line.split("\t") for line in table.splitlines()[1:]]


def shown_table_lines(lines):
    """The table's lines as the text over the canvas keeps them, from a capture's text: the
    header, then each row the screen shows, a cell for each column (the row's number, x,
    y, r, ang; the header's first cell empty), each cell what the screen shows of it, its
    pieces with a space for each cell between them, without the spaces around."""
    cells = {}
    for x, y, role, text in sorted(text_runs(lines), key=lambda r: (r[1], r[0])):
        if role[0] in ("header", "table"):
            row = 0 if role[0] == "header" else int(role[1])
            cells.setdefault(row, {}).setdefault(role[-1], []).append((x, text))
    out = []
    for row in sorted(cells):
        line = []
        for column in ("number", "x", "y", "r", "ang"):
            text, end = "", None
            for x, piece in cells[row].get(column, []):
                text += ("" if end is None else " " * ((x - end) // CELL_W)) + piece
                end = x + len(piece) * CELL_W
            line.append(text.strip())
        out.append(line)
    return out


def table_rows(lines):
    """The table the text shows: for each point's row in order, its number and x, y, r, ang."""
    cells = {}
    for x, y, role, text in sorted(text_runs(lines), key=lambda r: (r[1], r[0])):
        if role[0] == "table":
            cells.setdefault(int(role[1]), {}).setdefault(role[2], "")
            cells[int(role[1])][role[2]] += text
    return [[cells[n].get(c, "").strip().rstrip(":") for c in ("number", "x", "y", "r", "ang")] for n in sorted(cells)]


# The name the page gives its example, which its program's messages and log name.
EXAMPLE = "example-flange.dat"


def as_named(log, name):
    """A replay's log, whose program read VEMRA.DAT in its folder, as the log of the same
    file read under its own name."""
    return [line.replace(POINT_FILE, name) for line in log]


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
    as its pixels, its text and its table whole (NAME.tsv), the session's log lines and
    its standard error."""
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
            with open(os.path.join(run_dir, a[1] + ".txt")) as f, open(os.path.join(run_dir, a[1] + ".tsv")) as t:
                captures[a[1]] = (rgb, f.read(), t.read())
    with open(os.path.join(run_dir, "log")) as f:
        return captures, f.read().splitlines(), r.stderr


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
        self.shown_table = None  # and its table whole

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
        expected, self.shown, self.shown_table = capture
        png = self.b.canvas_png()
        text, table = self.b.eval("[vemraPage.info.text, vemraPage.info.table]")
        if text != self.shown:
            self.failures.append("%s: the page's text is not the replay's:\n%s" % (name, text))
        if table != self.shown_table:
            self.failures.append("%s: the page's table is not the replay's:\n%r\n%r" % (name, table, self.shown_table))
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
    puts it in; the accessibility tree has the table, a row a point, every row and each
    cell whole, and the canvas as an image with a name."""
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
    elif tables != [[["point", "x", "y", "r", "ang"]] + whole_rows(run.shown_table)] or len(images) != 1 or not images[0]:
        run.failures.append("the accessibility tree's images %s and tables %s, not the table %s" % (
            images, tables, run.shown_table))
    else:
        print("text over the canvas: %d rows of the table as lines, %d numbers over their cells, "
              "the table and the canvas's name in the accessibility tree" % (len(want), count))


def whole_table(run):
    """A page step, on a screen whose table has rows wider than their columns, rows below
    the screen's edge and a row a result's lines cover: the screen-reader table and Copy
    the table carry every row, each number whole, as vemra-replay's table of the same
    screen; selecting the text over the canvas gives what the screen shows, the table's
    lines a cell for each column, the header's too, and the menu's rows lines of their own."""
    b = run.b
    failures = len(run.failures)
    rows = whole_rows(run.shown_table)
    # The replay's table itself against the numbers as Python writes them.
    if len(rows) != 31 or rows[0][1] != "123456789.125" or rows[1][1] != "%.3f" % 1e300 or rows[23][2] != "46.250":
        run.failures.append("the replay's table is not the file's: %s" % rows)
        return
    dom = b.eval("[...document.querySelectorAll('#table tbody tr')].map(r => [...r.cells].map(c => c.textContent))")
    if dom != rows:
        run.failures.append("the screen-reader table %s, not the table whole %s" % (dom, rows))
    commands = [t.strip() for x, y, role, t in sorted(text_runs(run.shown), key=lambda r: (r[1], r[0]))
                if role[0] in ("prompt", "result") and t.strip()]
    b.allow_clipboard()
    b.eval("navigator.clipboard.writeText('not the table')")
    b.click_element("copy-table")
    copied = b.wait_for("navigator.clipboard.readText().then(t => t !== 'not the table' && t)")
    if "Distance =    1.250" not in commands or copied != run.shown_table + "".join(t + "\n" for t in commands):
        run.failures.append("Copy the table gave %r; the table %r and the lines %s" % (copied, run.shown_table, commands))

    # The header, then rows 1 to 28: row 1's x cut where y's cell begins, row 24's number
    # and x under the prompt's line, its y but for ".250" too.
    want = shown_table_lines(run.shown)
    if (len(want) != 29 or want[0] != ["", "x", "y", "r", "ang"] or want[1][:2] != ["1:", "12345678"]
            or want[24][:3] != ["", "", ".250"] or want[28][0] != "28:"):
        run.failures.append("the screen's table is not the case to try: %s" % want)
        return
    selected = b.eval("getSelection().selectAllChildren(document.getElementById('text')), getSelection().toString()")
    b.eval("getSelection().removeAllRanges()")
    lines = [[f.strip() for f in line.split("\t")] for line in selected.split("\n")]
    start = lines.index(want[0]) if want[0] in lines else -1
    menu = [t.strip() for _, _, role, t in text_runs(run.shown) if role[0] == "menu"]
    if start < 0 or lines[start:start + len(want)] != want:
        run.failures.append("selecting the text over the canvas: the table's lines %s, the page's %s" % (want, lines))
    elif not menu or any([m] not in lines for m in menu):
        run.failures.append("the menu's rows %s are not lines of their own in %s" % (menu, lines))
    elif len(run.failures) == failures:
        print("the table whole: %d rows in the screen-reader table and in Copy the table; the text over the canvas: "
              "%d lines of the table, a cell for each column" % (len(rows), len(want)))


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


def timeless(lines):
    """Log lines with the time each run started, which differs from run to run, left out."""
    return [re.sub(r"^Started [^,]*,", "Started <time>,", line) for line in lines]


def going(lines):
    """A run's log lines as they stand while it still runs: without its last line, which
    says how it ended, and without its start time."""
    return timeless(lines[:-1] if lines and lines[-1].startswith("End: ") else lines)


def log_kept(first_log, second_log, out_dir):
    """A page step, on the second file: the log panel has the first run's log, then the
    second's, each after a line naming its file; Copy puts the panel's text on the
    clipboard and Save downloads it."""

    # The page's runs have no last line yet (the first is replaced, the second still going).
    first = going(first_log)
    second = going(second_log)

    def step(run):
        b = run.b
        log = b.eval("document.getElementById('log').textContent")
        lines = timeless(log.splitlines())
        n = len(first)
        if (len(lines) != n + len(second) + 2 or EXAMPLE not in lines[0] or lines[1:n + 1] != first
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



# ---- the Pattern panel against vemra-report ----

PANEL = """(() => {
  const cells = t => t ? [...t.rows].map(r => [...r.cells].map(c => c.textContent)) : null;
  const v = document.getElementById('pattern-verdict');
  return {circles: cells(document.getElementById('pattern-circles')), holes: cells(document.getElementById('pattern-holes')),
          verdict: v && v.textContent, caption: (t => t && t.caption.textContent)(document.getElementById('pattern-circles'))};
})()"""

# The text report's circle lines: the fit's name, then its numbers in order.
CIRCLE_LINE = re.compile(r"^  (least squares|minimum zone|minimum circumscribed|maximum inscribed) +(.*)$")
NUMBER = re.compile(r"-?\d+\.\d+")


def report_text(text):
    """What vemra-report's text says of one file: each circle's numbers as written, the
    holes' table as rows of cells, and the verdict's words."""
    circles, holes, verdict, in_table = {}, [], None, False
    for line in text.splitlines():
        m = CIRCLE_LINE.match(line)
        if m:
            # Least squares: centre x, y, diameter, rms, form (the rows after it are row numbers).
            circles[m.group(1)] = NUMBER.findall(m.group(2).split(" (")[0])
        elif line.startswith("  row "):
            in_table = True
        elif line.startswith("  verdict: "):
            verdict, in_table = line[len("  verdict: "):], False
        elif in_table:
            holes.append(line.split())
    return circles, holes, verdict


def magnification(radius, largest):
    """The plot's magnification as the panel says it chooses it: the largest 1, 2 or 5 times
    a power of ten that draws the largest radial deviation at no more than a fifth of the
    radius, 1 at the least; worked out here over the decades."""
    best = 1
    for e in range(0, 12):
        for m in (1, 2, 5):
            k = m * 10 ** e
            if k * largest <= 0.2 * radius:
                best = max(best, k)
    return best


# ---- the scenarios ----

ARGS = argparse.Namespace()  # the paths of the command line, for every scenario


def clean(errors):
    """The console's errors and warnings but the program's own end, which unwinds."""
    return [e for e in errors if "ExitStatus" not in e]


class _Page(unittest.TestCase):
    """A chromium for the scenarios of a class, each on a page loaded afresh: what one
    scenario leaves in the page's state (runs, log, audio) the next never sees. A failed
    scenario keeps its pictures and texts in the folder its message names."""

    WIDTH, HEIGHT = 1600, 1200
    PHONE = None  # (width, height) of an emulated phone's screen

    @classmethod
    def setUpClass(cls):
        cls.out_dir = tempfile.mkdtemp(prefix="vemra-browser-test-")
        cls.server = browser.Server(ARGS.web)
        try:
            cls.b = browser.Browser(width=cls.WIDTH, height=cls.HEIGHT)
        except BaseException:
            cls.server.close()
            raise
        if cls.PHONE:
            cls.b.phone(*cls.PHONE)
        cls.kept = False

    @classmethod
    def tearDownClass(cls):
        cls.b.close()
        cls.server.close()
        if not cls.kept:
            shutil.rmtree(cls.out_dir, ignore_errors=True)

    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix=self._testMethodName + "-", dir=self.out_dir)
        self.run = PageRun(self.b, self.dir)
        self.since = self.b.mark()
        self.b.navigate(self.server.url + "index.html")
        if not self.b.wait_for("typeof vemraPage !== 'undefined' && vemraPage.info.frames > 0 && vemraPage.info.text",
                               timeout=30):
            self.fail("no first screen: %s" % self.b.console_errors(self.since))
        self.run.settle(0, "the page opened")

    def tearDown(self):
        # A scenario that failed keeps its folder (pictures, texts, downloads) for a look.
        result = getattr(self._outcome, "result", None)
        if result is not None and any(t is self for t, _ in result.failures + result.errors):
            type(self).kept = True
            print("the failed scenario's files: %s" % self.dir)

    def replay(self, point_file, steps):
        """The captures and log of vemra-replay's run; its standard error in self.replay_stderr."""
        captures, log, self.replay_stderr = replay(ARGS.replay, point_file, steps, self.dir, ARGS.text_check)
        return captures, log

    def errors(self):
        return clean(self.b.console_errors(self.since)) + self.b.failed_requests(self.since)

    def point_file(self, name, content):
        path = os.path.join(self.dir, name)
        with open(path, "wb" if isinstance(content, bytes) else "w") as f:
            f.write(content)
        return path

    def choose(self, path):
        """The file chosen through the page's file input; waits for its run to show a frame
        or to end."""
        runs = self.b.eval("vemraPage.info.runs")
        self.b.call("DOM.enable")
        picker = self.b.call("Runtime.evaluate", expression="document.getElementById('file')")["result"]["objectId"]
        self.b.call("DOM.setFileInputFiles", files=[path], objectId=picker)
        if not self.b.wait_for("vemraPage.info.runs > %d && (vemraPage.info.frames > 0 || vemraPage.info.ended)" % runs):
            self.fail("choosing %s started no run: %s" % (path, self.b.console_errors(self.since)))

    def start_again(self):
        runs = self.b.eval("vemraPage.info.runs")
        self.b.eval("document.getElementById('again').click()")
        if not self.b.wait_for("vemraPage.info.runs > %d && (vemraPage.info.frames > 0 || vemraPage.info.ended)" % runs):
            self.fail("Start again started no run")

    def finish(self):
        """Fails with everything the scenario found wrong; the page's own text at each
        capture is also checked against what its canvas shows."""
        if self.run.page_texts:
            c = subprocess.run([ARGS.text_check] + self.run.page_texts, capture_output=True, text=True, timeout=60)
            if c.returncode != 0:
                self.run.failures.append("the page's text is not what its canvas shows: %s" % c.stderr)
            else:
                print(c.stdout, end="")
        if self.run.failures:
            type(self).kept = True
            self.fail("(pictures in %s)\n  %s" % (self.dir, "\n  ".join(self.run.failures)))


class _PatternPage(_Page):
    """A page whose scenarios open the Pattern panel."""

    def open_pattern(self):
        reports = self.b.eval("typeof vemraPattern === 'undefined' ? 0 : vemraPattern.info.reports")
        self.b.eval("document.getElementById('pattern-open').scrollIntoView()")
        self.b.click_element("pattern-open")
        self.assertTrue(self.b.wait_for("typeof vemraPattern !== 'undefined' && vemraPattern.info.reports > %d" % reports,
                                        timeout=30), "the panel showed no report: %s" % self.errors())


class Desktop(_PatternPage):
    """The page in a large window: the screen at a whole-number scale beside the panel."""

    def test_normal_load(self):
        """A normal load logs no error, no warning and no failed request (an icon of its
        own, no favicon.ico). The canvas: its own size the screen's, shown at a whole-number
        scale, pixelated, the browser's pointer shown while the program waits for a click;
        nothing of the page beyond the window's width."""
        self.assertEqual(self.errors(), [], "a normal load")
        cw, ch, rw, rh, rendering, cursor, wide, inner = self.b.eval(
            "(() => { const c = document.getElementById('screen'); const r = c.getBoundingClientRect();"
            " return [c.width, c.height, r.width, r.height, getComputedStyle(c).imageRendering,"
            " c.parentNode.style.cursor, document.documentElement.scrollWidth,"
            " document.documentElement.clientWidth]; })()")
        self.assertLessEqual(wide, inner, "the page is wider than its window")
        scale = rw / W
        self.assertEqual((cw, ch), (W, H))
        self.assertTrue(scale >= 1 and scale == int(scale) and rh == H * scale, "canvas shown at %sx%s" % (rw, rh))
        self.assertEqual(rendering, "pixelated")
        self.assertEqual(cursor, "default", "the pointer over the waiting program")
        # The screen's own table is readable: the page's is for screen readers alone.
        self.assertLessEqual(self.b.eval("document.getElementById('points').getBoundingClientRect().width"), 1)

    def test_example_session(self):
        """The example: its first screen and the text over it, a menu row (Snap OFF, then
        back on), a Distance between points 1 and 2 with its result shown, copied and
        spoken, a key to end the result's wait, and the result in the log panel."""
        pts = read_points(open(ARGS.example).read())
        steps = Steps()
        steps.capture("first_screen")
        steps.page_only("text over the canvas")
        steps.click(*SNAP)
        steps.capture("after_menu_row")
        steps.click(*SNAP)
        steps.click(*DISTANCE)
        steps.click(*plot_pixel(pts, *pts[0]))
        steps.click(*plot_pixel(pts, *pts[1]))
        steps.capture("distance_result")
        steps.page_only("result shown")
        steps.key("space")
        steps.page_only("result logged")
        images, log = self.replay(ARGS.example, steps)
        distance = [line for line in log if line.startswith("Distance")]
        self.assertTrue(distance, "the replay logged no Distance: %s" % log)
        self.run.page_steps.update({"text over the canvas": text_over_canvas, "result shown": result_shown,
                                    "result logged": result_logged(distance[0])})
        self.run.perform(steps, images)
        self.finish()

    def test_middle_click_tone(self):
        """A middle click is refused with the tone, which runs the audio a click started
        and ends; the program waits on for the next click."""
        steps = Steps()
        steps.click(400, 300, MIDDLE, brings=("tone",))
        steps.click(*SNAP)
        steps.capture("after_tone")
        self.run.perform(steps, self.replay(ARGS.example, steps)[0])
        self.finish()

    def test_unreadable_files(self):
        """A file the page cannot read (a folder through the file input; a file changed or
        deleted after it was chosen, dropped on the page) starts nothing: the program runs
        on as it was, and the page says why."""

        def path_of(kind):
            path = os.path.join(self.dir, kind + ".dat")
            if kind == "folder":
                os.mkdir(path)
            else:
                with open(path, "w") as f:
                    f.write("STARTOFDATA\n5,5\n")
            return path

        self.b.call("DOM.enable")
        steps = Steps()
        for kind in ("folder", "changed", "deleted"):
            self.run.page_steps[kind] = unreadable_file(path_of, kind)
            steps.page_only(kind)
        steps.click(*SNAP)
        steps.capture("after_unreadable_files")
        self.run.perform(steps, self.replay(ARGS.example, steps)[0])
        self.finish()

    def chosen_file(self):
        """Another file: its points are spread over several blocks of the page's reads,
        between comment lines, in CR LF lines; a line of 100 characters is read as two
        pieces, (10, 9) and (8, 7); the text ends at a Ctrl-Z with no ENDOFDATA."""
        return self.point_file("chosen.dat", b"Chosen in the browser\r\nSTARTOFDATA\r\n" + b"10," + b" " * 76 + b"98,7" +
                               b" " * 17 + b"\r\n" + b"".join(b"%g;%g\r\n" % (i * 3.5 - 40, (i % 7) * 2.25) +
                                                           (b"; %-76d\r\n" % i) * 4 for i in range(30)) + b"\x1a9,9\r\n")

    def test_chosen_file(self):
        """A file chosen through the file input while the example waits: its screen and the
        text over it, the notes on its lines read as something else beside its messages;
        the log panel keeps the example's log, then the chosen file's, each
        after a line naming its file, and copies and saves it."""
        chosen = self.chosen_file()
        first_log = as_named(self.replay(ARGS.example, Steps())[1], EXAMPLE)
        steps = Steps()
        steps.capture("chosen_file")
        steps.page_only("text over the canvas")
        steps.page_only("log kept")
        images, second_log = self.replay(chosen, steps)
        second_log = as_named(second_log, "chosen.dat")
        notes = self.replay_stderr.replace(POINT_FILE, "chosen.dat")
        self.run.page_steps.update({"text over the canvas": text_over_canvas,
                                    "log kept": log_kept(first_log, second_log, self.dir)})
        self.choose(chosen)
        self.run.settle(0, "the file was chosen")
        # The lines read as something else are named beside the file's messages, as
        # vemra names them on standard error.
        self.assertTrue(notes, "vemra-replay named no line of chosen.dat")
        self.assertEqual(self.b.eval("document.getElementById('lines').textContent"), notes)
        self.run.perform(steps, images)
        self.finish()

    def test_whole_table(self):
        """31 points, the first two wider than their columns (123456789.125, 1e300), a
        Distance whose result and prompt cover row 24, rows 29 to 31 below the screen's
        edge: the table whole in the screen-reader table and in Copy the table, the text
        over the canvas as the screen shows it in the table's columns (whole_table); after
        the key, the table whole again."""
        pts = [(123456789.125, 0.5), (1e300, 2.0)] + [(111.0, 46.25) if n == 24 else (0.75 * n, 1.0 * n)
                                                     for n in range(3, 32)]
        wide = self.point_file("wide.dat", "Wide numbers\nSTARTOFDATA\n" + "".join("%r,%r\n" % p for p in pts) +
                               "ENDOFDATA\n")
        steps = Steps()
        steps.capture("wide_first_screen")
        steps.click(*DISTANCE)
        steps.click(*plot_pixel(pts, *pts[2]))
        steps.click(*plot_pixel(pts, *pts[3]))
        steps.capture("wide_distance")
        steps.page_only("whole table")
        steps.key("space")
        steps.capture("wide_after_key")
        images = self.replay(wide, steps)[0]
        self.run.page_steps["whole table"] = whole_table
        self.choose(wide)
        self.run.settle(0, "the file was chosen")
        self.run.perform(steps, images)
        self.finish()
        self.assertEqual(self.errors(), [])

    def test_misread_lines(self):
        """Lines read as something else (a field that is no number, a missing separator,
        more than two fields, one field): the page names each beside the file's other
        messages, as vemra-replay does on standard error, and shows the values as read."""
        b = self.b
        pasted = self.point_file("pasted.dat", "Pasted export\nSTARTOFDATA\n1,2\nH1, 10, 20\n10 20\n1,5;2,5\nabc\nENDOFDATA\n")
        steps = Steps()
        steps.capture("misread")
        images = self.replay(pasted, steps)[0]
        notes = self.replay_stderr.replace(POINT_FILE, "pasted.dat")
        self.choose(pasted)
        self.run.settle(0, "the file was chosen")
        self.run.perform(steps, images)
        messages = b.eval("document.getElementById('lines').textContent")
        self.assertEqual(messages, notes)
        self.assertEqual(len(messages.splitlines()), 4, messages)
        for number, text in ((4, "H1, 10, 20"), (5, "10 20"), (6, "1,5;2,5"), (7, "abc")):
            self.assertIn('vemra: pasted.dat:%d: "%s" read as ' % (number, text), messages)
        # What the reader makes of each line: a field that is no number is 0, a missing
        # field 0, fields past the second left out.
        read = [(1, 2), (0, 10), (10, 0), (1, 5), (0, 0)]
        want = [[str(n), "%.3f" % x, "%.3f" % y, "%.3f" % math.hypot(x, y), "%.4f" % math.degrees(math.atan2(y, x))]
                for n, (x, y) in enumerate(read, 1)]
        self.assertEqual(b.eval("[...document.querySelectorAll('#table tbody tr')].map(r => [...r.cells].map(c => c.textContent))"),
                         want)
        self.finish()
        self.assertEqual(self.errors(), [])

    def test_file_name(self):
        """The program reads the chosen file under its own name: its log says so, the page
        names the file beside its own button to choose another, and the file input's own
        words ("No file chosen") are nowhere to be seen."""
        b = self.b
        shown = "[document.getElementById('file-name').textContent, document.getElementById('state').textContent]"
        self.assertEqual(b.eval(shown), [EXAMPLE, "running on " + EXAMPLE])
        bolt = self.point_file("bolt.dat", "Bolt circle\nSTARTOFDATA\n50,0\n0,50\n-50,0\n0,-50\nENDOFDATA\n")
        self.choose(bolt)
        self.run.settle(0, "the file was chosen")
        self.assertEqual(b.eval(shown), ["bolt.dat", "running on bolt.dat"])
        log = b.eval("document.getElementById('log').textContent").splitlines()
        read = [line for line in log if line.startswith("Read ")]
        example = len(read_points(open(ARGS.example).read()))
        self.assertEqual(read, ["Read %d points from %s" % (example, EXAMPLE), "Read 4 points from bolt.dat"])
        self.assertFalse([line for line in log if POINT_FILE in line], "a log line names %s: %s" % (POINT_FILE, log))
        picker, button = b.eval("[document.getElementById('file'), document.querySelector('label[for=file]')]"
                                ".map(e => (r => [r.width, r.height])(e.getBoundingClientRect()))")
        self.assertTrue(max(picker) <= 1 and min(button) > 10, "the file input %s, the page's button %s" % (picker, button))
        self.assertEqual(self.errors(), [])

    def test_start_again_after_end(self):
        """Esc ends the run with status 0, and the page says so and offers to start again,
        which runs the same file afresh."""
        chosen = self.chosen_file()
        self.choose(chosen)
        self.run.settle(0, "the file was chosen")
        self.b.key(*KEYS["esc"])
        state = self.b.wait_for("vemraPage.info.ended && document.getElementById('state').textContent")
        self.assertEqual(state, "ended with status 0")
        self.assertFalse(self.b.eval("document.getElementById('again').hidden"), "no restart offered")
        steps = Steps()
        steps.capture("chosen_file_again")
        steps.click(*SNAP)
        steps.capture("chosen_again_menu_row")
        images = self.replay(chosen, steps)[0]
        self.start_again()
        self.run.settle(0, "the run was started again")
        self.run.perform(steps, images)
        self.finish()

    def test_no_file(self):
        """No file at all, as a file system has no VEMRA.DAT: the reader's message and tone
        before the graphics screen, then a Distance whose snap picks find no point (a tone
        each; the command goes on from the frame origin), its result and the key after it."""
        steps = Steps()
        steps.capture("no_file")
        steps.click(*DISTANCE)
        steps.click(420, 200, brings=("tone", "frame"))
        steps.click(500, 300, brings=("tone", "frame"))
        steps.capture("no_file_distance")
        steps.key("space")
        steps.capture("no_file_after_key")
        images = self.replay(None, steps)[0]
        runs = self.b.eval("vemraPage.info.runs")
        self.b.eval("vemraPage.start({name: 'no file', bytes: null})")
        self.b.wait_for("vemraPage.info.runs > %d && vemraPage.info.frames > 0" % runs)
        self.run.settle(0, "the start without a file")
        self.assertEqual(self.b.eval("[document.getElementById('lines').textContent, vemraPage.info.tones]"),
                         [MISSING_MESSAGE, 1], "no file: the text screen's lines and the tones")
        self.run.perform(steps, images)
        self.finish()

    def test_too_many_points(self):
        """51 points: the reader's message on the page and status 1, chosen and started again."""
        too_many = self.point_file("fifty-one.dat", "STARTOFDATA\n" + "".join("%d,%d\n" % (i, i) for i in range(51)))
        for attempt in ("chosen", "started again"):
            if attempt == "chosen":
                self.choose(too_many)
            else:
                self.start_again()
            with self.subTest(attempt):
                state = self.b.wait_for("vemraPage.info.ended && document.getElementById('state').textContent")
                self.assertEqual(state, "ended with status 1")
                self.assertEqual(self.b.eval("document.getElementById('lines').textContent"), TOO_MANY_MESSAGE)
        self.assertEqual(self.errors(), [])

    def test_esc_first(self):
        """A fresh page whose first input is Esc: the run ends with status 0, and the page
        logs nothing (no audio started on a key that is no user activation)."""
        self.b.key(*KEYS["esc"])
        state = self.b.wait_for("vemraPage.info.ended && document.getElementById('state').textContent")
        self.assertEqual(state, "ended with status 0")
        self.assertEqual(self.errors(), [])


    def listeners(self):
        """Every event listener on the window, the document and its elements, as chromium's
        DevTools count them."""
        r = self.b.call("Runtime.evaluate", includeCommandLineAPI=True, returnByValue=True, expression=(
            "[window, document, ...document.querySelectorAll('*')].reduce((n, t) =>"
            " n + Object.values(getEventListeners(t)).reduce((m, l) => m + l.length, 0), 0)"))
        return r["result"]["value"]

    def watch_runs(self):
        """From now on each instance of the program the page makes is watched through a
        weak reference."""
        self.b.eval("window.vemraRuns = []; { const made = createVemra;"
                    " createVemra = m => (vemraRuns.push(new WeakRef(m)), made(m)); }")

    def runs_held(self, want, timeout=20.0):
        """Waits, collecting garbage, until the page holds no more than want of the watched
        instances; returns how many it holds."""
        end = time.monotonic() + timeout
        while True:
            self.b.call("HeapProfiler.collectGarbage")
            held = self.b.eval("vemraRuns.filter(r => r.deref()).length")
            if held <= want or time.monotonic() > end:
                return held
            time.sleep(0.1)

    def test_replaced_runs(self):
        """Runs replaced one after another at every stage (still loading, reading its file,
        sounding the reader's tone, waiting for a click), by files chosen in a row and by
        starts a few milliseconds apart: each replaced run ends and leaves nothing behind.
        The page has as many listeners as after its first load and holds the last instance
        of the program alone, no tone sounds and the audio is quiet, and the panels have the last run's messages and
        log alone."""
        # A click outside the canvas gives the page its audio, so that a tone left behind
        # would be heard, not only counted.
        self.b.click_element("log-title")
        self.b.wait_for("vemraPage.info.audio === 'suspended'")
        listeners = self.listeners()
        log_before = self.b.eval("document.getElementById('log').textContent")
        self.watch_runs()
        too_many = self.point_file("fifty-one.dat", "STARTOFDATA\n" + "".join("%d,%d\n" % (i, i) for i in range(51)))
        example_log = as_named(self.replay(ARGS.example, Steps())[1], EXAMPLE)
        # The reported case: a 51-point file (its message, its tone, status 1) and another
        # chosen right after it, again and again.
        for _ in range(5):
            self.choose(too_many)
            self.choose(self.chosen_file())
        # Starts 0 to 80 ms apart, the last on the example, which sounds no tone.
        self.b.eval("""(async () => {
          const example = new Uint8Array(await (await fetch('example-flange.dat')).arrayBuffer());
          const many = new TextEncoder().encode('STARTOFDATA\\n' + Array.from({length: 51}, (_, i) => i + ',' + i + '\\n').join(''));
          const files = [{name: 'fifty-one.dat', bytes: many}, {name: 'no file', bytes: null}, {name: 'x.dat', bytes: example}];
          const gaps = [0, 1, 2, 5, 10, 20, 40, 80];
          for (let i = 0; i < 48; i++) {
            vemraPage.start(files[i % 3]);
            await new Promise(r => setTimeout(r, gaps[i % gaps.length]));
          }
          // The last one replaces a 51-point file before it has loaded.
          vemraPage.start(files[0]);
          vemraPage.start({name: 'example-flange.dat', bytes: example});
        })()""")
        self.assertTrue(self.b.wait_for("vemraPage.info.frames > 0"), "the last run showed no screen")
        self.run.settle(0, "the last start")
        state = self.b.eval("[vemraPage.info.sounding, vemraPage.info.tones, vemraPage.info.audio,"
                            " document.getElementById('lines').textContent]")
        self.assertEqual(state, [False, 0, "suspended", ""], "sounding, tones, audio, the text screen's lines")
        log = self.b.eval("document.getElementById('log').textContent")
        self.assertTrue(log.startswith(log_before))
        last = timeless(log.splitlines())[-len(going(example_log)) - 1:]
        self.assertTrue(last[0].startswith("---") and last[1:] == going(example_log), "the log's end: %r" % last)
        self.assertEqual(self.listeners(), listeners, "the page's listeners")
        self.assertEqual(self.runs_held(1), 1, "instances of the program the page still holds")
        self.assertEqual(self.errors(), [])


    def report(self, path, options, fmt):
        """vemra-report on the file, named as in its own folder, as the panel names it."""
        r = subprocess.run([ARGS.report, "--format", fmt] + options + [os.path.basename(path)], cwd=os.path.dirname(path),
                           capture_output=True, timeout=60)
        self.assertIn(r.returncode, (0, 1), "vemra-report: %s" % r.stderr)
        return r.stdout

    def set_options(self, values):
        """Types each option into its input, as a person does."""
        for name, value in values.items():
            reports = self.b.eval("vemraPattern.info.reports")
            self.b.eval("(i => { i.focus(); i.select(); })(document.querySelector('#pattern input[name=%s]'))" % name)
            self.b.call("Input.insertText", text=value)
            self.assertTrue(self.b.wait_for("vemraPattern.info.reports > %d" % reports), "no report after %s" % name)

    def bolt_circle(self):
        """Eight holes on a pitch circle of 190.5, each off its place by a known little."""
        offsets = [(0.012, -0.004), (-0.02, 0.006), (0.003, 0.011), (0.0, -0.015), (-0.009, 0.0), (0.024, 0.018),
                   (-0.006, -0.002), (0.001, 0.03)]
        lines = ["%.4f, %.4f" % (12.5 + 95.25 * math.cos(math.radians(k * 45 + 10)) + dx,
                                 -3.25 + 95.25 * math.sin(math.radians(k * 45 + 10)) + dy)
                 for k, (dx, dy) in enumerate(offsets)]
        return self.point_file("bolt circle.dat", "Bolt circle, 8 x M10\nSTARTOFDATA\n" + "\n".join(lines) + "\nENDOFDATA\n")

    def check_panel(self, path, options):
        """The panel's tables and verdict say what vemra-report's text says, cell for cell."""
        circles, holes, verdict = report_text(self.report(path, options, "text").decode())
        panel = self.b.eval(PANEL)
        self.assertIn(os.path.basename(path), panel["caption"])
        self.assertEqual(panel["holes"][0], ["row", "x", "y", "r", "ang", "deviation", "angle dev", "position", "pass"])
        self.assertEqual(panel["holes"][1:], holes, "the holes' table")
        shown = {row[0]: [c for c in row[1:] if c] for row in panel["circles"][1:]}
        ls = circles["least squares"]
        # The text's least squares: x, y, diameter, rms, form; the panel's: x, y, diameter, form, rms.
        self.assertEqual(shown["least squares"], [ls[0], ls[1], ls[2], ls[4], ls[3]])
        for name in ("minimum zone", "minimum circumscribed", "maximum inscribed"):
            self.assertEqual(shown[name], circles[name], name)
        self.assertEqual(panel["verdict"], "Verdict: " + verdict)
        return panel

    # The CSV's columns whose numbers pass through the C library's hypot, atan2, sin and
    # cos, which differ between the native library and the page's in the last place.
    LIBM_LENGTHS = ("r", "deviation", "position")
    LIBM_ANGLES = ("ang", "angle_deviation")

    def check_csv(self, got, want, size):
        """The page's CSV against vemra-report's: the same lines, header, files, rows,
        coordinates, least-squares circle and verdicts byte for byte; the columns of the
        C library's functions within 4 units in the last place of the pattern's size
        (lengths) or of 180 degrees (angles)."""
        got_lines, want_lines = got.split(b"\r\n"), want.split(b"\r\n")
        self.assertEqual(len(got_lines), len(want_lines))
        self.assertEqual(got_lines[0], want_lines[0])
        header = want_lines[0].decode().split(",")
        ulps = 0
        for a, b in zip(got_lines[1:], want_lines[1:]):
            for name, x, y in zip(header, a.decode().split(","), b.decode().split(",")):
                if x == y:
                    continue
                scale = size if name in self.LIBM_LENGTHS else 180.0 if name in self.LIBM_ANGLES else None
                self.assertIsNotNone(scale, "column %s: the page %s, vemra-report %s" % (name, x, y))
                self.assertLessEqual(abs(float(x) - float(y)), 4 * math.ulp(scale), "column %s: %s against %s" % (name, x, y))
                ulps += 1
        print("CSV: every line as vemra-report's; %d numbers of the C library's functions off in the last place" % ulps)

    def test_pattern_panel(self):
        """The Pattern panel on the chosen file: opened, it loads its code (none of it is
        part of the first load); its circles, holes and verdict are vemra-report's, cell for
        cell, under each set of options typed into its inputs; pass and fail stand in words
        and in two colours; the plot draws each hole at its radial deviation magnified by
        the factor written on it; Download CSV gives vemra-report's CSV (check_csv); and
        the panel follows the next file chosen."""
        b = self.b
        loaded = b.eval("performance.getEntriesByType('resource').map(e => e.name.split('/').pop())")
        self.assertFalse([f for f in loaded if f.startswith("pattern")], "the first load fetched %s" % loaded)
        scale = b.eval("document.getElementById('screen').getBoundingClientRect().width") / W
        self.open_pattern()
        # The screen makes room for the panel beside it, and its text moves with it.
        narrower = b.eval("document.getElementById('screen').getBoundingClientRect().width") / W
        self.assertTrue(1 <= narrower < scale, "the screen at %s, then %s" % (scale, narrower))
        self.assertEqual(misplaced_numbers(b, b.eval("vemraPage.info.text"))[1], [])
        example = os.path.join(self.dir, EXAMPLE)
        shutil.copy(ARGS.example, example)
        self.check_panel(example, [])
        bolt = self.bolt_circle()
        reports = b.eval("vemraPattern.info.reports")
        self.choose(bolt)
        self.assertTrue(b.wait_for("vemraPattern.info.reports > %d" % reports), "the panel kept the old file")
        self.check_panel(bolt, [])

        options = {"tolerance": "0.04", "form": "0.03", "pitch": "190.5", "positions": "8"}
        self.set_options(options)
        argv = ["--tolerance", "0.04", "--form-tolerance", "0.03", "--pitch-diameter", "190.5", "--holes", "8"]
        panel = self.check_panel(bolt, argv)
        words = [row[-1] for row in panel["holes"][1:]]
        self.assertTrue("pass" in words and "FAIL" in words, "the tolerance should pass some holes and fail others: %s" % words)
        colours = b.eval("[...document.querySelectorAll('#pattern-holes tbody tr')].map(r =>"
                         " [r.cells[r.cells.length - 1].textContent, getComputedStyle(r.cells[r.cells.length - 1]).color,"
                         " getComputedStyle(r.cells[1]).color])")
        by_word = {}
        for word, colour, plain in colours:
            by_word.setdefault(word, set()).add(colour)
            self.assertNotEqual(colour, plain, "a %s stands in the colour of the numbers" % word)
        self.assertTrue(len(by_word["pass"]) == 1 and by_word["pass"] != by_word["FAIL"], "colours %s" % by_word)

        # The plot, against the report's own numbers (JSON Lines).
        rep = json.loads(self.report(bolt, argv, "json").decode().splitlines()[0])
        radius = 190.5 / 2
        k = magnification(radius, max(abs(h["deviation"]) for h in rep["holes"]))
        plot = b.eval("""(s => ({
            nominal: +s.querySelector('circle.nominal').getAttribute('r'),
            centre: [+s.querySelector('circle.nominal').getAttribute('cx'), +s.querySelector('circle.nominal').getAttribute('cy')],
            holes: [...s.querySelectorAll('circle.hole')].map(c => [+c.getAttribute('cx'), +c.getAttribute('cy')]),
            text: s.textContent}))(document.getElementById('pattern-plot'))""")
        self.assertIn("\u00d7 %d" % k, plot["text"], "the magnification written on the plot")
        self.assertEqual(len(plot["holes"]), len(rep["holes"]))
        cx, cy = plot["centre"]
        for (x, y), h in zip(plot["holes"], rep["holes"]):
            drawn = math.hypot(x - cx, y - cy) / plot["nominal"] * radius
            self.assertAlmostEqual(drawn, radius + k * h["deviation"], delta=1e-6 * radius, msg="hole %d" % h["row"])
            angle = math.degrees(math.atan2(cy - y, x - cx))
            self.assertAlmostEqual((angle - h["ang"] + 180) % 360 - 180, 0, delta=1e-6, msg="hole %d's angle" % h["row"])

        # Keys typed into an input are the input's: Backspace and digits edit it, and Esc
        # there does not end the program, which waits on.
        b.eval("(i => { i.focus(); i.select(); })(document.querySelector('#pattern input[name=tolerance]'))")
        for key in ("1", "2", "Backspace"):
            b.key(key, "Digit" + key if key != "Backspace" else key, ord(key) if key != "Backspace" else 8,
                  key if key != "Backspace" else "")
        b.key(*KEYS["esc"])
        typed = b.wait_for("document.querySelector('#pattern input[name=tolerance]').value === '1' &&"
                           " vemraPattern.info.report.verdict", timeout=10)
        self.assertTrue(typed, "typing 1, 2, Backspace: %r" % b.eval("document.querySelector('#pattern input[name=tolerance]').value"))
        self.assertFalse(b.eval("vemraPage.info.ended"), "Esc in an input ended the program")
        b.eval("document.activeElement.blur()")
        self.set_options({"tolerance": "0.04"})

        # The tables are text to select and copy.
        selected = b.eval("getSelection().selectAllChildren(document.getElementById('pattern-holes')),"
                          " getSelection().toString()")
        b.eval("getSelection().removeAllRanges()")
        self.assertIn(panel["holes"][1][1], selected)

        downloads = os.path.join(self.dir, "downloads")
        os.mkdir(downloads)
        b.call("Browser.setDownloadBehavior", behavior="allow", downloadPath=downloads)
        b.click_element("pattern-csv")
        saved = os.path.join(downloads, "bolt circle.csv")
        end = time.monotonic() + 20
        while not os.path.exists(saved) and time.monotonic() < end:
            time.sleep(0.05)
        self.assertTrue(os.path.exists(saved), "no download: %s" % os.listdir(downloads))
        with open(saved, "rb") as f:
            self.check_csv(f.read(), self.report(bolt, argv, "csv"), 190.5)

        # A run on no file at all: the panel has nothing to fit, and nothing to download.
        reports = b.eval("vemraPattern.info.reports")
        b.eval("vemraPage.start({name: 'no file', bytes: null})")
        self.assertTrue(b.wait_for("vemraPattern.info.reports > %d" % reports))
        self.assertEqual(b.eval("[document.getElementById('pattern').textContent.includes('No point file'),"
                                " document.getElementById('pattern-csv').disabled, document.getElementById('pattern-holes')]"),
                         [True, True, None])
        self.assertEqual(self.errors(), [])


class Phone(_PatternPage):
    """A phone's screen 400 CSS pixels wide, with a touch screen: the screen scaled down."""

    PHONE = (400, 800)

    def test_phone(self):
        """No sideways scroll, the screen scaled down smoothly with the text over it, a
        click and a tap on the scaled menu's Snap row land on it, a long press is the right
        button, and nothing of it reaches the program as a click."""
        b = self.b
        wide, inner, w, h, rendering = b.eval(
            "[document.documentElement.scrollWidth, innerWidth, (r => [r.width, r.height])"
            "(document.getElementById('screen').getBoundingClientRect()),"
            " getComputedStyle(document.getElementById('screen')).imageRendering].flat()")
        self.assertLessEqual(wide, inner, "sideways scroll")
        self.assertTrue(w < W and abs(h / w - H / W) < 1e-6, "screen %sx%s" % (w, h))
        self.assertNotEqual(rendering, "pixelated")
        count, wrong = misplaced_numbers(b, b.eval("vemraPage.info.text"))
        self.assertEqual(wrong, [], "numbers not over their cells")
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
        self.assertTrue(snap_row("OFF"), "a click on the Snap row: %r" % b.eval("vemraPage.info.text"))
        b.touch("touchStart", *SNAP)
        b.touch("touchEnd", *SNAP)
        self.assertTrue(snap_row("ON"), "a tap on the Snap row: %r" % b.eval("vemraPage.info.text"))
        # Two long presses away from the menu hide it and show it again; a click of the
        # browser's after either would show it at once, and the second would hide it.
        self.assertTrue(long_press(400, 300) and long_press(400, 300), "a long press did not toggle the menu")
        b.click(*SNAP)
        self.assertTrue(snap_row("OFF"), "after the long presses a click on the Snap row: %r" % b.eval("vemraPage.info.text"))
        self.assertEqual(self.errors(), [])


    def test_phone_table(self):
        """The screen's own digits too small to read, the points' table stands below the
        canvas as text of at least 12 CSS pixels, within the page's width, its cells the
        numbers the screen shows."""
        b = self.b
        want = table_rows(b.eval("vemraPage.info.text"))
        rows, sizes, (top, right, width), bottom, inner = b.eval(
            "(t => [[...t.rows].map(r => [...r.cells].map(c => c.textContent)),"
            " [...t.querySelectorAll('th, td')].map(c => parseFloat(getComputedStyle(c).fontSize)),"
            " (r => [r.top, r.right, r.width])(t.getBoundingClientRect()),"
            " document.getElementById('screen').getBoundingClientRect().bottom, innerWidth])"
            "(document.getElementById('table'))")
        self.assertTrue(want, "no table on the screen")
        self.assertEqual(rows, [["point", "x", "y", "r", "ang"]] + want)
        self.assertGreaterEqual(min(sizes), 12, "the table's font sizes")
        self.assertTrue(width > 100 and top >= bottom and right <= inner,
                        "the table at top %s, right %s, %s wide; the screen's bottom %s" % (top, right, width, bottom))
        print("phone: the table below the screen, %d rows at %s px" % (len(want), min(sizes)))


    def test_pattern_panel_phone(self):
        """At 400 CSS pixels the Pattern panel reads well: nothing of the page beyond its
        width, its tables' text at least 12 px, each table scrolling within the page's
        width where it is wider, the plot within the width."""
        b = self.b
        self.open_pattern()
        wide, inner, sizes, boxes, plot = b.eval(
            "[document.documentElement.scrollWidth, innerWidth,"
            " [...document.querySelectorAll('#pattern th, #pattern td, #pattern input')].map(c => parseFloat(getComputedStyle(c).fontSize)),"
            " [...document.querySelectorAll('#pattern .wide')].map(w => w.getBoundingClientRect().right),"
            " document.getElementById('pattern-plot').getBoundingClientRect().right]")
        self.assertLessEqual(wide, inner, "sideways scroll")
        self.assertGreaterEqual(min(sizes), 12)
        self.assertTrue(boxes and max(boxes + [plot]) <= inner, "the tables end at %s, the plot at %s" % (boxes, plot))
        self.assertEqual(self.errors(), [])


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--web", required=True)
    ap.add_argument("--replay", required=True)
    ap.add_argument("--example", required=True)
    ap.add_argument("--text-check", required=True)
    ap.add_argument("--report", required=True)
    args, rest = ap.parse_known_args()
    for k in ("web", "replay", "example", "text_check", "report"):
        setattr(ARGS, k, os.path.abspath(getattr(args, k)))
    for f in ("index.html", "vemra.js", "vemra.wasm", "page.js", "pattern_panel.js", "pattern.js", "pattern.wasm", "pattern.css"):
        if not os.path.exists(os.path.join(ARGS.web, f)):
            print("browser_test: %s/%s is missing: run make web" % (ARGS.web, f))
            return 1
    # The rest names the scenarios to run (Desktop.test_no_file), as unittest takes them.
    prog = unittest.main(argv=[sys.argv[0], "-v"] + rest, exit=False)
    return 0 if prog.result.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
