// What the page shows, written down by a test script in the desktop program's page (never part of
// the product's page) whenever it changes: tabs, the live document's paths and marks, the messages
// shown and where the controls a test clicks sit. Tests read it to check and to aim xdotool.
import { existsSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { waitFor } from './desktop-remote.mjs';

const CONTROLS = {
  open: '#btnOpen', save: '#btnSave', export: '#btnExport', undo: '#btnUndo', redo: '#btnRedo',
  rect: '.tool[data-tool="rect"]', tab1: '#tabbar .tab:nth-child(1)', tab2: '#tabbar .tab:nth-child(2)',
};

export const watchScript = (dir) => `
window.addEventListener('load', () => {
  const shown = [];
  const shownBy = toast;
  window.toast = (msg, ms) => { shown.push(msg); return shownBy(msg, ms); };
  const box = (el) => { if (!el) return null; const r = el.getBoundingClientRect(); return { x: r.left + r.width / 2, y: r.top + r.height / 2 }; };
  let last = '';
  async function look() {
    const doc = state.doc;
    const r = annoCanvas.getBoundingClientRect();
    const seen = JSON.stringify({
      tabs: tabs.map((t, i) => t.title + (i === activeTab ? '*' : '')),
      switching: switchingTab,
      doc: doc && { name: doc.name, srcPath: doc.srcPath, path: doc.path, confirmed: doc.pathConfirmed, page: doc.page, rotation: doc.rotation },
      dirty: state.dirty,
      marks: Object.entries(state.pages).map(([p, l]) => [Number(p), l.map((a) => a.type)]).filter(([, l]) => l.length),
      placed: doc ? pageAnns().filter((a) => a.type === 'image').map((a) => [(a.x1 + a.x2) / 2, (a.y1 + a.y2) / 2]) : [],
      sheet: { left: r.left, top: r.top, zoom: state.zoom },
      controls: Object.fromEntries(Object.entries(${JSON.stringify(CONTROLS)}).map(([k, s]) => [k, box(document.querySelector(s))])),
      toasts: shown,
    });
    if (seen !== last) {
      last = seen;
      await zentrelHost.invoke('save_to_path', { path: ${JSON.stringify(dir)} + '/page.json', dataB64: new TextEncoder().encode(seen).toBase64() });
    }
    setTimeout(look, 100);
  }
  look();
});
`;

export function pageSeen(dir) {
  const file = path.join(dir, 'page.json');
  if (!existsSync(file)) return undefined;
  try {
    return JSON.parse(readFileSync(file, 'utf8'));
  } catch {
    return undefined;  // caught between writes
  }
}

// Waits until `check(seen)` holds; answers what the page showed then.
export function pageShows(dir, check, what, timeout = 30000) {
  return waitFor(() => {
    const seen = pageSeen(dir);
    return seen && check(seen) ? seen : undefined;
  }, what, timeout);
}
