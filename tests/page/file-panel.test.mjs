// The file panel in the browser: a folder chosen through the folder input (a snapshot) or through the
// browser's folder picker (a remembered handle), its tree and list, thumbnails, the preview, and files
// opened or dragged onto the drawing with real pointer input.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { rmSync } from 'node:fs';
import { dirname } from 'node:path';
import { pageSession } from './harness.mjs';
import { collectToasts } from './view-helpers.mjs';
import { drawingFolder, bigFolder, HTML_NAME, ODD_NAME, RED_PNG, BLUE_PNG, GREEN_PDF } from './folder-fixture.mjs';

const s = pageSession();
const drawings = drawingFolder();
const many = bigFolder(80);
after(() => {
  for (const d of [drawings, many]) rmSync(dirname(d), { recursive: true, force: true });
});

// [arrow, name, selected, indent in px] of each tree row.
const treeRows = (page) => page.$$eval('#dirTree .dir-row', (rows) => rows.map((r) => [
  r.querySelector('.dir-arrow').textContent, r.querySelector('.dir-name').textContent, r.classList.contains('sel'),
  parseFloat(r.style.paddingLeft)]));
const listed = (page) => page.$eval('#fileList', (l) => [...l.children].map((c) => c.textContent));
const row = (page, name) => page.locator('#dirTree .dir-row', { hasText: name });
const item = (page, name) => page.locator('#fileList .file-item', { hasText: name });

// Opens the panel and chooses `dir` through the folder input, as a browser without a folder picker does.
async function chooseByInput(page, dir) {
  await page.evaluate(() => { window.showDirectoryPicker = undefined; });
  await page.click('#btnFiles');
  const [chooser] = await Promise.all([page.waitForEvent('filechooser'), page.click('#btnFolder')]);
  await chooser.setFiles(dir);
  await page.waitForSelector('#fileList .file-item');
}

// The colour at the centre of a shown picture, read back from a canvas.
const centreColour = (locator) => locator.evaluate((img) => {
  const c = document.createElement('canvas');
  c.width = img.naturalWidth;
  c.height = img.naturalHeight;
  const ctx = c.getContext('2d');
  ctx.drawImage(img, 0, 0);
  return [...ctx.getImageData(c.width >> 1, c.height >> 1, 1, 1).data.slice(0, 3)];
});

test('the folder input lists a snapshot: names as text in natural order, drawings only; a refresh says it cannot re-read', async () => {
  const page = await s.open();
  await collectToasts(page);
  await chooseByInput(page, drawings);
  assert.deepEqual(await treeRows(page), [
    ['▾', '📁 Drawings', true, 6],
    ['▸', '📁 Sub', false, 20],
    ['·', '📁 Text only', false, 20],
  ]);
  assert.deepEqual(await listed(page), [HTML_NAME, 'Plan 2.png', 'Plan 10.png', ODD_NAME]);
  assert.equal(await item(page, 'Plan 2.png').locator('.fi-name').getAttribute('title'), 'Plan 2.png');
  assert.equal(await page.evaluate(() => window.pwned), undefined);
  assert.equal(await page.locator('#fileList img[src="x"]').count(), 0, 'a name never becomes markup');

  // The arrow opens a folder without selecting it; the row selects it.
  await row(page, 'Sub').locator('.dir-arrow').click();
  assert.deepEqual((await treeRows(page)).map((r) => r.slice(0, 3)), [
    ['▾', '📁 Drawings', true], ['▾', '📁 Sub', false], ['·', '📁 Deeper', false], ['·', '📁 Text only', false],
  ]);
  assert.equal((await treeRows(page))[2][3], 34);
  await row(page, 'Text only').click();
  assert.deepEqual(await listed(page), ['No images, PDFs or projects in that folder.']);
  assert.equal(await page.locator('#fileList .sb-empty').count(), 1);
  await row(page, 'Sub').locator('.dir-arrow').click();
  assert.deepEqual((await treeRows(page)).map((r) => r[1]), ['📁 Drawings', '📁 Sub', '📁 Text only']);

  await page.click('#btnSbRefresh');
  assert.deepEqual(await page.evaluate(() => window.toasts), ['Re-open the folder to refresh (this browser keeps only a snapshot)']);
});

