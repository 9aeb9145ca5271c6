// Showing the current page: its source bitmap (a PDF page rendering or the picture), baking the
// rotation into the page bitmap, turning the page with its markup, and paging.

// Bumped by every page request: a render that finishes after a newer request is dropped.
let pageRenderToken = 0;

// The document's pdf.js document, opened afresh when a page that took too long closed it.
function livePdf(doc) {
  if (pdfIsOpen(doc.pdf)) return doc.pdf;
  if (!doc._reopening) {
    doc._reopening = openPdfBytes(b64ToBuf(doc.b64))
      .then((pdf) => { doc.pdf = pdf; return pdf; })
      .finally(() => { doc._reopening = null; });
  }
  return doc._reopening;
}

// Page n of a document, unturned: the PDF page's rendering, or the picture itself.
async function pageSource(doc, n) {
  return doc.kind === 'pdf' ? pdfPageBitmap(await livePdf(doc), n) : doc.img;
}

// Renders page n (the current page unless told) and shows it; only then does the page number move.
// A render overtaken by a newer request or by another document is dropped. A PDF page that fails
// to render rejects.
async function renderPage(n) {
  const doc = state.doc;
  if (!doc) return;
  const token = ++pageRenderToken;
  const page = n || doc.page;
  const overtaken = () => token !== pageRenderToken || state.doc !== doc;
  let bitmap;
  try {
    bitmap = await pageSource(doc, page);
  } catch (e) {
    if (overtaken()) return;
    throw e;
  }
  if (overtaken()) return;
  doc.page = page;
  showPageBitmap(bitmap);
}

function showPageBitmap(bitmap) {
  const doc = state.doc;
  doc._srcBitmap = bitmap;
  if (doc.pageSizes) doc.pageSizes[doc.page] = [bitmap.width, bitmap.height];
  rebuildDisplayBitmap();
  if (state._needFit) {
    state._needFit = false;
    zoomFit();
  } else {
    applyZoom();
  }
  const info = $('fileInfo');
  if (info) {
    let text = doc.name + ' — ' + state.docW + '×' + state.docH;
    if (doc.kind === 'pdf') text += ' (page ' + doc.page + '/' + doc.numPages + ')';
    info.textContent = text;
  }
  const pageInfo = $('pageInfo');
  if (pageInfo) pageInfo.textContent = 'Page ' + doc.page + ' / ' + doc.numPages;
  const hint = $('hint');
  if (hint) hint.textContent = 'Draw with the toolbar tools · Esc returns to Select · Ctrl+S saves · F1 for help';
}

// The size of a w × h picture turned by deg degrees, on the bitmap just large enough to hold it.
function turnedSize(w, h, deg) {
  const r = (deg || 0) * Math.PI / 180;
  const cos = Math.abs(Math.cos(r));
  const sin = Math.abs(Math.sin(r));
  return [Math.max(1, Math.round(w * cos + h * sin)), Math.max(1, Math.round(w * sin + h * cos))];
}

// A picture turned by deg degrees clockwise about its centre on a white bitmap just large enough
// to hold it, painted over `onto` when that is a canvas of the size. The page bitmap and the
// exports build on it, so their coordinates agree.
function rotatedBitmap(src, deg, onto = null) {
  const sw = src.naturalWidth || src.width;
  const sh = src.naturalHeight || src.height;
  const [w, h] = turnedSize(sw, sh, deg);
  const bmp = onto && onto.width === w && onto.height === h ? paperOver(onto) : whiteSheet(w, h, true);
  const ctx = bmp.getContext('2d');
  ctx.translate(w / 2, h / 2);
  ctx.rotate((deg || 0) * Math.PI / 180);
  ctx.drawImage(src, -sw / 2, -sh / 2, sw, sh);
  return bmp;
}

// Making a canvas of a page's size costs many times what painting it does: the page bitmap a
// document leaves (for another page, another turn or another document) is painted over for the
// next one of its size.
let sparePageBitmap = null;

function paperOver(canvas) {
  const ctx = canvas.getContext('2d');
  ctx.setTransform(1, 0, 0, 1, 0, 0);
  ctx.fillStyle = '#ffffff';
  ctx.fillRect(0, 0, canvas.width, canvas.height);
  return canvas;
}

// Bakes the rotation into the page bitmap, always from the unturned source, and derives the sheet.
function rebuildDisplayBitmap() {
  const doc = state.doc;
  const src = doc._srcBitmap;
  if (!src) return;
  const bmp = rotatedBitmap(src, doc.rotation, doc._pageBitmap || sparePageBitmap);
  sparePageBitmap = null;
  doc._pageBitmap = bmp;
  doc.bmpW = bmp.width;
  doc.bmpH = bmp.height;
  const grow = doc.sheetGrow || 1;
  state.docW = Math.round(bmp.width * grow);
  state.docH = Math.round(bmp.height * grow);
}

