// Where a painting lands. A surface that serves the painter's operations (and the few more the
// selection looks use) but draws nothing: it keeps the box of everything the calls would cover,
// in the units of its starting frame (document units). The painter itself is the one source of
// how far a mark reaches, so a repaint of part of the canvas can trust these boxes.

// A box that covers the whole sheet: the answer for a painting that failed part-way.
const EVERYWHERE = Object.freeze({ x0: -Infinity, y0: -Infinity, x1: Infinity, y1: Infinity });
// Ink of glyphs can stand a little past what the font reports (hinting, antialiasing).
const GLYPH_SLACK_EM = 0.15;

const allFinite = (...v) => v.every(Number.isFinite);
const emptyBox = () => ({ x0: Infinity, y0: Infinity, x1: -Infinity, y1: -Infinity });
const boxIsEmpty = (b) => !(b.x0 <= b.x1 && b.y0 <= b.y1);

// Ink extents of a text placed at (0, 0), by font, alignment, baseline and text.
const inkCache = new KeptMap(20000);

function textInk(font, align, baseline, text) {
  const key = font + '\u0001' + align + '\u0001' + baseline + '\u0001' + text;
  const ink = inkCache.get(key);
  if (ink) return ink;
  const ctx = screenMeasureCtx();
  ctx.save();
  ctx.font = font;
  ctx.textAlign = align;
  ctx.textBaseline = baseline;
  const m = ctx.measureText(text);
  ctx.restore();
  const size = parseFloat(/([\d.]+)px/.exec(font)?.[1]) || 16;
  const slack = GLYPH_SLACK_EM * size;
  return inkCache.keep(key, { x0: -m.actualBoundingBoxLeft - slack, x1: m.actualBoundingBoxRight + slack, y0: -m.actualBoundingBoxAscent - slack, y1: m.actualBoundingBoxDescent + slack });
}

class BoundsSurface {
  constructor() {
    this.reset();
  }

  reset() {
    this.m = [1, 0, 0, 1, 0, 0];
    this.clipBox = null;
    this.path = emptyBox();
    this.out = emptyBox();
    this.stack = [];
    this.width = 1;
    this.lineJoin = 'miter';
    this.lineCap = 'butt';
    this.miterLimit = 10;
    this.font = '10px sans-serif';
    this.textAlign = 'start';
    this.textBaseline = 'alphabetic';
  }

  get lineWidth() { return this.width; }

  set lineWidth(v) {
    if (Number.isFinite(v) && v > 0) this.width = v;
  }

  save() {
    this.stack.push([this.m.slice(), this.clipBox, this.width, this.lineJoin, this.lineCap, this.miterLimit, this.font, this.textAlign, this.textBaseline]);
  }

  restore() {
    const s = this.stack.pop();
    if (s) [this.m, this.clipBox, this.width, this.lineJoin, this.lineCap, this.miterLimit, this.font, this.textAlign, this.textBaseline] = s;
  }

  translate(x, y) {
    if (!allFinite(x, y)) return;
    const m = this.m;
    m[4] += m[0] * x + m[2] * y;
    m[5] += m[1] * x + m[3] * y;
  }

  rotate(t) {
    if (!Number.isFinite(t)) return;
    const [a, b, c, d] = this.m;
    const cos = Math.cos(t), sin = Math.sin(t);
    this.m[0] = a * cos + c * sin;
    this.m[1] = b * cos + d * sin;
    this.m[2] = c * cos - a * sin;
    this.m[3] = d * cos - b * sin;
  }

  // Adds the point (x, y), grown by r on every side, to box b.
  grow(b, x, y, r = 0) {
    const m = this.m;
    const X = m[0] * x + m[2] * y + m[4];
    const Y = m[1] * x + m[3] * y + m[5];
    b.x0 = Math.min(b.x0, X - r); b.x1 = Math.max(b.x1, X + r);
    b.y0 = Math.min(b.y0, Y - r); b.y1 = Math.max(b.y1, Y + r);
  }

  growRect(b, x, y, w, h) {
    this.grow(b, x, y); this.grow(b, x + w, y); this.grow(b, x, y + h); this.grow(b, x + w, y + h);
  }

