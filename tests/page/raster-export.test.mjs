// The page PNG and the region exports (clipboard, PNG, JPEG, one-page PDF), decoded by
// ImageMagick, qpdf and poppler.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { pageSession } from './harness.mjs';
import { openPicture, pageRgb } from '../pdf/page-export.mjs';
import { qpdfCheck, popplerRender, pixelDiff } from '../pdf/readers.mjs';
import { makePng } from './view-helpers.mjs';
import { dragDoc } from './edit-helpers.mjs';
import { catchFiles, handedFiles, toasts, settle, decodePicture, rgbAt, jpegQuality } from './export-helpers.mjs';

const session = pageSession();
const RED = makePng('20x20', [], 'red').toString('base64');

// A 600 × 400 drawing with a shown and a hidden rectangle, a placed red picture at 400..500 ×
// 200..300 and a hatch that a damaged file made unboundedly fine.
const MARKS = [
  { id: 'shown', type: 'rect', color: '#1e88e5', stroke: 6, x1: 50, y1: 50, x2: 200, y2: 150 },
  { id: 'hidden', type: 'rect', color: '#000000', stroke: 2, layer: 'Hidden', x1: 300, y1: 50, x2: 400, y2: 150, fillOn: true, fillColor: '#000000', fillAlpha: 1 },
  { id: 'pic', type: 'image', color: '#000000', stroke: 1, x1: 400, y1: 200, x2: 500, y2: 300, assetId: 'asred', alpha: 1, rot: 0 },
  { id: 'damaged', type: 'rect', color: '#43a047', stroke: 2, x1: 20, y1: 300, x2: 140, y2: 380, hatch: 'stipple', hatchScale: 1e-9 },
];

async function openFixture(page, doc = {}) {
  await openPicture(page, {
    w: 600, h: 400, pattern: true, doc: { name: 'plan.pdf', ...doc }, pages: { 1: MARKS },
    layers: [{ name: 'Markup', visible: true }, { name: 'Hidden', visible: false }],
    assets: { asred: { mime: 'image/png', b64: RED } },
  });
  // Gives the placed picture bytes the engine has never decoded (a picture it decoded once comes
  // back at once), so that an export must wait for it.
  await page.evaluate(() => {
    window.freshPictures = () => {
      const c = whiteSheet(30, 30);
      const ctx = c.getContext('2d');
      ctx.fillStyle = '#ff0000';
      ctx.fillRect(0, 0, 30, 30);
      ctx.fillStyle = `rgb(${Math.floor(Math.random() * 256)}, 0, 0)`;
      ctx.fillRect(0, 0, 1, 1);
      state.assets.asred = { mime: 'image/png', b64: c.toDataURL('image/png').split(',')[1] };
      assetImgCache = {};
    };
  });
}

const isRed = ([r, g, b]) => r > 200 && g < 60 && b < 60;
const DAMAGED_BOX = { x0: 10, y0: 290, x1: 150, y1: 390 };

// The drawing as the screen shows it at 1:1, page and markup canvases laid over each other:
// {width, height, data} as 8-bit RGB.
async function screenRgb(page) {
  const r = await page.evaluate(() => {
    state.zoom = 1;
    applyZoom();
    const c = whiteSheet(docCanvas.width, docCanvas.height);
    const ctx = c.getContext('2d');
    ctx.drawImage(docCanvas, 0, 0);
    ctx.drawImage(annoCanvas, 0, 0);
    const rgba = ctx.getImageData(0, 0, c.width, c.height).data;
    const rgb = new Uint8Array((rgba.length / 4) * 3);
    for (let i = 0, j = 0; i < rgba.length; i += 4, j += 3) { rgb[j] = rgba[i]; rgb[j + 1] = rgba[i + 1]; rgb[j + 2] = rgba[i + 2]; }
    return { width: c.width, height: c.height, b64: bufToB64(rgb) };
  });
  return { width: r.width, height: r.height, data: Buffer.from(r.b64, 'base64') };
}

// A copy of the picture with the box blacked out.
function blankBox(pic, box) {
  const data = Buffer.from(pic.data);
  for (let y = box.y0; y < box.y1; y++) data.fill(0, (y * pic.width + box.x0) * 3, (y * pic.width + box.x1) * 3);
  return { ...pic, data };
}

