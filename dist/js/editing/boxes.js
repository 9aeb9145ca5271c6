// How far each mark extends and where its grab handles are, in document units and in the mark's
// own unrotated frame. The boxes mirror what the painter draws, so a mark is grabbed where it
// shows. Text widths come from the screen's markup context, as the painter measures them.

const ROT_GRIP_GAP = 26; // screen pixels between a mark's top edge and its rotate grip

function measureOnScreen(text, size, weight) {
  return textWidth(screenMeasureCtx(), fontText(size, weight), String(text));
}

function growBox(b, pad) {
  return { x: b.x - pad, y: b.y - pad, w: b.w + 2 * pad, h: b.h + 2 * pad };
}

function cornerBox(a) {
  return { x: Math.min(a.x1, a.x2), y: Math.min(a.y1, a.y2), w: Math.abs(a.x2 - a.x1), h: Math.abs(a.y2 - a.y1) };
}

function extremesBox(pts) {
  let x0 = Infinity, y0 = Infinity, x1 = -Infinity, y1 = -Infinity;
  for (const [x, y] of pts) {
    x0 = Math.min(x0, x); y0 = Math.min(y0, y); x1 = Math.max(x1, x); y1 = Math.max(y1, y);
  }
  return { x: x0, y: y0, w: x1 - x0, h: y1 - y0 };
}

function pointPairs(points) {
  const out = [];
  const p = Array.isArray(points) ? points : [];
  for (let i = 0; i + 1 < p.length; i += 2) out.push([p[i], p[i + 1]]);
  return out;
}

// The text of a pin's comment as the text engine lays it out.
function pinCommentText(a) {
  return { type: 'pin', size: pinTextSize(a), rich: a.rich, comment: a.comment, w: a.w };
}

// The comment plate of a pin, placed as the painter places it; lay is its laid-out block {w, h}.
function pinCommentBlock(a, lay = layoutText(screenMeasureCtx(), pinCommentText(a))) {
  const r = pinRadius(a);
  const size = pinTextSize(a);
  const tp = 0.3 * size;
  return { lay, tp, left: a.x + r + 1.5 * tp, top: a.y - 0.7 * size };
}

// The note of a callout, placed as the painter places it.
function calloutBlock(a, lay = layoutText(screenMeasureCtx(), a)) {
  const size = sizeOf(a);
  const left = a.x2 >= a.x1 ? a.x2 + 6 : a.x2 - 6 - lay.w;
  return { lay, size, left, top: a.y2 - 0.7 * size };
}

// The boxes of the text-bearing marks for a given block: the laid-out one, or any other of the
// same shape (the hit test's quick pass gives the tallest block the text could make).
function pinBox(a, lay) {
  const r = pinRadius(a);
  const e = r + 0.15 * r + 2;
  let x0 = a.x - e, y0 = a.y - e, x1 = a.x + e, y1 = a.y + e;
  if (pinHasComment(a)) {
    const { lay: block, tp, left, top } = pinCommentBlock(a, lay);
    x1 = Math.max(x1, left + block.w + tp);
    y0 = Math.min(y0, top - 0.6 * tp);
    y1 = Math.max(y1, top - 0.6 * tp + block.h + 1.2 * tp);
  }
  return { x: x0, y: y0, w: x1 - x0, h: y1 - y0 };
}

function calloutBox(a, given) {
  const { lay, left, top } = calloutBlock(a, given);
  const minX = Math.min(a.x1, left - 4), minY = Math.min(a.y1, top - 3);
  const maxX = Math.max(a.x1, left + lay.w + 4), maxY = Math.max(a.y1, top + lay.h + 3);
  return { x: minX - 4, y: minY - 4, w: maxX - minX + 8, h: maxY - minY + 8 };
}

function textNoteBox(a, lay = layoutText(screenMeasureCtx(), a)) {
  const w = Number(a.w) > lay.w ? Number(a.w) : lay.w;
  return { x: a.x - 2, y: a.y - 2, w: w + 4, h: lay.h + 4 };
}

