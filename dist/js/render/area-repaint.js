// After an edit, an undo or a redo on a busy sheet, only the area where the page now differs from
// what the canvas shows (`shown`) is redrawn: the old and new boxes of what differs make the area
// (in device pixels, widened for antialiasing), and the marks whose boxes meet it are painted
// again in page order on a spare canvas and copied into it. Anything else that changes the
// picture (zoom, page, layers, calibration) repaints in full.

// Device pixels of antialiasing and rounding round every box.
const AREA_MARGIN_PX = 2;
// More boxes than this are merged into one.
const AREA_RECTS_MAX = 12;
// Past this share of the canvas a full repaint costs about the same.
const AREA_SHARE_MAX = 0.4;
// The spare canvas an area is painted on spans the marks reaching into it; past this many device
// pixels (64 MB) a full repaint is made instead.
const AREA_SPARE_PIXELS_MAX = 16000000;

// The device-pixel rectangle covering a box (document units), widened for antialiasing and cut
// to the canvas; null when it misses the canvas.
function deviceRect(b) {
  if (!b) return null;
  const rs = renderScale();
  const x0 = Math.max(0, Math.floor(b.x0 * rs) - AREA_MARGIN_PX), x1 = Math.min(annoCanvas.width, Math.ceil(b.x1 * rs) + AREA_MARGIN_PX);
  const y0 = Math.max(0, Math.floor(b.y0 * rs) - AREA_MARGIN_PX), y1 = Math.min(annoCanvas.height, Math.ceil(b.y1 * rs) + AREA_MARGIN_PX);
  return x0 < x1 && y0 < y1 ? { x0, y0, x1, y1 } : null;
}

const rectUnion = (u, r) => ({ x0: Math.min(u.x0, r.x0), y0: Math.min(u.y0, r.y0), x1: Math.max(u.x1, r.x1), y1: Math.max(u.y1, r.y1) });
const rectArea = (r) => (r.x1 - r.x0) * (r.y1 - r.y0);

// Rectangles that overlap are merged, so the marks where they meet are painted once; the merge
// is kept only while it adds little area that neither covered.
function mergeOverlapping(rects) {
  const out = [];
  for (let r of rects) {
    for (let i = 0; i < out.length; i++) {
      const u = rectUnion(out[i], r);
      if (!boxesMeet(out[i], r) || rectArea(u) > 1.5 * (rectArea(out[i]) + rectArea(r))) continue;
      r = u;
      out.splice(i, 1);
      i = -1;
    }
    out.push(r);
  }
  return out;
}

// The rectangles to repaint for the boxes, or null when they cover too much of the canvas to be
// worth it.
function repaintRects(boxes) {
  let rects = mergeOverlapping(boxes.map(deviceRect).filter(Boolean));
  if (rects.length > AREA_RECTS_MAX) rects = [rects.reduce(rectUnion)];
  const area = rects.reduce((s, r) => s + rectArea(r), 0);
  return area > AREA_SHARE_MAX * annoCanvas.width * annoCanvas.height ? null : rects;
}

// Repaints only where the page differs from what the canvas shows; false when that cannot be
// bounded (the caller then repaints in full).
function repaintChangedArea() {
  if (!shown || !sameInputs(shown.inputs, paintInputs())) return false;
  // Every repaint leaves the canvas scaled to document units (kept in single precision); a canvas
  // resized since was cleared and reset.
  if (Math.abs(annoCtx.getTransform().a / renderScale() - 1) > 1e-6) return false;
  const { gone, fresh } = matchShown(pageAnns());
  const looks = paintedBox(paintLooks);
  const boxes = [shown.looks, looks.box];
  for (const g of gone) boxes.push(g.box !== undefined ? g.box : markBox(g.copy).box);
  for (const e of fresh) boxes.push(entryBox(e));
  const rects = repaintRects(boxes);
  if (!rects) return false;
  ensureGrid();
  const visible = layerVisibility();
  const plans = rects.map((r) => planArea(r, looks.box, visible));
  if (plans.some((p) => rectArea(p.span) > AREA_SPARE_PIXELS_MAX)) return false;
  let clamped = false;
  for (const e of shown.entries) if (e.clamped && visible(e.mark)) clamped = true;
  startMarksPass();
  for (const p of plans) repaintArea(p);
  hatchClamped = clamped;
  annoCtx.setTransform(renderScale(), 0, 0, renderScale(), 0, 0);
  paintOverMarks(looks.box, false);
  return true;
}

// The visible marks reaching into device rectangle r, in page order, and the span of the spare
// canvas they are painted on: all that it paints, cut only where the screen canvas ends, because
// a path cut by a canvas edge antialiases a little differently from one drawn whole.
function planArea(r, looks, visible) {
  const rs = renderScale();
  const area = { x0: r.x0 / rs, y0: r.y0 / rs, x1: r.x1 / rs, y1: r.y1 / rs };
  const reaching = gridQuery(shown.grid, [area], []).filter((e) => visible(e.mark)).sort((p, q) => p.pos - q.pos);
  const span = [looks, ...reaching.map((e) => e.box)].map(deviceRect).filter(Boolean).reduce(rectUnion, r);
  return { r, reaching, span };
}

// A spare canvas on which areas are painted before they are copied to the screen.
let areaCanvas = null;

// Sized exactly: its edges must fall where the screen canvas ends or beyond all it paints.
function areaContext(w, h) {
  if (!areaCanvas) {
    areaCanvas = document.createElement('canvas');
    screenContexts.add(areaCanvas.getContext('2d'));
  }
  const ctx = areaCanvas.getContext('2d');
  if (areaCanvas.width !== w || areaCanvas.height !== h) {
    areaCanvas.width = w;
    areaCanvas.height = h;
  } else {
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.clearRect(0, 0, w, h);
  }
  return ctx;
}

// Paints the marks reaching into an area and the looks over them on the spare canvas, and puts
// the area on the screen in place of what was there.
function repaintArea({ r, reaching, span }) {
  const rs = renderScale();
  const ctx = areaContext(span.x1 - span.x0, span.y1 - span.y0);
  ctx.setTransform(rs, 0, 0, rs, -span.x0, -span.y0);
  paintMarks(ctx, reaching.map((e) => e.mark), () => true);
  paintLooks(ctx);
  const w = r.x1 - r.x0, h = r.y1 - r.y0;
  annoCtx.setTransform(1, 0, 0, 1, 0, 0);
  annoCtx.clearRect(r.x0, r.y0, w, h);
  annoCtx.drawImage(areaCanvas, r.x0 - span.x0, r.y0 - span.y0, w, h, r.x0, r.y0, w, h);
}
