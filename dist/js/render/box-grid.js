// A grid of boxes (document units) over the sheet: each cell lists the items whose box touches it,
// so the items that reach into an area are found without visiting every item. An item is any
// record with a `box` {x0, y0, x1, y1}; the grid keeps its cells on it. Boxes too large for the
// grid (a whole-sheet answer, a mark far off the sheet) are listed as reaching everywhere.

const GRID_CELL = 256;
const GRID_SPAN_MAX = 4096;
const GRID_COORD_MAX = 30000;

function makeBoxGrid() {
  return { cells: new Map(), wide: new Set(), stamp: 0 };
}

const gridCell = (v) => Math.max(-GRID_COORD_MAX, Math.min(GRID_COORD_MAX, Math.floor(v / GRID_CELL)));
const cellKey = (cx, cy) => (cx + GRID_COORD_MAX) * 65536 + cy + GRID_COORD_MAX;

function cellSpan(b) {
  if (![b.x0, b.y0, b.x1, b.y1].every(Number.isFinite)) return null;
  const s = [gridCell(b.x0), gridCell(b.y0), gridCell(b.x1), gridCell(b.y1)];
  return (s[2] - s[0] + 1) * (s[3] - s[1] + 1) > GRID_SPAN_MAX ? null : s;
}

function gridAdd(g, item) {
  if (!item.box) return;
  const s = cellSpan(item.box);
  item.cells = s || 'wide';
  if (!s) {
    g.wide.add(item);
    return;
  }
  for (let cx = s[0]; cx <= s[2]; cx++) {
    for (let cy = s[1]; cy <= s[3]; cy++) {
      const k = cellKey(cx, cy);
      const list = g.cells.get(k);
      if (list) list.push(item);
      else g.cells.set(k, [item]);
    }
  }
}

function gridRemove(g, item) {
  const s = item.cells;
  item.cells = null;
  if (!s) return;
  if (s === 'wide') {
    g.wide.delete(item);
    return;
  }
  for (let cx = s[0]; cx <= s[2]; cx++) {
    for (let cy = s[1]; cy <= s[3]; cy++) {
      const list = g.cells.get(cellKey(cx, cy));
      const i = list ? list.indexOf(item) : -1;
      if (i >= 0) list.splice(i, 1);
    }
  }
}

const boxesMeet = (a, b) => a.x0 <= b.x1 && b.x0 <= a.x1 && a.y0 <= b.y1 && b.y0 <= a.y1;

// Adds to `out` every item whose box meets one of `areas`, each once.
function gridQuery(g, areas, out) {
  const stamp = ++g.stamp;
  const take = (item, area) => {
    if (item.seen === stamp || !boxesMeet(item.box, area)) return;
    item.seen = stamp;
    out.push(item);
  };
  for (const area of areas) {
    for (const item of g.wide) take(item, area);
    const s = cellSpan(area);
    if (!s) {
      for (const list of g.cells.values()) for (const item of list) take(item, area);
      continue;
    }
    for (let cx = s[0]; cx <= s[2]; cx++) {
      for (let cy = s[1]; cy <= s[3]; cy++) {
        const list = g.cells.get(cellKey(cx, cy));
        if (list) for (const item of list) take(item, area);
      }
    }
  }
  return out;
}
