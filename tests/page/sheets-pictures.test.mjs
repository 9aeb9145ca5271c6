// Blank sheets, pictures placed on the drawing and growing the sheet, driven through the page's
// own entry points and checked against the document record and the pixels.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { pageSession } from './harness.mjs';
import { makePng, collectToasts } from './view-helpers.mjs';
import { openSheet, putMarks, undoDepth } from './edit-helpers.mjs';

const s = pageSession();

// Places PNG bytes as a picture file at an optional point; answers the error text or null.
function place(page, png, at = []) {
  return page.evaluate(async ([b64, x, y]) => {
    const bytes = Uint8Array.from(atob(b64), (c) => c.charCodeAt(0));
    try {
      await placeImage(new File([bytes], 'shot.png', { type: 'image/png' }), x, y);
      return null;
    } catch (e) {
      return e.message;
    }
  }, [png.toString('base64'), ...at]);
}

const lastBox = (page) => page.evaluate(() => {
  const a = pageAnns().at(-1);
  return a && [a.x1, a.y1, a.x2, a.y2];
});

test('each start-screen button opens its sheet size in a tab of its own', async () => {
  const page = await s.open();
  await collectToasts(page);
  const sizes = [
    ['btnCanvasA4', [2480, 3508]], ['btnCanvasA3', [3508, 4961]], ['btnCanvasA4L', [3508, 2480]],
    ['btnCanvasA3L', [4961, 3508]], ['btnCanvasA1', [4677, 6614]], ['btnCanvasA1L', [6614, 4677]],
  ];
  for (const [id, size] of sizes) {
    await page.evaluate(() => { state.doc = null; $('dropzone').style.display = ''; });
    await page.click('#' + id);
    await page.waitForFunction(() => state.doc && state.doc.kind === 'canvas');
    const got = await page.evaluate(() => ({
      size: [state.docW, state.docH], name: state.doc.name, b64: state.doc.b64, grow: state.doc.sheetGrow,
    }));
    assert.deepEqual(got, { size, name: 'Canvas.zentrel', b64: null, grow: 1 }, id);
  }
  assert.equal(await page.evaluate(() => window.toasts.at(-1)), 'Blank canvas — paste or drop pictures onto it, then arrange them');
  // With nothing open the sheet goes into the one tab; over an open sheet it gets a new tab. An
  // unknown key gives A3 landscape.
  assert.equal(await page.evaluate(() => tabs.length), 1);
  await page.evaluate(() => newCanvas('b5'));
  assert.deepEqual(await page.evaluate(() => [tabs.map((t) => t.title), activeTab, state.docW, state.docH]),
    [['Canvas.zentrel', 'Canvas.zentrel'], 1, 4961, 3508]);
});

test('pictures shrink to 90 % of the sheet, never grow, and land centred', async () => {
  const page = await s.open();
  await page.evaluate(() => newCanvas('a3l'));
  await collectToasts(page);
  const small = makePng('300x200');
  const cases = [
    { png: makePng('6000x4000'), at: [], want: [248, 266, 248 + 4465, 266 + 2977] },
    { png: small, at: [], want: [2331, 1654, 2631, 1854] },
    { png: small, at: [101, 50], want: [-49, -50, 251, 150] },
  ];
  for (const c of cases) {
    assert.equal(await place(page, c.png, c.at), null);
    assert.deepEqual(await lastBox(page), c.want, `${c.want}`);
  }
  const mark = await page.evaluate(() => ({ ...pageAnns().at(-1), id: undefined, assetId: undefined }));
  assert.deepEqual(mark, {
    type: 'image', x1: -49, y1: -50, x2: 251, y2: 150, rot: 0, alpha: 1, color: '#000000', stroke: 1,
    layer: 'Markup', id: undefined, assetId: undefined,
  });
  assert.deepEqual(await page.evaluate(() => [state.tool, state.selected === pageAnns().at(-1), state.dirty]), ['select', true, true]);
  assert.equal(await page.evaluate(() => window.toasts.at(-1)), 'Picture placed — drag to move, corners to resize, Delete to remove');
  // The two 300 × 200 pictures are the same payload: one asset serves both.
  assert.deepEqual(await page.evaluate(() => {
    const ids = pageAnns().map((a) => a.assetId);
    return [Object.keys(state.assets).length, ids[1] === ids[2]];
  }), [2, true]);
  assert.equal(await undoDepth(page), 3);
});

