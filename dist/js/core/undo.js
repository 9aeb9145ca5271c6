// Undo and redo. An entry is the JSON text of every page's markup with the page rotation and the
// sheet growth, so undoing a page turn or a sheet change puts the paper back under the marks.
// Picture payloads stay out: marks refer to state.assets by id, and assets outlive the page's edits.

const UNDO_LIMIT = 100;

// Pointer travel, in screen pixels, below which a press-and-release is a click, not a drag.
const DRAG_SLOP_PX = 2;

function snapPayload() {
  const doc = state.doc;
  return JSON.stringify({
    p: state.pages,
    r: (doc && doc.rotation) || 0,
    g: (doc && doc.sheetGrow) || 1,
  });
}

function snapApply(entry) {
  const snap = JSON.parse(entry);
  // Older entries are a bare pages record: they keep the current rotation and growth.
  if (!snap || typeof snap !== 'object' || !('p' in snap) || !('r' in snap)) {
    state.pages = snap || {};
    return;
  }
  state.pages = snap.p || {};
  const doc = state.doc;
  if (!doc) return;
  const r = snap.r || 0;
  const g = snap.g || 1;
  if (r === (doc.rotation || 0) && g === (doc.sheetGrow || 1)) return;
  doc.rotation = r;
  doc.sheetGrow = g;
  rebuildDisplayBitmap();
  applyZoom();
}

function pushUndo(entry) {
  state.undoStack.push(entry);
  if (state.undoStack.length > UNDO_LIMIT) state.undoStack.shift();
  state.redoStack.length = 0;
}

// Called by every edit immediately before it changes anything.
function snapshot() {
  pushUndo(snapPayload());
  updateUndoButtons();
}

function stepHistory(from, to) {
  if (!from.length) return;
  to.push(snapPayload());
  snapApply(from.pop());
  // Applying rebuilt every mark: references held by the selection are dead.
  state.selected = null;
  state.multi = [];
  setDirty(true);
  drawAnnotations();
  updateUndoButtons();
}

function undo() {
  stepHistory(state.undoStack, state.redoStack);
}

function redo() {
  stepHistory(state.redoStack, state.undoStack);
}

// True once the pointer is more than DRAG_SLOP_PX screen pixels from where it went down
// (positions in document units).
function leftDragSlop(x0, y0, x, y) {
  return Math.hypot(x - x0, y - y0) > DRAG_SLOP_PX / state.zoom;
}

// A drag's undo step is the payload taken at pointer-down. It rests on that payload rather than
// on the selection, so a drag that Escape cut short is still undoable.
function recordDragStep(payload, moved) {
  if (!moved || !payload) return;
  pushUndo(payload);
  setDirty(true);
  updateUndoButtons();
}

function updateUndoButtons() {
  const sel = state.selected;
  const multi = state.multi.length > 1 ? state.multi : [];
  const enable = (id, on) => {
    const b = $(id);
    if (b) b.disabled = !on;
  };
  enable('btnUndo', state.undoStack.length > 0);
  enable('btnRedo', state.redoStack.length > 0);
  enable('btnDelete', !!sel || multi.length > 0);
  enable('btnToFront', !!sel || multi.length > 0);
  enable('btnToBack', !!sel || multi.length > 0);
  enable('btnMatch', !!sel && !!matchClass(sel));
  enable('btnGroup', multi.length > 0 && !selGroupGid());
  enable('btnUngroup', sel ? !!sel.gid : multi.some((a) => a.gid));
}
