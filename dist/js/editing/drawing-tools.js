// Pointer handling on the markup canvas and the creating side of every drawing tool. Positions
// are document units; thresholds given in screen pixels are divided by the zoom.

const freshPointer = (x = 0, y = 0, down = false) => ({
  down, moved: false, startX: x, startY: y, mode: null, lastX: x, lastY: y,
});

let pointer = freshPointer();
let lastPastePoint = null;

const TWO_POINT_TOOLS = ['line', 'arrow', 'rect', 'ellipse', 'zone', 'area', 'dim', 'callout', 'cloud', 'calib'];
const SNAP_45_TYPES = ['line', 'arrow', 'dim', 'calib'];
const SQUARE_TYPES = ['rect', 'ellipse', 'zone', 'cloud'];

function evtPos(e) {
  const r = annoCanvas.getBoundingClientRect();
  return { x: (e.clientX - r.left) / state.zoom, y: (e.clientY - r.top) / state.zoom };
}

const toolUnit = () => state.docUnit || 1;

// `id` first and `layer` last, as every new mark is written.
function newMark(fields) {
  return { id: uid(), ...fields, layer: state.activeLayer };
}

function twoPointMark(t, x, y) {
  const u = toolUnit(), T = state.textSize, W = state.stroke;
  const m = { type: t, color: state.color, stroke: W, x1: x, y1: y, x2: x, y2: y };
  if (t === 'ellipse' && state.ellipseShade) m.shade = true;
  if (t === 'zone') Object.assign(m, { color: state.zoneColor, stroke: Math.max(2, Math.round(2 * u)) });
  if (t === 'area') Object.assign(m, { fillAlpha: state.areaAlpha / 100, stroke: Math.max(2, Math.round(2 * u)) });
  if (t === 'dim') Object.assign(m, { off: Math.round(35 * u), text: '', size: T, stroke: Math.max(2, Math.round(W * 0.75)) });
  if (t === 'callout') Object.assign(m, { text: '', size: Math.min(T, 32) });
  if (t === 'cloud') Object.assign(m, { text: '', size: Math.max(12, Math.round(T * 0.55)) });
  if (t === 'calib') Object.assign(m, { color: '#3d8bfd', stroke: Math.max(2, Math.round(2 * u)) });
  return newMark(m);
}

function freehandMark(t, x, y) {
  const alpha = (t === 'pen' ? state.penAlpha : state.highlightAlpha) / 100;
  return newMark({ type: t, color: state.color, stroke: state.stroke, points: [x, y], alpha });
}

function addMark(a) {
  snapshot();
  pageAnns().push(a);
  setDirty(true);
}

function placeCount(p) {
  const box = $('countCategory');
  const cat = box ? box.value.trim() : '';
  if (!cat) {
    // After the press, whose default would take the focus back from the box.
    if (box) setTimeout(() => { box.focus(); box.select(); }, 0);
    toast('Type what you are counting in the box above, then click each one', 4500);
    return;
  }
  addMark(newMark({
    type: 'count', x: p.x, y: p.y, cat, num: nextCountNum(cat),
    size: Math.max(10, Math.round(state.textSize * 0.34)), color: countColourFor(cat), stroke: 2,
  }));
  drawAnnotations();
  updateCountTally();
}

function placePin(p) {
  const T = state.textSize;
  const r = Math.max(12, Math.round(T * 0.5));
  const pin = newMark({
    type: 'pin', x: p.x, y: p.y, num: nextPinNum(), comment: '', status: 'open', size: r, tsize: T, color: '#e53935', stroke: 2,
  });
  addMark(pin);
  drawAnnotations();
  openTextEntry(p.x + r + 6, p.y - T * 0.7, pin);
}

function placeStamp(p) {
  const preset = state.stampPreset;
  const date = fmtDate();
  addMark(newMark({
    type: 'stamp', x: p.x, y: p.y, label: preset.label, color: preset.color,
    size: Math.max(20, Math.round(state.textSize * 0.9)), stroke: 3,
    meta: state.initials ? `${state.initials} · ${date}` : date,
  }));
  drawAnnotations();
}

