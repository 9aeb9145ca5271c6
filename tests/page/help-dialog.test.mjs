// The help dialog of the browser build: F1 and the Help button, browsing and searching the entries,
// highlighting, the version line and the update button; on the desktop F1 opens the manual window instead.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { pageSession } from './harness.mjs';

const session = pageSession();

// What the dialog shows: headings and card titles in order, the foot line and whether it is open.
const shown = (page) => page.evaluate(() => ({
  open: document.getElementById('helpModal').classList.contains('show'),
  rows: [...document.getElementById('helpResults').children].map((el) => (el.classList.contains('help-item')
    ? [...el.querySelector('.help-title').childNodes].filter((n) => !n.classList?.contains('help-chip'))
      .map((n) => n.textContent).join('')
    : `${el.className}: ${el.textContent}`)),
  foot: document.getElementById('helpFoot').textContent,
}));

const search = async (page, text) => {
  await page.fill('#helpSearch', text);
  return shown(page);
};

test('F1, ? and the Help button open every entry under its headings; Esc in the search box closes', async () => {
  const page = await session.open();
  for (const open of [() => page.keyboard.press('F1'), () => page.keyboard.press('?'), () => page.click('#btnHelp')]) {
    await open();
    await page.waitForFunction(() => document.activeElement?.id === 'helpSearch');
    const got = await shown(page);
    assert.equal(got.open, true);
    assert.equal(got.rows.filter((r) => !r.startsWith('help-cat')).length, 66);
    const headings = got.rows.filter((r) => r.startsWith('help-cat')).map((r) => r.slice('help-cat: '.length));
    assert.equal(headings.length, 19);
    assert.equal(headings.filter((h) => h === 'Getting started').length, 4);
    assert.equal(headings.filter((h) => h === 'Drawing tools').length, 4);
    assert.equal(got.foot, '66 topics · type to search · Esc closes');
    await page.fill('#helpSearch', 'left over');
    await page.keyboard.press('Escape');
    assert.equal((await shown(page)).open, false);
  }
  // Every opening starts afresh.
  await page.keyboard.press('F1');
  assert.equal(await page.inputValue('#helpSearch'), '');
});

test('search keeps entries holding every word and ranks title, category, chip and text hits', async () => {
  const page = await session.open();
  await page.keyboard.press('F1');

  const pin = await search(page, 'pin');
  assert.deepEqual(pin.rows.slice(0, 2).sort(), ['Comment pins', 'Move and reshape a note while typing']);
  assert.ok(!pin.rows.some((r) => r.startsWith('help-cat')), 'no headings while searching');
  const upper = await search(page, '  PIN ');
  assert.deepEqual(upper.rows, pin.rows);
  assert.equal(upper.foot, `${pin.rows.length} of 66 topics match “PIN”`);

  const none = await search(page, 'zzz');
  assert.deepEqual(none.rows, ['help-none: Nothing matched that. Try a simpler word — for example “pin”, “scale”, “PDF” or “rotate”.']);
  assert.equal(none.foot, '0 of 66 topics match “zzz”');

  // A small table of its own shows each rule of the ranking.
  await page.evaluate(() => HELP.splice(0, HELP.length,
    { c: 'Files', t: 'Alpha', b: ['route route route route route route route', 'beam'] },
    { c: 'Files', t: 'Beta', b: ['route route route route route route', 'beam'] },
    { c: 'Files', t: 'Route title', b: ['beam'] },
    { c: 'Route things', t: 'Gamma', b: ['beam'] },
    { c: 'Files', t: 'Delta', k: 'route', b: ['beam'] },
    { c: 'Files', t: 'Epsilon', b: ['route only'] },
    { c: 'Files', t: 'Zeta', b: ['beam route'] },
    { c: 'Files', t: 'Eta', b: ['beam route'] }));
  const ranked = await search(page, 'route beam');
  // title 100+1 > category 20+1 > chip 10+1 > seven times capped at 5, tied with six times capped at 5 (table
  // order kept) > once, tied (table order kept); Epsilon lacks "beam".
  assert.deepEqual(ranked.rows, ['Route title', 'Gamma', 'Delta', 'Alpha', 'Beta', 'Zeta', 'Eta']);
});

test('matches are highlighted literally, the earlier word winning where two start together', async () => {
  const page = await session.open();
  const got = await page.evaluate(() => ({
    overlap: hlText('Comment pins', ['pin', 'pins']),
    literal: hlText('Use (Ctrl+G) now', ['(ctrl+g)']),
    none: hlText('Plain', []),
  }));
  assert.deepEqual(got.overlap, [{ text: 'Comment ', hit: false }, { text: 'pin', hit: true }, { text: 's', hit: false }]);
  assert.deepEqual(got.literal, [{ text: 'Use ', hit: false }, { text: '(Ctrl+G)', hit: true }, { text: ' now', hit: false }]);
  assert.deepEqual(got.none, [{ text: 'Plain', hit: false }]);

  await page.keyboard.press('F1');
  const bracket = await search(page, '(');
  assert.ok(!bracket.foot.startsWith('0 of'), bracket.foot);
  assert.equal(await page.textContent('#helpResults .help-item:first-child mark'), '(');
  await page.fill('#helpSearch', 'CTRL+]');
  const marks = await page.$$eval('#helpResults .help-item:first-child mark', (els) => els.map((m) => m.textContent));
  assert.ok(marks.includes('Ctrl+]'), `marks: ${marks}`);
  const chipMarks = await page.$$eval('#helpResults .help-chip mark', (els) => els.length);
  assert.equal(chipMarks, 0, 'chips are not highlighted');

  // A title highlighted in its middle reads as one word: no gap opens on either side of the mark.
  await page.fill('#helpSearch', 'pin');
  const gaps = await page.evaluate(() => {
    const mark = [...document.querySelectorAll('#helpResults .help-title mark')]
      .find((m) => m.previousSibling?.nodeType === Node.TEXT_NODE && m.nextSibling?.nodeType === Node.TEXT_NODE);
    const edge = (node, side) => {
      const range = document.createRange();
      range.selectNodeContents(node);
      return range.getBoundingClientRect()[side];
    };
    return [edge(mark, 'left') - edge(mark.previousSibling, 'right'), edge(mark.nextSibling, 'left') - edge(mark, 'right')];
  });
  for (const gap of gaps) assert.ok(Math.abs(gap) < 1, `gaps beside the mark: ${gaps}`);
});

