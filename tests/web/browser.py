"""Headless chromium driven over its DevTools protocol, and a static server for the page.

Shared by the browser test and the web benchmark. Needs Debian's chromium and
python3-websocket; the browser is found on PATH, or through VEMRA_CHROMIUM.
"""
import base64
import functools
import http.server
import json
import os
import shutil
import struct
import subprocess
import tempfile
import threading
import time
import urllib.request
import zlib

import websocket


class Server:
    """Serves a folder on 127.0.0.1 at a free port, in a thread of this process."""

    def __init__(self, folder):
        handler = functools.partial(_QuietHandler, directory=folder)
        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        self.url = "http://127.0.0.1:%d/" % self.httpd.server_address[1]
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)
        self.thread.start()

    def close(self):
        self.httpd.shutdown()
        self.httpd.server_close()


class _QuietHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, ".wasm": "application/wasm"}

    def log_message(self, *args):
        pass


def find_chromium():
    exe = os.environ.get("VEMRA_CHROMIUM") or shutil.which("chromium") or shutil.which("chromium-browser")
    if not exe:
        raise RuntimeError("chromium not found: install Debian's chromium or set VEMRA_CHROMIUM")
    return exe


class Browser:
    """One headless chromium with a fresh profile, and its first page's session."""

    def __init__(self, width=1280, height=800):
        self.profile = tempfile.mkdtemp(prefix="vemra-chromium-")
        args = [find_chromium(), "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                "--disable-background-networking", "--disable-component-update", "--disable-sync",
                "--user-data-dir=" + self.profile, "--remote-debugging-port=0",
                "--window-size=%d,%d" % (width, height), "about:blank"]
        if os.geteuid() == 0:
            args.insert(1, "--no-sandbox")  # chromium refuses to run as root with its sandbox
        self.proc = subprocess.Popen(args, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.ws = None
        try:
            port = self._devtools_port()
            targets = []
            for _ in range(200):
                with urllib.request.urlopen("http://127.0.0.1:%d/json/list" % port) as r:
                    targets = [t for t in json.load(r) if t.get("type") == "page"]
                if targets:
                    break
                time.sleep(0.05)
            if not targets:
                raise RuntimeError("chromium opened no page")
            self.ws = websocket.create_connection(targets[0]["webSocketDebuggerUrl"], timeout=60)
            self.next_id = 0
            self.events = []
            self.call("Page.enable")
            self.call("Runtime.enable")
            # The browser's own messages (a request that failed, audio refused) and the
            # page's requests.
            self.call("Log.enable")
            self.call("Network.enable")
        except BaseException:
            self.close()
            raise

    def _devtools_port(self):
        path = os.path.join(self.profile, "DevToolsActivePort")
        for _ in range(600):
            if self.proc.poll() is not None:
                raise RuntimeError("chromium ended at start with status %d" % self.proc.returncode)
            try:
                with open(path) as f:
                    first = f.readline().strip()
                if first:
                    return int(first)
            except FileNotFoundError:
                pass
            time.sleep(0.05)
        raise RuntimeError("chromium did not open its DevTools port")

    def call(self, method, **params):
        self.next_id += 1
        my_id = self.next_id
        self.ws.send(json.dumps({"id": my_id, "method": method, "params": params}))
        while True:
            msg = json.loads(self.ws.recv())
            if msg.get("id") == my_id:
                if "error" in msg:
                    raise RuntimeError("%s: %s" % (method, msg["error"]))
                return msg.get("result", {})
            if "method" in msg:
                self.events.append(msg)

    def eval(self, expression):
        r = self.call("Runtime.evaluate", expression=expression, returnByValue=True, awaitPromise=True)
        if "exceptionDetails" in r:
            raise RuntimeError("page: %s" % r["exceptionDetails"].get("exception", {}).get("description", r))
        return r["result"].get("value")

    def mark(self):
        """A place in the events seen so far, for the *_since methods."""
        self.call("Runtime.evaluate", expression="0")  # takes in what has come meanwhile
        return len(self.events)

    def console_errors(self, since=0):
        """Uncaught exceptions, and the errors and warnings of the page and the browser."""
        out = []
        for e in self.events[since:]:
            if e["method"] == "Runtime.exceptionThrown":
                d = e["params"]["exceptionDetails"]
                out.append(d.get("exception", {}).get("description") or d.get("text", "?"))
            elif e["method"] == "Runtime.consoleAPICalled" and e["params"]["type"] in ("error", "warning"):
                out.append(" ".join(str(a.get("value", a.get("description", ""))) for a in e["params"]["args"]))
            elif e["method"] == "Log.entryAdded" and e["params"]["entry"]["level"] in ("error", "warning"):
                entry = e["params"]["entry"]
                out.append("%s: %s %s" % (entry["source"], entry["text"], entry.get("url", "")))
        return out

    def failed_requests(self, since=0):
        """The page's requests that failed or were answered with an error status."""
        out = []
        for e in self.events[since:]:
            p = e["params"]
            if e["method"] == "Network.responseReceived" and p["response"]["status"] >= 400:
                out.append("%d %s" % (p["response"]["status"], p["response"]["url"]))
            elif e["method"] == "Network.loadingFailed" and not p.get("canceled"):
                out.append("%s (request %s)" % (p.get("errorText"), p.get("requestId")))
        return out

    def navigate(self, url):
        self.call("Page.navigate", url=url)

    def wait_for(self, expression, timeout=20.0, interval=0.02):
        """Polls a page expression until it is truthy; returns its value or None on timeout."""
        end = time.monotonic() + timeout
        while True:
            v = self.eval(expression)
            if v:
                return v
            if time.monotonic() > end:
                return None
            time.sleep(interval)

    def canvas_rect(self):
        return self.eval("(() => { const r = document.getElementById('screen').getBoundingClientRect();"
                         " return [r.left, r.top, r.width, r.height]; })()")

    def screen_point(self, x, y):
        """Page coordinates of the middle of screen pixel (x, y)."""
        left, top, w, h = self.canvas_rect()
        return left + (x + 0.5) * w / 640.0, top + (y + 0.5) * h / 480.0

    def mouse(self, kind, x, y, button="none", buttons=0):
        px, py = self.screen_point(x, y)
        self.call("Input.dispatchMouseEvent", type=kind, x=px, y=py, button=button, buttons=buttons,
                  clickCount=1 if kind != "mouseMoved" else 0)

    def click(self, x, y, button="left"):
        bits = {"left": 1, "right": 2, "middle": 4}[button]
        self.mouse("mouseMoved", x, y)
        self.mouse("mousePressed", x, y, button, bits)
        self.mouse("mouseReleased", x, y, button, 0)

    def key(self, key, code, key_code, text=""):
        base = dict(key=key, code=code, windowsVirtualKeyCode=key_code, nativeVirtualKeyCode=key_code)
        self.call("Input.dispatchKeyEvent", type="keyDown" if text else "rawKeyDown", text=text, **base)
        self.call("Input.dispatchKeyEvent", type="keyUp", **base)

    def shortcut(self, letter, command):
        """Ctrl with a letter, and the browser's editing command it stands for (selectAll,
        copy), which a key sent over the protocol only carries out when it is named."""
        base = dict(key=letter, code="Key" + letter.upper(), windowsVirtualKeyCode=ord(letter.upper()), modifiers=2)
        self.call("Input.dispatchKeyEvent", type="rawKeyDown", commands=[command], **base)
        self.call("Input.dispatchKeyEvent", type="keyUp", **base)

    def allow_clipboard(self):
        """The page may read and write the clipboard, and counts as focused for it."""
        self.call("Browser.grantPermissions", permissions=["clipboardReadWrite", "clipboardSanitizedWrite"])
        self.call("Emulation.setFocusEmulationEnabled", enabled=True)

    def canvas_png(self):
        """The canvas's pixels through toDataURL, as a PNG file's bytes."""
        url = self.eval("document.getElementById('screen').toDataURL('image/png')")
        return base64.b64decode(url.split(",", 1)[1])

    def canvas_rgb(self):
        """The canvas's pixels as (width, height, RGB byte triples)."""
        return decode_png_rgb(self.canvas_png())

    def phone(self, width, height):
        """A phone's viewport of this many CSS pixels, with a touch screen."""
        self.call("Emulation.setDeviceMetricsOverride", width=width, height=height, deviceScaleFactor=1, mobile=True)
        self.call("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=1)

    def touch(self, kind, x, y):
        """A finger on screen pixel (x, y): kind is touchStart, touchMove or touchEnd."""
        px, py = self.screen_point(x, y)
        self.call("Input.dispatchTouchEvent", type=kind, touchPoints=[] if kind == "touchEnd" else [{"x": px, "y": py}])

    def click_element(self, element_id):
        """A left click in the middle of a page element, as a person makes it."""
        x, y = self.eval("(r => [r.left + r.width / 2, r.top + r.height / 2])"
                         "(document.getElementById(%s).getBoundingClientRect())" % json.dumps(element_id))
        for kind, buttons in (("mousePressed", 1), ("mouseReleased", 0)):
            self.call("Input.dispatchMouseEvent", type=kind, x=x, y=y, button="left", buttons=buttons, clickCount=1)

    def screenshot(self, path):
        data = self.call("Page.captureScreenshot", format="png")["data"]
        with open(path, "wb") as f:
            f.write(base64.b64decode(data))

    def close(self):
        if self.ws is not None:
            try:
                self.ws.close()
            except Exception:
                pass
        if self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
        shutil.rmtree(self.profile, ignore_errors=True)


def decode_png_rgb(data):
    """(width, height, RGB bytes) of an 8-bit RGB or RGBA, non-interlaced PNG."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG")
    pos, idat, width = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or colour not in (2, 6) or interlace != 0:
                raise ValueError("PNG form not handled: depth %d colour %d interlace %d" % (depth, colour, interlace))
            channels = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            break
    raw = zlib.decompress(idat)
    stride = width * channels
    out = bytearray()
    prev = bytearray(stride)
    for y in range(height):
        f = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = prev[i]
            c = prev[i - channels] if i >= channels else 0
            if f == 1:
                line[i] = (line[i] + a) & 255
            elif f == 2:
                line[i] = (line[i] + b) & 255
            elif f == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        prev = line
        if channels == 3:
            out += line
        else:
            for i in range(0, stride, 4):
                out += line[i:i + 3]
    return width, height, bytes(out)
