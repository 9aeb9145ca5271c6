// Crash recovery inside one browser profile: what a check writes, what the offer at the next start
// does with each answer, and the guards that keep the last run's records safe until it is answered.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { pageSession } from './harness.mjs';
import { collectToasts } from './view-helpers.mjs';
import { twoDrawings, tabContents, storeKeys, storeIndex, until } from './recovery-fixture.mjs';

const s = pageSession();

// Counts the store's writes by key from now on, and notes how durable each writing transaction is.
const countWrites = (page) => page.evaluate(() => {
  window.writes = [];
  const set = idbSet;
  window.idbSet = (key, value) => { writes.push(key); return set(key, value); };
  window.durabilities = [];
  const transaction = IDBDatabase.prototype.transaction;
  IDBDatabase.prototype.transaction = function (...args) {
    const tx = transaction.apply(this, args);
    if (tx.mode === 'readwrite') durabilities.push(tx.durability);
    return tx;
  };
});

// A page that crashed with the two drawings in the store: reloading with unsaved work keeps the net.
async function crashedWithTwo(page) {
  await twoDrawings(page);
  await page.evaluate(() => recoverWrite());
  const before = await tabContents(page);
  await page.reload();
  await page.locator('#askModal.show').waitFor();
  return before;
}

// This run's own work: a sheet opened, checked, saved and cleared as a clean close would.
const ownWork = (page) => page.evaluate(async () => {
  await newCanvas('a3');
  setDirty(true);
  await recoverWrite();
  setDirty(false);
  await recoverClear();
});

const askText = (page) => page.evaluate(() => [$('askTitle')?.textContent, $('askHint')?.textContent]);
const answer = (page, label) => page.locator('#askRow button', { hasText: label }).click();

test('a check writes drawings and pictures once, then only changed markup; idle writes nothing; closing a tab sweeps it', async () => {
  const page = await s.open();
  await twoDrawings(page);
  await countWrites(page);
  await page.evaluate(() => recoverWrite());
  const ids = await page.evaluate(() => tabs.map((t) => t.id));
  const keys = await storeKeys(page);
  assert.equal(keys.filter((k) => k.startsWith('recover:asset:' + ids[1] + ':')).length, 1, 'the placed picture');
  assert.ok(keys.includes('recover:doc:' + ids[0]) && keys.includes('recover:doc:' + ids[1]));
  const index = await storeIndex(page);
  assert.deepEqual(index.tabs.map((t) => [t.id, t.title]), [[ids[0], 'photo.png'], [ids[1], 'Canvas.zentrel']]);
  const markup = JSON.parse(index.tabs[1].markup);
  assert.deepEqual(Object.keys(markup), ['pages', 'layers', 'activeLayer', 'calib', 'info', 'rotation', 'page', 'dirty',
    'path', 'canvasW', 'canvasH', 'sheetGrow', 'assets']);
  assert.ok(!index.tabs[1].markup.includes('iVBOR'), 'no picture inside the compared text');
  // A machine that restarts loses what sits only in the system's cache.
  assert.deepEqual([...new Set(await page.evaluate(() => durabilities))], ['strict'], 'every write waits for the disk');

  await page.evaluate(() => { window.writes = []; return recoverWrite(); });
  assert.deepEqual(await page.evaluate(() => writes), [], 'an idle check writes nothing');

  await page.evaluate(() => {
    pageAnns().push({ id: 'r2', type: 'rect', x1: 1, y1: 1, x2: 9, y2: 9, color: '#000000', stroke: 1, layer: 'Markup' });
    writes = [];
    return recoverWrite();
  });
  assert.deepEqual(await page.evaluate(() => writes), ['recover:index'], 'only the markup is written again');

  // Closing a tab is a change: the index drops it and its drawing goes with the sweep.
  await page.evaluate(() => { setDirty(false); tabs[0].dirty = false; });
  await page.evaluate(() => closeTab(0));
  await page.evaluate(() => { writes = []; return recoverWrite(); });
  assert.deepEqual((await storeIndex(page)).tabs.map((t) => t.id), [ids[1]]);
  assert.ok(!(await storeKeys(page)).includes('recover:doc:' + ids[0]));
});