test('thumbnails and the preview: a picture shows itself, a PDF its first page, a project its icon', async () => {
  const page = await s.open();
  await chooseByInput(page, drawings);
  const thumb = (name) => item(page, name).locator('.fi-thumb img');
  // Every listed file has its thumbnail: the items are watched for view in batches, so an empty or
  // partial set of pictures may all be loaded before the last one is even made.
  await page.waitForFunction(() => {
    const shown = [...document.querySelectorAll('#fileList .fi-thumb img')];
    return shown.length === 4 && shown.every((i) => i.complete && i.naturalWidth);
  });
  assert.deepEqual(await centreColour(thumb('Plan 10.png')), [255, 0, 0]);
  assert.deepEqual(await centreColour(thumb('Plan 2.png')), [0, 0, 255]);
  const pdfThumb = thumb(ODD_NAME);
  assert.match(await pdfThumb.getAttribute('src'), /^data:image\/png;base64,/);
  assert.deepEqual(await pdfThumb.evaluate((i) => [i.naturalWidth, i.naturalHeight]), [46, 23]);
  assert.deepEqual(await centreColour(pdfThumb), [0, 255, 0]);

  const preview = page.locator('#sbPreviewImg');
  await item(page, ODD_NAME).click();
  await page.waitForFunction(() => $('sbPreviewImg').naturalWidth === 220);
  assert.deepEqual(await centreColour(preview), [0, 255, 0]);
  assert.equal(await page.textContent('#sbPreviewName'), ODD_NAME);
  assert.deepEqual(await page.$$eval('#fileList .file-item.sel .fi-name', (e) => e.map((x) => x.textContent)), [ODD_NAME]);
  await item(page, 'Plan 10.png').click();
  await page.waitForFunction(() => $('sbPreviewImg').naturalWidth === 80);
  assert.deepEqual(await centreColour(preview), [255, 0, 0]);

  await row(page, 'Sub').click();
  assert.equal(await item(page, 'site.zentrel').locator('.fi-thumb').textContent(), '✏️');
  assert.equal(await preview.getAttribute('src'), null, 'choosing a folder clears the preview');
  await item(page, 'site.zentrel').click();
  assert.equal(await page.textContent('#sbPreviewName'), 'site.zentrel');
  assert.equal(await preview.getAttribute('src'), null);
});

test('a damaged PDF gets the PDF icon and no preview', async () => {
  const page = await s.open();
  await page.evaluate(() => {
    window.showDirectoryPicker = undefined;
    rootNode = buildFlatTree([new File(['not a pdf'], 'broken.pdf', { type: 'application/pdf' })]);
    selectDir(rootNode);
  });
  await page.click('#btnFiles');
  await page.waitForFunction(() => $('fileList').querySelector('.fi-thumb').textContent === '📄');
  assert.equal(await page.locator('#fileList .fi-thumb img').count(), 0);
  await item(page, 'broken.pdf').click();
  await page.waitForFunction(() => $('sbPreviewName').textContent === '');
  assert.equal(await page.locator('#sbPreviewImg').getAttribute('src'), null);
});

test('only the items in view and just below get thumbnails; scrolling down makes the rest', async () => {
  const page = await s.open();
  await chooseByInput(page, many);
  const filled = () => page.$$eval('#fileList .fi-thumb', (t) => t.filter((b) => b.querySelector('img')).map((b) => b.closest('.file-item').dataset.idx));
  await page.waitForFunction(() => document.querySelector('#fileList .fi-thumb img'));
  const first = await filled();
  assert.ok(first.length >= 5 && first.length < 40, `${first.length} of 80 thumbnails made at once`);
  assert.equal(first[0], '0');
  await page.$eval('#fileList', (l) => { l.scrollTop = l.scrollHeight; });
  await page.waitForFunction(() => document.querySelector('#fileList .file-item:last-child .fi-thumb img'));
  assert.ok((await filled()).length < 80, 'the middle of the list was never in view');
});

