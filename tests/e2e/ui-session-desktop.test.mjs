// A user's session in the desktop program, where WebKitGTK runs the page, driven only through its
// window with xdotool: open a PDF through the native dialog, page, draw, undo and redo, zoom, save,
// open a picture in a second tab, switch back, and reopen the saved project.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { writeFileSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { startDesktopUi } from './desktop-ui.mjs';
import { makePng } from '../page/view-helpers.mjs';
import { makePdf } from '../page/pdf-fixture.mjs';

let p;
after(() => p?.stop());

const settled = (s) => s.doc && !s.switching;

test('open, page, draw, undo and redo, zoom, save, a second tab, switch back and reopen the saved project', { timeout: 240000 }, async () => {
  p = await startDesktopUi();
  const pdf = path.join(p.dir, 'site.pdf');
  writeFileSync(pdf, makePdf([{ w: 300, h: 200 }, { w: 300, h: 200, rgb: [0.8, 0.9, 1] }, { w: 300, h: 200 }]));
  const photo = path.join(p.dir, 'photo.png');
  writeFileSync(photo, makePng('320x240'));

  await p.openThroughDialog(pdf);
  await p.shows((s) => settled(s) && s.pageInfo === 'Page 1 / 3', 'the PDF');
  await p.click('next');
  await p.shows((s) => s.pageInfo === 'Page 2 / 3', 'page 2');
  await p.click('rect');
  await p.dragOnSheet([100, 80], [300, 200]);
  await p.shows((s) => JSON.stringify(s.marks) === '[[2,["rect"]]]', 'the rectangle');
  await p.click('undo');
  await p.shows((s) => s.marks.length === 0, 'the rectangle undone');
  await p.click('redo');
  const redone = await p.shows((s) => s.marks.length === 1, 'the rectangle back');
  await p.click('zoomIn');
  await p.shows((s) => s.zoomInfo !== redone.zoomInfo, 'the zoom');

  // Saved quietly beside the PDF: nothing is there yet, so no question and no dialog.
  await p.click('save');
  const saved = await p.shows((s) => !s.dirty && s.toasts.includes('Saved'), 'the save');
  const project = path.join(p.dir, 'site.zentrel');
  assert.deepEqual([saved.doc.srcPath, saved.doc.path, saved.doc.confirmed], [pdf, project, true]);
  assert.equal(JSON.parse(readFileSync(project, 'utf8')).pages['2'][0].type, 'rect');

  await p.openThroughDialog(photo);
  const second = await p.shows((s) => settled(s) && s.tabs.length === 2, 'the second tab');
  assert.deepEqual([second.tabs, second.marks, second.doc.srcPath], [['site.pdf', 'photo.png*'], [], photo]);

  await p.click('tab1');
  const back = await p.shows((s) => settled(s) && s.tabs[0] === 'site.pdf*' && s.pageInfo === 'Page 2 / 3', 'the first tab again');
  assert.deepEqual([back.marks, back.doc.path], [[[2, ['rect']]], project]);
  await p.click('undo');  // the history came back with the tab
  await p.shows((s) => s.marks.length === 0, 'the first tab\'s history');

  await p.openThroughDialog(project);
  const reopened = await p.shows((s) => settled(s) && s.tabs.length === 3, 'the reopened project');
  assert.deepEqual([reopened.tabs, reopened.marks], [['site.pdf', 'photo.png', 'site.pdf*'], [[2, ['rect']]]]);
  assert.deepEqual([reopened.doc.srcPath, reopened.doc.path, reopened.doc.confirmed], [project, project, true]);
});
