// Pictures pasted with Ctrl+V and the right-click menu inside the desktop program, driven with
// xclip and xdotool. A test script (never part of the product's page) writes what the page shows
// into a status file whenever it changes.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { mkdtempSync, writeFileSync, readFileSync, existsSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { startXvfb, run, BUILD } from './snip-x11.mjs';

const dir = mkdtempSync(path.join(tmpdir(), 'zentrel-paste-'));
const statusFile = path.join(dir, 'status.json');
let screen;
let program;
let windowId;

const TEST_SCRIPT = `
(() => {
  const OUT = ${JSON.stringify(statusFile)};
  let last = '';
  let prevented = null;
  const centre = (el) => { const r = el.getBoundingClientRect(); return [Math.round(r.left + r.width / 2), Math.round(r.top + r.height / 2)]; };
  function status() {
    const menu = document.getElementById('ctxMenu');
    const shown = menu && menu.classList.contains('show');
    const marks = state.doc ? pageAnns() : [];
    const r = annoCanvas.getBoundingClientRect();
    return {
      doc: state.doc && state.doc.kind,
      marks: marks.map((a) => a.type),
      assets: Object.keys(state.assets).length,
      undo: state.undoStack.length,
      at: marks.map((a) => [Math.round(r.left + ((a.x1 + a.x2) / 2) * state.zoom), Math.round(r.top + ((a.y1 + a.y2) / 2) * state.zoom)]),
      menu: shown ? [...menu.querySelectorAll('button')].map((b) => ({ label: b.firstChild.textContent, at: centre(b) })) : null,
      prevented,
    };
  }
  window.addEventListener('contextmenu', (e) => { prevented = e.defaultPrevented; });
  window.addEventListener('load', () => setInterval(() => {
    const text = JSON.stringify(status());
    if (text === last) return;
    last = text;
    zentrelHost.invoke('save_to_path', { path: OUT, dataB64: new TextEncoder().encode(text).toBase64() });
  }, 100));
})();
`;

async function waitForStatus(ok, what, timeout = 30000) {
  const until = Date.now() + timeout;
  let seen = null;
  for (;;) {
    try { seen = JSON.parse(readFileSync(statusFile, 'utf8')); } catch { /* not written yet, or being replaced */ }
    if (seen && ok(seen)) return seen;
    if (Date.now() > until) throw new Error(`${what}: never came; last status ${JSON.stringify(seen)}`);
    await new Promise((r) => setTimeout(r, 100));
  }
}

const xdotool = (...args) => run('xdotool', args.map(String), screen.env);

before(async () => {
  screen = await startXvfb(1400, 900);
  writeFileSync(path.join(dir, 'test-script.js'), TEST_SCRIPT);
  program = spawn(path.join(BUILD, 'zentrel_markup'), [], {
    env: {
      ...screen.env, HOME: dir, XDG_STATE_HOME: path.join(dir, 'state'), XDG_DATA_HOME: path.join(dir, 'data'),
      XDG_CACHE_HOME: path.join(dir, 'cache'), ZENTREL_TEST_SCRIPT: path.join(dir, 'test-script.js'), WEBKIT_DISABLE_DMABUF_RENDERER: '1',
    },
    stdio: 'ignore',
  });
  await waitForStatus((st) => st.doc === null, 'the page');
  [windowId] = (await xdotool('search', '--sync', '--onlyvisible', '--name', 'Zentrel Markup')).toString().trim().split('\n');
  await xdotool('windowfocus', '--sync', windowId);
});

after(() => {
  program?.kill();
  screen?.stop();
  rmSync(dir, { recursive: true, force: true });
});

async function pasteFromXclip(png) {
  const owner = spawn('xclip', ['-quiet', '-selection', 'clipboard', '-t', 'image/png'], { env: screen.env, stdio: ['pipe', 'ignore', 'ignore'] });
  owner.stdin.end(png);
  await new Promise((r) => setTimeout(r, 300));
  await xdotool('key', '--window', windowId, 'ctrl+v');
  return owner;
}

test('Ctrl+V places a PNG from another program on a new sheet, and again reusing its picture', async () => {
  const png = await run('convert', ['-size', '120x80', 'gradient:red-blue', 'png:-'], screen.env);
  const owner = await pasteFromXclip(png);
  try {
    const first = await waitForStatus((st) => st.marks.length === 1, 'the first paste');
    assert.deepEqual([first.doc, first.marks, first.assets, first.undo], ['canvas', ['image'], 1, 1]);
    await xdotool('key', '--window', windowId, 'ctrl+v');
    const second = await waitForStatus((st) => st.marks.length === 2, 'the second paste');
    assert.deepEqual([second.assets, second.undo], [1, 2]);
  } finally {
    owner.kill();
  }
});

test('a right-click on a mark opens our menu, not the web view\'s, and its Delete works', async () => {
  const { at } = await waitForStatus((st) => st.marks.length === 2, 'two pictures');
  const [x, y] = at[1];
  await xdotool('mousemove', '--window', windowId, x, y, 'click', 3);
  const shown = await waitForStatus((st) => st.menu, 'the menu');
  assert.equal(shown.prevented, true, 'the web view was told not to show its own menu');
  assert.deepEqual(shown.menu.map((m) => m.label), ['Copy', 'Bring to front', 'Send to back', 'Delete'], 'a picture has no look to match');
  // A menu of the web view's own would hold the pointer: the click would not reach ours.
  const del = shown.menu.find((m) => m.label === 'Delete');
  await xdotool('mousemove', '--window', windowId, del.at[0], del.at[1], 'click', 1);
  const after = await waitForStatus((st) => st.marks.length === 1 && !st.menu, 'the deletion');
  assert.equal(after.undo, 3);
});