function pointListBox(a) {
  const pts = pointPairs(a.points);
  if (!pts.length) return null;
  const b = extremesBox(pts);
  let x0 = b.x, y0 = b.y, x1 = b.x + b.w, y1 = b.y + b.h;
  if (a.type === 'mline' && pts.length >= 2) {
    const total = routeLength(a.points);
    const label = formatMeasure(total) || `${Math.round(total)} px`;
    const size = sizeOf(a);
    const [lx, ly] = pts[pts.length - 1];
    const left = lx + 10, top = ly - 0.6 * size;
    x1 = Math.max(x1, left + measureOnScreen(label, size, 600) + 4);
    y0 = Math.min(y0, top - 3);
    y1 = Math.max(y1, top + 1.2 * size + 3);
  }
  const sw = Number(a.stroke) || 0;
  const pad = a.type === 'highlight' ? 2 * sw + 2 : sw / 2 + 2;
  return growBox({ x: x0, y: y0, w: x1 - x0, h: y1 - y0 }, pad);
}

function annBBox(a) {
  const sw = Number(a.stroke) || 0;
  switch (a.type) {
    case 'count': {
      const r = sizeOf(a) + 2;
      return { x: a.x - r, y: a.y - r, w: 2 * r, h: 2 * r };
    }
    case 'pin':
      return pinBox(a);
    case 'cloud': {
      const b = growBox(cornerBox(a), sw / 2 + 4);
      const lb = cloudLabelBox(a);
      if (!lb) return b;
      const p = growBox(lb, 2);
      const x0 = Math.min(b.x, p.x), y0 = Math.min(b.y, p.y);
      return { x: x0, y: y0, w: Math.max(b.x + b.w, p.x + p.w) - x0, h: Math.max(b.y + b.h, p.y + p.h) - y0 };
    }
    case 'stamp':
      return growBox(stampBox(a), 4);
    case 'callout':
      return calloutBox(a);
    case 'pen': case 'highlight': case 'poly': case 'areapoly': case 'mline': case 'pline': case 'angle':
      return pointListBox(a);
    case 'text':
      return textNoteBox(a);
    case 'dim': {
      const pts = [[a.x1, a.y1], [a.x2, a.y2]];
      const g = dimGeom(a);
      if (g) pts.push([g.D1.x, g.D1.y], [g.D2.x, g.D2.y], [g.tx, g.ty]);
      return growBox(extremesBox(pts), 0.8 * sizeOf(a));
    }
    case 'line': case 'arrow': case 'rect': case 'ellipse': case 'zone': case 'area': case 'image':
      return growBox(cornerBox(a), sw / 2 + 4);
    default:
      return null;
  }
}

function cornerHandles(a) {
  return [
    { id: 'p1', x: a.x1, y: a.y1 }, { id: 'p2', x: a.x2, y: a.y2 },
    { id: 'p3', x: a.x1, y: a.y2 }, { id: 'p4', x: a.x2, y: a.y1 },
  ];
}