test('a paste with nothing open starts a blank A3 landscape sheet and is one undo step', async () => {
  const page = await s.open();
  assert.equal(await place(page, makePng('400x300', [], 'red')), null);
  assert.deepEqual(await page.evaluate(() => ({
    tabs: tabs.map((t) => t.title), kind: state.doc.kind, size: [state.docW, state.docH], marks: pageAnns().length,
    undo: state.undoStack.length,
  })), { tabs: ['Canvas.zentrel'], kind: 'canvas', size: [4961, 3508], marks: 1, undo: 1 });
  // The picture's own pixels are on the markup canvas at the sheet's middle.
  const px = await page.evaluate(() => {
    const rs = renderScale();
    return [...annoCtx.getImageData(Math.round(2480 * rs), Math.round(1754 * rs), 1, 1).data];
  });
  assert.deepEqual(px, [255, 0, 0, 255]);
  await page.evaluate(() => undo());
  assert.equal(await page.evaluate(() => pageAnns().length), 0);
});

test('a picture that cannot be decoded is placed as a dashed 600 × 400 footprint; an oversized one is refused', async () => {
  const page = await s.open();
  await openSheet(page, 2000, 1000);
  await collectToasts(page);
  assert.equal(await place(page, Buffer.from('not a picture at all')), null);
  assert.deepEqual(await lastBox(page), [700, 300, 1300, 700]);
  // The footprint is drawn: its dashed edge leaves ink on the markup canvas.
  const edge = await page.evaluate(() => {
    const rs = renderScale();
    const row = annoCtx.getImageData(Math.round(700 * rs), Math.round(300 * rs), Math.round(600 * rs), 1).data;
    let inked = 0;
    for (let i = 3; i < row.length; i += 4) if (row[i] > 0) inked++;
    return inked;
  });
  assert.ok(edge > 0, 'the footprint edge is painted');

  // Wider than any canvas may be: ImageMagick refuses to make it, so the page's own canvas does.
  const placeWide = (w) => page.evaluate(async (width) => {
    const c = whiteSheet(width, 8);
    const blob = await new Promise((r) => c.toBlob(r, 'image/png'));
    try {
      await placeImage(new File([blob], 'wide.png', { type: 'image/png' }));
      return null;
    } catch (e) {
      return e.message;
    }
  }, w);
  const before = await page.evaluate(() => pageAnns().length);
  assert.match(await placeWide(16001), /^That picture is too large to place \(16001×8\)/);
  assert.equal(await page.evaluate(() => pageAnns().length), before, 'nothing placed');
  assert.equal(await placeWide(16000), null, 'the limit itself is accepted');
});

test('the sheet grows in compounding steps up to three times, never moving a mark', async () => {
  const page = await s.open();
  await openSheet(page, 1000, 600);
  await collectToasts(page);
  const mark = { id: 'r', type: 'rect', x1: 100, y1: 100, x2: 300, y2: 200, color: '#1e88e5', stroke: 4 };
  await putMarks(page, [mark]);
  const steps = [];
  for (let i = 0; i < 4; i++) {
    await page.evaluate(() => sheetGrowBy(50));
    steps.push(await page.evaluate(() => [state.doc.sheetGrow, state.docW, state.docH, window.toasts.at(-1)]));
  }
  assert.deepEqual(steps, [
    [1.5, 1500, 900, 'Sheet now 150% — 1500×900'],
    [2.25, 2250, 1350, 'Sheet now 225% — 2250×1350'],
    [3, 3000, 1800, 'Sheet now 300% — 3000×1800'],
    [3, 3000, 1800, 'That is as large as the sheet goes'],
  ]);
  assert.equal(await undoDepth(page), 3, 'the refused step adds none');
  assert.deepEqual(await page.evaluate(() => ({ ...pageAnns()[0] })), mark);
  // The drawing stays at its size top-left; the new paper is white.
  await page.evaluate(() => applySheetGrow(1));
  assert.deepEqual(await page.evaluate(() => [state.doc.sheetGrow, state.docW, window.toasts.at(-1)]),
    [1, 1000, 'Sheet back to its original size']);
  await page.evaluate(() => applySheetGrow(1));
  assert.equal(await page.evaluate(() => window.toasts.at(-1)), 'The sheet is already its original size');
  await page.evaluate(() => { undo(); undo(); });
  assert.deepEqual(await page.evaluate(() => [state.doc.sheetGrow, state.docW, state.docH]), [2.25, 2250, 1350]);
});

test('a grown sheet beyond the largest backing bitmap says its preview is approximated', async () => {
  const page = await s.open();
  await page.evaluate(() => newCanvas('a1l'));
  await collectToasts(page);
  await page.evaluate(() => sheetGrowBy(75));
  assert.equal(await page.evaluate(() => window.toasts.at(-1)), 'Sheet now 175% — 11575×8185', '94.7 M pixels');
  await page.evaluate(() => sheetGrowBy(50));
  assert.equal(await page.evaluate(() => window.toasts.at(-1)),
    'Sheet now 263% — 17395×12301 (the preview is approximated at this size; exports are full quality)');
});
