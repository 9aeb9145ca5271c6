// The annotated PDF as independent readers see it: qpdf, pdf.js in Node, poppler.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { pageSession } from './harness.mjs';
import { qpdfCheck, pdfjsAnnotations, popplerRender, pdfImagesList, pixelDiff } from '../pdf/readers.mjs';
import { makePdf } from './pdf-fixture.mjs';
import { FIXTURE, openPicture, exportPdf, pageRgb, inkBoxes, clickExport, useTestFont } from '../pdf/page-export.mjs';

const session = pageSession();

const SUBTYPE = {
  image: 'Stamp', rect: 'Square', zone: 'Square', area: 'Square', ellipse: 'Circle', count: 'Circle',
  line: 'Line', arrow: 'Line', dim: 'Line', pline: 'PolyLine', mline: 'PolyLine', angle: 'PolyLine',
  poly: 'Polygon', areapoly: 'Polygon', cloud: 'Polygon', pen: 'Ink', highlight: 'Ink',
  text: 'FreeText', stamp: 'FreeText', callout: 'FreeText', pin: 'Text',
};

// Run under a locale that writes decimal commas: the file's numbers must not follow it.
test('every visible mark becomes one annotation that readers accept, and the page renders as the screen paints it', async () => {
  const page = await session.open({ locale: 'de-DE' });
  await useTestFont(page);
  const hidden = { id: 'hid1', type: 'rect', color: '#000000', stroke: 2, layer: 'Hidden', x1: 10, y1: 10, x2: 60, y2: 60 };
  await openPicture(page, {
    w: FIXTURE.sheet.w, h: FIXTURE.sheet.h, pages: { 1: [...FIXTURE.marks, hidden] },
    layers: [...FIXTURE.layers, { name: 'Hidden', visible: false }], assets: FIXTURE.assets,
  });
  const { bytes, count, pages } = await exportPdf(page);
  assert.deepEqual([count, pages], [FIXTURE.marks.length, 1]);
  const check = await qpdfCheck(bytes);
  assert.ok(check.ok, check.output);

  const [read] = await pdfjsAnnotations(bytes);
  assert.deepEqual(read.size, [FIXTURE.sheet.w, FIXTURE.sheet.h]);
  assert.deepEqual(read.annots.map((a) => a.subtype), FIXTURE.marks.map((m) => SUBTYPE[m.type]));
  // Readers clip an appearance to its box: each box must hold all the ink the screen painter lays.
  const H = FIXTURE.sheet.h;
  for (const [i, { id, box }] of (await inkBoxes(page)).entries()) {
    const a = read.annots[i];
    assert.ok(a.hasAppearance, `${id} has an appearance`);
    const [x0, y0, x1, y1] = a.rect;
    const covers = x0 <= box.x0 + 1 && x1 >= box.x1 - 1 && y0 <= H - box.y1 + 1 && y1 >= H - box.y0 - 1;
    assert.ok(covers, `${id}: /Rect ${a.rect.map(Math.round)} covers the ink ${[box.x0, H - box.y1, box.x1, H - box.y0]}`);
  }
  const contents = Object.fromEntries(read.annots.map((a, i) => [FIXTURE.marks[i].type, a.contents]));
  assert.equal(contents.pin, '1. Move the door 1/2 m');
  assert.equal(contents.count, 'Twin socket — 1');
  assert.equal(contents.cloud, 'Revised\nsee note 3');
  assert.equal(contents.stamp, 'APPROVED');
  assert.equal(contents.image, 'Placed image');
  assert.equal(contents.zone, 'Zone');

  const [render] = popplerRender(bytes);
  const reference = await pageRgb(page);
  const diff = pixelDiff(render, reference);
  assert.ok(diff.sameSize, 'the render has the page size');
  assert.ok(diff.share < 0.015 && diff.mean < 2, `render matches the page: ${JSON.stringify(diff)}`);
});

