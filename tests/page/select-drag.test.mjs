// The select tool with real pointer input: picking, moving, resizing and rotating, each drag one
// undo step, a click none, and nothing changed before the pointer really moves.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { pageSession } from './harness.mjs';
import { openSheet, clickAt, dragDoc, putMarks, undoDepth, screenAt } from './edit-helpers.mjs';

const s = pageSession();

const RECT = { id: 'r', type: 'rect', color: '#1e88e5', stroke: 4, x1: 200, y1: 200, x2: 400, y2: 300, layer: 'Markup' };
const mark = (page, id) => page.evaluate((i) => JSON.parse(JSON.stringify(pageAnns().find((a) => a.id === i))), id);

async function selectPage(marks) {
  const page = await s.open();
  await openSheet(page);
  await putMarks(page, marks);
  await page.click('.tool[data-tool="select"]');
  return page;
}

test('a click selects without an undo step; move, resize and rotate are one step each', async () => {
  const page = await selectPage([RECT]);
  await clickAt(page, 200, 250);
  assert.equal(await page.evaluate(() => state.selected && state.selected.id), 'r');
  assert.equal(await undoDepth(page), 0);
  assert.equal(await page.evaluate(() => state.dirty), false);

  await dragDoc(page, [200, 250], [250, 300]);
  assert.deepEqual(await mark(page, 'r'), { ...RECT, x1: 250, y1: 250, x2: 450, y2: 350 });
  assert.equal(await undoDepth(page), 1);
  assert.equal(await page.evaluate(() => state.dirty), true);

  await dragDoc(page, [450, 350], [500, 420]);
  const resized = await mark(page, 'r');
  assert.deepEqual([resized.x1, resized.y1, resized.x2, resized.y2], [250, 250, 500, 420]);
  assert.equal(await undoDepth(page), 2);

  // The grip stands 26 screen pixels above the top edge's middle; dragged to the right of the
  // centre it turns the rectangle a quarter turn.
  await dragDoc(page, [375, 250 - 26], [575, 335]);
  assert.ok(Math.abs((await mark(page, 'r')).rot - Math.PI / 2) < 1e-9);
  assert.equal(await undoDepth(page), 3);
  await dragDoc(page, [375 + 85 + 26, 335], [475, 240], { shift: true });
  const snapped = (await mark(page, 'r')).rot;
  assert.ok(Math.abs(snapped / (Math.PI / 12) - Math.round(snapped / (Math.PI / 12))) < 1e-9, 'Shift turns in 15° steps');

  await page.evaluate(() => { undo(); undo(); undo(); undo(); });
  assert.deepEqual(await mark(page, 'r'), RECT);
});

test('a press and a move within 2 pixels changes nothing and records nothing', async () => {
  const page = await selectPage([RECT]);
  await clickAt(page, 200, 250);
  for (const at of [[200, 250], [400, 300]]) { // the body, then the corner handle
    const p = await screenAt(page, ...at);
    await page.mouse.move(p.x, p.y);
    await page.mouse.down();
    await page.mouse.move(p.x + 1, p.y + 1);
    await page.mouse.move(p.x + 2, p.y);
    await page.mouse.up();
    assert.deepEqual(await mark(page, 'r'), RECT, `${at}: unchanged`);
  }
  assert.equal(await undoDepth(page), 0);
  assert.equal(await page.evaluate(() => state.dirty), false);

  // Once it really moves, the whole movement from the press counts.
  const p = await screenAt(page, 200, 250);
  await page.mouse.move(p.x, p.y);
  await page.mouse.down();
  await page.mouse.move(p.x + 1, p.y);
  await page.mouse.move(p.x + 3, p.y);
  await page.mouse.up();
  assert.equal((await mark(page, 'r')).x1, 203);
  assert.equal(await undoDepth(page), 1);
});

const PIN = { id: 'p', type: 'pin', x: 600, y: 400, num: 1, comment: '', status: 'open', size: 20, tsize: 40, color: '#e53935', stroke: 2 };
const STAMP = { id: 's', type: 'stamp', x: 300, y: 600, label: 'OK', meta: '', size: 44, color: '#2e7d32', stroke: 3 };
const NOTE = { id: 't', type: 'text', x: 800, y: 100, text: 'Wide note here', size: 24, w: 300, color: '#000000', stroke: 2 };
const DIM = { id: 'd', type: 'dim', x1: 100, y1: 500, x2: 300, y2: 500, off: 35, ext1: 30, text: '', size: 24, stroke: 2, color: '#000000' };
const ROUTE = { id: 'm', type: 'mline', points: [800, 600, 900, 650], size: 22, stroke: 2, color: '#000000' };

