// Drawing with every tool through real pointer input: the mark each tool creates, its values,
// one undo step per mark, the thresholds and Shift constraints.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { pageSession } from './harness.mjs';
import { openSheet, clickAt, dragDoc, lastMark, undoDepth, screenAt } from './edit-helpers.mjs';

const s = pageSession();

async function chooseTool(page, tool, zone) {
  const sel = zone ? `.tool[data-tool="${tool}"][data-zone="${zone}"]` : `.tool[data-tool="${tool}"]`;
  await page.click(sel);
  // The stamp button also opens the stamp chooser; Cancel keeps the stamp tool and its preset.
  if (tool === 'stamp') await page.click('#stampModal [data-stamp=""]');
}

async function dblclickAt(page, x, y) {
  const p = await screenAt(page, x, y);
  await page.mouse.dblclick(p.x, p.y);
}

const drag = (from, to) => (page) => dragDoc(page, from, to);
const click = (x, y) => (page) => clickAt(page, x, y);
const clicks = (...pts) => async (page) => { for (const [x, y] of pts) await clickAt(page, x, y); };
const clicksThenDouble = (...pts) => async (page) => {
  for (const [x, y] of pts.slice(0, -1)) await clickAt(page, x, y);
  await dblclickAt(page, ...pts.at(-1));
};

// A 1200 × 800 sheet gives the scale defaults: width 4, text height 50, unit 1.
const TOOLS = [
  { tool: 'pen', act: drag([100, 100], [200, 150]), want: { type: 'pen', color: '#e53935', stroke: 4, alpha: 1 } },
  { tool: 'highlight', act: drag([100, 200], [200, 250]), want: { type: 'highlight', stroke: 4, alpha: 0.35 } },
  { tool: 'line', act: drag([100, 300], [300, 300]), want: { type: 'line', stroke: 4, x1: 100, y1: 300, x2: 300, y2: 300 } },
  { tool: 'arrow', act: drag([100, 350], [300, 400]), want: { type: 'arrow', x1: 100, y1: 350, x2: 300, y2: 400 } },
  { tool: 'rect', act: drag([400, 100], [500, 160]), want: { type: 'rect', x1: 400, y1: 100, x2: 500, y2: 160 } },
  { tool: 'ellipse', act: drag([400, 200], [500, 260]), want: { type: 'ellipse', x2: 500, y2: 260 } },
  { tool: 'zone', zone: '#43a047', act: drag([400, 300], [500, 360]), want: { type: 'zone', color: '#43a047', stroke: 2 } },
  { tool: 'area', act: drag([400, 400], [500, 460]), want: { type: 'area', fillAlpha: 0.3, stroke: 2 } },
  { tool: 'dim', act: drag([600, 100], [800, 100]), want: { type: 'dim', off: 35, text: '', size: 50, stroke: 3 }, editor: true },
  { tool: 'callout', act: drag([600, 200], [700, 260]), want: { type: 'callout', text: '', size: 32 }, editor: true },
  { tool: 'cloud', act: drag([600, 320], [760, 400]), want: { type: 'cloud', text: '', size: 28 }, editor: true },
  { tool: 'pin', act: click(900, 100), want: { type: 'pin', num: 1, comment: '', status: 'open', size: 25, tsize: 50, color: '#e53935', stroke: 2 }, editor: true },
  { tool: 'stamp', act: click(900, 300), want: { type: 'stamp', label: 'APPROVED', color: '#2e7d32', size: 45, stroke: 3 } },
  { tool: 'polyzone', act: clicks([100, 500], [200, 500], [150, 580], [100, 500]), want: { type: 'poly', color: '#43a047', stroke: 2, points: [100, 500, 200, 500, 150, 580] } },
  { tool: 'areapoly', act: clicksThenDouble([300, 500], [400, 500], [350, 580]), want: { type: 'areapoly', stroke: 2, fillAlpha: 0.3, points: [300, 500, 400, 500, 350, 580] } },
  { tool: 'polyline', act: clicksThenDouble([500, 500], [600, 520], [650, 600]), want: { type: 'pline', stroke: 4, points: [500, 500, 600, 520, 650, 600] } },
  { tool: 'measure', act: clicksThenDouble([700, 500], [800, 500]), want: { type: 'mline', stroke: 3, size: 25, points: [700, 500, 800, 500] } },
  { tool: 'angle', act: clicks([900, 500], [950, 600], [1050, 600]), want: { type: 'angle', stroke: 3, size: 23, points: [900, 500, 950, 600, 1050, 600] } },
];

