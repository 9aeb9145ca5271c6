// Opening a project record as the live document: a project file, or a tab or recovery record.

// The longest text the page's engine holds as one string (measured in Chromium); reading a larger
// file fails with an engine error that says nothing useful.
const PROJECT_TEXT_MAX = 2 ** 29 - 24;

// Reads a project file into a record. A file does not choose where Save writes: only the program's
// own tab and recovery records carry a path.
async function readProjectFile(file) {
  if (file.size > PROJECT_TEXT_MAX) throw new Error('The project is too large to open (the limit is 512 MB)');
  const proj = JSON.parse(await file.text());
  if (!isRecord(proj) || proj.app !== FILE_MAGIC) throw new Error('Not an annotator project file');
  delete proj.path;
  return proj;
}

// Resolves when the document is shown. A failure before the document starts leaves the open
// document as it was and no paper growth pending.
async function openProject(proj, silent) {
  const p = restoredProject(proj);
  await withRepaintsHeld(() => openProjectDocument(p));
  if (silent) return;
  const left = p.droppedMarks;
  toast('Project restored — annotations are editable'
    + (left ? ` (${left} damaged mark${left === 1 ? '' : 's'} could not be read)` : ''));
}

// The document with its markup, pictures and layers, painted once.
async function openProjectDocument(p) {
  pendingSheetGrow = p.sheetGrow;
  try {
    if (p.kind === 'pdf') await openPdf(p.name, p.data, p.pages, p.rotation);
    else if (p.kind === 'canvas') await openCanvasDoc(p);
    else await openImage(p.name, p.mime, p.data, p.pages, p.rotation);
  } finally {
    pendingSheetGrow = 1;
  }
  const doc = state.doc;
  if (p.path) doc.path = p.path;
  state.assets = p.assets;
  reindexAssets(p.assets);
  if (p.calib) doc.calib = p.calib;
  if (p.info) doc.info = p.info;
  if (p.layers.length) {
    state.layers = p.layers;
    state.activeLayer = p.activeLayer;
    renderLayers();
  }
  drawAnnotations();
}

// Pasting a picture the project already holds reuses its asset.
function reindexAssets(assets) {
  assetImgCache = {};
  assetByData = {};
  for (const id of Object.keys(assets)) if (assets[id].b64) assetByData[assets[id].b64] = id;
}
