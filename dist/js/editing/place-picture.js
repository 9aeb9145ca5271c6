// Placing a picture file on the current page as a movable picture mark: pasted screenshots,
// pictures brought into an open drawing and window grabs all land here. Document units.

const PICTURE_FIT = 0.9;
// A picture that cannot be decoded still gets a footprint of this size, drawn dashed.
const FOOTPRINT_W = 600;
const FOOTPRINT_H = 400;

function fileBase64(file) {
  return new Promise((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () => {
      const url = String(reader.result || '');
      resolve(url.slice(url.indexOf(',') + 1));
    };
    reader.onerror = () => reject(reader.error);
    reader.readAsDataURL(file);
  });
}

function pictureSettled(img) {
  if (!img || img.complete) return Promise.resolve();
  return new Promise((resolve) => {
    img.addEventListener('load', resolve, { once: true });
    img.addEventListener('error', resolve, { once: true });
  });
}

// Bigger than any canvas may hold: the exports could not draw it, so it is refused outright.
function pictureTooLarge(w, h) {
  return w > CANVAS_SIDE_MAX || h > CANVAS_SIDE_MAX || w * h > CANVAS_AREA_MAX;
}

// Centred on (atX, atY), or on the middle of the sheet; shrunk to 90 % of the sheet, never
// enlarged. With nothing open, a blank sheet is started first so that a paste always lands.
async function placeImage(file, atX, atY) {
  let b64;
  try {
    b64 = await fileBase64(file);
  } catch {
    throw new Error('Could not read the pasted image');
  }
  if (!state.doc) await newCanvas('a3l');
  const doc = state.doc;
  const assetId = addAsset(file.type || 'image/png', b64);
  const img = assetImage(assetId);
  await pictureSettled(img);
  if (state.doc !== doc) return; // another document was opened meanwhile
  let w = (img && img.naturalWidth) || 0, h = (img && img.naturalHeight) || 0;
  if (pictureTooLarge(w, h)) {
    throw new Error(`That picture is too large to place (${w}×${h}) — at most ${CANVAS_SIDE_MAX} pixels a side and ${CANVAS_AREA_MAX / 1e6} million in all`);
  }
  if (!w || !h) [w, h] = [FOOTPRINT_W, FOOTPRINT_H];
  const f = Math.min(1, PICTURE_FIT * state.docW / w, PICTURE_FIT * state.docH / h);
  w = Math.round(w * f);
  h = Math.round(h * f);
  const cx = Number.isFinite(atX) ? atX : state.docW / 2;
  const cy = Number.isFinite(atY) ? atY : state.docH / 2;
  const x1 = Math.round(cx - w / 2), y1 = Math.round(cy - h / 2);
  const mark = newMark({
    type: 'image', assetId, x1, y1, x2: x1 + w, y2: y1 + h, rot: 0, alpha: 1, color: '#000000', stroke: 1,
  });
  snapshot();
  pageAnns().push(mark);
  setSelection([mark]);
  setTool('select');
  setDirty(true);
  drawAnnotations();
  updateUndoButtons();
  toast('Picture placed — drag to move, corners to resize, Delete to remove');
}
