// The one repaint of the markup canvas: marks, the mark being drawn, the selection looks and the
// drafts, all in document units under one scale transform.

const SELECT_BLUE = '#3d8bfd';
// Damaged marks already reported, so a repaint on every pointer move does not flood the console.
const reportedDamage = new Set();

function layerVisible(a) {
  if (!a.layer) return true;
  const layer = state.layers.find((l) => l.name === a.layer);
  return !layer || !!layer.visible;
}

// layerVisible for a walk over many marks: the layer list is read once.
function layerVisibility() {
  const hidden = new Set();
  const named = new Set();
  for (const l of state.layers) {
    if (!named.has(l.name) && !l.visible) hidden.add(l.name);
    named.add(l.name);
  }
  return hidden.size ? (a) => !a.layer || !hidden.has(a.layer) : () => true;
}

// One damaged mark must never blank the rest of the repaint.
function paintGuarded(ctx, a) {
  try {
    drawAnn(ctx, a);
  } catch (e) {
    const key = a && a.id ? a.id : a;
    if (!reportedDamage.has(key)) {
      reportedDamage.add(key);
      console.warn('A damaged mark was skipped', a && a.id, e);
    }
  }
}

function paintMarks(ctx, marks, visible = layerVisibility()) {
  const surface = stateSurface(ctx);
  try {
    for (const a of marks) if (visible(a)) paintGuarded(surface, a);
  } finally {
    surface.end();
  }
}

function clearToDocUnits(ctx, canvas, rs) {
  ctx.setTransform(1, 0, 0, 1, 0, 0);
  ctx.clearRect(0, 0, canvas.width, canvas.height);
  ctx.setTransform(rs, 0, 0, rs, 0, 0);
}

// A pass over the marks starts with no hatch clamped and no text measured in fonts since changed.
function startMarksPass() {
  hatchClamped = false;
  dropStaleText();
}

// While a document opens, its steps ask for repaints before its markup, layers and pictures are
// all in place: once it has replaced the document that was live, they are held and made once when
// it is open. The document it replaces repaints as usual while the new one loads.
let repaintsHeld = 0;
let repaintsHeldFrom = null;
let repaintOwed = false;

async function withRepaintsHeld(fn) {
  if (!repaintsHeld++) repaintsHeldFrom = state.doc;
  try {
    return await fn();
  } finally {
    if (--repaintsHeld === 0) {
      repaintsHeldFrom = null;
      if (repaintOwed) {
        repaintOwed = false;
        repaintAll();
      }
    }
  }
}

// True when this repaint is held (and owed).
function repaintHeld() {
  if (!repaintsHeld || state.doc === repaintsHeldFrom) return false;
  repaintOwed = true;
  return true;
}

// The repaint after any change: only the area where the marks or the looks over them changed
// when that can be bounded, else the whole canvas.
function drawAnnotations() {
  if (!annoCtx || repaintHeld()) return;
  dropKeptMarks();
  if (!repaintChangedArea()) repaintAll();
}

// Clears and repaints the whole markup canvas, as after a zoom, a page turn or a layer switch.
function repaintAll() {
  if (!annoCtx || repaintHeld()) return;
  dropKeptMarks();
  clearToDocUnits(annoCtx, annoCanvas, renderScale());
  startMarksPass();
  paintMarks(annoCtx, pageAnns());
  recordShown();
  paintOverMarks();
}

// What is painted over the marks: the mark being drawn, the selection looks and the drafts.
function paintLooks(ctx) {
  if (state.drawing) paintGuarded(ctx, state.drawing);
  if (state.selected && layerVisible(state.selected)) drawSelection(ctx, state.selected);
  drawMultiSelection(ctx);
  if (state.polyDraft) drawPolyDraft(ctx, state.polyDraft, state.polyCursor);
  if (state.marquee) drawMarquee(ctx, state.marquee);
}

// Paints the looks over the marks (unless `paint` is false: already painted), records where they
// landed (`box` when already known) and refreshes the panels that follow the selection.
function paintOverMarks(box, paint = true) {
  if (paint) paintLooks(annoCtx);
  recordLooks(box !== undefined ? box : paintedBox(paintLooks).box);
  syncEllipseShadeBtn();
  syncShapeStyleBar();
  renderProps();
  const note = $('hatchClampNote');
  if (note) note.style.display = hatchClamped ? '' : 'none';
}

