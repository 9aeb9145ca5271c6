// The in-place text editor with real keyboard and pointer input: rich runs round-trip, stored
// text never becomes live markup, pastes stay plain, and opening alone changes nothing.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { pageSession } from './harness.mjs';
import { openSheet, clickAt, putMarks, lastMark, undoDepth, screenAt, answerAsk } from './edit-helpers.mjs';

const s = pageSession();

async function editorPage(marks = []) {
  const page = await s.open();
  await openSheet(page);
  await putMarks(page, marks);
  return page;
}

async function openByDoubleClick(page, x, y) {
  const p = await screenAt(page, x, y);
  await page.mouse.dblclick(p.x, p.y);
  await page.waitForSelector('#textEntry', { state: 'visible' });
  await page.waitForFunction(() => document.activeElement === textEntry);
}

const stored = (page) => page.evaluate(() => JSON.parse(JSON.stringify(pageAnns())));

test('runs, colours, bullets and fractions typed in the editor round-trip', async () => {
  const page = await editorPage();
  await page.click('.tool[data-tool="text"]');
  await clickAt(page, 100, 100);
  await page.waitForFunction(() => document.activeElement === textEntry);
  await page.keyboard.type('ab');
  await page.keyboard.press('Shift+ArrowLeft');
  await page.click('#mbB');
  await page.keyboard.press('End');
  await page.keyboard.type(' c');
  await page.keyboard.press('Shift+ArrowLeft');
  await page.click('#swatches [data-color="#1e88e5"]');
  await page.keyboard.press('End');
  await page.keyboard.press('Enter');
  await page.keyboard.type('- item');
  await page.keyboard.press('Enter'); // continues the list
  await page.keyboard.type('next');
  await page.keyboard.press('Enter');
  await page.keyboard.press('Enter'); // Enter on an empty bullet ends the list
  await page.keyboard.type('x ');
  await page.click('#mbFrac');
  await answerAsk(page, ' 3 / 4 ');
  await page.waitForFunction(() => textEntry.querySelector('.frac'));
  assert.equal(await page.evaluate(() => document.activeElement === textEntry), true, 'focus returns to the editor');
  await clickAt(page, 700, 700);

  const note = await lastMark(page);
  assert.equal(note.text, 'ab c\n- item\n• next\nx 3/4');
  const runs = note.rich.flat();
  assert.equal(runs.find((r) => r.t === 'a' || r.t?.startsWith('a')).b, false);
  assert.ok(runs.some((r) => r.t?.includes('b') && r.b), 'b is bold');
  assert.ok(runs.some((r) => r.t === 'c' && r.c === '#1e88e5'), 'c is blue');
  assert.deepEqual(runs.find((r) => r.fn), { fn: '3', fd: '4', b: false, i: false, u: false, c: null });
  assert.equal(await undoDepth(page), 1);
  assert.equal(await page.evaluate(() => state.color), '#e53935', 'a swatch in the editor colours only the text');

  // Reopened, the editor shows the same runs (the stored "- " as a real bullet), and closing it
  // without typing changes nothing.
  await page.click('.tool[data-tool="select"]');
  await openByDoubleClick(page, 110, 110);
  assert.equal(await page.evaluate(() => textEntry.querySelectorAll('.frac').length), 1);
  const reopened = await page.evaluate(() => serializeEditor());
  assert.equal(reopened.plain, 'ab c\n• item\n• next\nx 3/4 '); // the space typed after the fraction
  assert.deepEqual(reopened.lines[0], note.rich[0]);
  assert.deepEqual(reopened.lines[3], note.rich[3]);
  await clickAt(page, 700, 700);
  assert.equal(await undoDepth(page), 1);
  assert.deepEqual((await lastMark(page)).rich, note.rich);
});

