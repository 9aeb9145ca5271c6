// The colour swatches, the custom colour box and the width, text-height and opacity boxes.
// Each applies to new marks and, as one undo step, to the current selection.

// A drag in the native colour picker fires many `input` events; it is one undo step for the
// marks it started on. The gesture ends on `change`, on blur (a cancelled picker sends no
// `change`) and whenever the selection it started on is no longer the selection.
let colourGesture = null;

function selectionTargets() {
  if (state.multi.length > 1) return state.multi.slice();
  return state.selected ? [state.selected] : [];
}

function endColourGesture() {
  colourGesture = null;
}

function setColor(c) {
  if (editorOpen()) {
    document.execCommand('foreColor', false, c);
    return;
  }
  state.color = c;
  markActiveSwatch(c);
  const targets = selectionTargets();
  if (!targets.length) return;
  if (!colourGesture || !sameMarks(colourGesture.targets, targets)) snapshot();
  targets.forEach((a) => { a.color = c; });
  setDirty(true);
  drawAnnotations();
}

// Whole-number entry, `fallback` when 0 or not a number, kept within lo..hi.
function boxNumber(raw, fallback, lo, hi) {
  const v = Math.round(Number(raw));
  return Math.min(hi, Math.max(lo, v || fallback));
}

function applyStrokeBox(box) {
  const v = boxNumber(box.value, 4, 1, 60);
  box.value = v;
  state.stroke = v;
  const targets = selectionTargets().filter((a) => a.type !== 'text');
  if (!targets.length) return;
  snapshot();
  targets.forEach((a) => { a.stroke = v; });
  setDirty(true);
  drawAnnotations();
}

const SIZED_TYPES = ['text', 'dim', 'callout', 'mline', 'stamp', 'cloud'];

function applyTextSizeBox(box) {
  const v = boxNumber(box.value, 24, 8, 200);
  box.value = v;
  state.textSize = v;
  const a = state.multi.length > 1 ? null : state.selected;
  if (!a || (a.type !== 'pin' && !SIZED_TYPES.includes(a.type))) return;
  snapshot();
  if (a.type === 'pin') {
    a.tsize = v;
    a.size = Math.max(12, Math.round(v * 0.5));
  } else {
    a.size = v;
  }
  setDirty(true);
  drawAnnotations();
}

function applyOpacityBox(box) {
  const v = boxNumber(box.value, 100, 10, 100);
  box.value = v;
  const areas = selectionTargets().filter((a) => a.type === 'area' || a.type === 'areapoly');
  const one = state.multi.length > 1 ? null : state.selected;
  if (areas.length) {
    snapshot();
    areas.forEach((a) => { a.fillAlpha = v / 100; });
    state.areaAlpha = v;
  } else if (one && (one.type === 'pen' || one.type === 'highlight')) {
    snapshot();
    one.alpha = v / 100;
    if (one.type === 'pen') state.penAlpha = v;
    else state.highlightAlpha = v;
  } else {
    if (state.tool === 'highlight') state.highlightAlpha = v;
    else if (state.tool === 'area' || state.tool === 'areapoly') state.areaAlpha = v;
    else state.penAlpha = v;
    return;
  }
  setDirty(true);
  drawAnnotations();
}

function buildSwatches() {
  const row = $('swatches');
  if (!row) return;
  row.textContent = '';
  PALETTE.forEach((c) => {
    const s = document.createElement('button');
    s.type = 'button';
    s.className = 'swatch';
    s.dataset.color = c;
    s.title = c;
    s.style.background = c;
    // Pressing must not take the focus from an open text edit, so the colour reaches its selection.
    s.addEventListener('mousedown', (e) => e.preventDefault());
    s.addEventListener('click', () => setColor(c));
    row.appendChild(s);
  });
}

function initStyleBoxes() {
  buildSwatches();
  const custom = $('customColor');
  if (custom) {
    custom.addEventListener('input', () => {
      setColor(custom.value);
      colourGesture = { targets: selectionTargets() };
    });
    custom.addEventListener('change', endColourGesture);
    custom.addEventListener('blur', endColourGesture);
  }
  const boxes = { strokeWidth: applyStrokeBox, textSize: applyTextSizeBox, penAlpha: applyOpacityBox };
  Object.entries(boxes).forEach(([id, apply]) => {
    const box = $(id);
    if (box) box.addEventListener('change', () => apply(box));
  });
}
