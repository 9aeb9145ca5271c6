import { test } from 'node:test';
import assert from 'node:assert/strict';
import { pageSession } from './harness.mjs';
import { makePdf } from './pdf-fixture.mjs';
import { collectToasts, openFile } from './view-helpers.mjs';

const session = pageSession();
const pdfBytes = makePdf([{ w: 300, h: 200, rgb: [1, 0, 0] }]);

test('the PDF reader loads with the first PDF, and a failed load is reported and retried', async () => {
  const page = await session.open({ allowErrors: [/Failed to load resource/, /The PDF reader could not be loaded/] });
  await collectToasts(page);
  assert.equal(await page.evaluate(() => typeof pdfjsLib), 'undefined', 'not loaded at start-up');

  await page.route('**/vendor/pdf.worker.min.js', (route) => route.abort());
  await openFile(page, 'plan.pdf', 'application/pdf', pdfBytes);
  assert.deepEqual(await page.evaluate(() => [window.toasts, state.doc]),
    [['Could not open file: The PDF reader could not be loaded (vendor/pdf.worker.min.js)'], null]);

  await page.unroute('**/vendor/pdf.worker.min.js');
  await openFile(page, 'plan.pdf', 'application/pdf', pdfBytes);
  assert.deepEqual(await page.evaluate(() => [state.doc.kind, state.docW, state.docH, window.toasts.length]), ['pdf', 600, 400, 1]);
  assert.deepEqual(await page.evaluate(() => [...document.querySelectorAll('script[src^="vendor/"]')].map((s) => s.getAttribute('src'))),
    ['vendor/pdf.min.js'], 'the library is inserted once; its worker code stays out of the page');
});
