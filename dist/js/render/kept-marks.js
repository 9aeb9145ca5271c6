// Pointer moves on a busy sheet: while a gesture changes at most one mark, the marks under it (and,
// when one mark is dragged, the marks over it) are kept as painted in spare canvases and copied,
// instead of painting every mark on every move. Any full repaint drops them, since the marks may
// have changed; between gestures they hold no memory.

// Two spare canvases of this many device pixels cost about 128 MB; past it, moves repaint in full.
const KEPT_PIXELS_MAX = 32000000;
let keptMarks = null;
const keptContexts = new WeakSet();

function isScreenContext(ctx) {
  return ctx === annoCtx || keptContexts.has(ctx);
}

function dropKeptMarks() {
  if (!keptMarks) return;
  for (const layer of [keptMarks.under, keptMarks.over]) if (layer) layer.width = layer.height = 0;
  keptMarks = null;
}

function keptLayer(marks, rs) {
  const canvas = document.createElement('canvas');
  canvas.width = annoCanvas.width;
  canvas.height = annoCanvas.height;
  const ctx = canvas.getContext('2d');
  keptContexts.add(ctx);
  ctx.setTransform(rs, 0, 0, rs, 0, 0);
  paintMarks(ctx, marks);
  return canvas;
}

function copyLayer(layer, rs) {
  annoCtx.setTransform(1, 0, 0, 1, 0, 0);
  annoCtx.drawImage(layer, 0, 0);
  annoCtx.setTransform(rs, 0, 0, rs, 0, 0);
}

// Repaints for a pointer move that changes only `moving` (a mark of this page), or no mark at all
// (a mark being drawn, a window, a polygon's next side). Copied marks equal painted ones pixel for
// pixel; over a dragged mark, translucent marks blended as one layer may round a shade by 1 or 2.
function repaintOverMarks(moving = null) {
  if (!annoCtx) return;
  const marks = pageAnns();
  const at = moving ? marks.indexOf(moving) : -1;
  const rs = renderScale();
  const { width, height } = annoCanvas;
  if ((moving && at < 0) || width * height * (moving ? 2 : 1) > KEPT_PIXELS_MAX) {
    drawAnnotations();
    return;
  }
  const k = keptMarks;
  if (!k || k.rs !== rs || k.width !== width || k.height !== height || k.marks !== marks || k.moving !== moving) {
    dropKeptMarks();
    hatchClamped = false;
    screenWidths.clear();
    const under = keptLayer(moving ? marks.slice(0, at) : marks, rs);
    const over = moving ? keptLayer(marks.slice(at + 1), rs) : null;
    keptMarks = { rs, width, height, marks, moving, under, over, clamped: hatchClamped };
  }
  clearToDocUnits(annoCtx, annoCanvas, rs);
  copyLayer(keptMarks.under, rs);
  hatchClamped = keptMarks.clamped;
  if (moving && layerVisible(moving)) paintGuarded(annoCtx, moving);
  if (keptMarks.over) copyLayer(keptMarks.over, rs);
  paintOverMarks();
}
