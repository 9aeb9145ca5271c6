// Crash recovery across a real crash: Chromium on a profile of its own is killed outright once a
// check has written the unsaved work, then started again on the same profile.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { startServer } from '../../scripts/serve.mjs';
import { crashBrowser } from './crash-browser.mjs';
import { twoDrawings, tabContents, storeKeys, until } from './recovery-fixture.mjs';

const server = await startServer();
const chromium = crashBrowser(`http://127.0.0.1:${server.address().port}/index.html`);
after(async () => {
  chromium.remove();
  await new Promise((r) => server.close(r));
});

const offered = (page) => page.locator('#askModal.show').waitFor().then(() => page.textContent('#askHint'));
const answer = (page, label) => page.locator('#askRow button', { hasText: label }).click();
const settled = (page) => page.waitForFunction(() => recoverState === 'ready', null, { polling: 100 });

test('after a kill the offer lists the tabs; Not now keeps them, Restore brings back every mark, Discard empties the store', async () => {
  let run = await chromium.start();
  await settled(run.page);
  await twoDrawings(run.page);
  const drawn = await tabContents(run.page);
  // One check falls due on the page's own timer; the kill follows once its index is stored.
  await run.page.clock.runFor(20000);
  await until(run.page, async () => (await idbGet('recover:index'))?.tabs.length === 2);
  await chromium.crash(run);

  run = await chromium.start();
  assert.match(await offered(run.page), /2 drawings were open \(photo\.png, Canvas\.zentrel\)/);
  await answer(run.page, 'Not now');
  await settled(run.page);
  // This run's checks go on without the put-off work being swept.
  await run.page.evaluate(() => newCanvas('a3'));
  await run.page.clock.runFor(20000);
  await until(run.page, async () => (await idbGet('recover:index'))?.tabs.length === 1);
  await chromium.crash(run);

  run = await chromium.start();
  assert.match(await offered(run.page), /3 drawings were open \(photo\.png, Canvas\.zentrel, Canvas\.zentrel\)/);
  await answer(run.page, 'Restore');
  await run.page.waitForFunction(() => tabs.length === 3 && state.doc, null, { polling: 100 });
  const back = await tabContents(run.page);
  assert.deepEqual(back.slice(0, 2).map((t) => ({ ...t, dirty: true })), drawn.map((t) => ({ ...t, dirty: true })));
  assert.ok(back.every((t) => t.dirty), 'restored documents come back unsaved');
  // The restored work is this run's now: the next check lists all three and the put-off list goes.
  await until(run.page, async () => (await idbGet('recover:index'))?.tabs.length === 3 && !(await idbGet('recover:kept')));
  await chromium.crash(run);

  run = await chromium.start();
  assert.match(await offered(run.page), /3 drawings were open/);
  await answer(run.page, 'Discard');
  await until(run.page, async () => (await idbKeys()).length === 0);
  assert.deepEqual(await storeKeys(run.page), []);
  assert.deepEqual(run.errors, []);
  await chromium.crash(run);
});
