// Measurement texts and labels. Calibration {scale, unit} is real units per document unit.

const LABEL_PLATE = 'rgba(255,255,255,.93)';
const numberFormats = new Map();

// A number in the user's locale with at most the given decimals. Labels are written on every
// repaint and formatting is slow, so formatters and their texts are kept.
function localeNumber(v, decimals) {
  let f = numberFormats.get(decimals);
  if (!f) {
    f = { format: new Intl.NumberFormat(undefined, { maximumFractionDigits: decimals }), texts: new KeptMap(20000) };
    numberFormats.set(decimals, f);
  }
  // A map takes -0 for 0, which formats differently.
  if (Object.is(v, -0)) return f.format.format(v);
  const text = f.texts.get(v);
  return text !== undefined ? text : f.texts.keep(v, f.format.format(v));
}

// At most 0, 1 or 2 decimals by the number's size.
function formatReal(v) {
  return localeNumber(v, v >= 100 ? 0 : v >= 10 ? 1 : 2);
}

function docCalib() {
  const c = state.doc && state.doc.calib;
  return c && Number.isFinite(c.scale) ? c : null;
}

function formatMeasure(length) {
  const c = docCalib();
  if (!c) return '';
  return formatReal(length * c.scale) + ' ' + c.unit;
}

function formatArea(px2) {
  const c = docCalib();
  if (!c) return '';
  let v = px2 * c.scale * c.scale;
  let unit = c.unit;
  if (unit === 'mm') { v /= 1e6; unit = 'm'; }
  else if (unit === 'cm') { v /= 1e4; unit = 'm'; }
  return formatReal(v) + ' ' + unit + '²';
}

function areaLabel(px2) {
  return formatArea(px2) || localeNumber(Math.round(px2), 0) + ' px²';
}

function polyAreaPx(points) {
  let sum = 0;
  const n = Math.floor(points.length / 2);
  for (let i = 0; i < n; i++) {
    const j = (i + 1) % n;
    sum += points[2 * i] * points[2 * j + 1] - points[2 * j] * points[2 * i + 1];
  }
  return Math.abs(sum) / 2;
}

// A label centred on (cx, cy) on a white plate.
function drawCenterLabel(ctx, label, cx, cy, size) {
  ctx.save();
  const font = fontText(size, 600);
  ctx.font = font;
  const w = setFontWidth(ctx, font, label);
  ctx.fillStyle = LABEL_PLATE;
  ctx.fillRect(cx - w / 2 - 4, cy - 0.65 * size - 3, w + 8, 1.3 * size + 6);
  ctx.fillStyle = '#111';
  ctx.textAlign = 'center';
  ctx.textBaseline = 'middle';
  ctx.fillText(label, cx, cy);
  ctx.restore();
}
