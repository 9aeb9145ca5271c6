// The PDF reader works in a Worker of its own, and a PDF that never finishes is stopped in time.
// The worker served here is pdf.js's own, behind a stand-in that never answers where the PDF's
// comment asks it to: "%hang-open" stops the reading, "%hang-pageN" the drawing of page N.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { pageSession } from './harness.mjs';
import { DIST } from '../../scripts/serve.mjs';
import { makePdf } from './pdf-fixture.mjs';
import { makePng, collectToasts, openFile } from './view-helpers.mjs';

const HANGING_WORKER = `
let hangPageIndex = -1;
self.addEventListener('message', (e) => {
  const m = e.data || {};
  if (m.action === 'GetDocRequest') {
    const text = new TextDecoder('latin1').decode(m.data.data);
    if (text.includes('%hang-open')) for (;;);
    const hang = /%hang-page(\\d+)/.exec(text);
    hangPageIndex = hang ? Number(hang[1]) - 1 : -1;
  }
  if (m.action === 'GetOperatorList' && m.data.pageIndex === hangPageIndex) for (;;);
});
importScripts('/test/pdf.worker.real.js');
`;
const JS = 'text/javascript; charset=utf-8';
const session = pageSession({ extraRoutes: {
  '/vendor/pdf.worker.min.js': { type: JS, body: HANGING_WORKER },
  '/test/pdf.worker.real.js': { type: JS, body: readFileSync(join(DIST, 'vendor', 'pdf.worker.min.js')) },
} });

// Short where a PDF must be stopped; generous where it must open on a loaded machine.
const LIMIT_MS = 3000;
const setLimit = (page, ms) => page.evaluate((v) => { pdfTimeLimitMs = v; }, ms);
const PAGES = [{ w: 300, h: 200, rgb: [1, 0, 0] }, { w: 300, h: 200, rgb: [0, 0, 1] }, { w: 300, h: 200, rgb: [0, 1, 0] }];

// Every Worker the page makes recorded with whether it was ended.
async function prepare(page) {
  await collectToasts(page);
  await page.evaluate(() => {
    window.workersMade = [];
    const Real = Worker;
    window.Worker = class extends Real {
      constructor(url, options) {
        super(url, options);
        this.made = { url: String(url), ended: false };
        workersMade.push(this.made);
      }
      terminate() {
        this.made.ended = true;
        super.terminate();
      }
    };
  });
}

const view = (page) => page.evaluate(() => ({
  name: state.doc?.name, page: state.doc?.page, info: $('pageInfo').textContent, toasts: window.toasts,
  workers: workersMade.map((w) => w.ended), centre: [...docCtx.getImageData(docCanvas.width >> 1, docCanvas.height >> 1, 1, 1).data],
  workerCodeInPage: typeof pdfjsWorker !== 'undefined',
}));

test('a PDF whose reading never ends is stopped in time, while the page stays responsive and keeps its drawing', async () => {
  const page = await session.open({ allowErrors: [/took longer than/] });
  await prepare(page);
  await openFile(page, 'ok.png', 'image/png', makePng('300x200', ['-fill', '#00ff00', '-draw', 'rectangle 0,0 299,199']));
  await setLimit(page, LIMIT_MS);
  const opening = openFile(page, 'endless.pdf', 'application/pdf', makePdf(PAGES, { comment: 'hang-open' }));
  await page.waitForTimeout(LIMIT_MS / 3);
  const during = await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => r([state.doc.name, workersMade.length]))));
  assert.deepEqual(during, ['ok.png', 1], 'the page repaints while the reader is stuck');
  await opening;
  const after = await view(page);
  assert.deepEqual(after.toasts, ['Could not open file: This PDF took longer than 3 seconds to read and was stopped']);
  assert.equal(after.name, 'ok.png');
  assert.deepEqual(after.centre, [0, 255, 0, 255], 'the open drawing still shows');
  assert.deepEqual(after.workers, [true], 'the stuck worker is ended');
  assert.equal(await page.evaluate(() => workersMade[0].url), 'vendor/pdf.worker.min.js');
});

