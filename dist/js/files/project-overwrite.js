// May a quiet save write the project to this path now? A derived path (beside an opened drawing)
// is tested once: a file already there is only overwritten when the user says so.
async function okToWrite(path) {
  const doc = state.doc;
  if (doc.pathConfirmed) return true;
  const exists = window.zentrelPathExists;
  let there = false;
  if (typeof exists === 'function') {
    try {
      there = (await exists(path)) === true;
    } catch {
      there = false; // a failing test never blocks a save
    }
  }
  if (there) {
    const leaf = path.split(/[\\/]/).pop() || 'That file';
    const answer = await askChoice('Save', leaf + ' is already in that folder. Overwrite it with this markup?', [
      { key: 'as', label: 'Choose another name' },
      { key: 'ok', label: 'Overwrite', kind: 'danger' },
    ]);
    if (answer !== 'ok') return false;
  }
  doc.pathConfirmed = true;
  return true;
}
