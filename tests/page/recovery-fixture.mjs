// Two documents with work in them, and ways to read the recovery store and the tabs back, shared by
// the page tests and the crash test.
import { makePng } from './view-helpers.mjs';

// A photo with a rectangle, then a blank A4 sheet with a placed picture, both unsaved.
export async function twoDrawings(page) {
  const png = makePng('300x200', ['-fill', 'red', '-draw', 'rectangle 10,10 60,40']).toString('base64');
  await page.evaluate(async (b64) => {
    const data = Uint8Array.from(atob(b64), (c) => c.charCodeAt(0));
    await maybeLoad(new File([data], 'photo.png', { type: 'image/png' }));
    snapshot();
    pageAnns().push({ id: 'r1', type: 'rect', x1: 10, y1: 10, x2: 90, y2: 60, color: '#e53935', stroke: 4, layer: 'Markup' });
    setDirty(true);
    await newCanvas('a4');
    snapshot();
    const assetId = addAsset('image/png', b64);
    pageAnns().push({ id: 'i1', type: 'image', assetId, x1: 5, y1: 5, x2: 305, y2: 205, rot: 0, alpha: 1, color: '#000000', stroke: 1, layer: 'Markup' });
    setDirty(true);
  }, png);
}

// Every document's title, marks and pictures, tab by tab, the live one captured first.
export const tabContents = (page) => page.evaluate(() => {
  captureTab();
  return tabs.map((t) => ({
    title: t.title,
    dirty: t.dirty,
    kind: t.data.kind,
    pages: JSON.stringify(t.data.pages),
    assets: JSON.stringify(t.data.assets),
  }));
});

// The store's keys, sorted, and its index as a record.
export const storeKeys = (page) => page.evaluate(async () => (await idbKeys()).sort());
export const storeIndex = (page) => page.evaluate(() => idbGet('recover:index'));

// Waits until fn, run in the page, answers true. waitForFunction takes a returned promise as its
// answer at once, so it cannot wait on anything the page reads from its store.
export async function until(page, fn, timeout = 60000) {
  const end = Date.now() + timeout;
  while (!(await page.evaluate(fn))) {
    if (Date.now() > end) throw new Error('timed out waiting for ' + fn);
    await new Promise((r) => setTimeout(r, 50));
  }
}
