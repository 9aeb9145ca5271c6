// The current page as one flattened PNG at one pixel per document unit.

async function exportPng() {
  if (!state.doc) return;
  commitTextEntry();
  try {
    await ensureAssetsReady();
    const multi = state.doc.numPages > 1;
    const name = baseName() + (multi ? '-p' + state.doc.page : '') + '-annotated.png';
    const blob = await canvasBlob(compositeRegion({ x: 0, y: 0, w: state.docW, h: state.docH }), 'image/png');
    toast('Flattened PNG exported');
    downloadBlob(blob, name);
  } catch (e) {
    console.error('The PNG export failed', e);
    toast('Could not write the PNG');
  }
}
