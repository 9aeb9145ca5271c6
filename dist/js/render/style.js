// Fill, opacity and outline of the fillable shapes. Everything is drawn through the painter's
// surface, so the same resolution serves the screen, the raster exports and the PDF recorder.

const HATCH_BASE = 16;
const HATCH_MIN_PX = 5;
// A damaged file must never make one hatch unbounded: past this many path pieces (moves, lines,
// arcs) the spacing is widened.
const HATCH_MAX_PIECES = 100000;
const DEFAULT_FILL_ALPHA = 0.3;
// True only while a mark is painted for an export; hatches then keep their true spacing.
let exportMode = false;
// Set when a screen repaint drew some hatch wider apart than its true spacing.
let hatchClamped = false;

const DARK_EDGED = new Set(['zone', 'poly']);
const FILLED_BY_DEFAULT = new Set(['zone', 'poly', 'area', 'areapoly']);

const nonEmpty = (v) => typeof v === 'string' && v !== '';

function shapeStyle(a) {
  const shaded = a.type === 'ellipse' && !!a.shade;
  const defaultLine = DARK_EDGED.has(a.type) || shaded ? '#000000' : a.color;
  const line = nonEmpty(a.lineColor) ? a.lineColor : defaultLine;
  return {
    line,
    lineAlpha: present(a.lineAlpha) ? a.lineAlpha : 1,
    fillOn: present(a.fillOn) ? a.fillOn : FILLED_BY_DEFAULT.has(a.type) || shaded,
    fill: nonEmpty(a.fillColor) ? a.fillColor : a.color,
    fillAlpha: present(a.fillAlpha) ? a.fillAlpha : DEFAULT_FILL_ALPHA,
    hatch: nonEmpty(a.hatch) ? a.hatch : '',
    hatchColor: nonEmpty(a.hatchColor) ? a.hatchColor : line,
    hatchAlpha: present(a.hatchAlpha) ? a.hatchAlpha : 1,
  };
}

const positiveOr1 = (v) => (Number.isFinite(v) && v > 0 ? v : 1);

function hatchSpacing(a) {
  const spacing = HATCH_BASE * positiveOr1(a.hatchScale) * positiveOr1(state.docUnit);
  if (exportMode || !(state.zoom > 0) || spacing * state.zoom >= HATCH_MIN_PX) return spacing;
  hatchClamped = true;
  return HATCH_MIN_PX / state.zoom;
}

// Whether pattern lays more than HATCH_MAX_PIECES path pieces over box at spacing s; counting
// stops at the bound.
function hatchOverBound(pattern, box, s) {
  let pieces = 0;
  const over = {};
  const add = () => {
    if (++pieces > HATCH_MAX_PIECES) throw over;
  };
  try {
    pattern({ moveTo: add, lineTo: add, arc: add }, box, s);
  } catch (e) {
    if (e === over) return true;
    throw e;
  }
  return false;
}

// Widens the spacing only while this pattern really lays more than the bound over this box. The
// count is skipped where a quick estimate, above what any pattern lays, stays within it.
function boundedSpacing(pattern, s, box) {
  const estimate = (sp) => 4 * (2 * box.w / sp + 2) * (2 * box.h / sp + 2);
  if (estimate(s) <= HATCH_MAX_PIECES) return s;
  let spacing = s;
  // Only damaged values (a scale or unit near zero) come this far out on a sheet-sized box: they
  // are widened without counting first.
  while (estimate(spacing) > HATCH_MAX_PIECES * 2 ** 24) spacing *= 2;
  while (hatchOverBound(pattern, box, spacing)) spacing *= 2;
  if (spacing !== s && !exportMode) hatchClamped = true;
  return spacing;
}

// Paints fill, then hatch, of mark a; pathFn(ctx) lays down the outline path. Returns the style.
function paintInterior(ctx, a, pathFn, bbox) {
  const st = shapeStyle(a);
  if (st.fillOn) {
    ctx.save();
    ctx.globalAlpha = st.fillAlpha;
    ctx.fillStyle = st.fill;
    pathFn(ctx);
    ctx.fill();
    ctx.restore();
  }
  const pattern = st.hatch && Object.hasOwn(HATCH_DRAW, st.hatch) ? HATCH_DRAW[st.hatch] : null;
  const boxOk = bbox && [bbox.x, bbox.y, bbox.w, bbox.h].every(Number.isFinite);
  if (pattern && boxOk) {
    ctx.save();
    pathFn(ctx);
    ctx.clip();
    ctx.globalAlpha = st.hatchAlpha;
    ctx.strokeStyle = st.hatchColor;
    ctx.lineWidth = Math.max(0.6, (a.stroke || 2) * 0.42);
    ctx.lineCap = 'butt';
    ctx.setLineDash([]);
    ctx.beginPath();
    pattern(ctx, bbox, boundedSpacing(pattern, hatchSpacing(a), bbox));
    ctx.stroke();
    ctx.restore();
  }
  return st;
}

// Strokes the outline after paintInterior, at the resolved line colour and opacity.
function strokeOutline(ctx, a, st, pathFn) {
  pathFn(ctx);
  ctx.globalAlpha = st.lineAlpha;
  ctx.strokeStyle = st.line;
  ctx.lineWidth = a.stroke;
  ctx.stroke();
  ctx.globalAlpha = 1;
}

function rectBox(a) {
  return { x: Math.min(a.x1, a.x2), y: Math.min(a.y1, a.y2), w: Math.abs(a.x2 - a.x1), h: Math.abs(a.y2 - a.y1) };
}

function polyBox(points) {
  let x0 = Infinity, y0 = Infinity, x1 = -Infinity, y1 = -Infinity;
  for (let i = 0; i + 1 < points.length; i += 2) {
    x0 = Math.min(x0, points[i]); x1 = Math.max(x1, points[i]);
    y0 = Math.min(y0, points[i + 1]); y1 = Math.max(y1, points[i + 1]);
  }
  return { x: x0, y: y0, w: x1 - x0, h: y1 - y0 };
}

function polyPath(points) {
  return (ctx) => {
    ctx.beginPath();
    ctx.moveTo(points[0], points[1]);
    for (let i = 2; i + 1 < points.length; i += 2) ctx.lineTo(points[i], points[i + 1]);
    ctx.closePath();
  };
}

const RGBA_TEXTS_MAX = 1000;
const rgbaTexts = new KeptMap(RGBA_TEXTS_MAX);

// "#rgb" or "#rrggbb" with an alpha → "rgba(r,g,b,alpha)"; anything else counts as black. Texts
// are kept: counts paint one on every repaint.
function hexToRgba(hex, alpha) {
  if (typeof hex !== 'string') return rgbaText(hex, alpha);
  const byAlpha = rgbaTexts.get(hex) || rgbaTexts.keep(hex, new KeptMap(RGBA_TEXTS_MAX));
  const text = byAlpha.get(alpha);
  return text !== undefined ? text : byAlpha.keep(alpha, rgbaText(hex, alpha));
}

function rgbaText(hex, alpha) {
  let h = typeof hex === 'string' ? hex.trim().replace(/^#/, '') : '';
  if (/^[0-9a-f]{3}$/i.test(h)) h = h.replace(/./g, (d) => d + d);
  if (!/^[0-9a-f]{6}$/i.test(h)) h = '000000';
  const n = parseInt(h, 16);
  return 'rgba(' + (n >> 16) + ',' + ((n >> 8) & 255) + ',' + (n & 255) + ',' + alpha + ')';
}
