// Crash recovery: every open tab is written into the page's database as the user works, and
// offered back at the next start when the last run did not end cleanly. A drawing's bytes and each
// placed picture are written once per tab under their own keys; only the markup text is compared
// and rewritten, so an idle page writes nothing and a check never serialises a picture.

const RECOVER_KEY = 'recover:index';
// Tabs the user put off with "Not now": kept apart from the running session's index, so that its
// writes, sweeps and clears leave them alone until a later start restores or discards them.
const RECOVER_KEPT_KEY = 'recover:kept';
const RECOVER_DOC = 'recover:doc:';
const RECOVER_ASSET = 'recover:asset:';
const RECOVER_EVERY = 20000;

// Markup text last written per tab id, and the ids the last written index listed (null: none yet).
const recoverLast = new Map();
let recoverListed = null;
// 'pending' until the store was read and any offer answered; 'failed' when that read failed (the
// next check reads again); 'ready' once checks may write. Until then nothing is written or cleared,
// so the last run's records cannot be swept from under an open question.
let recoverState = 'pending';
let recoverBusy = false;
let recoverTimer = null;

const recoverDocKey = (id) => RECOVER_DOC + id;
const recoverAssetKey = (id, assetId) => RECOVER_ASSET + id + ':' + assetId;

// The tab id a drawing or picture record belongs to, or null for other keys.
function recoverOwner(key) {
  if (key.startsWith(RECOVER_DOC)) return key.slice(RECOVER_DOC.length);
  if (key.startsWith(RECOVER_ASSET)) return key.slice(RECOVER_ASSET.length).split(':')[0];
  return null;
}

// The tab's markup as compared and stored; pictures appear by id only.
function recoverMarkup(data, dirty) {
  return JSON.stringify({
    pages: data.pages,
    layers: data.layers,
    activeLayer: data.activeLayer,
    calib: data.calib,
    info: data.info,
    rotation: data.rotation,
    page: data.page,
    dirty: !!dirty,
    path: data.path || null,
    canvasW: data.canvasW ?? null,
    canvasH: data.canvasH ?? null,
    sheetGrow: data.sheetGrow || 1,
    assets: Object.keys(data.assets || {}),
  });
}

// Writes the drawing and the pictures of a tab that the store does not hold yet.
async function recoverKeepPayloads(tab, held) {
  const data = tab.data;
  const docKey = recoverDocKey(tab.id);
  if (!held.has(docKey)) {
    await idbSet(docKey, { name: data.name, kind: data.kind, mime: data.mime, data: data.data ?? null });
    held.add(docKey);
  }
  for (const [assetId, asset] of Object.entries(data.assets || {})) {
    const key = recoverAssetKey(tab.id, assetId);
    if (held.has(key)) continue;
    await idbSet(key, { mime: asset.mime, b64: asset.b64 });
    held.add(key);
  }
}

async function recoverCheck() {
  if (!tabs.length || switchingTab) return;
  captureTab();
  const entries = [];
  const changed = [];
  for (const tab of tabs) {
    if (!tab.data) continue;
    const markup = recoverMarkup(tab.data, tab.dirty);
    entries.push({ id: tab.id, title: tab.title, markup });
    if (recoverLast.get(tab.id) !== markup) changed.push([tab, markup]);
  }
  const listed = entries.map((e) => e.id).join('\n');
  // A closed tab changes the list even when no open tab changed.
  if (!changed.length && listed === recoverListed) return;
  if (changed.length) {
    const held = new Set(await idbKeys());
    for (const [tab] of changed) await recoverKeepPayloads(tab, held);
  }
  await idbSet(RECOVER_KEY, { savedAt: Date.now(), tabs: entries });
  // Remembered only once written, so a failed write is tried again at the next check.
  for (const [tab, markup] of changed) recoverLast.set(tab.id, markup);
  recoverListed = listed;
  await recoverSweep(entries.map((e) => e.id));
}

// One check at a time: a check that falls due while another waits on the store is skipped.
async function recoverWrite() {
  if (recoverState === 'failed') return recoverOffer();
  if (recoverState !== 'ready' || recoverBusy) return;
  recoverBusy = true;
  try {
    await recoverCheck();
  } finally {
    recoverBusy = false;
  }
}

async function recoverKeptIds() {
  const kept = await idbGet(RECOVER_KEPT_KEY);
  return (kept && Array.isArray(kept.tabs) ? kept.tabs : []).map((t) => t.id);
}

async function recoverSweep(liveIds) {
  try {
    const keep = new Set([...liveIds, ...(await recoverKeptIds())]);
    for (const key of await idbKeys()) {
      const owner = recoverOwner(key);
      if (owner !== null && !keep.has(owner)) await idbDel(key);
    }
  } catch (err) {
    console.warn('recovery sweep failed', err);
  }
}

// Deletes the drawing and picture records of the given tab ids.
async function recoverDrop(ids) {
  const drop = new Set(ids);
  for (const key of await idbKeys()) {
    if (drop.has(recoverOwner(key))) await idbDel(key);
  }
}

async function recoverClear() {
  if (recoverState !== 'ready') return;
  try {
    const index = await idbGet(RECOVER_KEY);
    if (index && Array.isArray(index.tabs)) await recoverDrop(index.tabs.map((t) => t.id));
    await idbDel(RECOVER_KEY);
  } catch (err) {
    console.warn('recovery clear failed', err);
  }
  recoverLast.clear();
  recoverListed = null;
}

function recoverStart() {
  autoSaveStart();
  renderRecent();
  if (recoverTimer) return;
  // Storage the browser may clear under disk pressure would take the net with it; not offered on
  // every platform.
  navigator.storage?.persist?.().catch((err) => console.warn('persistent storage was refused', err));
  recoverTimer = setInterval(() => {
    recoverWrite().catch((err) => console.warn('recovery check failed', err));
  }, RECOVER_EVERY);
  window.addEventListener('pagehide', () => {
    const unsaved = (state.doc && state.dirty) || tabs.some((t, i) => i !== activeTab && t.dirty);
    if (!unsaved) recoverClear();
  });
}
