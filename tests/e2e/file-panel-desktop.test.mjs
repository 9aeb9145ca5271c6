// The file panel in the desktop program: the tree rooted at "This PC" lists the places the host
// names, folders open, a file opens from the panel with its path noted, and the folder button shows
// the native folder dialog and roots the tree where the user chose. Driven with xdotool.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync, existsSync, mkdirSync, writeFileSync, rmSync } from 'node:fs';
import path from 'node:path';
import { desktopWindow } from './desktop-window.mjs';
import { RED_PNG, GREEN_PDF } from '../page/folder-fixture.mjs';

// The page reports the panel whenever it changes: tree rows, list items (with the size of each
// thumbnail once shown), the folder button, the open document and the messages shown.
const TEST_SCRIPT = (dir) => `
(() => {
  const OUT = ${JSON.stringify(dir)};
  const save = (name, value) => zentrelHost.invoke('save_to_path',
    { path: OUT + '/' + name, dataB64: new TextEncoder().encode(JSON.stringify(value)).toBase64() });
  const centre = (el) => { const r = el.getBoundingClientRect(); return [Math.round(r.left + r.width / 2), Math.round(r.top + r.height / 2)]; };
  window.addEventListener('load', async () => {
    const shown = [];
    window.toast = (msg) => shown.push(msg);
    let last = '';
    const report = async () => {
      const img = (i) => i.querySelector && i.querySelector('.fi-thumb img');
      const snap = {
        rows: [...document.querySelectorAll('#dirTree .dir-row')].map((r) => ({ arrow: r.children[0].textContent,
          name: r.children[1].textContent, sel: r.classList.contains('sel'), at: centre(r.children[1]), arrowAt: centre(r.children[0]) })),
        items: [...$('fileList').children].map((i) => ({ text: i.textContent, at: centre(i),
          thumb: img(i) && img(i).complete ? img(i).naturalWidth : null })),
        files: centre($('btnFiles')),
        button: [$('btnFolder').textContent, $('btnFolder').title, centre($('btnFolder'))],
        doc: state.doc && { name: state.doc.name, srcPath: state.doc.srcPath, path: state.doc.path, pathConfirmed: state.doc.pathConfirmed },
        tabs: tabs.length,
        toasts: shown,
      };
      const text = JSON.stringify(snap);
      if (text !== last) {
        last = text;
        await save('panel.json', snap);
      }
      setTimeout(report, 150);
    };
    report();
  });
})();
`;

const session = desktopWindow({ width: 1600, height: 1000, prefix: 'zentrel-panel-', script: TEST_SCRIPT });
const { dir, out, xdotool } = session;
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// The program's home: Documents holds a folder named in HTML with a PDF, a picture and a picture
// whose name is not UTF-8, and a folder that goes away once listed; Pictures holds one picture.
const docs = path.join(dir, 'Documents');
const plans = path.join(docs, 'Plans <b>&amp;');
const notUtf8 = Buffer.concat([Buffer.from(plans + '/caf'), Buffer.from([0xe9]), Buffer.from('.png')]);
mkdirSync(plans, { recursive: true });
mkdirSync(path.join(dir, 'Pictures', 'Site'), { recursive: true });
mkdirSync(path.join(docs, 'Gone'));
writeFileSync(path.join(plans, 'site plan.pdf'), GREEN_PDF);
writeFileSync(path.join(plans, 'photo.png'), RED_PNG);
writeFileSync(notUtf8, RED_PNG);
writeFileSync(path.join(dir, 'Pictures', 'Site', 'wall.png'), RED_PNG);
writeFileSync(path.join(docs, 'notes.txt'), 'not listed');

async function panel(check, what, timeout = 30000) {
  const until = Date.now() + timeout;
  for (;;) {
    if (existsSync(out('panel.json'))) {
      const snap = JSON.parse(readFileSync(out('panel.json'), 'utf8'));
      if (check(snap)) return snap;
    }
    if (Date.now() > until) throw new Error(`${what} never came: ${existsSync(out('panel.json')) ? readFileSync(out('panel.json'), 'utf8') : 'no report'}`);
    await sleep(100);
  }
}

let windowId = null;
async function click([x, y], times = 1) {
  windowId ??= (await xdotool('search', '--sync', '--onlyvisible', '--name', 'Zentrel Markup')).toString().trim().split('\n')[0];
  await xdotool('windowfocus', '--sync', windowId);
  await xdotool('mousemove', '--window', windowId, x, y);
  await xdotool('click', '--repeat', times, '--delay', 80, 1);
}

const rowNamed = (snap, name) => snap.rows.find((r) => r.name === '📁 ' + name);
const itemNamed = (snap, text) => snap.items.find((i) => i.text === text);

