// The Pattern panel: vemra-report's report of the page's point file (the four circles,
// each hole's deviations, the verdicts), made by its own code in the pattern module, as
// tables to read and select, a plot of the holes about the least-squares centre with
// their radial deviations magnified, and the CSV vemra-report writes. The page loads this
// file, and it the module, when the panel is first opened.
"use strict";

const vemraPattern = (() => {
  const PLOT = 320, MARGIN = 34;  // the plot's size and its margin for the numbers, in SVG units
  const SVG = "http://www.w3.org/2000/svg";
  // What tests look at: how many reports were shown, and the last one as the module gave it.
  const info = { reports: 0, report: null };
  let module = null, panel = null, file = null, parts = null;

  const make = (tag, text = "", cls = "") => {
    const e = document.createElement(tag);
    e.textContent = text;
    if (cls) e.className = cls;
    return e;
  };
  const svg = (tag, attrs, text) => {
    const e = document.createElementNS(SVG, tag);
    for (const [k, v] of Object.entries(attrs)) e.setAttribute(k, v);
    if (text !== undefined) e.textContent = text;
    return e;
  };

  // The module and the panel's style sheet, each fetched once.
  function load(tag, attrs) {
    return new Promise((resolve, reject) => {
      const e = Object.assign(document.createElement(tag), attrs);
      e.onload = resolve;
      e.onerror = () => reject(new Error((attrs.src || attrs.href) + " did not load"));
      document.head.append(e);
    });
  }
  function loadModule() {
    return Promise.all([load("script", { src: "pattern.js" }).then(() => createVemraPattern()),
                        load("link", { rel: "stylesheet", href: "pattern.css" })]).then(([m]) => m);
  }

  // The module's report of the file's bytes under the options.
  function report(name, bytes, o) {
    const heap = () => module["HEAPU8"];
    const nameBytes = new TextEncoder().encode(name);
    const namePtr = module["_malloc"](nameBytes.length + 1), dataPtr = module["_malloc"](Math.max(bytes.length, 1));
    heap().set(nameBytes, namePtr);
    heap()[namePtr + nameBytes.length] = 0;
    heap().set(bytes, dataPtr);
    const out = module["_vemra_pattern_report"](namePtr, dataPtr, bytes.length, o.tolerance, o.form, o.pitch, o.positions);
    module["_free"](namePtr);
    module["_free"](dataPtr);
    const h = heap();
    let end = out;
    while (h[end] !== 0) end += 1;
    return JSON.parse(new TextDecoder().decode(h.subarray(out, end)));
  }

  // An option's input: a number above 0, or none given (0).
  function option(input) {
    const v = input.value.trim() === "" ? 0 : Number(input.value);
    const ok = Number.isFinite(v) && v >= 0 && (input.step !== "1" || Number.isInteger(v));
    input.setCustomValidity(ok ? "" : "a number of 0 or more" + (input.step === "1" ? ", whole" : ""));
    return ok ? v : 0;
  }

  function build() {
    panel.replaceChildren();
    const form = make("form", "", "pattern-options");
    form.addEventListener("submit", e => e.preventDefault());
    const inputs = {};
    for (const [key, label, hint, step] of [
      ["tolerance", "Position tolerance", "none", "any"],
      ["form", "Form tolerance", "none", "any"],
      ["pitch", "Pitch diameter", "least squares", "any"],
      ["positions", "Positions", "one a hole", "1"],
    ]) {
      const l = form.appendChild(make("label", label + " "));
      const i = inputs[key] = l.appendChild(make("input"));
      Object.assign(i, { type: "number", min: "0", step, placeholder: hint, name: key });
      i.inputMode = step === "1" ? "numeric" : "decimal";
      i.addEventListener("input", show);
    }
    const download = make("button", "Download CSV");
    download.type = "button";
    download.id = "pattern-csv";
    download.addEventListener("click", () => {
      if (!info.report || !info.report["csv"]) return;
      const a = make("a");
      a.href = URL.createObjectURL(new Blob([info.report["csv"]], { type: "text/csv" }));
      a.download = file.name.replace(/\.[^.]*$/, "") + ".csv";
      a.click();
      setTimeout(() => URL.revokeObjectURL(a.href), 6e4);
    });
    const body = make("div");
    panel.append(form, download, body);
    parts = { inputs, body, download };
  }

  function table(id, caption, header, rows) {
    const wrap = make("div", "", "wide");
    const t = wrap.appendChild(make("table"));
    t.id = id;
    t.appendChild(make("caption", caption));
    const head = t.appendChild(make("thead")).appendChild(make("tr"));
    for (const h of header) head.appendChild(make("th", h)).scope = "col";
    const tb = t.appendChild(make("tbody"));
    for (const row of rows) tb.appendChild(row);
    return wrap;
  }

  function circleRows(r) {
    const rows = [];
    const add = (name, c, cells) => {
      const tr = make("tr");
      tr.appendChild(make("th", name)).scope = "row";
      if (!c["ok"]) {
        const td = tr.appendChild(make("td", "none: " + c["error"]));
        td.colSpan = 6;
        td.className = "why";
      } else {
        for (const v of cells) tr.appendChild(make("td", v));
      }
      rows.push(tr);
    };
    const ls = r["least_squares"], mz = r["minimum_zone"], mc = r["minimum_circumscribed"], mi = r["maximum_inscribed"];
    add("least squares", ls, [ls["x_shown"], ls["y_shown"], ls["diameter_shown"], "", ls["form_shown"], ls["rms_shown"]]);
    add("minimum zone", mz, [mz["x_shown"], mz["y_shown"], mz["outer_diameter_shown"], mz["inner_diameter_shown"],
                             mz["form_shown"], ""]);
    add("minimum circumscribed", mc, [mc["x_shown"], mc["y_shown"], mc["diameter_shown"], "", "", ""]);
    add("maximum inscribed", mi, [mi["x_shown"], mi["y_shown"], mi["diameter_shown"], "", "", ""]);
    return rows;
  }

  function holeRows(r) {
    return r["holes"].map(h => {
      const tr = make("tr");
      const cells = h["shown"];
      tr.appendChild(make("th", cells[0])).scope = "row";
      for (const c of cells.slice(1, -1)) tr.appendChild(make("td", c));
      const pass = cells[cells.length - 1];
      tr.appendChild(make("td", pass, pass === "pass" ? "pass" : pass === "FAIL" ? "fail" : ""));
      return tr;
    });
  }

  // The magnification: the largest 1, 2 or 5 times a power of ten that draws the largest
  // radial deviation at no more than a fifth of the radius; 1 at the least.
  function magnification(radius, largest) {
    if (!(largest > 0) || !(radius > 0)) return 1;
    const target = 0.2 * radius / largest;
    if (target <= 1) return 1;
    const p = Math.pow(10, Math.floor(Math.log10(target)));
    return [5, 2, 1].map(m => m * p).find(m => m <= target) || 1;
  }

  function plot(r) {
    const ls = r["least_squares"];
    if (!ls["ok"] || !r["holes_ok"]) return null;
    const radius = r["pitch_diameter"] / 2;
    const holes = r["holes"].filter(h => h["fitted"]);
    const largest = Math.max(0, ...holes.map(h => Math.abs(h["deviation"])));
    const k = magnification(radius, largest);
    const half = PLOT / 2, scale = (half - MARGIN) / (radius * (1 + 0.2) || 1);
    const at = (ang, rr) => [half + rr * scale * Math.cos(ang * Math.PI / 180), half - rr * scale * Math.sin(ang * Math.PI / 180)];
    const s = svg("svg", { viewBox: `0 0 ${PLOT} ${PLOT + 24}`, role: "img", id: "pattern-plot",
                           "aria-label": `the holes about the least-squares centre, radial deviations times ${k}` });
    s.append(svg("circle", { cx: half, cy: half, r: radius * scale, class: "nominal" }));
    s.append(svg("path", { d: `M${half - 6} ${half}h12M${half} ${half - 6}v12`, class: "centre" }));
    for (const h of holes) {
      const [x0, y0] = at(h["ang"], radius), [x1, y1] = at(h["ang"], radius + k * h["deviation"]);
      const cls = h["pass"] === false ? " fail" : "";
      s.append(svg("line", { x1: x0, y1: y0, x2: x1, y2: y1, class: "deviation" + cls }));
      s.append(svg("circle", { cx: x1, cy: y1, r: 3, class: "hole" + cls }));
      const [tx, ty] = at(h["ang"], radius + k * h["deviation"] + 14 / scale);
      s.append(svg("text", { x: tx, y: ty + 4, "text-anchor": "middle" }, String(h["row"])));
    }
    s.append(svg("text", { x: 4, y: PLOT + 18, class: "scale" },
                 `radial deviations \u00d7 ${k}; circle \u2300 ${r["pitch_diameter_shown"]}`));
    return s;
  }

  function show() {
    if (!module || !parts) return;
    const body = parts.body;
    if (!file || !file.bytes) {
      info.report = null;
      body.replaceChildren(make("p", "No point file: nothing to fit.", "why"));
      parts.download.disabled = true;
      info.reports += 1;
      return;
    }
    const i = parts.inputs;
    let r;
    try {
      r = info.report = report(file.name, file.bytes, {
        tolerance: option(i.tolerance), form: option(i.form), pitch: option(i.pitch), positions: option(i.positions),
      });
    } catch (e) {
      // A module that failed (a file too large for its memory) is not used again: the
      // next report loads it afresh.
      module = null;
      loading = null;
      info.report = null;
      body.replaceChildren(make("p", "Could not report on " + file.name + ": " + e.message, "why"));
      parts.download.disabled = true;
      info.reports += 1;
      return;
    }
    const out = [];
    if (r["error"]) {
      out.push(make("p", r["error"], "why"));
    } else {
      const verdict = r["verdict"];
      const word = r["pass"] === null ? "" : r["pass"] ? "pass" : "fail";
      const v = make("p", "", "verdict " + word);
      v.id = "pattern-verdict";
      v.append(make("strong", "Verdict: "), verdict);
      out.push(v);
      out.push(table("pattern-circles", "Circles of " + r["file"] + " (" + r["points"] + " points)",
                     ["circle", "x", "y", "diameter", "inner diameter", "form", "rms"], circleRows(r)));
      if (r["least_squares"]["note"]) out.push(make("p", r["least_squares"]["note"], "why"));
      const p = plot(r);
      if (p) {
        out.push(p);
        out.push(make("p", r["positions"] + " positions, phase " + r["phase_shown"] + " degrees", "why"));
      }
      out.push(table("pattern-holes", "Holes about the least-squares centre",
                     ["row", "x", "y", "r", "ang", "deviation", "angle dev", "position", "pass"], holeRows(r)));
    }
    for (const n of r["notes"]) out.push(make("p", n, "why"));
    body.replaceChildren(...out);
    parts.download.disabled = !r["csv"];
    info.reports += 1;
  }

  // Shows the panel in its element on the page's file ({ name, bytes }; bytes null: none),
  // loading the module the first time.
  let loading = null;
  function open(element, next) {
    panel = element;
    file = next;
    if (!parts) build();
    loading ||= loadModule().then(m => { module = m; });
    return loading.then(show);
  }

  return { open, info };
})();