test('double-click opens a file, in a new tab once a drawing is open; a picture dragged onto the drawing lands where dropped, a project opens', async () => {
  const page = await s.open();
  await collectToasts(page);
  await chooseByInput(page, drawings);
  await item(page, 'Plan 2.png').dblclick();
  await page.waitForFunction(() => state.doc && state.doc.name === 'Plan 2.png');
  await item(page, ODD_NAME).dblclick();
  await page.waitForFunction((n) => state.doc && state.doc.name === n, ODD_NAME);
  assert.deepEqual(await page.evaluate(() => [tabs.length, state.doc.kind, state.doc.srcPath]), [2, 'pdf', undefined]);

  // A real drag with the pointer, from the list onto the drawing.
  const box = await page.locator('#annoCanvas').boundingBox();
  const to = { x: box.x + box.width * 0.4, y: box.y + box.height * 0.3 };
  const from = await item(page, 'Plan 10.png').boundingBox();
  await page.mouse.move(from.x + 20, from.y + 15);
  await page.mouse.down();
  await page.mouse.move(to.x, to.y, { steps: 12 });
  await page.mouse.up();
  await page.waitForFunction(() => pageAnns().some((a) => a.type === 'image'));
  const placed = await page.evaluate(([x, y]) => {
    const r = annoCanvas.getBoundingClientRect();
    const a = pageAnns().find((m) => m.type === 'image');
    return { centre: [(a.x1 + a.x2) / 2, (a.y1 + a.y2) / 2], drop: [(x - r.left) / state.zoom, (y - r.top) / state.zoom], tabs: tabs.length };
  }, [to.x, to.y]);
  assert.ok(Math.abs(placed.centre[0] - placed.drop[0]) <= 1 && Math.abs(placed.centre[1] - placed.drop[1]) <= 1,
    JSON.stringify(placed));
  assert.equal(placed.tabs, 2, 'a picture is added, not opened');

  await row(page, 'Sub').click();
  const project = await item(page, 'site.zentrel').boundingBox();
  await page.mouse.move(project.x + 20, project.y + 15);
  await page.mouse.down();
  await page.mouse.move(to.x, to.y, { steps: 12 });
  await page.mouse.up();
  await page.waitForFunction(() => tabs.length === 3 && state.doc.name === 'site.zentrel');
  assert.ok(!(await page.evaluate(() => window.toasts)).includes('Could not read that file'));
});

// The browser's folder picker, given a real directory handle of the page's private file system.
async function pickerFolder(page, files) {
  await page.evaluate(async (list) => {
    const root = await navigator.storage.getDirectory();
    const dir = await root.getDirectoryHandle('Site plans', { create: true });
    for (const [rel, b64] of list) {
      const parts = rel.split('/');
      let at = dir;
      for (const p of parts.slice(0, -1)) at = await at.getDirectoryHandle(p, { create: true });
      if (!parts[parts.length - 1]) continue;
      const w = await (await at.getFileHandle(parts[parts.length - 1], { create: true })).createWritable();
      await w.write(Uint8Array.from(atob(b64), (c) => c.charCodeAt(0)));
      await w.close();
    }
    window.pickerAnswer = () => Promise.resolve(dir);
    window.showDirectoryPicker = () => window.pickerAnswer();
  }, Object.entries(files).map(([k, v]) => [k, Buffer.from(v).toString('base64')]));
}

