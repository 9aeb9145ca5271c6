// Switching between two open documents of 5 000 marks each, on 3000 × 2000 pictures, in headless
// Chromium: from the click's call to the first frame painted with the other document fully drawn.
// Target ≤ 100 ms median.
import os from 'node:os';
import { chromium } from 'playwright-core';
import { startServer } from '../scripts/serve.mjs';

const N = 5000;
const RUNS = 12;

async function measure({ n, runs }) {
  let seed = 777;
  const rnd = () => ((seed = (Math.imul(seed, 1103515245) + 12345) >>> 0) / 4294967296);
  const W = 3000, H = 2000;
  const marks = (tag) => Array.from({ length: n }, (_, i) => {
    const x = rnd() * W, y = rnd() * H;
    const kind = i % 4;
    if (kind === 0) return { id: tag + i, type: 'pen', points: Array.from({ length: 16 }, (_, k) => (k % 2 ? y : x) + rnd() * 80), color: '#1e88e5', stroke: 4, layer: 'Markup' };
    if (kind === 1) return { id: tag + i, type: 'rect', x1: x, y1: y, x2: x + 120, y2: y + 80, color: '#e53935', stroke: 4, layer: 'Markup' };
    if (kind === 2) return { id: tag + i, type: 'text', x, y, text: 'Note ' + i, w: 300, size: 30, color: '#000000', stroke: 2, layer: 'Markup' };
    return { id: tag + i, type: 'arrow', x1: x, y1: y, x2: x + 200, y2: y + 60, color: '#43a047', stroke: 4, layer: 'Markup' };
  });
  for (const tag of ['a', 'b']) {
    const blob = await new Promise((r) => whiteSheet(W, H).toBlob(r, 'image/png'));
    await maybeLoad(new File([blob], tag + '.png', { type: 'image/png' }));
    state.pages = { 1: marks(tag) };
    drawAnnotations();
  }
  const frame = () => new Promise((r) => requestAnimationFrame(() => setTimeout(r, 0)));
  const times = [];
  for (let i = 0; i < runs; i++) {
    await frame();
    const t = performance.now();
    await switchTab(activeTab === 0 ? 1 : 0);
    await frame();
    times.push(performance.now() - t);
  }
  return times.sort((a, b) => a - b)[times.length >> 1];
}

const server = await startServer();
const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', headless: true, args: ['--no-sandbox', '--disable-gpu'] });
try {
  console.log(`bench/tab-switch: ${os.cpus().length} cores, load ${os.loadavg()[0].toFixed(1)}; two tabs of ${N} marks; median of ${RUNS} switches`);
  const context = await browser.newContext({ viewport: { width: 1400, height: 900 } });
  const page = await context.newPage();
  await page.goto(`http://127.0.0.1:${server.address().port}/index.html`);
  const ms = await page.evaluate(measure, { n: N, runs: RUNS });
  console.log(`  switch to the first full paint ${ms.toFixed(1)} ms (target 100 ms: ${ms <= 100 ? 'met' : 'MISSED'})`);
  await context.close();
} finally {
  await browser.close();
  server.close();
}
