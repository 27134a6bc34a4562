// The page around the program: starts an instance of it on a point file, gives it the
// canvas and the speaker, lays the screen's text over the canvas, shows its text
// screen's lines and its log, and starts it afresh on another file or after it has
// ended. Each run is a new instance, since the program keeps its state in globals for
// the whole of a run.
"use strict";

const vemraPage = (() => {
  const SCREEN_W = 640, SCREEN_H = 480, MARGIN = 16, CELL_W = 8, CELL_H = 16;
  // The panel's least width beside the screen, and with the Pattern panel open (page.css).
  const SIDE_W = 260 + 16, PATTERN_SIDE_W = 480 + 16;
  const LONG_PRESS_MS = 500, LONG_PRESS_SLOP = 10;  // held this long, moving no more (CSS px)
  // The example's name: the program's messages and log name the file they come from.
  const EXAMPLE = "example-flange.dat";
  const $ = id => document.getElementById(id);
  const view = $("view"), canvas = $("screen"), overlay = $("text"), tableBody = $("table").tBodies[0];
  const live = $("live"), log = $("log"), points = $("points"), aside = document.querySelector("aside");
  const stateLine = $("state"), note = $("note"), again = $("again"), picker = $("file"), lines = $("lines");
  const fileName = $("file-name");

  // What tests and benchmarks look at: frames shown (performance.now() of the first and
  // the last), the milliseconds from the last button or key event to the frame that
  // followed it, tones begun and whether one sounds, the audio's state ("none" before
  // there is audio) and how often it began to run, the run's end, the screen's text.
  const info = {
    frames: 0, firstFrameAt: null, lastFrameAt: null, inputToFrame: null,
    tones: 0, sounding: false, audio: "none", audioRuns: 0, ended: false, status: null, runs: 0, text: "",
    table: "", copy: "",
  };
  let inputAt = null;  // the last input event, until a frame follows it
  let current = null;
  let file = null;  // { name, bytes } of the current run
  let scale = 1;  // of the screen on the page

  // The largest whole-number scale at which the screen fits beside the panel (or, on a
  // narrow window, above it); below 1, the largest that fits.
  function fit() {
    const w = document.documentElement.clientWidth, h = window.innerHeight;
    const side = aside.classList.contains("with-pattern") ? PATTERN_SIDE_W : SIDE_W;
    const across = Math.min((w - side - MARGIN) / SCREEN_W, (h - MARGIN) / SCREEN_H);
    const s0 = across >= 1 ? across : Math.min((w - MARGIN) / SCREEN_W, (h - MARGIN) / SCREEN_H);
    const s = s0 >= 1 ? Math.floor(s0) : Math.max(s0, 0.25);
    view.style.width = SCREEN_W * s + "px";
    view.style.height = SCREEN_H * s + "px";
    canvas.style.imageRendering = s >= 1 ? "" : "auto";
    overlay.style.transform = "scale(" + s + ")";
    // Below the screen's own size its digits are too small to read: the table below it.
    points.classList.toggle("sr", s >= 1);
    scale = s;
  }
  window.addEventListener("resize", fit);
  fit();
  view.addEventListener("contextmenu", e => e.preventDefault());
  // A drag of selected text would keep the release from the program.
  view.addEventListener("dragstart", e => e.preventDefault());

  // A touch held still is the right button, pressed and released where it is, and nothing
  // more of it reaches the program; a tap is the browser's click.
  let touch = null;
  const untouch = () => { if (touch) clearTimeout(touch.timer); touch = null; };
  view.addEventListener("touchstart", e => {
    untouch();
    if (e.touches.length > 1) return;
    const t = touch = { x: e.touches[0].clientX, y: e.touches[0].clientY };
    t.timer = setTimeout(() => {
      t.held = true;
      for (const [type, buttons] of [["mousedown", 2], ["mouseup", 0]])
        canvas.dispatchEvent(new MouseEvent(type, { bubbles: true, button: 2, buttons, clientX: t.x, clientY: t.y }));
    }, LONG_PRESS_MS);
  }, { passive: true });
  view.addEventListener("touchmove", e => {
    if (touch && Math.hypot(e.touches[0].clientX - touch.x, e.touches[0].clientY - touch.y) > LONG_PRESS_SLOP) untouch();
  }, { passive: true });
  view.addEventListener("touchend", e => { if (touch && touch.held) e.preventDefault(); untouch(); });
  view.addEventListener("touchcancel", untouch);

  // ---- the speaker: a square wave while the program's tone is on ----
  // Browsers let a page sound only after a person's click or key (a user activation;
  // Esc is none), so audio starts at the first event that is one, and a tone before
  // that is silent. The audio runs only while a tone sounds: a running context keeps the
  // browser's audio service at work even in silence.
  let audio = null, osc = null;
  function startAudio() {
    if (audio || (navigator.userActivation && !navigator.userActivation.isActive)) return;
    const AC = window.AudioContext || window.webkitAudioContext;
    if (!AC) return;
    audio = new AC();
    if (!osc) audio.suspend();
    audio.onstatechange = () => {
      info.audio = audio.state;
      if (audio.state === "running") info.audioRuns += 1;
    };
  }
  function input() {
    inputAt = performance.now();
    info.inputToFrame = null;
    startAudio();
  }
  // Ahead of the program's own listeners, so that the time is the event's arrival.
  for (const kind of ["mousedown", "mouseup", "keydown"]) window.addEventListener(kind, input, true);
  function tone(hz) {
    if (hz > 0 && !info.sounding) info.tones += 1;
    info.sounding = hz > 0;
    if (hz > 0 && audio) {
      if (!osc) {
        audio.resume();
        osc = audio.createOscillator();
        osc.type = "square";
        const gain = audio.createGain();
        gain.gain.value = 0.05;
        osc.connect(gain).connect(audio.destination);
        osc.frequency.value = hz;
        osc.start();
      } else {
        osc.frequency.setValueAtTime(hz, audio.currentTime);
      }
    } else if (hz <= 0 && osc) {
      osc.stop();
      osc.disconnect();
      osc = null;
      audio.suspend();
    }
  }

  // The text screen's lines, without its colour and clearing sequences.
  function print(text) {
    const plain = String(text).replace(/\x1b\[[0-9;]*[A-Za-z]/g, "");
    if (plain === "" && plain !== text) return;
    lines.textContent += plain + "\n";
  }

  // ---- the screen's text over the canvas ----
  // A line of it: "cell COL ROW" or "pixel X Y", colours, role ("table 3 x"), the text
  // (\\ a backslash; \t and \xHH, a cell each, as spaces).
  function parseRun(line) {
    const [place, , role, text] = line.split("\t"), [kind, a, b] = place.split(" "), cell = kind === "cell";
    return { x: cell ? (a - 1) * CELL_W : +a, y: cell ? (b - 1) * CELL_H : +b, role: role.split(" "),
             text: text.replace(/\\(\\|t|x..)/g, (_, e) => e === "\\" ? e : " ") };
  }
  const make = (tag, text = "") => { const e = document.createElement(tag); e.textContent = text; return e; };
  // The order of the lines: the menu, the table, the plot's labels, a command's lines, the rest.
  const KINDS = { menu: 1, header: 2, table: 2, point: 3, caption: 3, prompt: 4, result: 4 };
  const COLUMNS = ["number", "x", "y", "r", "ang"];
  let spaced = false;

  // A span for the runs of one cell of the table, or one run elsewhere, from where the
  // line's last span ended: what the screen shows of it, a space for each cell between.
  function span(parts, end) {
    const gap = (r, i) => i ? " ".repeat(Math.max(0, Math.round((r.x - parts[i - 1].end) / CELL_W))) : "";
    const e = make("span", parts.map((r, i) => gap(r, i) + r.text).join(""));
    if (parts.length) e.style.marginLeft = parts[0].x - end + "px";
    return e;
  }

  // The table for screen readers, every row and each cell whole, from the table's
  // tab-separated lines (its header first); the screen's text; and what Copy takes, what a
  // window's Ctrl+C does: the table, then the prompt and result lines.
  let commandLines = "";
  function showText(text, table = "") {
    if (table !== info.table) {
      info.table = table;
      tableBody.replaceChildren(...table.split("\n").slice(1).filter(l => l).map(line => {
        const [n, ...values] = line.split("\t"), tr = make("tr");
        tr.appendChild(make("th", n)).scope = "row";
        for (const v of values) tr.append(make("td", v));
        return tr;
      }));
    }
    if (text !== info.text) showRuns(text);
    info.copy = table + commandLines;
  }

  // A line for the runs of a kind at one height, a tab between them out of the flow: a
  // selection copies the table's rows as lines. The table's lines, its header's too, have
  // a cell for each column, empty where the screen shows nothing of it. Each character
  // as wide as its cell, whatever the font. Then the results in the live region.
  // (Objects keep integer keys in order.)
  function showRuns(text) {
    info.text = text;
    if (!spaced) {
      const probe = overlay.appendChild(make("div", "0".repeat(80))), range = document.createRange();
      range.selectNodeContents(probe);
      overlay.style.letterSpacing = CELL_W - range.getBoundingClientRect().width / scale / 80 + "px";
      probe.remove();
      spaced = true;
    }
    const runs = text.split("\n").filter(l => l).map(parseRun).sort((p, q) => p.y - q.y || p.x - q.x);
    const rows = {};
    for (const r of runs) {
      r.end = r.x + r.text.length * CELL_W;
      const row = r.role[0] === "header" ? 0 : r.role[0] === "table" ? +r.role[1] : -1;
      (rows[row >= 0 ? 2e4 + row : (KINDS[r.role[0]] || 9) * 1e4 + r.y] ||= []).push(r);
    }
    overlay.replaceChildren(...Object.values(rows).map(line => {
      const div = make("div");
      div.style.left = line[0].x + "px";
      div.style.top = line[0].y + "px";
      const inTable = KINDS[line[0].role[0]] === 2;
      const cells = inTable ? COLUMNS.map(c => line.filter(r => r.role[r.role.length - 1] === c)) : line.map(r => [r]);
      let end = line[0].x;
      cells.forEach((parts, i) => {
        if (i) div.append(make("i", "\t"));
        div.append(span(parts, end));
        if (parts.length) end = parts[parts.length - 1].end;
      });
      div.append(make("br"));
      return div;
    }));
    commandLines = runs.filter(r => r.role[0] === "prompt" || r.role[0] === "result")
      .map(r => r.text.replace(/^ +| +$/g, "")).filter(t => t).map(t => t + "\n").join("");
    const said = runs.filter(r => r.role[0] === "result").map(r => r.text.trim().replace(/ +/g, " ")).join("\n");
    if (live.textContent !== said) live.textContent = said;
  }

  // ---- the session's log, over every run of the page; Copy, and Save as a file ----
  function addLog(line) {
    log.append(line + "\n");
    log.scrollTop = log.scrollHeight;
  }
  function copyText(text) {
    const put = e => { e.clipboardData.setData("text/plain", text); e.preventDefault(); };
    document.addEventListener("copy", put);
    document.execCommand("copy");
    document.removeEventListener("copy", put);
  }
  $("copy").onclick = () => copyText(log.textContent);
  // The table as a window's Ctrl+C takes it: every row, each number whole, then the
  // result and prompt lines.
  $("copy-table").onclick = () => copyText(info.copy);
  $("save").onclick = () => {
    const a = make("a");
    a.href = URL.createObjectURL(new Blob([log.textContent], { type: "text/plain" }));
    a.download = "vemra-log.txt";
    a.click();
    setTimeout(() => URL.revokeObjectURL(a.href), 6e4);
  };

  function say(text) {
    note.textContent = text;
    note.hidden = text === "";
  }

  function ended(run, status) {
    if (run !== current) return;
    tone(0);
    info.ended = true;
    info.status = status;
    stateLine.textContent = "ended with status " + status;
    again.hidden = false;
  }

  // Ends a run at whatever stage it is in. Still loading, it finds its stop asked for
  // when it starts, listens to nothing and never resumes from its first wait; reading or
  // waiting, it stops listening and its wait never ends. Its hooks answer only while it
  // is the current run, so nothing of it reaches the page afterwards: no message, no
  // tone, no frame, no log line.
  function stop(run) {
    run["vemraStopped"] = true;
    if (run["vemraHalt"]) run["vemraHalt"]();
  }

  // Each start and each file asked for takes a ticket; a file's bytes that arrive after a
  // later one was asked for start nothing.
  let ticket = 0;

  // A new instance of the program on next = { name, bytes }; bytes null is no file at all.
  function start(next) {
    ticket += 1;
    if (current) stop(current);
    tone(0);
    file = next;
    lines.textContent = "";
    showText("");
    addLog("--- " + next.name + " ---");
    say("");
    again.hidden = true;
    stateLine.textContent = "running on " + next.name;
    fileName.textContent = next.name;
    showPattern();
    Object.assign(info, { frames: 0, firstFrameAt: null, lastFrameAt: null, tones: 0, sounding: false, ended: false,
                          status: null });
    info.runs += 1;
    // The module has no file system: its host reads the file from here, as the program
    // asks for it by the name it is given. With no file, it asks for its own default.
    const files = {};
    if (next.bytes) files[next.name] = next.bytes;
    const run = {
      "canvas": canvas,
      "print": text => { if (run === current) print(text); },
      // Standard error: the notes on lines read as something else, beside the other messages.
      "printErr": text => { if (run === current) print(text); },
      "files": files,
      "fileName": next.bytes ? next.name : "",
      "onTone": hz => { if (run === current) tone(hz); },
      "onText": (text, table) => { if (run === current) showText(text, table); },
      "onLog": line => { if (run === current) addLog(line); },
      "onFrame": () => {
        if (run !== current) return;
        const t = performance.now();
        if (inputAt !== null) info.inputToFrame = t - inputAt;
        inputAt = null;
        info.frames += 1;
        if (info.firstFrameAt === null) info.firstFrameAt = t;
        info.lastFrameAt = t;
      },
      "onExit": status => ended(run, status),
    };
    current = run;
    createVemra(run).catch(e => {
      if (e && e.name === "ExitStatus") return;
      stateLine.textContent = "could not start: " + e;
    });
  }

  // A file that cannot be read (a folder, or one deleted or changed since it was chosen)
  // starts nothing: the program runs on as it was, and the page says why.
  function startFromBlob(blob) {
    const name = blob.name || "the dropped file", mine = ++ticket;
    blob.arrayBuffer().then(
      buf => { if (mine === ticket) start({ name, bytes: new Uint8Array(buf) }); },
      () => mine === ticket && say("Could not read " + name + " (a folder, or a file that has gone or changed since it was " +
                "chosen); the page stays on " + (file ? file.name : "nothing") + "."));
  }

  picker.addEventListener("change", () => {
    if (picker.files.length > 0) startFromBlob(picker.files[0]);
    picker.value = "";
  });
  document.addEventListener("dragover", e => e.preventDefault());
  document.addEventListener("drop", e => {
    e.preventDefault();
    if (e.dataTransfer && e.dataTransfer.files.length > 0) startFromBlob(e.dataTransfer.files[0]);
  });
  again.addEventListener("click", () => start(file));

  // ---- the Pattern panel, its code loaded when it is first opened ----
  const patternButton = $("pattern-open"), pattern = $("pattern");
  let patternCode = null;
  function showPattern() {
    if (pattern.hidden) return;
    patternCode ||= new Promise((resolve, reject) => {
      const s = make("script");
      s.src = "pattern_panel.js";
      s.onload = resolve;
      s.onerror = () => reject(new Error("pattern_panel.js did not load"));
      document.head.append(s);
    });
    patternCode.then(() => vemraPattern.open(pattern, file)).catch(e => {
      patternCode = null;
      pattern.textContent = "The panel could not load: " + e.message;
    });
  }
  patternButton.addEventListener("click", () => {
    pattern.hidden = !pattern.hidden;
    patternButton.setAttribute("aria-expanded", String(!pattern.hidden));
    aside.classList.toggle("with-pattern", !pattern.hidden);
    fit();
    showPattern();
  });

  // The program ends by unwinding out of whatever it was doing: that is its exit, not
  // an error of the page.
  window.addEventListener("unhandledrejection", e => {
    if (e.reason && e.reason.name === "ExitStatus") e.preventDefault();
  });
  window.addEventListener("error", e => {
    if (e.error && e.error.name === "ExitStatus") e.preventDefault();
  });

  function boot() {
    const mine = ++ticket;
    fetch(EXAMPLE)
      .then(r => { if (!r.ok) throw new Error(r.status + " " + r.statusText); return r.arrayBuffer(); })
      .then(buf => { if (mine === ticket) start({ name: EXAMPLE, bytes: new Uint8Array(buf) }); })
      .catch(e => { stateLine.textContent = "could not load the example: " + e.message; });
  }

  return { boot, info, start };
})();
