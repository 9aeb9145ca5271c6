// The page's own clipboard of markup: deep copies of marks, detached from any document, so a copy
// outlives tab switches and can be pasted into another drawing. A copied picture carries its
// payload in `_asset`, which never reaches a page. Offsets are document units.

const PASTE_OFFSET = 24;
let annClipboard = [];

const countText = (n) => (n === 1 ? 'Item' : n + ' items');

function copySelection() {
  const source = currentSet();
  if (!source.length) {
    toast('Nothing selected to copy');
    return;
  }
  annClipboard = source.map((a) => {
    const copy = structuredClone(a);
    const asset = a.type === 'image' && Object.hasOwn(state.assets, a.assetId) ? state.assets[a.assetId] : null;
    if (asset) copy._asset = { mime: asset.mime, b64: asset.b64 };
    return copy;
  });
  toast(countText(source.length) + ' copied — Ctrl+V to paste');
}

// Where the copies go: one step on, or with the first copy's box corner on the point.
function pasteShift(point) {
  const box = point && annBBox(annClipboard[0]);
  return box ? { x: point.x - box.x, y: point.y - box.y } : { x: PASTE_OFFSET, y: PASTE_OFFSET };
}

function pastedCopy(m, shift, gids) {
  const a = structuredClone(m);
  a.id = uid();
  if (a.gid) {
    if (!gids.has(a.gid)) gids.set(a.gid, newGid());
    a.gid = gids.get(a.gid);
  }
  if (a._asset) {
    a.assetId = addAsset(a._asset.mime, a._asset.b64);
    delete a._asset;
  }
  if (!a.layer || !state.layers.some((l) => l.name === a.layer)) a.layer = state.activeLayer;
  translateAnn(a, shift.x, shift.y);
  return a;
}

// Answers true when something was pasted.
function pasteAnnotations(point) {
  if (!annClipboard.length || !state.doc) return false;
  snapshot();
  const shift = pasteShift(point);
  const gids = new Map();
  const pasted = annClipboard.map((m) => pastedCopy(m, shift, gids));
  const list = pageAnns();
  for (const a of pasted) list.push(a);
  // Each pasted group lies on one layer: its first member's.
  const groupLayer = new Map();
  for (const a of pasted) {
    if (!a.gid) continue;
    if (!groupLayer.has(a.gid)) groupLayer.set(a.gid, a.layer);
    a.layer = groupLayer.get(a.gid);
  }
  pruneGroups();
  // Repeated pastes fan out rather than stacking.
  for (const m of annClipboard) translateAnn(m, PASTE_OFFSET, PASTE_OFFSET);
  setSelection(pasted);
  setTool('select');
  setDirty(true);
  drawAnnotations();
  updateUndoButtons();
  toast(countText(pasted.length) + ' pasted');
  return true;
}
