// The Snip dialog, the browser build's region snip and, with a scripted stand-in for the host, the
// desktop side: the snip key choice, window grabs placed on the drawing and the host's snip events.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { pageSession } from './harness.mjs';
import { makePng } from './view-helpers.mjs';

const s = pageSession();

// Toasts as [text, ms] in window.toasts (toast is looked up by name at call time).
const collectToasts = (page) => page.evaluate(() => {
  window.toasts = [];
  window.toast = (msg, ms) => window.toasts.push([msg, ms]);
});
const toasts = (page) => page.evaluate(() => window.toasts);

const dialog = (page) => page.evaluate(() => {
  const shown = (id) => getComputedStyle($(id)).display !== 'none';
  return {
    open: $('snipModal').classList.contains('show'),
    shown: ['snipCap', 'snipGrab', 'snipWin', 'snipKeyRow', 'snipKeyNote'].filter(shown),
    cap: $('snipCap').textContent,
    key: $('snipKey').value,
    note: $('snipKeyNote').textContent,
  };
});

test('browser build: the dialog offers the region snip and the Windows hint; Cancel and the hint close it', async () => {
  const page = await s.open();
  await collectToasts(page);
  await page.click('#btnSnip');
  assert.deepEqual(await dialog(page), { open: true, shown: ['snipCap', 'snipWin'], cap: 'Drag a box over any part of the screen', key: '', note: '' });
  await page.click('#snipModal .fmt-cancel');
  assert.equal((await dialog(page)).open, false);
  await page.click('#btnSnip');
  await page.click('#snipWin');
  assert.equal((await dialog(page)).open, false);
  assert.deepEqual(await toasts(page), [['Press Win+Shift+S and drag your box — then press Ctrl+V here to bring it in', 6000]]);
});

// A 400 × 300 screen stream: red left half, blue right half, a green band over rows 100 to 199.
const fakeScreen = () => {
  const screen = document.createElement('canvas');
  screen.width = 400;
  screen.height = 300;
  const paint = () => {
    const ctx = screen.getContext('2d');
    ctx.fillStyle = '#ff0000';
    ctx.fillRect(0, 0, 200, 300);
    ctx.fillStyle = '#0000ff';
    ctx.fillRect(200, 0, 200, 300);
    ctx.fillStyle = '#00ff00';
    ctx.fillRect(0, 100, 400, 100);
  };
  paint();
  setInterval(paint, 50);  // a canvas stream sends frames only when the canvas is drawn
  window.streamsStopped = 0;
  navigator.mediaDevices.getDisplayMedia = async (constraints) => {
    window.asked = constraints;
    const stream = screen.captureStream(20);
    const track = stream.getVideoTracks()[0];
    const stop = track.stop.bind(track);
    track.stop = () => { window.streamsStopped += 1; stop(); };
    return stream;
  };
};

const overlayShown = (page) => page.evaluate(() => $('snipOverlay').classList.contains('show'));

test('browser snip: the frame fills the overlay, a box partly over the margin gives only its part on the frame', async () => {
  // 1400 × 900 window: the frame is scaled 3 times and centred, 100 pixels of black margin left and right.
  const page = await s.open();
  await page.evaluate(fakeScreen);
  await page.click('#btnSnip');
  await page.click('#snipCap');
  await page.waitForFunction(() => $('snipOverlay').classList.contains('show'));
  assert.deepEqual(await page.evaluate(() => [window.asked, window.streamsStopped, snipState.scale, snipState.ox, snipState.oy]),
    [{ video: true, audio: false }, 1, 3, 100, 0]);

  // 7 frame pixels high: no box; the overlay stays for another try.
  await page.mouse.move(400, 300);
  await page.mouse.down();
  await page.mouse.move(700, 321);
  await page.mouse.up();
  assert.equal(await overlayShown(page), true);
  assert.equal(await page.evaluate(() => state.doc), null);

  // From the margin (x 40) to frame (250, 150): the part on the frame is (0, 0) to (250, 150).
  await page.mouse.move(40, 0);
  await page.mouse.down();
  await page.mouse.move(400, 300, { steps: 4 });
  await page.mouse.move(850, 450, { steps: 4 });
  await page.mouse.up();
  await page.waitForFunction(() => state.doc);
  const got = await page.evaluate(() => ({
    shown: $('snipOverlay').classList.contains('show'), frame: snipState.frame, name: state.doc.name, size: [state.docW, state.docH],
  }));
  assert.equal(got.shown, false);
  assert.equal(got.frame, null);
  assert.match(got.name, /^snip-\d{4}-\d\d-\d\d-\d\d-\d\d-\d\d\.png$/);
  assert.deepEqual(got.size, [250, 150]);
  // The opened picture itself, decoded apart from the page's view of it.
  const colours = await page.evaluate(async (points) => {
    const bytes = Uint8Array.from(atob(state.doc.b64), (ch) => ch.charCodeAt(0));
    const bitmap = await createImageBitmap(new Blob([bytes], { type: state.doc.mime }));
    const c = new OffscreenCanvas(bitmap.width, bitmap.height).getContext('2d');
    c.drawImage(bitmap, 0, 0);
    return points.map(([x, y]) => [...c.getImageData(x, y, 1, 1).data.slice(0, 3)]);
  }, [[100, 50], [230, 50], [100, 130]]);
  const near = (c, want) => c.every((v, i) => Math.abs(v - want[i]) < 40);
  assert.ok(near(colours[0], [255, 0, 0]), `red, top left: ${colours[0]}`);
  assert.ok(near(colours[1], [0, 0, 255]), `blue, top right: ${colours[1]}`);
  assert.ok(near(colours[2], [0, 255, 0]), `green band: ${colours[2]}`);
});

