// A user's session driven only through the page's own controls: the real file chooser, clicks on
// the toolbar and the tab strip, the pointer on the drawing and a real download. The page is only
// read, never called, to act.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, readFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { pageSession } from './harness.mjs';
import { makePng } from './view-helpers.mjs';
import { makePdf } from './pdf-fixture.mjs';
import { dragDoc } from './edit-helpers.mjs';

const s = pageSession();

async function openThroughChooser(page, file) {
  const [chooser] = await Promise.all([page.waitForEvent('filechooser'), page.click('#btnOpen')]);
  await chooser.setFiles(file);
}

const seen = (page) => page.evaluate(() => ({
  tabs: [...document.querySelectorAll('#tabbar .tab')].map((t) => t.querySelector('.nm').textContent + (t.classList.contains('on') ? '*' : '')),
  file: $('fileInfo').textContent,
  pageInfo: $('pageNav').style.display === 'none' ? null : $('pageInfo').textContent,
  rotation: state.doc && state.doc.rotation,
  marks: Object.entries(state.pages).map(([p, l]) => [Number(p), l.map((a) => a.type)]).filter(([, l]) => l.length),
}));

test('open, draw, undo and redo, page, zoom, turn, save, a second tab, switch back and reopen the saved project', async () => {
  const dir = mkdtempSync(join(tmpdir(), 'zm-session-'));
  const page = await s.open();
  const pdf = { name: 'site.pdf', mimeType: 'application/pdf', buffer: makePdf([{ w: 300, h: 200 }, { w: 300, h: 200, rgb: [0.8, 0.9, 1] }, { w: 300, h: 200 }]) };
  await openThroughChooser(page, pdf);
  await page.waitForFunction(() => /site\.pdf/.test($('fileInfo').textContent));

  await page.click('#btnNextPage');
  await page.waitForFunction(() => $('pageInfo').textContent === 'Page 2 / 3');
  await page.click('.tool[data-tool="rect"]');
  await dragDoc(page, [100, 80], [300, 200]);
  assert.deepEqual((await seen(page)).marks, [[2, ['rect']]]);
  await page.click('#btnUndo');
  assert.deepEqual((await seen(page)).marks, []);
  await page.click('#btnRedo');
  assert.deepEqual((await seen(page)).marks, [[2, ['rect']]]);

  const zoomBefore = await page.textContent('#zoomInfo');
  await page.click('#btnZoomIn');
  assert.notEqual(await page.textContent('#zoomInfo'), zoomBefore);
  await page.click('#btnRotR');
  assert.equal((await seen(page)).rotation, 90);
  assert.equal(await page.isVisible('#tabbar .tab.dirty'), true);

  const [download] = await Promise.all([page.waitForEvent('download'), page.click('#btnSave')]);
  assert.equal(download.suggestedFilename(), 'site.zentrel');
  const saved = join(dir, 'site.zentrel');
  await download.saveAs(saved);
  assert.equal(JSON.parse(readFileSync(saved, 'utf8')).pages['2'][0].type, 'rect');
  await page.waitForFunction(() => !document.querySelector('#tabbar .tab.dirty'));

  await openThroughChooser(page, { name: 'photo.png', mimeType: 'image/png', buffer: makePng('320x240') });
  await page.waitForFunction(() => document.querySelectorAll('#tabbar .tab').length === 2 && !switchingTab);
  assert.deepEqual(await seen(page), { tabs: ['site.pdf', 'photo.png*'], file: await page.textContent('#fileInfo'), pageInfo: null, rotation: 0, marks: [] });

  await page.click('#tabbar .tab:nth-child(1)');
  await page.waitForFunction(() => $('pageInfo').textContent === 'Page 2 / 3' && !switchingTab);
  const back = await seen(page);
  assert.deepEqual([back.tabs, back.rotation, back.marks], [['site.pdf*', 'photo.png'], 90, [[2, ['rect']]]]);
  await page.click('#btnUndo'); // the history came back with the tab: the turn is undone
  assert.equal((await seen(page)).rotation, 0);

  await openThroughChooser(page, saved);
  await page.waitForFunction(() => document.querySelectorAll('#tabbar .tab').length === 3 && !switchingTab);
  const reopened = await seen(page); // a project keeps its drawing's name
  assert.deepEqual([reopened.tabs, reopened.rotation, reopened.marks], [['site.pdf', 'photo.png', 'site.pdf*'], 90, [[2, ['rect']]]]);
});
