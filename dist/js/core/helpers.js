// Small page-wide helpers every other script calls. They read `state` and the tab list only when
// called, so this file loads before the state record.

function $(id) {
  return document.getElementById(id);
}

const TOAST_MS = 2200;
let toastTimer = 0;

// One message at a time: a newer one replaces the text and gets its own full time.
function toast(msg, ms) {
  const strip = $('toast');
  if (!strip) return;
  strip.textContent = msg;
  strip.classList.add('show');
  clearTimeout(toastTimer);
  toastTimer = setTimeout(() => strip.classList.remove('show'), ms || TOAST_MS);
}

// Texts in the user's collation with runs of digits compared by value: 2 before 10. The collator
// is made on first use: making the first one loads collation data the page does not need to start.
let naturalCollator = null;

function naturalCompare(a, b) {
  if (!naturalCollator) naturalCollator = new Intl.Collator(undefined, { numeric: true });
  return naturalCollator.compare(a, b);
}

// What a caught failure says: its message, or the thing itself when it has none.
const messageOf = (e) => (e && e.message ? e.message : String(e));

function setDirty(v) {
  state.dirty = !!v;
  const dot = $('dirtyDot');
  if (dot) dot.hidden = !state.dirty;
  // While a tab switch runs, the tab keeps the flag the switch gives it.
  const tab = switchingTab ? null : tabs[activeTab];
  if (!tab || !!tab.dirty === state.dirty) return;
  tab.dirty = state.dirty;
  renderTabs();
}

// The live markup list of the current page (page 1 when nothing is open); pushing to it adds markup.
function pageAnns() {
  const n = (state.doc && state.doc.page) || 1;
  return state.pages[n] || (state.pages[n] = []);
}

// A plain object: not null and not a list.
const isRecord = (v) => v !== null && typeof v === 'object' && !Array.isArray(v);

// A value that is set: neither undefined nor null.
const present = (v) => v !== undefined && v !== null;

const clamp = (v, lo, hi) => Math.min(hi, Math.max(lo, v));

function uid() {
  return Date.now().toString(36) + Math.random().toString(36).slice(2, 7);
}

const pad2 = (n) => String(n).padStart(2, '0');

// Dates shown to people are day/month/year.
function fmtDate(d) {
  const t = d ? new Date(d) : new Date();
  return `${pad2(t.getDate())}/${pad2(t.getMonth() + 1)}/${t.getFullYear()}`;
}

function fmtDateTime(d) {
  const t = d ? new Date(d) : new Date();
  return `${fmtDate(t)}, ${pad2(t.getHours())}:${pad2(t.getMinutes())}`;
}

// Accepts an ArrayBuffer or any typed-array view. Bytes become characters in slices so that
// files of tens of megabytes stay within the argument limits of fromCharCode.
function bufToB64(buf) {
  const bytes = ArrayBuffer.isView(buf)
    ? new Uint8Array(buf.buffer, buf.byteOffset, buf.byteLength)
    : new Uint8Array(buf);
  const SLICE = 0x8000;
  const parts = [];
  for (let i = 0; i < bytes.length; i += SLICE) {
    parts.push(String.fromCharCode.apply(null, bytes.subarray(i, i + SLICE)));
  }
  return btoa(parts.join(''));
}

// Characters of base64 decoded at a time; a multiple of 4, so that each slice stands alone.
const B64_SLICE = 1 << 18;

// Answers a Uint8Array; text that is not base64 throws the platform's decoding error, atob's.
// Decoded a slice at a time: one binary string of a whole drawing was garbage as big as its bytes,
// left until the next full collection.
function b64ToBuf(text) {
  const b64 = /[\t\n\f\r ]/.test(text) ? text.replace(/[\t\n\f\r ]+/g, '') : text;
  const pad = b64.length % 4 ? 0 : b64.endsWith('==') ? 2 : b64.endsWith('=') ? 1 : 0;
  const body = b64.slice(0, b64.length - pad);
  // Plain base64 is cut in slices; anything else goes to atob whole, which rejects it.
  const plain = body.length % 4 !== 1 && !/[^A-Za-z0-9+/]/.test(body);
  const step = plain ? B64_SLICE : body.length;
  const bytes = new Uint8Array(Math.floor((body.length * 3) / 4));
  let at = 0;
  for (let i = 0; i < body.length; i += step) {
    const bin = atob(body.slice(i, i + step));
    for (let k = 0; k < bin.length; k++) bytes[at++] = bin.charCodeAt(k);
  }
  return bytes;
}

// A canvas of w × h filled with white paper; `opaque`: one that stays opaque, which the engine
// encodes without an alpha channel.
function whiteSheet(w, h, opaque = false) {
  const c = document.createElement('canvas');
  c.width = w;
  c.height = h;
  const ctx = c.getContext('2d', { alpha: !opaque });
  ctx.fillStyle = '#ffffff';
  ctx.fillRect(0, 0, w, h);
  return c;
}
