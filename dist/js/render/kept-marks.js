// Pointer moves on a busy sheet: while a gesture changes only a few marks, the marks under them and
// over them are kept as painted in spare canvases and copied, instead of painting every mark on
// every move. Any full repaint drops them, since the marks may have changed; between gestures they
// hold no memory.

// Two spare canvases of this many device pixels cost about 128 MB; past it, moves repaint in full.
const KEPT_PIXELS_MAX = 32000000;
let keptMarks = null;

function dropKeptMarks() {
  if (!keptMarks) return;
  dropSlidLayer();
  for (const layer of [keptMarks.under, keptMarks.over]) if (layer) layer.width = layer.height = 0;
  keptMarks = null;
}

function keptLayer(marks, rs) {
  const canvas = document.createElement('canvas');
  canvas.width = annoCanvas.width;
  canvas.height = annoCanvas.height;
  const ctx = canvas.getContext('2d');
  screenContexts.add(ctx);
  ctx.setTransform(rs, 0, 0, rs, 0, 0);
  paintMarks(ctx, marks);
  return canvas;
}

function copyLayer(layer, rs, dx = 0, dy = 0) {
  annoCtx.setTransform(1, 0, 0, 1, 0, 0);
  annoCtx.drawImage(layer, dx, dy);
  annoCtx.setTransform(rs, 0, 0, rs, 0, 0);
}

// The same marks, by identity, in the same order.
function sameMarks(a, b) {
  return a.length === b.length && a.every((m, i) => m === b[i]);
}

// Where the moving marks lie in the page's stacking order: [first, last, their positions], or null
// when one of them is not on the page.
function movingSpan(marks, moving) {
  if (!moving.length) return [marks.length, marks.length - 1, []];
  const wanted = new Set(moving);
  const at = [];
  marks.forEach((a, i) => {
    if (wanted.has(a)) at.push(i);
  });
  return at.length === wanted.size ? [at[0], at[at.length - 1], at] : null;
}

// Repaints for a pointer move that changes only the `moving` marks of this page (none while a
// mark is drawn, a window dragged or a polygon's next side run). The marks under the first moving
// one and over the last are copied; those between are painted. Copied marks equal painted ones
// pixel for pixel; under the upper layer, translucent marks blended as one may round a shade by 1 or 2.
// `slide` {x, y} says the move only translated the moving marks by that much (document units);
// when they lie together in the stacking order, their picture is then slid instead of painted.
function repaintOverMarks(moving = [], slide = null) {
  if (!annoCtx) return;
  const marks = pageAnns();
  const rs = renderScale();
  const { width, height } = annoCanvas;
  const k = keptMarks;
  const fits = k && k.rs === rs && k.width === width && k.height === height && k.marks === marks && sameMarks(k.moving, moving);
  if (!fits) {
    const span = movingSpan(marks, moving);
    if (!span || width * height * (moving.length ? 2 : 1) > KEPT_PIXELS_MAX) {
      drawAnnotations();
      return;
    }
    dropKeptMarks();
    startMarksPass();
    const [first, last, at] = span;
    const under = keptLayer(marks.slice(0, first), rs);
    const over = moving.length ? keptLayer(marks.slice(last + 1), rs) : null;
    keptMarks = { rs, width, height, marks, moving: moving.slice(), at, first, last, under, over, clamped: hatchClamped };
  }
  clearToDocUnits(annoCtx, annoCanvas, rs);
  copyLayer(keptMarks.under, rs);
  hatchClamped = keptMarks.clamped;
  const slid = slideMoving(marks, slide, rs);
  if (!slid) paintMarks(annoCtx, marks.slice(keptMarks.first, keptMarks.last + 1));
  if (keptMarks.over) copyLayer(keptMarks.over, rs);
  recordRepainted(keptMarks.at, slid);
  paintOverMarks();
}
