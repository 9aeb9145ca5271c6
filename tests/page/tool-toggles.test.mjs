// The stamp chooser, ellipse shading and auto-measure of new dimensions.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { pageSession } from './harness.mjs';
import { openSheet, putMarks, clickAt, dragDoc, lastMark, undoDepth } from './edit-helpers.mjs';

const s = pageSession();

const toastText = (page) => page.textContent('#toast');

test('the stamp chooser remembers the name on any button but Escape, and arms the chosen stamp', async () => {
  const page = await s.open();
  await openSheet(page);
  await page.click('#btnStamp');
  assert.equal(await page.isVisible('#stampModal'), true);
  await page.fill('#stampName', '  J. Smith ');
  await page.click('#stampModal [data-stamp=""]');
  assert.deepEqual(await page.evaluate(() => [state.initials, localStorage.getItem('annotName'), state.tool, state.stampPreset.label]),
    ['J. Smith', 'J. Smith', 'stamp', 'APPROVED'], 'Cancel keeps the name and the stamp tool');

  await page.click('#btnStamp');
  assert.equal(await page.inputValue('#stampName'), 'J. Smith');
  await page.fill('#stampName', 'Someone else');
  await page.keyboard.press('Escape');
  await page.keyboard.press('Escape');
  assert.equal(await page.isVisible('#stampModal'), false);
  assert.equal(await page.evaluate(() => state.initials), 'J. Smith', 'Escape stores nothing');

  await page.click('#btnStamp');
  await page.fill('#stampName', '');
  await page.click('#stampModal [data-stamp="FOR COMMENT"]');
  assert.equal(await toastText(page), 'FOR COMMENT armed — click the drawing to place it');
  await clickAt(page, 400, 300);
  const stamp = await lastMark(page);
  assert.deepEqual([stamp.label, stamp.color, stamp.meta], ['FOR COMMENT', '#ef6c00', await page.evaluate(() => fmtDate())]);
});

test('ellipse shading: on the selected ellipse as one undo step, else for new ellipses', async () => {
  const page = await s.open();
  await openSheet(page);
  await putMarks(page, [
    { id: 'e', type: 'ellipse', color: '#1e88e5', stroke: 4, x1: 100, y1: 100, x2: 300, y2: 200 },
    { id: 'r', type: 'rect', color: '#1e88e5', stroke: 4, x1: 400, y1: 100, x2: 600, y2: 200 },
  ]);
  await page.evaluate(() => { state.selected = pageAnns()[0]; drawAnnotations(); });
  await page.click('#btnEllipseShade');
  assert.deepEqual(await page.evaluate(() => [pageAnns()[0].shade, pageAnns()[0].fillOn, state.ellipseShade]), [true, undefined, true]);
  assert.equal(await toastText(page), 'Ellipse shaded');
  assert.equal(await page.evaluate(() => $('btnEllipseShade').classList.contains('on')), true);
  await page.click('#btnEllipseShade');
  assert.deepEqual(await page.evaluate(() => [pageAnns()[0].shade, pageAnns()[0].fillOn]), [undefined, false]);
  assert.equal(await toastText(page), 'Shading removed');
  assert.equal(await undoDepth(page), 2);

  await page.evaluate(() => { state.selected = pageAnns()[1]; drawAnnotations(); });
  await page.click('#btnEllipseShade');
  assert.equal(await toastText(page), 'New ellipses will be shaded — the selected rect is unchanged. Select an ellipse to shade it.');
  assert.equal(await page.evaluate(() => state.ellipseShade), true);
  assert.equal(await undoDepth(page), 2, 'the rectangle is unchanged');
  await page.keyboard.press('e');
  await dragDoc(page, [100, 400], [300, 500]);
  assert.equal((await lastMark(page)).shade, true, 'new ellipses are shaded');
});

test('auto-measure off: a new dimension on a calibrated drawing asks for its value', async () => {
  const page = await s.open();
  await openSheet(page);
  await page.evaluate(() => { state.doc.calib = { scale: 10, unit: 'mm' }; });
  await page.keyboard.press('d');
  await dragDoc(page, [100, 300], [300, 300]);
  assert.deepEqual([(await lastMark(page)).auto, await page.isVisible('#textEntry')], [true, false]);
  await page.click('#btnAutoDim');
  assert.equal(await toastText(page), 'Auto-measure off — type your own value on new dimensions');
  assert.equal(await page.getAttribute('#btnAutoDim', 'title'),
    'Auto-measure: OFF — new dimensions open a text box to type your own value. Click to turn automatic measuring back on.');
  await dragDoc(page, [100, 500], [300, 500]);
  assert.equal(await page.isVisible('#textEntry'), true);
  assert.notEqual((await lastMark(page)).auto, true);
});
