import { test } from 'node:test';
import assert from 'node:assert/strict';
import { pageSession } from './harness.mjs';

const session = pageSession();

test('the identity is written into the title, icon, status-bar chip and About box', async () => {
  const page = await session.open();
  const got = await page.evaluate(async () => {
    const img = (id) => document.getElementById(id);
    await Promise.all(['brandLogo', 'aboutLogo'].map((id) => img(id).decode()));
    return {
      title: document.title,
      icon: document.getElementById('favicon').href === LOGO_MARK,
      chipLogo: img('brandLogo').src === LOGO_MARK,
      aboutLogo: img('aboutLogo').src === LOGO_FULL,
      mark: [img('brandLogo').naturalWidth, img('brandLogo').naturalHeight],
      full: [img('aboutLogo').naturalWidth, img('aboutLogo').naturalHeight],
      pngs: [LOGO_MARK, LOGO_FULL].every((u) => u.startsWith('data:image/png;base64,')),
      chipSize: [img('brandLogo').width, img('brandLogo').height],
      chip: document.getElementById('brandChip').textContent,
    };
  });
  assert.deepEqual(got, {
    title: 'Zentrel Markup', icon: true, chipLogo: true, aboutLogo: true, pngs: true,
    mark: [385, 377], full: [1287, 687], chipSize: [15, 15], chip: 'Zentrel\u00a0Markupv2.9.2',
  });
});

test('the chip opens the About box, Close hides it, and a contact is shown only when set', async () => {
  const page = await session.open();
  const about = () => page.evaluate(() => ({
    shown: document.getElementById('aboutModal').checkVisibility(),
    texts: ['aboutName', 'aboutVer', 'aboutTagline', 'aboutFamily', 'aboutCopy']
      .map((id) => document.getElementById(id).textContent),
  }));
  assert.equal((await about()).shown, false);
  await page.click('#brandChip');
  assert.deepEqual(await about(), {
    shown: true,
    texts: [
      'Zentrel Markup',
      'Version 2.9.2 · TZQ Zentrel',
      'Mark up drawings, photos and PDFs — clouds, dimensions, callouts and numbered comments — then issue them for review.',
      'Part of the Zentrel toolset — practical software for engineers, architects and construction professionals.',
      '© 2026 TZQ Zentrel',
    ],
  });
  await page.click('#aboutClose');
  assert.equal((await about()).shown, false);

  // A contact text arrives as text, never as markup.
  const family = await page.evaluate(() => {
    PRODUCT.contact = '<img src=x> help@example.com';
    applyBranding();
    const el = document.getElementById('aboutFamily');
    return { text: el.textContent, children: el.children.length };
  });
  assert.equal(family.children, 0);
  assert.ok(family.text.endsWith('professionals.  ·  <img src=x> help@example.com'), family.text);
});
