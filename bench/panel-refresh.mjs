// The refreshes that run with every repaint of the markup: the properties panel, the shape style
// bar and the shade button, while a selected mark is dragged on a page of 10 000 marks (its
// position changes between refreshes, as in a drag). Target: at most 1 ms (median) in headless
// Chromium.
import os from 'node:os';
import { chromium } from 'playwright-core';
import { startServer } from '../scripts/serve.mjs';

const server = await startServer();
const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', headless: true, args: ['--no-sandbox', '--disable-gpu'] });
try {
  const page = await browser.newPage({ viewport: { width: 1400, height: 900 } });
  await page.goto(`http://127.0.0.1:${server.address().port}/index.html`);
  const results = await page.evaluate(async () => {
    const c = document.createElement('canvas');
    c.width = 4000;
    c.height = 3000;
    const blob = await new Promise((r) => c.toBlob(r, 'image/png'));
    await loadFileObj(new File([blob], 'sheet.png', { type: 'image/png' }));
    state.layers.push({ name: 'Review', visible: true });

    let seed = 7;
    const rnd = () => { seed = (seed * 16807) % 2147483647; return seed / 2147483647; };
    const list = pageAnns();
    for (let i = 0; i < 10000; i++) {
      const x = rnd() * 3800, y = rnd() * 2900;
      list.push(i % 2
        ? { id: `b${i}`, type: 'rect', color: '#e53935', stroke: 4, x1: x, y1: y, x2: x + 80, y2: y + 50, layer: 'Markup', hatch: 'diag' }
        : { id: `b${i}`, type: 'text', color: '#1e88e5', stroke: 2, x, y, size: 24, text: 'Note', layer: 'Markup' });
    }
    setPropsOpen(true);

    const refresh = () => {
      syncEllipseShadeBtn();
      syncShapeStyleBar();
      renderProps();
    };
    // The clock is coarse in a page, so each sample times a run of refreshes.
    const RUN = 50;
    const measure = (select, step) => {
      select();
      refresh();
      for (let i = 0; i < 30; i++) { step(i); refresh(); }
      const times = [];
      for (let k = 0; k < 40; k++) {
        const t0 = performance.now();
        for (let i = 0; i < RUN; i++) { step(i); refresh(); }
        times.push((performance.now() - t0) / RUN);
      }
      times.sort((a, b) => a - b);
      return { median: times[times.length >> 1], worst: times[times.length - 1] };
    };
    const rect = list[1];
    const note = list[2];
    return {
      'rectangle being dragged': measure(() => { state.selected = rect; state.multi = []; }, (i) => translateAnn(rect, i % 2 ? 1 : -1, 0)),
      'text note being dragged': measure(() => { state.selected = note; state.multi = []; }, (i) => translateAnn(note, 0, i % 2 ? 1 : -1)),
      'two marks being dragged': measure(() => { state.selected = null; state.multi = [rect, note]; }, (i) => translateAnn(rect, i % 2 ? 1 : -1, 0)),
      'nothing selected': measure(() => { state.selected = null; state.multi = []; }, () => {}),
    };
  });
  for (const [name, r] of Object.entries(results)) {
    console.log(`panel and style bar refresh, 10 000 marks, ${name}: median ${r.median.toFixed(3)} ms, slowest run ${r.worst.toFixed(3)} ms `
      + `(target ≤ 1 ms; ${os.cpus().length} cores)`);
  }
} finally {
  await browser.close();
  server.close();
}
