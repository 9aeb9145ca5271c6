// Document tabs: several documents open at once, each with its own markup, page, history and
// unsaved mark, switched and closed through the tab strip.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { pageSession } from './harness.mjs';
import { makePng, collectToasts } from './view-helpers.mjs';
import { makePdf } from './pdf-fixture.mjs';
import { answerDialog, useDesktop } from './project-fixture.mjs';

const s = pageSession();

// Opens bytes through the page's one open-into-a-tab routine.
function load(page, name, type, bytes) {
  return page.evaluate(async ([n, t, b64]) => {
    const data = Uint8Array.from(atob(b64), (c) => c.charCodeAt(0));
    await maybeLoad(new File([data], n, { type: t }));
  }, [name, type, Buffer.from(bytes).toString('base64')]);
}

// One undoable mark on the current page, as a drawing tool makes it.
const addMark = (page, id) => page.evaluate((markId) => {
  snapshot();
  pageAnns().push({ id: markId, type: 'rect', x1: 10, y1: 10, x2: 90, y2: 60, color: '#e53935', stroke: 4, layer: 'Markup' });
  setDirty(true);
  drawAnnotations();
}, id);

const strip = (page) => page.$$eval('#tabbar .tab', (els) => els.map((el) => ({
  title: el.querySelector('.nm').textContent, on: el.classList.contains('on'), dirty: el.classList.contains('dirty'),
})));

const live = (page) => page.evaluate(() => ({
  name: state.doc && state.doc.name,
  page: state.doc && state.doc.page,
  marks: Object.values(state.pages).flat().map((a) => a.id),
  undo: state.undoStack.length,
  redo: state.redoStack.length,
  dirty: state.dirty,
  atFit: (() => { const z = state.zoom; zoomFit(); const fit = state.zoom; state.zoom = z; applyZoom(); return Math.abs(z - fit) < 1e-9; })(),
}));

async function threeDocs(page) {
  await load(page, 'plan.pdf', 'application/pdf', makePdf([{ w: 200, h: 150 }, { w: 200, h: 150 }, { w: 200, h: 150, rgb: [0, 0, 1] }]));
  await page.evaluate(() => gotoPage(3));
  await addMark(page, 'p1');
  await addMark(page, 'p2');
  await page.evaluate(() => { undo(); zoomBy(1.25); });
  await load(page, 'photo.png', 'image/png', makePng('300x200'));
  await addMark(page, 'q1');
  await page.evaluate(() => zoomBy(0.8));
  await page.click('#tabbar .newtab');
  await page.click('#btnCanvasA4');
  await page.waitForFunction(() => state.doc && state.doc.kind === 'canvas');
  await addMark(page, 'c1');
  await page.evaluate(() => setDirty(false)); // as a save leaves it
}

test('three documents each come back with their own markup, page, history and unsaved mark, at fit', async () => {
  const page = await s.open();
  await threeDocs(page);
  assert.deepEqual(await strip(page), [
    { title: 'plan.pdf', on: false, dirty: true },
    { title: 'photo.png', on: false, dirty: true },
    { title: 'Canvas.zentrel', on: true, dirty: false },
  ]);
  await page.click('#tabbar .tab:nth-child(1)');
  await page.waitForFunction(() => state.doc.name === 'plan.pdf' && !switchingTab);
  assert.deepEqual(await live(page), { name: 'plan.pdf', page: 3, marks: ['p1'], undo: 1, redo: 1, dirty: true, atFit: true });
  // The shown page is the one drawn on: a new mark lands on page 3.
  assert.equal(await page.evaluate(() => state.pages[3].length), 1);
  await page.evaluate(() => redo());
  await page.click('#tabbar .tab:nth-child(2)');
  await page.waitForFunction(() => state.doc.name === 'photo.png' && !switchingTab);
  assert.deepEqual(await live(page), { name: 'photo.png', page: 1, marks: ['q1'], undo: 1, redo: 0, dirty: true, atFit: true });
  await page.click('#tabbar .tab:nth-child(3)');
  await page.waitForFunction(() => state.doc.kind === 'canvas' && !switchingTab);
  assert.deepEqual(await live(page), { name: 'Canvas.zentrel', page: 1, marks: ['c1'], undo: 1, redo: 0, dirty: false, atFit: true });
  await page.click('#tabbar .tab:nth-child(1)');
  await page.waitForFunction(() => state.doc.name === 'plan.pdf' && !switchingTab);
  assert.deepEqual((await live(page)).marks, ['p1', 'p2'], 'the redo made before leaving stays');
  assert.deepEqual((await strip(page)).map((t) => t.dirty), [true, true, false]);
});