test('page PNG: the whole sheet at one pixel per unit, as the painter draws it, once the pictures are in', async () => {
  const page = await session.open();
  await openFixture(page, { sheetGrow: 1.5 });
  await catchFiles(page);
  await page.evaluate(() => freshPictures());
  await page.click('#btnExport');
  await settle(page, 1);
  const [file] = await handedFiles(page);
  assert.deepEqual([file.name, file.type], ['plan-annotated.png', 'image/png']);
  assert.deepEqual(await toasts(page), ['Flattened PNG exported']);
  const png = decodePicture(file.bytes);
  assert.deepEqual([png.width, png.height], [900, 600]);
  assert.ok(isRed(rgbAt(png, 450, 250)), 'the placed picture is in the file');
  assert.deepEqual(rgbAt(png, 850, 550), [255, 255, 255], 'added paper is white');
  assert.ok(Math.max(...rgbAt(png, 350, 100)) > 150, 'the hidden layer is absent');
  const diff = pixelDiff(png, await pageRgb(page), 8);
  assert.ok(diff.sameSize && diff.share === 0, JSON.stringify(diff));
  // The screen at 1:1 shows the same, but for the damaged hatch, which the screen draws wider
  // apart than its true spacing.
  const screen = blankBox(await screenRgb(page), DAMAGED_BOX);
  const onScreen = pixelDiff(blankBox(png, DAMAGED_BOX), screen, 24);
  assert.ok(onScreen.sameSize && onScreen.share < 0.001, JSON.stringify(onScreen));

  await page.evaluate(() => Object.assign(state.doc, { numPages: 3, page: 2 }));
  await catchFiles(page);
  await page.click('#btnExport');
  await settle(page, 1);
  assert.equal((await handedFiles(page))[0].name, 'plan-p2-annotated.png');
});

test('page PNG on an ungrown sheet: the bytes a fresh canvas gives; the page stays clean, also for a look during the encode', async () => {
  const page = await session.open();
  await openFixture(page);
  for (const lookDuring of [false, true]) {
    await catchFiles(page);
    const r = await page.evaluate(async (look) => {
      const pixels = () => {
        const b = state.doc._pageBitmap;
        return bufToB64(b.getContext('2d').getImageData(0, 0, b.width, b.height).data);
      };
      const clean = pixels();
      const fresh = await canvasBlob(compositeRegion({ x: 0, y: 0, w: state.docW, h: state.docH }), 'image/png');
      const toBlob = HTMLCanvasElement.prototype.toBlob;
      let seen = null;
      HTMLCanvasElement.prototype.toBlob = function (...args) {
        toBlob.apply(this, args);
        if (look) {
          applyZoom();
          seen = pixels();
        }
      };
      try {
        await exportPng();
      } finally {
        HTMLCanvasElement.prototype.toBlob = toBlob;
      }
      const [{ blob }] = window.handed;
      return {
        same: bufToB64(await blob.arrayBuffer()) === bufToB64(await fresh.arrayBuffer()),
        after: pixels() === clean,
        seen: seen === null || seen === clean,
      };
    }, lookDuring);
    assert.deepEqual(r, { same: true, after: true, seen: true }, `a look during the encode: ${lookDuring}`);
  }
});

test('page PNG failures: a sheet past the canvas limits and an encode that gives nothing save nothing', async () => {
  const page = await session.open({ allowErrors: [/The PNG export failed/] });
  await openFixture(page);
  await catchFiles(page);
  await page.evaluate(() => { state.docW = 24000; state.docH = 16000; });
  await page.click('#btnExport');
  await settle(page, 1, /^Could not/);
  await page.evaluate(() => { state.docW = 600; state.docH = 400; HTMLCanvasElement.prototype.toBlob = function (done) { done(null); }; });
  await page.click('#btnExport');
  await page.waitForFunction(() => window.toasts.length === 2);
  assert.deepEqual(await toasts(page), ['Could not write the PNG', 'Could not write the PNG']);
  assert.deepEqual(await handedFiles(page), []);
});

// Drags a window tool's box, in document units; answers the box the tool was given.
async function dragBox(page, tool, from, to) {
  await page.evaluate((t) => {
    window.boxes = [];
    for (const name of ['copyRegion', 'saveRegion']) {
      const real = window[name];
      window[name] = (r) => { window.boxes.push(r); freshPictures(); return real(r); };
    }
    setTool(t);
  }, tool);
  await dragDoc(page, from, to);
  return page.evaluate(() => window.boxes[0] || null);
}

