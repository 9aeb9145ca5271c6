// The right-click menu: a mark's actions where the pointer already is, or, on empty paper, paste
// here and select all. Rebuilt on every right-click; positions are CSS pixels of the window.

const MENU_MARGIN = 8;
const EDITABLE_TYPES = new Set(['text', 'callout', 'pin', 'dim', 'stamp', 'cloud']);
const MENU_SEP = null;

function hideCtxMenu() {
  $('ctxMenu')?.classList.remove('show');
}

// One undo step; answers the status the pin now has, as shown to people.
function flipPinStatus(pin) {
  snapshot();
  pin.status = pin.status === 'closed' ? 'open' : 'closed';
  setDirty(true);
  drawAnnotations();
  return pin.status === 'closed' ? 'Closed' : 'Open';
}

// A right-click on a mark outside the selection selects it with its whole group; a mark that is
// already selected, alone or in a set, keeps the selection the user made.
function selectForMenu(hit) {
  if (hit === state.selected || (state.multi.length > 1 && state.multi.includes(hit))) return;
  setSelection(expandToGroups([hit]));
  drawAnnotations();
}

function markEntries(hit, p) {
  selectForMenu(hit);
  const n = state.multi.length > 1 ? state.multi.length : 0;
  const group = n > 0 && !!selGroupGid();
  const entries = [];
  const add = (label, kbd, run) => entries.push({ label, kbd, run });
  if (EDITABLE_TYPES.has(hit.type)) add('Edit text', 'dbl-click', () => editAt(p, false));
  if (hit.type === 'pin') {
    add(hit.status === 'closed' ? 'Mark as Open' : 'Mark as Closed', 'S',
      () => toast('Pin ' + hit.num + ' is now ' + flipPinStatus(hit)));
  }
  add(group ? `Copy group (${n} items)` : n ? `Copy ${n} items` : 'Copy', 'Ctrl+C', copySelection);
  if (matchClass(hit) && !n) {
    add('Match properties', 'M', () => {
      setSelection([hit]);
      enterMatchMode();
    });
  }
  if (n && !group) add(`Group these ${n} items`, 'Ctrl+G', groupSelection);
  if (hit.gid) add('Ungroup', 'Ctrl+Shift+G', ungroupSelection);
  entries.push(MENU_SEP);
  add('Bring to front', 'Ctrl+]', () => reorderSelection('front'));
  add('Send to back', 'Ctrl+[', () => reorderSelection('back'));
  entries.push(MENU_SEP);
  add(group ? `Delete group (${n} items)` : n ? `Delete ${n} items` : 'Delete', 'Del', deleteSelected);
  return entries;
}

function paperEntries(p) {
  const marks = pageAnns();
  if (!annClipboard.length && !marks.length) return [];
  const entries = [];
  if (annClipboard.length) {
    entries.push({ label: 'Paste here', kbd: 'Ctrl+V', run: () => {
      lastPastePoint = p;
      pasteAnnotations(p);
    } });
  }
  entries.push({ label: 'Select all on this page', kbd: '', run: () => {
    setSelection(marks.filter(layerVisible));
    drawAnnotations();
  } });
  return entries;
}

function menuItem(entry) {
  if (!entry) {
    const sep = document.createElement('div');
    sep.className = 'sep';
    return sep;
  }
  const b = document.createElement('button');
  const label = document.createElement('span');
  label.textContent = entry.label;
  const kbd = document.createElement('span');
  kbd.className = 'kbd';
  kbd.textContent = entry.kbd;
  b.append(label, kbd);
  b.addEventListener('click', () => {
    hideCtxMenu();
    entry.run();
  });
  return b;
}

// At the pointer, but kept inside the window.
function showCtxMenu(entries, x, y) {
  const menu = $('ctxMenu');
  menu.replaceChildren(...entries.map(menuItem));
  menu.classList.add('show');
  menu.style.left = Math.min(x, window.innerWidth - menu.offsetWidth - MENU_MARGIN) + 'px';
  menu.style.top = Math.min(y, window.innerHeight - menu.offsetHeight - MENU_MARGIN) + 'px';
}

function onCanvasContextMenu(e) {
  if (!state.doc) return; // the web view's own menu is left alone
  e.preventDefault();
  commitTextEntry();
  const p = evtPos(e);
  const hit = hitTest(p.x, p.y);
  const entries = hit ? markEntries(hit, p) : paperEntries(p);
  if (entries.length) showCtxMenu(entries, e.clientX, e.clientY);
  else hideCtxMenu();
}

function initContextMenu() {
  const menu = $('ctxMenu');
  if (!annoCanvas || !menu) return;
  annoCanvas.addEventListener('contextmenu', onCanvasContextMenu);
  window.addEventListener('pointerdown', (e) => {
    if (!menu.contains(e.target)) hideCtxMenu();
  }, true);
}