test('a check that falls due while one waits on the store is skipped', async () => {
  const page = await s.open();
  await twoDrawings(page);
  const started = await page.evaluate(async () => {
    let release;
    const gate = new Promise((r) => { release = r; });
    let calls = 0;
    const keys = idbKeys;
    window.idbKeys = async () => { calls++; await gate; return keys(); };
    const first = recoverWrite();
    await recoverWrite();
    const during = calls;
    release();
    await first;
    window.idbKeys = keys;
    return during;
  });
  assert.equal(started, 1);
  assert.equal((await storeIndex(page)).tabs.length, 2);
});

test('after a crash: the offer names the tabs; Restore brings back every mark and picture, unsaved, the last live', async () => {
  const page = await s.open();
  const before = await crashedWithTwo(page);
  await collectToasts(page);
  const [title, hint] = await askText(page);
  assert.equal(title, 'Restore your work?');
  assert.match(hint, /^Zentrel Markup did not close properly last time\. 2 drawings were open \(photo\.png, Canvas\.zentrel\), kept safe at \d\d\/\d\d\/\d{4}, \d\d:\d\d\. "Not now" keeps it for next time; Discard deletes it for good\.$/);
  await answer(page, 'Restore');
  await page.waitForFunction(() => tabs.length === 2 && state.doc);
  await page.waitForFunction(() => toasts.length);
  assert.deepEqual(await page.evaluate(() => toasts), ['2 recovered — save them now to be safe']);
  assert.deepEqual(await page.evaluate(() => [activeTab, state.dirty, state.doc.name, state.undoStack.length]), [1, true, 'Canvas.zentrel', 0]);
  const after = await tabContents(page);
  assert.deepEqual(after.map((t) => ({ ...t, dirty: true })), before.map((t) => ({ ...t, dirty: true })));
  assert.ok(after.every((t) => t.dirty));
  // The restored tabs are the store's tabs now: a clean close empties it.
  await page.evaluate(() => { tabs.forEach((t) => { t.dirty = false; }); setDirty(false); return recoverClear(); });
  assert.deepEqual(await storeKeys(page), []);
});

test('Not now keeps the work apart while this run writes and sweeps; Discard at a later start deletes it all', async () => {
  const page = await s.open();
  await crashedWithTwo(page);
  await answer(page, 'Not now');
  await page.waitForFunction(() => recoverState === 'ready');
  const kept = await storeKeys(page);
  // This run's own work is written, swept and cleared without touching the put-off records.
  await ownWork(page);
  assert.deepEqual(await storeKeys(page), kept.filter((k) => k !== 'recover:index'));
  await page.reload();
  await page.locator('#askModal.show').waitFor();
  assert.match((await askText(page))[1], /2 drawings were open \(photo\.png, Canvas\.zentrel\)/);
  await answer(page, 'Discard');
  await until(page, async () => (await idbKeys()).length === 0);
  await page.reload();
  await page.waitForTimeout(500);
  assert.equal(await page.isVisible('#askModal.show'), false, 'nothing is offered after Discard');
});

test('while the offer is open nothing is written, swept or cleared; records all missing restore nothing', async () => {
  const page = await s.open();
  await crashedWithTwo(page);
  const keys = await storeKeys(page);
  await ownWork(page);
  assert.deepEqual(await storeKeys(page), keys, 'the crashed run is untouched while the question is open');
  await page.evaluate(async () => {
    for (const k of await idbKeys()) if (k.startsWith('recover:doc:')) await idbDel(k);
  });
  await collectToasts(page);
  await answer(page, 'Restore');
  await page.waitForFunction(() => recoverState === 'ready');
  assert.deepEqual(await page.evaluate(() => [tabs.length, toasts]), [1, []]);
});
