// The page around the program: starts an instance of it on a point file, gives it the
// canvas and the speaker, shows its text screen's lines, and starts it afresh on
// another file or after it has ended. Each run is a new instance, since the program
// keeps its state in globals for the whole of a run.
"use strict";

const vemraPage = (() => {
  const SCREEN_W = 640, SCREEN_H = 480, SIDE_W = 260 + 16, MARGIN = 16;
  // The name the program opens its point file by; the page hands it the bytes under it.
  const POINT_FILE = "VEMRA.DAT";
  const canvas = document.getElementById("screen");
  const stateLine = document.getElementById("state");
  const note = document.getElementById("note");
  const again = document.getElementById("again");
  const picker = document.getElementById("file");
  const lines = document.getElementById("lines");

  // What tests and benchmarks look at: frames shown (performance.now() of the first and
  // the last), the milliseconds from the last button or key event to the frame that
  // followed it, tones begun and whether one sounds, the run's end.
  const info = {
    frames: 0, firstFrameAt: null, lastFrameAt: null, inputToFrame: null,
    tones: 0, sounding: false, ended: false, status: null, runs: 0,
  };
  let inputAt = null;  // the last input event, until a frame follows it
  let current = null;
  let file = null;  // { name, bytes } of the current run

  // The largest whole-number scale at which the screen fits beside the panel (or, on a
  // narrow window, above it).
  function fit() {
    const w = window.innerWidth, h = window.innerHeight;
    const across = Math.floor(Math.min((w - SIDE_W - MARGIN) / SCREEN_W, (h - MARGIN) / SCREEN_H));
    const alone = Math.floor(Math.min((w - MARGIN) / SCREEN_W, (h - MARGIN) / SCREEN_H));
    const s = Math.max(1, across >= 1 ? across : alone);
    canvas.style.width = SCREEN_W * s + "px";
    canvas.style.height = SCREEN_H * s + "px";
  }
  window.addEventListener("resize", fit);
  fit();
  canvas.addEventListener("contextmenu", e => e.preventDefault());

  // ---- the speaker: a square wave while the program's tone is on ----
  // Browsers let a page sound only after a person's click or key (a user activation;
  // Esc is none), so audio starts at the first event that is one, and a tone before
  // that is silent.
  let audio = null, osc = null;
  function startAudio() {
    if (navigator.userActivation && !navigator.userActivation.isActive) return;
    const AC = window.AudioContext || window.webkitAudioContext;
    if (!audio && AC) audio = new AC();
    if (audio && audio.state === "suspended") audio.resume();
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
    if (hz > 0 && audio && audio.state === "running") {
      if (!osc) {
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
    }
  }

  // The text screen's lines, without its colour and clearing sequences.
  function print(text) {
    const plain = String(text).replace(/\x1b\[[0-9;]*[A-Za-z]/g, "");
    if (plain === "" && plain !== text) return;
    lines.textContent += plain + "\n";
  }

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

  // A new instance of the program on next = { name, bytes }; bytes null is no file at all.
  function start(next) {
    if (current) {
      current["vemraStopped"] = true;
      try { current["_vemra_web_stop"](); } catch (e) { /* it had ended */ }
    }
    tone(0);
    file = next;
    lines.textContent = "";
    say("");
    again.hidden = true;
    stateLine.textContent = "running on " + next.name;
    Object.assign(info, { frames: 0, firstFrameAt: null, lastFrameAt: null, tones: 0, sounding: false, ended: false,
                          status: null });
    info.runs += 1;
    // The module has no file system: its host reads the file from here, as the program asks.
    const files = {};
    if (next.bytes) files[POINT_FILE] = next.bytes;
    const run = {
      "canvas": canvas,
      "print": print,
      "printErr": text => console.warn(text),
      "files": files,
      "onTone": tone,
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
    const name = blob.name || POINT_FILE;
    blob.arrayBuffer().then(
      buf => start({ name, bytes: new Uint8Array(buf) }),
      () => say("Could not read " + name + " (a folder, or a file that has gone or changed since it was " +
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

  // The program ends by unwinding out of whatever it was doing: that is its exit, not
  // an error of the page.
  window.addEventListener("unhandledrejection", e => {
    if (e.reason && e.reason.name === "ExitStatus") e.preventDefault();
  });
  window.addEventListener("error", e => {
    if (e.error && e.error.name === "ExitStatus") e.preventDefault();
  });

  function boot() {
    fetch("example-flange.dat")
      .then(r => { if (!r.ok) throw new Error(r.status + " " + r.statusText); return r.arrayBuffer(); })
      .then(buf => start({ name: "the example flange", bytes: new Uint8Array(buf) }))
      .catch(e => { stateLine.textContent = "could not load the example: " + e.message; });
  }

  return { boot, info, start };
})();
