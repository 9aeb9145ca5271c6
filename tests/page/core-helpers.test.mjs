import { test } from 'node:test';
import assert from 'node:assert/strict';
import { pageSession } from './harness.mjs';

const session = pageSession();

test('a newer toast replaces the older one and keeps its own full time; 0 means 2200 ms', async () => {
  const page = await session.open();
  await page.clock.install({ time: 0 });
  await page.clock.pauseAt(1000);
  const shown = () => page.evaluate(() => {
    const t = document.getElementById('toast');
    return t.classList.contains('show') ? t.textContent : null;
  });

  await page.evaluate(() => toast('first', 1500));
  await page.clock.runFor(1000);
  await page.evaluate(() => toast('second', 3000));
  assert.equal(await shown(), 'second');
  await page.clock.runFor(2999); // past the first message's end
  assert.equal(await shown(), 'second');
  await page.clock.runFor(2);
  assert.equal(await shown(), null);

  await page.evaluate(() => toast('default', 0));
  await page.clock.runFor(2199);
  assert.equal(await shown(), 'default');
  await page.clock.runFor(2);
  assert.equal(await shown(), null);
});

test('setDirty shows the mark, follows the active tab and redraws the tab bar only on a change', async () => {
  const page = await session.open();
  const steps = await page.evaluate(() => {
    let redraws = 0;
    window.renderTabs = () => { redraws++; };
    tabs.push({ id: 't1', title: 'A', data: null, dirty: false });
    activeTab = 0;
    const dot = document.getElementById('dirtyDot');
    const look = () => ({ dirty: state.dirty, dotHidden: dot.hidden, tab: tabs[0].dirty, redraws });
    const out = [];
    setDirty(true); out.push(look());
    setDirty(true); out.push(look());
    setDirty(false); out.push(look());
    switchingTab = true;
    setDirty(true); out.push(look());
    return out;
  });
  assert.deepEqual(steps, [
    { dirty: true, dotHidden: false, tab: true, redraws: 1 },
    { dirty: true, dotHidden: false, tab: true, redraws: 1 },
    { dirty: false, dotHidden: true, tab: false, redraws: 2 },
    { dirty: true, dotHidden: false, tab: false, redraws: 2 },
  ]);
});

test('pageAnns gives the live list of the current page, page 1 with no document', async () => {
  const page = await session.open();
  const r = await page.evaluate(() => {
    const first = pageAnns();
    first.push({ id: 'a' });
    const noDoc = pageAnns() === first && state.pages[1] === first;
    state.doc = { page: 3 };
    const third = pageAnns();
    return { noDoc, third: third !== first && state.pages[3] === third && third.length === 0 };
  });
  assert.deepEqual(r, { noDoc: true, third: true });
});

test('base64 matches a reference encoder at slice edges and survives 50 MB unchanged', async () => {
  const page = await session.open();
  const bytesOf = (n) => Buffer.from(Array.from({ length: n }, (_, i) => (i * 7 + (i >> 8)) & 255));
  for (const n of [0, 1, 2, 3, 0x8000, 0x8001, 3 * 0x8000 + 2]) {
    const got = await page.evaluate(([n]) => {
      const b = new Uint8Array(n);
      for (let i = 0; i < n; i++) b[i] = (i * 7 + (i >> 8)) & 255;
      return bufToB64(b.buffer);
    }, [n]);
    assert.equal(got, bytesOf(n).toString('base64'), `${n} bytes`);
  }

  const r = await page.evaluate(() => {
    const n = 50 * 1024 * 1024;
    const src = new Uint8Array(n);
    for (let i = 0; i < n; i++) src[i] = (i * 2654435761) >>> 24;
    const back = b64ToBuf(bufToB64(src));
    let same = back.length === n;
    for (let i = 0; same && i < n; i++) same = back[i] === src[i];
    // A view into a larger buffer encodes only its own bytes.
    const view = new Uint8Array([9, 1, 2, 3, 9]).subarray(1, 4);
    let bad = null;
    try { b64ToBuf('not base64!'); } catch (e) { bad = e.name; }
    return { same, view: bufToB64(view), bad };
  });
  assert.deepEqual(r, { same: true, view: 'AQID', bad: 'InvalidCharacterError' });
});

test('base64 decoding reads what atob reads, padding, spaces and bad text included, where the slices meet', async () => {
  const page = await session.open();
  const r = await page.evaluate(() => {
    const read = (decode, text) => { try { return Array.from(decode(text)).join(','); } catch (e) { return e.name; } };
    const atobBytes = (text) => Array.from(atob(text), (c) => c.charCodeAt(0));
    const S = B64_SLICE;
    const cases = ['', 'QQ', 'QQ=', 'QQ==', 'QQ===', 'QUI=', 'QUJD', 'QUJD=', 'Q', '=', '==', '====', 'QU=D', ' QUJD\n', 'Q Q = =', 'Q\tUJD QUJD', '@@@@',
      'A'.repeat(S) + 'QQ==', 'A'.repeat(S) + '==', 'A'.repeat(S) + '=', 'A'.repeat(S) + 'Q', 'A'.repeat(S - 4) + 'QQ==AAAA', 'A'.repeat(2 * S) + 'QUI', 'A'.repeat(S) + ' QQ'];
    return cases.filter((text) => read(b64ToBuf, text) !== read(atobBytes, text)).map((text) => `${text.length}: …${text.slice(-6)}`);
  });
  assert.deepEqual(r, []);
});

test('dates read day first with a 24-hour clock; ids are short and distinct', async () => {
  const page = await session.open();
  const r = await page.evaluate(() => ({
    date: fmtDate(new Date(2026, 3, 3, 9, 5)),
    afternoon: fmtDateTime(new Date(2026, 3, 3, 14, 5)),
    midnight: fmtDateTime(new Date(2026, 11, 31, 0, 7)),
    today: fmtDate() === fmtDate(new Date()),
    ids: Array.from({ length: 500 }, uid),
  }));
  assert.equal(r.date, '03/04/2026');
  assert.equal(r.afternoon, '03/04/2026, 14:05');
  assert.equal(r.midnight, '31/12/2026, 00:07');
  assert.ok(r.today);
  assert.equal(new Set(r.ids).size, r.ids.length);
  for (const id of r.ids) assert.match(id, /^[0-9a-z]{9,13}$/);
});
