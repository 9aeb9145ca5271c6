// Keys typed into the desktop program's window reach the page's key table as they do in Chromium,
// and the web view's own shortcuts (zoom, find, reload) never act in their place. Real key
// presses from xdotool; a test script (never part of the product's page) records the page's state
// after each key into files.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync, existsSync } from 'node:fs';
import { desktopWindow } from './desktop-window.mjs';

const TEST_SCRIPT = (dir) => `
(() => {
  const OUT = ${JSON.stringify(dir)};
  const save = (name, value) => zentrelHost.invoke('save_to_path',
    { path: OUT + '/' + name, dataB64: new TextEncoder().encode(JSON.stringify(value)).toBase64() });
  const loadId = Math.random().toString(36).slice(2);
  const saves = [];
  let n = 0;
  window.addEventListener('load', async () => {
    const blob = await new Promise((r) => whiteSheet(1200, 800).toBlob(r, 'image/png'));
    await loadFileObj(new File([blob], 'sheet.png', { type: 'image/png' }));
    window.saveProject = (asNew) => { saves.push(!!asNew); return Promise.resolve(true); };
    snapshot();
    pageAnns().push({ id: 'r', type: 'rect', color: '#e53935', stroke: 4, x1: 100, y1: 100, x2: 300, y2: 200, layer: 'Markup' });
    drawAnnotations();
    // Registered after the page's own handler, so it sees what the key did.
    window.addEventListener('keydown', (e) => {
      if (['Control', 'Shift', 'Alt', 'Meta'].includes(e.key)) return;
      n += 1;
      save('key-' + n + '.json', {
        key: e.key, loadId, prevented: e.defaultPrevented, tool: state.tool, marks: pageAnns().length,
        saves: saves.slice(), zoom: state.zoom, dpr: window.devicePixelRatio, width: window.innerWidth,
      });
    });
    save('ready.json', { loadId, zoom: state.zoom, dpr: window.devicePixelRatio, width: window.innerWidth });
  });
})();
`;

async function waitForFile(name, timeout = 30000) {
  const until = Date.now() + timeout;
  while (!existsSync(out(name))) {
    if (Date.now() > until) throw new Error(`${name} never came`);
    await new Promise((r) => setTimeout(r, 50));
  }
  await new Promise((r) => setTimeout(r, 50));
  return JSON.parse(readFileSync(out(name), 'utf8'));
}

const { out, xdotool } = desktopWindow({ width: 1400, height: 900, prefix: 'zentrel-keys-', script: TEST_SCRIPT });

test('tool letters, undo and redo, save and Escape reach the page; the web view keeps its own shortcuts to itself', async () => {
  const ready = await waitForFile('ready.json', 60000);
  const [id] = (await xdotool('search', '--sync', '--onlyvisible', '--name', 'Zentrel Markup')).toString().trim().split('\n');
  await xdotool('windowfocus', '--sync', id);
  // Put the keyboard on the page rather than on a toolbar control.
  await xdotool('mousemove', 700, 500, 'click', 1);

  let n = 0;
  const press = async (key) => {
    await xdotool('key', '--clearmodifiers', key);
    n += 1;
    return waitForFile(`key-${n}.json`);
  };
  const steps = [
    ['p', { tool: 'pen' }],
    ['shift+r', { tool: 'rect' }],
    ['e', { tool: 'ellipse' }],
    ['ctrl+z', { marks: 0, prevented: true }],
    ['ctrl+y', { marks: 1, prevented: true }],
    ['ctrl+s', { saves: [false], prevented: true }],
    ['ctrl+shift+s', { saves: [false, true], prevented: true }],
    ['Escape', { tool: 'select' }],
  ];
  for (const [key, want] of steps) {
    const got = await press(key);
    for (const [k, v] of Object.entries(want)) assert.deepEqual(got[k], v, `${key}: ${k}`);
    assert.equal(got.loadId, ready.loadId);
  }

  for (const key of ['ctrl+plus', 'ctrl+minus', 'ctrl+0', 'ctrl+f', 'ctrl+g', 'F5', 'ctrl+r']) {
    const got = await press(key);
    assert.equal(got.loadId, ready.loadId, `${key}: the page was not reloaded`);
  }
  await new Promise((r) => setTimeout(r, 500));
  const last = await press('l');
  assert.equal(last.tool, 'line');
  assert.deepEqual([last.loadId, last.dpr, last.width, last.zoom], [ready.loadId, ready.dpr, ready.width, ready.zoom],
    'no reload and no zoom of the web view');
  assert.equal(existsSync(out(`key-${n + 1}.json`)), false, 'no page was loaded again to report more keys');
});
