// Saving every tab that holds unsaved work, not only the one on screen, and leaving once all of it
// is saved. The toolbar's "Save & exit" and the desktop close guard both rest on it.

// Answers false when a save was cancelled (that tab stays on screen), true otherwise.
async function zentrelSaveEverything() {
  commitTextEntry();
  captureTab();
  const home = tabs[activeTab];
  for (const tab of [...tabs]) {
    if (!tab.data || !tab.dirty) continue;
    const at = tabs.indexOf(tab);
    if (at < 0) continue;
    if (at !== activeTab) await switchTab(at);
    // A tab that could not be re-opened is not on screen; saving now would save another document.
    if (tabs[activeTab] !== tab) return false;
    if ((await saveProject()) === false) return false;
  }
  const back = tabs.indexOf(home);
  if (back >= 0 && back !== activeTab) await switchTab(back);
  return true;
}

async function saveAllAndExit() {
  if (!(await zentrelSaveEverything())) {
    toast('Not closed — that save was cancelled');
    return;
  }
  if (typeof window.zentrelCloseWindow === 'function') {
    toast('Saved — closing…', 2000);
    // The message is painted before the window goes.
    setTimeout(() => {
      Promise.resolve().then(() => window.zentrelCloseWindow()).catch((err) => console.warn('closing failed', err));
    }, 150);
    return;
  }
  toast('Everything saved. You can close the tab now.', 5000);
}