test('closing: unsaved asks and Escape or "Keep it open" keeps it; the right tab goes live afterwards', async () => {
  const page = await s.open();
  await threeDocs(page);
  const names = () => page.evaluate(() => [tabs.map((t) => t.title), activeTab, state.doc && state.doc.name]);

  // A background tab with changes: Escape keeps it, then "Keep it open" keeps it.
  await page.click('#tabbar .tab:nth-child(1) .x');
  await page.locator('#askModal.show').waitFor();
  assert.equal(await page.textContent('#askTitle'), 'Close without saving?');
  assert.match(await page.textContent('#askModal'), /"plan\.pdf" has unsaved changes\. Closing loses them for good\./);
  await page.keyboard.press('Escape');
  await page.click('#tabbar .tab:nth-child(1) .x');
  await answerDialog(page, { button: 'Keep it open' });
  assert.deepEqual(await names(page), [['plan.pdf', 'photo.png', 'Canvas.zentrel'], 2, 'Canvas.zentrel']);

  // Closing the first while the third is live keeps the same document live, now second.
  await page.click('#tabbar .tab:nth-child(1) .x');
  await answerDialog(page, { button: 'Close anyway' });
  await page.waitForFunction(() => tabs.length === 2);
  assert.deepEqual(await names(page), [['photo.png', 'Canvas.zentrel'], 1, 'Canvas.zentrel']);

  // A live tab without changes closes at once; the tab now at its place (the last) goes live.
  await page.click('#tabbar .tab:nth-child(2) .x');
  await page.waitForFunction(() => tabs.length === 1 && state.doc && state.doc.name === 'photo.png' && !switchingTab);
  assert.deepEqual(await names(page), [['photo.png'], 0, 'photo.png']);
  assert.equal(await page.isVisible('#askModal.show'), false);

  await page.click('#tabbar .tab .x');
  await answerDialog(page, { button: 'Close anyway' });
  await page.waitForFunction(() => tabs.length === 0);
  const empty = await page.evaluate(() => ({
    info: $('fileInfo').textContent, strip: $('tabbar').classList.contains('show'),
    start: $('dropzone').style.display !== 'none', save: $('btnSave').disabled, doc: state.doc,
  }));
  assert.deepEqual(empty, { info: 'No file loaded', strip: false, start: true, save: true, doc: null });
});

test('closing the live middle of three makes the tab that moved into its place live', async () => {
  const page = await s.open();
  for (const n of ['a.png', 'b.png', 'c.png']) await load(page, n, 'image/png', makePng('40x30'));
  await page.click('#tabbar .tab:nth-child(2)');
  await page.waitForFunction(() => state.doc.name === 'b.png' && !switchingTab);
  await page.click('#tabbar .tab:nth-child(2) .x');
  await page.waitForFunction(() => tabs.length === 2 && state.doc.name === 'c.png' && !switchingTab);
  assert.deepEqual(await strip(page), [{ title: 'a.png', on: false, dirty: false }, { title: 'c.png', on: true, dirty: false }]);
});

test('"+" adds an empty tab that the next open fills; a blank sheet reads "Canvas" until captured', async () => {
  const page = await s.open();
  await load(page, 'a.png', 'image/png', makePng('40x30'));
  await page.click('#tabbar .newtab');
  await page.waitForFunction(() => tabs.length === 2 && !state.doc);
  assert.equal(await page.getAttribute('#tabbar .tab:nth-child(2)', 'title'), 'Empty tab');
  assert.equal(await page.textContent('#tabbar .tab:nth-child(2) .nm'), 'Empty');
  assert.equal(await page.isVisible('#dropzone'), true);
  await load(page, 'b.png', 'image/png', makePng('40x30'));
  assert.deepEqual((await strip(page)).map((t) => t.title), ['a.png', 'b.png']);

  const titleBeforeCapture = await page.evaluate(async () => {
    let seen = null;
    const open = openCanvasDoc;
    window.openCanvasDoc = async (p) => { seen = tabs[activeTab].title; await open(p); };
    await newCanvas('a4');
    window.openCanvasDoc = open;
    return seen;
  });
  assert.equal(titleBeforeCapture, 'Canvas');
  assert.equal(await page.textContent('#tabbar .tab:nth-child(3) .nm'), 'Canvas.zentrel');
});