test('"This PC" lists the places; a folder opens; a file opens from the panel with its paths noted', { timeout: 180000 }, async () => {
  let snap = await panel((s) => s.rows.length > 0, 'the tree');
  assert.deepEqual(snap.button.slice(0, 2), ['Go to folder…', 'Jump the tree straight to a folder']);
  assert.deepEqual(snap.rows.slice(0, 4).map((r) => [r.arrow, r.name, r.sel]), [
    ['▾', '📁 This PC', true], ['▸', '📁 Documents', false], ['▸', '📁 Pictures', false], ['▸', '📁 File system', false],
  ]);
  assert.deepEqual(snap.items.map((i) => i.text), ['No images, PDFs or projects in that folder.']);

  await click(snap.files);
  snap = await panel((s) => rowNamed(s, 'Documents').at[0] > 0, 'the panel shown');
  await click(rowNamed(snap, 'Documents').arrowAt);
  snap = await panel((s) => rowNamed(s, 'Plans <b>&amp;'), 'the folder opened');
  assert.deepEqual(snap.rows.slice(0, 4).map((r) => [r.arrow, r.name, r.sel]), [
    ['▾', '📁 This PC', true], ['▾', '📁 Documents', false], ['▸', '📁 Gone', false], ['▸', '📁 Plans <b>&amp;', false],
  ]);

  rmSync(path.join(docs, 'Gone'), { recursive: true });
  await click(rowNamed(snap, 'Gone').at);
  snap = await panel((s) => s.toasts.length, 'the message');
  assert.deepEqual(snap.toasts, [`Cannot open ${path.join(docs, 'Gone')}: No such file or directory (os error 2)`]);
  snap = await panel((s) => rowNamed(s, 'Gone').sel, 'the folder selected');
  assert.equal(rowNamed(snap, 'Gone').arrow, '·');
  assert.deepEqual(snap.items.map((i) => i.text), ['No images, PDFs or projects in that folder.']);

  await click(rowNamed(snap, 'Plans <b>&amp;').at);
  snap = await panel((s) => s.items.length === 3 && s.items.every((i) => i.thumb), 'the files with thumbnails');
  assert.deepEqual(snap.items.map((i) => [i.text, i.thumb]), [['caf\uFFFD.png', 80], ['photo.png', 80], ['site plan.pdf', 46]]);
  assert.equal(rowNamed(snap, 'Plans <b>&amp;').arrow, '·');

  await click(itemNamed(snap, 'site plan.pdf').at, 2);
  snap = await panel((s) => s.doc, 'the opened PDF');
  assert.deepEqual(snap.doc, { name: 'site plan.pdf', srcPath: path.join(plans, 'site plan.pdf'),
    path: path.join(plans, 'site plan.zentrel'), pathConfirmed: false });

  await click(itemNamed(snap, 'caf\uFFFD.png').at, 2);
  // The new tab comes before its document: wait for the picture itself.
  snap = await panel((s) => s.tabs === 2 && s.doc && s.doc.name !== 'site plan.pdf', 'the second file in a tab of its own');
  assert.equal(Buffer.from(snap.doc.srcPath.replace(/[\uDC80-\uDCFF]/g, (c) => String.fromCharCode(c.charCodeAt(0) - 0xDC00)), 'latin1')
    .equals(notUtf8), true, 'the path keeps its bytes');
  assert.equal(snap.toasts.length, 1, 'no message but the missing folder\'s');
});

// The folder dialog has no title of its own; GTK names it after the program.
async function folderDialog() {
  await xdotool('mousemove', 1590, 990);
  const id = (await xdotool('search', '--sync', '--onlyvisible', '--name', '^zentrel_markup$')).toString().trim().split('\n')[0];
  await xdotool('windowfocus', '--sync', id);
}

test('the folder button opens the native folder dialog; a cancel leaves the tree, a choice roots it there', { timeout: 180000 }, async () => {
  let snap = await panel((s) => s.rows.length > 0, 'the tree');
  const before = snap.rows.map((r) => r.name);
  await click(snap.button[2]);
  await folderDialog();
  await xdotool('key', 'Escape');
  await sleep(1500);
  snap = await panel(() => true, 'the panel');
  assert.deepEqual(snap.rows.map((r) => r.name), before);

  // The dialog starts among recent files; from the home folder its location entry takes a relative name.
  await click(snap.button[2]);
  await folderDialog();
  await xdotool('key', 'alt+Home');
  await sleep(800);
  await xdotool('key', 'ctrl+l');
  await xdotool('type', '--delay', '15', 'Pictures/Site');
  await sleep(600);
  await xdotool('key', 'Return');
  snap = await panel((s) => s.rows[0].name === '📁 Site', 'the tree rooted at the chosen folder');
  assert.deepEqual(snap.rows.map((r) => [r.arrow, r.name, r.sel]), [['·', '📁 Site', true]]);
  assert.deepEqual(snap.items.map((i) => i.text), ['wall.png']);
});
