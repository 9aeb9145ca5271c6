// After an edit, an undo or a redo on a busy sheet, only the area where the page now differs from
// what the canvas shows is redrawn. `shown` records what the canvas shows: for each painted mark
// a copy as it was painted and (found when first needed) the box its paint covers and whether its
// hatch was clamped, the box of the looks over the marks, and a grid of the boxes. A repaint
// compares the page with the record; the old and new boxes of what differs make the area (in
// device pixels, widened for antialiasing), and the marks whose boxes meet it are painted again
// in page order on a spare canvas and copied into it. Anything else that changes the picture
// (zoom, page, layers, calibration) repaints in full.

// Device pixels of antialiasing and rounding round every box.
const AREA_MARGIN_PX = 2;
// More boxes than this are merged into one.
const AREA_RECTS_MAX = 12;
// Past this share of the canvas a full repaint costs about the same.
const AREA_SHARE_MAX = 0.4;
// The spare canvas an area is painted on spans the marks reaching into it; past this many device
// pixels (64 MB) a full repaint is made instead.
const AREA_SPARE_PIXELS_MAX = 16000000;

let shown = null;

// Everything besides the marks that decides the picture of the marks.
function paintInputs() {
  const doc = state.doc;
  return {
    doc,
    page: (doc && doc.page) || 1,
    canvas: [renderScale(), annoCanvas.width, annoCanvas.height].join(),
    layers: JSON.stringify(state.layers),
    hatch: [state.zoom, state.docUnit].join(),
    calib: JSON.stringify((doc && doc.calib) || null),
  };
}

const sameInputs = (a, b) => Object.keys(a).every((k) => a[k] === b[k]);

// Marks are plain data: numbers, strings, flags, lists and records.
function copyData(v) {
  if (typeof v !== 'object' || v === null) return v;
  if (Array.isArray(v)) {
    const out = new Array(v.length);
    for (let i = 0; i < v.length; i++) out[i] = copyData(v[i]);
    return out;
  }
  const out = {};
  for (const k in v) out[k] = copyData(v[k]);
  return out;
}

// True when the data of a equals copy b. Runs over every mark on every repaint, so the common
// cases (same value, lists of numbers) are taken first.
function sameData(a, b) {
  if (a === b && (typeof a !== 'object' || a === null)) return true;
  if (typeof a !== 'object' || a === null || typeof b !== 'object' || b === null) return a !== a && b !== b;
  if (Array.isArray(a)) {
    if (!Array.isArray(b) || a.length !== b.length) return false;
    for (let i = 0; i < a.length; i++) {
      const x = a[i], y = b[i];
      if (x !== y && !sameData(x, y)) return false;
    }
    return true;
  }
  if (Array.isArray(b)) return false;
  let keys = 0;
  for (const k in a) {
    keys++;
    const x = a[k], y = b[k];
    if (x !== y && !sameData(x, y)) return false;
  }
  for (const k in b) keys--;
  return keys === 0;
}

const hatched = (a) => FILLABLE.has(a.type) && typeof a.hatch === 'string' && a.hatch !== '';

function markBox(a) {
  return paintedBox((c) => drawAnn(c, a));
}

// The entry's box, found now when not yet known.
function entryBox(e) {
  if (e.box === undefined) ({ box: e.box, clamped: e.clamped } = markBox(e.copy));
  return e.box;
}

function forgetBox(e) {
  if (shown.grid) gridRemove(shown.grid, e);
  e.box = undefined;
}

// The indexes (into seq) of one longest rising run of seq.
function longestRising(seq) {
  const tails = [], tailAt = [], before = new Int32Array(seq.length);
  for (let k = 0; k < seq.length; k++) {
    let lo = 0, hi = tails.length;
    while (lo < hi) {
      const mid = (lo + hi) >> 1;
      if (tails[mid] < seq[k]) lo = mid + 1; else hi = mid;
    }
    tails[lo] = seq[k];
    tailAt[lo] = k;
    before[k] = lo > 0 ? tailAt[lo - 1] : -1;
  }
  const keep = new Uint8Array(seq.length);
  for (let k = tails.length ? tailAt[tails.length - 1] : -1; k >= 0; k = before[k]) keep[k] = 1;
  return keep;
}

