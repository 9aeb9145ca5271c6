// Selection windows dragged with the real pointer, the page's own markup clipboard (copy, paste
// one step on, paste across documents), deleting and removing all markup.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { pageSession } from './harness.mjs';
import { makePng } from './view-helpers.mjs';
import { selectPage, openSheet, clickAt, dragDoc, undoDepth } from './edit-helpers.mjs';

const s = pageSession();


const selectedIds = (page) => page.evaluate(() => (state.multi.length ? state.multi : [state.selected].filter(Boolean)).map((a) => a.id));
const rect = (id, x, y, extra = {}) => ({ id, type: 'rect', color: '#1e88e5', stroke: 2, x1: x, y1: y, x2: x + 100, y2: y + 100, layer: 'Markup', ...extra });

test('selection windows: left to right encloses, right to left touches, groups come along', async () => {
  const page = await selectPage(s, [
    { id: 'dim', type: 'dim', x1: 100, y1: 500, x2: 1000, y2: 500, off: 35, text: '', size: 24, stroke: 2, color: '#000000' },
    rect('box', 200, 100),
    // Turned a quarter: on the sheet it stands 50 wide and 200 tall round (600, 125).
    { id: 'turned', type: 'rect', x1: 500, y1: 100, x2: 700, y2: 150, rot: Math.PI / 2, color: '#000000', stroke: 2 },
    rect('g1', 800, 100, { gid: 'g' }), rect('g2', 1000, 100, { gid: 'g' }),
    rect('hidden', 200, 300, { layer: 'Off' }),
  ]);
  await page.evaluate(() => { state.layers.push({ name: 'Off', visible: false }); drawAnnotations(); });
  const cases = [
    { from: [150, 50], to: [350, 250], want: ['box'], toast: '1 item selected' },
    { from: [50, 450], to: [500, 580], want: [], toast: 'Nothing in that window' },
    { from: [500, 580], to: [50, 450], want: ['dim'], toast: '1 item selected (crossing)' },
    { from: [560, 10], to: [640, 240], want: ['turned'], toast: '1 item selected' },
    { from: [480, 80], to: [720, 170], want: [], toast: 'Nothing in that window' },
    { from: [350, 420], to: [150, 280], want: [], toast: 'Nothing in that window' },
    { from: [780, 80], to: [920, 220], want: ['g1', 'g2'], toast: '2 items selected — 1 more came in with their group' },
  ];
  for (const c of cases) {
    await page.evaluate(() => { window.toasts = []; });
    await dragDoc(page, c.from, c.to);
    assert.deepEqual(await selectedIds(page), c.want, `${c.from} → ${c.to}`);
    assert.equal(await page.evaluate(() => window.toasts.at(-1)), c.toast, `${c.from} → ${c.to}`);
  }
  // Shift+click adds to what a window caught; a window of 4 × 4 or less clears the selection.
  await dragDoc(page, [150, 50], [350, 250]);
  await clickAt(page, 550, 535, { shift: true });
  assert.deepEqual(await selectedIds(page), ['dim', 'box']);
  await dragDoc(page, [400, 300], [404, 304]);
  assert.deepEqual(await selectedIds(page), []);
  assert.equal(await undoDepth(page), 0);
});

test('copy and paste: each paste one step further on, groups remade with new ids', async () => {
  const page = await selectPage(s, [rect('a', 100, 100, { gid: 'g' }), rect('b', 300, 100, { gid: 'g' }), rect('c', 500, 100)]);
  await clickAt(page, 100, 150);
  await page.evaluate(() => copySelection());
  assert.equal(await page.evaluate(() => window.toasts.at(-1)), '2 items copied — Ctrl+V to paste');
  await page.click('.tool[data-tool="pen"]');
  for (let i = 0; i < 3; i++) assert.equal(await page.evaluate(() => pasteAnnotations()), true);
  const list = await page.evaluate(() => JSON.parse(JSON.stringify(pageAnns())));
  assert.equal(list.length, 9);
  const pasted = list.slice(3);
  assert.deepEqual(pasted.map((a) => [a.x1, a.y1]), [[124, 124], [324, 124], [148, 148], [348, 148], [172, 172], [372, 172]]);
  const gids = pasted.map((a) => a.gid);
  assert.ok(gids[0] === gids[1] && gids[2] === gids[3] && gids[4] === gids[5], 'each paste is one group');
  assert.equal(new Set([...gids, 'g']).size, 4, 'three new groups');
  assert.equal(new Set(list.map((a) => a.id)).size, 9, 'every id is new');
  assert.deepEqual(await page.evaluate(() => [state.tool, state.multi.length, selGroupGid() !== null, window.toasts.at(-1)]),
    ['select', 2, true, '2 items pasted']);
  assert.equal(await undoDepth(page), 3);

  // One member picked alone arrives ungrouped; a paste at a point puts its box corner there.
  await page.keyboard.down('Alt');
  await clickAt(page, 100, 150);
  await page.keyboard.up('Alt');
  await page.evaluate(() => copySelection());
  assert.equal(await page.evaluate(() => window.toasts.at(-1)), 'Item copied — Ctrl+V to paste');
  await page.evaluate(() => pasteAnnotations({ x: 700, y: 600 }));
  const one = await page.evaluate(() => ({ ...pageAnns().at(-1), box: annBBox(pageAnns().at(-1)) }));
  assert.deepEqual([one.box.x, one.box.y, 'gid' in one, await page.evaluate(() => state.selected === pageAnns().at(-1))], [700, 600, false, true]);
});

