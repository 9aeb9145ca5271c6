// The desktop close guard against a stand-in host: what a close request does with and without unsaved
// work, with each answer to the question, and on every way the close can fail. A clean close empties
// the crash-recovery store; a close on a failure path keeps it, so the next start offers the work back.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { pageSession } from './harness.mjs';
import { fakeHost } from './fake-host.mjs';
import { collectMessages } from './project-fixture.mjs';
import { storeIndex } from './recovery-fixture.mjs';

const s = pageSession();

// A guarded page holding one blank sheet, written to the recovery store; `dirty` as given.
async function guardedSheet({ dirty = true, allowErrors = [] } = {}) {
  const page = await s.open({ init: fakeHost, allowErrors });
  await page.waitForFunction(() => recoverState === 'ready');
  await collectMessages(page);
  await page.evaluate(async (unsaved) => {
    await newCanvas('a4');
    pageAnns().push({ id: 'p1', type: 'pin', x: 10, y: 20, num: 1, comment: 'Check', status: 'open', color: '#e53935', stroke: 2 });
    setDirty(true);
    await recoverWrite();
    setDirty(unsaved);
  }, dirty);
  return page;
}

const hostLog = (page) => page.evaluate(() => hostLog);
const startClose = (page) => page.evaluate(() => { window.closeAsked = requestClose(); });
const shownDialog = (page) => page.evaluate(() => $('askModal').classList.contains('show'));

test('with nothing unsaved the window closes at once, the store is emptied and the next start offers nothing', async () => {
  const page = await guardedSheet({ dirty: false });
  assert.ok(await storeIndex(page), 'the sheet is in the store');
  assert.equal(await page.evaluate(() => requestClose()), true, 'the guard takes the request over');
  assert.equal((await hostLog(page)).destroyed, 1);
  assert.equal(await shownDialog(page), false);
  assert.equal(await storeIndex(page), undefined);

  await page.reload();
  await page.waitForFunction(() => recoverState === 'ready');
  assert.equal(await shownDialog(page), false, 'no recovery offer');
});

test('with unsaved work the close asks; each answer keeps or ends the window as it says', async () => {
  const cases = [
    // [what, answer, Save As answer, destroyed, unsaved afterwards, store kept]
    ['Escape', { key: 'Escape' }, undefined, 0, true, true],
    ['Stay open', { button: 'Stay open' }, undefined, 0, true, true],
    ['Close without saving', { button: 'Close without saving' }, undefined, 1, true, false],
    ['Save and close, Save As cancelled', { button: 'Save and close' }, false, 0, true, true],
    ['Save and close, saved', { button: 'Save and close' }, '/home/ana/sheet.zentrel', 1, false, false],
  ];
  for (const [what, answer, saveAs, destroyed, unsaved, kept] of cases) {
    const page = await guardedSheet();
    await page.evaluate((saved) => { window.downloadBlob = async () => saved; }, saveAs);
    await startClose(page);
    await page.locator('#askModal.show').waitFor();
    assert.deepEqual(await page.evaluate(() => [$('askTitle').textContent, $('askHint').textContent,
      [...$('askRow').children].map((b) => [b.textContent, b.className])]), [
      'Save before closing?', 'You have unsaved changes. Closing without saving loses them.',
      [['Stay open', 'cancel'], ['Close without saving', 'danger'], ['Save and close', 'ok']]], what);
    if (answer.key) await page.keyboard.press(answer.key);
    else await page.locator('#askRow button', { hasText: answer.button }).click();
    assert.equal(await page.evaluate(() => window.closeAsked), true, what);
    assert.equal((await hostLog(page)).destroyed, destroyed, what);
    assert.equal(await page.evaluate(() => anyDirty()), unsaved, what);
    assert.equal(!!(await storeIndex(page)), kept, what);
    assert.equal(await page.evaluate(() => pageAnns().length), 1, what);
    if (!destroyed) {
      await startClose(page);
      await page.locator('#askModal.show').waitFor();
      await page.keyboard.press('Escape');
      assert.equal(await page.evaluate(() => window.closeAsked), true, `${what}: the guard still asks`);
    }
    await page.context().close();
  }
});

test('a close on a failure path still closes, and keeps the latest work for the next start', async () => {
  const cases = [
    {
      what: 'the question fails',
      setUp: () => { window.askChoice = () => Promise.reject(new Error('the dialog broke')); },
    },
    {
      what: 'saving everything fails',
      setUp: () => { window.zentrelSaveEverything = () => Promise.reject(new Error('the disk is gone')); },
      button: 'Save and close',
    },
    {
      what: 'the saves answer success but work is still unsaved',
      setUp: () => { window.zentrelSaveEverything = async () => true; },
      button: 'Save and close',
    },
    {
      what: 'the unsaved check fails',
      setUp: () => Object.defineProperty(state, 'dirty', { get() { throw new Error('the state broke'); } }),
      // The check cannot run either, so the store keeps what the last check wrote.
      stale: true,
    },
  ];
  for (const { what, setUp, button, stale } of cases) {
    // The broken state is read again as the page goes.
    const page = await guardedSheet({ allowErrors: [/the state broke/] });
    await page.evaluate(() => pageAnns().push({ id: 'p2', type: 'pin', x: 40, y: 20, num: 2, comment: 'Late', status: 'open', color: '#e53935', stroke: 2 }));
    await page.evaluate(setUp);
    await startClose(page);
    if (button) await page.locator('#askRow button', { hasText: button }).click();
    await page.evaluate(() => window.closeAsked);
    assert.equal((await hostLog(page)).destroyed, 1, what);
    const index = await storeIndex(page);
    assert.ok(index, `${what}: the store is kept`);
    const marks = JSON.parse(index.tabs[0].markup).pages[1].map((m) => m.id);
    assert.deepEqual(marks, stale ? ['p1'] : ['p1', 'p2'], what);
    await page.context().close();
  }
});

test('a recovery store that hangs delays the close by 1500 ms, no more', async () => {
  const page = await guardedSheet({ dirty: false });
  await page.clock.install();
  // Paused, so only the test moves time on.
  await page.clock.pauseAt(Date.now() + 1000);
  await page.evaluate(() => { window.recoverClear = () => new Promise(() => {}); });
  await startClose(page);
  await page.clock.runFor(1499);
  assert.equal((await hostLog(page)).destroyed, 0);
  await page.clock.runFor(1);
  await page.waitForFunction(() => hostLog.destroyed === 1);
});

test('a window that cannot be destroyed is closed; one that can be neither says so and stops guarding', async () => {
  const cases = [
    // [what, failing operations, closed, message]
    ['destroy fails', ['destroy'], 1, []],
    ['both fail', ['destroy', 'close'], 0,
      [['Could not close the window — everything is saved, so it is safe to close it from the taskbar', 8000]]],
  ];
  for (const [what, failing, closed, message] of cases) {
    const page = await guardedSheet({ dirty: false });
    await page.evaluate((ops) => {
      for (const op of ops) hostWindow[op] = () => { throw new Error(op + ' refused'); };
    }, failing);
    await page.evaluate(() => { window.messages.length = 0; return requestClose(); });
    assert.deepEqual(await hostLog(page), { destroyed: 0, closed, checks: 0, installs: 0, relaunches: 0 }, what);
    assert.deepEqual(await page.evaluate(() => messages), message, what);
    assert.equal(await page.evaluate(() => requestClose()), false, `${what}: later requests pass through`);
    await page.context().close();
  }
});