test('stored text holding markup or script opens, edits and commits as literal text', async () => {
  const evil = '<img src=x onerror="window.pwned=1"><script>window.pwned=2</script>';
  const page = await editorPage([{
    id: 'n', type: 'text', x: 100, y: 100, size: 24, color: '#000000', stroke: 2, text: 'x',
    rich: [[
      { t: evil, b: false, i: false, u: false, c: 'red;background:url(javascript:alert(1))' },
      { t: ' & "q"', b: true, i: false, u: false, c: '#00f"><img src=y onerror="window.pwned=3">' },
      { fn: '<b>1</b>', fd: '"><img src=z onerror="window.pwned=4">', b: false, i: false, u: false, c: null },
    ]],
  }]);
  await page.click('.tool[data-tool="select"]');
  await openByDoubleClick(page, 105, 110);
  const shown = await page.evaluate(() => ({
    tags: [...textEntry.querySelectorAll('*')].map((e) => e.tagName).filter((t) => !['SPAN', 'B'].includes(t)),
    styled: [...textEntry.querySelectorAll('[style]')].length,
    text: textEntry.textContent,
  }));
  assert.deepEqual(shown.tags, [], 'no element but runs and the chip');
  assert.equal(shown.styled, 0, 'colours that are not plain hex are dropped');
  assert.ok(shown.text.startsWith(evil));
  await page.keyboard.type('!');
  await clickAt(page, 700, 700);
  const note = await lastMark(page);
  assert.equal(note.rich[0][0].t, evil);
  assert.deepEqual(note.rich[0][2], { fn: '<b>1</b>', fd: '"><img src=z onerror="window.pwned=4">', b: false, i: false, u: false, c: null });
  assert.equal(note.text.endsWith('!'), true);
  assert.equal(await page.evaluate(() => window.pwned), undefined);
});

test('pasting into the editor inserts plain text only', async () => {
  const page = await editorPage();
  await page.click('.tool[data-tool="text"]');
  await clickAt(page, 100, 100);
  await page.waitForFunction(() => document.activeElement === textEntry);
  await page.evaluate(() => {
    const dt = new DataTransfer();
    dt.setData('text/html', '<b style="color:red">Bold</b><img src="http://example.invalid/x.png">');
    dt.setData('text/plain', 'Bold plain');
    textEntry.dispatchEvent(new ClipboardEvent('paste', { clipboardData: dt, bubbles: true, cancelable: true }));
  });
  assert.equal(await page.evaluate(() => textEntry.innerHTML), 'Bold plain');
  await clickAt(page, 700, 700);
  assert.deepEqual((await lastMark(page)).rich, [[{ t: 'Bold plain', b: false, i: false, u: false, c: null }]]);
});

test('opening and leaving an edit without typing changes nothing, sizes from older files included', async () => {
  const older = [
    { id: 't', type: 'text', x: 100, y: 100, text: '- old note', color: '#000000', stroke: 2 },
    { id: 'c', type: 'callout', x1: 300, y1: 300, x2: 400, y2: 200, text: 'callout', color: '#000000', stroke: 2 },
    { id: 'k', type: 'cloud', x1: 600, y1: 300, x2: 800, y2: 400, text: 'rev', color: '#e53935', stroke: 2 },
    { id: 'd', type: 'dim', x1: 100, y1: 600, x2: 400, y2: 600, text: '300', color: '#000000', stroke: 2 },
  ];
  const page = await editorPage(older);
  await page.click('.tool[data-tool="select"]');
  for (const at of [[105, 105], [300, 300], [600, 350], [250, 635]]) {
    await openByDoubleClick(page, ...at);
    await clickAt(page, 1100, 750);
  }
  assert.deepEqual(await stored(page), older);
  assert.equal(await undoDepth(page), 0);
  assert.equal(await page.evaluate(() => state.dirty), false);

  // A new pin left without a comment is one undo step and stores no rich text.
  await page.click('.tool[data-tool="pin"]');
  await clickAt(page, 900, 600);
  await page.waitForFunction(() => document.activeElement === textEntry);
  await clickAt(page, 1100, 750);
  const pin = await lastMark(page);
  assert.equal(pin.type, 'pin');
  assert.equal('rich' in pin, false);
  assert.equal(await undoDepth(page), 1);
});

