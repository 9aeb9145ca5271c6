import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { pageSession } from './harness.mjs';
import { makePdf } from './pdf-fixture.mjs';
import { makePng, pdfPageSizes, collectToasts, openFile } from './view-helpers.mjs';

const session = pageSession();
const dir = mkdtempSync(join(tmpdir(), 'view-'));

const PDF_PAGES = [{ w: 300, h: 200, rgb: [1, 0, 0] }, { w: 200, h: 400, rgb: [0, 0, 1] }, { w: 612, h: 792, rgb: [0, 1, 0] }];
const pdfBytes = makePdf(PDF_PAGES);
const pdfPath = join(dir, 'mixed.pdf');
writeFileSync(pdfPath, pdfBytes);
const png = makePng('300x200', ['-fill', '#00ff00', '-draw', 'rectangle 0,0 149,199']);
const docSummary = () => ({ kind: state.doc?.kind, name: state.doc?.name, mime: state.doc?.mime, docW: state.docW, docH: state.docH });

test('a file is routed by its name first and its type second, with the exact messages', async () => {
  const page = await session.open({ allowErrors: [/./] });
  await collectToasts(page);
  const cases = [
    { name: 'plan.PDF', type: '', bytes: pdfBytes, kind: 'pdf', mime: 'application/pdf' },
    { name: 'scan.bin', type: 'application/pdf', bytes: pdfBytes, kind: 'pdf', mime: 'application/pdf' },
    { name: 'photo.JPEG', type: '', bytes: png, kind: 'image', mime: 'image/png' },
    { name: 'pasted', type: 'image/png', bytes: png, kind: 'image', mime: 'image/png' },
    { name: 'notes.txt', type: 'text/plain', bytes: Buffer.from('hello'), error: 'Unsupported file type — use an image, a PDF, or a saved project' },
    { name: 'other.json', type: '', bytes: Buffer.from('{"app":"something-else"}'), error: 'Not an annotator project file' },
    { name: 'broken.png', type: 'image/png', bytes: Buffer.from('not a picture'), error: 'Image failed to decode' },
    { name: 'broken.pdf', type: '', bytes: Buffer.from('%PDF-1.4 nothing'), error: /./ },
  ];
  for (const c of cases) {
    const before = await page.evaluate(docSummary);
    await page.evaluate(() => { window.toasts.length = 0; });
    await openFile(page, c.name, c.type, c.bytes);
    const after = await page.evaluate(docSummary);
    const toasts = await page.evaluate(() => window.toasts);
    if (c.error) {
      assert.equal(toasts.length, 1, c.name);
      const msg = toasts[0].replace(/^Could not open file: /, '');
      assert.notEqual(msg, toasts[0], `${c.name}: the message starts "Could not open file: "`);
      if (typeof c.error === 'string') assert.equal(msg, c.error, c.name);
      assert.deepEqual(after, before, `${c.name}: the open document stays`);
    } else {
      assert.deepEqual([after.kind, after.name, after.mime], [c.kind, c.name, c.mime], c.name);
    }
  }
});

test('a PDF of mixed page sizes pages and zooms, each page sized as pdfinfo reads it', async () => {
  const sizes = pdfPageSizes(pdfPath);
  assert.equal(sizes.length, 3);
  const page = await session.open();
  await openFile(page, 'mixed.pdf', 'application/pdf', pdfBytes);
  const pageView = () => page.evaluate(() => ({
    page: state.doc.page, docW: state.docW, docH: state.docH, stroke: state.stroke, text: state.textSize,
    info: $('pageInfo').textContent, file: $('fileInfo').textContent,
    centre: [...docCtx.getImageData(docCanvas.width >> 1, docCanvas.height >> 1, 1, 1).data],
  }));
  const first = await pageView();
  assert.deepEqual([first.docW, first.docH], [sizes[0][0] * 2, sizes[0][1] * 2]);
  assert.equal(first.info, 'Page 1 / 3');
  assert.equal(first.file, 'mixed.pdf — 600×400 (page 1/3)');
  assert.deepEqual(first.centre, [255, 0, 0, 255]);
  // Defaults come from page 1 (min side 400 → docUnit 1) and stay on later pages.
  assert.deepEqual([first.stroke, first.text], [4, 50]);

  await page.evaluate(() => gotoPage(2));
  const second = await pageView();
  assert.deepEqual([second.docW, second.docH], [sizes[1][0] * 2, sizes[1][1] * 2]);
  assert.deepEqual(second.centre, [0, 0, 255, 255]);
  assert.deepEqual([second.stroke, second.text], [4, 50]);

  const renders = await page.evaluate(async () => {
    let n = 0;
    const real = window.pdfPageBitmap;
    window.pdfPageBitmap = (...args) => { n++; return real(...args); };
    await gotoPage(99);
    const last = state.doc.page;
    await gotoPage(99);
    return { last, n };
  });
  assert.deepEqual(renders, { last: 3, n: 1 }, 'paging past the end stays on the last page and does not render again');
  const third = await pageView();
  assert.deepEqual([third.docW, third.docH], [sizes[2][0] * 2, sizes[2][1] * 2]);

  const zoomed = await page.evaluate(() => {
    state.zoom = 0.5;
    zoomBy(1.25);
    return { zoom: state.zoom, info: $('zoomInfo').textContent, css: annoCanvas.style.width, docCss: docCanvas.style.width };
  });
  assert.equal(zoomed.info, '63%');
  assert.equal(zoomed.css, Math.round(1224 * 0.625) + 'px');
  assert.equal(zoomed.docCss, zoomed.css);
});

