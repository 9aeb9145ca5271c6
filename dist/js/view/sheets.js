// Blank sheets of the standard sizes and growing the sheet. Sizes are pixels (document units):
// A4 and A3 at 300 dots per inch, A1 at 200, which keeps the A1 background bitmap far smaller.

const CANVAS_SIZES = {
  a4: [2480, 3508],
  a3: [3508, 4961],
  a4l: [3508, 2480],
  a3l: [4961, 3508],
  a1: [4677, 6614],
  a1l: [6614, 4677],
};
const CANVAS_BTNS = {
  btnCanvasA1L: 'a1l', btnCanvasA1: 'a1', btnCanvasA3L: 'a3l', btnCanvasA3: 'a3', btnCanvasA4L: 'a4l', btnCanvasA4: 'a4',
};
const SHEET_MAX_GROW = 3;

// Opens a new blank sheet in a tab of its own.
async function newCanvas(sizeKey) {
  const [w, h] = CANVAS_SIZES[Object.hasOwn(CANVAS_SIZES, sizeKey) ? sizeKey : 'a3l'];
  commitTextEntry();
  if (state.doc || !tabs.length) {
    if (state.doc) captureTab();
    tabs.push({ id: tabId(), title: 'Canvas', data: null, dirty: false });
    activeTab = tabs.length - 1;
  }
  await openCanvasDoc({ canvasW: w, canvasH: h });
  captureTab();
  renderTabs();
  toast('Blank canvas — paste or drop pictures onto it, then arrange them');
}

function sheetGrowBy(pct) {
  if (!state.doc) return;
  const g = state.doc.sheetGrow || 1;
  applySheetGrow(Math.round(g * (1 + pct / 100) * 100) / 100);
}

// Adds paper to the right and below; the drawing and every mark stay where they are.
function applySheetGrow(want) {
  const doc = state.doc;
  if (!doc) return;
  const g = clamp(want, 1, SHEET_MAX_GROW);
  if (Math.abs(g - (doc.sheetGrow || 1)) < 0.005) {
    toast(g === 1 ? 'The sheet is already its original size' : 'That is as large as the sheet goes');
    return;
  }
  snapshot();
  doc.sheetGrow = g;
  rebuildDisplayBitmap();
  applyZoom();
  setDirty(true);
  renderProps();
  if (g === 1) {
    toast('Sheet back to its original size');
    return;
  }
  const approx = doc.bmpW * g * doc.bmpH * g > CANVAS_AREA_MAX
    ? ' (the preview is approximated at this size; exports are full quality)' : '';
  toast('Sheet now ' + Math.round(100 * g) + '% — ' + state.docW + '×' + state.docH + approx);
}

function wireSheetButtons() {
  for (const [id, key] of Object.entries(CANVAS_BTNS)) $(id)?.addEventListener('click', () => newCanvas(key));
}
