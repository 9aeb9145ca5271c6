// Marks clicked out point by point (polygon zone, area polygon, polyline, measured route, angle)
// and the numbering of comment pins. Points are flat lists x0, y0, x1, y1, … in document units.

const DRAFT_KINDS = {
  polyzone: 'poly', areapoly: 'apoly', polyline: 'pline', measure: 'mline', angle: 'angle',
};
const DRAFT_LEAST = { poly: 3, apoly: 3, pline: 2, mline: 2, angle: 3 };

// What a click does follows the tool in hand; the mark a draft becomes follows the kind it
// started with, so switching tools part-way keeps the draft.
function polyClick(p) {
  const d = state.polyDraft;
  if (!d) {
    const kind = DRAFT_KINDS[state.tool];
    state.polyDraft = { color: kind === 'poly' ? state.zoneColor : state.color, points: [p.x, p.y], kind };
  } else if (state.tool === 'angle') {
    d.points.push(p.x, p.y);
    if (d.points.length === 6) {
      finishPoly();
      return;
    }
  } else {
    const closes = (d.kind === 'poly' || d.kind === 'apoly') && d.points.length >= 6
      && Math.hypot(p.x - d.points[0], p.y - d.points[1]) <= 10 / state.zoom;
    if (closes) {
      finishPoly();
      return;
    }
    d.points.push(p.x, p.y);
  }
  state.polyCursor = p;
}

// Drops repeats: the doubled point of a double-click and accidental second clicks.
function thinPoints(points) {
  const out = points.slice(0, 2);
  for (let i = 2; i + 1 < points.length; i += 2) {
    const lx = out[out.length - 2], ly = out[out.length - 1];
    if (Math.hypot(points[i] - lx, points[i + 1] - ly) > 2) out.push(points[i], points[i + 1]);
  }
  return out;
}

function draftMark(d, points) {
  const u = state.docUnit || 1, W = state.stroke, T = state.textSize;
  switch (d.kind) {
    case 'apoly':
      return newMark({ type: 'areapoly', color: d.color, stroke: Math.max(2, Math.round(2 * u)), points, fillAlpha: state.areaAlpha / 100 });
    case 'angle':
      return newMark({ type: 'angle', color: d.color, stroke: Math.max(2, Math.round(W * 0.8)), points: points.slice(0, 6), size: Math.max(12, Math.round(T * 0.45)) });
    case 'pline':
      return newMark({ type: 'pline', color: d.color, stroke: W, points });
    case 'mline':
      return newMark({ type: 'mline', color: d.color, stroke: Math.max(2, Math.round(W * 0.8)), points, size: Math.max(12, Math.round(T * 0.5)) });
    default:
      return newMark({ type: 'poly', color: d.color, stroke: 2, points });
  }
}

function finishPoly() {
  const d = state.polyDraft;
  state.polyDraft = null;
  state.polyCursor = null;
  if (d) {
    const points = thinPoints(d.points);
    if (points.length / 2 >= DRAFT_LEAST[d.kind]) addMark(draftMark(d, points));
  }
  drawAnnotations();
}

function nextPinNum() {
  let top = 0;
  Object.values(state.pages).forEach((list) => (list || []).forEach((a) => {
    if (a && a.type === 'pin' && Number(a.num) > top) top = Number(a.num);
  }));
  return top + 1;
}
