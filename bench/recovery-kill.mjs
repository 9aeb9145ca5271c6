// Crash recovery across a real crash, as a reliability trial (not part of the test run: it does not
// yet pass every time): Chromium on a profile of its own is killed outright while documents hold
// unsaved work, then started again on the same profile. The page's check timer is driven by the
// test clock.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync, readlinkSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { chromium } from 'playwright-core';
import { startServer } from '../scripts/serve.mjs';
import { twoDrawings, tabContents, storeKeys } from '../tests/page/recovery-fixture.mjs';

const profile = mkdtempSync(path.join(tmpdir(), 'zentrel-recovery-'));
const server = await startServer();
const url = `http://127.0.0.1:${server.address().port}/index.html`;
after(async () => {
  // A failed step may leave a browser running on the profile.
  try {
    process.kill(-browserPid(), 'SIGKILL');
  } catch {}
  await new Promise((r) => server.close(r));
  rmSync(profile, { recursive: true, force: true });
});

// Starts Chromium on the profile and opens the page with the test clock in place.
async function startChromium() {
  const proc = spawn('/usr/bin/chromium', [
    '--headless=new', '--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--disable-dev-shm-usage', `--user-data-dir=${profile}`,
    '--remote-debugging-port=0', 'about:blank',
  ], { detached: true, stdio: ['ignore', 'ignore', 'pipe'] });
  const ws = await new Promise((resolve, reject) => {
    let text = '';
    proc.stderr.on('data', (d) => {
      text += d;
      const m = text.match(/DevTools listening on (ws:\S+)/);
      if (m) resolve(m[1]);
    });
    proc.on('exit', () => reject(new Error('chromium ended: ' + text)));
  });
  const browser = await chromium.connectOverCDP(ws);
  const page = await browser.contexts()[0].newPage();
  page.setDefaultTimeout(60000);
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  await page.clock.install();
  await page.goto(url);
  await page.waitForFunction(() => document.readyState === 'complete');
  return { proc, browser, page, errors };
}

// The browser process that holds the profile (the launcher may hand over to another process): the
// profile's lock names it as host-pid. It leads its own process group.
const browserPid = () => Number(readlinkSync(path.join(profile, 'SingletonLock')).split('-').pop());

const alive = (pid) => {
  try {
    process.kill(pid, 0);
    return true;
  } catch {
    return false;
  }
};

// Kills the whole browser at once, as a power cut or a crash would end it.
async function crash({ browser }) {
  const pid = browserPid();
  process.kill(-pid, 'SIGKILL');
  while (alive(pid)) await new Promise((r) => setTimeout(r, 50));
  await browser.close().catch(() => {});
}

const offered = (page) => page.locator('#askModal.show').waitFor().then(() => page.textContent('#askHint'));
const answer = (page, label) => page.locator('#askRow button', { hasText: label }).click();

test('after a kill the offer lists the tabs; Not now keeps them, Restore brings back every mark, Discard empties the store', async () => {
  let run = await startChromium();
  await twoDrawings(run.page);
  const drawn = await tabContents(run.page);
  // One check falls due on the page's own timer.
  await run.page.clock.runFor(20000);
  await run.page.waitForFunction(async () => (await idbKeys()).includes('recover:index'), null, { polling: 100 });
  await crash(run);

  run = await startChromium();
  assert.match(await offered(run.page), /2 drawings were open \(photo\.png, Canvas\.zentrel\)/);
  await answer(run.page, 'Not now');
  await run.page.waitForFunction(() => recoverState === 'ready', null, { polling: 100 });
  // This run's checks go on without the put-off work being swept.
  await run.page.evaluate(() => newCanvas('a3'));
  await run.page.clock.runFor(20000);
  await run.page.waitForFunction(async () => (await idbGet('recover:index'))?.tabs.length === 1, null, { polling: 100 });
  await crash(run);

  run = await startChromium();
  assert.match(await offered(run.page), /3 drawings were open \(photo\.png, Canvas\.zentrel, Canvas\.zentrel\)/);
  await answer(run.page, 'Restore');
  await run.page.waitForFunction(() => tabs.length === 3 && state.doc, null, { polling: 100 });
  const back = await tabContents(run.page);
  assert.deepEqual(back.slice(0, 2).map((t) => ({ ...t, dirty: true })), drawn.map((t) => ({ ...t, dirty: true })));
  assert.ok(back.every((t) => t.dirty), 'restored documents come back unsaved');
  await crash(run);

  run = await startChromium();
  await offered(run.page);
  await answer(run.page, 'Discard');
  await run.page.waitForFunction(async () => (await idbKeys()).length === 0, null, { polling: 100 });
  assert.deepEqual(await storeKeys(run.page), []);
  assert.deepEqual(run.errors, []);
  await crash(run);
});