// Brings the record up to the page's marks. Answers what the canvas shows where they differ
// (`gone`: copies and boxes of marks changed or removed) and the entries to paint afresh
// (`fresh`: new or changed marks, and marks that moved in the stacking order).
function matchShown(marks) {
  const prev = shown.entries;
  prev.forEach((e, i) => { e.pos = i; e.taken = false; });
  const next = new Array(marks.length);
  // The same object is looked for where it was, shifted by the marks added or removed before it,
  // and only then anywhere.
  let shift = 0;
  let byMark = null;
  for (let i = 0; i < marks.length; i++) {
    const a = marks[i];
    let e = prev[i + shift];
    if (!e || e.taken || e.mark !== a) {
      if (!byMark) byMark = new Map(prev.map((p) => [p.mark, p]));
      e = byMark.get(a);
      if (!e || e.taken) continue;
      shift = e.pos - i;
    }
    e.taken = true;
    next[i] = e;
  }
  // Marks rebuilt by an undo or a redo are new objects: they are known again by their id, mostly
  // found at the same place in the list.
  let byId = null;
  const knownById = (a, i) => {
    if (typeof a.id !== 'string') return null;
    const here = prev[i];
    if (here && !here.taken && here.copy.id === a.id) return here;
    if (!byId) {
      byId = new Map();
      for (const e of prev) if (!e.taken && typeof e.copy.id === 'string') byId.set(e.copy.id, byId.has(e.copy.id) ? null : e);
    }
    return byId.get(a.id);
  };
  const gone = [];
  const fresh = [];
  const kept = [];
  for (let i = 0; i < marks.length; i++) {
    const a = marks[i];
    let e = next[i];
    if (!e) {
      e = knownById(a, i);
      if (e && !e.taken) {
        e.taken = true;
        e.mark = a;
      } else {
        e = { mark: a, copy: copyData(a), box: undefined, clamped: false, cells: null };
        fresh.push(e);
      }
      next[i] = e;
      if (!e.taken) continue;
    }
    if (!sameData(a, e.copy)) {
      gone.push({ copy: e.copy, box: e.box });
      forgetBox(e);
      e.copy = copyData(a);
      fresh.push(e);
    } else {
      kept.push(e);
    }
  }
  for (const e of prev) {
    if (e.taken) continue;
    gone.push({ copy: e.copy, box: e.box });
    if (shown.grid) gridRemove(shown.grid, e);
  }
  // Unchanged marks that changed places in the stacking order are painted afresh where they lie.
  const order = kept.map((e) => e.pos);
  if (order.some((p, k) => k > 0 && p < order[k - 1])) {
    const keep = longestRising(order);
    kept.forEach((e, k) => { if (!keep[k]) fresh.push(e); });
  }
  next.forEach((e, i) => { e.pos = i; });
  shown.entries = next;
  return { gone, fresh };
}

// Records what a full repaint showed.
function recordShown() {
  const inputs = paintInputs();
  if (!shown || shown.inputs.doc !== inputs.doc || shown.inputs.page !== inputs.page) {
    shown = { inputs, entries: [], looks: null, grid: null };
  } else if (shown.inputs.calib !== inputs.calib) {
    // Measurement labels read differently: every box is found again.
    shown.grid = null;
    for (const e of shown.entries) e.box = undefined;
  } else if (shown.inputs.hatch !== inputs.hatch) {
    for (const e of shown.entries) if (hatched(e.copy)) forgetBox(e);
  }
  shown.inputs = inputs;
  matchShown(pageAnns());
}

// The record of mark a of the page, if it was painted.
function shownEntry(a) {
  const e = shown ? shown.entries[pageAnns().indexOf(a)] : null;
  return e && e.mark === a ? e : null;
}

// Records marks repainted where they now are by a pointer move.
function recordRepainted(marks) {
  for (const a of marks) {
    const e = shownEntry(a);
    if (!e) continue;
    forgetBox(e);
    e.copy = copyData(a);
  }
}

function recordLooks(box) {
  if (shown) shown.looks = box;
}

// Every entry has its box and sits in the grid.
function ensureGrid() {
  if (!shown.grid) {
    shown.grid = makeBoxGrid();
    for (const e of shown.entries) e.cells = null;
  }
  for (const e of shown.entries) {
    if (e.cells) continue;
    entryBox(e);
    gridAdd(shown.grid, e);
  }
}

// The device-pixel rectangle covering a box (document units), widened for antialiasing and cut
// to the canvas; null when it misses the canvas.
function deviceRect(b) {
  if (!b) return null;
  const rs = renderScale();
  const x0 = Math.max(0, Math.floor(b.x0 * rs) - AREA_MARGIN_PX), x1 = Math.min(annoCanvas.width, Math.ceil(b.x1 * rs) + AREA_MARGIN_PX);
  const y0 = Math.max(0, Math.floor(b.y0 * rs) - AREA_MARGIN_PX), y1 = Math.min(annoCanvas.height, Math.ceil(b.y1 * rs) + AREA_MARGIN_PX);
  return x0 < x1 && y0 < y1 ? { x0, y0, x1, y1 } : null;
}

const rectUnion = (u, r) => ({ x0: Math.min(u.x0, r.x0), y0: Math.min(u.y0, r.y0), x1: Math.max(u.x1, r.x1), y1: Math.max(u.y1, r.y1) });
const rectArea = (r) => (r.x1 - r.x0) * (r.y1 - r.y0);

