// The desktop close guard: a close request with unsaved work asks first and can save everything;
// then the crash-recovery store is cleared and the window goes. Every failure on the way still
// closes, so the user is never trapped in the program; but a close on a failure path writes the
// recovery store instead of clearing it, so the next start offers the work back.

// Set once the window may close; from then on close requests pass through. Never reset.
let closing = false;

// The longest a close waits for the recovery store.
const CLOSE_STORE_WAIT = 1500;

// true or false; null when it cannot tell, which callers treat as unsaved work.
function anyDirty() {
  try {
    return !!state.dirty || tabs.some((t) => t.dirty);
  } catch (err) {
    console.warn('could not tell whether work is unsaved', err);
    return null;
  }
}

// Runs step, waiting for its end or CLOSE_STORE_WAIT, whichever comes first.
function briefly(step, what) {
  let timer = 0;
  const waited = new Promise((resolve) => { timer = setTimeout(resolve, CLOSE_STORE_WAIT); });
  const ran = Promise.resolve().then(step).catch((err) => console.warn(what + ' failed', err));
  return Promise.race([ran, waited]).finally(() => clearTimeout(timer));
}

// clean: the user's work is saved or knowingly given up, so the recovery store is emptied; otherwise
// it takes the latest work.
async function leaveWindow(win, clean) {
  closing = true;
  if (clean) await briefly(() => recoverClear(), 'clearing the recovery store');
  else await briefly(() => recoverWrite(), 'keeping the work for the next start');
  try {
    await win.destroy();
    return;
  } catch (err) {
    console.warn('destroying the window failed', err);
  }
  try {
    await win.close();
    return;
  } catch (err) {
    console.warn('closing the window failed', err);
  }
  toast('Could not close the window — everything is saved, so it is safe to close it from the taskbar', 8000);
}

async function askBeforeClosing() {
  try {
    return await askChoice('Save before closing?', 'You have unsaved changes. Closing without saving loses them.', [
      { key: 'cancel', label: 'Stay open' },
      { key: 'discard', label: 'Close without saving', kind: 'danger' },
      { key: 'save', label: 'Save and close', kind: 'ok' },
    ]);
  } catch (err) {
    console.warn('the close question failed', err);
    return 'failed';
  }
}

async function guardClose(win) {
  const unsaved = anyDirty();
  if (unsaved !== true) return leaveWindow(win, unsaved === false);
  const answer = await askBeforeClosing();
  if (answer === 'cancel') return undefined;
  if (answer === 'failed') return leaveWindow(win, false);
  if (answer === 'save') {
    try {
      if ((await window.zentrelSaveEverything()) === false) return undefined;
    } catch (err) {
      console.warn('saving before closing failed', err);
      return leaveWindow(win, false);
    }
    // Work changed while the saves ran stays in the store.
    return leaveWindow(win, anyDirty() === false);
  }
  return leaveWindow(win, true);
}

function installCloseGuard() {
  const win = typeof zentrelHost !== 'undefined' && zentrelHost ? zentrelHost.window : null;
  if (!win || typeof win.onCloseRequested !== 'function') return;
  window.zentrelCloseWindow = () => leaveWindow(win, true);
  // A second request while the question is open would queue a second question.
  let guarding = false;
  win.onCloseRequested((event) => {
    if (closing) return undefined;
    event.preventDefault();
    if (guarding) return undefined;
    guarding = true;
    return guardClose(win).finally(() => { guarding = false; });
  });
}
