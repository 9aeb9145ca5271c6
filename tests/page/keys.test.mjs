// The page's keys: tool letters, what is left to fields and dialogs, the Ctrl shortcuts and the
// Escape ladder, driven with real key presses.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { pageSession } from './harness.mjs';
import { openSheet, clickAt, dragDoc, putMarks, screenAt } from './edit-helpers.mjs';

const s = pageSession();

const LETTERS = {
  v: 'select', p: 'pen', h: 'highlight', l: 'line', a: 'arrow', r: 'rect', e: 'ellipse', d: 'dim',
  t: 'text', w: 'zoomwin', c: 'cloud', n: 'pin', k: 'callout', u: 'count', g: 'measure',
};

const tool = (page) => page.evaluate(() => state.tool);
const hint = (page) => page.textContent('#hint');

// Replaces the named page functions with recorders; the calls land in window.calls.
function record(page, names) {
  return page.evaluate((list) => {
    window.calls = [];
    for (const n of list) window[n] = (...args) => { window.calls.push([n, ...args]); };
  }, names);
}

// Whether the web view's own handling of the last key was stopped.
function watchDefault(page) {
  return page.evaluate(() => window.addEventListener('keydown', (e) => { window.lastPrevented = e.defaultPrevented; }));
}

const rect = (id, x) => ({ id, type: 'rect', color: '#e53935', stroke: 4, x1: x, y1: 100, x2: x + 80, y2: 160, layer: 'Markup' });

test('each letter chooses its tool, with or without Shift, and none while Ctrl is held', async () => {
  const page = await s.open();
  await openSheet(page);
  for (const [key, want] of Object.entries(LETTERS)) {
    await page.keyboard.press('v');
    await page.keyboard.press(key);
    assert.equal(await tool(page), want, `${key} chooses ${want}`);
    await page.keyboard.press('v');
    await page.keyboard.press(`Shift+${key.toUpperCase()}`);
    assert.equal(await tool(page), want, `Shift+${key} chooses ${want}`);
    // The count tool puts the caret in its box at once and again 30 ms later: a page timer due
    // after both lets them land before the caret is taken out.
    await page.evaluate(() => new Promise((done) => setTimeout(done, 50)).then(() => document.activeElement.blur()));
  }
  await page.keyboard.press('Control+p');
  assert.equal(await tool(page), 'measure', 'no letter acts while Ctrl is held');
});

test('keys typed in fields and dialogs never reach the page', async () => {
  const page = await s.open();
  await openSheet(page);
  await page.keyboard.press('u');
  await page.waitForFunction(() => document.activeElement.id === 'countCategory');
  await page.keyboard.type('vpr');
  assert.equal(await page.inputValue('#countCategory'), 'vpr');
  assert.equal(await tool(page), 'count');
  await page.keyboard.press('Escape');
  assert.notEqual(await page.evaluate(() => document.activeElement.id), 'countCategory', 'Escape leaves the field');
  assert.equal(await tool(page), 'count', 'and does nothing else');

  await page.evaluate(() => { window.asked = askText('Name', '', ''); });
  await page.waitForSelector('#askInput', { state: 'visible' });
  await page.keyboard.press('p');
  await page.keyboard.press('Control+z');
  assert.equal(await tool(page), 'count');
  await page.keyboard.press('Escape');
  assert.equal(await page.evaluate(() => window.asked), null);
  assert.equal(await tool(page), 'count', 'the Escape answered the dialog only');
});

test('Ctrl shortcuts: save and Save As, group and ungroup, undo and redo', async () => {
  const page = await s.open();
  await openSheet(page);
  await putMarks(page, [rect('r1', 100), rect('r2', 300)]);
  await record(page, ['saveProject', 'groupSelection', 'ungroupSelection', 'copySelection']);
  await watchDefault(page);
  const cases = [
    ['Control+s', ['saveProject', false]],
    ['Control+Shift+S', ['saveProject', true]],
    ['Control+g', ['groupSelection']],
    ['Control+Shift+G', ['ungroupSelection']],
  ];
  for (const [key, call] of cases) {
    await page.evaluate(() => { window.calls = []; });
    await page.keyboard.press(key);
    assert.deepEqual(await page.evaluate(() => window.calls), [call], key);
    assert.equal(await page.evaluate(() => window.lastPrevented), true, `${key}: the web view's own action is stopped`);
  }

  await page.evaluate(() => { window.calls = []; });
  await page.keyboard.press('Control+c');
  assert.deepEqual(await page.evaluate(() => window.calls), [], 'Ctrl+C with nothing selected is left to the web view');
  assert.equal(await page.evaluate(() => window.lastPrevented), false);

  await page.keyboard.press('r');
  await dragDoc(page, [500, 500], [600, 560]);
  assert.equal(await page.evaluate(() => pageAnns().length), 3);
  await page.keyboard.press('Control+z');
  assert.equal(await page.evaluate(() => pageAnns().length), 2);
  await page.keyboard.press('Control+y');
  assert.equal(await page.evaluate(() => pageAnns().length), 3);
});

