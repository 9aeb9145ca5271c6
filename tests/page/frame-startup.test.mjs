// The page at load and the frame's own controls: the start-up state, the file panel's width, the
// rotation box and the edit buttons, all driven through the page as a user meets it.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { pageSession } from './harness.mjs';
import { collectToasts } from './view-helpers.mjs';
import { openSheet, putMarks, clickAt } from './edit-helpers.mjs';

const s = pageSession();

// A page whose storage held these keys when it loaded.
async function openWith(stored) {
  const page = await s.open();
  await page.evaluate((kv) => { for (const [k, v] of Object.entries(kv)) localStorage.setItem(k, v); }, stored);
  await page.reload();
  await page.waitForFunction(() => document.readyState === 'complete');
  return page;
}

test('the page starts with the Arrow tool in the first colour at width 4; other tools keep their styles', async () => {
  const page = await openWith({
    toolStyles: JSON.stringify({ arrow: { color: '#000000', stroke: 9 }, pen: { color: '#1e88e5', stroke: 2 } }),
  });
  const look = () => page.evaluate(() => ({
    tool: state.tool, color: state.color, stroke: state.stroke,
    button: document.querySelector('.tool.active').dataset.tool,
    swatch: document.querySelector('#swatches .active').dataset.color,
  }));
  assert.deepEqual(await look(), { tool: 'arrow', color: '#e53935', stroke: 4, button: 'arrow', swatch: '#e53935' });
  // Each tool button is wired once: a click chooses its tool once.
  await page.evaluate(() => {
    window.choices = [];
    const choose = setTool;
    window.setTool = (...a) => { choices.push(a[0]); return choose(...a); };
  });
  await page.click('.tool[data-tool="pen"]');
  assert.deepEqual({ ...(await look()), choices: await page.evaluate(() => choices) },
    { tool: 'pen', color: '#1e88e5', stroke: 2, button: 'pen', swatch: '#1e88e5', choices: ['pen'] });
  const handles = await page.evaluate(() => ({
    inspect: Object.keys(window.annotator).sort(),
    sameState: window.annotator.state === state,
    bringIn: typeof window.zentrelBringInFiles,
    title: document.title,
  }));
  assert.equal(handles.sameState, true);
  assert.equal(handles.bringIn, 'function');
  assert.ok(['state', 'loadFileObj', 'setTool', 'setColor', 'drawAnnotations', 'snapshot', 'pageAnns', 'saveProject', 'gotoPage', 'zoomFit']
    .every((k) => handles.inspect.includes(k)), handles.inspect.join());
  assert.match(handles.title, /Zentrel Markup/);
});

test('the file panel width: restored within 180..600 px, and a drag of its edge is remembered', async () => {
  for (const [stored, want] of [['900', 600], ['0', 250], ['wide', 250], ['100', 180], ['321', 321]]) {
    const page = await openWith({ sbWidth: stored });
    await page.click('#btnFiles');
    assert.equal(await page.evaluate(() => getComputedStyle($('sidebar')).width), want + 'px', `stored ${stored}`);
  }
  const page = await s.open();
  await page.click('#btnFiles');
  assert.equal(await page.evaluate(() => $('btnFiles').classList.contains('active')), true);
  const h = await page.locator('#sbResize').boundingBox();
  await page.mouse.move(h.x + 2, h.y + 50);
  await page.mouse.down();
  await page.mouse.move(420, 300, { steps: 4 });
  await page.mouse.up();
  assert.deepEqual(await page.evaluate(() => [getComputedStyle($('sidebar')).width, localStorage.getItem('sbWidth')]), ['420px', '420']);
  await page.click('#btnFiles');
  assert.deepEqual(await page.evaluate(() => [$('sidebar').classList.contains('show'), $('btnFiles').classList.contains('active')]), [false, false]);
});

test('the rotation box turns only by a finite, non-zero number; reset turns back the whole rotation', async () => {
  const page = await s.open();
  await openSheet(page, 400, 200);
  await putMarks(page, [{ id: 'r', type: 'rect', x1: 10, y1: 10, x2: 50, y2: 30, color: '#e53935', stroke: 2, layer: 'Markup' }]);
  await collectToasts(page);
  await page.click('#btnRotReset');
  const typed = async (text) => {
    await page.click('#rotAngle');
    await page.keyboard.type(text);
    await page.keyboard.press('Enter');
    return page.evaluate(() => [state.doc.rotation, $('rotAngle').value + ($('rotAngle').validity.badInput ? '?' : ''), pageAnns()[0].x1]);
  };
  assert.deepEqual(await typed('abc'), [0, '', 10]);
  assert.deepEqual(await typed('0'), [0, '', 10]);
  assert.deepEqual(await typed('1e400'), [0, '', 10]);
  // An engine that hands the box's text over as it is would give Infinity here.
  assert.deepEqual(await page.evaluate(() => {
    $('rotAngle').value = '1e400';
    $('rotAngle').dispatchEvent(new Event('change'));
    return [state.doc.rotation, $('rotAngle').value, pageAnns()[0].x1];
  }), [0, '', 10]);
  const [rot, box, x1] = await typed('90');
  assert.deepEqual([rot, box, Number.isFinite(x1)], [90, '', true]);
  await page.click('#btnRotR');
  await page.click('#btnRotR');
  await page.click('#btnRotReset');
  assert.deepEqual(await page.evaluate(() => [state.doc.rotation, Math.round(pageAnns()[0].x1), Math.round(pageAnns()[0].y1), window.toasts]), [0, 10, 10, [
    'Image is already at its original rotation', 'Rotated 90° clockwise', 'Rotated 90° clockwise', 'Rotated 90° clockwise',
    'Rotated 270° anticlockwise',
  ]]);
});

test('the edit buttons act on the selection, and undo and redo buttons step the history', async () => {
  const page = await s.open();
  await openSheet(page, 400, 300);
  const box = (id, x) => ({ id, type: 'rect', x1: x, y1: 20, x2: x + 40, y2: 60, color: '#e53935', stroke: 2, layer: 'Markup' });
  await putMarks(page, [box('a', 20), box('b', 120)]);
  await page.click('.tool[data-tool="select"]');
  await clickAt(page, 40, 20);
  await clickAt(page, 140, 20, { shift: true });
  await page.click('#btnGroup');
  const gids = () => page.evaluate(() => pageAnns().map((a) => a.gid || null));
  const [g1, g2] = await gids();
  assert.ok(g1 && g1 === g2);
  await page.click('#btnUngroup');
  assert.deepEqual(await gids(), [null, null]);
  await page.keyboard.press('Escape');
  await clickAt(page, 40, 20);
  await page.click('#btnToFront');
  assert.deepEqual(await page.evaluate(() => pageAnns().map((a) => a.id)), ['b', 'a']);
  await page.click('#btnDelete');
  assert.deepEqual(await page.evaluate(() => pageAnns().map((a) => a.id)), ['b']);
  await page.click('#btnUndo');
  await page.click('#btnUndo');
  assert.deepEqual(await page.evaluate(() => pageAnns().map((a) => a.id)), ['a', 'b']);
  await page.click('#btnRedo');
  assert.deepEqual(await page.evaluate(() => pageAnns().map((a) => a.id)), ['b', 'a']);
});
