// Peak memory of the annotated PDF export as the drawing grows: a 50-page drawing against a 5-page
// one, the same page and the same 20 marks on each page. Pages are released as they are written,
// so what the export holds at once should not grow with the page count. Each export runs in a
// browser of its own, so nothing of the other run is counted; the sizes alternate over the rounds.
// Target: the 50-page export's peak is at most 1.2 times the 5-page export's.
import { chromium } from 'playwright-core';
import { startServer } from '../scripts/serve.mjs';
import { openDrawingPdf, sampleMemory } from './pdf-bench-fixture.mjs';
import { median } from './page-bench.mjs';

const SIZES = [5, 50];
const MARKS_PER_PAGE = 20;
const ROUNDS = 2;

// → {peak, before} in MB: the browser's whole resident size during the export, and just before it.
async function exportPeak(server, pageCount) {
  const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', headless: true, args: ['--no-sandbox', '--disable-gpu'] });
  try {
    const page = await (await browser.newContext({ viewport: { width: 1400, height: 900 } })).newPage();
    page.on('pageerror', (e) => { throw e; });
    await page.goto(`http://127.0.0.1:${server.address().port}/index.html`);
    await openDrawingPdf(page, pageCount, MARKS_PER_PAGE);
    const before = sampleMemory()();
    const stop = sampleMemory();
    const pages = await page.evaluate(async () => (await annotatedPdfBlob()).pages);
    const peak = stop();
    if (pages !== pageCount) throw new Error(`the export wrote ${pages} of ${pageCount} pages`);
    return { peak, before };
  } finally {
    await browser.close();
  }
}

const server = await startServer();
try {
  const runs = Object.fromEntries(SIZES.map((n) => [n, []]));
  for (let r = 0; r < ROUNDS; r++) for (const n of SIZES) runs[n].push(await exportPeak(server, n));
  const at = (n, k) => median(runs[n].map((run) => run[k]));
  console.log(`export memory: ${SIZES.join(' and ')} pages, ${MARKS_PER_PAGE} marks a page`);
  for (const n of SIZES) {
    console.log(`  ${String(n).padStart(2)} pages: peak ${at(n, 'peak').toFixed(0)} MB (${(at(n, 'peak') - at(n, 'before')).toFixed(0)} MB over the open drawing)`);
  }
  const ratio = at(50, 'peak') / at(5, 'peak');
  console.log(`  peak ratio ${ratio.toFixed(2)} (target ≤ 1.20) ${ratio <= 1.2 ? 'ok' : 'OVER'}`);
} finally {
  server.close();
}
