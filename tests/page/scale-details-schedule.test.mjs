// Scale from the sheet size, the drawing details and the schedule as text, driven through the
// dialogs and buttons as a user would.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { pageSession } from './harness.mjs';
import { openPicture } from '../pdf/page-export.mjs';
import { catchFiles, handedFiles, toasts } from './export-helpers.mjs';
import { openpyxlRead } from '../xlsx/readers.mjs';

const session = pageSession();

const dim = (id, auto, text) => ({ id, type: 'dim', x1: 0, y1: 0, x2: 300, y2: 400, auto, text, color: '#000000', stroke: 2 });
const pin = (num, status, comment) => ({ id: 'p' + num + comment.length, type: 'pin', x: 9, y: 9, num, status, comment, color: '#e53935', stroke: 2 });

test('millimetres per unit from the sheet size: long edges matched, added paper ignored', async () => {
  const page = await session.open();
  await openPicture(page, { w: 662, h: 468 });
  const cases = [
    // [bitmap w, h, sheet growth, paper, ratio, custom long, custom short, expected]
    [6622, 4680, 1, '841x594', 50, '', '', (841 / 6622) * 50],
    [4680, 6622, 1, '841x594', 50, '', '', (841 / 6622) * 50],
    [6622, 4680, 2, '841x594', 50, '', '', (841 / 6622) * 50],
    [1000, 500, 1, 'custom', 10, '', '594', 5.94],
    [1000, 500, 1, 'custom', 10, 'abc', '', null],
    [1000, 500, 1, 'A9', 10, '', '', null],
    [1000, 500, 1, '297x210', 0, '', '', null],
    [1000, 500, 1, '297x210', NaN, '', '', null],
  ];
  const got = await page.evaluate((rows) => rows.map(([w, h, grow, paper, ratio, cw, ch]) => {
    Object.assign(state.doc, { bmpW: w, bmpH: h });
    state.docW = w * grow;
    state.docH = h * grow;
    $('dlgPaperW').value = cw;
    $('dlgPaperH').value = ch;
    return scaleFromSheet(paper, ratio);
  }), cases.map((c) => c.slice(0, 7)));
  got.forEach((v, i) => {
    if (cases[i][7] === null) assert.equal(v, null, `case ${i}`);
    else assert.ok(Math.abs(v - cases[i][7]) < 1e-12, `case ${i}: ${v}`);
  });
});

test('the scale dialog previews, refuses a missing scale and sets the calibration', async () => {
  const page = await session.open();
  await openPicture(page, { w: 1000, h: 700, doc: { sheetGrow: 2 }, pages: { 1: [dim('auto', true, ''), dim('typed', false, 'see note')] } });
  await page.click('#btnScale');
  await page.selectOption('#dlgPaper', '420x297');
  await page.selectOption('#dlgScale', '100');
  assert.equal(await page.textContent('#scalePreview'),
    'At 1:100, this 2000 × 1400 pixel drawing would measure about 84 m across in real life.');
  await page.selectOption('#dlgScale', 'custom');
  assert.ok(await page.isVisible('#dlgScaleNum'));
  await page.fill('#dlgScaleNum', '0');
  assert.equal(await page.textContent('#scalePreview'), 'Enter a sheet size and a scale.');
  await catchFiles(page);
  await page.click('#dlgScaleApply');
  assert.deepEqual(await toasts(page), ['Enter a scale — the number after the 1:']);
  assert.ok(await page.isVisible('#scaleModal'));
  assert.equal(await page.evaluate(() => state.doc.calib ?? null), null);

  await page.selectOption('#dlgPaper', 'custom');
  await page.fill('#dlgPaperW', '');
  await page.fill('#dlgPaperH', '594');
  await page.fill('#dlgScaleNum', '20');
  await page.click('#dlgScaleApply');
  assert.deepEqual((await toasts(page)).at(-1), 'Scale set — 594 mm sheet at 1:20. Measurements now read in real units.');
  assert.ok(!(await page.isVisible('#scaleModal')));
  const after = await page.evaluate(() => ({ calib: state.doc.calib, texts: pageAnns().map((a) => a.text), dirty: state.dirty, undo: state.undoStack.length }));
  assert.deepEqual(after.calib, { scale: (594 / 1000) * 20, unit: 'mm' });
  assert.deepEqual(after.texts, ['5,940 mm', 'see note']);
  assert.equal(after.dirty, true);
  assert.equal(after.undo, 0, 'not an undo step');

  await page.click('#btnScale');
  assert.equal(await page.inputValue('#dlgPaper'), 'custom', 'the dialog keeps its choices');
  await page.selectOption('#dlgPaper', '841x594');
  await page.selectOption('#dlgScale', '50');
  await page.click('#dlgScaleApply');
  assert.equal((await toasts(page)).at(-1), 'Scale set — A1 at 1:50. Measurements now read in real units.');
});