test('copy window: the box lands on the clipboard as a PNG of its size, pictures included; a thin box does nothing', async () => {
  const page = await session.open();
  await page.context().grantPermissions(['clipboard-read', 'clipboard-write']);
  await openFixture(page);
  await catchFiles(page);
  const box = await dragBox(page, 'copywin', [380, 180], [520, 320]);
  await page.waitForFunction(() => window.toasts.length);
  assert.deepEqual(await toasts(page), ['Copied to clipboard']);
  const b64 = await page.evaluate(async () => {
    const [item] = await navigator.clipboard.read();
    return bufToB64(await (await item.getType('image/png')).arrayBuffer());
  });
  const png = decodePicture(Buffer.from(b64, 'base64'));
  assert.deepEqual([png.width, png.height], [Math.round(box.w), Math.round(box.h)]);
  assert.ok(isRed(rgbAt(png, Math.round(450 - box.x), Math.round(250 - box.y))), 'the placed picture was waited for');

  await catchFiles(page);
  assert.equal(await dragBox(page, 'copywin', [10, 10], [14, 210]), null);
  await page.waitForTimeout(300);
  assert.deepEqual(await toasts(page), []);
});

test('copy view without the clipboard saves the visible part as a file and says so', async () => {
  const page = await session.open();
  await openFixture(page);
  await catchFiles(page);
  await page.evaluate(() => {
    navigator.clipboard.write = () => Promise.reject(new DOMException('refused', 'NotAllowedError'));
    state.zoom = 2;
    applyZoom();
    viewport.scrollLeft = 300;
    viewport.scrollTop = 150;
  });
  const r = await page.evaluate(() => visibleRect());
  await page.click('#btnCopyView');
  await settle(page, 1);
  const [file] = await handedFiles(page);
  assert.equal(file.name, 'plan-capture.png');
  assert.deepEqual(await toasts(page), ['Clipboard not available — saved as PNG instead']);
  const png = decodePicture(file.bytes);
  assert.deepEqual([png.width, png.height], [Math.round(r.w), Math.round(r.h)]);
});

test('the viewport box is where the sheet shows, and ends at the sheet at the lower right', async () => {
  const page = await session.open();
  await openPicture(page, { w: 3000, h: 2000 });
  const got = await page.evaluate(() => {
    state.zoom = 2;
    applyZoom();
    viewport.scrollLeft = 1234;
    viewport.scrollTop = 567;
    const mid = visibleRect();
    const c = annoCanvas.getBoundingClientRect();
    const v = viewport.getBoundingClientRect();
    const seen = { x: (v.left + viewport.clientLeft - c.left) / 2, y: (v.top + viewport.clientTop - c.top) / 2 };
    viewport.scrollLeft = 1e9;
    viewport.scrollTop = 1e9;
    return { mid, seen, corner: visibleRect() };
  });
  assert.ok(Math.abs(got.mid.x - got.seen.x) < 1e-6 && Math.abs(got.mid.y - got.seen.y) < 1e-6, JSON.stringify(got));
  assert.equal(got.corner.x + got.corner.w, 3000);
  assert.equal(got.corner.y + got.corner.h, 2000);
});

// Drags a save-window box and picks `fmt` in the format dialog.
async function saveArea(page, fmt, from = [380, 180], to = [520, 320]) {
  await catchFiles(page);
  const box = await dragBox(page, 'savewin', from, to);
  await page.waitForSelector('#fmtModal.show');
  await page.click(`#fmtModal button[data-fmt="${fmt}"]`);
  await page.waitForFunction(() => !$('fmtModal').classList.contains('show'));
  return box;
}