test('every drawing tool makes its mark with its values, one undo step each', async () => {
  const page = await s.open();
  await openSheet(page);
  for (const { tool, zone, act, want, editor } of TOOLS) {
    await chooseTool(page, tool, zone);
    const before = await undoDepth(page);
    await act(page);
    const got = await lastMark(page);
    for (const [k, v] of Object.entries(want)) assert.deepEqual(got[k], v, `${tool}: ${k}`);
    assert.equal(got.layer, 'Markup', `${tool}: layer`);
    assert.equal(await undoDepth(page), before + 1, `${tool}: one undo step`);
    assert.equal(await page.isVisible('#textEntry'), !!editor, `${tool}: editor open`);
    if (editor) await page.keyboard.press('Escape');
    assert.equal(await page.evaluate(() => state.tool), tool, `${tool}: stays chosen`);
    assert.equal(await page.evaluate(() => state.selected), null);
  }
  const stamp = (await page.evaluate(() => pageAnns().filter((a) => a.type === 'stamp')))[0];
  assert.equal(stamp.meta, await page.evaluate(() => fmtDate()));

  // The pixels show the rectangle's red edge where the mark says it is.
  const red = await page.evaluate(() => {
    const rs = renderScale();
    const d = annoCtx.getImageData(Math.round(450 * rs), Math.round(100 * rs), 1, 1).data;
    return [d[0], d[1], d[2], d[3]];
  });
  assert.ok(red[0] > 200 && red[1] < 100 && red[3] > 200, `rect edge painted: ${red}`);
});

test('count needs a category and numbers within it; text notes come from the editor', async () => {
  const page = await s.open();
  await openSheet(page);
  await chooseTool(page, 'count');
  await page.evaluate(() => document.activeElement.blur());
  await clickAt(page, 100, 100);
  assert.equal(await lastMark(page), null, 'no category: nothing placed');
  await page.waitForFunction(() => document.activeElement.id === 'countCategory');
  await page.fill('#countCategory', ' Socket ');
  await clickAt(page, 100, 100);
  await clickAt(page, 150, 100);
  const counts = await page.evaluate(() => pageAnns().map((a) => [a.type, a.cat, a.num, a.size, a.stroke]));
  assert.deepEqual(counts, [['count', 'Socket', 1, 17, 2], ['count', 'Socket', 2, 17, 2]]);

  await chooseTool(page, 'text');
  await clickAt(page, 300, 300);
  await page.waitForFunction(() => document.activeElement === textEntry);
  await page.keyboard.type('Note');
  await clickAt(page, 600, 600); // a press on the drawing commits the edit
  const note = await lastMark(page);
  assert.equal(note.type, 'text');
  assert.deepEqual([note.x, note.y, note.text, note.size, note.color], [300, 300, 'Note', 50, '#e53935']);
});

test('thresholds and Shift: clicks, squares and 45° snaps', async () => {
  const page = await s.open();
  await openSheet(page);
  await chooseTool(page, 'line');
  await clickAt(page, 100, 100);
  assert.equal(await lastMark(page), null, 'a click with the line tool draws nothing');
  assert.equal(await undoDepth(page), 0);

  await chooseTool(page, 'pen');
  await clickAt(page, 100, 100);
  assert.deepEqual((await lastMark(page)).points, [100, 100], 'a click with the pen leaves a dot');

  await chooseTool(page, 'rect');
  await dragDoc(page, [400, 400], [300, 340], { shift: true });
  const sq = await lastMark(page);
  assert.deepEqual([sq.x2, sq.y2], [300, 300], 'Shift makes a square up and to the left');

  await chooseTool(page, 'line');
  await dragDoc(page, [500, 500], [600, 590], { shift: true });
  const ln = await lastMark(page);
  assert.ok(Math.abs((ln.x2 - 500) - (ln.y2 - 500)) < 1e-9, 'snapped to 45°');
  assert.ok(Math.abs(Math.hypot(ln.x2 - 500, ln.y2 - 500) - Math.hypot(100, 90)) < 1e-9, 'keeps its length');

  await chooseTool(page, 'area');
  await dragDoc(page, [700, 100], [760, 120], { shift: true });
  const area = await lastMark(page);
  assert.deepEqual([area.x2, area.y2], [760, 120], 'an area takes no Shift constraint');
});

test('polygon drafts: closing, thinning, and switching between polygon tools', async () => {
  const page = await s.open();
  await openSheet(page);
  await chooseTool(page, 'angle');
  await clickAt(page, 100, 100);
  await clickAt(page, 100, 100);
  await clickAt(page, 100, 100);
  assert.equal(await lastMark(page), null, 'three clicks on one spot make no angle');
  assert.equal(await page.evaluate(() => state.polyDraft), null);

  await chooseTool(page, 'polyzone');
  await clickAt(page, 200, 200);
  await clickAt(page, 300, 200);
  await clickAt(page, 202, 202); // near the first point with only two placed: a third point
  assert.deepEqual(await page.evaluate(() => state.polyDraft.points), [200, 200, 300, 200, 202, 202]);
  await chooseTool(page, 'measure'); // the draft keeps its own kind
  await clickAt(page, 250, 300);
  await clickAt(page, 201, 201);
  const poly = await lastMark(page);
  assert.equal(poly.type, 'poly');
  assert.deepEqual(poly.points, [200, 200, 300, 200, 202, 202, 250, 300]);

  await chooseTool(page, 'line'); // a non-polygon tool drops a draft
  await chooseTool(page, 'polyline');
  await clickAt(page, 500, 500);
  await chooseTool(page, 'rect');
  assert.equal(await page.evaluate(() => state.polyDraft), null);
});

