// What the markup canvas shows, kept so that a repaint can find where the page now differs from
// it: for each painted mark a copy as it was painted and (found when first needed) the box its
// paint covers (paintedBox) and whether its hatch was clamped, the box of the looks over the
// marks, the inputs besides the marks that decided the picture, and a grid of the boxes. Boxes
// are document units. Every repaint brings the record up to what it painted.

let shown = null;
// Records of documents left for another, by the marks list they were last brought up to: a tab
// that comes back finds its marks' boxes known instead of finding them all again. The list goes
// with its document, so a closed tab's record goes too.
const leftShown = new WeakMap();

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
    fonts: fontsState(),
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
  forgetHitReach(e);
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
    if (e.slid || !sameData(a, e.copy)) {
      gone.push({ copy: e.copy, box: e.box });
      forgetBox(e);
      e.copy = copyData(a);
      e.slid = false;
      fresh.push(e);
    } else {
      kept.push(e);
    }
  }
  for (const e of prev) {
    if (e.taken) continue;
    gone.push({ copy: e.copy, box: e.box });
    forgetBox(e);
  }
  // Unchanged marks that changed places in the stacking order are painted afresh where they lie.
  const order = kept.map((e) => e.pos);
  if (order.some((p, k) => k > 0 && p < order[k - 1])) {
    const keep = longestRising(order);
    kept.forEach((e, k) => { if (!keep[k]) fresh.push(e); });
  }
  next.forEach((e, i) => { e.pos = i; });
  shown.entries = next;
  shown.marks = marks;
  return { gone, fresh };
}

// Records what a full repaint showed.
function recordShown() {
  const inputs = paintInputs();
  const marks = pageAnns();
  if (!shown || shown.inputs.doc !== inputs.doc || shown.inputs.page !== inputs.page) {
    if (shown && shown.inputs.doc !== inputs.doc) leftShown.set(shown.marks, shown);
    shown = takeLeftShown(marks, inputs) || { inputs, marks, entries: [], looks: null, grid: null, hits: null };
  } else if (shown.inputs.calib !== inputs.calib || shown.inputs.fonts !== inputs.fonts) {
    // Measurement labels read differently, or text measures differently: every box is found again.
    shown.grid = null;
    shown.hits = null;
    for (const e of shown.entries) e.box = undefined;
  } else if (shown.inputs.hatch !== inputs.hatch) {
    for (const e of shown.entries) if (hatched(e.copy)) forgetBox(e);
  }
  shown.inputs = inputs;
  matchShown(marks);
  boxFill.later();
  hitFill.later();
}

// The record left with these marks, when it was made under the same inputs but for its document.
function takeLeftShown(marks, inputs) {
  const left = leftShown.get(marks);
  if (!left) return null;
  leftShown.delete(marks);
  return sameInputs({ ...left.inputs, doc: inputs.doc }, inputs) ? left : null;
}

// Records the marks at these page positions repainted where they now are by a pointer move;
// `slid` marks were copied from a picture, so the next repaint paints them afresh.
function recordRepainted(positions, slid) {
  if (!shown) return;
  const marks = pageAnns();
  for (const i of positions) {
    const e = shown.entries[i], a = marks[i];
    if (!e || e.mark !== a) continue;
    forgetBox(e);
    e.copy = copyData(a);
    e.slid = slid;
  }
}

function recordLooks(box) {
  if (shown) shown.looks = box;
}

// Puts entries into the grid, finding their boxes, until every one is in (true) or the clock
// passes `until` (false).
function fillGrid(until) {
  if (!shown.grid) {
    shown.grid = makeBoxGrid();
    for (const e of shown.entries) e.cells = null;
  }
  for (const e of shown.entries) {
    if (e.cells || e.box === null) continue;
    if (performance.now() > until) return false;
    entryBox(e);
    gridAdd(shown.grid, e);
  }
  return true;
}

// Every entry has its box and sits in the grid.
function ensureGrid() {
  fillGrid(Infinity);
}

// Work done a slice at a time while the page is idle: `step(until)` does what fits before the
// clock passes `until` and answers whether it is done. The first slice waits until the repaint has
// reached the screen.
const IDLE_SLICE_MS = 4;
const IDLE_FIRST_DELAY_MS = 100;

function idleSlices(step) {
  let timer = 0;
  const run = () => {
    timer = 0;
    if (!step(performance.now() + IDLE_SLICE_MS)) later(0);
  };
  const later = (delay = IDLE_FIRST_DELAY_MS) => {
    if (!timer) timer = setTimeout(run, delay);
  };
  return { later, busy: () => timer !== 0 };
}

// Boxes are found while the page is idle after a full repaint, so the first edit after opening a
// busy sheet finds them ready instead of finding them all at once.
const boxFill = idleSlices((until) => !shown || !annoCanvas || !sameInputs(shown.inputs, paintInputs()) || fillGrid(until));