test('save window: PNG, JPEG and PDF of the box, cut to the sheet, told once the file exists', async () => {
  const page = await session.open();
  await openFixture(page);

  const box = await saveArea(page, 'png', [500, 300], [640, 460]);
  await settle(page, 1);
  let [file] = await handedFiles(page);
  assert.deepEqual([file.name, await toasts(page)], ['plan-area.png', ['Area saved as PNG']]);
  let pic = decodePicture(file.bytes);
  assert.deepEqual([pic.width, pic.height], [Math.round(box.w), Math.round(box.h)]);
  assert.ok(box.x + box.w <= 600 && box.y + box.h <= 400, 'the box is cut to the sheet');

  const jbox = await saveArea(page, 'jpeg');
  await settle(page, 1);
  [file] = await handedFiles(page);
  assert.deepEqual([file.name, file.type, await toasts(page)], ['plan-area.jpg', 'image/jpeg', ['Area saved as JPEG']]);
  assert.equal(jpegQuality(file.bytes), 90);
  pic = decodePicture(file.bytes);
  assert.deepEqual([pic.width, pic.height], [Math.round(jbox.w), Math.round(jbox.h)]);
  assert.ok(isRed(rgbAt(pic, Math.round(450 - jbox.x), Math.round(250 - jbox.y))));

  const pbox = await saveArea(page, 'pdf');
  await settle(page, 1);
  [file] = await handedFiles(page);
  assert.deepEqual([file.name, file.type, await toasts(page)], ['plan-area.pdf', 'application/pdf', ['Area saved as PDF']]);
  assert.ok((await qpdfCheck(file.bytes)).ok);
  const [render] = popplerRender(file.bytes);
  assert.deepEqual([render.width, render.height], [Math.round(pbox.w), Math.round(pbox.h)]);
  assert.ok(isRed(rgbAt(render, Math.round(450 - pbox.x), Math.round(250 - pbox.y))), 'poppler draws the region');
});

test('save window: Cancel and a dialog hidden by Escape save nothing and say nothing; a failed encode is reported', async () => {
  const page = await session.open({ allowErrors: [/The area could not be saved/] });
  await openFixture(page);
  await saveArea(page, '');
  await catchFiles(page);
  await dragBox(page, 'savewin', [380, 180], [520, 320]);
  await page.waitForSelector('#fmtModal.show');
  await page.evaluate(() => $('fmtModal').classList.remove('show'));
  await page.waitForTimeout(300);
  assert.deepEqual([await handedFiles(page), await toasts(page)], [[], []]);

  await page.evaluate(() => { HTMLCanvasElement.prototype.toBlob = function (done) { done(null); }; });
  await saveArea(page, 'jpeg');
  await settle(page, 1, /^Could not/);
  assert.deepEqual([await handedFiles(page), await toasts(page)], [[], ['Could not write the JPEG']]);
});

test('the one-page PDF is laid out byte for byte', async () => {
  const page = await session.open();
  const b64 = await page.evaluate(async () => bufToB64(await (await canvasToPdfBlob(whiteSheet(800, 600))).arrayBuffer()));
  const bytes = Buffer.from(b64, 'base64');
  const text = bytes.toString('latin1');
  const objects = [
    '<< /Type /Catalog /Pages 2 0 R >>',
    '<< /Type /Pages /Kids [3 0 R] /Count 1 >>',
    '<< /Type /Page /Parent 2 0 R /MediaBox [0 0 800 600] /Contents 4 0 R /Resources << /XObject << /Im0 5 0 R >> >> >>',
    '<< /Length 30 >>\nstream\nq 800 0 0 600 0 0 cm /Im0 Do Q\nendstream',
  ];
  let expected = '%PDF-1.4\n';
  const offsets = objects.map((o, i) => { const at = expected.length; expected += `${i + 1} 0 obj\n${o}\nendobj\n`; return at; });
  assert.ok(text.startsWith(expected + '5 0 obj\n<< /Type /XObject /Subtype /Image /Width 800 /Height 600 /ColorSpace /DeviceRGB'
    + ' /BitsPerComponent 8 /Filter /DCTDecode /Length '));
  offsets.push(expected.length);
  const xref = text.lastIndexOf('\nxref\n') + 1;
  assert.equal(text.slice(xref), 'xref\n0 6\n0000000000 65535 f \n'
    + offsets.map((o) => `${String(o).padStart(10, '0')} 00000 n \n`).join('')
    + `trailer\n<< /Size 6 /Root 1 0 R >>\nstartxref\n${xref}\n%%EOF`);
  const jpegLength = Number(/\/Length (\d+) >>\nstream\n\xff\xd8/.exec(text)[1]);
  assert.ok(text.slice(0, xref).endsWith('\nendstream\nendobj\n'));
  assert.equal(xref, offsets[4] + text.slice(offsets[4]).indexOf('stream\n') + 7 + jpegLength + '\nendstream\nendobj\n'.length);
  assert.ok((await qpdfCheck(bytes)).ok);
});
