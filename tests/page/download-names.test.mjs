import { test } from 'node:test';
import assert from 'node:assert/strict';
import { pageSession } from './harness.mjs';

const session = pageSession();

test('baseName and docTitle build names from the document', async () => {
  const page = await session.open();
  const cases = [
    // [document name, details title, baseName, docTitle]
    ['plan.pdf', undefined, 'plan', 'plan'],
    ['Canvas.zentrel', undefined, 'Canvas', 'Canvas'],
    ['site.photo.jpg', '', 'site.photo', 'site.photo'],
    ['README', '   ', 'README', 'README'],
    ['plan.pdf', '  Level 2 — East  ', 'plan', 'Level 2 — East'],
  ];
  const got = await page.evaluate((rows) => rows.map(([name, title]) => {
    state.doc = { name, info: title === undefined ? null : { title, number: '', rev: '' } };
    return [baseName(), docTitle()];
  }), cases);
  assert.deepEqual(got, cases.map(([, , base, title]) => [base, title]));
  assert.equal(await page.evaluate(() => { state.doc = null; return docTitle(); }), 'Drawing');
});

test('downloadBlob hands each file to the browser as its own download', async () => {
  const page = await session.open();
  const seen = [];
  page.on('download', (d) => seen.push(d));
  await page.evaluate(() => {
    downloadBlob(new Blob(['first'], { type: 'text/plain' }), 'one.txt');
    downloadBlob(new Blob(['second'], { type: 'text/plain' }), 'two.zentrel');
  });
  await page.waitForFunction(() => document.querySelectorAll('a[download]').length === 0);
  await new Promise((r) => setTimeout(r, 200));
  assert.equal(seen.length, 2);
  const files = await Promise.all(seen.map(async (d) => {
    const chunks = [];
    for await (const c of await d.createReadStream()) chunks.push(c);
    return [d.suggestedFilename(), Buffer.concat(chunks).toString()];
  }));
  assert.deepEqual(files.sort(), [['one.txt', 'first'], ['two.zentrel', 'second']]);
});
