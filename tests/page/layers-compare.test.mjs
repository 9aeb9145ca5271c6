// Layers (drawing on a hidden layer, names, the selection) and the compare overlay (PDF and
// picture files, scale, nudges, difference view, failures and late arrivals).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { pageSession } from './harness.mjs';
import { openSheet, putMarks, screenAt, answerAsk } from './edit-helpers.mjs';
import { makePdf } from './pdf-fixture.mjs';

const s = pageSession();

const toastText = (page) => page.textContent('#toast');

// The markup canvas's alpha at a document point.
const inkAt = (page, x, y) => page.evaluate(([px, py]) => {
  const rs = renderScale();
  return annoCtx.getImageData(Math.round(px * rs), Math.round(py * rs), 1, 1).data[3];
}, [x, y]);

// The drawing canvas's colour at a document point.
const paperAt = (page, x, y) => page.evaluate(([px, py]) => {
  const rs = renderScale();
  return [...docCtx.getImageData(Math.round(px * rs), Math.round(py * rs), 1, 1).data.slice(0, 3)];
}, [x, y]);

async function addLayer(page, name) {
  await page.click('#btnAddLayer');
  await answerAsk(page, name);
}

test('a mark drawn on a hidden layer shows while drawn, then hides until the layer is shown', async () => {
  const page = await s.open();
  await openSheet(page);
  await page.click('#btnLayers');
  const shown = page.locator('.layer-row input[type=checkbox]').first();
  await shown.uncheck();
  await page.keyboard.press('r');
  const a = await screenAt(page, 100, 100);
  await page.mouse.move(a.x, a.y);
  await page.mouse.down();
  await page.mouse.move(a.x + 200, a.y + 100, { steps: 3 });
  assert.ok(await inkAt(page, 100, 150) > 200, 'painted while it is drawn');
  await page.mouse.up();
  const mark = await page.evaluate(() => pageAnns()[0]);
  assert.equal(mark.layer, 'Markup');
  assert.equal(await inkAt(page, 100, 150), 0, 'hidden once finished');
  await shown.check();
  assert.ok(await inkAt(page, 100, 150) > 200, 'shown again with its layer');
});

test('layer names: trimmed, unique, shown as text, and new layers become active', async () => {
  const page = await s.open();
  await openSheet(page);
  await page.click('#btnLayers');
  await addLayer(page, ' Markup ');
  assert.equal(await toastText(page), 'A layer with that name already exists');
  await addLayer(page, '  <b>J. Smith</b> ');
  const layers = await page.evaluate(() => [state.layers.map((l) => l.name), state.activeLayer, state.dirty]);
  assert.deepEqual(layers, [['Markup', '<b>J. Smith</b>'], '<b>J. Smith</b>', true]);
  assert.equal(await page.textContent('.layer-row:nth-child(2) .lname'), '<b>J. Smith</b>');
  assert.equal(await page.locator('#layerRows b').count(), 0, 'no markup made from the name');
  await page.locator('.layer-row input[type=radio]').first().check();
  assert.equal(await page.evaluate(() => state.activeLayer), 'Markup');
});

test('hiding a layer drops its marks from the selection', async () => {
  const page = await s.open();
  await openSheet(page);
  await page.evaluate(() => state.layers.push({ name: 'B', visible: true }));
  const rect = (id, layer, x) => ({ id, type: 'rect', color: '#e53935', stroke: 4, x1: x, y1: 100, x2: x + 80, y2: 160, layer });
  await putMarks(page, [rect('a', 'Markup', 100), rect('b', 'B', 300), rect('c', 'B', 500)]);
  await page.evaluate(() => { state.multi = pageAnns().slice(); drawAnnotations(); });
  await page.click('#btnLayers');
  await page.locator('.layer-row input[type=checkbox]').nth(1).uncheck();
  assert.deepEqual(await page.evaluate(() => [state.multi.length, state.selected && state.selected.id]), [0, 'a']);
  await page.locator('.layer-row input[type=checkbox]').first().uncheck();
  assert.equal(await page.evaluate(() => state.selected), null, 'no handles are left on hidden marks');
});