test('a folder from the picker is read through its handle, re-read by refresh, and offered again on the next visit', async () => {
  const page = await s.open();
  await collectToasts(page);
  await pickerFolder(page, { 'b 10.png': RED_PNG, 'b 2.png': BLUE_PNG, 'notes.txt': 'x', 'Empty/': '' });
  await page.click('#btnFiles');
  await page.click('#btnFolder');
  await page.waitForSelector('#fileList .file-item');
  assert.deepEqual(await treeRows(page), [['▾', '📁 Site plans', true, 6], ['▸', '📁 Empty', false, 20]],
    'a folder not read yet may have sub-folders');
  assert.deepEqual(await listed(page), ['b 2.png', 'b 10.png']);
  await row(page, 'Empty').click();
  await page.waitForSelector('#fileList .sb-empty');
  assert.deepEqual((await treeRows(page))[1].slice(0, 3), ['·', '📁 Empty', true]);

  await row(page, 'Site plans').click();
  await page.waitForSelector('#fileList .file-item');
  await page.evaluate(async (b64) => {
    const dir = await (await navigator.storage.getDirectory()).getDirectoryHandle('Site plans');
    const w = await (await dir.getFileHandle('a.pdf', { create: true })).createWritable();
    await w.write(Uint8Array.from(atob(b64), (c) => c.charCodeAt(0)));
    await w.close();
  }, GREEN_PDF.toString('base64'));
  await page.click('#btnSbRefresh');
  await page.waitForFunction(() => $('fileList').children.length === 3);
  assert.deepEqual(await listed(page), ['a.pdf', 'b 2.png', 'b 10.png']);
  assert.deepEqual(await page.evaluate(() => window.toasts), []);

  // The next visit offers the remembered folder; what a click on the offer does depends on the answer.
  const answers = [
    ['denied', 'Folder access was not granted'],
    ['throws', 'Could not reopen the folder — use Open folder… instead'],
    ['granted', null],
  ];
  for (const [answer, message] of answers) {
    await page.reload();
    await collectToasts(page);
    await page.click('#btnFiles');
    await page.waitForSelector('#dirTree .dir-row');
    assert.deepEqual(await treeRows(page), [['▸', '📁 Site plans — click to reopen', false, 6]]);
    await page.evaluate((a) => {
      const ask = FileSystemHandle.prototype.requestPermission;
      FileSystemHandle.prototype.requestPermission = function (opts) {
        if (a === 'throws') return Promise.reject(new Error('gone'));
        return a === 'denied' ? Promise.resolve('denied') : ask.call(this, opts);
      };
    }, answer);
    await row(page, 'click to reopen').click();
    if (message) {
      await page.waitForFunction(() => window.toasts.length);
      assert.deepEqual(await page.evaluate(() => window.toasts), [message]);
    } else {
      await page.waitForSelector('#fileList .file-item');
      assert.deepEqual((await treeRows(page))[0], ['▾', '📁 Site plans', true, 6]);
      assert.deepEqual(await listed(page), ['a.pdf', 'b 2.png', 'b 10.png']);
    }
  }
});

test('the picker: a cancel ends quietly, any other failure says so', async () => {
  const page = await s.open();
  await collectToasts(page);
  await pickerFolder(page, {});
  await page.click('#btnFiles');
  for (const failure of [['AbortError', 'The user aborted a request.'], ['TypeError', 'boom']]) {
    await page.evaluate(([name, message]) => {
      window.pickerAnswer = () => Promise.reject(name === 'AbortError' ? new DOMException(message, name) : new TypeError(message));
    }, failure);
    await page.click('#btnFolder');
  }
  await page.waitForFunction(() => window.toasts.length);
  assert.deepEqual(await page.evaluate(() => window.toasts), ['Folder access failed: boom']);
  assert.equal(await page.locator('#dirTree .dir-row').count(), 0);
  assert.equal(await page.evaluate(() => rootNode), null);
});

test('a folder read twice at once is read once; one that finishes after another was chosen does not take the list back', async () => {
  const page = await s.open();
  const got = await page.evaluate(async () => {
    const slow = makeFolderNode('Slow', null, undefined, 0);
    const fast = makeFolderNode('Fast', null, undefined, 0);
    let release;
    const gate = new Promise((r) => { release = r; });
    const reads = [];
    window.loadNode = async (node) => {
      reads.push(node.name);
      if (node === slow) await gate;
      node.children = [];
      node.files = [{ name: node.name + '.zentrel', kind: 'project' }];
      node.loaded = true;
    };
    const first = [selectDir(slow), toggleFolder(slow)];
    await selectDir(fast);
    release();
    await Promise.all(first);
    return { reads, selected: selectedDir.name, list: [...$('fileList').children].map((c) => c.textContent), slowOpen: slow.expanded };
  });
  assert.deepEqual(got, { reads: ['Slow', 'Fast'], selected: 'Fast', list: ['✏️Fast.zentrel'], slowOpen: true });
});
