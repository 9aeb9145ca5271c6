// What the page does at load, in order. Listeners go on before the start-up tail, so any question
// the tail asks comes up in a working window.

// Handles for inspection from the web view's developer tools; names not (yet) on the page are left out.
const INSPECTION_NAMES = [
  'loadFileObj', 'setTool', 'setColor', 'drawAnnotations', 'snapshot', 'pageAnns', 'saveProject', 'exportPng',
  'gotoPage', 'zoomFit', 'recoverWrite', 'recoverOffer', 'recoverClear',
];

function publishInspection() {
  const handle = { state };
  for (const name of INSPECTION_NAMES) if (typeof window[name] === 'function') handle[name] = window[name];
  window.annotator = handle;
}

function startPage() {
  wireFrame();
  initFilePanel();
  initCompare();
  initToolToggles();
  wireToolButtons();
  initStyleBoxes();
  restorePanelWidth();
  wireSheetButtons();
  initStyleBar();
  initTextBar();
  initTextEditor();
  initDrawingTools();
  wireRemoveAll();
  initContextMenu();
  initWindowPaste();
  initPropsPanel();
  initLayers();
  initKeys();
  window.zentrelBringInFiles = (files, atX, atY) => bringInFiles(files, atX, atY);
  applyBranding();
  wireAboutBox();
  initExports();
  wireHelp();
  wireSnip();
  // The tail: the Arrow tool in the first palette colour, whatever style it had last time.
  setTool('arrow');
  setColor(PALETTE[0]);
  publishInspection();
  recoverStart();
  recoverOffer();
}

startPage();