// Rectangles that overlap are merged, so the marks where they meet are painted once; the merge
// is kept only while it adds little area that neither covered.
function mergeOverlapping(rects) {
  const out = [];
  for (let r of rects) {
    for (let i = 0; i < out.length; i++) {
      const u = rectUnion(out[i], r);
      if (!boxesMeet(out[i], r) || rectArea(u) > 1.5 * (rectArea(out[i]) + rectArea(r))) continue;
      r = u;
      out.splice(i, 1);
      i = -1;
    }
    out.push(r);
  }
  return out;
}

// The rectangles to repaint for the boxes, or null when they cover too much of the canvas to be
// worth it.
function repaintRects(boxes) {
  let rects = mergeOverlapping(boxes.map(deviceRect).filter(Boolean));
  if (rects.length > AREA_RECTS_MAX) rects = [rects.reduce(rectUnion)];
  const area = rects.reduce((s, r) => s + rectArea(r), 0);
  return area > AREA_SHARE_MAX * annoCanvas.width * annoCanvas.height ? null : rects;
}

// Repaints only where the page differs from what the canvas shows; false when that cannot be
// bounded (the caller then repaints in full).
function repaintChangedArea() {
  if (!shown || !sameInputs(shown.inputs, paintInputs())) return false;
  // Every repaint leaves the canvas scaled to document units (kept in single precision); a canvas
  // resized since was cleared and reset.
  if (Math.abs(annoCtx.getTransform().a / renderScale() - 1) > 1e-6) return false;
  const { gone, fresh } = matchShown(pageAnns());
  const looks = paintedBox(paintLooks);
  const boxes = [shown.looks, looks.box];
  for (const g of gone) boxes.push(g.box !== undefined ? g.box : markBox(g.copy).box);
  for (const e of fresh) boxes.push(entryBox(e));
  const rects = repaintRects(boxes);
  if (!rects) return false;
  ensureGrid();
  const visible = layerVisibility();
  const plans = rects.map((r) => planArea(r, looks.box, visible));
  if (plans.some((p) => rectArea(p.span) > AREA_SPARE_PIXELS_MAX)) return false;
  let clamped = false;
  for (const e of shown.entries) if (e.clamped && visible(e.mark)) clamped = true;
  startMarksPass();
  for (const p of plans) repaintArea(p);
  hatchClamped = clamped;
  annoCtx.setTransform(renderScale(), 0, 0, renderScale(), 0, 0);
  paintOverMarks(looks.box, false);
  return true;
}

// The visible marks reaching into device rectangle r, in page order, and the span of the spare
// canvas they are painted on: all that it paints, cut only where the screen canvas ends, because
// a path cut by a canvas edge antialiases a little differently from one drawn whole.
function planArea(r, looks, visible) {
  const rs = renderScale();
  const area = { x0: r.x0 / rs, y0: r.y0 / rs, x1: r.x1 / rs, y1: r.y1 / rs };
  const reaching = gridQuery(shown.grid, [area], []).filter((e) => visible(e.mark)).sort((p, q) => p.pos - q.pos);
  const span = [looks, ...reaching.map((e) => e.box)].map(deviceRect).filter(Boolean).reduce(rectUnion, r);
  return { r, reaching, span };
}

// A spare canvas on which areas are painted before they are copied to the screen.
let areaCanvas = null;

// Sized exactly: its edges must fall where the screen canvas ends or beyond all it paints.
function areaContext(w, h) {
  if (!areaCanvas) {
    areaCanvas = document.createElement('canvas');
    screenContexts.add(areaCanvas.getContext('2d'));
  }
  const ctx = areaCanvas.getContext('2d');
  if (areaCanvas.width !== w || areaCanvas.height !== h) {
    areaCanvas.width = w;
    areaCanvas.height = h;
  } else {
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.clearRect(0, 0, w, h);
  }
  return ctx;
}

// Paints the marks reaching into an area and the looks over them on the spare canvas, and puts
// the area on the screen in place of what was there.
function repaintArea({ r, reaching, span }) {
  const rs = renderScale();
  const ctx = areaContext(span.x1 - span.x0, span.y1 - span.y0);
  ctx.setTransform(rs, 0, 0, rs, -span.x0, -span.y0);
  for (const e of reaching) paintGuarded(ctx, e.mark);
  paintLooks(ctx);
  const w = r.x1 - r.x0, h = r.y1 - r.y0;
  annoCtx.setTransform(1, 0, 0, 1, 0, 0);
  annoCtx.clearRect(r.x0, r.y0, w, h);
  annoCtx.drawImage(areaCanvas, r.x0 - span.x0, r.y0 - span.y0, w, h, r.x0, r.y0, w, h);
}