test('file structure: the worked examples, a bare page, the file name and the message', async () => {
  const page = await session.open();
  const rect = { id: 'k2x9', type: 'rect', color: '#e53935', stroke: 3, x1: 100, y1: 100, x2: 300, y2: 200 };
  const line = { id: 'ln1', type: 'line', color: '#1e88e5', stroke: 4, x1: 10, y1: 20, x2: 110, y2: 20 };
  await openPicture(page, { w: 800, h: 1000, pages: { 1: [rect, line] }, doc: { info: { title: ' A/B ', rev: 'C' } } });
  await page.evaluate(() => { state.initials = 'AB'; });
  const { message, file } = await clickExport(page);
  assert.equal(message, 'PDF exported with 2 editable comments');
  assert.equal(file.name, 'A-B rev C (comments).pdf');
  assert.ok((await qpdfCheck(file.bytes)).ok);
  const text = file.bytes.toString('latin1');
  const form = /\/Annots \[(\d+) 0 R/.exec(text)[1] - 1;
  assert.ok(text.includes(`<< /Type /Annot /Subtype /Square /BS << /W 3.00 /S /S >> /Rect [91.00 791.00 309.00 909.00] /C [0.898 0.224 0.208]`
    + ` /CA 1.00 /F 4 /T (AB) /NM (k2x9) /Contents () /AP << /N ${form} 0 R >> >>`));
  assert.ok(text.includes(`${form} 0 obj\n<< /Type /XObject /Subtype /Form /BBox [91.00 791.00 309.00 909.00] `));
  assert.ok(text.includes('/Resources << /ExtGState << /Ga100 << /ca 1.00 /CA 1.00 >> >> >> /Length 94 >>\nstream\n'
    + 'q 1 0 0 -1 0 1000.00 cm\nq\n0.12 0.53 0.9 RG\n4 w\n1 J\n1 j\n[] 0 d\n/Ga100 gs\n10 20 m\n110 20 l\nS\nQ\nQ\nendstream'));
  assert.ok(text.endsWith('%%EOF'));

  await openPicture(page, { w: 640, h: 480, doc: { name: 'site.photo.jpg' } });
  const bare = await clickExport(page);
  assert.equal(bare.message, 'PDF exported — no markup on it yet');
  assert.equal(bare.file.name, 'site.photo (comments).pdf');
  const bareText = bare.file.bytes.toString('latin1');
  assert.match(bareText, /trailer\n<< \/Size 6 \/Root 1 0 R >>/);
  assert.doesNotMatch(bareText, /\/Annots/);
  assert.deepEqual((await pdfjsAnnotations(bare.file.bytes))[0], { size: [640, 480], annots: [] });
});

test('a PDF source: every page at twice its size, annotations only where the marks are', async () => {
  const page = await session.open();
  const pdf = makePdf([{ w: 300, h: 200, rgb: [1, 0.9, 0.9] }, { w: 300, h: 200 }, { w: 200, h: 300, rgb: [0.9, 0.9, 1] }]);
  await page.evaluate(async (b64) => { await openPdf('set.pdf', b64, { 2: [
    { id: 'p1', type: 'pin', color: '#e53935', stroke: 2, x: 100, y: 100, num: 3, comment: 'Check', status: 'closed' },
    { id: 'p2', type: 'pin', color: '#e53935', stroke: 2, x: 300, y: 200, num: 4, status: 'open' },
  ] }); }, pdf.toString('base64'));
  const { message, file } = await clickExport(page);
  assert.equal(message, 'PDF exported with 2 editable comments across 3 pages');
  const read = await pdfjsAnnotations(file.bytes);
  assert.deepEqual(read.map((p) => p.size), [[600, 400], [600, 400], [400, 600]]);
  assert.deepEqual(read.map((p) => p.annots.map((a) => a.contents)), [[], ['3. Check  [closed]', '4.'], []]);
  const renders = popplerRender(file.bytes);
  assert.deepEqual([...renders[2].data.subarray(0, 3)].map((v) => Math.round(v / 8)), [29, 29, 32], 'the third page shows its own drawing');
});

test('text outside ASCII reads back intact in comments and authors', async () => {
  const page = await session.open();
  const marks = [
    { id: 'n1', type: 'count', color: '#1e88e5', stroke: 2, x: 100, y: 100, cat: 'Socket', num: 7 },
    { id: 'n2', type: 'text', color: '#000000', stroke: 2, x: 200, y: 200, text: 'Café — ½ m “ok” 設計図', size: 24 },
    { id: 'n3', type: 'pin', color: '#e53935', stroke: 2, x: 300, y: 400, num: 2, comment: 'Façade ½ — 確認', status: 'open' },
  ];
  await openPicture(page, { w: 800, h: 600, pages: { 1: marks } });
  await page.evaluate(() => { state.initials = 'Zoë — 王'; });
  const { bytes } = await exportPdf(page);
  assert.ok((await qpdfCheck(bytes)).ok);
  const [read] = await pdfjsAnnotations(bytes);
  assert.deepEqual(read.annots.map((a) => a.contents), ['Socket — 7', 'Café — ½ m “ok” 設計図', '2. Façade ½ — 確認']);
  assert.deepEqual([...new Set(read.annots.map((a) => a.title))], ['Zoë — 王']);
});

test('placed pictures: embedded once at the size the page needs, never enlarged, masked only when see-through', async () => {
  const page = await session.open();
  const assets = await page.evaluate(() => {
    const png = (w, h, paint) => { const c = document.createElement('canvas'); c.width = w; c.height = h; paint(c.getContext('2d')); return c.toDataURL('image/png').split(',')[1]; };
    return {
      asPhoto: { mime: 'image/png', b64: png(1600, 1200, (x) => { x.fillStyle = '#3a6'; x.fillRect(0, 0, 1600, 1200); }) },
      asLogo: { mime: 'image/png', b64: png(64, 64, (x) => { x.fillStyle = '#c33'; x.beginPath(); x.arc(32, 32, 24, 0, 7); x.fill(); }) },
    };
  });
  const img = (id, assetId, x1, y1, x2, y2) => ({ id, type: 'image', color: '#000000', stroke: 1, assetId, x1, y1, x2, y2 });
  await openPicture(page, { w: 1000, h: 800, assets, pages: { 1: [
    img('i1', 'asPhoto', 0, 0, 400, 300), img('i2', 'asPhoto', 500, 0, 700, 150), img('i3', 'asLogo', 100, 400, 400, 700),
    img('i4', 'asMissing', 500, 400, 600, 500),
  ] } });
  const { bytes, count } = await exportPdf(page);
  assert.equal(count, 4, 'a missing picture keeps its annotation');
  assert.ok((await qpdfCheck(bytes)).ok);
  const rows = [...new Set(pdfImagesList(bytes).map((r) => `${r.type} ${r.width}x${r.height} #${r.object}`))].map((r) => r.split(' #')[0]).sort();
  assert.deepEqual(rows, ['image 1000x800', 'image 400x300', 'image 64x64', 'smask 64x64']);
  const [render] = popplerRender(bytes);
  const at = (x, y) => [...render.data.subarray((y * render.width + x) * 3, (y * render.width + x) * 3 + 3)];
  assert.deepEqual(at(250, 550).map((v) => Math.round(v / 16)), [13, 3, 3], 'the logo shows where it is placed');
  assert.deepEqual(at(110, 410), [255, 255, 255], 'its transparent corner shows the page');
});
