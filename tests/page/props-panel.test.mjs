// The properties panel: what it shows, one undo step per edit, and controls that live through
// the repaints their own edits cause.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { pageSession } from './harness.mjs';
import { openSheet, putMarks, undoDepth } from './edit-helpers.mjs';

const s = pageSession();

const marks = (page) => page.evaluate(() => JSON.parse(JSON.stringify(pageAnns())));
const rowsText = (page) => page.evaluate(() => [...$('propsBody').children].map((el) => el.textContent));

async function openPanelOn(page, list, select = [0]) {
  await putMarks(page, list);
  await page.evaluate((idx) => {
    const all = pageAnns();
    const sel = idx.map((i) => all[i]);
    state.multi = sel.length > 1 ? sel : [];
    state.selected = sel.length === 1 ? sel[0] : null;
    setPropsOpen(true);
    drawAnnotations();
  }, select);
}

// The number box of the row with this label (the n-th such row).
const numberBox = (page, label, n = 0) => page.locator('.prow', { has: page.locator(`.plab:text-is("${label}")`) }).nth(n).locator('input');

async function typeInto(page, label, value, n = 0) {
  const box = numberBox(page, label, n);
  await box.fill(String(value));
  await box.press('Enter');
}

test('with nothing selected the panel describes the sheet, or only invites a click', async () => {
  const page = await s.open();
  await page.evaluate(() => setPropsOpen(true));
  assert.equal(await page.textContent('#propsTitle'), 'Properties');
  assert.deepEqual(await rowsText(page), ['Nothing selected. Click a mark on the drawing and everything about it appears here.']);
  await openSheet(page, 1200, 800);
  assert.equal(await page.textContent('#propsTitle'), 'Sheet');
  const rows = await rowsText(page);
  assert.deepEqual(rows.slice(0, 3), ['Paper size', 'Now1200 × 800', '+10%+25%+50%']);
  assert.ok(rows.includes('This is the browser version, so every save is a download.'));
  assert.equal(rows.at(-1), 'Click a mark on the drawing and everything about it appears here.');
  const width = await page.evaluate(() => $('propsPanel').offsetWidth);
  assert.ok(width >= 224 && width <= 360, `width ${width}`);
  await page.evaluate(() => { state.doc.sheetGrow = 1.5; drawAnnotations(); });
  const grown = await rowsText(page);
  assert.deepEqual(grown.slice(1, 5), ['Now1200 × 800', 'Grown to150% of the original', '+10%+25%+50%', 'Back to original size']);
});

test('each edit is one undo step, and typing survives repaints', async () => {
  const page = await s.open();
  await openSheet(page);
  await openPanelOn(page, [{ id: 'r', type: 'rect', color: '#1e88e5', stroke: 4, x1: 300, y1: 200, x2: 100, y2: 100, layer: 'Markup' }]);
  assert.equal(await page.textContent('#propsTitle'), 'Rectangle');
  await typeInto(page, 'Width', 50);
  let [r] = await marks(page);
  assert.deepEqual([r.x1, r.x2], [100, 150], 'the first corner becomes the left edge');
  assert.equal(await undoDepth(page), 1);

  const left = numberBox(page, 'Left');
  await left.click();
  await left.fill('12');
  const same = await page.evaluate(() => {
    const before = document.activeElement;
    pageAnns()[0].y1 += 1; // an edit elsewhere repaints the panel
    drawAnnotations();
    return document.activeElement === before && before.value === '12';
  });
  assert.equal(same, true, 'the field keeps the focus and what was typed');
  assert.equal(await numberBox(page, 'Top').inputValue(), '100', 'other fields follow the repaint');
  await left.press('Enter');
  [r] = await marks(page);
  assert.deepEqual([r.x1, r.x2], [12, 62]);
  assert.equal(await undoDepth(page), 2);

  await typeInto(page, 'Rotation', 450);
  [r] = await marks(page);
  assert.ok(Math.abs(r.rot - 2 * Math.PI) < 1e-9, 'rotation clamped to 360°');
  assert.equal(await numberBox(page, 'Rotation').inputValue(), '360');
  await typeInto(page, 'Thickness', '');
  assert.equal((await marks(page))[0].stroke, 4, 'an entry that is no number changes nothing');
  assert.equal(await undoDepth(page), 3);
});

test('a colour picker open in the panel survives the repaints of its own drag, which is one undo step', async () => {
  const page = await s.open();
  await openSheet(page);
  await openPanelOn(page, [{ id: 'r', type: 'rect', color: '#1e88e5', stroke: 4, x1: 100, y1: 100, x2: 300, y2: 200, layer: 'Markup' }]);
  const holder = page.locator('.prow', { has: page.locator('.plab:text-is("Colour")') }).first().locator('.cpick');
  await holder.locator('> button').click();
  const survived = await page.evaluate(() => {
    const pick = document.querySelector('#propsBody .cpick.open');
    const native = pick.querySelector('input[type=color]');
    for (const c of ['#110000', '#220000', '#330000']) {
      native.value = c;
      native.dispatchEvent(new Event('input', { bubbles: true }));
    }
    const alive = pick.isConnected && pick.classList.contains('open');
    native.dispatchEvent(new Event('change', { bubbles: true }));
    return alive;
  });
  assert.equal(survived, true);
  assert.equal((await marks(page))[0].lineColor, '#330000');
  assert.equal(await undoDepth(page), 1);
});

