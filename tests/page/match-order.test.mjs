// Match properties (like onto like, one undo step per target) and stacking order, checked by the
// pixels the markup canvas paints where two marks overlap.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { pageSession } from './harness.mjs';
import { selectPage, clickAt, undoDepth } from './edit-helpers.mjs';

const s = pageSession();


const mark = (page, id) => page.evaluate((i) => JSON.parse(JSON.stringify(pageAnns().find((a) => a.id === i))), id);

test('match mode restyles each clicked item of its kind as one undo step', async () => {
  const src = { id: 'src', type: 'arrow', x1: 100, y1: 100, x2: 300, y2: 100, color: '#43a047', stroke: 9 };
  const line = { id: 'ln', type: 'line', x1: 100, y1: 300, x2: 300, y2: 300, color: '#000000', stroke: 2, alpha: 0.5 };
  const box = { id: 'bx', type: 'rect', x1: 500, y1: 100, x2: 700, y2: 300, color: '#000000', stroke: 2 };
  const page = await selectPage(s, [src, line, box]);
  await clickAt(page, 200, 100);
  await page.evaluate(() => enterMatchMode());
  assert.deepEqual(await page.evaluate(() => [$('hint').textContent, annoCanvas.style.cursor, $('btnMatch').classList.contains('on')]),
    ["Match properties — click line-like items to give them this one's look · Esc to finish", 'copy', true]);
  await clickAt(page, 200, 300);
  const { alpha, ...lineWithoutAlpha } = line; // absent on the source means absent on the target
  assert.deepEqual(await mark(page, 'ln'), { ...lineWithoutAlpha, color: '#43a047', stroke: 9 });
  assert.equal(await undoDepth(page), 1);
  await clickAt(page, 500, 200);
  assert.equal(await page.evaluate(() => window.toasts.at(-1)), 'Only line-like items can take this look');
  assert.deepEqual(await mark(page, 'bx'), box);
  await clickAt(page, 900, 600);
  assert.equal(await page.evaluate(() => $('hint').textContent), 'Nothing there — click an item to restyle it, or press Esc to finish');
  assert.equal(await page.evaluate(() => state.matchSource && state.matchSource.id), 'src', 'the mode stays on');
  assert.equal(await undoDepth(page), 1);
  await page.evaluate(() => exitMatchMode());
  assert.deepEqual(await page.evaluate(() => [$('hint').textContent, state.matchSource, annoCanvas.style.cursor]),
    ['Match properties finished', null, 'default']);

  // A count or a picture has no look to give.
  await page.evaluate(() => {
    pageAnns().push({ id: 'n', type: 'count', x: 900, y: 500, cat: 'A', num: 1, size: 14, color: '#e53935', stroke: 2 });
    drawAnnotations();
  });
  await clickAt(page, 900, 500);
  await page.evaluate(() => enterMatchMode());
  assert.deepEqual(await page.evaluate(() => [$('btnMatch').disabled, state.matchSource, window.toasts.at(-1)]),
    [true, null, "This item's look can't be copied to others"]);
});

