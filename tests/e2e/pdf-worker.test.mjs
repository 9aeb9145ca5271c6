// The PDF reader in the real program: pdf.js's worker side runs in a Worker served by the
// program's own scheme under its policy, and a reader that never answers is stopped in time.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { tempHome, runHost } from './host-harness.mjs';
import { makePdf } from '../page/pdf-fixture.mjs';

const home = tempHome();

test('a PDF opens and renders its pages in a worker of its own; a reader that never answers is stopped', { timeout: 120000 }, async () => {
  const pdf = Buffer.from(makePdf([{ w: 300, h: 200, rgb: [1, 0, 0] }, { w: 200, h: 300, rgb: [0, 0, 1] }])).toString('base64');
  const r = await runHost({
    home,
    script: `afterLoad(async () => {
      const workers = [];
      let silent = false;
      const Real = Worker;
      window.Worker = class extends Real {
        constructor(url, options) {
          super(url, options);
          this.made = { url: String(url), ended: false };
          this.silent = silent;
          workers.push(this.made);
        }
        terminate() { this.made.ended = true; super.terminate(); }
        // A reader that never answers: a silent worker is never asked to read its PDF.
        postMessage(m, transfer) {
          if (m && m.action === 'GetDocRequest' && this.silent) return;
          super.postMessage(m, transfer);
        }
      };
      const toasts = [];
      window.toast = (text) => toasts.push(text);
      const centre = () => [...docCtx.getImageData(docCanvas.width >> 1, docCanvas.height >> 1, 1, 1).data];
      const file = (name) => new File([Uint8Array.fromBase64('${pdf}')], name, { type: 'application/pdf' });
      await loadFileObj(file('plan.pdf'));
      const first = [state.doc.kind, state.docW, state.docH, centre()];
      await gotoPage(2);
      const second = [state.doc.page, state.docW, state.docH, centre()];
      const open = workers.map((w) => ({ ...w }));

      pdfTimeLimitMs = 2000;
      silent = true;
      await loadFileObj(file('silent.pdf'));
      report({ first, second, open, workerCodeInPage: typeof pdfjsWorker !== 'undefined', toasts,
        after: [state.doc.name, state.doc.page], workers, violations: testLog.violations });
    });`,
  });
  const v = r.value;
  assert.deepEqual(v.first, ['pdf', 600, 400, [255, 0, 0, 255]]);
  assert.deepEqual(v.second, [2, 400, 600, [0, 0, 255, 255]]);
  assert.deepEqual(v.open, [{ url: 'vendor/pdf.worker.min.js', ended: false }]);
  assert.equal(v.workerCodeInPage, false, 'the worker code is not loaded into the page');
  assert.deepEqual(v.toasts, ['Could not open file: This PDF took longer than 2 seconds to read and was stopped']);
  assert.deepEqual(v.after, ['plan.pdf', 2], 'the open document stays as it was');
  assert.deepEqual(v.workers.map((w) => w.ended), [false, true], 'the silent reader\'s worker is ended');
  assert.deepEqual(v.violations, []);
  assert.deepEqual(r.log.errors, []);
});