test('pictures and blank sheets take their scale defaults and fit without enlarging', async () => {
  const page = await session.open();
  await openFile(page, 'photo.png', 'image/png', makePng('4000x3000'));
  const big = await page.evaluate(() => ({ unit: state.docUnit, stroke: state.stroke, text: state.textSize, box: $('strokeWidth').value, zoom: state.zoom }));
  assert.ok(Math.abs(big.unit - 3000 / 900) < 1e-9);
  assert.deepEqual([big.stroke, big.text, big.box], [13, 167, '13']);
  assert.ok(big.zoom < 1);

  await openFile(page, 'tiny.png', 'image/png', makePng('300x200'));
  assert.equal(await page.evaluate(() => state.zoom), 1, 'a tiny picture opens at 100 %');

  const blank = await page.evaluate(async () => {
    await openCanvasDoc({});
    return { kind: state.doc.kind, name: state.doc.name, b64: state.doc.b64, w: state.docW, h: state.docH, dirty: state.dirty };
  });
  assert.deepEqual(blank, { kind: 'canvas', name: 'Canvas.zentrel', b64: null, w: 3508, h: 2480, dirty: false });
});

test('the canvas backing never passes the caps, and markup is painted at the scale that sized it', async () => {
  const page = await session.open();
  const caps = await page.evaluate(async () => {
    // A sheet grown to 12000 × 9000 around a smaller drawing, and a long thin one.
    const thin = await (async () => {
      await openCanvasDoc({ canvasW: 4000, canvasH: 100 });
      state.zoom = 8;
      applyZoom();
      return [annoCanvas.width, annoCanvas.height];
    })();
    pendingSheetGrow = 3;
    await openCanvasDoc({ canvasW: 4000, canvasH: 3000 });
    state.zoom = 8;
    applyZoom();
    return {
      thin,
      w: annoCanvas.width, h: annoCanvas.height, dw: docCanvas.width, dh: docCanvas.height,
      css: annoCanvas.style.width, scale: annoCtx.getTransform().a,
    };
  });
  assert.deepEqual(caps.thin, [16000, 400]);
  assert.ok(caps.w <= 16000 && caps.h <= 16000 && caps.w * caps.h <= 140e6, JSON.stringify(caps));
  assert.ok(caps.w * caps.h > 139e6, 'the backing grows up to the area cap');
  assert.deepEqual([caps.dw, caps.dh], [caps.w, caps.h]);
  assert.equal(caps.css, '96000px');
  assert.ok(Math.abs(caps.scale - caps.w / 12000) < 1e-3);

  // A change of device pixel ratio after layout must not move the markup off the drawing.
  const drift = await page.evaluate(async () => {
    await openCanvasDoc({ canvasW: 800, canvasH: 600 });
    state.zoom = 1;
    applyZoom();
    Object.defineProperty(window, 'devicePixelRatio', { value: 2, configurable: true });
    drawAnnotations();
    return { scale: annoCtx.getTransform().a, backing: annoCanvas.width / state.docW };
  });
  assert.equal(drift.scale, drift.backing);
});

