// The page's desktop bridge in the real program: files dragged in from another program open or are
// placed where they were dropped, and an export reaches the user as a file through the native
// Save As dialog.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { writeFileSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { pngSize } from './desktop-remote.mjs';
import { BUILD } from './snip-x11.mjs';
import { startDesktopUi } from './desktop-ui.mjs';
import { tempHome, runHost } from './host-harness.mjs';
import { makePng } from '../page/view-helpers.mjs';

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const SOURCE = { x: 1650, y: 700 };  // the drag source's window, clear of the program's
let p;
const home = tempHome();

// One program for each test: the drop test starts with nothing open.
async function startProgram() {
  p?.stop();
  p = await startDesktopUi({ events: ['drag-enter', 'drag-leave', 'drag-drop'] });
}
after(() => p?.stop());

test('a drawing opened through the native Open dialog knows its place; its PNG export is written where Save As says', { timeout: 120000 }, async () => {
  await startProgram();
  const shot = path.join(p.dir, 'site photo.png');
  writeFileSync(shot, makePng('400x300'));
  await p.openThroughDialog(shot);
  const opened = await p.shows((s) => s.doc && !s.switching && s.doc.srcPath === shot, 'the drawing');
  assert.deepEqual([opened.doc.path, opened.doc.confirmed], [path.join(p.dir, 'site photo.zentrel'), false]);

  await p.click('export');
  await p.nativeDialog();
  await p.xdotool('key', 'Return');  // the suggested name, in the folder the dialog starts in
  const saved = path.join(p.dir, 'site photo-annotated.png');
  const after = await p.shows((s) => s.toasts.includes('Saved to ' + saved), 'the saved message');
  assert.deepEqual(pngSize(readFileSync(saved)), [400, 300], 'one pixel per document unit');
  assert.ok(after.toasts.indexOf('Flattened PNG exported') < after.toasts.indexOf('Saved to ' + saved));
});


// Another program offering `files` for dragging.
function dragSource(files) {
  const child = spawn(path.join(BUILD, 'drag_source'), [SOURCE.x, SOURCE.y, ...files].map(String), { env: p.env, stdio: ['ignore', 'pipe', 'inherit'] });
  p.helpers.push(child);
  return new Promise((resolve, reject) => {
    child.stdout.on('data', (d) => { if (String(d).includes('ready')) resolve(child); });
    child.on('exit', (code) => reject(new Error(`drag_source ended with ${code}`)));
  });
}

// Drags from the source's window to (x, y) in the program's window, in steps as a hand would, and
// lets go there, or back over the source when `back`.
async function dragTo(x, y, { back = false } = {}) {
  const [sx, sy] = [SOURCE.x + 100, SOURCE.y + 100];
  await p.xdotool('mousemove', sx, sy);
  await sleep(200);
  await p.xdotool('mousedown', 1);
  for (let i = 1; i <= 4; i++) {
    await p.xdotool('mousemove', sx - 10 * i, sy - 10 * i);
    await sleep(60);
  }
  const geometry = (await p.xdotool('getwindowgeometry', p.win)).toString();
  const [, left, top] = geometry.match(/Position: (\d+),(\d+)/).map(Number);
  for (const f of [0.25, 0.5, 0.75, 0.9, 1]) {
    await p.xdotool('mousemove', Math.round(sx + (left + x - sx) * f), Math.round(sy + (top + y - sy) * f));
    await sleep(150);
  }
  await sleep(400);
  if (back) {
    for (const f of [0.5, 0.9, 1]) {
      await p.xdotool('mousemove', Math.round(left + x + (sx - left - x) * f), Math.round(top + y + (sy - top - y) * f));
      await sleep(150);
    }
  }
  await p.xdotool('mouseup', 1);
}

test('a file dragged from another program opens; a picture dropped on the drawing lands under the pointer', { timeout: 120000 }, async () => {
  await startProgram();
  const shot = path.join(p.dir, 'site photo.png');
  writeFileSync(shot, makePng('400x300'));
  const stamp = path.join(p.dir, 'stamp.png');
  writeFileSync(stamp, makePng('60x40', [], 'red'));

  const first = await dragSource([shot]);
  await dragTo(700, 450, { back: true });
  await p.waitForEvent('drag-leave');
  await p.shows((s) => !s.overlay, 'the drop overlay gone');
  await sleep(1500);  // the refused drag's icon slides back to the source first
  await dragTo(700, 450);
  const opened = await p.shows((s) => s.doc && !s.switching && s.doc.srcPath === shot, 'the dropped file opening');
  assert.deepEqual([opened.tabs, opened.doc.path, opened.doc.confirmed], [['site photo.png*'], path.join(p.dir, 'site photo.zentrel'), false]);
  const drop = await p.waitForEvent('drag-drop');
  assert.deepEqual(drop.payload.paths, [shot]);
  assert.equal(p.events().filter((e) => e.name === 'drag-drop').length, 1, 'passing over drops nothing');
  assert.ok(p.events().findIndex((e) => e.name === 'drag-enter') < p.events().findIndex((e) => e.name === 'drag-drop'));
  first.kill();

  const second = await dragSource([stamp]);
  const { left, top, zoom } = opened.sheet;
  await dragTo(Math.round(left + 150 * zoom), Math.round(top + 100 * zoom));
  const placed = await p.shows((s) => s.placed.length === 1, 'the picture placed');
  const [[cx, cy]] = placed.placed;
  assert.ok(Math.abs(cx - 150) <= 1 / zoom + 1 && Math.abs(cy - 100) <= 1 / zoom + 1, `placed at ${cx}, ${cy}`);
  assert.equal(placed.doc.srcPath, shot, 'a picture added to the drawing leaves its paths alone');
  assert.equal(placed.tabs.length, 1);
  second.kill();
});


test('a project named on the command line opens at start as its own confirmed path', { timeout: 120000 }, async () => {
  const project = path.join(home.path, 'Site Ωmega.zentrel');
  writeFileSync(project, JSON.stringify({
    app: 'wq-annotator', version: 2, name: 'site.pdf', kind: 'image', mime: 'image/png', data: makePng('80x60').toString('base64'),
    pages: { 1: [{ id: 'm1', type: 'rect', x1: 1, y1: 1, x2: 9, y2: 9, color: '#e53935', stroke: 2, layer: 'Markup' }] },
  }));
  const r = await runHost({
    home,
    args: [project],
    script: `afterLoad(async () => {
      while (!state.doc || switchingTab) await new Promise((r) => setTimeout(r, 100));
      report({ tabs: tabs.map((t) => t.title), paths: [state.doc.srcPath, state.doc.path, state.doc.pathConfirmed],
        marks: pageAnns().length, recent: readRecent().map((e) => e.path) });
    });`,
  });
  assert.deepEqual(r.value, { tabs: ['site.pdf'], paths: [project, project, true], marks: 1, recent: [project] });
});
