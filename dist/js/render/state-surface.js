// A canvas context behind a surface that keeps the painter's drawing state in script. The canvas
// spends microseconds on each save and restore and on each font set, and a repaint of a busy
// sheet makes tens of thousands of them; here save and restore copy a small record, and a
// property reaches the canvas only when a drawing call needs it and the canvas holds another
// value. Only a clip needs the canvas's own save. The pixels are those of painting the canvas
// directly.

// Two values the canvas accepts for each property that takes text: a value is accepted when
// setting it after either reads back the same.
const STATE_PROBES = {
  fillStyle: ['#000001', '#000002'],
  strokeStyle: ['#000001', '#000002'],
  font: ['1px serif', '2px serif'],
  lineCap: ['butt', 'square'],
  lineJoin: ['miter', 'bevel'],
  textAlign: ['left', 'right'],
  textBaseline: ['top', 'bottom'],
  imageSmoothingQuality: ['low', 'medium'],
};
const STATE_PROPS = Object.keys(SURFACE_PROPS);
const ACCEPTED_MAX = 1000;
const accepted = Object.fromEntries(Object.keys(STATE_PROBES).map((k) => [k, new Map()]));
let probeCtx = null;

// The value the canvas takes for prop when set to v, or undefined when it ignores it.
function acceptedValue(prop, v) {
  if (prop === 'lineWidth') {
    const n = Number(v);
    return Number.isFinite(n) && n > 0 ? n : undefined;
  }
  if (prop === 'globalAlpha') {
    const n = Number(v);
    return Number.isFinite(n) && n >= 0 && n <= 1 ? n : undefined;
  }
  const s = String(v);
  const known = accepted[prop];
  let ok = known.get(s);
  if (ok === undefined) {
    if (!probeCtx) probeCtx = document.createElement('canvas').getContext('2d');
    const seen = STATE_PROBES[prop].map((p) => {
      probeCtx[prop] = p;
      probeCtx[prop] = s;
      return probeCtx[prop];
    });
    ok = seen[0] === seen[1];
    if (known.size >= ACCEPTED_MAX) known.clear();
    known.set(s, ok);
  }
  return ok ? s : undefined;
}

const sameDash = (a, b) => a === b || (a.length === b.length && a.every((v, i) => v === b[i]));

// One record shape for every state, so reading it stays cheap.
function stateRecord(from) {
  return {
    fillStyle: from.fillStyle, strokeStyle: from.strokeStyle, lineWidth: from.lineWidth, lineCap: from.lineCap,
    lineJoin: from.lineJoin, globalAlpha: from.globalAlpha, font: from.font, textAlign: from.textAlign,
    textBaseline: from.textBaseline, imageSmoothingQuality: from.imageSmoothingQuality,
  };
}

function copyState(to, from) {
  to.fillStyle = from.fillStyle; to.strokeStyle = from.strokeStyle; to.lineWidth = from.lineWidth; to.lineCap = from.lineCap;
  to.lineJoin = from.lineJoin; to.globalAlpha = from.globalAlpha; to.font = from.font; to.textAlign = from.textAlign;
  to.textBaseline = from.textBaseline; to.imageSmoothingQuality = from.imageSmoothingQuality;
}

const NO_DASH = Object.freeze([]);

class StateSurface {
  constructor(ctx) {
    this.ctx = ctx;
    this.begin();
  }

  // Takes the canvas's state as it stands.
  begin() {
    this.have = stateRecord(this.ctx);
    this.want = stateRecord(this.have);
    this.haveDash = this.dash = this.ctx.getLineDash();
    // Saved states; their records are reused, as a repaint saves and restores on every mark.
    this.frames = this.frames || [];
    this.depth = 0;
  }

  // Leaves the canvas in the state the surface stands in.
  end() {
    while (this.depth) this.restore();
    this.flushStroke();
    this.flushText();
    this.flushImage();
  }

  // Each drawing call brings to the canvas only the properties it reads.
  flushFill() {
    const { ctx, want, have } = this;
    if (want.fillStyle !== have.fillStyle) ctx.fillStyle = have.fillStyle = want.fillStyle;
    if (want.globalAlpha !== have.globalAlpha) ctx.globalAlpha = have.globalAlpha = want.globalAlpha;
  }

  flushStroke() {
    const { ctx, want, have } = this;
    if (want.strokeStyle !== have.strokeStyle) ctx.strokeStyle = have.strokeStyle = want.strokeStyle;
    if (want.lineWidth !== have.lineWidth) ctx.lineWidth = have.lineWidth = want.lineWidth;
    if (want.lineCap !== have.lineCap) ctx.lineCap = have.lineCap = want.lineCap;
    if (want.lineJoin !== have.lineJoin) ctx.lineJoin = have.lineJoin = want.lineJoin;
    if (want.globalAlpha !== have.globalAlpha) ctx.globalAlpha = have.globalAlpha = want.globalAlpha;
    if (this.dash !== this.haveDash && !sameDash(this.dash, this.haveDash)) ctx.setLineDash(this.dash);
    this.haveDash = this.dash;
  }

