// Files coming in: where a document's project belongs, what a drop does (a new tab, or pictures
// placed on the open drawing), and the drop overlay of the window.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { pageSession } from './harness.mjs';
import { makePng, collectToasts } from './view-helpers.mjs';
import { makePdf } from './pdf-fixture.mjs';
import { answerDialog, useDesktop } from './project-fixture.mjs';

const s = pageSession();

const PNG = makePng('60x40');
const PDF4 = makePdf([{ w: 100, h: 80 }, { w: 100, h: 80 }, { w: 100, h: 80 }, { w: 100, h: 80 }]);
const PROJECT = Buffer.from(JSON.stringify({
  app: 'wq-annotator', version: 2, name: 'site.zentrel', kind: 'image', mime: 'image/png', data: PNG.toString('base64'),
  pages: { 1: [{ id: 'm1', type: 'rect', x1: 1, y1: 1, x2: 9, y2: 9, color: '#e53935', stroke: 2, layer: 'Markup' }] },
}));
const KINDS = {
  png: ['shot.png', 'image/png', PNG],
  pdf: ['four.pdf', 'application/pdf', PDF4],
  project: ['site.zentrel', '', PROJECT],
  text: ['notes.txt', 'text/plain', Buffer.from('hello')],
};

// Puts the named fixture files into the page as window.files (File objects), in order.
const stage = (page, kinds) => page.evaluate((list) => {
  window.files = list.map(([n, t, b64]) => new File([Uint8Array.from(atob(b64), (c) => c.charCodeAt(0))], n, { type: t }));
}, kinds.map((k) => [KINDS[k][0], KINDS[k][1], KINDS[k][2].toString('base64')]));

// Drops window.files on the window at a document point (or at the window's corner, off the drawing).
const drop = (page, at) => page.evaluate(async (point) => {
  const dt = new DataTransfer();
  for (const f of files) dt.items.add(f);
  let x = 2, y = 2;
  if (point) {
    const r = annoCanvas.getBoundingClientRect();
    x = r.left + point[0] * state.zoom;
    y = r.top + point[1] * state.zoom;
  }
  const target = document.elementFromPoint(x, y) || document.body;
  // The window's drop listener starts the routing; the test waits for it to finish.
  const route = bringInFiles;
  let routed = null;
  window.bringInFiles = (...args) => (routed = route(...args));
  target.dispatchEvent(new DragEvent('drop', { dataTransfer: dt, clientX: x, clientY: y, bubbles: true, cancelable: true }));
  window.bringInFiles = route;
  await routed;
}, at);

const outcome = (page) => page.evaluate(() => ({
  tabs: tabs.map((t) => t.title),
  live: state.doc && state.doc.name,
  placed: pageAnns().filter((a) => a.type === 'image').map((a) => [Math.round((a.x1 + a.x2) / 2), Math.round((a.y1 + a.y2) / 2)]),
  // Each picture's own placing message is replaced by the one about the whole drop.
  toasts: window.toasts.filter((t) => !t.startsWith('Picture placed')),
}));

const TAIL = ' — Ctrl+Z undoes it, or use Open to open the file as its own drawing';

test('projectPathFor puts the project beside its drawing and keeps a project path as it is', async () => {
  const page = await s.open();
  const cases = [
    ['C:\\plans\\site.pdf', 'C:\\plans\\site.zentrel'],
    ['/home/a/plan.PNG', '/home/a/plan.zentrel'],
    ['C:\\w\\JOB.ZENTREL', 'C:\\w\\JOB.ZENTREL'],
    ['/w/old.JSON', '/w/old.JSON'],
    ['/w/README', '/w/README.zentrel'],
    ['C:\\v1.2\\plan', 'C:\\v1.2\\plan.zentrel'],
    ['/v1.2/plan', '/v1.2/plan.zentrel'],
    ['', null],
    [null, null],
  ];
  const got = await page.evaluate((list) => list.map(([src]) => projectPathFor(src)), cases);
  assert.deepEqual(got, cases.map((c) => c[1]));
});

