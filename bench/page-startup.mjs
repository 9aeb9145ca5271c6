// Start-up of the page in the browser, side by side with its baseline in one run: from launching
// headless Chromium to the first frame painted once the whole start-up sequence has run (the
// crash-recovery offer included), against the same browser launched onto an empty page.
// Target: at most 1.3 x. The time from navigation to that frame is shown too: the browser's own
// launch, which both sides share, varies more than the page costs on a loaded machine.
// The desktop program's start-up is measured by bench/host.mjs.
import os from 'node:os';
import { chromium } from 'playwright-core';
import { startServer } from '../scripts/serve.mjs';
import { median } from './page-bench.mjs';

const RUNS = 7;
const TARGET = 1.3;
const BARE = '/bare.html';

// Runs in the page: resolves at the first frame after the page says it is ready, with the time
// since navigation began.
const firstFrameWhenReady = (ours) => new Promise((resolve) => {
  const ready = () => !ours || (typeof recoverState !== 'undefined' && recoverState === 'ready');
  const check = () => (ready() ? requestAnimationFrame(() => resolve(performance.now())) : setTimeout(check, 2));
  check();
});

async function startUp(base, path, ours) {
  const t0 = performance.now();
  const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', headless: true, args: ['--no-sandbox', '--disable-gpu'] });
  try {
    const page = await (await browser.newContext({ viewport: { width: 1400, height: 900 } })).newPage();
    const errors = [];
    page.on('pageerror', (e) => errors.push(e.message));
    await page.goto(base + path);
    const inPage = await page.evaluate(firstFrameWhenReady, ours);
    if (errors.length) throw new Error('the page failed: ' + errors.join('; '));
    return { whole: performance.now() - t0, inPage };
  } finally {
    await browser.close();
  }
}

const server = await startServer({ extraRoutes: { [BARE]: { type: 'text/html; charset=utf-8', body: '<!DOCTYPE html><title>empty</title>' } } });
try {
  const base = `http://127.0.0.1:${server.address().port}`;
  console.log(`bench/page-startup: ${os.cpus().length} cores, load ${os.loadavg()[0].toFixed(1)}; median of ${RUNS} start-ups each`);
  const ours = [], bare = [];
  for (let i = 0; i < RUNS; i++) {
    bare.push(await startUp(base, BARE, false));
    ours.push(await startUp(base, '/index.html', true));
  }
  const of = (runs, key) => median(runs.map((r) => r[key]));
  const ratio = of(ours, 'whole') / of(bare, 'whole');
  console.log(`  launch to a ready page ${of(ours, 'whole').toFixed(0)} ms against an empty page ${of(bare, 'whole').toFixed(0)} ms = `
    + `${ratio.toFixed(2)} x (target at most ${TARGET} x: ${ratio <= TARGET ? 'met' : 'MISSED'})`);
  console.log(`  of which navigation to the ready frame ${of(ours, 'inPage').toFixed(0)} ms against ${of(bare, 'inPage').toFixed(0)} ms`);
} finally {
  server.close();
}
