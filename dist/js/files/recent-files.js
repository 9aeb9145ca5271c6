// Recent files: the paths last opened from or saved to, newest first, offered on the start screen.
// Reopening a path needs the desktop bridge, so the browser build lists nothing.

const RECENT_KEY = 'recentFiles';
const RECENT_MAX = 8;
const RECENT_SHOWN = 6;

function readRecent() {
  try {
    const list = JSON.parse(localStorage.getItem(RECENT_KEY));
    return Array.isArray(list) ? list : [];
  } catch {
    return [];
  }
}

function rememberRecent(path, name) {
  if (!path) return;
  const list = readRecent().filter((e) => e.path !== path);
  list.unshift({ path, name: name || path.split(/[\\/]/).pop(), at: Date.now() });
  try {
    localStorage.setItem(RECENT_KEY, JSON.stringify(list.slice(0, RECENT_MAX)));
  } catch {}
  renderRecent();
}

function recentButton(entry) {
  const btn = document.createElement('button');
  btn.className = 'dz-alt';
  btn.textContent = String(entry.name).replace(/\.zentrel$/i, '');
  btn.title = entry.path;
  btn.addEventListener('click', async (e) => {
    // The start box around the list opens the Open dialog on its own click.
    e.stopPropagation();
    let opened = false;
    try {
      opened = (await window.zentrelOpenPath(entry.path)) !== false;
    } catch (err) {
      console.warn('recent file did not open', err);
    }
    if (!opened) toast('That file has moved or been deleted');
  });
  return btn;
}

function renderRecent() {
  const box = $('dzRecent');
  if (!box) return;
  box.replaceChildren();
  const list = readRecent();
  const shown = list.length > 0 && typeof window.zentrelOpenPath === 'function';
  box.hidden = !shown;
  if (!shown) return;
  const caption = document.createElement('p');
  caption.className = 'dz-or';
  caption.textContent = 'or pick up where you left off';
  const row = document.createElement('div');
  row.className = 'dz-canvas-row';
  row.append(...list.slice(0, RECENT_SHOWN).map(recentButton));
  box.append(caption, row);
}
