// The annotated PDF in the real program's web view: every page is encoded by a worker of its
// own, each ended once it answers, and readers accept the file.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { tempHome, runHost } from './host-harness.mjs';
import { makePdf } from '../page/pdf-fixture.mjs';
import { qpdfCheck, pdfjsAnnotations } from '../pdf/readers.mjs';

const home = tempHome();

test('a four-page PDF exports with its marks, each page encoded by a worker that is then ended', { timeout: 120000 }, async () => {
  // One page more than the largest pool, so that a worker kept for a second picture shows.
  const pages = [{ w: 300, h: 200, rgb: [1, 0, 0] }, { w: 200, h: 300, rgb: [0, 0, 1] }, { w: 300, h: 200, rgb: [0, 1, 0] }, { w: 300, h: 200 }];
  const pdf = Buffer.from(makePdf(pages)).toString('base64');
  const r = await runHost({
    home,
    script: `afterLoad(async () => {
      const encoders = [];
      const Real = Worker;
      window.Worker = class extends Real {
        constructor(url, options) {
          super(url, options);
          this.made = { url: String(url), ended: false };
          if (this.made.url.endsWith('pdf-jpeg-worker.js')) encoders.push(this.made);
        }
        terminate() { this.made.ended = true; super.terminate(); }
      };
      await loadFileObj(new File([b64ToBuf('${pdf}')], 'plan.pdf', { type: 'application/pdf' }));
      state.pages = { 2: [{ id: 'r', type: 'rect', color: '#e53935', stroke: 2, layer: 'Markup', x1: 20, y1: 20, x2: 120, y2: 90 }] };
      const { blob, count, pages } = await annotatedPdfBlob();
      report({ count, pages, encoders, file: bufToB64(await blob.arrayBuffer()), violations: testLog.violations });
    });`,
  });
  const v = r.value;
  assert.ok(!v.failed, v.failed);
  assert.deepEqual([v.count, v.pages], [1, 4]);
  assert.deepEqual(v.encoders.map((w) => w.ended), [true, true, true, true], 'one encoder a page, each ended');
  const bytes = Buffer.from(v.file, 'base64');
  const check = await qpdfCheck(bytes);
  assert.ok(check.ok, check.output);
  const read = await pdfjsAnnotations(bytes);
  assert.deepEqual(read.map((p) => [p.size, p.annots.length]), [[[600, 400], 0], [[400, 600], 1], [[600, 400], 0], [[600, 400], 0]]);
  assert.deepEqual(v.violations, []);
  assert.deepEqual(r.log.errors, []);
});
