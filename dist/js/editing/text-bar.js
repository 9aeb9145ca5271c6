// The toolbar's bold, italic and underline buttons: on the text selected in the open editor, else
// on the selected text note as a whole, else on the style of new notes. The mini toolbar over the
// editor is wired with the editor itself.

// Button → [state default, mark property].
const FMT_BUTTONS = {
  btnBold: ['textBold', 'bold'],
  btnItalic: ['textItalic', 'italic'],
  btnUnderline: ['textUnderline', 'underline'],
};
const RUN_KEY = { bold: 'b', italic: 'i', underline: 'u' };
const EDITOR_COMMAND = { bold: 'bold', italic: 'italic', underline: 'underline' };

// A run counts as having the style when it has it, is a fraction, or holds only white space.
function annHasFlag(a, prop) {
  if (!Array.isArray(a.rich)) return !!a[prop];
  const key = RUN_KEY[prop];
  return a.rich.every((line) => !Array.isArray(line) || line.every((r) => !r || !!r[key] || isFraction(r) || !String(r.t ?? '').trim()));
}

// Sets the style on the note and on every run of its rich text.
function setTextFlag(a, prop, on) {
  a[prop] = on;
  if (!Array.isArray(a.rich)) return;
  const key = RUN_KEY[prop];
  a.rich.forEach((line) => {
    if (Array.isArray(line)) line.forEach((r) => { if (r && !(key === 'u' && isFraction(r))) r[key] = on; });
  });
}

function selectedNote() {
  const a = state.multi.length > 1 ? null : state.selected;
  return a && a.type === 'text' ? a : null;
}

function syncTextButtons() {
  const note = selectedNote();
  Object.entries(FMT_BUTTONS).forEach(([id, [def, prop]]) => {
    const b = $(id);
    const on = note ? annHasFlag(note, prop) : !!state[def];
    if (b && b.classList.contains('active') !== on) b.classList.toggle('active', on);
  });
  const a = state.multi.length > 1 ? null : state.selected;
  const alphaBox = $('penAlpha');
  if (a && alphaBox && (a.type === 'pen' || a.type === 'highlight')) {
    alphaBox.value = Math.round((a.alpha ?? (a.type === 'pen' ? 1 : 0.35)) * 100);
  }
}

function pressTextStyle(id) {
  const [def, prop] = FMT_BUTTONS[id];
  const note = selectedNote();
  if (editorOpen()) {
    document.execCommand(EDITOR_COMMAND[prop]);
  } else if (note) {
    snapshot();
    const on = !annHasFlag(note, prop);
    setTextFlag(note, prop, on);
    state[def] = on;
    setDirty(true);
    drawAnnotations();
  } else {
    state[def] = !state[def];
  }
  syncTextButtons();
}

function initTextBar() {
  Object.keys(FMT_BUTTONS).forEach((id) => {
    const b = $(id);
    if (!b) return;
    // Pressing keeps the focus, and so the text selection, in an open editor.
    b.addEventListener('mousedown', (e) => { if (editorOpen()) e.preventDefault(); });
    b.addEventListener('click', () => pressTextStyle(id));
  });
}