test('a two-page PDF overlays its first page, fitted to the drawing', async () => {
  const page = await s.open();
  await openSheet(page, 600, 400);
  const pdf = makePdf([{ w: 300, h: 200, rgb: [1, 0, 0] }, { w: 300, h: 200, rgb: [0, 0, 1] }]);
  await page.setInputFiles('#compareInput', { name: 'rev-B.PDF', mimeType: 'application/pdf', buffer: pdf });
  await page.waitForFunction(() => !!state.compare);
  assert.equal(await toastText(page), 'Overlay loaded — adjust opacity or use the difference view to spot changes');
  assert.equal(await page.isVisible('#comparePanel'), true);
  const [r, g, b] = await paperAt(page, 300, 200);
  assert.ok(r > 240 && g > 100 && g < 150 && b > 100 && b < 150, `red page 1 at half opacity: ${[r, g, b]}`);
  await page.fill('#cmpOpacity', '5');
  await page.dispatchEvent('#cmpOpacity', 'input');
  assert.equal(await page.evaluate(() => state.compare.opacity), 0.05);
});

test('a picture twice as wide covers the drawing exactly; nudges; difference view; removal', async () => {
  const page = await s.open();
  await openSheet(page, 600, 400);
  const png = await page.evaluate(async () => {
    const c = whiteSheet(1200, 800);
    const ctx = c.getContext('2d');
    ctx.fillStyle = '#000000';
    ctx.fillRect(1180, 0, 20, 800); // a black band at its right edge
    const blob = await new Promise((r) => c.toBlob(r, 'image/png'));
    return [...new Uint8Array(await blob.arrayBuffer())];
  });
  await page.setInputFiles('#compareInput', { name: 'photo.png', mimeType: 'image/png', buffer: Buffer.from(png) });
  await page.waitForFunction(() => !!state.compare);
  assert.equal(await page.evaluate(() => state.compare.scale), 0.5);
  assert.ok((await paperAt(page, 595, 200))[0] < 160, 'the band lands at the drawing\'s right edge');
  assert.ok((await paperAt(page, 585, 200))[0] > 240, 'and no further in');

  await page.click('[data-nudge="1,0"]');
  await page.click('[data-nudge="1,0"]');
  await page.click('[data-nudge="1,0"]', { modifiers: ['Shift'] });
  await page.click('[data-nudge="0,-1"]');
  assert.deepEqual(await page.evaluate(() => [state.compare.dx, state.compare.dy]), [12, -1]);

  await page.click('[data-nudge="-1,0"]', { modifiers: ['Shift'] });
  await page.click('[data-nudge="-1,0"]');
  await page.click('[data-nudge="-1,0"]');
  await page.click('[data-nudge="0,1"]');
  await page.fill('#cmpOpacity', '100');
  await page.dispatchEvent('#cmpOpacity', 'input');
  await page.check('#cmpDiff');
  assert.deepEqual(await paperAt(page, 300, 200), [0, 0, 0], 'white over white in the difference view is black');

  await page.click('#btnCmpClose');
  assert.equal(await page.evaluate(() => state.compare), null);
  assert.deepEqual(await paperAt(page, 300, 200), [255, 255, 255]);
  assert.equal(await page.isVisible('#comparePanel'), false);
});

test('a broken file keeps the overlay there was; a late overlay never lands on a newer document', async () => {
  const page = await s.open();
  await openSheet(page, 600, 400);
  const pdf = makePdf([{ w: 300, h: 200, rgb: [0, 1, 0] }]);
  await page.setInputFiles('#compareInput', { name: 'a.pdf', mimeType: 'application/pdf', buffer: pdf });
  await page.waitForFunction(() => !!state.compare);
  const first = await page.evaluate(() => { window.firstOverlay = state.compare; return true; });
  assert.ok(first);
  await page.setInputFiles('#compareInput', { name: 'bad.png', mimeType: 'image/png', buffer: Buffer.from('not a picture') });
  await page.waitForFunction(() => document.querySelector('#toast').textContent === 'Could not load the comparison file');
  assert.equal(await page.evaluate(() => state.compare === window.firstOverlay), true);

  // The next picture decodes slowly; the document opened meanwhile decodes at once.
  await page.evaluate(() => {
    const decode = decodePicture;
    window.decodePicture = (...args) => {
      window.decodePicture = decode;
      return new Promise((r) => setTimeout(() => r(decode(...args)), 600));
    };
  });
  const png = await page.evaluate(async () => {
    const blob = await new Promise((r) => whiteSheet(60, 40).toBlob(r, 'image/png'));
    return [...new Uint8Array(await blob.arrayBuffer())];
  });
  await page.setInputFiles('#compareInput', { name: 'late.png', mimeType: 'image/png', buffer: Buffer.from(png) });
  await openSheet(page, 500, 300);
  await page.waitForTimeout(1000);
  assert.equal(await page.evaluate(() => state.compare), null);
});
