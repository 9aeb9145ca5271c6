// Auto-save: the live document is saved quietly at a fixed interval once it has somewhere to go.
// It writes only where the host can write to a path (the desktop); off until the user sets it.

const AUTOSAVE_KEY = 'autoSaveMins';
const AUTOSAVE_MAX = 120;

let autoSaveTimer = null;
// A save started by the timer that has not answered yet: the next tick waits for it rather than
// piling a second save (and perhaps a second Save As dialog) behind it.
let autoSaving = false;

// Leading digits only, so "15.7" is 15; anything not above 0 is off.
function autoSaveMinsOf(text) {
  const n = Number.parseInt(text, 10);
  return Number.isFinite(n) && n > 0 ? Math.min(n, AUTOSAVE_MAX) : 0;
}

function autoSaveMins() {
  try {
    return autoSaveMinsOf(localStorage.getItem(AUTOSAVE_KEY));
  } catch {
    return 0;
  }
}

const minutesText = (n) => n + ' minute' + (n === 1 ? '' : 's');

function updateAutoSaveBtn() {
  const btn = $('btnAutoSave');
  if (!btn) return;
  const mins = autoSaveMins();
  btn.classList.toggle('on', mins > 0);
  btn.title = mins > 0
    ? 'Auto-save is on — every ' + minutesText(mins) + '. Click to change.'
    : 'Auto-save is off. Click to turn it on.';
}

async function autoSaveTick() {
  if (autoSaving || !state.doc || !state.dirty) return;
  if (!state.doc.path || typeof window.zentrelSaveTo !== 'function') return;
  // A half-typed note waits for the next cycle.
  if (editorOpen()) return;
  autoSaving = true;
  try {
    if ((await saveProject(false, true)) === true) toast('Auto-saved', 1600);
  } catch (err) {
    console.warn('auto-save failed', err);
  } finally {
    autoSaving = false;
  }
}

function autoSaveStart() {
  clearInterval(autoSaveTimer);
  autoSaveTimer = null;
  const mins = autoSaveMins();
  updateAutoSaveBtn();
  if (!mins) return;
  autoSaveTimer = setInterval(autoSaveTick, mins * 60000);
}

async function autoSaveSetup() {
  const mins = autoSaveMins();
  const answer = await askText('Auto-save',
    'How many minutes between saves? Enter 0 to turn it off. Auto-save writes to the file you last saved to, so save once first.',
    mins ? String(mins) : '10');
  if (answer == null) return;
  const chosen = autoSaveMinsOf(answer);
  try {
    localStorage.setItem(AUTOSAVE_KEY, String(chosen));
  } catch {}
  autoSaveStart();
  toast(chosen ? 'Auto-save every ' + minutesText(chosen) : 'Auto-save off');
}
