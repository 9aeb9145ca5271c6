// Drawing details: title, number and revision, saved with the document; they name the exports.

const DETAIL_BOXES = { title: 'dlgTitle', number: 'dlgNumber', rev: 'dlgRev' };

function openDetailsDialog() {
  if (!state.doc) return;
  const info = state.doc.info || {};
  for (const [key, id] of Object.entries(DETAIL_BOXES)) $(id).value = info[key] || '';
  $('detailsModal').classList.add('show');
  setTimeout(() => $('dlgTitle').focus(), 30);
}

function saveDetails() {
  if (!state.doc) return;
  const info = {};
  for (const [key, id] of Object.entries(DETAIL_BOXES)) info[key] = $(id).value.trim();
  state.doc.info = info;
  setDirty(true);
  $('detailsModal').classList.remove('show');
  toast(info.title ? `Drawing titled “${info.title}”` : 'Drawing details cleared');
}

function wireDetailsDialog() {
  $('btnDetails').addEventListener('click', openDetailsDialog);
  $('dlgDetailsCancel').addEventListener('click', () => $('detailsModal').classList.remove('show'));
  $('dlgDetailsSave').addEventListener('click', saveDetails);
}
