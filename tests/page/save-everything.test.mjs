// Saving every tab with unsaved work, and "Save & exit" on the desktop and in the browser.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { pageSession } from './harness.mjs';
import { useDesktop, collectMessages } from './project-fixture.mjs';

const s = pageSession();

// Blank sheets in tabs, each with its own confirmed project path unless `path` is null; `dirty` per tab.
// An empty tab (no document) goes last. The given tab is left on screen.
async function sheets(page, specs, onScreen) {
  await page.evaluate(async ({ specs, onScreen }) => {
    for (const { name, path, dirty } of specs) {
      await newCanvas('a4');
      Object.assign(state.doc, { name, path, pathConfirmed: !!path });
      setDirty(dirty);
      captureTab();
    }
    await newTab();
    await switchTab(onScreen);
  }, { specs, onScreen });
}

const tabStates = (page) => page.evaluate(() => {
  captureTab();
  return { active: activeTab, tabs: tabs.map((t) => [t.title, t.dirty]) };
});

test('every unsaved tab is saved in strip order, then the tab that was on screen comes back', async () => {
  const page = await s.open();
  await useDesktop(page);
  await sheets(page, [
    { name: 'one.zentrel', path: '/w/one.zentrel', dirty: true },
    { name: 'two.zentrel', path: '/w/two.zentrel', dirty: false },
    { name: 'three.zentrel', path: '/w/three.zentrel', dirty: true },
  ], 1);
  assert.equal(await page.evaluate(() => zentrelSaveEverything()), true);
  assert.deepEqual(await page.evaluate(() => log.writes.map(([path]) => path)), ['/w/one.zentrel', '/w/three.zentrel']);
  assert.deepEqual(await page.evaluate(() => log.saveAs), [], 'the empty tab is never saved');
  assert.deepEqual(await tabStates(page), {
    active: 1,
    tabs: [['one.zentrel', false], ['two.zentrel', false], ['three.zentrel', false], ['Empty', false]],
  });
});

test('Save & exit: closes at once when all is saved, stays on a cancelled Save As, says so in the browser', async () => {
  const cases = [
    {
      what: 'nothing unsaved on the desktop',
      desktop: true, specs: [{ name: 'one.zentrel', path: '/w/one.zentrel', dirty: false }],
      expect: { closed: 1, saveAs: [], message: ['Saved — closing…', 2000], active: 0 },
    },
    {
      what: 'a blank sheet whose Save As is cancelled',
      desktop: true, saveAs: [false],
      specs: [{ name: 'one.zentrel', path: '/w/one.zentrel', dirty: false }, { name: 'Canvas.zentrel', path: null, dirty: true }],
      expect: { closed: 0, saveAs: ['Canvas.zentrel'], message: ['Not closed — that save was cancelled', 0], active: 1 },
    },
    {
      what: 'in the browser',
      desktop: false, specs: [{ name: 'one.zentrel', path: '/w/one.zentrel', dirty: false }],
      expect: { closed: 0, saveAs: [], message: ['Everything saved. You can close the tab now.', 5000], active: 0 },
    },
  ];
  for (const { what, desktop, saveAs, specs, expect } of cases) {
    const page = await s.open();
    if (desktop) {
      await useDesktop(page, { saveAs });
      await page.evaluate(() => { window.closes = 0; window.zentrelCloseWindow = async () => { closes++; }; });
    } else {
      await page.evaluate(() => { window.log = { saveAs: [] }; });
      await collectMessages(page);
    }
    await sheets(page, specs, 0);
    await page.evaluate(() => { messages.length = 0; });
    await page.click('#btnSaveExit');
    await page.waitForFunction(() => messages.length > 0);
    await page.waitForTimeout(400);
    assert.deepEqual(await page.evaluate(() => ({
      closed: window.closes || 0, saveAs: log.saveAs, message: messages[0], active: activeTab,
    })), expect, what);
    await page.context().close();
  }
});
