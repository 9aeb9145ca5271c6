// The annotated PDF under pressure: damaged marks, a failed encode, the user switching documents
// mid-export, and a turned page on grown paper.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { pageSession } from './harness.mjs';
import { qpdfCheck, pdfjsAnnotations, popplerRender, pixelDiff } from '../pdf/readers.mjs';
import { openPicture, exportPdf, clickExport, pageRgb } from '../pdf/page-export.mjs';
import { makePdf } from './pdf-fixture.mjs';

const session = pageSession();

test('damaged marks (non-finite numbers, unreadable colours) never put an invalid number in the file', async () => {
  const page = await session.open();
  // 1e999 is how a JSON file carries an infinite number.
  const marks = JSON.parse(`[
    {"id": "d1", "type": "rect", "color": "red", "stroke": 1e999, "x1": 10, "y1": 10, "x2": 1e999, "y2": 50},
    {"id": "d2", "type": "line", "color": "#zz0000", "stroke": null, "x1": "a", "y1": 10, "x2": 90, "y2": 90},
    {"id": "d3", "type": "pline", "color": "#00f", "stroke": 2, "points": [10, 10, 1e999, 20, 50, 60, null, 3, 80, 20]},
    {"id": "d4", "type": "text", "color": "javascript:alert(1)", "x": 100, "y": 100, "text": "ok", "size": -1e999},
    {"id": "d5", "type": "count", "color": "#1e88e5", "stroke": 2, "x": 200, "y": -1e999, "cat": "A", "num": 1},
    {"id": "d6", "type": "callout", "color": "#1e88e5", "stroke": 3, "x1": 300, "y1": 300, "x2": 1e999, "y2": 200, "text": "t"}
  ]`);
  await openPicture(page, { w: 500, h: 400, pages: { 1: marks } });
  const { bytes, count } = await exportPdf(page);
  assert.equal(count, marks.length);
  const check = await qpdfCheck(bytes);
  assert.ok(check.ok, check.output);
  assert.doesNotMatch(bytes.toString('latin1'), /NaN|Infinity|undefined/);
  const [read] = await pdfjsAnnotations(bytes);
  assert.equal(read.annots.length, marks.length);
});

test('an encode that fails reports failure and hands nothing over', async () => {
  const page = await session.open({ allowErrors: [/The PDF export failed/] });
  await openPicture(page, { w: 300, h: 200, pages: { 1: [{ id: 'r', type: 'rect', color: '#000000', stroke: 2, x1: 10, y1: 10, x2: 90, y2: 90 }] } });
  // An encoder that answers no picture, as the engine does beyond its limits.
  await page.route('**/pdf-jpeg-worker.js', (route) => route.fulfill({
    contentType: 'text/javascript', body: 'self.onmessage = ({ data }) => self.postMessage({ id: data.id, blob: null });',
  }));
  const { message, file } = await clickExport(page);
  assert.equal(message, 'Could not write the PDF');
  assert.equal(file, null);
});

test('each picture gets an encoder of its own, ended once it answers, never more than the pool at once', async () => {
  const page = await session.open();
  await page.evaluate(() => {
    window.encoders = { made: 0, alive: 0, most: 0 };
    const Real = Worker;
    window.Worker = class extends Real {
      constructor(url, options) {
        super(url, options);
        this.encoder = String(url).endsWith('pdf-jpeg-worker.js');
        if (!this.encoder) return;
        encoders.made++;
        encoders.most = Math.max(encoders.most, ++encoders.alive);
      }
      terminate() {
        if (this.encoder && !this.ended) encoders.alive--;
        this.ended = true;
        super.terminate();
      }
    };
  });
  const pages = Array.from({ length: 7 }, (_, i) => ({ w: 200, h: 150, rgb: [1, i / 7, 0.5] }));
  await page.evaluate((b64) => openPdf('seven.pdf', b64), makePdf(pages).toString('base64'));
  const { bytes, pages: written } = await exportPdf(page);
  assert.equal(written, 7);
  assert.ok((await qpdfCheck(bytes)).ok);
  const r = await page.evaluate(() => ({ ...encoders, pool: PDF_JPEG_POOL }));
  assert.deepEqual([r.made, r.alive], [7, 0], 'one encoder a page, all ended');
  assert.ok(r.most <= r.pool, JSON.stringify(r));
});

test('the file holds the document as it was when the export began', async () => {
  const page = await session.open();
  const mark = (id, x) => ({ id, type: 'rect', color: '#e53935', stroke: 2, layer: 'Markup', x1: x, y1: 20, x2: x + 50, y2: 80 });
  await openPicture(page, { w: 400, h: 300, pages: { 1: [mark('first', 20)] } });
  const r = await page.evaluate(async () => {
    const building = annotatedPdfBlob();
    // What a tab switch does while the export waits for its first page.
    const before = { doc: state.doc, pages: state.pages };
    state.doc = { ...state.doc, name: 'other.png', calib: { scale: 2, unit: 'mm' } };
    state.pages = { 1: [{ id: 'second', type: 'rect', color: '#000000', stroke: 2, x1: 200, y1: 20, x2: 260, y2: 80 }] };
    state.layers = [{ name: 'Markup', visible: false }];
    const { blob, count } = await building;
    const after = state.doc.name;
    Object.assign(state, before);
    return { count, after, b64: bufToB64(await blob.arrayBuffer()) };
  });
  assert.equal(r.after, 'other.png', 'the live document is left as the user made it');
  const [read] = await pdfjsAnnotations(Buffer.from(r.b64, 'base64'));
  assert.deepEqual([r.count, read.annots.length], [1, 1]);
  assert.ok(read.annots[0].rect[0] < 100, 'the mark is the first document\'s');
});

test('a turned picture on grown paper: the page takes the added paper and the drawing sits as on screen', async () => {
  const page = await session.open();
  const marks = [
    { id: 'a', type: 'arrow', color: '#1e88e5', stroke: 4, x1: 40, y1: 40, x2: 300, y2: 500 },
    { id: 'b', type: 'zone', color: '#43a047', stroke: 2, x1: 100, y1: 300, x2: 280, y2: 420, rot: 0.4 },
  ];
  await openPicture(page, { w: 400, h: 300, pattern: true, pages: { 1: marks }, doc: { rotation: 90, sheetGrow: 1.5 } });
  const { bytes } = await exportPdf(page);
  const [read] = await pdfjsAnnotations(bytes);
  assert.deepEqual(read.size, [450, 600]);
  const [render] = popplerRender(bytes);
  const diff = pixelDiff(render, await pageRgb(page));
  assert.ok(diff.sameSize && diff.share < 0.03 && diff.mean < 4, JSON.stringify(diff));
});

test('a see-through picture comes out on white paper, as the screen shows it', async () => {
  const page = await session.open();
  await openPicture(page, { w: 400, h: 300, pattern: true, seeThrough: true });
  const [render] = popplerRender((await exportPdf(page)).bytes);
  const reference = await pageRgb(page);
  const at = (img, x, y) => [...img.data.subarray((y * img.width + x) * 3, (y * img.width + x) * 3 + 3)];
  assert.ok(at(render, 60, 150).every((v) => v > 245), `the cleared half is paper: ${at(render, 60, 150)}`);
  const diff = pixelDiff(render, reference);
  assert.ok(diff.sameSize && diff.share < 0.03 && diff.mean < 4, JSON.stringify(diff));
});