function drawMultiSelection(ctx) {
  const members = state.multi.filter(layerVisible);
  if (members.length < 2) return;
  const z = state.zoom;
  ctx.save();
  ctx.strokeStyle = SELECT_BLUE;
  ctx.lineWidth = 1.5 / z;
  if (!selGroupGid()) {
    ctx.setLineDash([5 / z, 3 / z]);
    for (const m of members) {
      const b = annBBoxWorld(m);
      if (b) ctx.strokeRect(b.x - 2, b.y - 2, b.w + 4, b.h + 4);
    }
  } else {
    const box = groupOutlineBox(members);
    if (box) {
      ctx.strokeRect(box.x, box.y, box.w, box.h);
      if (!groupBlocker(members)) {
        const half = 4.5 / z;
        ctx.fillStyle = '#ffffff';
        for (const h of groupHandles(box)) {
          ctx.fillRect(h.x - half, h.y - half, 2 * half, 2 * half);
          ctx.strokeRect(h.x - half, h.y - half, 2 * half, 2 * half);
        }
      }
    }
  }
  ctx.restore();
}

function draftLength(pts, cursor) {
  let total = routeLength(pts);
  const n = pts.length;
  if (cursor && n >= 2) total += Math.hypot(cursor.x - pts[n - 2], cursor.y - pts[n - 1]);
  return total;
}

// The polygon, route, polyline or angle being clicked out, running on to the pointer.
function drawPolyDraft(ctx, draft, cursor) {
  const pts = draft.points || [];
  if (pts.length < 2) return;
  const z = state.zoom;
  ctx.save();
  ctx.beginPath();
  ctx.moveTo(pts[0], pts[1]);
  for (let i = 2; i + 1 < pts.length; i += 2) ctx.lineTo(pts[i], pts[i + 1]);
  if (cursor) ctx.lineTo(cursor.x, cursor.y);
  ctx.strokeStyle = draft.color;
  ctx.lineCap = 'round';
  ctx.lineJoin = 'round';
  if (draft.kind === 'pline' || draft.kind === 'angle') {
    ctx.lineWidth = state.stroke;
    ctx.stroke();
  } else if (draft.kind === 'mline') {
    ctx.lineWidth = 3;
    ctx.stroke();
    if (cursor) {
      const total = draftLength(pts, cursor);
      const label = docCalib() ? formatMeasure(total) : Math.round(total) + ' px';
      drawCenterLabel(ctx, label, cursor.x + 40, cursor.y - 20, 20);
    }
  } else {
    const zone = draft.kind === 'poly';
    ctx.lineWidth = 2;
    ctx.strokeStyle = zone ? '#000000' : draft.color;
    if (pts.length >= 4) {
      ctx.closePath();
      ctx.fillStyle = hexToRgba(draft.color, zone ? 0.22 : state.areaAlpha / 100);
      ctx.fill();
    }
    ctx.stroke();
    ctx.beginPath();
    ctx.arc(pts[0], pts[1], 6 / z, 0, TURN);
    ctx.fillStyle = '#ffffff';
    ctx.fill();
    ctx.strokeStyle = SELECT_BLUE;
    ctx.lineWidth = 1.5 / z;
    ctx.stroke();
  }
  ctx.restore();
}

function drawMarquee(ctx, m) {
  const z = state.zoom;
  const x = Math.min(m.x1, m.x2);
  const y = Math.min(m.y1, m.y2);
  const w = Math.abs(m.x2 - m.x1);
  const h = Math.abs(m.y2 - m.y1);
  const crossing = m.select && m.x2 < m.x1;
  ctx.save();
  ctx.fillStyle = crossing ? 'rgba(67,160,71,.13)' : 'rgba(61,139,253,.15)';
  ctx.strokeStyle = crossing ? '#43a047' : SELECT_BLUE;
  ctx.lineWidth = 1.5 / z;
  ctx.setLineDash(m.select && !crossing ? [] : [6 / z, 4 / z]);
  ctx.fillRect(x, y, w, h);
  ctx.strokeRect(x, y, w, h);
  ctx.restore();
}