test('browser snip: Esc closes the overlay before any shortcut sees it; a cancelled picker is silent, other failures say so', async () => {
  const page = await s.open();
  await page.evaluate(fakeScreen);
  await page.evaluate(() => setTool('pen'));
  await page.evaluate(() => startSnip());
  await page.waitForFunction(() => $('snipOverlay').classList.contains('show'));
  await page.keyboard.press('Escape');
  assert.deepEqual(await page.evaluate(() => [$('snipOverlay').classList.contains('show'), snipState.frame, state.tool]), [false, null, 'pen']);

  await collectToasts(page);
  for (const [name, message] of [['NotAllowedError', 'Permission denied'], ['NotReadableError', 'Could not start video source']]) {
    await page.evaluate(([n, m]) => {
      navigator.mediaDevices.getDisplayMedia = async () => { throw new DOMException(m, n); };
      return startSnip();
    }, [name, message]);
  }
  assert.deepEqual(await toasts(page), [['Screen capture unavailable: Could not start video source', undefined]]);
});

// A stand-in for the host's script object: answers the snip commands as the host would, records every
// call and lets the test send host events. Installed after load, so the page starts as the browser build.
const scriptedHost = (grabs) => {
  const calls = [];
  const listeners = {};
  const pngs = grabs.map((b64) => Uint8Array.from(atob(b64), (c) => c.charCodeAt(0)));
  let keyState = { active: 'ctrl+alt+c', problem: '' };
  const held = new Set(['ctrl+space']);
  const answers = {
    snip_note: () => null,
    start_region_snip: () => { if (window.snipFails) throw new Error('The display would not provide a drawing surface.'); return null; },
    set_grab_hotkey: ({ spec }) => {
      keyState = !spec ? { active: '', problem: '' } : held.has(spec)
        ? { active: 'ctrl+alt+c', problem: 'Ctrl+Space is already being used by another program, so Ctrl+Alt+C is snipping instead. Pick a different one here if you would rather.' }
        : { active: spec, problem: '' };
      return keyState;
    },
    grab_key_state: () => keyState,
    grab_window_now: () => { throw new Error('There is no other window open to capture.'); },
    take_screen_grab: () => { if (!pngs.length) throw new Error('nothing-waiting'); return pngs.shift(); },
  };
  window.hostCalls = calls;
  window.hostGrabs = pngs;
  window.hostSend = (event, payload) => (listeners[event] || []).forEach((f) => f({ event, payload }));
  window.zentrelHost = {
    invoke: async (cmd, args = {}) => { calls.push([cmd, args]); return answers[cmd](args); },
    listen: (event, f) => { (listeners[event] ||= []).push(f); },
  };
};

async function desktopPage(grabs = [], storedKey) {
  const page = await s.open();
  if (storedKey !== undefined) await page.evaluate((k) => localStorage.setItem('zentrelGrabKey', k), storedKey);
  await collectToasts(page);
  await page.evaluate(scriptedHost, grabs.map((b) => b.toString('base64')));
  await page.evaluate(() => startSnipSide());
  return page;
}

