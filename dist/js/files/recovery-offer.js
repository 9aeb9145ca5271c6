// At start-up: what the last run left in the store is offered back before anything is written.

function recoverOfferText(listed, savedAt) {
  const n = listed.length;
  return 'Zentrel Markup did not close properly last time. ' + n + ' drawing' + (n === 1 ? ' was' : 's were') +
    ' open (' + listed.map((t) => t.title).join(', ') + '), kept safe at ' + fmtDateTime(savedAt || undefined) +
    '. "Not now" keeps it for next time; Discard deletes it for good.';
}

// A tab record rebuilt from its stored markup, drawing and pictures; null when the drawing is gone.
async function recoverTabRecord(entry) {
  const doc = await idbGet(recoverDocKey(entry.id));
  if (!doc) return null;
  const m = JSON.parse(entry.markup);
  const assets = {};
  for (const assetId of m.assets || []) {
    const asset = await idbGet(recoverAssetKey(entry.id, assetId));
    if (asset) assets[assetId] = asset;
  }
  return {
    id: entry.id,
    title: entry.title,
    dirty: true,
    data: {
      kind: doc.kind, name: doc.name, mime: doc.mime, data: doc.data,
      rotation: m.rotation || 0, calib: m.calib ?? null, info: m.info ?? null,
      canvasW: m.canvasW ?? null, canvasH: m.canvasH ?? null, assets, sheetGrow: m.sheetGrow || 1,
      path: m.path ?? null, srcPath: null, pathConfirmed: false,
      layers: m.layers, activeLayer: m.activeLayer, pages: m.pages, page: m.page || 1,
      undoStack: [], redoStack: [],
    },
  };
}

async function recoverRestore(listed) {
  let restored = 0;
  for (const entry of listed) {
    try {
      const tab = await recoverTabRecord(entry);
      if (!tab) continue;
      tabs.push(tab);
      restored++;
    } catch (err) {
      console.warn('could not restore ' + entry.title, err);
    }
  }
  if (!restored) return;
  // A document opened behind the question keeps its work in its own tab.
  captureTab();
  activeTab = -1;
  await restoreTab(tabs.length - 1);
  setDirty(true);
  toast(restored + ' recovered — save them now to be safe', 6000);
}

// The crashed run's index and any tabs put off before, one list, later entries winning.
async function recoverListedTabs() {
  const [index, kept] = await idbGetEach([RECOVER_KEY, RECOVER_KEPT_KEY]);
  const byId = new Map();
  for (const rec of [kept, index]) {
    if (rec && Array.isArray(rec.tabs)) for (const t of rec.tabs) byId.set(t.id, t);
  }
  return { listed: [...byId.values()], savedAt: (index && index.savedAt) || (kept && kept.savedAt) };
}

async function recoverOffer() {
  if (recoverState === 'ready') return;
  recoverState = 'pending';
  let found;
  try {
    found = await recoverListedTabs();
  } catch (err) {
    console.warn('recovery store could not be read', err);
    recoverState = 'failed';
    return;
  }
  const { listed, savedAt } = found;
  if (!listed.length) {
    recoverState = 'ready';
    return;
  }
  const answer = await askChoice('Restore your work?', recoverOfferText(listed, savedAt), [
    { key: 'later', label: 'Not now' },
    { key: 'discard', label: 'Discard', kind: 'danger' },
    { key: 'restore', label: 'Restore', kind: 'ok' },
  ]);
  try {
    if (answer === 'restore') {
      await recoverRestore(listed);
      recoverState = 'ready';
      // The restored tabs are listed by the new index before the put-off list goes.
      await recoverWrite();
      await idbDel(RECOVER_KEPT_KEY);
    } else if (answer === 'discard') {
      await recoverDrop(listed.map((t) => t.id));
      await idbDel(RECOVER_KEPT_KEY);
      await idbDel(RECOVER_KEY);
      recoverState = 'ready';
    } else {
      await idbSet(RECOVER_KEPT_KEY, { savedAt, tabs: listed });
      await idbDel(RECOVER_KEY);
      recoverState = 'ready';
    }
  } catch (err) {
    // Left 'pending': this run writes nothing rather than sweep records it could not set apart.
    console.warn('recovery answer could not be carried out', err);
  }
}
