// The annotated PDF: every page's drawing as a picture and every visible mark as a real, editable
// annotation with its own appearance. One document unit is one point, so the page size in points
// is the page bitmap's size in pixels, added paper included.

// The export works from the document as it stood when it began: the user may switch tabs or open
// another file while pages render, and nothing of that may mix into this file.
function pdfSnapshot() {
  const doc = { ...state.doc };
  const pages = {};
  for (const [p, list] of Object.entries(state.pages)) {
    if (Array.isArray(list)) pages[p] = structuredClone(list.filter((a) => pdfHasAnnot(a) && layerVisible(a)));
  }
  return {
    doc,
    pages,
    pageCount: doc.kind === 'pdf' ? doc.numPages || 1 : 1,
    author: state.initials || PRODUCT.vendor,
    live: { doc, docUnit: state.docUnit, assets: state.assets },
  };
}

// The painter and its helpers read the document from `state` (calibration, hatch scale, picture
// store). `fn` runs synchronously with those fields set to the snapshot's, then they are put back,
// so nothing else ever sees the swap.
function pdfWithSnapshot(snap, fn) {
  const live = { doc: state.doc, docUnit: state.docUnit, assets: state.assets };
  Object.assign(state, snap.live);
  try {
    return fn();
  } finally {
    Object.assign(state, live);
  }
}

// Annotation objects of one page (each preceded by its appearance form); → their object numbers.
function pdfPageAnnots(objs, anns, H, imgNames, imgObjs, author) {
  return anns.map((a) => {
    const ap = buildAppearance(a, H, imgNames);
    const body = pdfAnnotDict(a, H, ap ? ap.box : apBounds(a), author);
    if (!ap) return objs.add(body);
    const resources = ap.resources.slice();
    if (ap.imageNames.length) resources.push(`/XObject << ${ap.imageNames.map((n) => `/${n} ${imgObjs[n]} 0 R`).join(' ')} >>`);
    const dict = `/Type /XObject /Subtype /Form /BBox ${ap.rect}` + (resources.length ? ` /Resources << ${resources.join(' ')} >>` : '');
    const form = objs.add(pdfInlineStream(dict, ap.content));
    return objs.add(body.slice(0, -3) + ` /AP << /N ${form} 0 R >> >>`);
  });
}

// → {blob, count, pages}
async function annotatedPdfBlob() {
  const snap = pdfSnapshot();
  await ensureAssetsReady();
  pdfWidths.clear();
  const objs = pdfObjects();
  objs.add(''); // catalog
  objs.add(''); // page tree
  const pageRefs = [];
  const encodes = [];
  let count = 0;
  // Pages encode while the next ones render; at most one per encoder is held meanwhile, to
  // bound the pictures held.
  const held = PDF_JPEG_POOL + 1;
  for (let p = 1; p <= snap.pageCount; p++) {
    if (encodes.length >= held) await encodes[encodes.length - held];
    const { canvas, W, H, opaque, spent } = await pageImageFor(p, snap.doc);
    const jpeg = pdfJpeg(canvas, PDF_PAGE_QUALITY, { opaque, spent });
    encodes.push(jpeg.catch(() => {}));
    const anns = snap.pages[p] || [];
    const imgNames = new Map();
    const imgObjs = {};
    for (const pic of pdfWithSnapshot(snap, () => pdfPagePictures(anns))) {
      const name = 'ImA' + imgNames.size;
      imgObjs[name] = pdfEmbedPicture(objs, pic);
      imgNames.set(pic.img, name);
    }
    const pageObj = objs.add('');
    const content = objs.add(pdfInlineStream('', `q ${W} 0 0 ${H} 0 0 cm /Im0 Do Q`));
    const picture = objs.addStream(`/Type /XObject /Subtype /Image /Width ${W} /Height ${H} /ColorSpace /DeviceRGB`
      + ' /BitsPerComponent 8 /Filter /DCTDecode', jpeg);
    const annots = pdfWithSnapshot(snap, () => pdfPageAnnots(objs, anns, H, imgNames, imgObjs, snap.author));
    count += annots.length;
    objs.set(pageObj, `<< /Type /Page /Parent 2 0 R /MediaBox [0 0 ${W} ${H}] /Contents ${content} 0 R`
      + ` /Resources << /XObject << /Im0 ${picture} 0 R >> /Font << /Helv ${pdfFontDict('FH')} >> >>`
      + (annots.length ? ` /Annots [${annots.map((n) => `${n} 0 R`).join(' ')}]` : '') + ' >>');
    pageRefs.push(`${pageObj} 0 R`);
  }
  objs.set(1, '<< /Type /Catalog /Pages 2 0 R >>');
  objs.set(2, `<< /Type /Pages /Kids [${pageRefs.join(' ')}] /Count ${pageRefs.length} >>`);
  return { blob: await objs.blob(), count, pages: pageRefs.length };
}

// docTitle and the revision, made safe as a file name, then `ending`.
function titledExportName(ending) {
  const rev = state.doc && state.doc.info && state.doc.info.rev;
  return (docTitle() + (rev ? ' rev ' + rev : '')).replace(/[\\/:*?"<>|]/g, '-').trim() + ending;
}

function pdfExportMessage(count, pages) {
  const across = pages > 1 ? ` across ${pages} pages` : '';
  if (!count) return `PDF exported${across} — no markup on it yet`;
  return `PDF exported with ${count} editable comment${count === 1 ? '' : 's'}${across}`;
}

async function exportAnnotatedPdf() {
  if (!state.doc) return;
  commitTextEntry();
  if (state.doc.kind === 'pdf' && state.doc.numPages > 1) toast('Rendering every page…', 8000);
  const name = titledExportName(' (comments).pdf');
  const { blob, count, pages } = await annotatedPdfBlob();
  downloadBlob(blob, name);
  toast(pdfExportMessage(count, pages), 4500);
}

$('btnPdfComments').addEventListener('click', () => {
  exportAnnotatedPdf().catch((e) => {
    console.error('The PDF export failed', e);
    toast('Could not write the PDF');
  });
});
