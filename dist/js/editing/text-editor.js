// The in-place text editor laid over the drawing. Positions are document units; the editor
// itself is placed in screen pixels (document units × zoom) within the stage.

const RICH_TYPES = ['text', 'callout', 'pin'];
// A pin's comment is painted in this colour, never in the pin's own.
const PIN_TEXT_COLOUR = '#111111';

let editingAnn = null;
// The open edit: where it opened, where its grip moved it, whether its box was stretched, its
// text size, what the editor first showed (so opening and closing alone changes nothing), and
// whether the editor has taken the focus for it yet.
let textEdit = null;
// While the editor's own question is up, leaving the editor does not commit it.
let editorAsking = false;

function editorOpen() {
  return !!textEntry && textEntry.style.display === 'block';
}

function canvasOffset() {
  return { left: annoCanvas ? annoCanvas.offsetLeft : 0, top: annoCanvas ? annoCanvas.offsetTop : 0 };
}

function placeMiniBar(left, top) {
  const bar = $('miniBar');
  if (!bar) return;
  bar.style.left = `${left}px`;
  bar.style.top = `${Math.max(0, top - 40)}px`;
}

// Padding and border across an element: what its outer width adds to its content width.
function frameWidth(el) {
  const cs = getComputedStyle(el);
  return ['paddingLeft', 'paddingRight', 'borderLeftWidth', 'borderRightWidth'].reduce((sum, k) => sum + parseFloat(cs[k]), 0);
}

function editSizeOf(a) {
  if (!a) return state.textSize;
  if (a.type === 'pin') return pinTextSize(a);
  return Number(a.size) || SIZE_DEFAULT[a.type] || state.textSize;
}

function openTextEntry(x, y, existing) {
  commitTextEntry();
  if (!textEntry) return;
  const a = existing || null;
  editingAnn = a;
  const size = editSizeOf(a);
  const rich = a && RICH_TYPES.includes(a.type);
  const z = state.zoom;
  const st = textEntry.style;
  st.fontWeight = !a && state.textBold ? '600' : 'normal';
  st.fontStyle = !a && state.textItalic ? 'italic' : 'normal';
  st.textDecoration = !a && state.textUnderline ? 'underline' : 'none';
  st.fontSize = `${size * z}px`;
  st.color = a && a.type === 'pin' ? PIN_TEXT_COLOUR : (a && safeColour(a.color)) || state.color;

  if (rich) textEntry.innerHTML = editorHtmlFromAnn(a);
  else if (a && a.type === 'stamp') textEntry.textContent = a.meta ?? '';
  else if (a) textEntry.textContent = a.text ?? '';
  else textEntry.textContent = '';

  const off = canvasOffset();
  const left = off.left + x * z - 3, top = off.top + y * z - 3;
  st.left = `${left}px`;
  st.top = `${top}px`;
  // A wrap width is the text's own width: the box within the border is that plus the padding.
  st.width = rich && Number(a.w) > 0 ? `${a.w * z}px` : '';
  st.maxWidth = `${0.9 * $('workarea').clientWidth - frameWidth(textEntry)}px`;
  st.height = '';
  st.display = 'block';
  textEdit = { x, y, moved: null, stretched: false, size, opened: serializeEditor(), focused: false };

  const bar = $('miniBar');
  if (bar) bar.style.display = 'flex';
  placeMiniBar(left, top);
  const sizeBox = $('mbSize');
  if (sizeBox) sizeBox.value = size;

  setTimeout(() => {
    if (!editorOpen()) return;
    textEntry.focus();
    textEdit.focused = true;
    const r = document.createRange();
    r.selectNodeContents(textEntry);
    r.collapse(false);
    const sel = window.getSelection();
    sel.removeAllRanges();
    sel.addRange(r);
  }, 0);
}

function closeEditor() {
  textEntry.style.display = 'none';
  textEntry.textContent = '';
  const bar = $('miniBar');
  if (bar) bar.style.display = 'none';
  const pop = $('symPop');
  if (pop) pop.style.display = 'none';
}

function cancelTextEntry() {
  if (!editorOpen()) return;
  closeEditor();
  editingAnn = null;
  textEdit = null;
  drawAnnotations();
}