test('a table of drops: what opens in a tab and what is placed on the drawing', async () => {
  const rows = [
    { why: 'one picture on an open drawing', open: true, files: ['png'], at: [200, 150],
      want: { tabs: ['base.png'], placed: [[200, 150]], toasts: ['Added to this drawing' + TAIL] } },
    { why: 'three pictures on an open drawing, 40 units apart', open: true, files: ['png', 'png', 'png'], at: [200, 150],
      want: { tabs: ['base.png'], placed: [[200, 150], [240, 190], [280, 230]], toasts: ['3 added to this drawing' + TAIL] } },
    { why: 'a four-page PDF off the drawing: its first page at the centre', open: true, files: ['pdf'], at: null,
      want: { tabs: ['base.png'], placed: [[300, 200]], toasts: ['Added to this drawing (page 1 of the PDF)' + TAIL] } },
    { why: 'a project on an open drawing opens in a tab of its own', open: true, files: ['project'], at: [200, 150],
      want: { tabs: ['base.png', 'site.zentrel'], placed: [], toasts: ['Project restored — annotations are editable'] } },
    { why: 'a text file on an open drawing', open: true, files: ['text'], at: [200, 150],
      want: { tabs: ['base.png'], placed: [], toasts: ['That file cannot be added to a drawing — use Open to open it'] } },
    { why: 'nothing open: the first opens, the others land at its centre', open: false, files: ['png', 'png', 'pdf'], at: null,
      want: { tabs: ['shot.png'], placed: [[30, 20], [30, 20]], toasts: ['Added to this drawing' + TAIL, 'Added to this drawing (page 1 of the PDF)' + TAIL] } },
  ];
  for (const row of rows) {
    const page = await s.open();
    if (row.open) {
      await page.evaluate(async () => {
        const c = whiteSheet(600, 400);
        const blob = await new Promise((r) => c.toBlob(r, 'image/png'));
        await maybeLoad(new File([blob], 'base.png', { type: 'image/png' }));
      });
    }
    await collectToasts(page);
    await stage(page, row.files);
    await drop(page, row.at);
    const got = await outcome(page);
    // Centres of scaled pictures may round to the next unit.
    got.placed = got.placed.map((c, i) => c.map((v, k) => (Math.abs(v - (row.want.placed[i] || [])[k]) <= 1 ? row.want.placed[i][k] : v)));
    // The project's tab holds its own mark, not a picture.
    const want = { ...row.want, live: row.want.tabs.at(-1) };
    if (row.files[0] === 'project') want.placed = [];
    assert.deepEqual(got, want, row.why);
  }
});

test('one undo step per placed picture, and the drawing keeps its own paths', async () => {
  const page = await s.open();
  await page.evaluate(async () => {
    const f = new File([await new Promise((r) => whiteSheet(600, 400).toBlob(r, 'image/png'))], 'plan.png', { type: 'image/png' });
    f.zentrelPath = '/jobs/plan.png';
    await maybeLoad(f);
  });
  await collectToasts(page);
  await stage(page, ['png', 'png']);
  await drop(page, [100, 100]);
  const r = await page.evaluate(() => ({
    undo: state.undoStack.length, src: state.doc.srcPath, path: state.doc.path, confirmed: state.doc.pathConfirmed,
  }));
  assert.deepEqual(r, { undo: 2, src: '/jobs/plan.png', path: '/jobs/plan.zentrel', confirmed: false });
});

test('opening with a known path: a project is its own confirmed path, a drawing gets a derived one that is never the source', async () => {
  const page = await s.open();
  const opened = await page.evaluate(async ([png, proj]) => {
    const mk = (b64, name, path) => {
      const f = new File([Uint8Array.from(atob(b64), (c) => c.charCodeAt(0))], name);
      f.zentrelPath = path;
      return f;
    };
    const out = [];
    await maybeLoad(mk(png, 'a.png', 'C:\\Jobs\\a.png'));
    out.push([state.doc.srcPath, state.doc.path, state.doc.pathConfirmed]);
    await maybeLoad(mk(proj, 'site.zentrel', 'C:\\Jobs\\Site.ZENTREL'));
    out.push([state.doc.srcPath, state.doc.path, state.doc.pathConfirmed]);
    return out;
  }, [PNG.toString('base64'), PROJECT.toString('base64')]);
  assert.deepEqual(opened, [
    ['C:\\Jobs\\a.png', 'C:\\Jobs\\a.zentrel', false],
    ['C:\\Jobs\\Site.ZENTREL', 'C:\\Jobs\\Site.ZENTREL', true],
  ]);

  // The first quiet save of the derived path asks once when a project already sits there.
  await page.evaluate(() => switchTab(0));
  await page.waitForFunction(() => state.doc.name === 'a.png' && !switchingTab);
  assert.deepEqual(await page.evaluate(() => [state.doc.srcPath, state.doc.path, state.doc.pathConfirmed]), opened[0]);
  await useDesktop(page, { existing: ['C:\\Jobs\\a.zentrel'] });
  const first = page.evaluate(() => saveProject(false));
  await answerDialog(page, { button: 'Overwrite' });
  assert.equal(await first, true);
  assert.equal(await page.evaluate(() => saveProject(false)), true);
  assert.deepEqual(await page.evaluate(() => log.writes.map((w) => w[0])), ['C:\\Jobs\\a.zentrel', 'C:\\Jobs\\a.zentrel']);
});