test('turning the page carries the markup with the drawing', async () => {
  const page = await session.open();
  await collectToasts(page);
  // A 400 × 300 picture with one green block, 100 wide and 50 tall, at (100, 50).
  await openFile(page, 'turn.png', 'image/png', makePng('400x300', ['-fill', '#00ff00', '-draw', 'rectangle 100,50 199,99']));
  const result = await page.evaluate(() => {
    state.assets.asT = { mime: 'image/png', b64: 'iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8DwHwAFBQIAX8jx0gAAAABJRU5ErkJggg==' };
    const block = { x1: 100, y1: 50, x2: 200, y2: 100 };
    pageAnns().push(
      { id: 'r', type: 'rect', color: '#e53935', stroke: 2, ...block },
      { id: 'i', type: 'image', color: '#000000', stroke: 1, assetId: 'asT', ...block },
      { id: 'p', type: 'pin', color: '#e53935', stroke: 2, x: 150, y: 75, num: 1 },
    );
    // The green block's box in the turned page bitmap, and each mark's painted footprint.
    const greenBox = () => {
      const bmp = state.doc._pageBitmap;
      const px = bmp.getContext('2d').getImageData(0, 0, bmp.width, bmp.height).data;
      let x0 = Infinity, y0 = Infinity, x1 = -Infinity, y1 = -Infinity;
      for (let y = 0; y < bmp.height; y++) for (let x = 0; x < bmp.width; x++) {
        const i = 4 * (y * bmp.width + x);
        if (px[i] < 60 && px[i + 1] > 200 && px[i + 2] < 60) { x0 = Math.min(x0, x); y0 = Math.min(y0, y); x1 = Math.max(x1, x + 1); y1 = Math.max(y1, y + 1); }
      }
      return [x0, y0, x1, y1];
    };
    const footprint = (a) => {
      const c = annCenter(a);
      const pts = [[a.x1, a.y1], [a.x2, a.y1], [a.x2, a.y2], [a.x1, a.y2]].map(([x, y]) => rotPt(x, y, c.x, c.y, a.rot || 0));
      return [Math.min(...pts.map((p) => p.x)), Math.min(...pts.map((p) => p.y)), Math.max(...pts.map((p) => p.x)), Math.max(...pts.map((p) => p.y))];
    };
    rotateBy(90);
    const quarter = { green: greenBox(), rect: footprint(pageAnns()[0]), image: footprint(pageAnns()[1]), pin: [pageAnns()[2].x, pageAnns()[2].y], rotation: state.doc.rotation };
    rotateBy(-180);
    return { quarter, back: state.doc.rotation, toasts: window.toasts };
  });
  const near = (a, b) => a.every((v, i) => Math.abs(v - b[i]) <= 1.5);
  assert.ok(near(result.quarter.rect, result.quarter.green), `rect ${result.quarter.rect} over ${result.quarter.green}`);
  assert.ok(near(result.quarter.image, result.quarter.green), `picture ${result.quarter.image} over ${result.quarter.green}`);
  const g = result.quarter.green;
  assert.ok(near(result.quarter.pin, [(g[0] + g[2]) / 2, (g[1] + g[3]) / 2]), 'the pin stays on the block');
  assert.equal(result.quarter.rotation, 90);
  assert.equal(result.back, 270, 'turning back past 0 stores 270');
  assert.deepEqual(result.toasts, ['Rotated 90° clockwise', 'Rotated 180° anticlockwise']);
});

test('two oblique turns of 30° equal one of 60°, on a grown sheet too', async () => {
  const page = await session.open();
  const [twice, once] = await page.evaluate(async () => {
    const run = async (turns) => {
      pendingSheetGrow = 1.5;
      await openCanvasDoc({ canvasW: 600, canvasH: 400 });
      pageAnns().push({ id: 'p', type: 'pin', color: '#e53935', stroke: 2, x: 100, y: 80, num: 1 },
        { id: 'l', type: 'line', color: '#e53935', stroke: 2, x1: 10, y1: 20, x2: 300, y2: 350 });
      for (const t of turns) rotateBy(t);
      const [p, l] = pageAnns();
      return { bmp: [state.doc.bmpW, state.doc.bmpH], sheet: [state.docW, state.docH], p: [p.x, p.y], l: [l.x1, l.y1, l.x2, l.y2], rot: state.doc.rotation };
    };
    return [await run([30, 30]), await run([60])];
  });
  assert.deepEqual(twice.bmp, once.bmp);
  assert.deepEqual(twice.sheet, once.sheet);
  assert.equal(twice.rot, 60);
  for (const k of ['p', 'l']) twice[k].forEach((v, i) => assert.ok(Math.abs(v - once[k][i]) < 1e-6, k));
});

