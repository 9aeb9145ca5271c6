// Worst-case hit test: 10 000 seeded mixed marks on a 4000 × 3000 sheet; target under 2 ms (median)
// in headless Chromium. A press on empty paper, and the slowest of 100 presses among the marks, each
// beside the walk over every mark that the index spares.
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
    // A press always lands on a painted page: the repaint brings the index up to the marks.
    applyZoom();
    repaintAll();

    const tol = hitTol(), visible = layerVisibility();
    const walk = (x, y) => hitWalk(list, x, y, tol, visible);
    // The page's clock ticks in tenths of a millisecond: each sample is the mean of 20 presses.
    const timed = (fn, x, y, runs) => {
      for (let i = 0; i < 10; i++) fn(x, y); // let the engine compile it first
      const times = [];
      for (let i = 0; i < runs; i++) {
        const t = performance.now();
        for (let k = 0; k < 20; k++) fn(x, y);
        times.push((performance.now() - t) / 20);
      }
      times.sort((p, q) => p - q);
      return times[times.length >> 1];
    };
    if (hitTest(2000, 500) !== null) throw new Error('the probe point is not empty');
    // Straight after opening, before the idle page has found the marks' reaches: every mark is
    // examined.
    const opening = { index: timed(hitTest, 2000, 500, 100), walk: timed(walk, 2000, 500, 100) };
    const t0 = performance.now();
    while (hitIndex(list, tol).pending.length) await new Promise((r) => setTimeout(r, 20));
    const settling = performance.now() - t0;
    const empty = { index: timed(hitTest, 2000, 500, 200), walk: timed(walk, 2000, 500, 200) };
    // Presses among the marks: the index examines the marks reaching there; the worst of them.
    const presses = Array.from({ length: 100 }, at);
    let worst = { index: 0, walk: 0 };
    for (const [x, y] of presses) {
      if (hitTest(x, y) !== walk(x, y)) throw new Error(`the index and the walk disagree at ${x}, ${y}`);
      const t = { index: timed(hitTest, x, y, 9), walk: timed(walk, x, y, 9) };
      if (t.index > worst.index) worst = t;
    }
    return { opening, settling, empty, worst };
  });
  const row = (r) => `${r.index.toFixed(3)} ms (full walk ${r.walk.toFixed(2)} ms, ${(r.walk / r.index).toFixed(1)} ×)`;
  console.log(`hitTest, 10 000 marks (target < 2 ms; ${os.cpus().length} cores, load ${os.loadavg()[0].toFixed(1)}):`);
  console.log(`  press on empty paper: median ${row(result.empty)}`);
  console.log(`  slowest of 100 presses among the marks: median ${row(result.worst)}`);
  console.log(`  straight after opening, before the idle page found the reaches (${result.settling.toFixed(0)} ms): median ${row(result.opening)}`);
} finally {
  await browser.close();
  server.close();
}
