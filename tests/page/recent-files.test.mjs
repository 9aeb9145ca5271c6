import { test } from 'node:test';
import assert from 'node:assert/strict';
import { pageSession } from './harness.mjs';

const session = pageSession();

const stored = (page) => page.evaluate(() => JSON.parse(localStorage.getItem('recentFiles')));
const buttons = (page) => page.$$eval('#dzRecent button', (bs) => bs.map((b) => [b.textContent, b.title]));

test('the list keeps eight paths, newest first, each once; the start screen shows six', async () => {
  const page = await session.open();
  await page.evaluate(() => {
    window.zentrelOpenPath = async () => true;
    for (let i = 1; i <= 9; i++) rememberRecent('C:\\jobs\\plan' + i + '.pdf', 'plan' + i + '.pdf');
    for (let i = 0; i < 9; i++) rememberRecent('/home/me/Site.ZENTREL', 'Site.ZENTREL');
    rememberRecent('/home/me/site.zentrel');
    rememberRecent('');
  });
  const list = await stored(page);
  assert.deepEqual(list.map((e) => e.path), [
    '/home/me/site.zentrel', '/home/me/Site.ZENTREL',
    'C:\\jobs\\plan9.pdf', 'C:\\jobs\\plan8.pdf', 'C:\\jobs\\plan7.pdf', 'C:\\jobs\\plan6.pdf', 'C:\\jobs\\plan5.pdf',
    'C:\\jobs\\plan4.pdf',
  ]);
  assert.equal(list[0].name, 'site.zentrel', 'the name defaults to the last part of the path');
  assert.ok(list.every((e) => typeof e.at === 'number' && e.at > 0));
  assert.equal(await page.textContent('#dzRecent .dz-or'), 'or pick up where you left off');
  assert.deepEqual(await buttons(page), [
    ['site', '/home/me/site.zentrel'], ['Site', '/home/me/Site.ZENTREL'],
    ['plan9.pdf', 'C:\\jobs\\plan9.pdf'], ['plan8.pdf', 'C:\\jobs\\plan8.pdf'],
    ['plan7.pdf', 'C:\\jobs\\plan7.pdf'], ['plan6.pdf', 'C:\\jobs\\plan6.pdf'],
  ]);
});

test('names are shown as text; the list survives a reload; without the desktop it is hidden', async () => {
  const page = await session.open();
  await page.evaluate(() => {
    localStorage.setItem('recentFiles', 'not json');
    rememberRecent('/tmp/<b>x</b>.zentrel', '<img src=x onerror=alert(1)>.zentrel');
  });
  assert.equal(await page.isHidden('#dzRecent'), true, 'the browser build lists nothing');
  await page.reload();
  await page.evaluate(() => {
    window.zentrelOpenPath = async () => true;
    renderRecent();
  });
  assert.deepEqual(await buttons(page), [['<img src=x onerror=alert(1)>', '/tmp/<b>x</b>.zentrel']]);
  assert.equal(await page.$$eval('#dzRecent img, #dzRecent b', (els) => els.length), 0);
});

test('a click opens the path and not the Open dialog; a failed open says so and keeps the entry', async () => {
  const page = await session.open();
  await page.evaluate(() => {
    window.opened = [];
    window.boxClicks = 0;
    $('dzBox').addEventListener('click', () => boxClicks++);
    window.zentrelOpenPath = async (path) => {
      opened.push(path);
      if (path.includes('gone')) throw new Error('Could not read');
      return true;
    };
    rememberRecent('/a/here.pdf');
    rememberRecent('/a/gone.zentrel');
  });
  await page.click('#dzRecent button[title="/a/here.pdf"]');
  await page.click('#dzRecent button[title="/a/gone.zentrel"]');
  await page.waitForFunction(() => $('toast').textContent === 'That file has moved or been deleted');
  assert.deepEqual(await page.evaluate(() => [opened, boxClicks]), [['/a/here.pdf', '/a/gone.zentrel'], 0]);
  assert.deepEqual((await stored(page)).map((e) => e.path), ['/a/gone.zentrel', '/a/here.pdf']);
});
