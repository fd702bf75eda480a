// The playground: the editor, the picture and the panels around the host
// compiled to WebAssembly (gmweb.js). Everything the driver says, and every
// message about the script, comes from the host; this file only shows it.
"use strict";

const WIDTH = 720, HEIGHT = 696;
const SHARE = "#calls=";
const $ = (id) => document.getElementById(id);

// base64url of the UTF-8 text, without padding, and back.
function toBase64(bytes) {
  let binary = "";
  for (let i = 0; i < bytes.length; i += 0x8000)
    binary += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
  return btoa(binary);
}
function shareCode(text) {
  return toBase64(new TextEncoder().encode(text)).replace(/\+/g, "-").replace(/\//g, "_").replace(/=+$/, "");
}
function sharedText(code) {
  const b64 = code.replace(/-/g, "+").replace(/_/g, "/") + "===".slice((code.length + 3) % 4);
  const binary = atob(b64);
  const bytes = Uint8Array.from(binary, (c) => c.charCodeAt(0));
  return new TextDecoder("utf-8", { fatal: true }).decode(bytes);
}

// A binary PBM's size and the offset of its rows.
function pbmHeader(bytes) {
  let at = 2;
  const fields = [];
  while (fields.length < 2) {
    while (at < bytes.length && /\s/.test(String.fromCharCode(bytes[at]))) at++;
    let n = "";
    while (at < bytes.length && bytes[at] >= 48 && bytes[at] <= 57) n += String.fromCharCode(bytes[at++]);
    fields.push(Number(n));
  }
  return { width: fields[0], height: fields[1], rows: at + 1 };
}

class Playground {
  constructor(gm) {
    this.gm = gm;
    this.editor = $("script");
    this.canvas = $("picture");
    this.context = this.canvas.getContext("2d");
    this.zoom = "1";
    this.timer = 0;
    this.draws = 0;
    this.pbm = new Uint8Array(0);
    this.lineMarks = new Map();  // line -> "error" | "warning"
  }

  // Hands a string to the module as a NUL-terminated UTF-8 copy: its
  // address and its length in bytes.
  withString(text, use) {
    const bytes = new TextEncoder().encode(text);
    const at = this.gm._malloc(bytes.length + 1);
    this.gm.HEAPU8.set(bytes, at);
    this.gm.HEAPU8[at + bytes.length] = 0;
    try { return use(at, bytes.length); } finally { this.gm._free(at); }
  }
  text(pointer) { return this.gm.UTF8ToString(pointer); }

  start() {
    const menu = $("examples");
    GM_SCRIPTS.forEach(([name], i) => menu.add(new Option(i === 0 ? name + " (a first script)" : name, name)));
    menu.addEventListener("change", () => {
      const found = GM_SCRIPTS.find(([name]) => name === menu.value);
      if (found) this.load(found[1]);
    });
    this.editor.addEventListener("input", () => {
      this.numberLines();
      if ($("live").checked) this.later();
    });
    this.editor.addEventListener("scroll", () => { $("gutter").scrollTop = this.editor.scrollTop; });
    this.editor.addEventListener("keydown", (e) => {
      if (e.key === "Enter" && (e.ctrlKey || e.metaKey)) { e.preventDefault(); this.update(); }
    });
    for (const event of ["keyup", "click", "select", "focus"])
      this.editor.addEventListener(event, () => this.showEntryAtCursor());
    $("run").addEventListener("click", () => this.update());
    $("replay").addEventListener("input", () => this.replay(Number($("replay").value)));
    for (const id of ["zoom-1", "zoom-2", "zoom-fit"])
      $(id).addEventListener("click", () => this.setZoom($(id).dataset.zoom));
    window.addEventListener("resize", () => { if (this.zoom === "fit") this.setZoom("fit"); });
    window.addEventListener("hashchange", () => this.openShared());
    $("download-png").addEventListener("click", () => {
      $("download-png").href = this.canvas.toDataURL("image/png");
    });
    $("reference").textContent = this.text(this.gm._gm_entries());
    this.setZoom("1");
    if (!this.openShared()) this.load(GM_SCRIPTS[0][1]);
  }

  // The script in the address's #calls=, when there is one.
  openShared() {
    if (!location.hash.startsWith(SHARE)) return false;
    let text;
    try {
      text = sharedText(location.hash.slice(SHARE.length));
    } catch (e) {
      $("status").textContent = "the link's #calls= is not the base64url of UTF-8 text";
      return false;
    }
    if (text !== this.editor.value) this.load(text);
    return true;
  }

  load(text) {
    this.editor.value = text;
    this.numberLines();
    this.update();
  }

  later() {
    clearTimeout(this.timer);
    this.timer = setTimeout(() => this.update(), 300);
  }

  // Runs the whole script: its messages, its picture, the replay's range.
  update() {
    clearTimeout(this.timer);
    const text = this.editor.value;
    const status = this.withString(text, (at, size) => this.gm._gm_run(at, size, -1));
    const calls = this.gm._gm_calls();
    const slider = $("replay");
    slider.max = String(calls);
    slider.value = String(calls);
    this.showMessages(this.text(this.gm._gm_messages()));
    this.showPicture();
    $("status").textContent = status === 0 ? "ran" : "stopped at line " + this.gm._gm_error_line();
    const code = SHARE + shareCode(text);
    $("share").href = code;
    if (location.hash !== code) history.replaceState(null, "", code);
  }

  // The picture of the script's first k calls.
  replay(k) {
    this.withString(this.editor.value, (at, size) => this.gm._gm_run(at, size, k));
    this.showPicture();
  }

  showPicture() {
    const at = this.gm._gm_pbm(), size = this.gm._gm_pbm_size();
    this.pbm = this.gm.HEAPU8.slice(at, at + size);
    const calls = this.gm._gm_calls(), k = Number($("replay").value);
    $("replay-at").textContent = `call ${k} of ${calls}`;
    const results = this.text(this.gm._gm_drawn_messages()).split("\n")
      .filter((line) => line !== "" && !line.startsWith("script:"));
    $("results").textContent = results.join("\n");
    const image = this.context.createImageData(WIDTH, HEIGHT);
    if (size > 0) {
      const { width, height, rows } = pbmHeader(this.pbm);
      const stride = (width + 7) >> 3;
      for (let y = 0; y < Math.min(height, HEIGHT); y++)
        for (let x = 0; x < Math.min(width, WIDTH); x++) {
          const lit = this.pbm[rows + y * stride + (x >> 3)] & (0x80 >> (x & 7));
          const i = (y * WIDTH + x) * 4;
          image.data[i] = image.data[i + 1] = image.data[i + 2] = lit ? 0 : 255;
          image.data[i + 3] = 255;
        }
    }
    this.context.putImageData(image, 0, 0);
    $("download-pbm").href = "data:image/x-portable-bitmap;base64," + toBase64(this.pbm);
    this.draws++;
    if (this.draws === 1) window.gmFirstPicture = performance.now();
    document.body.dataset.draws = String(this.draws);
  }

  // The host's messages: "script:LINE: ..." at their line, the rest unplaced.
  showMessages(err) {
    const list = $("messages");
    list.textContent = "";
    this.lineMarks.clear();
    for (const message of err.split("\n")) {
      const placed = /^script:(\d+): (.*)$/.exec(message);
      if (!placed && !message.startsWith("script:")) continue;
      const line = placed ? Number(placed[1]) : 0;
      const words = placed ? placed[2] : message.slice("script:".length).trim();
      const kind = words.startsWith("warning:") ? "warning" : "error";
      const item = document.createElement("li");
      item.className = kind;
      item.dataset.line = String(line);
      item.textContent = (line ? `line ${line}: ` : "") + words;
      if (line) item.addEventListener("click", () => this.goToLine(line));
      list.append(item);
      if (line && this.lineMarks.get(line) !== "error") this.lineMarks.set(line, kind);
    }
    this.numberLines();
  }

  numberLines() {
    const gutter = $("gutter");
    const count = this.editor.value.split("\n").length;
    const items = [];
    for (let n = 1; n <= count; n++) {
      const div = document.createElement("div");
      div.textContent = String(n);
      const mark = this.lineMarks.get(n);
      if (mark) {
        div.className = mark;
        div.title = [...$("messages").children].filter((li) => li.dataset.line === String(n))
          .map((li) => li.textContent).join("\n");
      }
      items.push(div);
    }
    gutter.replaceChildren(...items);
    gutter.scrollTop = this.editor.scrollTop;
  }

  goToLine(line) {
    const lines = this.editor.value.split("\n");
    const at = lines.slice(0, line - 1).reduce((sum, l) => sum + l.length + 1, 0);
    this.editor.focus();
    this.editor.setSelectionRange(at, at + (lines[line - 1] || "").length);
    this.showEntryAtCursor();
  }

  // The arguments of the entry whose name the cursor is on.
  showEntryAtCursor() {
    const text = this.editor.value, at = this.editor.selectionStart;
    let from = at, to = at;
    while (from > 0 && /\w/.test(text[from - 1])) from--;
    while (to < text.length && /\w/.test(text[to])) to++;
    const word = text.slice(from, to);
    if (!/^[A-Za-z]\w*$/.test(word)) return;
    const reference = this.withString(word, (p) => this.text(this.gm._gm_entry(p)));
    if (reference) $("entry").textContent = reference;
  }

  setZoom(zoom) {
    this.zoom = zoom;
    const ratio = window.devicePixelRatio || 1;
    let scale;
    if (zoom === "fit") {
      const view = $("view").parentElement.getBoundingClientRect();
      const room = Math.max(120, window.innerHeight - $("view").getBoundingClientRect().top - 16);
      scale = Math.min(view.width / WIDTH, room / HEIGHT);
    } else {
      scale = Number(zoom) / ratio;  // 1 : 1 is one screen pixel a pixel
    }
    this.canvas.style.width = WIDTH * scale + "px";
    this.canvas.style.height = HEIGHT * scale + "px";
    for (const id of ["zoom-1", "zoom-2", "zoom-fit"])
      $(id).classList.toggle("active", $(id).dataset.zoom === zoom);
  }
}

GmWeb().then((gm) => {
  window.gmPlayground = new Playground(gm);
  window.gmPlayground.start();
}, (e) => {
  $("status").textContent = "the driver's module did not load: " + e;
});