test('drawing details: filled from the document, trimmed when saved, cancel changes nothing', async () => {
  const page = await session.open();
  await openPicture(page, { doc: { info: { title: 'Old', number: 'A-1', rev: '' } } });
  await catchFiles(page);
  await page.click('#btnDetails');
  assert.deepEqual(await Promise.all(['#dlgTitle', '#dlgNumber', '#dlgRev'].map((s) => page.inputValue(s))), ['Old', 'A-1', '']);
  await page.waitForFunction(() => document.activeElement === $('dlgTitle'));
  await page.fill('#dlgTitle', 'Never kept');
  await page.click('#dlgDetailsCancel');
  assert.equal(await page.evaluate(() => state.doc.info.title), 'Old');

  await page.click('#btnDetails');
  await page.fill('#dlgTitle', '  Level 1 power  ');
  await page.fill('#dlgRev', ' C ');
  await page.click('#dlgDetailsSave');
  assert.deepEqual(await page.evaluate(() => state.doc.info), { title: 'Level 1 power', number: 'A-1', rev: 'C' });
  await page.click('#btnDetails');
  await page.fill('#dlgTitle', '');
  await page.click('#dlgDetailsSave');
  assert.deepEqual(await toasts(page), ['Drawing titled “Level 1 power”', 'Drawing details cleared']);
  assert.deepEqual(await page.evaluate(() => [state.doc.info.number, state.dirty]), ['A-1', true]);
});

test('the schedule as text: its exact form, pages only on several pages, and the text-file fallback', async () => {
  const page = await session.open();
  await page.context().grantPermissions(['clipboard-read', 'clipboard-write']);
  await page.clock.setFixedTime(new Date(2026, 2, 4, 5, 6));
  const foot = 'Produced with Zentrel Markup — TZQ Zentrel';
  await openPicture(page, { doc: { name: 'plan.png' }, pages: { 1: [pin(2, 'closed', 'Second'), pin(1, undefined, 'First\nline two')] } });
  await catchFiles(page);
  await page.click('#btnSchedule');
  await page.waitForFunction(() => window.toasts.length);
  assert.equal(await page.evaluate(() => navigator.clipboard.readText()),
    `Comment schedule — plan.png — 04/03/2026, 05:06\n\n1. [Open] First\nline two\n2. [Closed] Second\n\n${foot}`);
  assert.deepEqual(await toasts(page), ['Comment schedule (2 items) copied — paste it into your email']);

  await page.evaluate(() => { state.doc.numPages = 3; state.pages = { 3: [{ id: 'q', type: 'pin', x: 1, y: 1, num: 1, color: '#000', stroke: 2 }] }; });
  await catchFiles(page);
  await page.click('#btnSchedule');
  await page.waitForFunction(() => window.toasts.length);
  assert.equal(await page.evaluate(() => navigator.clipboard.readText()),
    `Comment schedule — plan.png — 04/03/2026, 05:06\n\n1. [Open] (page 3) \n\n${foot}`);
  assert.deepEqual(await toasts(page), ['Comment schedule (1 item) copied — paste it into your email']);

  await page.evaluate(() => { navigator.clipboard.writeText = () => Promise.reject(new DOMException('refused', 'NotAllowedError')); });
  await catchFiles(page);
  await page.click('#btnSchedule');
  await page.waitForFunction(() => window.toasts.length);
  const [file] = await handedFiles(page);
  assert.deepEqual([file.name, file.type], ['plan-comments.txt', 'text/plain']);
  assert.equal(file.bytes.toString('utf8'), `Comment schedule — plan.png — 04/03/2026, 05:06\n\n1. [Open] (page 3) \n\n${foot}`);
  assert.deepEqual(await toasts(page), ['Clipboard blocked — schedule saved as a text file instead']);
});

test('the schedule without pins: the workbook when there are counts, else a message', async () => {
  const page = await session.open();
  const counts = [1, 2, 3].map((n) => ({ id: 'c' + n, type: 'count', x: n, y: 1, cat: 'Door', num: n, color: '#000', stroke: 2 }));
  await openPicture(page, { doc: { name: 'plan.png' }, pages: { 1: counts } });
  await catchFiles(page);
  await page.click('#btnSchedule');
  const [file] = await handedFiles(page);
  assert.equal(file.name, 'plan.xlsx');
  assert.deepEqual(openpyxlRead(file.bytes).map((s) => s.name), ['plan counts']);
  await page.evaluate(() => { state.pages = {}; });
  await catchFiles(page);
  await page.click('#btnSchedule');
  assert.deepEqual(await toasts(page), ['No comment pins yet — place some with the pin tool']);
  assert.deepEqual(await handedFiles(page), []);
});
