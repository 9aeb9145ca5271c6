// The compare overlay: another revision (a PDF's first page or a picture) laid over the drawing,
// semi-transparent or as a difference image, nudged into register. A viewing aid only: never
// saved, exported or undone. Offsets are document units.

const NUDGE_SHIFT = 10;

// The overlay is fitted to the drawing's own bitmap, not to paper added around it.
function compareScale(bmp) {
  const doc = state.doc;
  const w = (doc && doc.bmpW) || state.docW;
  return bmp.width > 0 ? w / bmp.width : 1;
}

async function compareBitmap(file) {
  const bytes = new Uint8Array(await file.arrayBuffer());
  const isPdf = /\.pdf$/i.test(file.name || '') || file.type === 'application/pdf';
  if (isPdf) {
    const pdf = await openPdfBytes(bytes);
    try {
      return await pdfPageBitmap(pdf, 1);
    } finally {
      closePdf(pdf);
    }
  }
  return decodePicture(file.type || 'image/png', bufToB64(bytes));
}

async function loadCompareFile(file) {
  const doc = state.doc;
  if (!file || !doc) return;
  let bmp;
  try {
    bmp = await compareBitmap(file);
  } catch (e) {
    console.warn('Comparison file refused', e);
    if (state.doc === doc) toast('Could not load the comparison file');
    return;
  }
  // Another document may have opened while the file was read: the overlay belongs to this one.
  if (state.doc !== doc) return;
  state.compare = { bmp, opacity: 0.5, diff: false, dx: 0, dy: 0, scale: compareScale(bmp) };
  const range = $('cmpOpacity');
  if (range) range.value = 50;
  const diff = $('cmpDiff');
  if (diff) diff.checked = false;
  $('layersPanel')?.classList.remove('show');
  $('comparePanel')?.classList.add('show');
  applyZoom();
  toast('Overlay loaded — adjust opacity or use the difference view to spot changes');
}

function nudgeCompare(step, shift) {
  const cmp = state.compare;
  if (!cmp) return;
  const [dx, dy] = step.split(',').map(Number);
  const f = shift ? NUDGE_SHIFT : 1;
  cmp.dx += dx * f;
  cmp.dy += dy * f;
  applyZoom();
}

function initCompare() {
  const input = $('compareInput');
  $('btnCompare')?.addEventListener('click', () => {
    if (!state.doc) return;
    if (state.compare) toggleFloatPanel('comparePanel', 'layersPanel');
    else input?.click();
  });
  input?.addEventListener('change', () => {
    const file = input.files && input.files[0];
    input.value = '';
    loadCompareFile(file);
  });
  const range = $('cmpOpacity');
  range?.addEventListener('input', () => {
    if (!state.compare) return;
    state.compare.opacity = Number(range.value) / 100;
    applyZoom();
  });
  const diff = $('cmpDiff');
  diff?.addEventListener('change', () => {
    if (!state.compare) return;
    state.compare.diff = diff.checked;
    applyZoom();
  });
  document.querySelectorAll('#comparePanel [data-nudge]').forEach((b) => {
    b.addEventListener('click', (e) => nudgeCompare(b.dataset.nudge, e.shiftKey));
  });
  $('btnCmpClose')?.addEventListener('click', () => {
    state.compare = null;
    $('comparePanel')?.classList.remove('show');
    if (state.doc) applyZoom();
  });
}
