import { test } from 'node:test';
import assert from 'node:assert/strict';
import { pageSession } from './harness.mjs';

const session = pageSession();

// What the dialog shows right now, or null when hidden.
const showing = (page) => page.evaluate(() => {
  if (!document.getElementById('askModal').classList.contains('show')) return null;
  const input = document.getElementById('askInput');
  return {
    title: document.getElementById('askTitle').textContent,
    hint: document.getElementById('askHint').hidden ? null : document.getElementById('askHint').textContent,
    input: input.hidden ? null : input.value,
    buttons: [...document.querySelectorAll('#askRow button')].map((b) => `${b.className}:${b.textContent}`),
  };
});

// Records every key that gets past the dialog to the page's own listeners.
const watchPageKeys = () => {
  window.leaked = [];
  window.addEventListener('keydown', (e) => window.leaked.push(e.key));
  document.addEventListener('keydown', (e) => window.leaked.push(e.key), true);
};

const focusIsInput = (page) => page.waitForFunction(() => document.activeElement?.id === 'askInput');

test('text questions asked together are shown one after the other, each with its own title and preset', async () => {
  const page = await session.open();
  await page.evaluate(watchPageKeys);
  await page.evaluate(() => {
    window.answers = [];
    askText('First', 'Type a name', 'alpha').then((v) => answers.push(v));
    askText('Second', '', 'beta').then((v) => answers.push(v));
  });
  assert.deepEqual(await showing(page), { title: 'First', hint: 'Type a name', input: 'alpha', buttons: ['cancel:Cancel', 'ok:OK'] });
  await focusIsInput(page);
  await page.keyboard.type('  typed ');
  await page.keyboard.press('Enter');
  assert.deepEqual(await showing(page), { title: 'Second', hint: null, input: 'beta', buttons: ['cancel:Cancel', 'ok:OK'] });
  await focusIsInput(page);
  await page.keyboard.press('Escape');
  assert.equal(await showing(page), null);
  assert.deepEqual(await page.evaluate(() => [answers, leaked]), [['  typed ', null], []]);
});

test('the buttons answer, Enter on an empty box answers an empty text, the backdrop does nothing', async () => {
  const page = await session.open();
  const ask = (preset) => page.evaluate((p) => { window.answer = undefined; askText('Q', '', p).then((v) => { window.answer = v; }); }, preset);
  const answered = () => page.waitForFunction(() => window.answer !== undefined).then(() => page.evaluate(() => window.answer));

  await ask('keep');
  // Over the start screen and over any other open dialog.
  const onTop = await page.evaluate(() => {
    document.getElementById('aboutModal').classList.add('show');
    const modal = document.getElementById('askModal');
    const r = modal.firstElementChild.getBoundingClientRect();
    return modal.contains(document.elementFromPoint(r.x + r.width / 2, r.y + r.height / 2));
  });
  assert.ok(onTop);
  await page.mouse.click(5, 5); // the dimmed backdrop
  assert.equal((await showing(page))?.title, 'Q');
  await page.click('#askRow button.ok');
  assert.equal(await answered(), 'keep');

  await ask('');
  await page.click('#askRow button.cancel');
  assert.equal(await answered(), null);

  await ask('');
  await focusIsInput(page);
  await page.keyboard.press('Enter');
  assert.equal(await answered(), '');
});

test('a choice holds the keyboard: Escape answers the first key even from a focused toolbar button', async () => {
  const page = await session.open();
  await page.evaluate(watchPageKeys);
  await page.evaluate(() => {
    const opener = document.createElement('button');
    opener.id = 'opener';
    document.body.prepend(opener);
    opener.focus();
    window.answers = [];
    askChoice('Remove all markup?', 'This clears 3 marks.', [
      { key: 'no', label: 'Cancel' },
      { key: 'yes', label: 'Remove all', kind: 'danger' },
    ]).then((v) => answers.push(v));
    askChoice('Update', '', [{ key: 'later', label: 'Not now' }]).then((v) => answers.push(v));
  });
  assert.deepEqual(await showing(page), {
    title: 'Remove all markup?', hint: 'This clears 3 marks.', input: null, buttons: ['cancel:Cancel', 'danger:Remove all'],
  });
  assert.ok(await page.evaluate(() => document.getElementById('askModal').contains(document.activeElement)));
  for (const key of ['Enter', 'v', 'Delete']) await page.keyboard.press(key);
  assert.equal((await showing(page))?.title, 'Remove all markup?', 'Enter chooses nothing');
  await page.keyboard.press('Escape');
  assert.deepEqual(await showing(page), { title: 'Update', hint: null, input: null, buttons: ['cancel:Not now'] });
  await page.keyboard.press('Escape');
  assert.equal(await showing(page), null);
  assert.deepEqual(await page.evaluate(() => [answers, leaked]), [['no', 'later'], []]);

  // Once answered, keys reach the page again.
  await page.keyboard.press('v');
  assert.deepEqual(await page.evaluate(() => leaked), ['v', 'v']);
});

test('a question still shows after an earlier flow in the queue failed', async () => {
  const page = await session.open();
  const failed = await page.evaluate(() => {
    const broken = askQueue(() => Promise.reject(new Error('offer failed')));
    const thrown = askQueue(() => { throw new Error('sync failure'); });
    window.answer = undefined;
    askChoice('Still asked', '', [{ key: 'ok', label: 'OK', kind: 'ok' }]).then((v) => { window.answer = v; });
    return Promise.allSettled([broken, thrown]).then((r) => r.map((x) => x.status));
  });
  assert.deepEqual(failed, ['rejected', 'rejected']);
  await page.click('#askRow button.ok');
  assert.equal(await page.evaluate(() => window.answer), 'ok');
});

test('Tab keeps the focus inside the dialog, so no key reaches the toolbar behind it', async () => {
  const page = await session.open();
  await page.evaluate(() => {
    window.answers = [];
    window.clickedBehind = [];
    document.addEventListener('click', (e) => {
      if (!document.getElementById('askModal').contains(e.target)) clickedBehind.push(e.target.outerHTML.slice(0, 40));
    }, true);
    document.querySelector('.tool[data-tool="select"]').focus();
    askChoice('Remove all markup?', '', [
      { key: 'no', label: 'Cancel' },
      { key: 'yes', label: 'Remove all', kind: 'danger' },
    ]).then((v) => answers.push(v));
  });
  const focusInside = () => page.evaluate(() => document.getElementById('askModal').contains(document.activeElement));
  for (const key of ['Tab', 'Tab', 'Tab', 'Shift+Tab', 'Shift+Tab', 'Shift+Tab']) {
    await page.keyboard.press(key);
    assert.ok(await focusInside(), 'a choice keeps the focus');
  }
  assert.equal(await page.evaluate(() => document.activeElement.textContent), 'Remove all');
  await page.keyboard.press('Enter');
  assert.deepEqual(await page.evaluate(() => answers), [], 'Enter on a focused button chooses nothing');
  await page.keyboard.press('Escape');

  await page.evaluate(() => { askText('Name', '', 'x').then((v) => answers.push(v)); });
  await focusIsInput(page);
  for (const key of ['Tab', 'Tab', 'Tab', 'Shift+Tab']) {
    await page.keyboard.press(key);
    assert.ok(await focusInside(), 'a text question keeps the focus');
  }
  await page.keyboard.press('Space'); // on the dialog's own button: an answer, not a toolbar click
  assert.deepEqual(await page.evaluate(() => [answers.length, clickedBehind]), [2, []]);
});