  flushFont() {
    const { ctx, want, have } = this;
    if (want.font !== have.font) ctx.font = have.font = want.font;
    if (want.textAlign !== have.textAlign) ctx.textAlign = have.textAlign = want.textAlign;
    if (want.textBaseline !== have.textBaseline) ctx.textBaseline = have.textBaseline = want.textBaseline;
  }

  flushText() {
    this.flushFill();
    this.flushFont();
  }

  flushImage() {
    const { ctx, want, have } = this;
    if (want.globalAlpha !== have.globalAlpha) ctx.globalAlpha = have.globalAlpha = want.globalAlpha;
    if (want.imageSmoothingQuality !== have.imageSmoothingQuality) ctx.imageSmoothingQuality = have.imageSmoothingQuality = want.imageSmoothingQuality;
  }

  save() {
    const top = this.frames[this.depth];
    if (top) copyState(top.want, this.want);
    else this.frames[this.depth] = { want: stateRecord(this.want), dash: null, m: null, real: null };
    const f = this.frames[this.depth++];
    f.dash = this.dash;
    f.m = null;
    f.real = null;
  }

  restore() {
    if (!this.depth) return;
    const top = this.frames[--this.depth];
    if (top.real) {
      this.ctx.restore();
      this.have = top.real.have;
      this.haveDash = top.real.dash;
    }
    if (top.m) this.ctx.setTransform(top.m);
    // The records trade places: the one left in the frame is overwritten by the next save.
    const left = this.want;
    this.want = top.want;
    top.want = left;
    this.dash = top.dash;
  }

  topFrame() {
    return this.depth ? this.frames[this.depth - 1] : null;
  }

  // The transform at the save is kept before the first change after it.
  keepTransform() {
    const top = this.topFrame();
    if (top && !top.m) top.m = this.ctx.getTransform();
  }

  translate(x, y) {
    this.keepTransform();
    this.ctx.translate(x, y);
  }

  rotate(t) {
    this.keepTransform();
    this.ctx.rotate(t);
  }

  setLineDash(list) {
    if (list.length === 0) {
      this.dash = NO_DASH;
      return;
    }
    const dash = Array.from(list, Number);
    if (dash.every((v) => Number.isFinite(v) && v >= 0)) this.dash = dash;
  }

  clip(...args) {
    const top = this.topFrame();
    if (top && !top.real) {
      top.real = { have: stateRecord(this.have), dash: this.haveDash };
      this.ctx.save();
    }
    this.ctx.clip(...args);
  }

  beginPath() { this.ctx.beginPath(); }
  closePath() { this.ctx.closePath(); }
  moveTo(x, y) { this.ctx.moveTo(x, y); }
  lineTo(x, y) { this.ctx.lineTo(x, y); }
  rect(x, y, w, h) { this.ctx.rect(x, y, w, h); }
  arc(x, y, r, a0, a1, ccw) { this.ctx.arc(x, y, r, a0, a1, ccw); }
  ellipse(...args) { this.ctx.ellipse(...args); }

  fill(...args) { this.flushFill(); this.ctx.fill(...args); }
  stroke(...args) { this.flushStroke(); this.ctx.stroke(...args); }
  fillRect(x, y, w, h) { this.flushFill(); this.ctx.fillRect(x, y, w, h); }
  strokeRect(x, y, w, h) { this.flushStroke(); this.ctx.strokeRect(x, y, w, h); }
  // Spelled out: fillText is the most frequent call of a repaint.
  fillText(text, x, y, maxWidth) {
    this.flushText();
    if (maxWidth === undefined) this.ctx.fillText(text, x, y);
    else this.ctx.fillText(text, x, y, maxWidth);
  }
  drawImage(...args) { this.flushImage(); this.ctx.drawImage(...args); }
  measureText(text) { this.flushFont(); return this.ctx.measureText(text); }
}

for (const k of STATE_PROPS) {
  Object.defineProperty(StateSurface.prototype, k, {
    get() { return this.want[k]; },
    set(v) {
      if (v === this.want[k]) return;
      const x = acceptedValue(k, v);
      if (x !== undefined) this.want[k] = x;
    },
  });
}

const stateSurfaces = new WeakMap();

// The state-keeping surface of a canvas context, taking the context's state as it stands; a
// screen context's surface measures text as the screen does.
function stateSurface(ctx) {
  let s = stateSurfaces.get(ctx);
  if (!s) {
    s = new StateSurface(ctx);
    stateSurfaces.set(ctx, s);
    if (isScreenContext(ctx)) screenContexts.add(s);
  } else {
    s.begin();
  }
  return s;
}
