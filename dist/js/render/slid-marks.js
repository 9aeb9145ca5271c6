// A dragged group slid, not painted: while a drag only translates marks that lie together in the
// stacking order, their picture is painted once on a spare canvas and copied at the offset on each
// move. Only whole device pixels are slid (a pointer moves in whole screen pixels, so they are
// the rule), so the copy lands where a paint would; only where a path is cut at a clip or the
// canvas edge may a few pixels antialias differently, and the marks are painted afresh once the
// drag ends.

// An offset within this of a whole device pixel is whole: dividing pointer positions by the zoom
// and multiplying back leaves only a rounding error.
const SLIDE_PIXEL_EPS = 1e-6;

function dropSlidLayer() {
  const slid = keptMarks && keptMarks.slid;
  if (!slid) return;
  slid.layer.width = slid.layer.height = 0;
  keptMarks.slid = null;
}

// A scatter seeded by position differs once the mark has moved, so its picture cannot be slid.
const slidable = (a) => !SCATTERED_HATCHES.has(a.hatch);

const wholePixels = (v) => Math.abs(v - Math.round(v)) <= SLIDE_PIXEL_EPS;

// The moving marks painted whole on a spare canvas spanning the screen canvas and all they paint
// (in device pixels, from x0, y0), so that no part is missing once slid; null when that is too big.
function slidPicture(moving, rs) {
  const visible = layerVisibility();
  const { box } = paintedBox((c) => { for (const a of moving) if (visible(a)) drawAnn(c, a); });
  const { width, height } = annoCanvas;
  let x0 = 0, y0 = 0, x1 = width, y1 = height;
  if (box) {
    x0 = Math.min(0, Math.floor(box.x0 * rs) - AREA_MARGIN_PX);
    y0 = Math.min(0, Math.floor(box.y0 * rs) - AREA_MARGIN_PX);
    x1 = Math.max(width, Math.ceil(box.x1 * rs) + AREA_MARGIN_PX);
    y1 = Math.max(height, Math.ceil(box.y1 * rs) + AREA_MARGIN_PX);
  }
  if ((x1 - x0) * (y1 - y0) + 2 * width * height > KEPT_PIXELS_MAX) return null;
  const layer = document.createElement('canvas');
  layer.width = x1 - x0;
  layer.height = y1 - y0;
  const ctx = layer.getContext('2d');
  screenContexts.add(ctx);
  ctx.setTransform(rs, 0, 0, rs, -x0, -y0);
  paintMarks(ctx, moving, visible);
  return { layer, x0, y0, x: 0, y: 0, clamped: hatchClamped };
}

// Puts the moving marks (keptMarks.first..last) on the canvas slid by `slide` further than last
// time; false when they must be painted instead: not a pure translation, other marks between
// them, no room for the picture, or a drag that has left whole pixels (it is painted to its end
// rather than pictured afresh on every move).
function slideMoving(marks, slide, rs) {
  const k = keptMarks;
  const together = k.at.length > 0 && k.last - k.first + 1 === k.at.length;
  if (!slide || k.slideOff || !together || !k.moving.every(slidable)) {
    dropSlidLayer();
    return false;
  }
  if (!k.slid) {
    k.slid = slidPicture(marks.slice(k.first, k.last + 1), rs);
    k.slideOff = !k.slid;
    if (!k.slid) return false;
  } else {
    const x = k.slid.x + slide.x, y = k.slid.y + slide.y;
    if (!wholePixels(x * rs) || !wholePixels(y * rs)) {
      dropSlidLayer();
      k.slideOff = true;
      return false;
    }
    Object.assign(k.slid, { x, y });
  }
  const s = k.slid;
  copyLayer(s.layer, rs, s.x0 + Math.round(s.x * rs), s.y0 + Math.round(s.y * rs));
  hatchClamped = s.clamped;
  return true;
}