test('calibration turns a measured route into real units', async () => {
  const page = await s.open();
  await openSheet(page);
  await chooseTool(page, 'calib');
  await dragDoc(page, [100, 100], [300, 100]);
  await page.waitForSelector('#askInput', { state: 'visible' });
  await page.fill('#askInput', '5,000 mm');
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => state.tool === 'dim');
  assert.deepEqual(await page.evaluate(() => state.doc.calib), { scale: 25, unit: 'mm' });
  assert.equal(await page.evaluate(() => pageAnns().length), 0, 'the calibration line is never stored');

  await chooseTool(page, 'measure');
  await clickAt(page, 100, 300);
  await dblclickAt(page, 200, 300);
  const route = await lastMark(page);
  assert.deepEqual(route.points, [100, 300, 200, 300]);
  assert.equal(await page.evaluate((pts) => formatMeasure(routeLength(pts)), route.points), '2,500 mm');

  // A hand-typed dimension keeps its text when the scale changes; a measured one follows.
  await page.evaluate(() => {
    pageAnns().push({ id: 'm', type: 'dim', x1: 0, y1: 0, x2: 100, y2: 0, text: 'x', auto: true },
      { id: 'h', type: 'dim', x1: 0, y1: 0, x2: 100, y2: 0, text: 'typed' });
  });
  const answers = [['1,5 m', { scale: 15 / 200, unit: 'm' }], ['3.6', { scale: 3.6 / 200, unit: 'mm' }]];
  for (const [answer, calib] of answers) {
    await chooseTool(page, 'calib');
    await dragDoc(page, [100, 100], [300, 100]);
    await page.fill('#askInput', answer);
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => state.tool === 'dim');
    assert.deepEqual(await page.evaluate(() => state.doc.calib), calib, answer);
  }
  assert.deepEqual(await page.evaluate(() => pageAnns().filter((a) => a.type === 'dim').map((a) => a.text)), ['1.8 mm', 'typed']);

  for (const refused of ['0', 'm 5']) {
    await chooseTool(page, 'calib');
    await dragDoc(page, [100, 100], [300, 100]);
    await page.fill('#askInput', refused);
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => $('toast').textContent === 'Could not read that value — calibration unchanged');
    assert.equal(await page.evaluate(() => state.tool), 'calib', `${refused}: stays on calibration`);
    await page.evaluate(() => { $('toast').textContent = ''; });
  }
  await dragDoc(page, [100, 100], [300, 100]);
  await page.waitForSelector('#askInput', { state: 'visible' });
  await page.keyboard.press('Escape');
  await page.waitForFunction(() => state.tool === 'select');
  assert.deepEqual(await page.evaluate(() => state.doc.calib), { scale: 3.6 / 200, unit: 'mm' });
});

test('the zoom window zooms to its box and hands back the tool used before it', async () => {
  const page = await s.open();
  await openSheet(page);
  await chooseTool(page, 'rect');
  await chooseTool(page, 'zoomwin');
  await chooseTool(page, 'copywin');
  await chooseTool(page, 'zoomwin');
  assert.equal(await page.evaluate(() => state.prevTool), 'rect');
  await dragDoc(page, [100, 100], [110, 110]);
  assert.equal(await page.evaluate(() => state.zoom), 8);
  assert.equal(await page.evaluate(() => state.tool), 'rect');
  const centre = await page.evaluate(() => {
    const v = viewport.getBoundingClientRect();
    const c = annoCanvas.getBoundingClientRect();
    return [(v.left + v.width / 2 - c.left) / state.zoom, (v.top + v.height / 2 - c.top) / state.zoom];
  });
  assert.ok(Math.abs(centre[0] - 105) < 3 && Math.abs(centre[1] - 105) < 3, `box centred: ${centre}`);
});

test('clicks follow the tool in hand; the mark follows the kind the draft started with', async () => {
  const page = await s.open();
  await openSheet(page);
  // The angle tool finishes any draft at its third point.
  await chooseTool(page, 'polyline');
  await clickAt(page, 100, 100);
  await clickAt(page, 200, 100);
  await chooseTool(page, 'angle');
  await clickAt(page, 200, 200);
  assert.equal(await page.evaluate(() => state.polyDraft), null);
  assert.deepEqual(await lastMark(page).then((a) => [a.type, a.points]), ['pline', [100, 100, 200, 100, 200, 200]]);

  // Other tools only add points to an angle draft; finishing keeps its first three.
  await clickAt(page, 400, 100);
  await chooseTool(page, 'polyline');
  await clickAt(page, 500, 100);
  await clickAt(page, 500, 200);
  assert.deepEqual(await page.evaluate(() => state.polyDraft.points), [400, 100, 500, 100, 500, 200]);
  await dblclickAt(page, 600, 200);
  assert.deepEqual(await lastMark(page).then((a) => [a.type, a.points]), ['angle', [400, 100, 500, 100, 500, 200]]);
});
