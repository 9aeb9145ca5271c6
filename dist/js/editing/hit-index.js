// A grid of how far each mark of the page can be hit, so a press examines only the marks whose
// reach holds the point. It rides on the record of what the canvas shows: every repaint brings
// that record up to the page's marks and forgets the entries whose marks changed, and the reach
// of an entry is found again only then. Until the record is of the page's marks as they are
// now, presses walk the whole list.

// The box {x0, y0, x1, y1} outside of which hitsAnn is false for mark a at tolerance tol; null
// when it is false everywhere. A mark whose reach cannot be found reaches everywhere, so the hit
// test still meets it.
function hitReachBox(a, tol) {
  try {
    return markReach(a, tol);
  } catch (e) {
    return { x0: -Infinity, y0: -Infinity, x1: Infinity, y1: Infinity };
  }
}

const grownFrom = (b, pad) => ({ x0: b.x - pad, y0: b.y - pad, x1: b.x + b.w + pad, y1: b.y + b.h + pad });
const spanOf = (boxes) => boxes.reduce((u, b) => ({
  x0: Math.min(u.x0, b.x0), y0: Math.min(u.y0, b.y0), x1: Math.max(u.x1, b.x1), y1: Math.max(u.y1, b.y1),
}));

function flatPointsBox(p, pad) {
  let x0 = Infinity, y0 = Infinity, x1 = -Infinity, y1 = -Infinity;
  for (let i = 0; i + 1 < p.length; i += 2) {
    x0 = Math.min(x0, p[i]); x1 = Math.max(x1, p[i]);
    y0 = Math.min(y0, p[i + 1]); y1 = Math.max(y1, p[i + 1]);
  }
  return { x0: x0 - pad, y0: y0 - pad, x1: x1 + pad, y1: y1 + pad };
}

// A box in the mark's own frame, as the page sees it once the mark is turned.
function ownFrameReach(a, b) {
  if (!turned(a)) return b;
  const c = annCenter(a);
  const r = Math.max(...[[b.x0, b.y0], [b.x1, b.y0], [b.x0, b.y1], [b.x1, b.y1]].map(([x, y]) => Math.hypot(x - c.x, y - c.y)));
  return { x0: c.x - r, y0: c.y - r, x1: c.x + r, y1: c.y + r };
}

function markReach(a, tol) {
  const sw = Number(a.stroke) || 0;
  if (BOX_HIT_TYPES.has(a.type)) {
    const m = boxMarkReach(a, tol);
    return m.r !== undefined ? { x0: m.cx - m.r, y0: m.cy - m.r, x1: m.cx + m.r, y1: m.cy + m.r }
      : { x0: m.cx - m.rx, y0: m.cy - m.ry, x1: m.cx + m.rx, y1: m.cy + m.ry };
  }
  switch (a.type) {
    case 'count':
      return grownFrom({ x: a.x, y: a.y, w: 0, h: 0 }, sizeOf(a) + tol / 2);
    case 'pin': {
      const dot = grownFrom({ x: a.x, y: a.y, w: 0, h: 0 }, pinRadius(a) + tol / 2);
      return pinHasComment(a) ? spanOf([dot, grownFrom(annBBox(a), 0)]) : dot;
    }
    case 'stamp':
      return ownFrameReach(a, grownFrom(annBBox(a), 0));
    case 'callout':
      return spanOf([flatPointsBox([a.x1, a.y1, a.x2, a.y2], tol + sw), grownFrom(annBBox(a), 0)]);
    case 'pen': case 'highlight': case 'mline': case 'pline': case 'angle':
      return pointCountOf(a.points) > 0 ? flatPointsBox(a.points, tol + (a.type === 'highlight' ? 2 * sw : sw / 2)) : null;
    case 'poly': case 'areapoly':
      return pointCountOf(a.points) > 0 ? flatPointsBox(a.points, tol) : null;
    case 'cloud': {
      const b = cornerBox(a);
      const edge = grownFrom(b, tol + Math.max(cloudCrest(b.w), cloudCrest(b.h)));
      const plate = cloudLabelBox(a);
      return ownFrameReach(a, plate ? spanOf([edge, grownFrom(plate, 0)]) : edge);
    }
    case 'dim':
      return dimReach(a, tol, sw);
    case 'text':
      return grownFrom(annBBox(a), 0);
    default:
      return null;
  }
}

function dimReach(a, tol, sw) {
  const g = dimGeom(a);
  if (!g) return null;
  const lines = flatPointsBox([g.D1.x, g.D1.y, g.D2.x, g.D2.y, a.x1, a.y1, g.E1.x, g.E1.y, a.x2, a.y2, g.E2.x, g.E2.y], tol + sw);
  if (!a.text) return lines;
  const size = sizeOf(a);
  const r = Math.max(0.8 * size, measureOnScreen(String(a.text).split('\n')[0], size) / 2);
  return spanOf([lines, grownFrom({ x: g.tx, y: g.ty, w: 0, h: 0 }, r)]);
}

// The index for the page's marks at tolerance tol: the grid of the reaches found so far and the
// entries still without one, in page order; null when the record of what the canvas shows is not
// of these marks as they are now.
function hitIndex(marks, tol) {
  if (!shown || shown.marks !== marks || shown.entries.length !== marks.length || !sameInputs(shown.inputs, paintInputs())) return null;
  const hits = hitsAt(tol);
  const entries = shown.entries;
  const pending = [];
  for (let i = 0; i < entries.length; i++) {
    const e = entries[i];
    if (e.mark !== marks[i]) return null;
    if (!e.hit) pending.push(e);
  }
  if (pending.length) hitFill.later(0);
  return { grid: hits.grid, pending };
}

// The record's reaches, kept for one tolerance.
function hitsAt(tol) {
  if (!shown.hits || shown.hits.tol !== tol) {
    shown.hits = { tol, grid: makeBoxGrid() };
    for (const e of shown.entries) e.hit = null;
  }
  return shown.hits;
}

// Finding a reach can mean laying out a mark's text, too slow for a busy sheet in one go: reaches
// are found while the page is idle, and a press examines the marks still without one. The
// repaint's boxes come first: the first edit after opening waits on them.
const hitFill = idleSlices((until) => {
  if (!shown || !sameInputs(shown.inputs, paintInputs())) return true;
  if (boxFill.busy()) {
    hitFill.later();
    return true;
  }
  const { grid, tol } = hitsAt(hitTol());
  for (const e of shown.entries) {
    if (e.hit) continue;
    if (performance.now() > until) return false;
    e.hit = { entry: e, box: hitReachBox(e.mark, tol), cells: null };
    gridAdd(grid, e.hit);
  }
  return true;
});

// An entry's mark changed: its reach is found again.
function forgetHitReach(e) {
  if (e.hit && shown.hits) gridRemove(shown.hits.grid, e.hit);
  e.hit = null;
}

// The topmost visible mark hit among those whose reach holds the point and those with no reach
// found yet; undefined when the marks have no index.
function indexedHit(marks, x, y, tol, visible) {
  const index = hitIndex(marks, tol);
  if (!index) return undefined;
  const near = gridQuery(index.grid, [{ x0: x, y0: y, x1: x, y1: y }], []).map((item) => item.entry);
  near.sort((p, q) => q.pos - p.pos);
  const { pending } = index;
  let i = 0, j = pending.length - 1;
  while (i < near.length || j >= 0) {
    const e = j < 0 || (i < near.length && near[i].pos > pending[j].pos) ? near[i++] : pending[j--];
    if (visible(e.mark) && hitsAnn(e.mark, x, y, tol)) return e.mark;
  }
  return null;
}
