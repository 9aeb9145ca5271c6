// Snipping and grabbing through the page in the real program: the snip key and the Snip button start
// the host's region snip, whose box Ctrl+V places on the drawing; the dialog's grab button places
// another program's window. A test script (never part of the product's page) opens a blank sheet and
// writes down each message the page shows, with the marks on the drawing at that moment.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { DesktopProgram, waitFor } from './desktop-remote.mjs';

let p;

const script = (dir) => `
window.addEventListener('load', async () => {
  const save = (name, value) => zentrelHost.invoke('save_to_path',
    { path: ${JSON.stringify(dir)} + '/' + name, dataB64: new TextEncoder().encode(JSON.stringify(value)).toBase64() });
  const shown = [];
  const pageToast = toast;
  // One write at a time: saves run side by side in the host, and a later one must not be overtaken.
  let written = Promise.resolve();
  window.toast = (msg, ms) => {
    pageToast(msg, ms);
    const marks = pageAnns().map((a) => ({ type: a.type, w: a.x2 - a.x1, h: a.y2 - a.y1 }));
    shown.push({ msg, ms, marks, undo: state.undoStack.length });
    const copy = shown.slice();
    written = written.then(() => save('toasts.json', copy));
  };
  const sheet = await new Promise((r) => whiteSheet(1200, 800).toBlob(r, 'image/png'));
  await loadFileObj(new File([sheet], 'sheet.png', { type: 'image/png' }));
  const button = (id) => { const r = $(id).getBoundingClientRect(); return [r.x + r.width / 2, r.y + r.height / 2]; };
  // After the page's own handler has shown the dialog.
  let openings = 0;
  $('btnSnip').addEventListener('click', () => save('dialog-' + ++openings + '.json', { cap: button('snipCap'), grab: button('snipGrab') }));
  save('sheet-ready.json', { snip: button('btnSnip') });
});
`;

before(async () => {
  p = await DesktopProgram.start({ width: 1920, height: 1080, script });
  await waitFor(() => (existsSync(path.join(p.dir, 'sheet-ready.json')) ? true : undefined), 'the sheet');
});
after(() => p?.stop());

const toasts = () => {
  const file = path.join(p.dir, 'toasts.json');
  return existsSync(file) ? JSON.parse(readFileSync(file, 'utf8')) : [];
};
const toastSaying = (text, from) => waitFor(() => toasts().slice(from).find((t) => t.msg.startsWith(text)), `"${text}"`)
  .catch((e) => { throw new Error(`${e.message}; shown: ${JSON.stringify(toasts().slice(from).map((t) => t.msg))}\n${p.log()}`); });
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

const programWindow = async () => (await p.xdotool('search', '--name', '^Zentrel Markup$')).toString().trim().split('\n')[0];

// Clicks a point of the page, given in its CSS pixels.
async function clickPage([x, y]) {
  const id = await programWindow();
  const geometry = (await p.xdotool('getwindowgeometry', id)).toString();
  const [, left, top] = geometry.match(/Position: (-?\d+),(-?\d+)/).map(Number);
  await p.xdotool('mousemove', Math.round(left + x), Math.round(top + y), 'click', 1);
}

let openings = 0;

// Opens the Snip dialog with the toolbar button; answers where its buttons are.
async function openSnipDialog() {
  const { snip } = JSON.parse(readFileSync(path.join(p.dir, 'sheet-ready.json'), 'utf8'));
  await clickPage(snip);
  const file = path.join(p.dir, `dialog-${++openings}.json`);
  return waitFor(() => (existsSync(file) ? JSON.parse(readFileSync(file, 'utf8')) : undefined), 'the Snip dialog');
}

async function snipAndPaste(start, box) {
  const from = toasts().length;
  const overlays = (p.log().match(/overlay window/g) || []).length;
  await start();
  await waitFor(() => ((p.log().match(/overlay window/g) || []).length > overlays ? true : undefined), 'the overlay');
  await sleep(300);
  await p.xdotool('mousemove', box[0], box[1], 'mousedown', 1, 'mousemove', box[2], box[3], 'mouseup', 1);
  const copied = await toastSaying('Area copied', from);
  assert.deepEqual([copied.msg, copied.ms], ['Area copied — press Ctrl+V to place it on the drawing', 5000]);
  await p.xdotool('windowfocus', '--sync', await programWindow());
  await p.xdotool('key', 'ctrl+v');
  return toastSaying('Picture placed', from);
}

test('the snip key and the Snip button each snip a box that Ctrl+V places on the drawing as one undo step', { timeout: 120000 }, async () => {
  const first = await snipAndPaste(() => p.xdotool('key', 'ctrl+alt+c'), [300, 300, 500, 400]);
  assert.deepEqual(first.marks, [{ type: 'image', w: 200, h: 100 }]);
  assert.equal(first.undo, 1);
  assert.match(p.log(), / {2}js {2}\| app: startSnip called\n/);

  const second = await snipAndPaste(async () => clickPage((await openSnipDialog()).cap), [600, 200, 720, 290]);
  assert.deepEqual(second.marks.at(-1), { type: 'image', w: 120, h: 90 });
  assert.equal(second.undo, 2);
});

test('the grab button places the window of another program on the drawing', { timeout: 120000 }, async () => {
  const { child } = await p.fixture(['window', 'Quadrants', 600, 400, 'quadrants', 1300, 600], /window (\d+)/);
  try {
    await p.xdotool('windowfocus', '--sync', await programWindow());
    const from = toasts().length;
    const before = toasts().at(-1).marks.length;
    await clickPage((await openSnipDialog()).grab);
    const captured = await toastSaying('Captured', from);
    assert.deepEqual([captured.msg, captured.ms], ['Captured Quadrants — Ctrl+Z removes it', 5000]);
    assert.deepEqual(captured.marks.slice(before), [{ type: 'image', w: 600, h: 400 }]);
  } finally {
    child.kill();
  }
});
