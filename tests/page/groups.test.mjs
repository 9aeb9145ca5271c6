// Groups with real pointer input: grouping, picking a group, resizing it from a corner and
// ungrouping, each one undo step; the group rules (layers, merging, measuring marks) and the scale
// of each kind of length.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { pageSession } from './harness.mjs';
import { selectPage, clickAt, dragDoc, undoDepth } from './edit-helpers.mjs';

const s = pageSession();

const rect = (id, x, y, extra = {}) => ({ id, type: 'rect', color: '#1e88e5', stroke: 4, x1: x, y1: y, x2: x + 100, y2: y + 100, layer: 'Markup', ...extra });
const ids = (page) => page.evaluate(() => (state.multi.length ? state.multi : [state.selected].filter(Boolean)).map((a) => a.id));
const marks = (page) => page.evaluate(() => JSON.parse(JSON.stringify(pageAnns())));


// Where a corner handle of the selected group's outline lies, in document units.
const groupCorner = (page, id) => page.evaluate((hid) => {
  const h = groupHandles(groupOutlineBox(state.multi)).find((g) => g.id === hid);
  return [h.x, h.y];
}, id);

test('group, pick, resize from a corner and ungroup: one undo step each', async () => {
  const page = await selectPage(s, [rect('a', 100, 100), rect('b', 200, 200), rect('c', 700, 100)]);
  await clickAt(page, 100, 150);
  await clickAt(page, 200, 250, { shift: true });
  await page.evaluate(() => groupSelection());
  assert.equal(await page.evaluate(() => window.toasts.at(-1)), '2 items grouped. Ctrl+Z undoes it.');
  const [ga, gb] = (await marks(page)).map((a) => a.gid);
  assert.match(ga, /^g\w+$/);
  assert.equal(ga, gb);
  assert.equal(await undoDepth(page), 1);
  assert.equal(await page.evaluate(() => $('btnGroup').disabled), true, 'a whole group cannot be grouped again');

  // A click on one member picks the whole group; the corner drag scales it about the far corner.
  await clickAt(page, 900, 700);
  await clickAt(page, 100, 150);
  assert.deepEqual(await ids(page), ['a', 'b']);
  const [hx, hy] = await groupCorner(page, 'g3');
  const [ax, ay] = await groupCorner(page, 'g1');
  await dragDoc(page, [hx, hy], [ax + 2 * (hx - ax), ay + 2 * (hy - ay)], { steps: 10 });
  const scaled = await marks(page);
  const at = (v, a0) => a0 + (v - a0) * 2;
  assert.deepEqual(scaled.slice(0, 2).map((a) => [a.x1, a.y1, a.x2, a.y2, a.stroke]),
    [[at(100, ax), at(100, ay), at(200, ax), at(200, ay), 8], [at(200, ax), at(200, ay), at(300, ax), at(300, ay), 8]]);
  assert.deepEqual([scaled[2].x1, scaled[2].stroke], [700, 4], 'the loose mark stays');
  assert.equal(await undoDepth(page), 2);

  // Dragged back past the anchor, the group rests at 0.05 of its size and never mirrors.
  const [hx2, hy2] = await groupCorner(page, 'g3');
  const [ax2, ay2] = await groupCorner(page, 'g1');
  await dragDoc(page, [hx2, hy2], [ax2 - 300, ay2 - 300], { steps: 10 });
  const tiny = await marks(page);
  const w0 = scaled[0].x2 - scaled[0].x1;
  assert.ok(Math.abs((tiny[0].x2 - tiny[0].x1) - 0.05 * w0) < 1e-9, 'clamped to 0.05');
  assert.ok(tiny[0].x2 > tiny[0].x1 && tiny[1].x1 > tiny[0].x1, 'not mirrored');
  assert.equal(await undoDepth(page), 3);

  await page.evaluate(() => ungroupSelection());
  assert.equal(await page.evaluate(() => window.toasts.at(-1)), '2 items ungrouped — still selected, so Ctrl+G puts them back');
  assert.deepEqual((await marks(page)).map((a) => 'gid' in a), [false, false, false]);
  assert.deepEqual(await ids(page), ['a', 'b']);
  assert.equal(await undoDepth(page), 4);
  await page.evaluate(() => groupSelection());
  const regrouped = (await marks(page)).map((a) => a.gid);
  assert.ok(regrouped[0] && regrouped[0] === regrouped[1] && regrouped[0] !== ga, 'a new group of the same marks');

  for (let i = 0; i < 4; i++) await page.evaluate(() => undo());
  assert.deepEqual((await marks(page)).slice(0, 2).map((a) => [a.x1, a.y1, a.stroke, a.gid === ga]), [[100, 100, 4, true], [200, 200, 4, true]]);
});

