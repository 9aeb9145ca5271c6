// Group and Ungroup: the actions of their buttons, keys, the right-click menu and the properties
// panel. Each is one undo step.

const groupLayerOf = (a) => a.layer || state.activeLayer;

function groupedToast(marks, layer) {
  const earlier = new Set(marks.filter((a) => a.gid).map((a) => a.gid));
  const notes = [];
  if (earlier.size === 1) notes.push('the group they were in was replaced');
  else if (earlier.size > 1) notes.push(earlier.size + ' existing groups were merged');
  if (marks.some((a) => groupLayerOf(a) !== layer)) notes.push('all now on layer ' + layer);
  return marks.length + ' items grouped' + (notes.length ? ' — ' + notes.join(', ') : '') + '. Ctrl+Z undoes it.';
}

function groupSelection() {
  if (!state.doc) return;
  const marks = expandToGroups(currentSet());
  if (marks.length < 2) {
    toast('Select two or more items to group them — Shift+click each one, or drag a box round them', 5000);
    return;
  }
  const gid0 = marks[0].gid;
  if (gid0 && marks.every((a) => a.gid === gid0)) {
    toast('These are already one group');
    return;
  }
  snapshot();
  const layer = groupLayerOf(marks[0]);
  const message = groupedToast(marks, layer);
  const gid = newGid();
  for (const a of marks) {
    a.gid = gid;
    a.layer = layer;
  }
  setSelection(marks);
  setDirty(true);
  drawAnnotations();
  toast(message, 5000);
}

function ungroupSelection() {
  if (!state.doc) return;
  const gids = new Set(currentSet().filter((a) => a.gid).map((a) => a.gid));
  if (!gids.size) {
    toast('Nothing grouped is selected');
    return;
  }
  snapshot();
  const freed = pageAnns().filter((a) => gids.has(a.gid));
  for (const a of freed) delete a.gid;
  setSelection(freed);
  setDirty(true);
  drawAnnotations();
  toast(freed.length + ' items ungrouped — still selected, so Ctrl+G puts them back', 4000);
}
