// Drives the page to open a drawing with markup and export it, for the writer's tests and the
// export benchmark. Everything here runs the page's own functions, as the toolbar would.
import { readFileSync } from 'node:fs';
import { TEST_FONT } from './readers.mjs';

export const FIXTURE = JSON.parse(readFileSync(new URL('../fixtures/marks.json', import.meta.url), 'utf8'));

// Makes the page draw its text with the face poppler is given (popplerRender), so that a pixel
// comparison between the two does not hinge on the machine's fonts.
export async function useTestFont(page) {
  const faces = Object.entries({ regular: ['400', 'normal'], bold: ['700', 'normal'], italic: ['400', 'italic'], boldItalic: ['700', 'italic'] })
    .map(([k, [weight, style]]) => ({ weight, style, b64: readFileSync(TEST_FONT.files[k]).toString('base64') }));
  await page.evaluate(async (list) => {
    for (const { weight, style, b64 } of list) {
      const face = new FontFace('Aptos', Uint8Array.from(atob(b64), (c) => c.charCodeAt(0)), { weight, style });
      document.fonts.add(await face.load());
    }
  }, faces);
}

// Opens a w × h picture and puts the given markup, layers, assets and document fields in place.
// The picture is white, or with `pattern` a soft gradient crossed by slanted lines, so that a
// misplaced or mis-turned page picture shows; `seeThrough` clears its left half.
export async function openPicture(page, { w = 1200, h = 900, pattern = false, seeThrough = false, pages = {}, layers, assets = {}, doc = {} } = {}) {
  await page.evaluate(async ({ w, h, pattern, seeThrough, pages, layers, assets, doc }) => {
    const c = whiteSheet(w, h);
    const ctx = c.getContext('2d');
    if (pattern) {
      const g = ctx.createLinearGradient(0, 0, w, h);
      g.addColorStop(0, '#f4f0e6'); g.addColorStop(1, '#dde7f0');
      ctx.fillStyle = g; ctx.fillRect(0, 0, w, h);
      ctx.strokeStyle = '#556'; ctx.lineWidth = 3;
      for (let x = 50; x < w; x += 200) { ctx.beginPath(); ctx.moveTo(x, 0); ctx.lineTo(x + 80, h); ctx.stroke(); }
    }
    if (seeThrough) ctx.clearRect(0, 0, w / 2, h);
    pendingSheetGrow = doc.sheetGrow || 1;
    await openImage(doc.name || 'plan.png', 'image/png', c.toDataURL('image/png').split(',')[1], pages, doc.rotation || 0);
    Object.assign(state.doc, doc);
    if (layers) state.layers = layers;
    state.assets = assets;
    await ensureAssetsReady();
  }, { w, h, pattern, seeThrough, pages, layers, assets, doc });
}

// Builds the annotated PDF in the page: {bytes, count, pages}.
export async function exportPdf(page) {
  const r = await page.evaluate(async () => {
    const { blob, count, pages } = await annotatedPdfBlob();
    return { b64: bufToB64(await blob.arrayBuffer()), count, pages };
  });
  return { bytes: Buffer.from(r.b64, 'base64'), count: r.count, pages: r.pages };
}

// The current page as an export canvas paints it (page bitmap, then each visible mark):
// {width, height, data} as 8-bit RGB.
export async function pageRgb(page) {
  const r = await page.evaluate(() => {
    const c = whiteSheet(state.docW, state.docH);
    const ctx = c.getContext('2d');
    ctx.drawImage(state.doc._pageBitmap, 0, 0);
    exportMode = true;
    try {
      for (const a of pageAnns()) if (layerVisible(a)) drawAnn(ctx, a);
    } finally {
      exportMode = false;
    }
    const rgba = ctx.getImageData(0, 0, c.width, c.height).data;
    const rgb = new Uint8Array((rgba.length / 4) * 3);
    for (let i = 0, j = 0; i < rgba.length; i += 4, j += 3) { rgb[j] = rgba[i]; rgb[j + 1] = rgba[i + 1]; rgb[j + 2] = rgba[i + 2]; }
    return { width: c.width, height: c.height, b64: bufToB64(rgb) };
  });
  return { width: r.width, height: r.height, data: Buffer.from(r.b64, 'base64') };
}

// Each visible mark of the current page painted alone by the screen painter: the box of the pixels
// it inks, {id, x0, y0, x1, y1} in document units (null when it inks nothing).
export async function inkBoxes(page) {
  return page.evaluate(() => {
    const c = document.createElement('canvas');
    const margin = 200;
    c.width = state.docW + 2 * margin; c.height = state.docH + 2 * margin;
    const ctx = c.getContext('2d', { willReadFrequently: true });
    return pageAnns().filter(layerVisible).map((a) => {
      ctx.setTransform(1, 0, 0, 1, 0, 0);
      ctx.clearRect(0, 0, c.width, c.height);
      ctx.translate(margin, margin);
      drawAnn(ctx, a);
      const d = ctx.getImageData(0, 0, c.width, c.height).data;
      let box = null;
      for (let y = 0; y < c.height; y++) {
        for (let x = 0; x < c.width; x++) {
          if (d[(y * c.width + x) * 4 + 3] < 8) continue;
          if (!box) box = { x0: x, y0: y, x1: x, y1: y };
          box.x0 = Math.min(box.x0, x); box.x1 = Math.max(box.x1, x); box.y0 = Math.min(box.y0, y); box.y1 = Math.max(box.y1, y);
        }
      }
      return { id: a.id, box: box && { x0: box.x0 - margin, y0: box.y0 - margin, x1: box.x1 + 1 - margin, y1: box.y1 + 1 - margin } };
    });
  });
}

// Clicks the toolbar's PDF button as a user would; answers what was handed to downloadBlob
// ({name, bytes} or null) and the message shown once the export settled.
export async function clickExport(page) {
  await page.evaluate(() => {
    window.handedOver = null;
    downloadBlob = (blob, name) => { window.handedOver = { blob, name }; };
    $('toast').textContent = '';
  });
  await page.click('#btnPdfComments');
  await page.waitForFunction(() => /^(PDF exported|Could not)/.test($('toast').textContent));
  const r = await page.evaluate(async () => ({
    message: $('toast').textContent,
    file: window.handedOver && { name: window.handedOver.name, b64: bufToB64(await window.handedOver.blob.arrayBuffer()) },
  }));
  return { message: r.message, file: r.file && { name: r.file.name, bytes: Buffer.from(r.file.b64, 'base64') } };
}
