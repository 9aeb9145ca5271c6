// What the editor does with keys, pastes, drops, the focus, its resize corner and its mini
// toolbar (styling buttons, fractions, symbols, size box and the grip that moves the note).

const SYMBOLS = ['°', '±', 'Ø', 'ø', '×', '÷', 'µ', '²', '³', '½', '¼', '¾', '‰', '§', '•', '–', '—', '£', '€', '©', '®', '™'];
const MINI_COMMANDS = { mbB: 'bold', mbI: 'italic', mbU: 'underline', mbSup: 'superscript', mbSub: 'subscript' };

function insertPlainText(text) {
  if (text) document.execCommand('insertText', false, text);
}

function onEditorKey(e) {
  // No key typed here reaches the page's shortcuts.
  e.stopPropagation();
  if (e.key === 'Escape') {
    e.preventDefault();
    cancelTextEntry();
    return;
  }
  if (e.key !== 'Enter' || e.shiftKey) return;
  const info = lineInfo();
  const m = info && BULLET_LINE.exec(info.text);
  if (!m) return;
  e.preventDefault();
  if (!info.text.slice(m[0].length).trim()) {
    toggleBullet();
  } else {
    document.execCommand('insertParagraph');
    insertPlainText('• ');
  }
}

// Runs a question the editor asks itself, keeping the edit open and the caret where it was.
async function askInsideEditor(ask) {
  const sel = window.getSelection();
  const range = sel.rangeCount ? sel.getRangeAt(0).cloneRange() : null;
  editorAsking = true;
  let answer;
  try {
    answer = await ask();
  } finally {
    editorAsking = false;
  }
  if (!editorOpen()) return null;
  textEntry.focus();
  if (range) {
    sel.removeAllRanges();
    sel.addRange(range);
  }
  return answer;
}

async function editFractionChip(chip) {
  const f = await askInsideEditor(() => askFraction(`${chip.dataset.n ?? ''}/${chip.dataset.d ?? ''}`));
  if (!f) return;
  chip.dataset.n = f.fn;
  chip.dataset.d = f.fd;
  chip.querySelector('.fn').textContent = f.fn;
  chip.querySelector('.fd').textContent = f.fd;
}

async function insertFraction() {
  if (!editorOpen()) return;
  const f = await askInsideEditor(() => askFraction());
  if (f) document.execCommand('insertHTML', false, `${fracChipHtml(f.fn, f.fd)}&nbsp;`);
}

// Growing while typing is not a stretch; only a drag of the resize corner is.
function watchStretch() {
  let start = null;
  textEntry.addEventListener('pointerdown', (e) => {
    const r = textEntry.getBoundingClientRect();
    start = r.right - e.clientX < 16 && r.bottom - e.clientY < 16 ? { w: r.width, h: r.height } : null;
  });
  window.addEventListener('pointerup', () => {
    if (!start || !textEdit) return;
    const r = textEntry.getBoundingClientRect();
    if (r.width !== start.w || r.height !== start.h) textEdit.stretched = true;
    start = null;
  });
}

function watchGrip() {
  const grip = $('mbDrag');
  const bar = $('miniBar');
  if (!grip || !bar) return;
  let last = null;
  grip.addEventListener('pointerdown', (e) => {
    if (!editorOpen()) return;
    e.preventDefault();
    grip.setPointerCapture(e.pointerId);
    last = { x: e.clientX, y: e.clientY };
  });
  grip.addEventListener('pointermove', (e) => {
    if (!last || !textEdit) return;
    const left = textEntry.offsetLeft + e.clientX - last.x;
    const top = textEntry.offsetTop + e.clientY - last.y;
    last = { x: e.clientX, y: e.clientY };
    textEntry.style.left = `${left}px`;
    textEntry.style.top = `${top}px`;
    placeMiniBar(left, top);
    const off = canvasOffset();
    textEdit.moved = { x: (left + 3 - off.left) / state.zoom, y: (top + 3 - off.top) / state.zoom };
  });
  grip.addEventListener('pointerup', () => {
    if (!last) return;
    last = null;
    if (editorOpen()) textEntry.focus();
  });
}

function applyMiniSize(box) {
  const current = (textEdit && textEdit.size) || 50;
  const v = Math.min(200, Math.max(8, Math.round(Number(box.value)) || current));
  box.value = v;
  if (!textEdit) return;
  textEdit.size = v;
  textEntry.style.fontSize = `${v * state.zoom}px`;
}

function buildSymbolPalette() {
  const pop = $('symPop');
  if (!pop) return;
  pop.textContent = '';
  SYMBOLS.forEach((ch) => {
    const b = document.createElement('button');
    b.type = 'button';
    b.textContent = ch;
    b.addEventListener('click', () => {
      if (editorOpen()) {
        textEntry.focus();
        insertPlainText(ch);
      }
      pop.style.display = 'none';
    });
    pop.appendChild(b);
  });
}

function wireMiniBar() {
  const bar = $('miniBar');
  if (!bar) return;
  // Pressing anything but the size box keeps the focus, and the text selection, in the editor.
  bar.addEventListener('mousedown', (e) => {
    if (e.target.id !== 'mbSize') e.preventDefault();
  });
  Object.entries(MINI_COMMANDS).forEach(([id, cmd]) => {
    const b = $(id);
    if (b) b.addEventListener('click', () => { if (editorOpen()) document.execCommand(cmd); });
  });
  const on = (id, fn) => { const el = $(id); if (el) el.addEventListener('click', fn); };
  on('mbBullet', () => { if (editorOpen()) toggleBullet(); });
  on('mbFrac', insertFraction);
  on('mbSym', () => {
    const pop = $('symPop');
    if (pop) pop.style.display = pop.style.display === 'grid' ? 'none' : 'grid';
  });
  const size = $('mbSize');
  if (size) {
    size.addEventListener('change', () => applyMiniSize(size));
    size.addEventListener('blur', (e) => {
      if (e.relatedTarget && (e.relatedTarget === textEntry || bar.contains(e.relatedTarget))) return;
      commitTextEntry();
    });
  }
  buildSymbolPalette();
  watchGrip();
}

function initTextEditor() {
  if (!textEntry) return;
  textEntry.addEventListener('keydown', onEditorKey);
  textEntry.addEventListener('focusout', (e) => {
    // A press that opens the editor moves the focus after opening it; that loss belongs to the
    // edit the press already committed, not to the new one.
    if (editorAsking || !textEdit || !textEdit.focused) return;
    const bar = $('miniBar');
    if (e.relatedTarget && bar && bar.contains(e.relatedTarget)) return;
    commitTextEntry();
  });
  // Only plain text comes in: no foreign markup, styles or remote pictures.
  textEntry.addEventListener('paste', (e) => {
    e.preventDefault();
    insertPlainText(e.clipboardData ? e.clipboardData.getData('text/plain') : '');
  });
  textEntry.addEventListener('drop', (e) => {
    e.preventDefault();
    insertPlainText(e.dataTransfer ? e.dataTransfer.getData('text/plain') : '');
  });
  textEntry.addEventListener('dblclick', (e) => {
    const chip = e.target.closest && e.target.closest('.frac');
    if (chip && textEntry.contains(chip)) {
      e.preventDefault();
      editFractionChip(chip);
    }
  });
  watchStretch();
  wireMiniBar();
}
