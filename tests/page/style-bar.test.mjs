// The shape style bar and the colour dropdown: what the bar shows and changes, undo steps of
// colour gestures, the recent colours and where the popup opens.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { pageSession } from './harness.mjs';
import { openSheet, putMarks, undoDepth } from './edit-helpers.mjs';

const s = pageSession();

const RECT = { id: 'r', type: 'rect', color: '#1e88e5', stroke: 4, x1: 100, y1: 100, x2: 300, y2: 200, layer: 'Markup' };
const LINE = { id: 'l', type: 'line', color: '#1e88e5', stroke: 4, x1: 400, y1: 100, x2: 600, y2: 200, layer: 'Markup' };

const marks = (page) => page.evaluate(() => JSON.parse(JSON.stringify(pageAnns())));
const toastText = (page) => page.textContent('#toast');

async function selectAll(page) {
  await page.evaluate(() => {
    const list = pageAnns();
    state.multi = list.length > 1 ? list.slice() : [];
    state.selected = list.length === 1 ? list[0] : null;
    drawAnnotations();
  });
}

async function pickCell(page, holder, colour) {
  await page.click(`#${holder} > button`);
  await page.click(`#${holder} .pop .cell[title="${colour}"] >> nth=0`);
}

test('the bar shows for a fillable shape and changes only the fillable marks', async () => {
  const page = await s.open();
  await openSheet(page);
  await putMarks(page, [LINE]);
  await selectAll(page);
  assert.equal(await page.isVisible('#shapeStyleGroup'), false, 'a line alone: no bar');
  await putMarks(page, [RECT]);
  await selectAll(page);
  assert.equal(await page.isVisible('#shapeStyleGroup'), true);

  const green = await page.evaluate(() => paletteRows()[2][5]);
  await pickCell(page, 'cpFill', green);
  let [line, rect] = await marks(page);
  assert.deepEqual([rect.fillColor, rect.fillOn], [green, true], 'picking a fill colour turns the fill on');
  assert.equal(line.fillColor, undefined, 'the line is left alone');
  assert.equal(await undoDepth(page), 1);

  for (const [typed, want] of [['5', 0.1], ['', 0.3], ['33.3', 0.333], ['250', 1]]) {
    await page.fill('#fillAlpha', typed);
    await page.dispatchEvent('#fillAlpha', 'change');
    [line, rect] = await marks(page);
    assert.ok(Math.abs(rect.fillAlpha - want) < 1e-9, `fill opacity ${JSON.stringify(typed)}: ${rect.fillAlpha}`);
  }

  await page.selectOption('#hatchPick', 'brick');
  assert.equal(await toastText(page), 'Hatch: Brick');
  await page.selectOption('#hatchPick', '');
  assert.equal(await toastText(page), 'Hatch removed');
  await page.click('#btnFillOff');
  [line, rect] = await marks(page);
  assert.equal(rect.fillOn, false);
  assert.equal(await toastText(page), 'Fill removed — outline only');
  assert.equal(await page.inputValue('#fillAlpha'), '100', 'the bar reloads from the shape');
});

test('a drag through the native picker is one undo step; each cell pick is one', async () => {
  const page = await s.open();
  await openSheet(page);
  await putMarks(page, [RECT]);
  await selectAll(page);
  await page.click('#cpLine > button');
  await page.evaluate(() => {
    const native = document.querySelector('#cpLine input[type=color]');
    for (const c of ['#100000', '#200000', '#300000']) {
      native.value = c;
      native.dispatchEvent(new Event('input', { bubbles: true }));
    }
    native.dispatchEvent(new Event('change', { bubbles: true }));
  });
  assert.equal((await marks(page))[0].lineColor, '#300000');
  assert.equal(await undoDepth(page), 1, 'the whole drag');
  await pickCell(page, 'cpLine', '#808080');
  await pickCell(page, 'cpHatch', '#000000');
  assert.equal(await undoDepth(page), 3);
  await page.keyboard.press('Control+z');
  await page.keyboard.press('Control+z');
  await page.keyboard.press('Control+z');
  assert.equal((await marks(page))[0].lineColor, undefined, 'three undos reach the start');
});

test('recent colours: one entry per colour, newest first, at most twelve, not reordered by a recent pick', async () => {
  const page = await s.open();
  await openSheet(page);
  await putMarks(page, [RECT]);
  await selectAll(page);
  const recent = () => page.evaluate(() => readRecentColours());
  const palette = await page.evaluate(() => paletteRows()[1]);
  await pickCell(page, 'cpFill', palette[0]);
  await pickCell(page, 'cpLine', palette[0]);
  assert.deepEqual(await recent(page), [palette[0]]);
  for (const c of palette) await pickCell(page, 'cpFill', c);
  await pickCell(page, 'cpFill', '#000000');
  const list = await recent(page);
  assert.equal(list.length, 12);
  assert.deepEqual(list, ['#000000', ...palette.slice(1).reverse()], 'the thirteenth colour pushed out the oldest');
  await page.click('#cpHatch > button');
  assert.equal(await page.locator('#cpHatch .pop .grid').nth(2).locator('.cell').count(), 12, 'other dropdowns show the list too');
  await page.click(`#cpHatch .pop .grid >> nth=2 >> .cell[title="${palette[5]}"]`);
  assert.deepEqual(await recent(page), list);
  assert.equal((await marks(page))[0].hatchColor, palette[5]);
});

test('the palette runs through its hues, and a popup near the bottom opens above its button', async () => {
  const page = await s.open();
  const row = await page.evaluate(() => paletteRows()[2]);
  assert.deepEqual([row[0], row[11]], ['#e31c1c', '#e31cb1']);
  const placed = await page.evaluate(() => {
    const host = document.createElement('span');
    host.style.cssText = 'position:fixed;left:20px;bottom:10px';
    document.body.append(host);
    makeColourPick(host, '#000000', () => {});
    host.querySelector('button').click();
    const b = host.querySelector('button').getBoundingClientRect();
    const p = host.querySelector('.pop').getBoundingClientRect();
    return { popBottom: p.bottom, btnTop: b.top, open: host.classList.contains('open') };
  });
  assert.equal(placed.open, true);
  assert.ok(placed.popBottom <= placed.btnTop, 'the popup sits above the button');
  await page.mouse.click(700, 300);
  assert.equal(await page.evaluate(() => document.querySelectorAll('.cpick.open').length), 0, 'a press outside closes it');
});