// Lends doc's page bitmap to an export that paints on it while its encoding runs, so that no second
// canvas of the page's size is made: touching a fresh one costs more than encoding it. Whoever asks
// for the page bitmap meanwhile is given a clean one of their own, and that one stays. → a function
// that ends the loan, repainting the lent canvas clean where it is still the page's.
function lendPageBitmap(doc) {
  const lent = doc._pageBitmap;
  let own = null;
  Object.defineProperty(doc, '_pageBitmap', {
    configurable: true,
    enumerable: true,
    get: () => own || (own = rotatedBitmap(doc._srcBitmap, doc.rotation)),
    set: (bmp) => { own = bmp; },
  });
  return () => {
    delete doc._pageBitmap;
    doc._pageBitmap = own || rotatedBitmap(doc._srcBitmap, doc.rotation, lent);
  };
}

// Moves one mark for a page turn: turnPt carries a point from the old page to the turned one.
function turnMark(a, turnPt, rad) {
  if (Array.isArray(a.points)) {
    for (let i = 0; i + 1 < a.points.length; i += 2) {
      [a.points[i], a.points[i + 1]] = turnPt(a.points[i], a.points[i + 1]);
    }
  }
  const rotatable = ROTATABLE.has(a.type);
  if ('x1' in a) {
    if (rotatable) {
      // A rotatable box keeps its size and turns about its centre through rot; turning its
      // corners as well would turn it twice.
      const cx = (a.x1 + a.x2) / 2;
      const cy = (a.y1 + a.y2) / 2;
      const [nx, ny] = turnPt(cx, cy);
      a.x1 += nx - cx; a.x2 += nx - cx;
      a.y1 += ny - cy; a.y2 += ny - cy;
    } else {
      [a.x1, a.y1] = turnPt(a.x1, a.y1);
      [a.x2, a.y2] = turnPt(a.x2, a.y2);
    }
  }
  if ('x' in a && 'y' in a) [a.x, a.y] = turnPt(a.x, a.y);
  if (rotatable) a.rot = (a.rot || 0) + rad;
}

// The unturned size of page n: known for every PDF page shown or holding marks; otherwise the
// current page's.
function pageSourceSize(doc, n) {
  const known = doc.pageSizes && doc.pageSizes[n];
  if (known) return known;
  const src = doc._srcBitmap;
  return [src.naturalWidth || src.width, src.naturalHeight || src.height];
}

// Turns the page and all markup by deg degrees, clockwise positive; one undo step. Each page's
// marks turn about the centre of their own page, which may differ in size from the one shown.
function rotateBy(deg) {
  const doc = state.doc;
  if (!doc || !deg) return;
  commitTextEntry();
  snapshot();
  const from = doc.rotation || 0;
  doc.rotation = (((from + deg) % 360) + 360) % 360;
  rebuildDisplayBitmap();
  const rad = deg * Math.PI / 180;
  const cos = Math.cos(rad);
  const sin = Math.sin(rad);
  for (const [n, list] of Object.entries(state.pages)) {
    const [sw, sh] = pageSourceSize(doc, Number(n));
    const [ow, oh] = turnedSize(sw, sh, from);
    const [nw, nh] = turnedSize(sw, sh, doc.rotation);
    const turnPt = (x, y) => [nw / 2 + (x - ow / 2) * cos - (y - oh / 2) * sin, nh / 2 + (x - ow / 2) * sin + (y - oh / 2) * cos];
    for (const a of list || []) turnMark(a, turnPt, rad);
  }
  state.selected = null;
  state.multi = [];
  updateUndoButtons();
  setDirty(true);
  zoomFit();
  toast('Rotated ' + Math.abs(deg) + '° ' + (deg > 0 ? 'clockwise' : 'anticlockwise'));
}

// Shows page n of a PDF, clamped to the document. A page that cannot be drawn is reported and the
// shown page stays.
async function gotoPage(n) {
  const doc = state.doc;
  if (!doc || doc.kind !== 'pdf') return;
  const page = clamp(Math.round(n), 1, doc.numPages);
  if (page === doc.page) {
    // Asking for the page on show still overrides a render of another page under way.
    pageRenderToken++;
    return;
  }
  commitTextEntry();
  state.selected = null;
  state.multi = [];
  updateUndoButtons();
  try {
    await renderPage(page);
  } catch (e) {
    console.error(e);
    toast('Could not show page ' + page + ': ' + (e && e.message ? e.message : String(e)));
  }
}