const calls = (page, cmd) => page.evaluate((c) => window.hostCalls.filter(([n]) => n === c).map(([, a]) => a), cmd);

test('desktop: the key list shows the key in force, a refused key leaves its fallback, Off stores the empty key', async () => {
  const page = await desktopPage();
  await page.click('#btnSnip');
  const first = await dialog(page);
  assert.deepEqual(first.shown, ['snipCap', 'snipGrab', 'snipKeyRow']);
  assert.equal(first.cap, 'Drag a box over any part of the screen  (Ctrl + Alt + C)');
  assert.deepEqual(await page.evaluate(() => [...$('snipKey').options].map((o) => [o.value, o.text])), [
    ['ctrl+alt+c', 'Ctrl + Alt + C'], ['ctrl+space', 'Ctrl + Space'], ['alt+c', 'Alt + C'],
    ['ctrl+shift+f9', 'Ctrl + Shift + F9'], ['ctrl+shift+s', 'Ctrl + Shift + S'], ['f9', 'F9'], ['', 'Off']]);

  await page.selectOption('#snipKey', 'ctrl+space');
  await page.waitForFunction(() => $('snipKeyNote').textContent !== '');
  const refused = await dialog(page);
  assert.match(refused.note, /^Ctrl\+Space is already being used by another program, so Ctrl\+Alt\+C is snipping instead/);
  assert.deepEqual(refused.shown, ['snipCap', 'snipGrab', 'snipKeyRow', 'snipKeyNote']);
  assert.equal(refused.cap, 'Drag a box over any part of the screen  (Ctrl + Alt + C)');
  assert.deepEqual(await toasts(page), []);
  assert.equal(await page.evaluate(() => localStorage.getItem('zentrelGrabKey')), 'ctrl+space');

  await page.click('#snipModal .fmt-cancel');
  await page.click('#btnSnip');
  await page.waitForFunction(() => $('snipKey').value === 'ctrl+alt+c');
  assert.match((await dialog(page)).note, /^Ctrl\+Space is already/);

  await page.selectOption('#snipKey', 'f9');
  await page.waitForFunction(() => $('snipCap').textContent.endsWith('(F9)'));
  assert.equal((await dialog(page)).shown.includes('snipKeyNote'), false);
  await page.selectOption('#snipKey', '');
  await page.waitForFunction(() => $('snipCap').textContent === 'Drag a box over any part of the screen');
  assert.equal(await page.evaluate(() => localStorage.getItem('zentrelGrabKey')), '');
  assert.deepEqual(await toasts(page), [['Snip key is now F9', undefined], ['The snip key is switched off', undefined]]);
  assert.deepEqual(await calls(page, 'set_grab_hotkey'), [{ spec: 'ctrl+space' }, { spec: 'f9' }, { spec: '' }]);
});

test('desktop: a saved key is applied at start and its problem shown once; the default key is left to the host', async () => {
  const fallback = await desktopPage([], 'ctrl+space');
  await fallback.waitForFunction(() => window.toasts.length);
  assert.deepEqual(await calls(fallback, 'set_grab_hotkey'), [{ spec: 'ctrl+space' }]);
  const [[text, ms]] = await toasts(fallback);
  assert.match(text, /^Ctrl\+Space is already being used/);
  assert.equal(ms, 10000);

  const plain = await desktopPage([]);
  await plain.waitForFunction(() => window.hostCalls.some(([c]) => c === 'grab_key_state'));
  assert.deepEqual(await calls(plain, 'set_grab_hotkey'), []);
  assert.deepEqual(await toasts(plain), []);
});