test('a page that never finishes drawing is stopped; the shown page stays and later pages still open', async () => {
  const page = await session.open({ allowErrors: [/took longer than/] });
  await prepare(page);
  await openFile(page, 'set.pdf', 'application/pdf', makePdf(PAGES, { comment: 'hang-page2' }));
  const first = await view(page);
  assert.deepEqual([first.page, first.centre, first.workers, first.workerCodeInPage], [1, [255, 0, 0, 255], [false], false]);

  await setLimit(page, LIMIT_MS);
  await page.evaluate(() => gotoPage(2));
  const stuck = await view(page);
  assert.deepEqual(stuck.toasts, ['Could not show page 2: This PDF took longer than 3 seconds to draw page 2 and was stopped']);
  assert.deepEqual([stuck.page, stuck.info, stuck.centre], [1, 'Page 1 / 3', [255, 0, 0, 255]], 'page 1 stays on show');
  assert.deepEqual(stuck.workers, [true]);

  await setLimit(page, 60000);
  await page.evaluate(() => gotoPage(3));
  const third = await view(page);
  assert.deepEqual([third.page, third.info, third.centre], [3, 'Page 3 / 3', [0, 255, 0, 255]]);
  assert.deepEqual(third.workers, [true, false], 'the document reopened in a fresh worker');

  await openFile(page, 'next.png', 'image/png', makePng('300x200'));
  assert.deepEqual((await view(page)).workers, [true, true], 'a PDF left for another drawing ends its worker');
});

test('the file panel\'s thumbnails share one worker; a PDF stuck in it ends it, the next starts another, and an empty queue ends the last', async () => {
  const page = await session.open();
  await prepare(page);
  await setLimit(page, LIMIT_MS);
  const good = makePdf(PAGES.slice(0, 1)).toString('base64');
  const stuck = makePdf(PAGES.slice(0, 1), { comment: 'hang-page1' }).toString('base64');
  const got = await page.evaluate(async (files) => {
    const entries = files.map(([name, b64]) => ({ name, kind: 'pdf', handle: new File([Uint8Array.fromBase64(b64)], name) }));
    const imgs = entries.map(() => document.body.appendChild(document.createElement('img')));
    entries.forEach((f, i) => queuePdfThumb(f, imgs[i]));
    while (pdfThumbQueue.length) await new Promise((r) => setTimeout(r, 50));
    return { thumbs: entries.map((f) => Boolean(f.thumb)), shown: imgs.map((i) => i.isConnected), workers: workersMade.map((w) => w.ended) };
  }, [['a.pdf', good], ['b.pdf', stuck], ['c.pdf', good], ['d.pdf', good]]);
  assert.deepEqual(got, { thumbs: [true, false, true, true], shown: [true, false, true, true], workers: [true, true] });
});

test('the file panel starts the thumbnails\' worker as it opens and keeps it while shown; each PDF read ahead gets its own thumbnail, an unreadable one its icon; hiding the panel ends the worker', async () => {
  const page = await session.open();
  await prepare(page);
  await page.click('#btnFiles');
  await page.evaluate(() => sharedPdfWorker.ready.then(() => {}));
  assert.deepEqual(await page.evaluate(() => workersMade.map((w) => w.ended)), [false], 'started before any folder is chosen');

  const pdfs = PAGES.map((p) => makePdf([p]).toString('base64'));
  const got = await page.evaluate(async ([red, blue, green]) => {
    const file = (name, b64) => ({ name, kind: 'pdf', handle: new File([Uint8Array.fromBase64(b64)], name) });
    const entries = [file('red.pdf', red), { name: 'gone.pdf', kind: 'pdf', handle: { getFile: () => Promise.reject(new Error('gone')) } },
      file('blue.pdf', blue), file('green.pdf', green)];
    const boxes = entries.map(() => document.body.appendChild(document.createElement('div')));
    entries.forEach((f, i) => queuePdfThumb(f, boxes[i].appendChild(document.createElement('img'))));
    while (pdfThumbQueue.length) await new Promise((r) => setTimeout(r, 20));
    const centre = (img) => {
      const c = document.createElement('canvas');
      c.width = img.naturalWidth;
      c.height = img.naturalHeight;
      c.getContext('2d').drawImage(img, 0, 0);
      return [...c.getContext('2d').getImageData(c.width >> 1, c.height >> 1, 1, 1).data.slice(0, 3)];
    };
    await Promise.all([...document.querySelectorAll('body > div > img')].map((i) => i.decode()));
    return { shown: boxes.map((b) => (b.querySelector('img') ? centre(b.querySelector('img')) : b.textContent)), workers: workersMade.map((w) => w.ended) };
  }, pdfs);
  assert.deepEqual(got, { shown: [[255, 0, 0], '📄', [0, 0, 255], [0, 255, 0]], workers: [false] });

  await page.click('#btnFiles');
  assert.deepEqual(await page.evaluate(() => workersMade.map((w) => w.ended)), [true]);
});
