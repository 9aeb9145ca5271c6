// The frame's general controls: Open, the file panel's toggle and width, the file, edit, rotation,
// zoom and page buttons, and files dropped on the window.

const SB_WIDTH_KEY = 'sbWidth';
const SB_MIN = 180;
const SB_MAX = 600;

// Drag-enter events not yet matched by a drag-leave: the overlay goes only when the pointer has
// left every element it entered.
let dragDepth = 0;

// The desktop bridge publishes its own Open dialog, which knows where the file lives on disk.
function openViaDialog() {
  if (typeof window.zentrelOpenDialog === 'function') {
    window.zentrelOpenDialog();
    return;
  }
  $('fileInput')?.click();
}

function wireOpen() {
  $('btnOpen')?.addEventListener('click', () => openViaDialog());
  $('btnBrowse')?.addEventListener('click', (e) => {
    e.stopPropagation();
    openViaDialog();
  });
  const box = $('dzBox');
  box?.addEventListener('click', (e) => {
    if (e.target.closest('button')) return;
    openViaDialog();
  });
  const input = $('fileInput');
  input?.addEventListener('change', () => {
    const file = input.files && input.files[0];
    input.value = '';
    if (file) maybeLoad(file);
  });
}

// A number that is not finite would turn every coordinate into NaN.
function turnByTyped(box) {
  const deg = Number.parseFloat(box.value);
  box.value = '';
  if (Number.isFinite(deg) && deg !== 0) rotateBy(deg);
}

function resetRotation() {
  const turned = state.doc && state.doc.rotation;
  if (!turned) {
    toast('Image is already at its original rotation');
    return;
  }
  rotateBy(-turned);
}

// Buttons whose action is one call; the function is looked up at click time, so a replacement by
// the desktop bridge takes effect here too.
const FRAME_BUTTONS = {
  btnSave: () => saveProject(false),
  btnSaveAs: () => saveProject(true),
  btnSaveExit: () => saveAllAndExit(),
  btnAutoSave: () => autoSaveSetup(),
  btnPaste: () => pasteImage(),
  btnUndo: () => undo(),
  btnRedo: () => redo(),
  btnDelete: () => deleteSelected(),
  btnToFront: () => reorderSelection('front'),
  btnToBack: () => reorderSelection('back'),
  btnGroup: () => groupSelection(),
  btnUngroup: () => ungroupSelection(),
  btnMatch: () => (state.matchSource ? exitMatchMode() : enterMatchMode()),
  btnRotL: () => rotateBy(-90),
  btnRotR: () => rotateBy(90),
  btnRotReset: () => resetRotation(),
  btnZoomIn: () => zoomBy(1.25),
  btnZoomOut: () => zoomBy(0.8),
  btnZoomFit: () => zoomFit(),
  btnPrevPage: () => stepPage(-1),
  btnNextPage: () => stepPage(1),
};

function wireFrameButtons() {
  for (const [id, act] of Object.entries(FRAME_BUTTONS)) $(id)?.addEventListener('click', act);
  const rot = $('rotAngle');
  rot?.addEventListener('change', () => turnByTyped(rot));
  // Text the box cannot read as a number sends no change event; Enter still empties it.
  rot?.addEventListener('keydown', (e) => { if (e.key === 'Enter') turnByTyped(rot); });
  $('btnFiles')?.addEventListener('click', () => {
    const shown = $('sidebar').classList.toggle('show');
    $('btnFiles').classList.toggle('active', shown);
    thumbsOnPanelShown(shown);
  });
}

const clampPanel = (w) => clamp(Math.round(w), SB_MIN, SB_MAX);

function restorePanelWidth() {
  let stored = 0;
  try { stored = Number(localStorage.getItem(SB_WIDTH_KEY)); } catch { /* storage off: default width */ }
  const bar = $('sidebar');
  if (bar && stored) bar.style.width = clampPanel(stored) + 'px';
}

function wirePanelResize() {
  const handle = $('sbResize');
  const bar = $('sidebar');
  if (!handle || !bar) return;
  let dragging = false;
  handle.addEventListener('mousedown', (e) => {
    e.preventDefault();
    dragging = true;
  });
  window.addEventListener('mousemove', (e) => {
    if (dragging) bar.style.width = clampPanel(e.clientX) + 'px';
  });
  window.addEventListener('mouseup', () => {
    if (!dragging) return;
    dragging = false;
    try { localStorage.setItem(SB_WIDTH_KEY, String(parseInt(bar.style.width, 10) || bar.offsetWidth)); } catch { /* ignored */ }
  });
}

// The document point under a drop, or null when it missed the drawing.
function dropPoint(e) {
  if (!state.doc || !annoCanvas) return null;
  const r = annoCanvas.getBoundingClientRect();
  if (e.clientX < r.left || e.clientX > r.right || e.clientY < r.top || e.clientY > r.bottom) return null;
  return { x: (e.clientX - r.left) / state.zoom, y: (e.clientY - r.top) / state.zoom };
}

function showDropOverlay(on) {
  const overlay = $('dragOverlay');
  if (on && overlay) overlay.textContent = state.doc ? 'Drop to add it to this drawing' : 'Drop to open';
  overlay?.classList.toggle('show', on);
  $('dzBox')?.classList.toggle('dragover', on);
}

function wireWindowDrop() {
  window.addEventListener('dragenter', (e) => {
    e.preventDefault();
    dragDepth++;
    if (dragDepth === 1) showDropOverlay(true);
  });
  window.addEventListener('dragover', (e) => e.preventDefault());
  window.addEventListener('dragleave', (e) => {
    e.preventDefault();
    dragDepth--;
    if (dragDepth > 0) return;
    dragDepth = 0;
    showDropOverlay(false);
  });
  window.addEventListener('drop', (e) => {
    e.preventDefault();
    dragDepth = 0;
    showDropOverlay(false);
    const item = e.dataTransfer ? e.dataTransfer.getData(FOLDER_ITEM_TYPE) : '';
    if (item !== '') {
      bringInFolderItem(Number(item), e);
      return;
    }
    const files = e.dataTransfer ? [...e.dataTransfer.files] : [];
    if (!files.length) return;
    const at = dropPoint(e);
    bringInFiles(files, at ? at.x : null, at ? at.y : null);
  });
}

function wireFrame() {
  wireOpen();
  wireFrameButtons();
  wirePanelResize();
  wireWindowDrop();
}