test('a PDF that opens but cannot draw its first page leaves the previous drawing in place', async () => {
  const page = await session.open({ allowErrors: [/./] });
  await collectToasts(page);
  await openFile(page, 'ok.png', 'image/png', png);
  await openFile(page, 'halfbroken.pdf', 'application/pdf', makePdf([{ w: 300, h: 200 }], { brokenPageTree: true }));
  const after = await page.evaluate(() => {
    applyZoom();
    return { kind: state.doc.kind, name: state.doc.name, w: state.docW, toasts: window.toasts, pixel: [...docCtx.getImageData(2, 2, 1, 1).data] };
  });
  assert.deepEqual([after.kind, after.name, after.w], ['image', 'ok.png', 300]);
  assert.equal(after.toasts.length, 1);
  assert.match(after.toasts[0], /^Could not open file: /);
  assert.deepEqual(after.pixel, [0, 255, 0, 255], 'the previous drawing still shows');
});

test('Ctrl+wheel zooms about the pointer, with the tab strip showing too, on up or down only, and stops at the limits', async () => {
  const page = await session.open();
  await openFile(page, 'photo.png', 'image/png', makePng('2000x1500'));
  const pointer = await page.evaluate(() => { const r = viewport.getBoundingClientRect(); return { x: r.left + 300, y: r.top + 200 }; });
  // Where the pointer lies on the drawing, read from where the canvas is on screen.
  const underPointer = () => page.evaluate(({ x, y }) => {
    const r = docCanvas.getBoundingClientRect();
    return [(x - r.left) * state.docW / r.width, (y - r.top) * state.docH / r.height];
  }, pointer);
  await page.mouse.move(pointer.x, pointer.y);
  for (const strip of ['0px', '34px']) {
    await page.evaluate((h) => { $('tabbar').classList.toggle('show', h !== '0px'); $('tabbar').style.height = h; state.zoom = 1; applyZoom(); viewport.scrollLeft = 200; viewport.scrollTop = 150; }, strip);
    const before = await underPointer();
    await page.keyboard.down('Control');
    for (let notch = 0; notch < 3; notch++) {
      const z = await page.evaluate(() => state.zoom);
      await page.mouse.wheel(0, notch === 1 ? 100 : -100);
      await page.waitForFunction((old) => state.zoom !== old, z);
    }
    await page.keyboard.up('Control');
    assert.ok(Math.abs(await page.evaluate(() => state.zoom) - 1.15) < 1e-9);
    const after = await underPointer();
    assert.ok(Math.abs(after[0] - before[0]) < 1 && Math.abs(after[1] - before[1]) < 1,
      `tab strip ${strip}: ${before} stays under the pointer, got ${after}`);
  }

  await page.keyboard.down('Control');
  await page.mouse.wheel(100, 0);
  await page.waitForTimeout(100);
  assert.ok(Math.abs(await page.evaluate(() => state.zoom) - 1.15) < 1e-9, 'a sideways turn zooms nothing');
  await page.evaluate(() => { state.zoom = 8; applyZoom(); });
  await page.mouse.wheel(0, -100);
  await page.keyboard.up('Control');
  await page.waitForTimeout(100);
  assert.equal(await page.evaluate(() => state.zoom), 8, '8 × is the limit');
});

