// The native Open and Save As dialogs of the real program, driven with xdotool on its own X screen.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, writeFileSync, readFileSync, existsSync } from 'node:fs';
import path from 'node:path';
import { DesktopProgram } from './desktop-remote.mjs';

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
let p;

before(async () => { p = await DesktopProgram.start(); });
after(() => p?.stop());

// The dialog has no title of its own; GTK names it after the program, as it does the page's tooltips,
// which the pointer is kept away from.
async function dialog() {
  await p.xdotool('mousemove', 1910, 1070);
  const id = (await p.xdotool('search', '--sync', '--onlyvisible', '--name', '^zentrel_markup$')).toString().trim().split('\n')[0];
  await p.xdotool('windowfocus', '--sync', id);
  return id;
}

async function typeInto(text) {
  await p.xdotool('type', '--delay', '15', text);
  await sleep(600);  // the entry completes names as it goes
}

const drawings = { filterName: 'Drawings, PDFs and projects', extensions: ['zentrel', 'json', 'pdf', 'png', 'jpg', 'jpeg', 'gif', 'bmp', 'webp'] };

test('Open answers the chosen path with its characters intact; the filter offers upper-case extensions', { timeout: 60000 }, async () => {
  const folder = path.join(p.dir, 'drawings');
  mkdirSync(folder);
  const chosen = path.join(folder, 'Plän 📐 Ωmega.PDF');
  writeFileSync(chosen, '%PDF-1.4');
  writeFileSync(path.join(folder, 'notes.txt'), 'not a drawing');
  const answer = p.call('pick_file', drawings);
  await dialog();
  await p.xdotool('key', 'ctrl+l');
  // The location entry completes the folder's only name the filter admits: the PDF, not notes.txt.
  await typeInto(`${folder}/`);
  await p.xdotool('key', 'Return');
  await sleep(500);
  await p.xdotool('key', 'Return');
  assert.deepEqual(await answer, { value: chosen });
});

test('Open cancelled answers null; a call without extensions fails before any dialog', { timeout: 60000 }, async () => {
  const answer = p.call('pick_file', drawings);
  await dialog();
  await p.xdotool('key', 'Escape');
  assert.deepEqual(await answer, { value: null });
  const refused = await p.call('pick_file', { filterName: 'Drawings' });
  assert.match(refused.error, /extensions/);
  await p.xdotool('mousemove', 1910, 1070);
  await sleep(500);
  const shown = await p.xdotool('search', '--onlyvisible', '--name', '^zentrel_markup$').catch(() => '');
  assert.equal(shown.toString().trim(), '', 'no dialog is open');
});

test('Save As writes the bytes under the suggested name\'s last part; saving over it asks first', { timeout: 90000 }, async () => {
  const first = Buffer.from('first version, the longer one');
  const answer = p.call('save_as', { defaultName: '../../elsewhere/plan-annotated.png', filterName: 'PNG image', extensions: ['png'], dataB64: first.toString('base64') });
  await dialog();
  await p.xdotool('key', 'Return');  // the name as suggested, in the folder the dialog starts in
  const saved = path.join(p.dir, 'plan-annotated.png');
  assert.deepEqual(await answer, { value: saved });
  assert.ok(readFileSync(saved).equals(first));
  assert.equal(existsSync(path.join(p.dir, '..', 'elsewhere')), false);

  const second = Buffer.from('second');
  const again = p.call('save_as', { defaultName: 'plan-annotated.png', filterName: 'PNG image', extensions: ['png'], dataB64: second.toString('base64') });
  await dialog();
  await p.xdotool('key', 'Return');
  // The question whether to replace the file: refused first, then accepted.
  await sleep(800);
  await p.xdotool('key', 'Escape');
  await sleep(800);
  assert.ok(readFileSync(saved).equals(first), 'nothing is written while the question is open or after refusing');
  await p.xdotool('key', 'Return');
  await sleep(800);
  await p.xdotool('key', 'Return');
  assert.deepEqual(await again, { value: saved });
  assert.ok(readFileSync(saved).equals(second), 'exactly the new bytes');
});

test('Save As cancelled answers null and writes nothing, also with damaged data', { timeout: 60000 }, async () => {
  const answer = p.call('save_as', { defaultName: 'never.png', filterName: 'PNG image', extensions: ['png'], dataB64: 'QUJDRA' });
  await dialog();
  await p.xdotool('key', 'Escape');
  assert.deepEqual(await answer, { value: null });
  assert.equal(existsSync(path.join(p.dir, 'never.png')), false);
});

test('a window grab never takes a window of this program, its dialogs included', { timeout: 60000 }, async () => {
  const answer = p.call('pick_file', drawings);
  await dialog();
  assert.deepEqual(await p.call('grab_window_now'), { error: 'There is no other window open to capture.' });
  await p.xdotool('key', 'Escape');
  assert.deepEqual(await answer, { value: null });
});
