// The update flow against a stand-in host: what the start-up check and a manual check report, the
// question with and without unsaved work, and an install that never runs over unsaved work.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { pageSession } from './harness.mjs';
import { fakeHost } from './fake-host.mjs';
import { collectMessages } from './project-fixture.mjs';

const s = pageSession();

async function desktopPage(hostOptions = { updater: true, relaunch: true }) {
  const page = await s.open({ init: fakeHost, initArg: hostOptions });
  await page.waitForFunction(() => recoverState === 'ready');
  await collectMessages(page);
  return page;
}

const question = (page) => page.evaluate(() => [$('askTitle').textContent, $('askHint').textContent,
  [...$('askRow').children].map((b) => b.textContent)]);
const flow = (page, manual) => page.evaluate((m) => { window.checked = checkForUpdate(m); }, manual);

test('manual checks report every outcome; the start-up check reports none', async () => {
  const cases = [
    // [what, host options, check answer ('throw' fails), manual message, manual dialog title]
    ['no network', { updater: true }, 'throw', ['Could not reach the update server: getaddrinfo failed', 7000], null],
    ['up to date', { updater: true }, { available: false, version: '', notes: '' }, ['You are on the latest version — 2.9.2', 0], null],
    ['no updater in this copy', {}, null, null, 'Updates are not available in this copy'],
  ];
  for (const [what, options, answer, message, title] of cases) {
    const page = await desktopPage(options);
    await page.evaluate((a) => {
      window.updateOffer = () => { if (a === 'throw') throw new Error('getaddrinfo failed'); return a; };
    }, answer);
    await page.evaluate(() => checkForUpdate(false));
    assert.deepEqual(await page.evaluate(() => [messages, $('askModal').classList.contains('show')]), [[], false], `${what}: silent`);

    await page.evaluate(() => { window.checked = zentrelCheckForUpdate(); });
    if (title) {
      await page.locator('#askModal.show').waitFor();
      assert.equal(await page.textContent('#askTitle'), title, what);
      await page.keyboard.press('Escape');
    }
    await page.evaluate(() => window.checked);
    assert.deepEqual(await page.evaluate(() => messages), message ? [message] : [], what);
    await page.context().close();
  }
  const browser = await s.open();
  assert.equal(await browser.evaluate(() => typeof window.zentrelCheckForUpdate), 'undefined', 'no manual check in the browser');
});

test('with unsaved work the offer says so and only puts it off; notes and version come in as text', async () => {
  const page = await desktopPage();
  await page.evaluate(async () => {
    window.updateOffer = () => ({ available: true, version: '3.0.0<b>', notes: '  Faster <i>PDFs</i>.\n' });
    await newCanvas('a4');
    setDirty(true);
    messages.length = 0;
  });
  await flow(page, false);
  await page.locator('#askModal.show').waitFor();
  assert.deepEqual(await question(page), ['Update to Zentrel Markup 3.0.0<b>?',
    'Faster <i>PDFs</i>. The update installs and then restarts Zentrel Markup. You have unsaved changes - save them first.',
    ['Not now']]);
  assert.equal(await page.locator('#askModal b, #askModal i').count(), 0);
  await page.keyboard.press('Escape');
  await page.evaluate(() => window.checked);
  assert.deepEqual(await page.evaluate(() => [hostLog.installs, messages]), [0, []]);
});

test('Install now installs and relaunches; refused when work changed during the question; a failure says so', async () => {
  const cases = [
    // [what, change during the question, install fails, installs, relaunches, message]
    ['installed', false, false, 1, 1, ['Downloading the update…', 8000]],
    ['changed meanwhile', true, false, 0, 0, ['Save your work, then run the update again', 5000]],
    ['install fails', false, true, 1, 0, ['The update could not be installed — download it from the website instead', 6000]],
  ];
  for (const [what, change, fails, installs, relaunches, message] of cases) {
    const page = await desktopPage();
    await page.evaluate((f) => {
      window.updateOffer = () => ({ available: true, version: '3.0.0', notes: '' });
      if (f) window.updateInstall = () => { throw new Error('bad signature'); };
    }, fails);
    await flow(page, false);
    await page.locator('#askModal.show').waitFor();
    assert.deepEqual(await question(page), ['Update to Zentrel Markup 3.0.0?',
      'The update installs and then restarts Zentrel Markup.', ['Not now', 'Install now']], what);
    if (change) await page.evaluate(() => newCanvas('a4').then(() => setDirty(true)));
    await page.locator('#askRow button', { hasText: 'Install now' }).click();
    await page.evaluate(() => window.checked);
    assert.deepEqual(await page.evaluate(() => [hostLog.installs, hostLog.relaunches, messages.at(-1)]),
      [installs, relaunches, message], what);
    await page.context().close();
  }
});