test('Escape leaves the mark as it was; emptying a note deletes it; dragging a callout note moves its text end', async () => {
  const page = await editorPage([
    { id: 't', type: 'text', x: 100, y: 100, size: 30, text: 'keep', color: '#000000', stroke: 2 },
    { id: 'c', type: 'callout', x1: 300, y1: 400, x2: 400, y2: 300, size: 24, text: 'note', color: '#000000', stroke: 2 },
  ]);
  await page.click('.tool[data-tool="select"]');
  await openByDoubleClick(page, 105, 110);
  await page.keyboard.type(' more');
  await page.keyboard.press('Escape');
  assert.equal(await page.isVisible('#textEntry'), false);
  assert.equal((await stored(page))[0].text, 'keep');

  await openByDoubleClick(page, 105, 110);
  await page.keyboard.press('Control+A');
  await page.keyboard.press('Backspace');
  await clickAt(page, 1100, 750);
  assert.deepEqual((await stored(page)).map((a) => a.id), ['c']);
  assert.equal(await undoDepth(page), 1);

  await openByDoubleClick(page, 420, 300);
  const grip = await page.locator('#mbDrag').boundingBox();
  await page.mouse.move(grip.x + 5, grip.y + 5);
  await page.mouse.down();
  await page.mouse.move(grip.x + 55, grip.y + 45, { steps: 5 });
  await page.mouse.up();
  await clickAt(page, 1100, 750);
  const callout = (await stored(page))[0];
  assert.deepEqual([callout.x1, callout.y1, callout.x2, callout.y2], [300, 400, 450, 340]);
  assert.equal(await undoDepth(page), 2);
});

test('stretching the editor sets the wrap width; growing while typing does not', async () => {
  const page = await editorPage();
  await page.click('.tool[data-tool="text"]');
  await clickAt(page, 100, 100);
  await page.waitForFunction(() => document.activeElement === textEntry);
  await page.keyboard.type('one two three four five six');
  await clickAt(page, 700, 700);
  assert.equal('w' in (await lastMark(page)), false, 'typing alone sets no wrap width');

  await page.click('.tool[data-tool="select"]');
  await page.mouse.dblclick(...Object.values(await screenAt(page, 110, 110)));
  await page.waitForFunction(() => document.activeElement === textEntry);
  const box = await page.locator('#textEntry').boundingBox();
  await page.mouse.move(box.x + box.width - 3, box.y + box.height - 3);
  await page.mouse.down();
  await page.mouse.move(box.x + 200, box.y + box.height + 60, { steps: 5 });
  await page.mouse.up();
  const width = await page.evaluate(() => textEntry.clientWidth);
  await clickAt(page, 700, 700);
  const note = await lastMark(page);
  assert.equal(note.w, Math.max(40, width - 8));
  assert.ok(await page.evaluate(() => annBBox(pageAnns()[0]).h > 2 * 1.25 * 50), 'the note wraps at its new width');
  assert.equal(await undoDepth(page), 2);
});

test('a press that reopens the editor keeps it open for typing: click, type, click, type', async () => {
  const page = await editorPage([
    { id: 't', type: 'text', x: 600, y: 500, size: 24, text: 'old', color: '#000000', stroke: 2 },
  ]);
  const typeAt = async (x, y, text) => {
    await clickAt(page, x, y);
    await page.waitForFunction(() => document.activeElement === textEntry);
    await page.keyboard.type(text);
  };
  await page.click('.tool[data-tool="pin"]');
  await typeAt(100, 100, 'first');
  await typeAt(100, 300, 'second');
  await page.click('.tool[data-tool="text"]');
  await typeAt(300, 100, 'one');
  await typeAt(300, 300, 'two');
  await page.click('.tool[data-tool="select"]');
  await openByDoubleClick(page, 605, 510);
  await page.keyboard.type(' and new');
  await clickAt(page, 1100, 750);
  const marks = await stored(page);
  assert.deepEqual(marks.map((a) => a.comment ?? a.text), ['old and new', 'first', 'second', 'one', 'two']);
});

