import { test } from 'node:test';
import assert from 'node:assert/strict';
import { pageSession } from './harness.mjs';

const session = pageSession();

test('the page loads under the production policy and an inline script is refused', async () => {
  const page = await session.open({ allowErrors: [/CSP violation: script-src/, /violates the following Content Security Policy/] });
  assert.match(await page.title(), /Zentrel Markup/);
  const ran = await page.evaluate(() => new Promise((resolve) => {
    window.inlineRan = false;
    const s = document.createElement('script');
    s.textContent = 'window.inlineRan = true';
    document.addEventListener('securitypolicyviolation', () => resolve(window.inlineRan), { once: true });
    document.body.append(s);
  }));
  assert.equal(ran, false);
});
