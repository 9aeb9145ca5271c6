// The annotated PDF as independent readers see it: qpdf, pdf.js in Node, poppler.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { pageSession } from './harness.mjs';
import { qpdfCheck, pdfjsAnnotations, popplerRender, pixelDiff } from '../pdf/readers.mjs';
import { FIXTURE, openPicture, exportPdf, pageRgb, inkBoxes } from '../pdf/page-export.mjs';

const session = pageSession();

const SUBTYPE = {
  image: 'Stamp', rect: 'Square', zone: 'Square', area: 'Square', ellipse: 'Circle', count: 'Circle',
  line: 'Line', arrow: 'Line', dim: 'Line', pline: 'PolyLine', mline: 'PolyLine', angle: 'PolyLine',
  poly: 'Polygon', areapoly: 'Polygon', cloud: 'Polygon', pen: 'Ink', highlight: 'Ink',
  text: 'FreeText', stamp: 'FreeText', callout: 'FreeText', pin: 'Text',
};

test('every visible mark becomes one annotation that readers accept, and the page renders as the screen paints it', async () => {
  const page = await session.open();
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
  assert.ok(diff.share < 0.02 && diff.mean < 3, `render matches the page: ${JSON.stringify(diff)}`);
  console.log(diff);
});
