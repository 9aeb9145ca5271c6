// Document tabs. Only the active tab's document is live in `state`; every other tab holds its
// document as a record in the project file's shape, re-opened through the project loader when the
// tab comes back. A tab at rest keeps no rendered bitmap and no decoded PDF; a picture's decoded
// image is kept, so coming back to it does not decode it again.

const EMPTY_TITLE = 'Empty';

function tabId() {
  return 't' + Date.now().toString(36) + Math.random().toString(36).slice(2, 6);
}

// Loads and switches run one after another: each one's capture and tab choice must see the
// previous one finished, or a half-loaded document would be captured into a tab.
let tabQueue = Promise.resolve();

function inTurn(step) {
  const run = tabQueue.then(step);
  tabQueue = run.catch(() => {});
  return run;
}

const emptyTab = () => ({ id: tabId(), title: EMPTY_TITLE, data: null, dirty: false });

// Stores the live document into the active tab. The record shares the live objects (pages,
// layers, assets, undo stacks), so capturing costs no copy.
function captureTab() {
  const tab = tabs[activeTab];
  if (!tab) return;
  const doc = state.doc;
  if (!doc) {
    tab.data = null;
    tab.dirty = false;
    tab.title = EMPTY_TITLE;
    return;
  }
  const canvas = doc.kind === 'canvas';
  tab.data = {
    kind: doc.kind,
    name: doc.name,
    mime: doc.mime,
    path: doc.path || null,
    srcPath: doc.srcPath || null,
    pathConfirmed: !!doc.pathConfirmed,
    data: canvas ? null : doc.b64,
    rotation: doc.rotation || 0,
    calib: doc.calib || null,
    info: doc.info || null,
    layers: state.layers,
    activeLayer: state.activeLayer,
    canvasW: canvas ? doc.canvasW : null,
    canvasH: canvas ? doc.canvasH : null,
    sheetGrow: doc.sheetGrow || 1,
    assets: state.assets,
    pages: state.pages,
    page: doc.page || 1,
    undoStack: state.undoStack,
    redoStack: state.redoStack,
  };
  tab.dirty = state.dirty;
  tab.title = doc.name;
  keepTabPictures();
}

// Keeps the live picture's decoded image, and only those of documents in the tabs.
function keepTabPictures() {
  const doc = state.doc;
  if (doc && doc.kind === 'image' && doc.img && doc.b64) decodedPictures.set(doc.b64, { mime: doc.mime, img: doc.img });
  const wanted = new Set(tabs.map((t) => (t.data && t.data.kind === 'image' ? t.data.data : null)));
  for (const b64 of decodedPictures.keys()) if (!wanted.has(b64)) decodedPictures.delete(b64);
}

const EMPTY_STATE_BUTTONS = [
  'btnSave', 'btnSaveAs', 'btnSaveExit', 'btnExport', 'btnCopyView', 'btnClearAll', 'btnRotL', 'btnRotR', 'btnRotReset',
  'btnSchedule', 'btnCompare', 'btnExcel', 'btnDetails', 'btnScale', 'btnPdfComments', 'rotAngle',
];

function showEmptyState() {
  state.doc = null;
  state.pages = {};
  state.selected = null;
  state.multi = [];
  state.assets = {};
  reindexAssets(state.assets);
  state.undoStack = [];
  state.redoStack = [];
  setDirty(false);
  setShown('stage', false);
  setShown('dropzone', true);
  const info = $('fileInfo');
  if (info) info.textContent = 'No file loaded';
  for (const id of EMPTY_STATE_BUTTONS) {
    const el = $(id);
    if (el) el.disabled = true;
  }
  setShown('pageNav', false);
  updateUndoButtons();
}

// Opens a tab record as the live document with its paths, page and history.
async function openTabRecord(tab) {
  const rec = tab.data;
  await openProject(rec, true);
  const doc = state.doc;
  if (rec.path) doc.path = rec.path;
  if (rec.srcPath) doc.srcPath = rec.srcPath;
  doc.pathConfirmed = !!rec.pathConfirmed;
  if (rec.page && rec.page !== doc.page && doc.numPages >= rec.page) await gotoPage(rec.page);
  state.undoStack = rec.undoStack || [];
  state.redoStack = rec.redoStack || [];
  setDirty(tab.dirty);
  updateUndoButtons();
}

