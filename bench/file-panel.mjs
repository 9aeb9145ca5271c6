// The file panel with a folder of 2 000 files (pictures and PDFs taking turns), chosen through the
// folder input in headless Chromium: how long until the list is drawn, how long until every item in
// view shows its thumbnail, and how many thumbnails were made for that. Side by side, the same for a
// folder of 20 files: the first screen should cost the same whatever the folder's size.
// Target: first screen of thumbnails within 1 s.
import { rmSync } from 'node:fs';
import { dirname } from 'node:path';
import { chromium } from 'playwright-core';
import { startServer } from '../scripts/serve.mjs';
import { bigFolder } from '../tests/page/folder-fixture.mjs';
import { median } from './page-bench.mjs';

const RUNS = 3;
const server = await startServer();
const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', headless: true, args: ['--no-sandbox', '--disable-gpu'] });
const folders = { 2000: bigFolder(2000), 20: bigFolder(20) };

// One run on a fresh page: milliseconds from the folder input's change to the list, and to the last
// thumbnail in view; the thumbnails made by then.
async function once(dir) {
  const context = await browser.newContext({ viewport: { width: 1400, height: 900 } });
  try {
    const page = await context.newPage();
    await page.goto(`http://127.0.0.1:${server.address().port}/index.html`);
    await page.evaluate(() => {
      window.showDirectoryPicker = undefined;
      $('btnFiles').click();
      window.timing = new Promise((resolve) => {
        $('folderInput').addEventListener('change', () => {
          const start = performance.now();
          let listed = 0;
          const inView = () => {
            const box = $('fileList').getBoundingClientRect();
            return [...document.querySelectorAll('#fileList .fi-thumb')].filter((t) => {
              const r = t.getBoundingClientRect();
              return r.bottom > box.top && r.top < box.bottom;
            });
          };
          const shown = (t) => {
            const img = t.querySelector('img');
            return img && img.complete && img.naturalWidth > 0;
          };
          const watch = () => {
            const now = performance.now();
            if (!listed && document.querySelector('#fileList .file-item')) listed = now - start;
            const view = listed ? inView() : [];
            if (view.length && view.every(shown)) {
              resolve({ listed, screen: now - start, made: document.querySelectorAll('#fileList .fi-thumb img').length, inView: view.length });
            } else {
              requestAnimationFrame(watch);
            }
          };
          watch();
        }, { capture: true });
      });
    });
    const [chooser] = await Promise.all([page.waitForEvent('filechooser'), page.click('#btnFolder')]);
    await chooser.setFiles(dir);
    return await page.evaluate(() => window.timing);
  } finally {
    await context.close();
  }
}

try {
  const results = {};
  for (let i = 0; i < RUNS; i++) {
    for (const [n, dir] of Object.entries(folders)) (results[n] ??= []).push(await once(dir));
  }
  const figure = (n, key) => median(results[n].map((r) => r[key]));
  for (const n of Object.keys(folders)) {
    console.log(`file panel, ${n} files: listed in ${figure(n, 'listed').toFixed(0)} ms, first screen of thumbnails (${figure(n, 'inView')} in view) in ${figure(n, 'screen').toFixed(0)} ms, ${figure(n, 'made')} thumbnails made`);
  }
  const screen = figure(2000, 'screen');
  console.log(`file panel: first screen 2000 files / 20 files = ${(screen / figure(20, 'screen')).toFixed(2)}; target ≤ 1000 ms: ${screen <= 1000 ? 'met' : 'MISSED'}`);
} finally {
  await browser.close();
  server.close();
  for (const dir of Object.values(folders)) rmSync(dirname(dir), { recursive: true, force: true });
}
