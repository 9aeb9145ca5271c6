// The desktop bridge's snip and grab side: the host's region snip in place of the browser's, the
// snip key the user chose, window grabs placed on the drawing, and notes into the host's log.
// Started by the bridge only when the host's script object is there.

const GRAB_KEY = 'zentrelGrabKey';
const DEFAULT_GRAB_KEY = 'ctrl+alt+c';

// Grabs the start-up collection took whose "grab-ready" may still arrive: that event then finds
// nothing waiting and must not report the placed picture as lost.
let grabsTakenAtStart = 0;

const hostCall = (cmd, args) => window.zentrelHost.invoke(cmd, args);

function snipNote(text) {
  hostCall('snip_note', { line: 'app: ' + text }).catch(() => {});
}

function storedGrabKey() {
  try {
    const stored = localStorage.getItem(GRAB_KEY);
    return stored === null ? DEFAULT_GRAB_KEY : stored;
  } catch {
    return DEFAULT_GRAB_KEY;
  }
}

async function setGrabKey(spec) {
  try { localStorage.setItem(GRAB_KEY, spec); } catch { /* the host still takes the key for this run */ }
  try {
    return await hostCall('set_grab_hotkey', { spec });
  } catch (e) {
    return { active: '', problem: messageOf(e) };
  }
}

async function grabKeyState() {
  try {
    return await hostCall('grab_key_state');
  } catch {
    return { active: '', problem: '' };
  }
}

async function grabWindowNow() {
  try {
    await hostCall('grab_window_now');
  } catch (e) {
    toast(messageOf(e), 6000);
  }
}

async function desktopSnip() {
  snipNote('startSnip called');
  try {
    await hostCall('start_region_snip');
  } catch (e) {
    snipNote('start_region_snip FAILED: ' + messageOf(e));
    toast(messageOf(e), 6000);
  }
}

// Takes the waiting grab and places it on the drawing; `taken` runs once the host has handed it over.
async function collectGrab(taken = () => {}) {
  const bytes = await hostCall('take_screen_grab');
  taken();
  await placeImage(new File([bytes], 'Screen grab.png', { type: 'image/png' }));
}

async function onGrabReady(title) {
  try {
    await collectGrab();
  } catch (e) {
    if (grabsTakenAtStart > 0 && messageOf(e) === 'nothing-waiting') {
      grabsTakenAtStart -= 1;
      return;
    }
    toast('The captured window could not be added');
    return;
  }
  toast(title ? 'Captured ' + title + ' — Ctrl+Z removes it' : 'Window captured — Ctrl+Z removes it', 5000);
}

function notePaste(e) {
  const target = e.target === window ? 'window' : e.target.nodeName;
  const data = e.clipboardData;
  const types = data ? [...data.types].join(',') : '(none)';
  const files = data ? data.files.length : -1;
  const items = data ? data.items.length : -1;
  snipNote(`paste seen: target=${target} types=[${types}] files=${files} items=${items}`);
}

async function snipSideStartUp() {
  window.addEventListener('paste', notePaste, true);
  await collectGrab(() => { grabsTakenAtStart += 1; }).catch(() => {});
  const key = storedGrabKey();
  if (key !== DEFAULT_GRAB_KEY) await setGrabKey(key);
  const { problem } = await grabKeyState();
  if (problem) toast(problem, 10000);
}

function startSnipSide() {
  Object.assign(window, {
    zentrelGrabKeys: [
      ['ctrl+alt+c', 'Ctrl + Alt + C'], ['ctrl+space', 'Ctrl + Space'], ['alt+c', 'Alt + C'],
      ['ctrl+shift+f9', 'Ctrl + Shift + F9'], ['ctrl+shift+s', 'Ctrl + Shift + S'], ['f9', 'F9'], ['', 'Off'],
    ],
    zentrelGrabKey: storedGrabKey,
    zentrelSetGrabKey: setGrabKey,
    zentrelGrabKeyState: grabKeyState,
    zentrelGrabWindowNow: grabWindowNow,
    zentrelSnipLog: () => hostCall('snip_log_path').catch(messageOf),
    snipNote,
    startSnip: desktopSnip,
  });
  // First of all, so that an event sent in the first moments after start is heard.
  const host = window.zentrelHost;
  host.listen('grab-ready', ({ payload }) => onGrabReady(payload));
  host.listen('grab-failed', ({ payload }) => toast(payload || 'That window could not be captured', 7000));
  host.listen('snip-hotkey', () => startSnip());
  host.listen('snip-copied', ({ payload }) => {
    if (payload) toast(payload, 7000);
    else toast('Area copied — press Ctrl+V to place it on the drawing', 5000);
  });
  return snipSideStartUp().catch((e) => console.error(e));
}
