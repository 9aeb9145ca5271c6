// The page in headless Chromium for a benchmark, and the median of repeated runs.
import { chromium } from 'playwright-core';
import { startServer } from '../scripts/serve.mjs';

export const median = (xs) => xs.slice().sort((a, b) => a - b)[Math.floor(xs.length / 2)];

// Runs fn(page) with the page loaded; closes the browser and the server afterwards.
export async function withPage(fn) {
  const server = await startServer();
  const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', headless: true, args: ['--no-sandbox', '--disable-gpu'] });
  try {
    const page = await (await browser.newContext()).newPage();
    page.on('pageerror', (e) => { throw e; });
    await page.goto(`http://127.0.0.1:${server.address().port}/index.html`);
    return await fn(page);
  } finally {
    await browser.close();
    server.close();
  }
}