test('grouping replaces, merges and gathers layers, and says so', async () => {
  const page = await selectPage(s, []);
  const cases = [
    { marks: [rect('a', 0, 0), rect('b', 200, 0)], pick: ['a'], want: 'Select two or more items to group them — Shift+click each one, or drag a box round them' },
    { marks: [rect('a', 0, 0, { gid: 'g1' }), rect('b', 200, 0, { gid: 'g1' })], pick: ['a', 'b'], want: 'These are already one group' },
    { marks: [rect('a', 0, 0, { gid: 'g1' }), rect('b', 200, 0, { gid: 'g1' }), rect('c', 400, 0)], pick: ['a', 'c'],
      want: '3 items grouped — the group they were in was replaced. Ctrl+Z undoes it.' },
    { marks: [rect('a', 0, 0, { gid: 'g1' }), rect('b', 200, 0, { gid: 'g1' }), rect('c', 400, 0, { gid: 'g2' }), rect('d', 600, 0, { gid: 'g2' })],
      pick: ['b', 'c'], want: '4 items grouped — 2 existing groups were merged. Ctrl+Z undoes it.' },
    { marks: [rect('a', 0, 0, { layer: 'Notes' }), rect('b', 200, 0), rect('c', 400, 0, { layer: undefined })], pick: ['a', 'b', 'c'],
      want: '3 items grouped — all now on layer Notes. Ctrl+Z undoes it.', layers: ['Notes', 'Notes', 'Notes'] },
  ];
  for (const c of cases) {
    const got = await page.evaluate(([list, pick]) => {
      state.pages = { 1: list };
      setSelection(list.filter((a) => pick.includes(a.id)));
      groupSelection();
      return { toast: window.toasts.at(-1), layers: pageAnns().map((a) => a.layer), gids: new Set(pageAnns().map((a) => a.gid)).size };
    }, [c.marks, c.pick]);
    assert.equal(got.toast, c.want);
    if (c.layers) assert.deepEqual(got.layers, c.layers);
    if (/grouped/.test(c.want)) assert.equal(got.gids, 1, 'one group');
  }
});

test('scaling by 2 doubles lengths and sizes but keeps turns, opacities and hatch spacing', async () => {
  const page = await selectPage(s, []);
  const cases = [
    { a: { type: 'pin', x: 10, y: 20, stroke: 2 }, want: { x: 20, y: 40, stroke: 4, size: 40, tsize: 80 } },
    { a: { type: 'text', x: 10, y: 10, size: 30, w: 200, stroke: 1, rot: 0.3 }, want: { x: 20, y: 20, size: 60, w: 400, stroke: 2, rot: 0.3 } },
    { a: { type: 'count', x: 5, y: 5, stroke: 2 }, want: { x: 10, y: 10, size: 28, stroke: 4 } },
    { a: { type: 'rect', x1: 1, y1: 2, x2: 3, y2: 4, stroke: 3, rot: 1, fillAlpha: 0.4, hatchScale: 1.7 },
      want: { x1: 2, y1: 4, x2: 6, y2: 8, stroke: 6, rot: 1, fillAlpha: 0.4, hatchScale: 1.7 } },
    { a: { type: 'pen', points: [1, 1, 3, 5], stroke: 2, alpha: 0.5 }, want: { points: [2, 2, 6, 10], stroke: 4, alpha: 0.5 } },
    { a: { type: 'line', x1: 0, y1: 0, x2: 10, y2: 0, stroke: 2 }, f: -1, want: { x1: 0, y1: 0, x2: 10, y2: 0, stroke: 2 } },
  ];
  for (const c of cases) {
    const got = await page.evaluate(([a, f]) => {
      scaleAnnFrom(a, geomSnapshot(a), 0, 0, f);
      return a;
    }, [c.a, c.f ?? 2]);
    assert.deepEqual(got, { type: c.a.type, ...c.want }, c.a.type);
  }
});

test('a group holding a dimension moves but refuses a corner resize', async () => {
  const dim = { id: 'd', type: 'dim', x1: 300, y1: 400, x2: 500, y2: 400, off: 35, text: '2 m', size: 24, stroke: 2, color: '#000000', gid: 'g1' };
  const page = await selectPage(s, [rect('a', 100, 100, { gid: 'g1' }), dim]);
  await clickAt(page, 100, 150);
  assert.match(await page.evaluate(() => $('hint').textContent), /^Group of 2 — drag to move it\. It contains a dimension, so it cannot be resized\./);
  const [hx, hy] = await groupCorner(page, 'g3');
  const before = await marks(page);
  await dragDoc(page, [hx, hy], [hx + 200, hy + 200]);
  assert.deepEqual(await marks(page), before);
  assert.equal(await page.evaluate(() => window.toasts.at(-1)),
    'This group contains a dimension. Resizing it would change the figure it prints — move the group instead, or ungroup and resize the shapes on their own.');
  assert.equal(await undoDepth(page), 0);
  // No corner squares are drawn: the outline's corner pixel is the outline's blue, not white.
  const corner = await page.evaluate(([x, y]) => {
    const rs = renderScale();
    return [...annoCtx.getImageData(Math.round((x + 3) * rs), Math.round((y + 3) * rs), 1, 1).data];
  }, [hx, hy]);
  assert.notDeepEqual(corner.slice(0, 3), [255, 255, 255]);
  await dragDoc(page, [100, 150], [150, 150]);
  assert.deepEqual((await marks(page)).map((a) => a.x1), [150, 350]);
});

test('Shift+click adds or removes a whole group; Alt picks one member; a lone survivor is ungrouped', async () => {
  const page = await selectPage(s, [rect('a', 100, 100, { gid: 'g1' }), rect('b', 300, 100, { gid: 'g1' }), rect('c', 500, 100)]);
  await clickAt(page, 500, 150);
  await clickAt(page, 100, 150, { shift: true });
  assert.deepEqual(await ids(page), ['a', 'b', 'c']);
  await clickAt(page, 300, 150, { shift: true });
  assert.deepEqual(await ids(page), ['c']);
  const alt = await (async () => {
    const p = await page.evaluate(() => {
      const r = annoCanvas.getBoundingClientRect();
      return { x: r.left + 300, y: r.top + 150 };
    });
    await page.keyboard.down('Alt');
    await page.mouse.click(p.x, p.y);
    await page.keyboard.up('Alt');
    return ids(page);
  })();
  assert.deepEqual(alt, ['b']);
  await page.evaluate(() => deleteSelected());
  assert.deepEqual((await marks(page)).map((a) => [a.id, 'gid' in a]), [['a', false], ['c', false]]);
});