test('titles that look like HTML show as the text they are', async () => {
  const page = await s.open();
  const name = '<img src=x onerror="window.hit=1"><b>plan</b>.png';
  await load(page, name, 'image/png', makePng('40x30'));
  assert.equal(await page.textContent('#tabbar .tab .nm'), name);
  assert.equal(await page.getAttribute('#tabbar .tab', 'title'), name);
  assert.deepEqual(await page.evaluate(() => [document.querySelectorAll('#tabbar img, #tabbar b').length, window.hit]), [0, undefined]);
});

test('a tab that cannot be re-opened leaves the live tab and its document as they were, and says so', async () => {
  const page = await s.open({ allowErrors: [/Image failed to decode|Error/] });
  await load(page, 'good.png', 'image/png', makePng('40x30'));
  await load(page, 'bad.png', 'image/png', makePng('40x30'));
  await addMark(page, 'kept');
  await collectToasts(page);
  const r = await page.evaluate(async () => {
    tabs[0].data.data = 'bm90IGEgcGljdHVyZQ==';
    const record = tabs[0].data;
    await switchTab(0);
    const now = { active: activeTab, name: state.doc.name, marks: pageAnns().map((a) => a.id), recordKept: tabs[0].data === record };
    // A second capture (as the next switch makes) must not write this document into the failed tab.
    captureTab();
    return { ...now, failedTab: [tabs[0].title, tabs[0].data.name, tabs[0].data.data], toasts };
  });
  assert.deepEqual(r, {
    active: 1, name: 'bad.png', marks: ['kept'], recordKept: true,
    failedTab: ['good.png', 'good.png', 'bm90IGEgcGljdHVyZQ=='],
    toasts: ['Could not re-open "good.png" — it stays in its tab as it was'],
  });
  assert.deepEqual((await strip(page)).map((t) => t.on), [false, true]);
});

test('Save As names the file after the document being saved, even when another tab went live meanwhile', async () => {
  const page = await s.open();
  await load(page, 'first.png', 'image/png', makePng('40x30'));
  await load(page, 'second.png', 'image/png', makePng('40x30'));
  await useDesktop(page, { existing: ['/w/second.zentrel'], saveAs: [false] });
  await page.evaluate(() => {
    state.doc.path = '/w/second.zentrel';
    state.doc.pathConfirmed = false;
  });
  const saving = page.evaluate(() => saveProject(false));
  await page.locator('#askModal.show').waitFor();
  await page.evaluate(() => switchTab(0)); // the question does not stop a switch made by the program
  await page.waitForFunction(() => state.doc.name === 'first.png' && !switchingTab);
  await answerDialog(page, { button: 'Choose another name' });
  assert.equal(await saving, false);
  assert.deepEqual(await page.evaluate(() => log.saveAs), ['second.zentrel']);
});

test('switches asked for in quick succession each finish before the next captures', async () => {
  const page = await s.open();
  for (const n of ['a.png', 'b.png', 'c.png']) await load(page, n, 'image/png', makePng('40x30'));
  const r = await page.evaluate(async () => {
    await Promise.all([switchTab(0), switchTab(1), newTab(), switchTab(0)]);
    return { tabs: tabs.map((t) => [t.title, t.data && t.data.name]), active: activeTab, live: state.doc.name };
  });
  assert.deepEqual(r, {
    tabs: [['a.png', 'a.png'], ['b.png', 'b.png'], ['c.png', 'c.png'], ['Empty', null]], active: 0, live: 'a.png',
  });
});

