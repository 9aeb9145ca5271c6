// The project file: one compact JSON object holding the source drawing (base64), every mark of
// every page, the pictures the marks place, and the document's rotation, paper, calibration,
// details and layers. Coordinates are document units of the sheet as shown, so nothing is
// transformed on the way in or out.

const FILE_MAGIC = 'wq-annotator';
const PROJECT_VERSION = 2;

// A project is known by its name alone (".anno.json" files are covered by ".json").
const PROJECT_NAME = /\.(zentrel|json)$/i;

// The assets that image marks reference, in the order of their first reference. Deleted pictures
// stay in memory for undo but are not written.
function usedAssets() {
  const used = {};
  for (const key of pageKeysInOrder(state.pages)) {
    for (const mark of state.pages[key] || []) {
      if (mark.type !== 'image' || !mark.assetId) continue;
      const id = mark.assetId;
      if (!(id in used) && Object.prototype.hasOwnProperty.call(state.assets, id)) used[id] = state.assets[id];
    }
  }
  return used;
}

function pageKeysInOrder(pages) {
  return Object.keys(pages).sort((a, b) => Number(a) - Number(b));
}

// The live document as a project record, keys in the file's order.
function buildProjectRecord() {
  const doc = state.doc;
  const canvas = doc.kind === 'canvas';
  const pages = {};
  for (const key of pageKeysInOrder(state.pages)) pages[key] = state.pages[key];
  return {
    app: FILE_MAGIC,
    version: PROJECT_VERSION,
    savedAt: new Date().toISOString(),
    product: PRODUCT.name,
    productVersion: PRODUCT.version,
    name: doc.name,
    kind: doc.kind,
    mime: doc.mime,
    data: canvas ? null : doc.b64,
    rotation: doc.rotation || 0,
    canvasW: canvas ? doc.canvasW : null,
    canvasH: canvas ? doc.canvasH : null,
    sheetGrow: doc.sheetGrow || 1,
    assets: usedAssets(),
    calib: doc.calib || null,
    info: doc.info || null,
    layers: state.layers,
    activeLayer: state.activeLayer,
    pages,
  };
}

// What a save must match to count as saving the document as it now is: everything the user can
// change while a save waits (the drawing and its name are fixed or changed by the save itself).
function savedContentKey() {
  const doc = state.doc;
  return JSON.stringify([state.pages, doc.rotation, doc.sheetGrow, doc.calib, doc.info, state.layers, state.activeLayer]);
}