// Makes tab i live; answers false when its document could not be re-opened. Then the tab that was
// live stays live with its document, and the failed tab's record is left as it was: moving the
// active index first would let the next capture write the old document into the failed tab.
async function restoreTab(i) {
  const tab = tabs[i];
  if (!tab) return true;
  const before = activeTab;
  const liveDoc = state.doc;
  activeTab = i;
  if (!tab.data) {
    showEmptyState();
    renderTabs();
    return true;
  }
  switchingTab = true;
  let ok = true;
  try {
    await openTabRecord(tab);
  } catch (err) {
    console.error(err);
    ok = false;
    activeTab = tabs[before] ? before : -1;
    // The loader replaces nothing before the drawing opens, so this only runs after a late failure.
    if (state.doc !== liveDoc) await rebuildLive();
  } finally {
    switchingTab = false;
  }
  renderTabs();
  if (!ok) toast('Could not re-open "' + tab.title + '" — it stays in its tab as it was', 6000);
  return ok;
}

async function rebuildLive() {
  const tab = tabs[activeTab];
  try {
    if (tab && tab.data) {
      await openTabRecord(tab);
      return;
    }
  } catch (err) {
    console.error(err);
  }
  activeTab = -1;
  showEmptyState();
  renderTabs();
}

function renderTabs() {
  const bar = $('tabbar');
  if (!bar) return;
  bar.replaceChildren();
  tabs.forEach((t, i) => {
    const el = document.createElement('div');
    el.className = 'tab' + (i === activeTab ? ' on' : '') + (t.dirty ? ' dirty' : '');
    el.title = t.title === EMPTY_TITLE ? 'Empty tab' : t.title;
    const dot = document.createElement('span');
    dot.className = 'dot';
    const nm = document.createElement('span');
    nm.className = 'nm';
    nm.textContent = t.title;
    const x = document.createElement('button');
    x.className = 'x';
    x.textContent = '×';
    x.title = 'Close this tab';
    x.addEventListener('click', (e) => {
      e.stopPropagation();
      closeTab(tabs.indexOf(t));
    });
    el.append(dot, nm, x);
    el.addEventListener('click', () => switchTab(tabs.indexOf(t)));
    bar.append(el);
  });
  const add = document.createElement('button');
  add.className = 'newtab';
  add.textContent = '+';
  add.title = 'New markup — open another drawing alongside this one';
  add.addEventListener('click', () => newTab());
  bar.append(add);
  bar.classList.toggle('show', tabs.length > 0);
}

function switchTab(i) {
  return inTurn(async () => {
    if (i === activeTab || !tabs[i]) return;
    commitTextEntry();
    captureTab();
    await restoreTab(i);
  });
}

function newTab() {
  return inTurn(async () => {
    commitTextEntry();
    captureTab();
    tabs.push(emptyTab());
    await restoreTab(tabs.length - 1);
  });
}

async function closeTab(i) {
  const tab = tabs[i];
  if (!tab) return;
  const live = i === activeTab;
  if (live ? state.dirty : tab.dirty) {
    const answer = await askChoice('Close without saving?', '"' + tab.title + '" has unsaved changes. Closing loses them for good.', [
      { key: 'keep', label: 'Keep it open' },
      { key: 'close', label: 'Close anyway', kind: 'danger' },
    ]);
    if (answer !== 'close') return;
  }
  // The list may have changed while the question was open.
  const at = tabs.indexOf(tab);
  if (at < 0) return;
  const wasLive = at === activeTab;
  tabs.splice(at, 1);
  keepTabPictures();
  if (!tabs.length) {
    activeTab = -1;
    showEmptyState();
    renderTabs();
    return;
  }
  if (wasLive) {
    activeTab = -1;
    const next = Math.min(at, tabs.length - 1);
    if (!(await restoreTab(next))) await rebuildLive();
    return;
  }
  if (at < activeTab) activeTab--;
  renderTabs();
}
