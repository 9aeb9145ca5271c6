// Stacking order: a page's list is its painting order, later marks on top. The list is rewritten
// in place, so references to it held elsewhere stay valid.

function reorderSelection(dir) {
  const set = new Set(currentSet());
  if (!set.size) return;
  const list = pageAnns();
  const block = list.filter((a) => set.has(a));
  if (!block.length) return;
  const front = dir === 'front';
  const ends = front ? list.slice(list.length - block.length) : list.slice(0, block.length);
  if (ends.every((a) => set.has(a))) {
    toast(front ? 'Already at the front' : 'Already at the back');
    return;
  }
  snapshot();
  const rest = list.filter((a) => !set.has(a));
  const order = front ? rest.concat(block) : block.concat(rest);
  order.forEach((a, i) => { list[i] = a; });
  // The multi-selection is kept in page order.
  if (state.multi.length > 1) state.multi = block;
  setDirty(true);
  drawAnnotations();
  updateUndoButtons();
  const n = block.length;
  const what = front ? 'brought to front' : 'sent to back';
  toast(n === 1 ? (front ? 'Brought to front' : 'Sent to back') : n + ' items ' + what);
}
