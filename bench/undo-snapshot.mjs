// The undo history serialises the whole document before every edit and keeps 100 entries. This
// measures one step (snapshot) and the memory the full history holds, for documents of growing
// size built from the shared fixture's marks, in headless Chromium.
import { readFileSync } from 'node:fs';
import { cpus } from 'node:os';
import { chromium } from 'playwright-core';
import { startServer } from '../scripts/serve.mjs';

const fixture = JSON.parse(readFileSync(new URL('../tests/fixtures/marks.json', import.meta.url), 'utf8'));
const SIZES = [1000, 5000, 10000];

const server = await startServer();
const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', headless: true, args: ['--no-sandbox'] });
try {
  const page = await browser.newPage();
  await page.goto(`http://127.0.0.1:${server.address().port}/index.html`);
  console.log(`undo snapshot: ${cpus().length} cores; median of 30 steps; pages of 1000 marks`);
  for (const n of SIZES) {
    const r = await page.evaluate(([marks, n]) => {
      state.pages = {};
      for (let i = 0; i < n; i++) {
        const page = 1 + Math.floor(i / 1000);
        (state.pages[page] ||= []).push({ ...structuredClone(marks[i % marks.length]), id: `m${i}` });
      }
      state.undoStack.length = 0;
      const times = [];
      for (let k = 0; k < 30; k++) {
        const t0 = performance.now();
        snapshot();
        times.push(performance.now() - t0);
      }
      times.sort((a, b) => a - b);
      const entry = state.undoStack[0].length;
      const t0 = performance.now();
      undo();
      const undoMs = performance.now() - t0;
      return { median: times[15], entry, undoMs };
    }, [fixture.marks, n]);
    // In characters: a string holding any character beyond Latin-1 takes two bytes each.
    const historyMb = (r.entry * 100) / 1e6;
    console.log(`${String(n).padStart(6)} marks: snapshot ${r.median.toFixed(2)} ms, undo ${r.undoMs.toFixed(2)} ms, `
      + `entry ${(r.entry / 1e3).toFixed(0)} k chars, 100 entries ${historyMb.toFixed(1)} M chars`);
  }
} finally {
  await browser.close();
  server.close();
}