test('Shift+Enter breaks the line in notes and pin comments, as stored and as drawn', async () => {
  const page = await editorPage();
  const cases = [
    { tool: 'text', keys: ['abc', 'Shift+Enter', 'def'], lines: ['abc', 'def'] },
    { tool: 'pin', keys: ['abc', 'Shift+Enter', 'def'], lines: ['abc', 'def'] },
    { tool: 'text', keys: ['abc', 'Shift+Enter', 'Enter', 'x'], lines: ['abc', '', 'x'] },
    { tool: 'text', keys: ['abc', 'Shift+Enter', 'Shift+Enter', 'x'], lines: ['abc', '', 'x'] },
    { tool: 'text', keys: ['abc', 'Shift+Enter'], lines: ['abc'] },
  ];
  for (const [k, c] of cases.entries()) {
    await page.click(`.tool[data-tool="${c.tool}"]`);
    await clickAt(page, 100 + 150 * k, 100);
    await page.waitForFunction(() => document.activeElement === textEntry);
    for (const key of c.keys) {
      if (key.includes('Enter')) await page.keyboard.press(key);
      else await page.keyboard.type(key);
    }
    await clickAt(page, 1100, 750);
    const got = await page.evaluate(() => {
      const a = pageAnns().at(-1);
      const lay = layoutText(screenMeasureCtx(), a.type === 'pin' ? { ...a, size: pinTextSize(a) } : a);
      return { lines: a.rich.map((l) => l.map((r) => r.t).join('')), height: lay.h / (1.25 * lay.segs[0].sz) };
    });
    assert.deepEqual(got, { lines: c.lines, height: c.lines.length }, c.keys.join(' '));
  }
});

test('the editor wraps where the note will: its width, its widest reach, its least height and the fraction chip', async () => {
  const page = await s.open();
  await openSheet(page, 300, 200);
  const words = 'alpha beta gamma delta epsilon zeta eta theta iota kappa lambda';
  await putMarks(page, [{ id: 'w', type: 'text', x: 20, y: 20, size: 24, w: 150, text: words, color: '#000000', stroke: 2 }]);
  const wrapped = await page.evaluate(() => {
    state.zoom = 1.5;
    applyZoom();
    const a = pageAnns()[0];
    openTextEntry(a.x, a.y, a);
    const cs = getComputedStyle(textEntry);
    const lineH = parseFloat(cs.lineHeight);
    const got = {
      content: textEntry.clientWidth - parseFloat(cs.paddingLeft) - parseFloat(cs.paddingRight),
      lines: Math.round((textEntry.scrollHeight - parseFloat(cs.paddingTop) - parseFloat(cs.paddingBottom)) / lineH),
      drawn: Math.round(layoutText(screenMeasureCtx(), a).h / (1.25 * 24)),
    };
    cancelTextEntry();
    return got;
  });
  assert.deepEqual(wrapped, { content: 150 * 1.5, lines: wrapped.drawn, drawn: wrapped.drawn });
  assert.ok(wrapped.drawn > 2);

  const reach = await page.evaluate((text) => {
    state.zoom = 1;
    applyZoom();
    openTextEntry(10, 10);
    const cs = getComputedStyle(textEntry);
    const empty = textEntry.clientHeight - parseFloat(cs.paddingTop) - parseFloat(cs.paddingBottom);
    textEntry.textContent = text.repeat(3);
    const got = { width: textEntry.offsetWidth, sheet: annoCanvas.offsetWidth, area: $('workarea').clientWidth, empty, line: parseFloat(cs.lineHeight) };
    textEntry.innerHTML = `x${fracChipHtml('3', '4')}`;
    const chip = textEntry.querySelector('.frac');
    const lowered = chip.getBoundingClientRect().top;
    chip.style.verticalAlign = 'baseline';
    got.lowered = (lowered - chip.getBoundingClientRect().top) / parseFloat(getComputedStyle(chip).fontSize);
    cancelTextEntry();
    return got;
  }, `${words} `);
  assert.ok(reach.width > 0.9 * reach.sheet, 'a line grows past the sheet');
  assert.ok(Math.abs(reach.width - 0.9 * reach.area) <= 1, `at most 90 % of the work area: ${reach.width} of ${reach.area}`);
  assert.ok(Math.abs(reach.empty - 1.4 * reach.line) <= 1, `an empty editor is 1.4 lines high: ${reach.empty}`);
  assert.ok(Math.abs(reach.lowered - 0.35) < 0.03, `the chip is lowered 0.35 em: ${reach.lowered}`);
});
