// Opening a drawing: routing a file by its name and type, building the document record and
// resetting the document-bound state. Document units are pixels of the page bitmap; a PDF page is
// rendered at PDF_RENDER_SCALE, so one PDF point is two units.

const BASE_STROKE = 4;
const BASE_TEXT = 50;
const BLANK_SHEET_W = 3508;
const BLANK_SHEET_H = 2480;
const PICTURE_NAME = /\.(png|jpe?g|gif|bmp|webp)$/;
// Sheet growth the next new document takes (set by the project loader and tab restore).
let pendingSheetGrow = 1;

// Controls that need an open document.
const DOCUMENT_BUTTONS = [
  'btnSave', 'btnSaveAs', 'btnExport', 'btnSaveExit', 'btnCopyView', 'btnClearAll', 'btnRotL', 'btnRotR',
  'rotAngle', 'btnRotReset', 'btnSchedule', 'btnCompare', 'btnExcel', 'btnDetails', 'btnScale', 'btnPdfComments',
];

// Opens a file object ({name, type, arrayBuffer()}). Never throws: a failure becomes a message and
// leaves the open document as it was.
async function loadFileObj(file) {
  try {
    const name = file.name || 'file';
    const lower = name.toLowerCase();
    if (lower.endsWith('.json') || lower.endsWith('.zentrel')) {
      await openProject(await readProjectFile(file));
      return;
    }
    const bytes = new Uint8Array(await file.arrayBuffer());
    const type = file.type || '';
    const b64 = bufToB64(bytes);
    if (lower.endsWith('.pdf') || type === 'application/pdf') await openPdf(name, b64);
    else if (type.startsWith('image/') || PICTURE_NAME.test(lower)) await openImage(name, type || 'image/png', b64);
    else throw new Error('Unsupported file type — use an image, a PDF, or a saved project');
  } catch (e) {
    console.error(e);
    toast('Could not open file: ' + (e && e.message ? e.message : String(e)));
  }
}

// Pictures of the documents open in tabs, decoded once: source text → {mime, img}. The tabs keep
// the list to their own pictures.
const decodedPictures = new Map();

function decodePicture(mime, b64) {
  const kept = decodedPictures.get(b64);
  if (kept && kept.mime === mime) return Promise.resolve(kept.img);
  return new Promise((resolve, reject) => {
    const img = new Image();
    img.onload = () => resolve(img);
    img.onerror = () => reject(new Error('Image failed to decode'));
    img.src = 'data:' + mime + ';base64,' + b64;
  });
}

async function openImage(name, mime, b64, pages, rotation) {
  const img = await decodePicture(mime, b64);
  setDocument({ kind: 'image', name, mime, b64, img, numPages: 1, page: 1, rotation: rotation || 0 });
  startDocument(pages, img.naturalWidth, img.naturalHeight);
  await renderPage();
}

// The first page is rendered before anything is replaced, so a PDF that opens but cannot draw its
// first page leaves the previous document in place.
async function openPdf(name, b64, pages, rotation) {
  const pdf = await openPdfBytes(b64ToBuf(b64));
  let first;
  let pageSizes;
  try {
    first = await pdfPageBitmap(pdf, 1);
    // Turning the page needs the size of every page that holds marks.
    pageSizes = await pdfPageSizes(pdf, Object.keys(pages || {}).filter((n) => (pages[n] || []).length).map(Number));
  } catch (e) {
    closePdf(pdf);
    throw e;
  }
  setDocument({ kind: 'pdf', name, mime: 'application/pdf', b64, pdf, numPages: pdf.numPages, page: 1, rotation: rotation || 0, pageSizes });
  startDocument(pages, first.width, first.height);
  showPageBitmap(first);
}

// Replaces the open document; a PDF it leaves is closed, which ends its worker.
function setDocument(doc) {
  if (state.doc && state.doc.pdf) closePdf(state.doc.pdf);
  if (state.doc && state.doc._pageBitmap) sparePageBitmap = state.doc._pageBitmap;
  state.doc = doc;
}

async function openCanvasDoc(proj) {
  const p = proj || {};
  const w = p.canvasW || BLANK_SHEET_W;
  const h = p.canvasH || BLANK_SHEET_H;
  setDocument({
    kind: 'canvas', name: p.name || 'Canvas.zentrel', mime: 'image/png', b64: null, img: whiteSheet(w, h),
    numPages: 1, page: 1, rotation: p.rotation || 0, canvasW: w, canvasH: h,
  });
  startDocument(p.pages, w, h);
  await renderPage();
}

function setShown(id, shown) {
  const el = $(id);
  if (el) el.style.display = shown ? '' : 'none';
}

// The common reset of a newly built document record.
function startDocument(pages, w, h) {
  state.doc.sheetGrow = pendingSheetGrow || 1;
  pendingSheetGrow = 1;
  exitMatchMode(true);
  lastPastePoint = null;
  state.pages = pages || {};
  state.undoStack = [];
  state.redoStack = [];
  state.selected = null;
  state.multi = [];
  state.assets = {};
  state.docW = w;
  state.docH = h;
  applyScaleDefaults(w, h);
  setDirty(false);
  setShown('dropzone', false);
  setShown('stage', true);
  for (const id of DOCUMENT_BUTTONS) {
    const el = $(id);
    if (el) el.disabled = false;
  }
  state.layers = [{ name: 'Markup', visible: true }];
  state.activeLayer = 'Markup';
  state.compare = null;
  $('comparePanel')?.classList.remove('show');
  renderLayers();
  state._needFit = true;
  setShown('pageNav', state.doc.numPages > 1);
  updateUndoButtons();
}

// Markup sized in plain pixels would be specks on a large photograph, so the defaults follow the
// drawing's size.
function applyScaleDefaults(w, h) {
  state.docUnit = clamp(Math.min(w, h) / 900, 1, 8);
  state.stroke = clamp(Math.round(BASE_STROKE * state.docUnit), 1, 60);
  state.textSize = clamp(Math.round(BASE_TEXT * state.docUnit), 8, 200);
  const sw = $('strokeWidth');
  if (sw) sw.value = state.stroke;
  const ts = $('textSize');
  if (ts) ts.value = state.textSize;
}
