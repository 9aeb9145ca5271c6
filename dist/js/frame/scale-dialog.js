// Scale from sheet size: the paper's long edge matched to the drawing's long edge, times the
// ratio, gives real millimetres per document unit. The dialog keeps its choices between uses.

// Sheet sizes in millimetres, long × short edge, keyed by the sheet list's values.
const PAPER_MM = {
  '1189x841': [1189, 841],
  '841x594': [841, 594],
  '594x420': [594, 420],
  '420x297': [420, 297],
  '297x210': [297, 210],
};

// A box that does not read as a number counts as 0.
function numberIn(id) {
  const v = parseFloat($(id).value);
  return Number.isFinite(v) ? v : 0;
}

function paperLongEdge(paperKey) {
  if (paperKey === 'custom') return Math.max(numberIn('dlgPaperW'), numberIn('dlgPaperH'));
  const size = Object.hasOwn(PAPER_MM, paperKey) ? PAPER_MM[paperKey] : null;
  return size ? Math.max(size[0], size[1]) : null;
}

function scaleFromSheet(paperKey, ratio) {
  if (!state.doc || !(ratio > 0)) return null;
  const paper = paperLongEdge(paperKey);
  // The drawing as plotted: paper added by growing the sheet does not count.
  const drawing = Math.max(state.doc.bmpW || state.docW, state.doc.bmpH || state.docH);
  if (!paper || !drawing) return null;
  return (paper / drawing) * ratio;
}

function currentRatio() {
  const pick = $('dlgScale').value;
  return pick === 'custom' ? parseFloat($('dlgScaleNum').value) : Number(pick);
}

function updateScalePreview() {
  const paper = $('dlgPaper').value;
  $('dlgPaperCustom').style.display = paper === 'custom' ? '' : 'none';
  $('dlgScaleCustom').style.display = $('dlgScale').value === 'custom' ? '' : 'none';
  const ratio = currentRatio();
  const mmPerUnit = scaleFromSheet(paper, ratio);
  $('scalePreview').textContent = mmPerUnit == null
    ? 'Enter a sheet size and a scale.'
    : `At 1:${ratio}, this ${state.docW} × ${state.docH} pixel drawing would measure about `
      + `${localeNumber((state.docW * mmPerUnit) / 1000, 1)} m across in real life.`;
}

function openScaleDialog() {
  if (!state.doc) return;
  updateScalePreview();
  $('scaleModal').classList.add('show');
}

function applySheetScale() {
  const ratio = currentRatio();
  if (!(ratio > 0)) {
    toast('Enter a scale — the number after the 1:');
    return;
  }
  const paper = $('dlgPaper').value;
  const mmPerUnit = scaleFromSheet(paper, ratio);
  if (mmPerUnit == null) {
    toast('Enter a sheet size in millimetres');
    return;
  }
  state.doc.calib = { scale: mmPerUnit, unit: 'mm' };
  remeasureDimensions();
  setDirty(true);
  $('scaleModal').classList.remove('show');
  drawAnnotations();
  const sheet = paper === 'custom'
    ? `${paperLongEdge('custom')} mm sheet`
    : $('dlgPaper').selectedOptions[0].textContent.split(' —')[0];
  toast(`Scale set — ${sheet} at 1:${ratio}. Measurements now read in real units.`, 5000);
}

function wireScaleDialog() {
  for (const id of ['dlgPaper', 'dlgScale', 'dlgPaperW', 'dlgPaperH', 'dlgScaleNum']) {
    $(id).addEventListener('input', updateScalePreview);
  }
  $('btnScale').addEventListener('click', openScaleDialog);
  $('dlgScaleCancel').addEventListener('click', () => $('scaleModal').classList.remove('show'));
  $('dlgScaleApply').addEventListener('click', applySheetScale);
}