test('a page render that finishes late never lands on what is open now', async () => {
  const page = await session.open({ allowErrors: [/page 2 is damaged/] });
  await collectToasts(page);
  await openFile(page, 'mixed.pdf', 'application/pdf', pdfBytes);
  // Page 2 draws slowly, or fails when asked to.
  await page.evaluate(() => {
    const real = window.pdfPageBitmap;
    window.page2 = { fail: false, done: null };
    window.pdfPageBitmap = async (pdf, n) => {
      if (n !== 2) return real(pdf, n);
      const late = (async () => {
        const bmp = await real(pdf, n);
        await new Promise((r) => setTimeout(r, 300));
        if (page2.fail) throw new Error('page 2 is damaged');
        return bmp;
      })();
      page2.done = late.catch(() => {});
      return late;
    };
  });
  const shown = () => page.evaluate(async () => {
    await page2.done;
    await new Promise((r) => setTimeout(r, 50));
    return { kind: state.doc.kind, page: state.doc.page, info: $('pageInfo').textContent, size: [state.docW, state.docH],
      centre: [...docCtx.getImageData(docCanvas.width >> 1, docCanvas.height >> 1, 1, 1).data] };
  });
  const third = { kind: 'pdf', page: 3, info: 'Page 3 / 3', size: [1224, 1584], centre: [0, 255, 0, 255] };
  const first = { kind: 'pdf', page: 1, info: 'Page 1 / 3', size: [600, 400], centre: [255, 0, 0, 255] };

  await page.evaluate(async () => { gotoPage(2); await gotoPage(3); });
  assert.deepEqual(await shown(), third, 'a later request wins');

  await page.evaluate(async () => { await gotoPage(1); gotoPage(2); await gotoPage(1); });
  assert.deepEqual(await shown(), first, 'asking for the page on show again cancels the turn');

  await page.evaluate(async () => { page2.fail = true; await gotoPage(2); });
  assert.deepEqual(await shown(), first, 'a page that fails to draw leaves the number and the picture');
  assert.deepEqual(await page.evaluate(() => window.toasts), ['Could not show page 2: page 2 is damaged']);

  await page.evaluate(async () => { page2.fail = false; gotoPage(2); await openCanvasDoc({}); });
  assert.deepEqual(await shown(), { kind: 'canvas', page: 1, info: 'Page 1 / 1', size: [3508, 2480], centre: [255, 255, 255, 255] },
    'a newly opened sheet keeps its own picture and size');
});

test('turning the page turns each page\'s marks about its own page, also pages not yet shown', async () => {
  const page = await session.open();
  const marks = await page.evaluate(async (b64) => {
    const pin = (id, x, y) => ({ id, type: 'pin', color: '#e53935', stroke: 2, x, y, num: 1 });
    // Page 2 is 400 × 800 units, page 3 1224 × 1584: a pin at each centre, and one near page 2's top-left corner.
    await openPdf('mixed.pdf', b64, { 2: [pin('c2', 200, 400), pin('k2', 50, 100)], 3: [pin('c3', 612, 792)] });
    rotateBy(90);
    const at = (n) => state.pages[n].map((a) => [a.id, Math.round(a.x), Math.round(a.y)]);
    const turned = { 2: at(2), 3: at(3) };
    await gotoPage(2);
    return { turned, page2: [state.docW, state.docH] };
  }, pdfBytes.toString('base64'));
  assert.deepEqual(marks.page2, [800, 400]);
  assert.deepEqual(marks.turned, { 2: [['c2', 400, 200], ['k2', 700, 50]], 3: [['c3', 792, 612]] });
});

test('Ctrl+wheel steps within one frame are laid out once, about the same point', async () => {
  const page = await session.open();
  await openFile(page, 'photo.png', 'image/png', makePng('2000x1500'));
  const r = await page.evaluate(async () => {
    state.zoom = 1;
    applyZoom();
    viewport.scrollLeft = 0;
    viewport.scrollTop = 0;
    const box = viewport.getBoundingClientRect();
    const at = { clientX: box.left + 300, clientY: box.top + 200 };
    const under = () => [(viewport.scrollLeft + 300 - stage.offsetLeft) / state.zoom, (viewport.scrollTop + 200 - stage.offsetTop) / state.zoom];
    const before = under();
    const laidOut = applyZoom;
    let layouts = 0;
    window.applyZoom = () => { layouts++; laidOut(); };
    for (let i = 0; i < 3; i++) viewport.dispatchEvent(new WheelEvent('wheel', { ...at, ctrlKey: true, deltaY: -100, cancelable: true }));
    const zoomBeforeFrame = state.zoom;
    await new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done)));
    return { zoomBeforeFrame, zoom: state.zoom, layouts, before, after: under() };
  });
  assert.equal(r.zoomBeforeFrame, 1, 'the zoom changes with the layout, at the next frame');
  assert.ok(Math.abs(r.zoom - 1.15 ** 3) < 1e-9, `three steps: ${r.zoom}`);
  assert.equal(r.layouts, 1);
  assert.ok(Math.abs(r.after[0] - r.before[0]) < 2 && Math.abs(r.after[1] - r.before[1]) < 2, `${r.before} stays under the pointer, got ${r.after}`);
});
