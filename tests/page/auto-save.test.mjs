// Auto-save: the interval the user sets, the button that shows it, and what a tick saves. The
// timer is driven by the test clock.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { pageSession } from './harness.mjs';
import { useBlankSheet, useDesktop } from './project-fixture.mjs';

const s = pageSession();

async function setInterval(page, typed) {
  await page.click('#btnAutoSave');
  await page.locator('#askModal.show').waitFor();
  await page.fill('#askInput', typed);
  await page.locator('#askRow button', { hasText: 'OK' }).click();
  await page.waitForFunction(() => !$('askModal').classList.contains('show'));
  return page.evaluate(() => [localStorage.getItem('autoSaveMins'), $('toast').textContent, $('btnAutoSave').title,
    $('btnAutoSave').classList.contains('on')]);
}

test('the interval asked for is kept within 0 to 120 minutes and shown on the button', async () => {
  const page = await s.open();
  assert.equal(await page.getAttribute('#btnAutoSave', 'title'), 'Auto-save is off. Click to turn it on.');
  const cases = [
    ['500', '120', 'Auto-save every 120 minutes', 'Auto-save is on — every 120 minutes. Click to change.', true],
    ['1', '1', 'Auto-save every 1 minute', 'Auto-save is on — every 1 minute. Click to change.', true],
    ['15.7', '15', 'Auto-save every 15 minutes', 'Auto-save is on — every 15 minutes. Click to change.', true],
    ['-3', '0', 'Auto-save off', 'Auto-save is off. Click to turn it on.', false],
    ['soon', '0', 'Auto-save off', 'Auto-save is off. Click to turn it on.', false],
  ];
  for (const [typed, ...want] of cases) assert.deepEqual(await setInterval(page, typed), want, typed);
  await page.evaluate(() => localStorage.setItem('autoSaveMins', '7'));
  await page.reload();
  assert.equal(await page.getAttribute('#btnAutoSave', 'title'), 'Auto-save is on — every 7 minutes. Click to change.');
});

test('a tick saves the unsaved live document with a path on the desktop, and nothing else', async () => {
  const page = await s.open();
  await page.clock.install();
  await page.reload();
  await page.evaluate(() => { localStorage.setItem('autoSaveMins', '2'); autoSaveStart(); });
  await useBlankSheet(page);
  await useDesktop(page);
  const tick = async () => {
    await page.clock.runFor(120000);
    await page.evaluate(() => saveQueue);
    return page.evaluate(() => log.writes.map(([path]) => path));
  };
  assert.deepEqual(await tick(), [], 'no path yet');
  await page.evaluate(() => { state.doc.path = '/w/Canvas.zentrel'; state.doc.pathConfirmed = true; });
  await page.evaluate(() => { window.editorOpen = () => true; });
  assert.deepEqual(await tick(), [], 'a note being typed waits');
  await page.evaluate(() => { window.editorOpen = () => false; });
  assert.deepEqual(await tick(), ['/w/Canvas.zentrel']);
  assert.deepEqual(await page.evaluate(() => [state.dirty, messages.at(-1)]), [false, ['Auto-saved', 1600]]);
  assert.deepEqual(await tick(), ['/w/Canvas.zentrel'], 'a saved document is not written again');
  // A slow save is not joined by a second one from the next tick.
  await page.evaluate(() => { setDirty(true); window.holdWrite = new Promise((r) => { window.release = r; }); });
  await page.clock.runFor(120000);
  await page.waitForFunction(() => log.started === 2, null, { polling: 50 });
  await page.clock.runFor(120000);
  await page.waitForTimeout(300);
  assert.equal(await page.evaluate(() => log.started), 2);
  await page.evaluate(() => { release(); return saveQueue; });
  assert.deepEqual(await page.evaluate(() => log.writes.map(([path]) => path)), ['/w/Canvas.zentrel', '/w/Canvas.zentrel']);
});