test('a file that does not open leaves no tab behind; loads started together each get their own tab', async () => {
  const page = await s.open({ allowErrors: [/Error|decode/] });
  await collectToasts(page);
  const r = await page.evaluate(async (png) => {
    const bytes = Uint8Array.from(atob(png), (c) => c.charCodeAt(0));
    const out = {};
    await maybeLoad(new File(['junk'], 'broken.png', { type: 'image/png' }));
    out.nothingOpen = [tabs.length, activeTab];
    await maybeLoad(new File([bytes], 'one.png', { type: 'image/png' }));
    await maybeLoad(new File(['junk'], 'broken.png', { type: 'image/png' }));
    out.afterFailure = [tabs.map((t) => t.title), activeTab, state.doc.name];
    await Promise.all([
      maybeLoad(new File([bytes], 'two.png', { type: 'image/png' })),
      maybeLoad(new File([bytes], 'three.png', { type: 'image/png' })),
    ]);
    out.together = [tabs.map((t) => [t.title, t.data && t.data.name]), activeTab, switchingTab];
    return out;
  }, PNG.toString('base64'));
  assert.deepEqual(r, {
    nothingOpen: [0, -1],
    afterFailure: [['one.png'], 0, 'one.png'],
    together: [[['one.png', 'one.png'], ['two.png', 'two.png'], ['three.png', 'three.png']], 2, false],
  });
});

test('the drop overlay: its text follows what a drop would do, and nested enters and leaves leave nothing behind', async () => {
  const page = await s.open();
  const fire = (type, sel) => page.evaluate(([t, q]) => {
    document.querySelector(q).dispatchEvent(new DragEvent(t, { dataTransfer: new DataTransfer(), bubbles: true, cancelable: true }));
    return [$('dragOverlay').classList.contains('show'), $('dragOverlay').textContent, $('dzBox').classList.contains('dragover')];
  }, [type, sel]);
  assert.deepEqual(await fire('dragenter', 'body'), [true, 'Drop to open', true]);
  await fire('dragenter', '#dzBox');
  await fire('dragenter', '#btnBrowse');
  await fire('dragleave', '#btnBrowse');
  assert.deepEqual(await fire('dragleave', '#dzBox'), [true, 'Drop to open', true]);
  assert.deepEqual(await fire('dragleave', 'body'), [false, 'Drop to open', false]);
  // An extra leave (the browser sends unmatched ones) does not push the count below zero.
  await fire('dragleave', 'body');
  await page.evaluate(async (png) => {
    await maybeLoad(new File([Uint8Array.from(atob(png), (c) => c.charCodeAt(0))], 'a.png', { type: 'image/png' }));
  }, PNG.toString('base64'));
  assert.deepEqual(await fire('dragenter', '#annoCanvas'), [true, 'Drop to add it to this drawing', true]);
  // A drop with no files hides the overlay and does nothing else.
  assert.deepEqual(await fire('drop', '#annoCanvas'), [false, 'Drop to add it to this drawing', false]);
  assert.equal(await page.evaluate(() => [dragDepth, tabs.length].join()), '0,1');
});

test('the Paste button opens a clipboard picture in a tab of its own, and says when it cannot', async () => {
  const page = await s.open();
  await collectToasts(page);
  await page.click('#btnPaste'); // no permission to read: the page asks for Ctrl+V from then on
  await page.click('#btnPaste');
  assert.deepEqual(await page.evaluate(() => window.toasts), ['Press Ctrl+V to paste your image in', 'Press Ctrl+V to paste your image in']);

  const granted = await s.open();
  await granted.context().grantPermissions(['clipboard-read', 'clipboard-write']);
  await collectToasts(granted);
  await granted.evaluate(() => navigator.clipboard.writeText('just text'));
  await granted.click('#btnPaste');
  await granted.evaluate(async (png) => {
    await maybeLoad(new File([Uint8Array.from(atob(png), (c) => c.charCodeAt(0))], 'open.png', { type: 'image/png' }));
    const blob = await new Promise((r) => whiteSheet(70, 50).toBlob(r, 'image/png'));
    await navigator.clipboard.write([new ClipboardItem({ 'image/png': blob })]);
  }, PNG.toString('base64'));
  await granted.click('#btnPaste');
  await granted.waitForFunction(() => tabs.length === 2 && !switchingTab);
  const r = await granted.evaluate(() => ({
    toasts: window.toasts, name: state.doc.name, size: [state.docW, state.docH], first: Object.values(tabs[0].data.pages).flat().length,
  }));
  assert.equal(r.toasts[0], 'No image on the clipboard');
  assert.match(r.name, /^pasted-\d+\.png$/);
  assert.deepEqual([r.size, r.first], [[70, 50], 0], 'nothing was placed on the open drawing');
});