  // Adds box b, grown by pad, within the clip, to what was painted.
  commit(b, pad = 0) {
    if (boxIsEmpty(b)) return;
    const o = this.out;
    const c = this.clipBox;
    const x0 = Math.max(b.x0 - pad, c ? c.x0 : -Infinity), x1 = Math.min(b.x1 + pad, c ? c.x1 : Infinity);
    const y0 = Math.max(b.y0 - pad, c ? c.y0 : -Infinity), y1 = Math.min(b.y1 + pad, c ? c.y1 : Infinity);
    if (!(x0 <= x1 && y0 <= y1)) return;
    o.x0 = Math.min(o.x0, x0); o.x1 = Math.max(o.x1, x1);
    o.y0 = Math.min(o.y0, y0); o.y1 = Math.max(o.y1, y1);
  }

  // How far a stroke reaches past its path: half the width, more at square caps and miter joins.
  strokePad() {
    return (this.width / 2) * (this.lineJoin === 'miter' ? Math.max(this.miterLimit, Math.SQRT2) : Math.SQRT2);
  }

  beginPath() { this.path = emptyBox(); }
  closePath() {}
  moveTo(x, y) { if (allFinite(x, y)) this.grow(this.path, x, y); }
  lineTo(x, y) { if (allFinite(x, y)) this.grow(this.path, x, y); }
  rect(x, y, w, h) { if (allFinite(x, y, w, h)) this.growRect(this.path, x, y, w, h); }

  arc(x, y, r, start, end) {
    if (!allFinite(x, y, r, start, end)) return;
    if (r < 0) throw new RangeError('negative radius');
    this.grow(this.path, x, y, r);
  }

  ellipse(x, y, rx, ry, rot, start, end) {
    if (!allFinite(x, y, rx, ry, rot, start, end)) return;
    if (rx < 0 || ry < 0) throw new RangeError('negative radius');
    this.grow(this.path, x, y, Math.max(rx, ry));
  }

  fill() { this.commit(this.path); }
  stroke() { this.commit(this.path, this.strokePad()); }

  clip() {
    const p = this.path;
    const c = this.clipBox;
    this.clipBox = c ? { x0: Math.max(c.x0, p.x0), y0: Math.max(c.y0, p.y0), x1: Math.min(c.x1, p.x1), y1: Math.min(c.y1, p.y1) } : { ...p };
  }

  fillRect(x, y, w, h) {
    if (!allFinite(x, y, w, h)) return;
    const b = emptyBox();
    this.growRect(b, x, y, w, h);
    this.commit(b);
  }

  strokeRect(x, y, w, h) {
    if (!allFinite(x, y, w, h)) return;
    const b = emptyBox();
    this.growRect(b, x, y, w, h);
    this.commit(b, this.strokePad());
  }

  drawImage(img, x, y, w, h) { this.fillRect(x, y, w, h); }
  setLineDash() {}

  fillText(text, x, y) {
    if (!allFinite(x, y)) return;
    const ink = textInk(this.font, this.textAlign, this.textBaseline, String(text));
    const b = emptyBox();
    this.growRect(b, x + ink.x0, y + ink.y0, ink.x1 - ink.x0, ink.y1 - ink.y0);
    this.commit(b);
  }

  measureText(text) {
    const ctx = screenMeasureCtx();
    ctx.save();
    ctx.font = this.font;
    const m = ctx.measureText(text);
    ctx.restore();
    return m;
  }

  // {x0, y0, x1, y1}, or null when nothing was painted.
  result() {
    return boxIsEmpty(this.out) ? null : { ...this.out };
  }
}

let boundsSurface = null;

// Where paint(surface) lands, and whether it drew some hatch wider apart than its true spacing.
// The global hatch note is left as it was.
function paintedBox(paint) {
  if (!boundsSurface) {
    boundsSurface = new BoundsSurface();
    screenContexts.add(boundsSurface);
  }
  boundsSurface.reset();
  const note = hatchClamped;
  hatchClamped = false;
  let box;
  try {
    paint(boundsSurface);
    box = boundsSurface.result();
  } catch {
    box = EVERYWHERE;
  }
  const clamped = hatchClamped;
  hatchClamped = note;
  return { box, clamped };
}
