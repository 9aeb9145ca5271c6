// Deleting the selection and removing all markup of the document, each one undo step.

// Removes the given marks from the current page's list in place.
function removeMarks(marks) {
  const gone = new Set(marks);
  const list = pageAnns();
  let k = 0;
  for (const a of list) if (!gone.has(a)) list[k++] = a;
  list.length = k;
}

function deleteSelected() {
  exitMatchMode(true);
  const marks = currentSet();
  if (!marks.length) return;
  snapshot();
  removeMarks(marks);
  state.selected = null;
  state.multi = [];
  pruneGroups();
  setDirty(true);
  drawAnnotations();
  updateUndoButtons();
  if (marks.length > 1) toast(marks.length + ' items deleted — Ctrl+Z brings them all back', 3500);
}

async function removeAllMarkup() {
  if (!state.doc) return;
  const count = Object.values(state.pages).reduce((n, list) => n + (list ? list.length : 0), 0);
  if (!count) {
    toast('There is no markup to clear');
    return;
  }
  const answer = await askChoice('Remove all markup?',
    'This clears ' + count + ' mark' + (count === 1 ? '' : 's') +
    ' from every page of this document. Undo (Ctrl+Z) can still bring them back.',
    [{ key: 'no', label: 'Cancel' }, { key: 'yes', label: 'Remove all', kind: 'danger' }]);
  if (answer !== 'yes') return;
  snapshot();
  for (const list of Object.values(state.pages)) if (list) list.length = 0;
  state.selected = null;
  state.multi = [];
  setDirty(true);
  drawAnnotations();
  updateUndoButtons();
  toast('All markup removed');
}

function wireRemoveAll() {
  $('btnClearAll')?.addEventListener('click', removeAllMarkup);
}
