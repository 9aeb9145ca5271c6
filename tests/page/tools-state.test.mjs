// Tool state: each tool's remembered colour and width, the three number boxes, and colour changes
// applied to the selection as one undo step.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { pageSession } from './harness.mjs';
import { openSheet, clickAt, putMarks, undoDepth } from './edit-helpers.mjs';

const s = pageSession();

async function setBox(page, id, value) {
  await page.fill(`#${id}`, value);
  await page.press(`#${id}`, 'Tab');
  return page.inputValue(`#${id}`);
}

test('each tool remembers its own colour and width, across a reload', async () => {
  const page = await s.open();
  await openSheet(page);
  await page.click('.tool[data-tool="pen"]');
  await page.click('#swatches [data-color="#1e88e5"]');
  await setBox(page, 'strokeWidth', '6');
  await page.click('.tool[data-tool="rect"]');
  assert.deepEqual(await page.evaluate(() => [state.color, state.stroke]), ['#1e88e5', 6], 'a tool never stored keeps the current style');
  await page.click('#swatches [data-color="#43a047"]');
  await setBox(page, 'strokeWidth', '2');
  await page.click('.tool[data-tool="pen"]');
  assert.deepEqual(await page.evaluate(() => [state.color, state.stroke]), ['#1e88e5', 6]);
  assert.equal(await page.inputValue('#strokeWidth'), '6');
  assert.deepEqual(await page.evaluate(() => [...document.querySelectorAll('#swatches .active')].map((e) => e.dataset.color)), ['#1e88e5']);

  await page.reload();
  await page.evaluate(() => setTool('rect'));
  assert.deepEqual(await page.evaluate(() => [state.color, state.stroke]), ['#43a047', 2]);
});

test('the number boxes clamp their entries and apply to the selection', async () => {
  const page = await s.open();
  await openSheet(page);
  await putMarks(page, [
    { id: 'n', type: 'text', x: 100, y: 100, size: 24, text: 'Note', color: '#000000', stroke: 2 },
    { id: 'p', type: 'pin', x: 400, y: 400, num: 1, size: 20, tsize: 40, comment: '', status: 'open', color: '#e53935', stroke: 2 },
  ]);
  for (const [v, want] of [['0', '4'], ['75', '60'], ['-3', '1'], ['', '4']]) {
    assert.equal(await setBox(page, 'strokeWidth', v), want, `width ${v}`);
  }
  for (const [v, want] of [['0', '24'], ['300', '200'], ['7', '8']]) {
    assert.equal(await setBox(page, 'textSize', v), want, `text height ${v}`);
  }
  await page.click('.tool[data-tool="select"]');
  await clickAt(page, 105, 110);
  await setBox(page, 'strokeWidth', '9');
  assert.equal(await page.evaluate(() => [state.stroke, pageAnns()[0].stroke].join()), '9,2', 'a text note has no line');
  assert.equal(await undoDepth(page), 0);
  await clickAt(page, 400, 400);
  await setBox(page, 'textSize', '60');
  assert.deepEqual(await page.evaluate(() => [pageAnns()[1].tsize, pageAnns()[1].size]), [60, 30]);
  assert.equal(await undoDepth(page), 1);
});

test('a colour gesture is one undo step for the marks it started on, even when the picker is cancelled', async () => {
  const page = await s.open();
  await openSheet(page);
  await putMarks(page, [
    { id: 'a', type: 'rect', x1: 100, y1: 100, x2: 300, y2: 200, color: '#e53935', stroke: 4 },
    { id: 'b', type: 'rect', x1: 100, y1: 400, x2: 300, y2: 500, color: '#e53935', stroke: 4 },
  ]);
  // The native picker's drag: a run of input events, then no change event (cancelled).
  const pick = (values) => page.evaluate((list) => {
    const box = $('customColor');
    box.focus();
    for (const v of list) {
      box.value = v;
      box.dispatchEvent(new Event('input', { bubbles: true }));
    }
  }, values);
  await page.click('.tool[data-tool="select"]');
  await clickAt(page, 100, 150);
  await pick(['#00ff00', '#0000ff']);
  assert.equal(await undoDepth(page), 1);
  await clickAt(page, 100, 450);
  await pick(['#ff00ff']);
  assert.equal(await undoDepth(page), 2);
  await page.evaluate(() => undo());
  assert.deepEqual(await page.evaluate(() => pageAnns().map((m) => m.color)), ['#0000ff', '#e53935']);
  await page.evaluate(() => undo());
  assert.deepEqual(await page.evaluate(() => pageAnns().map((m) => m.color)), ['#e53935', '#e53935']);
});