test('what each kind of target takes from its source', async () => {
  const page = await selectPage(s, []);
  const cases = [
    { name: 'a plain rectangle removes a hatch',
      src: { type: 'rect', color: '#1e88e5', stroke: 3 },
      tgt: { type: 'rect', color: '#000000', stroke: 1, hatch: 'diag', hatchScale: 0.6, shade: true },
      want: { type: 'rect', color: '#1e88e5', stroke: 3, hatch: '', hatchScale: 1, lineColor: '#1e88e5', lineAlpha: 1, fillOn: false,
        fillColor: '#1e88e5', fillAlpha: 0.3, hatchColor: '#1e88e5', hatchAlpha: 1 } },
    { name: 'a legacy zone gives a black edge and a 30 % fill',
      src: { type: 'zone', color: '#e53935', stroke: 2 },
      tgt: { type: 'rect', color: '#000000', stroke: 1 },
      want: { type: 'rect', color: '#e53935', stroke: 2, lineColor: '#000000', lineAlpha: 1, fillOn: true, fillColor: '#e53935',
        fillAlpha: 0.3, hatch: '', hatchColor: '#000000', hatchAlpha: 1, hatchScale: 1 } },
    { name: 'a note without bold takes the bold off a callout',
      src: { type: 'text', color: '#1e88e5', size: 30, italic: true },
      tgt: { type: 'callout', color: '#000000', size: 20, bold: true, underline: true },
      want: { type: 'callout', color: '#1e88e5', size: 30, italic: true } },
    { name: 'a pin target keeps its colour and takes the note height as its comment height',
      src: { type: 'text', color: '#1e88e5', size: 30, bold: true },
      tgt: { type: 'pin', color: '#e53935', size: 20, tsize: 40, stroke: 2 },
      want: { type: 'pin', color: '#e53935', size: 20, tsize: 30, stroke: 2 } },
    { name: 'a pin source gives its comment height, never its radius, as a text height',
      src: { type: 'pin', color: '#e53935', size: 20, tsize: 50 },
      tgt: { type: 'stamp', color: '#2e7d32', size: 44 },
      want: { type: 'stamp', color: '#2e7d32', size: 50 } },
    { name: 'a pin without a comment height gives twice its radius',
      src: { type: 'pin', color: '#e53935', size: 15 },
      tgt: { type: 'text', color: '#000000', size: 24 },
      want: { type: 'text', color: '#000000', size: 30 } },
    { name: 'pin to pin: radius for radius',
      src: { type: 'pin', color: '#43a047', size: 35, tsize: 60 },
      tgt: { type: 'pin', color: '#e53935', size: 20, tsize: 40 },
      want: { type: 'pin', color: '#e53935', size: 35, tsize: 40 } },
  ];
  for (const c of cases) {
    const got = await page.evaluate(([a, b]) => {
      state.pages = { 1: [a, b] };
      applyMatch(a, b);
      return b;
    }, [c.src, c.tgt]);
    assert.deepEqual(got, c.want, c.name);
  }
  assert.equal(await undoDepth(page), cases.length);
});

const FILLED = (id, x, colour) => ({ id, type: 'rect', x1: x, y1: 100, x2: x + 200, y2: 300, color: colour, stroke: 2, fillOn: true, fillAlpha: 1 });
const probe = (page, x, y) => page.evaluate(([px, py]) => {
  const rs = renderScale();
  return [...annoCtx.getImageData(Math.round(px * rs), Math.round(py * rs), 1, 1).data].slice(0, 3);
}, [x, y]);

test('bringing to front and sending to back changes what paints on top', async () => {
  const page = await selectPage(s, [FILLED('red', 100, '#ff0000'), FILLED('blue', 200, '#0000ff')]);
  assert.deepEqual(await probe(page, 250, 200), [0, 0, 255]);
  await clickAt(page, 150, 200);
  await page.evaluate(() => reorderSelection('front'));
  assert.deepEqual(await probe(page, 250, 200), [255, 0, 0]);
  assert.deepEqual([await undoDepth(page), await page.evaluate(() => window.toasts.at(-1))], [1, 'Brought to front']);
  await page.evaluate(() => reorderSelection('front'));
  assert.deepEqual([await undoDepth(page), await page.evaluate(() => window.toasts.at(-1))], [1, 'Already at the front']);
  await page.evaluate(() => reorderSelection('back'));
  assert.deepEqual(await probe(page, 250, 200), [0, 0, 255]);
  assert.equal(await page.evaluate(() => window.toasts.at(-1)), 'Sent to back');
  await page.evaluate(() => undo());
  assert.deepEqual(await probe(page, 250, 200), [255, 0, 0]);
});

test('three scattered marks sent to the back keep their order among themselves', async () => {
  const page = await selectPage(s, []);
  const order = await page.evaluate(() => {
    const list = pageAnns();
    for (const id of ['a', 'b', 'c', 'd', 'e', 'f']) list.push({ id, type: 'line', x1: 0, y1: 0, x2: 10, y2: 10, color: '#000000', stroke: 1 });
    const held = list;
    setSelection([list[5], list[1], list[3]]);
    reorderSelection('back');
    return { ids: pageAnns().map((a) => a.id), same: held === pageAnns(), multi: state.multi.map((a) => a.id), toast: window.toasts.at(-1) };
  });
  assert.deepEqual(order, { ids: ['b', 'd', 'f', 'a', 'c', 'e'], same: true, multi: ['b', 'd', 'f'], toast: '3 items sent to back' });
});
