// The toolbar's bold, italic and underline: on the editor's selection, on a selected note as a
// whole, or on the style of new notes.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { pageSession } from './harness.mjs';
import { openSheet, putMarks, clickAt, undoDepth } from './edit-helpers.mjs';

const s = pageSession();

const run = (t, b, extra = {}) => ({ t, b, i: false, u: false, c: null, ...extra });
const note = (id, rich) => ({ id, type: 'text', x: 100, y: 100, size: 30, color: '#000000', stroke: 2, text: 'x', rich, layer: 'Markup' });
const active = (page, id) => page.evaluate((b) => $(b).classList.contains('active'), id);

async function select(page, i) {
  await page.evaluate((n) => {
    state.selected = n == null ? null : pageAnns()[n];
    syncTextButtons();
    drawAnnotations();
  }, i);
}

test('a selected note is bold only when every run with text is; pressing B makes it all bold', async () => {
  const page = await s.open();
  await openSheet(page);
  await putMarks(page, [
    note('a', [[run('One', true), run(' two', false)], [{ fn: '1', fd: '2', b: false, i: false, u: false, c: null }]]),
    note('b', [[run('Bold', true), run('  ', false)]]),
    { id: 'c', type: 'callout', x1: 500, y1: 500, x2: 600, y2: 450, text: 'C', size: 24, color: '#000000', stroke: 2 },
  ]);
  await select(page, 1);
  assert.equal(await active(page, 'btnBold'), true, 'white space does not count against bold');
  await select(page, 0);
  assert.equal(await active(page, 'btnBold'), false);
  await page.click('#btnBold');
  const a = await page.evaluate(() => pageAnns()[0]);
  assert.deepEqual(a.rich.flat().map((r) => r.b), [true, true, true]);
  assert.equal(a.bold, true);
  assert.equal(await page.evaluate(() => state.textBold), true, 'the default for new notes follows');
  assert.equal(await undoDepth(page), 1);

  await page.click('#btnUnderline');
  const u = await page.evaluate(() => pageAnns()[0].rich.flat().map((r) => r.u));
  assert.deepEqual(u, [true, true, false], 'a fraction is never underlined');

  await select(page, 2);
  await page.keyboard.press('Control+i');
  assert.deepEqual(await page.evaluate(() => [state.textItalic, pageAnns()[2].italic]), [true, undefined],
    'with a callout selected only the default flips');
  assert.equal(await active(page, 'btnItalic'), true);
  assert.equal(await undoDepth(page), 2);
});

test('with the editor open, B styles only the selected text', async () => {
  const page = await s.open();
  await openSheet(page);
  await page.keyboard.press('t');
  await clickAt(page, 200, 200);
  await page.waitForFunction(() => document.activeElement === textEntry);
  await page.keyboard.type('ab');
  await page.keyboard.press('Shift+ArrowLeft');
  await page.click('#btnBold');
  assert.equal(await page.evaluate(() => document.activeElement === textEntry), true, 'the editor keeps the focus');
  await clickAt(page, 700, 600);
  const made = await page.evaluate(() => pageAnns()[0].rich[0].map((r) => [r.t, r.b]));
  assert.deepEqual(made, [['a', false], ['b', true]]);
  assert.equal(await page.evaluate(() => state.textBold), false);
});

test('a selected highlighter shows its opacity in the opacity box', async () => {
  const page = await s.open();
  await openSheet(page);
  await putMarks(page, [{ id: 'h', type: 'highlight', color: '#fdd835', stroke: 4, points: [100, 100, 200, 100] }]);
  await select(page, 0);
  assert.equal(await page.inputValue('#penAlpha'), '35');
});