// Cards are kept from keystroke to keystroke and only those in view are highlighted at once, the others as
// scrolling brings them near: whatever was typed before, the list shows what a fresh search of the same text
// shows, at once where it can be seen and all through once scrolled to its end.
test('a list reached keystroke by keystroke shows what a fresh search shows', async () => {
  const typed = await session.open();
  await typed.keyboard.press('F1');
  const rows = (page) => page.$$eval('#helpResults > *', (els) => els.map((el) => el.outerHTML));
  const toEnd = (page) => page.evaluate(() => new Promise((done) => {
    const list = document.getElementById('helpResults');
    list.scrollTop = list.scrollHeight;
    requestAnimationFrame(() => requestAnimationFrame(done));
  }));
  const cases = [['d', 'di', 'dim', 'di', 'd'], ['pin', 'zzz', 'p', ''], ['e', 'e x', 'ctrl', 'CTRL+G'], ['', 's', 'stamp', 'S']];
  for (const steps of cases) {
    const last = steps.at(-1);
    const fresh = await session.open();
    await fresh.keyboard.press('F1');
    await fresh.fill('#helpSearch', last);
    const first = await rows(fresh);
    await toEnd(fresh);
    const all = await rows(fresh);
    await fresh.close();

    for (const text of steps) await typed.fill('#helpSearch', text);
    const got = await rows(typed);
    assert.equal(got.length, first.length, `${steps}: the rows`);
    assert.deepEqual(got.slice(0, 2), first.slice(0, 2), `${steps}: the first rows`);
    await toEnd(typed);
    assert.deepEqual(await rows(typed), all, `${steps}: the whole list`);
    await typed.evaluate(() => { document.getElementById('helpResults').scrollTop = 0; });
  }
});

test('the browser build says it does not update itself and hides the update button', async () => {
  const page = await session.open();
  await page.keyboard.press('F1');
  const got = await page.evaluate(() => ({
    line: document.getElementById('helpVerText').textContent,
    button: document.getElementById('btnCheckUpdate').checkVisibility(),
  }));
  assert.deepEqual(got, { line: 'Zentrel Markup 2.9.2 — this is the browser version, which does not update itself.', button: false });
});

test('with the host, the update button checks, reports a failure and is usable again', async () => {
  const page = await session.open();
  await page.evaluate(() => {
    window.zentrelCheckForUpdate = () => new Promise((_, reject) => { window.failCheck = () => reject(new Error('offline')); });
  });
  await page.keyboard.press('F1');
  assert.equal(await page.textContent('#helpVerText'),
    'Zentrel Markup 2.9.2 — updates are offered when you open the app, and never install without asking.');
  await page.click('#btnCheckUpdate');
  assert.deepEqual(await page.evaluate(() => ({
    open: document.getElementById('helpModal').classList.contains('show'),
    button: [document.getElementById('btnCheckUpdate').disabled, document.getElementById('btnCheckUpdate').textContent],
  })), { open: false, button: [true, 'Checking…'] });
  await page.evaluate(() => window.failCheck());
  await page.waitForFunction(() => !document.getElementById('btnCheckUpdate').disabled);
  assert.equal(await page.textContent('#toast'), 'Could not check for updates just now: offline');
  assert.equal(await page.textContent('#btnCheckUpdate'), 'Check for updates');
});

test('a host without an updater shows the button, which explains that this copy cannot update', async () => {
  const page = await session.open();
  await page.evaluate(() => { window.zentrelHost = {}; });
  await page.keyboard.press('F1');
  assert.equal(await page.isVisible('#btnCheckUpdate'), true);
  await page.click('#btnCheckUpdate');
  await page.waitForFunction(() => document.getElementById('askModal').classList.contains('show'));
  const ask = await page.evaluate(() => [document.getElementById('askTitle').textContent, document.getElementById('askHint').textContent]);
  assert.equal(ask[0], 'Updates are not available in this copy');
  assert.ok(ask[1].startsWith('This copy cannot check for updates by itself.'), ask[1]);
  await page.keyboard.press('Escape');
  await page.waitForFunction(() => document.getElementById('btnCheckUpdate').textContent === 'Check for updates');
});

test('on the desktop F1 and the Help button open the manual window, never this dialog', async () => {
  const page = await session.open();
  await page.evaluate(() => { window.manualOpened = 0; window.zentrelOpenHelp = () => { window.manualOpened++; }; });
  await page.keyboard.press('F1');
  await page.click('#btnHelp');
  assert.deepEqual(await page.evaluate(() => [window.manualOpened, document.getElementById('helpModal').classList.contains('show')]), [2, false]);
});
