// The annotated PDF export against the part no writer can avoid: pdf.js rendering the same pages.
// A 20-page drawing (each page some 15 000 vector strokes, a busy plan) with 2 000 marks, 100 per page, of
// every type. Both runs happen side by side in one browser, alternating, and the medians are
// compared; peak memory is the renderer's resident size while each run goes.
// Target: the export costs at most 1.3 times the bare render.
import { chromium } from 'playwright-core';
import { startServer } from '../scripts/serve.mjs';
import { FIXTURE, openPicture } from '../tests/pdf/page-export.mjs';
import { openDrawingPdf, sampleMemory } from './pdf-bench-fixture.mjs';
import { median } from './page-bench.mjs';

const PAGES = 20;
const MARKS_PER_PAGE = 100;
const ROUNDS = 3;

const server = await startServer();
const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', headless: true, args: ['--no-sandbox', '--disable-gpu'] });
try {
  const page = await (await browser.newContext({ viewport: { width: 1400, height: 900 } })).newPage();
  page.on('pageerror', (e) => { throw e; });
  await page.goto(`http://127.0.0.1:${server.address().port}/index.html`);
  await openPicture(page, { w: 100, h: 100, layers: FIXTURE.layers, assets: FIXTURE.assets });
  await openDrawingPdf(page, PAGES, MARKS_PER_PAGE);

  const runs = {
    // The canvas records drawing and rasterises it when read, so reading one pixel is part of
    // rendering: without it the pages would never become pixels at all.
    render: () => page.evaluate(async () => {
      const t = performance.now();
      for (let p = 1; p <= state.doc.numPages; p++) {
        (await pdfPageBitmap(state.doc.pdf, p)).getContext('2d').getImageData(0, 0, 1, 1);
      }
      return performance.now() - t;
    }),
    export: () => page.evaluate(async () => {
      const t = performance.now();
      const { blob, count } = await annotatedPdfBlob();
      if (count !== 2000 || !blob.size) throw new Error('the export lost marks');
      return performance.now() - t;
    }),
  };
  const result = { render: { ms: [], mb: [] }, export: { ms: [], mb: [] } };
  for (let r = 0; r < ROUNDS; r++) {
    for (const [name, run] of Object.entries(runs)) {
      const stop = sampleMemory();
      result[name].ms.push(await run());
      result[name].mb.push(stop());
    }
  }
  const render = { ms: median(result.render.ms), mb: median(result.render.mb) };
  const exp = { ms: median(result.export.ms), mb: median(result.export.mb) };
  const ratio = exp.ms / render.ms;
  console.log(`export: ${PAGES} pages, ${PAGES * MARKS_PER_PAGE} marks`);
  console.log(`  pdf.js render alone  ${render.ms.toFixed(0)} ms, peak ${render.mb.toFixed(0)} MB`);
  console.log(`  annotated PDF export ${exp.ms.toFixed(0)} ms, peak ${exp.mb.toFixed(0)} MB`);
  console.log(`  time ratio ${ratio.toFixed(2)} (target ≤ 1.30) ${ratio <= 1.3 ? 'ok' : 'OVER'}; memory ratio ${(exp.mb / render.mb).toFixed(2)}`);
} finally {
  await browser.close();
  server.close();
}