function onCanvasDown(e) {
  if (e.button !== 0 || !state.doc) return;
  commitTextEntry();
  annoCanvas.setPointerCapture(e.pointerId);
  const p = evtPos(e);
  pointer = freshPointer(p.x, p.y, true);
  const t = state.tool;
  const once = (fn) => { pointer.down = false; fn(p); };
  if (MARQUEE_TOOLS.includes(t)) {
    pointer.mode = 'marquee';
    state.marquee = { x1: p.x, y1: p.y, x2: p.x, y2: p.y };
    drawAnnotations();
  } else if (POLY_TOOLS.includes(t)) {
    once(polyClick);
    drawAnnotations();
  } else if (t === 'count') once(placeCount);
  else if (t === 'pin') once(placePin);
  else if (t === 'stamp') once(placeStamp);
  else if (t === 'select') selectDown(e, p);
  else if (t === 'text') once(() => openTextEntry(p.x, p.y));
  else if (t === 'pen' || t === 'highlight') {
    state.drawing = freehandMark(t, p.x, p.y);
    pointer.mode = 'draw';
  } else if (TWO_POINT_TOOLS.includes(t)) {
    state.drawing = twoPointMark(t, p.x, p.y);
    pointer.mode = 'draw';
  }
}

function dragTwoPoint(a, p, shift) {
  let { x, y } = p;
  if (shift && SNAP_45_TYPES.includes(a.type)) {
    const len = Math.hypot(x - a.x1, y - a.y1);
    const step = Math.PI / 4;
    const ang = Math.round(Math.atan2(y - a.y1, x - a.x1) / step) * step;
    x = a.x1 + len * Math.cos(ang);
    y = a.y1 + len * Math.sin(ang);
  } else if (shift && SQUARE_TYPES.includes(a.type)) {
    const s = Math.max(Math.abs(x - a.x1), Math.abs(y - a.y1));
    x = a.x1 + (x >= a.x1 ? s : -s);
    y = a.y1 + (y >= a.y1 ? s : -s);
  }
  a.x2 = x;
  a.y2 = y;
}

function dragFreehand(a, p) {
  const n = a.points.length;
  if (Math.hypot(p.x - a.points[n - 2], p.y - a.points[n - 1]) > 1.2 / state.zoom) a.points.push(p.x, p.y);
}

function onCanvasMove(e) {
  const p = evtPos(e);
  if (!pointer.down) {
    lastPastePoint = p;
    if (state.polyDraft) {
      state.polyCursor = p;
      repaintOverMarks();
    }
    return;
  }
  if (pointer.mode === 'marquee') {
    if (state.marquee) { // Escape may have dropped the window part-way
      state.marquee.x2 = p.x;
      state.marquee.y2 = p.y;
      repaintOverMarks();
    }
  } else {
    if (leftDragSlop(pointer.startX, pointer.startY, p.x, p.y)) pointer.moved = true;
    if (pointer.mode === 'draw' && state.drawing) {
      if (state.drawing.points) dragFreehand(state.drawing, p);
      else dragTwoPoint(state.drawing, p, e.shiftKey);
      repaintOverMarks();
    } else if (!pointer.moved) {
      return; // a select drag changes nothing, and keeps its start, until the pointer really moves
    } else {
      selectMove(e, p);
    }
  }
  pointer.lastX = p.x;
  pointer.lastY = p.y;
}

function storeDrawnMark(a) {
  addMark(a);
  if (a.type === 'dim') {
    if (state.doc.calib && state.autoMeasure) {
      a.text = formatMeasure(Math.hypot(a.x2 - a.x1, a.y2 - a.y1));
      a.auto = true;
    } else {
      const g = dimGeom(a);
      if (g) openTextEntry(g.tx, g.ty, a);
    }
  } else if (a.type === 'callout') {
    openTextEntry(a.x2 + 6, a.y2 - 14, a);
  } else if (a.type === 'cloud') {
    openTextEntry(Math.min(a.x1, a.x2), Math.min(a.y1, a.y2) - a.size * 1.6, a);
  }
}

function finishDrawing() {
  const a = state.drawing;
  state.drawing = null;
  if (!a) return;
  if (a.type === 'calib') {
    drawAnnotations();
    const len = Math.hypot(a.x2 - a.x1, a.y2 - a.y1);
    if (len > 3) doCalibrate(len);
    return;
  }
  if (a.points || Math.hypot(a.x2 - a.x1, a.y2 - a.y1) > 3 / state.zoom) storeDrawnMark(a);
  drawAnnotations();
}

function onCanvasUp(e) {
  if (!pointer.down) return;
  pointer.down = false;
  if (pointer.mode === 'marquee' && !state.marquee) pointer.mode = null;
  else if (pointer.mode === 'marquee' && !state.marquee.select) finishWindowTool();
  else if (pointer.mode === 'draw') finishDrawing();
  else selectUp(e);
}

function initDrawingTools() {
  if (!annoCanvas) return;
  annoCanvas.addEventListener('pointerdown', onCanvasDown);
  annoCanvas.addEventListener('pointermove', onCanvasMove);
  annoCanvas.addEventListener('pointerup', onCanvasUp);
  annoCanvas.addEventListener('dblclick', onCanvasDoubleClick);
}