// A switch paints the markup once, after the tab's layers and pictures are back; a picture is not
// decoded again, and a page bitmap painted over for the next document of its size shows none of
// the last one.
test('a switch repaints once with the tab as it was, keeps pictures decoded and leaves nothing of the other page', async () => {
  const page = await s.open();
  await load(page, 'red.png', 'image/png', makePng('300x200', [], 'red'));
  await addMark(page, 'r1');
  await load(page, 'clear.png', 'image/png', makePng('300x200', ['-fill', 'blue', '-draw', 'rectangle 0,0 20,20'], 'none'));
  const r = await page.evaluate(async () => {
    state.layers.push({ name: 'Hidden', visible: false });
    pageAnns().push({ id: 'h1', type: 'rect', x1: 100, y1: 100, x2: 200, y2: 150, color: '#000000', stroke: 6, layer: 'Hidden' });
    pageAnns().push({ id: 'v1', type: 'ellipse', x1: 40, y1: 60, x2: 140, y2: 120, color: '#1e88e5', stroke: 4, layer: 'Markup' });
    const clearImg = state.doc.img;
    const paint = paintMarks;
    let full = 0;
    window.paintMarks = (ctx, ...rest) => { if (ctx === annoCtx) full++; paint(ctx, ...rest); };
    const repaintsOf = async (i) => { full = 0; await switchTab(i); return full; };
    const repaints = [await repaintsOf(0), await repaintsOf(1)];
    const shown = annoCtx.getImageData(0, 0, annoCanvas.width, annoCanvas.height).data;
    repaintAll();
    const fresh = annoCtx.getImageData(0, 0, annoCanvas.width, annoCanvas.height).data;
    let differing = 0;
    for (let i = 0; i < shown.length; i++) if (shown[i] !== fresh[i]) differing++;
    const rs = renderScale();
    const paper = Array.from(docCtx.getImageData(Math.round(250 * rs), Math.round(180 * rs), 1, 1).data);
    const kept = decodedPictures.size;
    const sameImage = state.doc.img === clearImg;
    tabs[0].dirty = false; // closes without asking
    await closeTab(0);
    return { repaints, differing, paper, kept, sameImage, keptAfterClose: decodedPictures.size };
  });
  assert.deepEqual(r.repaints, [1, 1]);
  assert.equal(r.differing, 0, 'the one repaint shows the tab as a full repaint does');
  assert.deepEqual(r.paper, [255, 255, 255, 255], 'where the picture is clear the paper is white, not the red page before');
  assert.equal(r.kept, 2);
  assert.ok(r.sameImage, 'the picture came back without decoding it again');
  assert.equal(r.keptAfterClose, 1, 'a closed tab keeps no picture');
});

// Coming back to a tab finds its marks' painted boxes as it left them, unless the view changed
// meanwhile; marks changed while the tab was left are found afresh, so a later edit repaints only
// its area and matches a full repaint byte for byte.
test('a tab that comes back keeps the boxes of its unchanged marks, and edits after it repaint as a full repaint does', async () => {
  const page = await s.open();
  for (const name of ['a.png', 'b.png']) {
    await load(page, name, 'image/png', makePng('300x200'));
    await page.evaluate((tag) => {
      for (let i = 0; i < 12; i++) {
        pageAnns().push({ id: tag + i, type: i % 2 ? 'rect' : 'text', x1: 10 + i * 20, y1: 20 + i * 10, x2: 60 + i * 20, y2: 50 + i * 10, x: 10 + i * 20, y: 20 + i * 10, text: 'Note ' + i, size: 12, color: '#1e88e5', stroke: 3, layer: 'Markup' });
      }
      repaintAll();
      ensureGrid();
    }, name[0]);
  }
  const comeBack = () => page.evaluate(async () => {
    const other = activeTab === 0 ? 1 : 0;
    // Changed while its tab was left.
    tabs[other].data.pages[1][3].x1 += 40;
    await switchTab(other);
    const known = shown.entries.filter((e) => e.box !== undefined).map((e) => e.mark.id);
    const pixels = () => annoCtx.getImageData(0, 0, annoCanvas.width, annoCanvas.height).data;
    const full = repaintAll;
    let fulls = 0;
    window.repaintAll = () => { fulls++; full(); };
    const edits = {};
    for (const k of [3, 5]) {
      snapshot();
      translateAnn(pageAnns()[k], 15, 10);
      drawAnnotations();
      const area = pixels();
      full();
      const whole = pixels();
      let differing = 0;
      for (let i = 0; i < area.length; i++) if (area[i] !== whole[i]) differing++;
      edits[k] = differing;
    }
    window.repaintAll = full;
    return { known: known.length, changedKnown: known.includes(pageAnns()[3].id), fulls, edits };
  });
  const back = await comeBack();
  assert.deepEqual(back, { known: 11, changedKnown: false, fulls: 0, edits: { 3: 0, 5: 0 } });
  await page.setViewportSize({ width: 700, height: 500 });
  const resized = await comeBack();
  assert.equal(resized.known, 0, 'a view that changed while the tab was left finds every box afresh');
  assert.deepEqual([resized.fulls, resized.edits], [0, { 3: 0, 5: 0 }]);
});
