// Saving the live document as a project: quietly to its known path on the desktop, otherwise
// through Save As (a native dialog on the desktop, a download in the browser).
// The answer is true (saved), false (Save As cancelled or failed) or nothing (no document, or the
// browser's rename question was cancelled).

// Saves wait for one another: an auto-save that finished after a later save would otherwise leave
// the older record on disk.
let saveQueue = Promise.resolve();

function saveProject(asNew, silent) {
  const run = saveQueue.then(() => saveProjectNow(asNew, silent));
  saveQueue = run.catch(() => {});
  return run;
}

const onDesktop = () => typeof zentrelHost !== 'undefined' && !!zentrelHost && typeof zentrelHost.invoke === 'function';

// "plan.ZENTREL" and "plan" both name the project "plan.zentrel".
const projectFileName = (name) => name.replace(/\.zentrel$/i, '') + '.zentrel';

const errorText = (err) => (err && err.message ? err.message : String(err));

async function saveProjectNow(asNew, silent) {
  if (!state.doc) return undefined;
  if (asNew && !onDesktop()) {
    const answer = await askText('Save As', 'The project takes this name from now on.', baseName());
    const typed = answer == null ? '' : answer.trim();
    if (!typed || !state.doc) return undefined;
    state.doc.name = projectFileName(typed);
    captureTab();
    renderTabs();
  }
  const doc = state.doc;
  let blob;
  try {
    blob = new Blob([JSON.stringify(buildProjectRecord())], { type: 'application/json' });
  } catch (err) {
    if (!(err instanceof RangeError)) throw err;
    toast('Could not save — the project is too large to write as one file', 9000);
    return false;
  }
  const builtFrom = savedContentKey();
  // Edits made while the write waited are not in the file, so they keep the unsaved mark.
  const markSaved = () => {
    if (state.doc === doc && savedContentKey() === builtFrom) setDirty(false);
  };

  const path = doc.path;
  if (!asNew && path && typeof window.zentrelSaveTo === 'function' && PROJECT_NAME.test(path) && await okToWrite(path)) {
    try {
      await window.zentrelSaveTo(path, blob);
      markSaved();
      if (!silent) toast('Saved');
      rememberRecent(path, doc.name);
      return true;
    } catch (err) {
      toast('Could not save to ' + path + ' — ' + errorText(err) + '. Choose a location instead.', 9000);
    }
  }

  const saved = await downloadBlob(blob, baseName(doc) + '.zentrel');
  if (saved === false) return false;
  if (typeof saved === 'string') {
    const leaf = saved.replace(/[\\/]+$/, '').split(/[\\/]/).pop();
    if (leaf) {
      doc.name = projectFileName(leaf);
      doc.path = saved;
      doc.pathConfirmed = true;
      if (state.doc === doc) {
        captureTab();
        renderTabs();
      }
      rememberRecent(saved, doc.name);
    }
    markSaved();
    return true;
  }
  markSaved();
  if (!silent) toast('Project saved — re-open it any time to keep editing');
  return true;
}
