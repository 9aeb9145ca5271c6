// Worst-case hit test: a press on empty paper walks every mark of the page. 10 000 seeded mixed
// marks on a 4000 × 3000 sheet; target under 2 ms (median) in headless Chromium.
import os from 'node:os';
import { chromium } from 'playwright-core';
import { startServer } from '../scripts/serve.mjs';

const server = await startServer();
const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', headless: true, args: ['--no-sandbox', '--disable-gpu'] });
try {
  const page = await browser.newPage({ viewport: { width: 1400, height: 900 } });
  await page.goto(`http://127.0.0.1:${server.address().port}/index.html`);
  const result = await page.evaluate(async () => {
    const c = document.createElement('canvas');
    c.width = 4000;
    c.height = 3000;
    const blob = await new Promise((r) => c.toBlob(r, 'image/png'));
    await loadFileObj(new File([blob], 'sheet.png', { type: 'image/png' }));

    // A fixed seed, so every run hits the same marks.
    let seed = 7;
    const rnd = () => { seed = (seed * 16807) % 2147483647; return seed / 2147483647; };
    const at = () => [100 + rnd() * 3800, 1000 + rnd() * 1900]; // the probe row y = 500 stays empty
    const rich = [[{ t: 'Check this detail', b: false, i: false, u: false, c: null }]];
    const makers = [
      ([x, y]) => ({ type: 'line', x1: x, y1: y, x2: x + 60, y2: y + 20, stroke: 4 }),
      ([x, y]) => ({ type: 'rect', x1: x, y1: y, x2: x + 80, y2: y + 50, stroke: 4, rot: 0.3 }),
      ([x, y]) => ({ type: 'ellipse', x1: x, y1: y, x2: x + 80, y2: y + 50, stroke: 4 }),
      ([x, y]) => ({ type: 'pen', stroke: 4, points: Array.from({ length: 40 }, (_, i) => (i % 2 ? y + i : x + i * 2)) }),
      ([x, y]) => ({ type: 'cloud', x1: x, y1: y, x2: x + 120, y2: y + 60, stroke: 3, text: 'Rev B' }),
      ([x, y]) => ({ type: 'text', x, y, size: 24, text: 'Check this detail', rich }),
      ([x, y]) => ({ type: 'pin', x, y, num: 1, size: 20, comment: 'Check this detail', rich }),
      ([x, y]) => ({ type: 'callout', x1: x, y1: y, x2: x + 80, y2: y - 40, size: 24, stroke: 2, text: 'Check this detail', rich }),
      ([x, y]) => ({ type: 'dim', x1: x, y1: y, x2: x + 200, y2: y, size: 24, stroke: 3, text: '2400 mm' }),
      ([x, y]) => ({ type: 'poly', points: [x, y, x + 90, y + 10, x + 60, y + 70, x - 10, y + 50] }),
      ([x, y]) => ({ type: 'stamp', x, y, size: 44, label: 'APPROVED', meta: '01/01/2026' }),
      ([x, y]) => ({ type: 'count', x, y, size: 14, num: 3, cat: 'Socket' }),
    ];
    const list = pageAnns();
    for (let i = 0; i < 10000; i++) list.push({ id: `b${i}`, color: '#e53935', layer: 'Markup', ...makers[i % makers.length](at()) });
    state.zoom = 0.25;

    for (let i = 0; i < 30; i++) hitTest(2000, 500); // let the engine compile the walk first
    const times = [];
    for (let i = 0; i < 200; i++) {
      const t0 = performance.now();
      if (hitTest(2000, 500) !== null) throw new Error('the probe point is not empty');
      times.push(performance.now() - t0);
    }
    times.sort((a, b) => a - b);
    return { median: times[times.length >> 1], best: times[0] };
  });
  console.log(`hitTest, 10 000 marks, press on empty paper: median ${result.median.toFixed(2)} ms, best ${result.best.toFixed(2)} ms `
    + `(target < 2 ms; ${os.cpus().length} cores)`);
} finally {
  await browser.close();
  server.close();
}