function annHandlesLocal(a) {
  const gap = ROT_GRIP_GAP / state.zoom;
  switch (a.type) {
    case 'line': case 'arrow': case 'callout':
      return [{ id: 'p1', x: a.x1, y: a.y1 }, { id: 'p2', x: a.x2, y: a.y2 }];
    case 'rect': case 'ellipse': case 'zone': case 'cloud': case 'image':
      return [...cornerHandles(a), { id: 'rot', x: (a.x1 + a.x2) / 2, y: Math.min(a.y1, a.y2) - gap, grip: true }];
    case 'area':
      return cornerHandles(a);
    case 'stamp': {
      const b = stampBox(a);
      return [
        { id: 's1', x: b.x, y: b.y }, { id: 's2', x: b.x + b.w, y: b.y },
        { id: 's3', x: b.x, y: b.y + b.h }, { id: 's4', x: b.x + b.w, y: b.y + b.h },
        { id: 'rot', x: a.x, y: b.y - gap, grip: true },
      ];
    }
    case 'pin': {
      const r = pinRadius(a);
      return [
        { id: 'n1', x: a.x - r, y: a.y - r }, { id: 'n2', x: a.x + r, y: a.y - r },
        { id: 'n3', x: a.x - r, y: a.y + r }, { id: 'n4', x: a.x + r, y: a.y + r },
      ];
    }
    case 'text': {
      const b = annBBox(a);
      if (!b) return [];
      return [
        { id: 'w1', x: b.x, y: b.y }, { id: 'w2', x: b.x + b.w, y: b.y },
        { id: 'w3', x: b.x, y: b.y + b.h }, { id: 'w4', x: b.x + b.w, y: b.y + b.h },
      ];
    }
    case 'dim': {
      const hs = [{ id: 'p1', x: a.x1, y: a.y1 }, { id: 'p2', x: a.x2, y: a.y2 }];
      const g = dimGeom(a);
      if (g) {
        hs.push({ id: 'd1', x: g.D1.x, y: g.D1.y }, { id: 'd2', x: g.D2.x, y: g.D2.y },
          { id: 'off', x: g.mid.x, y: g.mid.y }, { id: 'e1', x: g.E1.x, y: g.E1.y }, { id: 'e2', x: g.E2.x, y: g.E2.y });
      }
      return hs;
    }
    case 'poly': case 'areapoly': case 'mline': case 'pline': case 'angle':
      return pointPairs(a.points).map(([x, y], i) => ({ id: `v${i}`, x, y }));
    default:
      return [];
  }
}

function annHandles(a) {
  const hs = annHandlesLocal(a);
  if (!turned(a)) return hs;
  const c = annCenter(a);
  return hs.map((h) => ({ ...h, ...rotPt(h.x, h.y, c.x, c.y, Number(a.rot)) }));
}

function aspectOf(a) {
  if (a.type === 'image') {
    const img = assetImage(a.assetId);
    const nw = img && (img.naturalWidth || img.width);
    const nh = img && (img.naturalHeight || img.height);
    if (nw > 0 && nh > 0) return nw / nh;
  }
  const w = Math.abs(a.x2 - a.x1), h = Math.abs(a.y2 - a.y1);
  return w && h ? w / h : 1;
}

const validRatio = (r) => Number.isFinite(r) && r > 0;

function keepProportion(a, id, shift, ar0) {
  const locked = a.type === 'image' && a.lockAspect !== false ? !shift : shift;
  if (!locked) return;
  const ratio = validRatio(ar0) ? ar0 : aspectOf(a);
  if (!validRatio(ratio)) return;
  const movesX1 = id === 'p1' || id === 'p3';
  const movesY1 = id === 'p1' || id === 'p4';
  const fx = movesX1 ? a.x2 : a.x1, mx = movesX1 ? a.x1 : a.x2;
  const fy = movesY1 ? a.y2 : a.y1, my = movesY1 ? a.y1 : a.y2;
  let w = Math.abs(mx - fx), h = Math.abs(my - fy);
  if (w < 1 && h < 1) return;
  if (w / ratio >= h) h = w / ratio;
  else w = h * ratio;
  const nx = fx + (mx >= fx ? w : -w);
  const ny = fy + (my >= fy ? h : -h);
  if (movesX1) a.x1 = nx; else a.x2 = nx;
  if (movesY1) a.y1 = ny; else a.y2 = ny;
}

function translateAnn(a, dx, dy) {
  if (Array.isArray(a.points)) {
    for (let i = 0; i + 1 < a.points.length; i += 2) { a.points[i] += dx; a.points[i + 1] += dy; }
  }
  if ('x1' in a) { a.x1 += dx; a.y1 += dy; a.x2 += dx; a.y2 += dy; }
  if ('x' in a) { a.x += dx; a.y += dy; }
}