test('desktop: a grab made before start lands on a new sheet once, silently; later grabs land as one undo step each', async () => {
  const early = makePng('300x200', ['-fill', 'red', '-draw', 'rectangle 0,0 149,199']);
  const later = makePng('120x80', [], 'blue');
  const page = await desktopPage([early]);
  await page.waitForFunction(() => state.doc && pageAnns().length === 1);
  // The event of the grab the start-up took arrives after it: nothing is waiting, and nothing is lost.
  await page.evaluate(() => window.hostSend('grab-ready', 'Early window'));
  await page.waitForFunction(() => window.hostCalls.filter(([c]) => c === 'take_screen_grab').length === 2);
  await page.waitForTimeout(100);
  assert.deepEqual((await toasts(page)).map(([t]) => t), ['Blank canvas — paste or drop pictures onto it, then arrange them',
    'Picture placed — drag to move, corners to resize, Delete to remove']);

  await page.evaluate((b64) => window.hostGrabs.push(Uint8Array.from(atob(b64), (c) => c.charCodeAt(0))), later.toString('base64'));
  await page.evaluate(() => window.hostSend('grab-ready', 'Site plan — <b>draft</b>'));
  await page.waitForFunction(() => pageAnns().length === 2);
  await page.waitForFunction(() => window.toasts.at(-1)[0].startsWith('Captured'));
  assert.deepEqual((await toasts(page)).at(-1), ['Captured Site plan — <b>draft</b> — Ctrl+Z removes it', 5000]);
  const placed = await page.evaluate(() => {
    const a = pageAnns().at(-1);
    return { type: a.type, w: a.x2 - a.x1, h: a.y2 - a.y1, mime: state.assets[a.assetId].mime };
  });
  assert.deepEqual(placed, { type: 'image', w: 120, h: 80, mime: 'image/png' });
  await page.keyboard.press('Control+z');
  assert.equal(await page.evaluate(() => pageAnns().length), 1);

  // A grab whose picture is gone, an unnamed window, and a failed capture.
  await page.evaluate(() => window.hostSend('grab-ready', ''));
  await page.waitForFunction(() => window.toasts.at(-1)[0] === 'The captured window could not be added');
  await page.evaluate(() => { window.hostSend('grab-failed', ''); window.hostSend('grab-failed', 'That window came back blank.'); });
  assert.deepEqual((await toasts(page)).slice(-2), [['That window could not be captured', 7000], ['That window came back blank.', 7000]]);
  await page.evaluate((b64) => window.hostGrabs.push(Uint8Array.from(atob(b64), (c) => c.charCodeAt(0))), later.toString('base64'));
  await page.evaluate(() => window.hostSend('grab-ready', ''));
  await page.waitForFunction(() => window.toasts.at(-1)[0] === 'Window captured — Ctrl+Z removes it');
});

test('desktop: Snip and the snip key start the host\'s snip; its outcome and failures are shown; the grab button says why it cannot', async () => {
  const page = await desktopPage();
  await page.click('#btnSnip');
  await page.click('#snipCap');
  await page.evaluate(() => window.hostSend('snip-hotkey', null));
  await page.waitForFunction(() => window.hostCalls.filter(([c]) => c === 'start_region_snip').length === 2);
  await page.evaluate(() => { window.hostSend('snip-copied', ''); window.hostSend('snip-copied', 'The clipboard could not be opened.'); });

  await page.evaluate(() => { window.snipFails = true; });
  await page.evaluate(() => window.hostSend('snip-hotkey', null));
  await page.waitForFunction(() => window.toasts.length === 3);
  await page.click('#btnSnip');
  await page.click('#snipGrab');
  await page.waitForFunction(() => window.toasts.length === 4);
  assert.deepEqual(await toasts(page), [
    ['Area copied — press Ctrl+V to place it on the drawing', 5000], ['The clipboard could not be opened.', 7000],
    ['The display would not provide a drawing surface.', 6000], ['There is no other window open to capture.', 6000]]);
  assert.deepEqual((await calls(page, 'snip_note')).map((a) => a.line), ['app: startSnip called', 'app: startSnip called',
    'app: startSnip called', 'app: start_region_snip FAILED: The display would not provide a drawing surface.']);
});

test('desktop: every paste is noted with its target and what the clipboard held', async () => {
  const page = await desktopPage();
  await page.evaluate(() => {
    window.dispatchEvent(new Event('paste'));
    const data = new DataTransfer();
    data.setData('text/plain', 'x');
    data.items.add(new File(['a'], 'a.png', { type: 'image/png' }));
    $('stage').dispatchEvent(new ClipboardEvent('paste', { clipboardData: data, bubbles: true }));
  });
  await page.waitForFunction(() => window.hostCalls.filter(([c]) => c === 'snip_note').length === 2);
  assert.deepEqual((await calls(page, 'snip_note')).map((a) => a.line), [
    'app: paste seen: target=window types=[(none)] files=-1 items=-1',
    'app: paste seen: target=DIV types=[text/plain,Files] files=1 items=2']);
});
