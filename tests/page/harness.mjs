// One browser and one local server per test file; each test opens fresh pages. A page error, a
// console error or a content-security-policy violation fails the test that opened the page.
import { before, after, afterEach } from 'node:test';
import assert from 'node:assert/strict';
import { chromium } from 'playwright-core';
import { startServer } from '../../scripts/serve.mjs';

const LAUNCH_ARGS = [
  '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
  '--disable-component-update', '--disable-sync', '--disable-dev-shm-usage',
];

// Reports CSP violations through the console so that the same listener catches them.
const REPORT_CSP = () => {
  document.addEventListener('securitypolicyviolation', (e) => {
    console.error(`CSP violation: ${e.violatedDirective} ${e.blockedURI}`);
  });
};

export function pageSession({ extraRoutes = {} } = {}) {
  const s = { browser: null, server: null, base: '', opened: [] };

  before(async () => {
    s.server = await startServer({ extraRoutes });
    s.base = `http://127.0.0.1:${s.server.address().port}`;
    s.browser = await chromium.launch({ executablePath: '/usr/bin/chromium', headless: true, args: LAUNCH_ARGS });
  });

  after(async () => {
    await s.browser?.close();
    await new Promise((r) => (s.server ? s.server.close(r) : r()));
  });

  afterEach(async () => {
    const opened = s.opened.splice(0);
    for (const { context, errors, allow } of opened) {
      await context.close();
      const unexpected = errors.filter((e) => !allow.some((re) => re.test(e)));
      assert.deepEqual(unexpected, [], 'the page reported errors');
    }
  });

  // Opens a page in a fresh context (fresh storage). allowErrors: regexes of expected error texts;
  // locale: the browser's language and number formats (e.g. 'de-DE' writes decimal commas);
  // init: [function, argument] run in the page before its own scripts (a stand-in host object, say).
  s.open = async ({ path = '/index.html', allowErrors = [], viewport = { width: 1400, height: 900 }, ready = true, locale, init } = {}) => {
    const context = await s.browser.newContext({ viewport, acceptDownloads: true, ...(locale && { locale }) });
    // Generous time-outs: a loaded machine can take long to parse pdf.js, and a slow step is no fault.
    context.setDefaultTimeout(60000);
    context.setDefaultNavigationTimeout(120000);
    const page = await context.newPage();
    const errors = [];
    page.on('pageerror', (e) => errors.push(`pageerror: ${e.message}`));
    page.on('console', (m) => { if (m.type() === 'error') errors.push(`console: ${m.text()}`); });
    await page.addInitScript(REPORT_CSP);
    if (init) await page.addInitScript(...init);
    s.opened.push({ context, errors, allow: allowErrors });
    await page.goto(s.base + path);
    if (ready) await page.waitForFunction(() => document.readyState === 'complete');
    page.errors = errors;
    return page;
  };

  return s;
}