test('widths of pictures, arrows and dimensions', async () => {
  const page = await s.open();
  await openSheet(page);
  await page.evaluate(async () => {
    const c = document.createElement('canvas');
    c.width = 200;
    c.height = 100;
    state.assets.pic = { mime: 'image/png', b64: c.toDataURL('image/png').split(',')[1] };
    const img = assetImage('pic');
    await img.decode();
    state.doc.calib = { scale: 2, unit: 'mm' };
  });
  const pic = { id: 'i', type: 'image', assetId: 'pic', x1: 100, y1: 100, x2: 200, y2: 200, color: '#000000', stroke: 1 };
  const arrow = { id: 'a', type: 'arrow', color: '#000000', stroke: 4, x1: 500, y1: 100, x2: 300, y2: 150 };
  const dim = { id: 'd', type: 'dim', color: '#000000', stroke: 3, x1: 900, y1: 400, x2: 700, y2: 400, off: 35, text: '400 mm', auto: true, size: 24 };
  await openPanelOn(page, [pic, arrow, dim]);

  await typeInto(page, 'Width', 400);
  let [p] = await marks(page);
  assert.deepEqual([p.x1, p.y1, p.x2, p.y2], [100, 100, 500, 300], 'a locked picture keeps its own ratio');
  await page.click('.ptog:text-is("Locked to original")');
  assert.equal(await page.textContent('.prow:has(.plab:text-is("Shape")) .ptog'), 'Free to stretch', 'the pressed button shows its new state');
  await typeInto(page, 'Width', 100);
  [p] = await marks(page);
  assert.deepEqual([p.lockAspect, p.x2, p.y2], [false, 200, 300], 'unlocked: only the width changes');

  await page.evaluate(() => { state.selected = pageAnns()[1]; drawAnnotations(); });
  await typeInto(page, 'Width', 100);
  const a = (await marks(page))[1];
  assert.deepEqual([a.x1, a.x2], [300, 400], 'an arrow drawn right to left gets its tail at the left');

  await page.evaluate(() => { state.selected = pageAnns()[2]; drawAnnotations(); });
  const side = () => page.evaluate(() => {
    const g = dimGeom(pageAnns()[2]);
    return Math.sign(g.D1.y - 400);
  });
  const before = await side();
  await typeInto(page, 'Width', 100);
  const d = (await marks(page))[2];
  assert.deepEqual([d.x1, d.x2, d.off], [800, 700, 35], 'the dimension keeps its direction');
  assert.equal(await side(), before, 'and its line stays on the same side of the measured points');
  assert.equal(d.text, '200 mm', 'a measured reading follows the new length');
  assert.equal(await undoDepth(page), 5);
});

test('text, pin and dimension rows; layers move whole groups; multiple selections', async () => {
  const page = await s.open();
  await openSheet(page);
  await page.evaluate(() => { state.layers.push({ name: 'Review', visible: true }); });
  const dim = { id: 'd', type: 'dim', color: '#000000', stroke: 3, x1: 100, y1: 400, x2: 300, y2: 400, text: '5 m', auto: true, size: 24 };
  const pin = { id: 'p', type: 'pin', x: 600, y: 100, num: 1, comment: 'Old', rich: [[{ t: 'Old', b: true, i: false, u: false, c: '#ff0000' }]], status: 'open', size: 20, tsize: 40, color: '#e53935', stroke: 2 };
  const g1 = { id: 'g1', type: 'rect', color: '#000', stroke: 2, x1: 100, y1: 600, x2: 200, y2: 700, gid: 'gA', layer: 'Markup' };
  const g2 = { id: 'g2', type: 'line', color: '#000', stroke: 2, x1: 300, y1: 600, x2: 400, y2: 700, gid: 'gA', layer: 'Markup' };
  const pen = { id: 'pen', type: 'pen', color: '#000', stroke: 2, points: [800, 600, 900, 650], layer: 'Markup' };
  await openPanelOn(page, [dim, pin, g1, g2, pen]);

  await page.locator('.prow', { has: page.locator('.plab:text-is("Text")') }).locator('input').fill('6 m');
  await page.keyboard.press('Enter');
  assert.equal(await page.textContent('.ptog:text-matches("Measured|Typed")'), 'Typed');
  await page.click('.ptog:text-is("Typed")');
  assert.deepEqual(await page.evaluate(() => [pageAnns()[0].auto, pageAnns()[0].text]), [true, ''], 'uncalibrated: the reading empties');

  await page.evaluate(() => { state.selected = pageAnns()[1]; drawAnnotations(); });
  assert.equal(await page.textContent('#propsTitle'), 'Comment pin');
  await page.locator('.prow', { has: page.locator('.plab:text-is("Comment")') }).locator('input').fill('New');
  await page.keyboard.press('Enter');
  const p = (await marks(page))[1];
  assert.deepEqual([p.comment, p.rich], ['New', undefined], 'a comment typed here is plain');

  await page.evaluate(() => { state.selected = pageAnns()[2]; drawAnnotations(); });
  assert.equal(await page.textContent('#propsTitle'), 'Rectangle (in a group)');
  await page.locator('.prow', { has: page.locator('.plab:text-is("Layer")') }).locator('select').selectOption('Review');
  assert.deepEqual((await marks(page)).slice(2, 4).map((m) => m.layer), ['Review', 'Review'], 'the whole group moves');

  await page.evaluate(() => { state.selected = null; state.multi = [pageAnns()[2], pageAnns()[4]]; drawAnnotations(); });
  assert.equal(await page.textContent('#propsTitle'), '2 items selected');
  assert.deepEqual(await rowsText(page), ['All 2 items', 'Group these 2', 'LayerMarkupReview', 'Bring to front', 'Send to back', 'Delete all 2']);
  await page.locator('#propsBody select').selectOption('Markup');
  assert.deepEqual((await marks(page)).map((m) => m.layer).slice(2), ['Markup', 'Markup', 'Markup']);
});
