// Hatch patterns. Each painter adds subpaths to the current path for the box {x, y, w, h} at
// spacing s (document units) and never strokes; loops include their limits. Scatter patterns are
// seeded by position, so repaints never shimmer.

const HATCHES = [
  { key: '', label: 'None' },
  { key: 'diag', label: 'Diagonal ↗' },
  { key: 'diagback', label: 'Diagonal ↖' },
  { key: 'cross', label: 'Cross-hatch' },
  { key: 'horiz', label: 'Horizontal' },
  { key: 'vert', label: 'Vertical' },
  { key: 'grid', label: 'Grid' },
  { key: 'dots', label: 'Dots' },
  { key: 'stipple', label: 'Dense stipple' },
  { key: 'brick', label: 'Brick' },
  { key: 'concrete', label: 'Concrete' },
  { key: 'earth', label: 'Earth' },
  { key: 'gravel', label: 'Gravel' },
  { key: 'insul', label: 'Insulation' },
];

// Patterns scattered by position: a moved mark shows a different scatter.
const SCATTERED_HATCHES = new Set(['concrete', 'gravel']);

// A number in [0, 1) fixed by the two coordinates.
function hashRand(x, y) {
  let h = Math.imul(x | 0, 374761393) ^ Math.imul(y | 0, 668265263);
  h = Math.imul(h ^ (h >>> 13), 1274126177);
  h ^= h >>> 16;
  return (h >>> 0) / 4294967296;
}

// Calls fn(v, k) for v = from, from + step, … while v ≤ to (by index, so no drift accumulates).
function steps(from, to, step, fn) {
  for (let k = 0, v = from; v <= to; k++, v = from + k * step) fn(v, k);
}

function segment(c, x1, y1, x2, y2) {
  c.moveTo(x1, y1);
  c.lineTo(x2, y2);
}

function circle(c, cx, cy, r) {
  c.moveTo(cx + r, cy);
  c.arc(cx, cy, r, 0, TURN);
}

function lineSet(c, b, s, dir) {
  const bottom = b.y + b.h;
  steps(-b.h, b.w + b.h, s * Math.SQRT2, (o) => {
    if (dir === 1) segment(c, b.x + o, bottom, b.x + o + b.h, b.y);
    else segment(c, b.x + o, b.y, b.x + o + b.h, bottom);
  });
}

function dotField(c, b, s, r) {
  steps(b.y + s / 2, b.y + b.h, s, (cy) => steps(b.x + s / 2, b.x + b.w, s, (cx) => circle(c, cx, cy, r)));
}

function eachCell(b, s, fn) {
  steps(b.y, b.y + b.h, s, (cy) => steps(b.x, b.x + b.w, s, (cx) => fn(cx, cy)));
}

function horizLines(c, b, s) {
  steps(b.y, b.y + b.h, s, (yy) => segment(c, b.x, yy, b.x + b.w, yy));
}

function vertLines(c, b, s) {
  steps(b.x, b.x + b.w, s, (xx) => segment(c, xx, b.y, xx, b.y + b.h));
}

function brick(c, b, s) {
  const right = b.x + b.w;
  const bottom = b.y + b.h;
  steps(b.y, bottom, s, (yy, row) => {
    segment(c, b.x, yy, right, yy);
    steps(b.x + (row % 2 ? s : 0), right, 2 * s, (xx) => segment(c, xx, yy, xx, Math.min(yy + s, bottom)));
  });
}

function concrete(c, b, s) {
  dotField(c, b, s, 0.1 * s);
  eachCell(b, s, (cx, cy) => {
    const r = hashRand(cx, cy);
    if (r < 0.55) return;
    const dx = Math.cos(r * Math.PI) * 0.21 * s;
    const dy = Math.sin(r * Math.PI) * 0.21 * s;
    const mx = cx + s / 2;
    const my = cy + s / 2;
    segment(c, mx - dx, my - dy, mx + dx, my + dy);
  });
}

function earth(c, b, s) {
  const d = 2 * s;
  lineSet(c, b, d, 1);
  const right = b.x + b.w;
  const bottom = b.y + b.h;
  steps(-b.h, b.w + b.h, d, (o) => {
    const x0 = b.x + o + d / 2;
    const sx = Math.max(b.x, x0);
    const ex = Math.min(right, x0 + b.h);
    if (ex <= sx) return;
    const mx = (sx + ex) / 2;
    const my = b.y + (mx - x0);
    if (my < b.y || my > bottom) return;
    segment(c, mx - 0.35 * s, my - 0.35 * s, mx + 0.35 * s, my + 0.35 * s);
  });
}

function gravel(c, b, s) {
  eachCell(b, s, (cx, cy) => {
    const r = hashRand(cx, cy);
    const r2 = hashRand(cx + 7, cy + 13);
    const px = cx + r * s;
    const py = cy + r2 * s;
    if (px > b.x + b.w || py > b.y + b.h) return;
    circle(c, px, py, s * (0.1 + 0.16 * r));
  });
}

function insulation(c, b, s) {
  const band = 1.4 * s;
  steps(b.y, b.y + b.h, band, (yy) => {
    c.moveTo(b.x, yy + band / 2);
    steps(b.x, b.x + b.w, 0.7 * s, (xx, k) => c.lineTo(xx, k % 2 ? yy + band : yy));
  });
}

const HATCH_DRAW = {
  diag: (c, b, s) => lineSet(c, b, s, 1),
  diagback: (c, b, s) => lineSet(c, b, s, -1),
  cross: (c, b, s) => { lineSet(c, b, s, 1); lineSet(c, b, s, -1); },
  horiz: horizLines,
  vert: vertLines,
  grid: (c, b, s) => { horizLines(c, b, s); vertLines(c, b, s); },
  dots: (c, b, s) => dotField(c, b, s, 0.13 * s),
  stipple: (c, b, s) => dotField(c, b, s * 0.5, 0.09 * s),
  brick,
  concrete,
  earth,
  gravel,
  insul: insulation,
};
