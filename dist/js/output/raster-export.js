// Raster exports: a box of the sheet rendered afresh, never taken from the screen, at one pixel
// per document unit on white, with every visible mark at its true hatch spacing.

// The engine's canvas limits: past them a canvas silently draws nothing and encodes to null, so
// sizes are checked before anything is drawn.
const RASTER_AREA_MAX = 16384 * 16384;
const RASTER_SIDE_MAX = 32767;

// The page and its visible markup inside box r {x, y, w, h}, document units. Throws when the
// box is too large for a canvas.
function compositeRegion(r) {
  const w = Math.max(1, Math.round(r.w));
  const h = Math.max(1, Math.round(r.h));
  rasterCheckSize(w, h);
  const x = Math.round(r.x);
  const y = Math.round(r.y);
  const canvas = Object.assign(document.createElement('canvas'), { width: w, height: h });
  // Opaque: an export is on white paper, and the engine fills and encodes an opaque canvas faster.
  const ctx = canvas.getContext('2d', { alpha: false });
  const bitmap = state.doc && state.doc._pageBitmap;
  // The page bitmap is opaque; white is laid only where it leaves paper (added by growing the sheet).
  if (!bitmap || x < 0 || y < 0 || x + w > bitmap.width || y + h > bitmap.height) {
    ctx.fillStyle = '#ffffff';
    ctx.fillRect(0, 0, w, h);
  }
  ctx.translate(-x, -y);
  if (bitmap) ctx.drawImage(bitmap, 0, 0);
  paintExportMarks(ctx);
  return canvas;
}

function rasterCheckSize(w, h) {
  if (w * h > RASTER_AREA_MAX || w > RASTER_SIDE_MAX || h > RASTER_SIDE_MAX) {
    throw new Error(`A picture of ${w} × ${h} pixels is too large to export`);
  }
}

// The visible marks of the current page, at their true hatch spacing.
function paintExportMarks(ctx) {
  const was = exportMode;
  exportMode = true;
  try {
    paintMarks(ctx, pageAnns());
  } finally {
    exportMode = was;
  }
}

// The same, once every placed picture has loaded or failed.
async function renderRegion(r) {
  await ensureAssetsReady();
  return compositeRegion(r);
}

// → promise of the encoded canvas; rejects where the engine answers null (a picture past its
// limits) rather than handing on an empty file.
function canvasBlob(canvas, mime, quality) {
  return new Promise((resolve, reject) => {
    canvas.toBlob((blob) => {
      if (blob) resolve(blob);
      else reject(new Error(`A ${canvas.width} × ${canvas.height} picture could not be encoded as ${mime}`));
    }, mime, quality);
  });
}