test('marks pasted into another drawing keep a layer it has, else take its active one, and bring their pictures once', async () => {
  const page = await selectPage(s, []);
  const png = makePng('40x30', [], 'red');
  await page.evaluate(async (b64) => {
    const bytes = Uint8Array.from(atob(b64), (c) => c.charCodeAt(0));
    await placeImage(new File([bytes], 'p.png', { type: 'image/png' }), 200, 200);
    pageAnns().push({ id: 'n', type: 'rect', x1: 0, y1: 0, x2: 50, y2: 50, color: '#000000', stroke: 2, layer: 'Review' });
    setSelection(pageAnns().slice());
    copySelection();
  }, png.toString('base64'));
  await openSheet(page, 900, 700);
  await page.evaluate(() => { state.layers.push({ name: 'Site', visible: true }); state.activeLayer = 'Site'; });
  await page.evaluate(() => { pasteAnnotations(); pasteAnnotations(); });
  const got = await page.evaluate(() => ({
    layers: pageAnns().map((a) => a.layer),
    assets: Object.keys(state.assets).length,
    sameAsset: pageAnns()[0].assetId === pageAnns()[2].assetId,
    leaked: pageAnns().some((a) => '_asset' in a),
    b64: state.assets[pageAnns()[0].assetId].b64,
  }));
  assert.deepEqual({ ...got, b64: undefined }, { layers: ['Markup', 'Site', 'Markup', 'Site'], assets: 1, sameAsset: true, leaked: false, b64: undefined });
  assert.equal(Buffer.from(got.b64, 'base64').compare(png), 0, 'the same pixels');
  await page.waitForFunction(() => assetImage(pageAnns()[0].assetId).complete);
  await page.evaluate(() => drawAnnotations());
  const px = await page.evaluate(() => {
    const rs = renderScale();
    return [...annoCtx.getImageData(Math.round(224 * rs), Math.round(224 * rs), 1, 1).data];
  });
  assert.deepEqual(px, [255, 0, 0, 255]);
});

test('deleting eight marks is one undo step; remove all asks first and empties every page', async () => {
  const page = await selectPage(s, []);
  await page.evaluate(() => {
    for (let i = 0; i < 8; i++) pageAnns().push({ id: 'm' + i, type: 'line', x1: 10 * i, y1: 0, x2: 10 * i, y2: 50, color: '#000000', stroke: 1 });
    state.pages[2] = [{ id: 'p2', type: 'line', x1: 0, y1: 0, x2: 5, y2: 5, color: '#000000', stroke: 1 }];
    setSelection(pageAnns().slice());
    deleteSelected();
  });
  assert.deepEqual(await page.evaluate(() => [pageAnns().length, state.undoStack.length, window.toasts.at(-1)]),
    [0, 1, '8 items deleted — Ctrl+Z brings them all back']);
  await page.evaluate(() => undo());
  assert.equal(await page.evaluate(() => pageAnns().length), 8);

  await page.click('#btnClearAll');
  await page.waitForSelector('#askModal.show');
  assert.equal(await page.textContent('#askTitle'), 'Remove all markup?');
  assert.equal(await page.textContent('#askHint'), 'This clears 9 marks from every page of this document. Undo (Ctrl+Z) can still bring them back.');
  await page.keyboard.press('Escape');
  assert.equal(await page.evaluate(() => pageAnns().length), 8, 'Escape cancels');
  await page.click('#btnClearAll');
  await page.click('#askRow button:has-text("Remove all")');
  await page.waitForFunction(() => window.toasts.at(-1) === 'All markup removed');
  assert.deepEqual(await page.evaluate(() => [state.pages[1].length, state.pages[2].length, state.undoStack.length]), [0, 0, 1]);
  await page.click('#btnClearAll');
  assert.equal(await page.evaluate(() => window.toasts.at(-1)), 'There is no markup to clear');
  assert.equal(await page.evaluate(() => $('askModal').classList.contains('show')), false);
});
