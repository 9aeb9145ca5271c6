// Region copy inside the desktop program: a box dragged with the copy-window tool, with real
// pointer input, lands on the X11 clipboard as a PNG that another program reads back.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync, existsSync } from 'node:fs';
import { run, clipboard, pictureRgb } from './snip-x11.mjs';
import { desktopWindow } from './desktop-window.mjs';

const session = desktopWindow({ width: 1600, height: 1000, prefix: 'zentrel-exports-', script: () => TEST_SCRIPT });
const { dir, out, xdotool } = session;

// Opens a 600 × 400 white picture with a red square at 200..400 × 100..300, shows it at 1:1 and
// chooses the copy-window tool; reports where the sheet sits, the box the tool copies and the
// messages shown.
const TEST_SCRIPT = `
(() => {
  const OUT = ${JSON.stringify(dir)};
  const save = (name, value) => zentrelHost.invoke('save_to_path',
    { path: OUT + '/' + name, dataB64: new TextEncoder().encode(JSON.stringify(value)).toBase64() });
  window.addEventListener('load', async () => {
    const c = whiteSheet(600, 400);
    const ctx = c.getContext('2d');
    ctx.fillStyle = '#ff0000';
    ctx.fillRect(200, 100, 200, 200);
    const blob = await new Promise((r) => c.toBlob(r, 'image/png'));
    await loadFileObj(new File([blob], 'plan.png', { type: 'image/png' }));
    state.zoom = 1;
    applyZoom();
    const shown = [];
    window.toast = (msg) => { shown.push(msg); save('toasts.json', shown); };
    const copy = copyRegion;
    window.copyRegion = (r) => { save('box.json', r); return copy(r); };
    setTool('copywin');
    const at = annoCanvas.getBoundingClientRect();
    await save('ready.json', { left: at.left, top: at.top });
  });
})();
`;

async function waitForFile(name, test = () => true, timeout = 30000) {
  const until = Date.now() + timeout;
  for (;;) {
    if (existsSync(out(name))) {
      const value = JSON.parse(readFileSync(out(name), 'utf8'));
      if (test(value)) return value;
    }
    if (Date.now() > until) throw new Error(`${name} never came`);
    await new Promise((r) => setTimeout(r, 100));
  }
}

test('the copy window puts the box on the X11 clipboard as a PNG of its size', { timeout: 120000 }, async () => {
  const sheet = await waitForFile('ready.json');
  const [id] = (await xdotool('search', '--sync', '--onlyvisible', '--name', 'Zentrel Markup')).toString().trim().split('\n');
  await xdotool('windowfocus', '--sync', id);
  const at = (x, y) => ['--window', id, Math.round(sheet.left + x), Math.round(sheet.top + y)];
  await xdotool('mousemove', ...at(150, 50), 'mousedown', 1);
  for (const f of [0.25, 0.5, 0.75, 1]) await xdotool('mousemove', ...at(150 + 300 * f, 50 + 300 * f));
  await xdotool('mouseup', 1);
  const box = await waitForFile('box.json');
  assert.deepEqual(await waitForFile('toasts.json', (t) => t.length > 0), ['Copied to clipboard']);
  const png = await clipboard('image/png', session.screen.env);
  const size = (await run('identify', ['-format', '%w %h', '-'], session.screen.env, { input: png })).toString();
  assert.equal(size, `${Math.round(box.w)} ${Math.round(box.h)}`);
  const rgb = await pictureRgb(png, session.screen.env);
  const w = Math.round(box.w);
  const pixel = (x, y) => [...rgb.subarray((y * w + x) * 3, (y * w + x) * 3 + 3)];
  assert.deepEqual(pixel(Math.round(300 - box.x), Math.round(200 - box.y)), [255, 0, 0], 'the red square is in the copy');
  assert.deepEqual(pixel(5, 5), [255, 255, 255]);
});