// The rich value as stored: lines without any text or fraction are no comment at all.
const richValue = (lines) => (richHasText(lines) ? lines : null);

function removeMark(a) {
  snapshot();
  const list = pageAnns();
  const i = list.indexOf(a);
  if (i >= 0) list.splice(i, 1);
  state.selected = null;
  state.multi = [];
  pruneGroups();
  setDirty(true);
}

function createNote(edit) {
  if (!edit.text) return;
  snapshot();
  const fold = (r) => ({
    ...r, b: !!r.b || state.textBold, i: !!r.i || state.textItalic, u: isFraction(r) ? false : !!r.u || state.textUnderline,
  });
  const note = {
    id: uid(), type: 'text', color: state.color, stroke: state.stroke, size: edit.size,
    x: edit.moved ? edit.moved.x : edit.x, y: edit.moved ? edit.moved.y : edit.y,
    text: edit.text, rich: edit.lines.map((l) => l.map(fold)), layer: state.activeLayer,
    bold: state.textBold, italic: state.textItalic, underline: state.textUnderline,
  };
  if (edit.wrap != null) note.w = edit.wrap;
  pageAnns().push(note);
  setDirty(true);
}

function applyEdit(a, e) {
  const change = (fn) => { snapshot(); fn(); setDirty(true); };
  // Typed content counts as changed only when it differs both from what the editor first showed
  // and from what is stored: opening alone (bullets shown as "• ", dropped colours) changes nothing.
  const typed = (stored, now, opened) => now !== opened && now !== stored;
  const textChanged = (stored) => typed(String(stored ?? ''), e.text, e.openedText);
  const sizeChanged = e.size !== (Number(a.size) || SIZE_DEFAULT[a.type]);
  switch (a.type) {
    case 'dim':
      if (textChanged(a.text) || sizeChanged) {
        change(() => {
          if (e.text !== (a.text ?? '')) { a.text = e.text; a.auto = false; }
          a.size = e.size;
        });
      }
      return;
    case 'stamp':
      if (textChanged(a.meta)) change(() => { a.meta = e.text; });
      return;
    case 'cloud':
      if (textChanged(a.text) || sizeChanged) change(() => { a.text = e.text; a.size = e.size; });
      return;
    default: break;
  }
  if (a.type !== 'pin' && !e.text) {
    removeMark(a);
    return;
  }
  const richNow = JSON.stringify(richValue(e.lines));
  const richChanged = typed(JSON.stringify(richValue(a.rich)), richNow, JSON.stringify(richValue(e.openedLines)));
  const plainChanged = textChanged(a.type === 'pin' ? a.comment : a.text);
  const dx = e.moved ? e.moved.x - e.x : 0, dy = e.moved ? e.moved.y - e.y : 0;
  const changed = plainChanged || richChanged || e.stretched || !!e.moved || (a.type !== 'pin' && sizeChanged);
  if (!changed) return;
  change(() => {
    if (a.type === 'pin') a.comment = e.text;
    else { a.text = e.text; a.size = e.size; }
    if (richValue(e.lines)) a.rich = e.lines;
    else delete a.rich;
    if (e.stretched) a.w = e.wrap;
    if (a.type === 'callout') { a.x2 += dx; a.y2 += dy; }
    else { a.x += dx; a.y += dy; }
  });
}

function commitTextEntry() {
  if (!editorOpen()) return;
  const { lines, plain } = serializeEditor();
  const t = textEdit;
  const size = Number.isFinite(t.size) ? t.size : state.textSize;
  const edit = {
    lines, text: plain.replace(/\s+$/, ''),
    openedLines: t.opened.lines, openedText: t.opened.plain.replace(/\s+$/, ''),
    x: t.x, y: t.y, moved: t.moved, stretched: t.stretched,
    wrap: t.stretched ? Math.max(40, (textEntry.clientWidth - 8) / state.zoom) : null,
    size: Math.min(200, Math.max(8, size)),
  };
  const a = editingAnn;
  closeEditor();
  editingAnn = null;
  textEdit = null;
  if (a) applyEdit(a, edit);
  else createNote(edit);
  drawAnnotations();
  updateUndoButtons();
}