test('S flips a selected pin as one undo step each time and does nothing to other marks', async () => {
  const page = await s.open();
  await openSheet(page);
  await putMarks(page, [
    { id: 'p1', type: 'pin', x: 200, y: 200, num: 4, comment: '', status: 'open', size: 20, color: '#e53935', stroke: 2 },
    rect('r1', 500),
  ]);
  await page.evaluate(() => { state.selected = pageAnns()[0]; });
  await page.keyboard.press('s');
  assert.equal(await page.evaluate(() => state.selected.status), 'closed');
  assert.equal(await hint(page), 'Pin 4 is now Closed');
  await page.keyboard.press('s');
  assert.equal(await page.evaluate(() => state.selected.status), 'open');
  assert.equal(await page.evaluate(() => state.undoStack.length), 2);
  await page.evaluate(() => { state.selected = pageAnns()[1]; });
  await page.keyboard.press('s');
  assert.equal(await page.evaluate(() => state.undoStack.length), 2);
});

test('the Escape ladder backs out one step per press, in order', async () => {
  const page = await s.open();
  await openSheet(page);
  await putMarks(page, [rect('r1', 100), rect('r2', 300)]);
  await page.evaluate(() => { window.exitMatchMode = () => { state.matchSource = null; }; });
  await page.click('.tool[data-tool="polyline"]');
  await clickAt(page, 100, 400);
  await clickAt(page, 300, 450);
  await page.evaluate(() => {
    state.matchSource = pageAnns()[0];
    $('aboutModal').classList.add('show');
  });

  const steps = [
    [() => !$('aboutModal').classList.contains('show') && !!state.polyDraft && !!state.matchSource, null],
    [() => !state.matchSource && !!state.polyDraft, 'Match properties finished'],
    [() => !state.polyDraft && state.tool === 'polyline', 'Cancelled — press Esc again to return to the Select tool'],
    [() => state.tool === 'select', 'Select tool — click an annotation to move, resize or edit it'],
  ];
  for (const [check, want] of steps) {
    await page.keyboard.press('Escape');
    assert.equal(await page.evaluate(check), true, `after Escape: ${want}`);
    if (want) assert.equal(await hint(page), want);
  }

  // A multiple selection is dropped whole before a single one.
  await page.evaluate(() => { state.multi = pageAnns().slice(0, 2); drawAnnotations(); });
  await page.keyboard.press('Escape');
  assert.deepEqual(await page.evaluate(() => [state.multi.length, state.selected]), [0, null]);
  assert.equal(await hint(page), 'Selection cleared');
  await page.evaluate(() => { state.selected = pageAnns()[0]; drawAnnotations(); });
  await page.keyboard.press('Escape');
  assert.equal(await page.evaluate(() => state.selected), null);
  assert.equal(await hint(page), 'Nothing selected');
  await page.keyboard.press('Escape');
  assert.equal(await tool(page), 'select', 'with nothing left, Escape does nothing');

  // A window dragged with a window tool is dropped and the tool used before it returns.
  await page.keyboard.press('p');
  await page.keyboard.press('w');
  const a = await screenAt(page, 600, 300);
  await page.mouse.move(a.x, a.y);
  await page.mouse.down();
  await page.mouse.move(a.x + 80, a.y + 60, { steps: 4 });
  await page.keyboard.press('Escape');
  assert.deepEqual(await page.evaluate(() => [state.marquee, state.tool]), [null, 'pen']);
  await page.mouse.up();
  assert.equal(await page.evaluate(() => state.zoom), 1, 'the dropped window zooms nothing');
});

test('F4 shows and hides the properties panel; zoom keys step the zoom', async () => {
  const page = await s.open();
  await openSheet(page);
  await page.keyboard.press('F4');
  assert.equal(await page.isVisible('#propsPanel'), true);
  await page.keyboard.press('F4');
  assert.equal(await page.isVisible('#propsPanel'), false);
  await page.keyboard.press('+');
  assert.equal(await page.evaluate(() => state.zoom), 1.25);
  await page.keyboard.press('-');
  assert.equal(await page.evaluate(() => state.zoom), 1);
});