test('handle drags resize each kind of mark within its limits', async () => {
  const page = await selectPage([PIN, STAMP, NOTE, DIM, ROUTE]);
  const handleAt = (id, h) => page.evaluate(([i, hid]) => {
    const a = pageAnns().find((m) => m.id === i);
    const got = annHandles(a).find((x) => x.id === hid);
    return [got.x, got.y];
  }, [id, h]);
  const cases = [
    // A pin's corner: from the values at the press, so a long wandering drag ends exact.
    { id: 'p', pick: [600, 400], handle: 'n4', to: [640, 440], check: (a) => [a.size, a.tsize], want: [40, 80], wander: true },
    { id: 'p', pick: [600, 400], handle: 'n4', to: [1190, 790], check: (a) => a.size, want: 400 },
    { id: 's', pick: [300, 600], handle: 's4', to: [301, 601], check: (a) => a.size, want: 12 },
    { id: 't', pick: [810, 110], handle: 'w1', to: [1150, 110], check: (a) => [a.x, a.w], want: [1052, 48] },
    { id: 'd', pick: [200, 535], handle: 'e1', to: [100, 400], check: (a) => a.ext1, want: 0 },
    { id: 'd', pick: [200, 535], handle: 'off', to: [200, 560], check: (a) => a.off, want: 60 },
    { id: 'm', pick: [850, 625], handle: 'v1', to: [950, 700], check: (a) => a.points, want: [800, 600, 950, 700] },
  ];
  for (const c of cases) {
    await clickAt(page, ...c.pick);
    assert.equal(await page.evaluate(() => state.selected && state.selected.id), c.id, `${c.handle}: selected`);
    const from = await handleAt(c.id, c.handle);
    const before = await undoDepth(page);
    if (c.wander) {
      const a = await screenAt(page, ...from);
      const far = await screenAt(page, 603, 403); // through the centre, where the radius bottoms out
      const b = await screenAt(page, ...c.to);
      await page.mouse.move(a.x, a.y);
      await page.mouse.down();
      await page.mouse.move(far.x, far.y, { steps: 40 });
      await page.mouse.move(b.x, b.y, { steps: 40 });
      await page.mouse.up();
    } else {
      await dragDoc(page, from, c.to);
    }
    assert.deepEqual(c.check(await mark(page, c.id)), c.want, c.handle);
    assert.equal(await undoDepth(page), before + 1, `${c.handle}: one step`);
  }
});

test('double-click opens a pin comment where it is drawn and selects with the Select tool', async () => {
  const page = await selectPage([{ ...PIN, size: 30, tsize: undefined }]);
  await page.click('.tool[data-tool="rect"]');
  const p = await screenAt(page, 600, 400);
  await page.mouse.dblclick(p.x, p.y);
  await page.waitForSelector('#textEntry', { state: 'visible' });
  assert.equal(await page.evaluate(() => state.tool), 'select');
  assert.equal(await page.evaluate(() => state.selected.id), 'p');
  // Comment height 60 (twice the radius): the editor's top sits at y − 0.7 × 60.
  const top = await page.evaluate(() => textEntry.offsetTop - annoCanvas.offsetTop);
  assert.equal(top, (400 - 42) - 3);
  assert.equal(await page.evaluate(() => parseFloat(textEntry.style.fontSize)), 60);
});

test('Shift+click adds and removes marks; Shift on empty paper changes nothing', async () => {
  const page = await selectPage([RECT, { ...RECT, id: 'r2', y1: 500, y2: 600 }]);
  await clickAt(page, 200, 250);
  await clickAt(page, 200, 550, { shift: true });
  assert.deepEqual(await page.evaluate(() => state.multi.map((a) => a.id)), ['r', 'r2']);
  assert.equal(await page.evaluate(() => $('hint').textContent), '2 items selected — Ctrl+G groups them');
  await clickAt(page, 700, 700, { shift: true });
  assert.equal(await page.evaluate(() => state.multi.length), 2);
  await dragDoc(page, [200, 550], [210, 560]);
  assert.deepEqual(await page.evaluate(() => pageAnns().map((a) => a.x1)), [210, 210], 'the set moves together');
  assert.equal(await undoDepth(page), 1);
  await clickAt(page, 210, 260, { shift: true });
  assert.equal(await page.evaluate(() => state.selected.id), 'r2');
  assert.equal(await page.evaluate(() => state.multi.length), 0);
});

test('double-clicking with the pen leaves no dots and selects the stroke under the pointer', async () => {
  const page = await selectPage([]);
  await page.click('.tool[data-tool="pen"]');
  await dragDoc(page, [100, 100], [300, 100]);
  const p = await screenAt(page, 200, 100);
  await page.mouse.dblclick(p.x, p.y);
  assert.deepEqual(await page.evaluate(() => pageAnns().map((a) => a.points.length > 4)), [true]);
  assert.equal(await undoDepth(page), 1);
  assert.equal(await page.evaluate(() => [state.tool, state.selected && state.selected.type].join()), 'select,pen');
});
