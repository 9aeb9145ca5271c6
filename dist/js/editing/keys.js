// The page's one key handler: help and panel keys, the Ctrl shortcuts, the Escape ladder, the
// tool letters and the zoom and page keys. The text editor, the ask dialog and form fields keep
// their own keys.

const TOOL_LETTERS = {
  v: 'select', p: 'pen', h: 'highlight', l: 'line', a: 'arrow', r: 'rect', e: 'ellipse', d: 'dim',
  t: 'text', w: 'zoomwin', c: 'cloud', n: 'pin', k: 'callout', u: 'count', g: 'measure',
};

const CTRL_STYLE_BUTTONS = { b: 'btnBold', i: 'btnItalic', u: 'btnUnderline' };

function isEditableTarget(el) {
  if (!el || el === document.body) return false;
  if (el.isContentEditable) return true;
  const tag = el.tagName;
  if (tag === 'TEXTAREA' || tag === 'SELECT') return true;
  if (tag !== 'INPUT') return false;
  return !['button', 'checkbox', 'radio', 'range', 'color', 'submit', 'reset', 'file'].includes(el.type);
}

const hasSelection = () => !!state.selected || state.multi.length > 1;

function clickButton(id) {
  const b = $(id);
  if (b && !b.disabled) b.click();
}

// Each key acts only when the condition holds; `keep` leaves the web view's own handling alone.
function ctrlAction(key, shift) {
  switch (key) {
    case 'z': return undo;
    case 'y': return redo;
    case 's': return () => saveProject(shift);
    case 'o': return openViaDialog;
    case 'c': return hasSelection() ? copySelection : null;
    case ']': return () => reorderSelection('front');
    case '[': return () => reorderSelection('back');
    case 'g': return shift ? ungroupSelection : groupSelection;
    default: return CTRL_STYLE_BUTTONS[key] ? () => clickButton(CTRL_STYLE_BUTTONS[key]) : null;
  }
}

function firstShownModal() {
  return [...document.querySelectorAll('.app-modal, #fmtModal')].find((m) => m.classList.contains('show')) || null;
}

// Backs out of the current mode one step per press.
function escapeLadder() {
  const modal = firstShownModal();
  if (modal) {
    modal.classList.remove('show');
    return;
  }
  if (state.matchSource) {
    exitMatchMode(true);
    setHint('Match properties finished');
    return;
  }
  if (state.polyDraft) {
    state.polyDraft = null;
    state.polyCursor = null;
    drawAnnotations();
    setHint('Cancelled — press Esc again to return to the Select tool');
    return;
  }
  if (state.marquee) {
    const selecting = !!state.marquee.select;
    state.marquee = null;
    drawAnnotations();
    if (!selecting) setTool(state.prevTool || 'select');
    return;
  }
  if (state.multi.length > 1) {
    state.multi = [];
    drawAnnotations();
    updateUndoButtons();
    setHint('Selection cleared');
    return;
  }
  if (state.tool !== 'select') {
    setTool('select');
    setHint('Select tool — click an annotation to move, resize or edit it');
    return;
  }
  if (state.selected) {
    state.selected = null;
    updateUndoButtons();
    syncTextButtons();
    drawAnnotations();
    setHint('Nothing selected');
  }
}

function togglePinStatus() {
  const pin = state.multi.length > 1 ? null : state.selected;
  if (!pin || pin.type !== 'pin') return;
  setHint(`Pin ${pin.num} is now ${flipPinStatus(pin)}`);
}

function stepPage(d) {
  if (state.doc) gotoPage(state.doc.page + d);
}

// Keys without Ctrl, after the Escape ladder; answers whether the key acted.
function plainKeyAction(key) {
  if (key === 'enter') return state.polyDraft ? finishPoly : null;
  if (key === 'delete' || key === 'backspace') return deleteSelected;
  if (key === 'm') return () => (state.matchSource ? exitMatchMode() : enterMatchMode());
  if (TOOL_LETTERS[key]) return () => setTool(TOOL_LETTERS[key]);
  if (key === 's') return togglePinStatus;
  if (key === '+' || key === '=') return () => zoomBy(1.25);
  if (key === '-') return () => zoomBy(0.8);
  if (key === '0') return zoomFit;
  if (key === 'pageup') return () => stepPage(-1);
  if (key === 'pagedown') return () => stepPage(1);
  return null;
}

function onPageKey(e) {
  const askModal = $('askModal');
  if (askModal && askModal.classList.contains('show')) return;
  if (textEntry && textEntry.contains(e.target)) return;
  const key = (e.key || '').toLowerCase();
  if (isEditableTarget(e.target)) {
    if (key === 'escape') {
      e.target.blur();
      $('helpModal')?.classList.remove('show');
    }
    return;
  }
  if (key === 'f1' || e.key === '?') {
    e.preventDefault();
    openHelp();
    return;
  }
  if (key === 'f4') {
    e.preventDefault();
    setPropsOpen(!propsOpen());
    return;
  }
  if (e.ctrlKey || e.metaKey) {
    const act = ctrlAction(key, e.shiftKey);
    if (!act) return;
    e.preventDefault();
    act();
    return;
  }
  if (key === 'escape') {
    escapeLadder();
    return;
  }
  const act = plainKeyAction(key);
  if (!act) return;
  e.preventDefault();
  act();
}

function onLeavePage(e) {
  if (!state.dirty && !tabs.some((t) => t.dirty)) return;
  e.preventDefault();
  e.returnValue = '';
}

function initKeys() {
  window.addEventListener('keydown', onPageKey);
  window.addEventListener('beforeunload', onLeavePage);
}
