// The current page as one flattened PNG at one pixel per document unit.

async function exportPng() {
  if (!state.doc) return;
  commitTextEntry();
  try {
    await ensureAssetsReady();
    const multi = state.doc.numPages > 1;
    const name = baseName() + (multi ? '-p' + state.doc.page : '') + '-annotated.png';
    const blob = await pagePngBlob();
    toast('Flattened PNG exported');
    downloadBlob(blob, name);
  } catch (e) {
    console.error('The PNG export failed', e);
    toast('Could not write the PNG');
  }
}

// → promise of the sheet as PNG. A sheet that is just the page bitmap has its marks painted onto
// that bitmap, lent for the encode, rather than onto a fresh canvas of its size.
async function pagePngBlob() {
  const doc = state.doc;
  rasterCheckSize(state.docW, state.docH);
  const bitmap = doc._pageBitmap;
  const ctx = bitmap && bitmap.width === state.docW && bitmap.height === state.docH && bitmap.getContext('2d');
  // An opaque bitmap only: it encodes as the fresh opaque canvas would, without an alpha channel.
  if (!ctx || ctx.getContextAttributes().alpha) {
    return canvasBlob(compositeRegion({ x: 0, y: 0, w: state.docW, h: state.docH }), 'image/png');
  }
  const giveBack = lendPageBitmap(doc);
  try {
    ctx.save();
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    try {
      paintExportMarks(ctx);
    } finally {
      ctx.restore();
    }
    return await canvasBlob(bitmap, 'image/png');
  } finally {
    giveBack();
  }
}
