// The manual page (help.html): its index by heading, search, topic pages, the address fragment, Escape
// and the version line.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { pageSession } from './harness.mjs';

const session = pageSession();

const index = (page) => page.evaluate(() => ({
  sections: [...document.querySelectorAll('#index section')].map((s) => ({
    heading: s.querySelector('h2').textContent,
    blurb: s.querySelector('.blurb')?.textContent ?? null,
    cards: [...s.querySelectorAll('.card')].map((c) => c.dataset.topic),
  })),
  none: !document.getElementById('none').hidden,
  indexShown: !document.getElementById('index').hidden,
  topic: document.getElementById('topic').hidden ? null : document.querySelector('#topic h2').textContent,
}));

const topicSections = (page) => page.$$eval('#topic h3', (hs) => hs.map((h) => h.textContent));

test('the index shows seven headings with blurbs and 23 cards; a search filters by one phrase', async () => {
  const page = await session.open({ path: '/help.html' });
  assert.equal(await page.evaluate(() => document.activeElement.id), 'q');
  assert.equal(await page.textContent('#ver'), '');
  for (const text of ['', '   ']) {
    await page.fill('#q', text);
    const all = await index(page);
    assert.deepEqual(all.sections.map((s) => s.heading), ['Getting started', 'Marking up', 'Measuring', 'Reviewing',
      'Changing what you have drawn', 'Saving and issuing', 'The application']);
    assert.ok(all.sections.every((s) => s.blurb));
    assert.equal(all.sections.flatMap((s) => s.cards).length, 23);
    assert.equal(all.none, false);
  }

  await page.fill('#q', 'snip');
  const snip = await index(page);
  assert.ok(snip.sections.length > 0 && snip.sections.every((s) => s.blurb === null));
  assert.ok(snip.sections.flatMap((s) => s.cards).includes('snip'));
  assert.ok(snip.sections.flatMap((s) => s.cards).length < 23);

  // Steps and chips are searched; the whole text is one phrase.
  await page.fill('#q', 'CTRL+G');
  assert.ok((await index(page)).sections.flatMap((s) => s.cards).includes('group'));
  await page.fill('#q', 'comment schedule');
  const phrase = (await index(page)).sections.flatMap((s) => s.cards);
  assert.ok(phrase.includes('pins'));
  await page.fill('#q', 'schedule comment');
  assert.deepEqual(await index(page), { sections: [], none: true, indexShown: true, topic: null });
  assert.equal(await page.textContent('#none'), 'Nothing matches that. Try a different word.');
});

test('a card opens its topic with its sections in order; back and Escape return to the index as it was', async () => {
  const page = await session.open({ path: '/help.html' });
  await page.fill('#q', 'group');
  await page.click('.card[data-topic="group"]');
  assert.equal((await index(page)).topic, 'Grouping items together');
  assert.deepEqual(await topicSections(page), ['How it works', 'The process', 'How to do it', 'What it looks like']);
  assert.equal(await page.evaluate(() => location.hash), '#group');

  await page.click('#topic .back');
  const back = await index(page);
  assert.equal(back.topic, null);
  assert.equal(await page.evaluate(() => location.hash), '');
  assert.equal(await page.inputValue('#q'), 'group');

  await page.click('.card[data-topic="group"]');
  await page.keyboard.press('Escape');
  assert.deepEqual(await index(page), back, 'Escape on a topic keeps the search');
  await page.keyboard.press('Escape');
  assert.equal(await page.inputValue('#q'), '');
  assert.equal((await index(page)).sections.flatMap((s) => s.cards).length, 23);

  // Pictures come last; a topic without a process or pictures shows neither section.
  await page.click('.card[data-topic="pins"]');
  assert.deepEqual(await topicSections(page), ['How it works', 'The process', 'How to do it', 'What it looks like']);
  assert.deepEqual(await page.$eval('#topic figure', (f) => [f.querySelector('img').getAttribute('src'), f.querySelector('img').alt,
    f.querySelector('figcaption').textContent]), ['help-shots/pins.png',
    'Comment pins with their comments shown on the drawing. Red is open, green is closed.',
    'Comment pins with their comments shown on the drawing. Red is open, green is closed.']);
  await page.keyboard.press('Escape');
  await page.click('.card[data-topic="style"]');
  assert.deepEqual(await topicSections(page), ['How it works', 'How to do it']);
});

test('the address fragment opens its topic at start; an unknown one leaves the index', async () => {
  const page = await session.open({ path: '/help.html#group' });
  assert.equal((await index(page)).topic, 'Grouping items together');
  const other = await session.open({ path: '/help.html#no-such-topic' });
  const got = await index(other);
  assert.equal(got.topic, null);
  assert.equal(got.sections.flatMap((s) => s.cards).length, 23);
});

test('the version line shows the host\'s version, and every picture loads at its size', async () => {
  const page = await session.open({ path: '/help.html', ready: false });
  await page.close();
  const context = page.context();
  await context.addInitScript(() => { window.zentrelHost = { version: '2.9.2' }; });
  const withHost = await context.newPage();
  await withHost.goto(page.url());
  await withHost.waitForFunction(() => document.getElementById('ver').textContent !== '');
  assert.equal(await withHost.textContent('#ver'), 'version 2.9.2');

  const sizes = await withHost.evaluate(async () => Promise.all(window.HELP_TOPICS.flatMap((t) => t.shots || [])
    .map((s) => new Promise((resolve) => {
      const img = new Image();
      img.onload = () => resolve([s.src, img.naturalWidth, img.naturalHeight]);
      img.onerror = () => resolve([s.src, 0, 0]);
      img.src = 'help-shots/' + s.src;
    }))));
  assert.deepEqual(Object.fromEntries(sizes.map(([src, w, h]) => [src, `${w}x${h}`])), {
    'draw.png': '680x430', 'shapes.png': '800x640', 'text.png': '760x580', 'zones.png': '860x610',
    'dimensions.png': '800x500', 'areas.png': '1120x520', 'pins.png': '760x470', 'group.png': '760x470',
  });
});
