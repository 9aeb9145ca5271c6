// The desktop program driven as a user would, with xdotool on its own X screen. A test script in its
// page (never part of the product's page) writes down what the page shows whenever it changes: tabs,
// the live document's paths and marks, the messages shown and where the controls sit. Tests read
// it to check and to aim the pointer.
import { existsSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { DesktopProgram, waitFor } from './desktop-remote.mjs';

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

const CONTROLS = {
  open: '#btnOpen', save: '#btnSave', export: '#btnExport', undo: '#btnUndo', redo: '#btnRedo',
  rect: '.tool[data-tool="rect"]', next: '#btnNextPage', zoomIn: '#btnZoomIn',
  tab1: '#tabbar .tab:nth-child(1) .nm', tab2: '#tabbar .tab:nth-child(2) .nm',
};

const watchScript = (dir) => `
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
      pageInfo: $('pageInfo').textContent,
      overlay: $('dragOverlay').classList.contains('show'),
      zoomInfo: $('zoomInfo').textContent,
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

function pageSeen(dir) {
  const file = path.join(dir, 'page.json');
  if (!existsSync(file)) return undefined;
  try {
    return JSON.parse(readFileSync(file, 'utf8'));
  } catch {
    return undefined;  // caught between writes
  }
}

// Starts the program; `events` are host events to write down (DesktopProgram.events()).
export async function startDesktopUi({ events = [] } = {}) {
  const p = await DesktopProgram.start({ events, script: watchScript });
  const win = (await p.xdotool('search', '--sync', '--onlyvisible', '--name', '^Zentrel Markup$')).toString().trim().split('\n')[0];
  return Object.assign(p, {
    win,
    // Waits until `check(seen)` holds; answers what the page showed then.
    shows(check, what, timeout = 30000) {
      return waitFor(() => {
        const seen = pageSeen(p.dir);
        return seen && check(seen) ? seen : undefined;
      }, what, timeout);
    },
    // Clicks the named control where the page last showed it.
    async click(control) {
      const at = (await p.shows((s) => s.controls[control], `the control ${control}`)).controls[control];
      await p.xdotool('mousemove', '--window', win, Math.round(at.x), Math.round(at.y), 'click', 1);
    },
    // The native dialog the page just asked for, focused. It has no title of its own; GTK names it
    // after the program, as it does the page's tooltips (the pointer is kept away from them) and
    // the 1 × 1 window it keeps off screen once a drag has come in.
    async nativeDialog() {
      await p.xdotool('mousemove', 1910, 1070);
      let id;
      for (const until = Date.now() + 30000; !id; await sleep(100)) {
        if (Date.now() > until) throw new Error('the native dialog never came');
        const found = await p.xdotool('search', '--onlyvisible', '--name', '^zentrel_markup$').catch(() => '');
        for (const candidate of found.toString().trim().split('\n').filter(Boolean)) {
          const size = (await p.xdotool('getwindowgeometry', candidate)).toString().match(/Geometry: (\d+)x/);
          if (size && Number(size[1]) > 100) id = candidate;
        }
      }
      await p.xdotool('windowfocus', '--sync', id);
      await sleep(500);
      return id;
    },
    // Opens `file` through the Open button and the native dialog's location box.
    async openThroughDialog(file) {
      await p.click('open');
      await p.nativeDialog();
      await p.xdotool('key', 'ctrl+l');
      await p.xdotool('type', '--delay', '15', file);
      await sleep(600);  // the entry completes names as it goes
      await p.xdotool('key', 'Return');
    },
    // Drags the pointer over the drawing between two document points.
    async dragOnSheet(from, to) {
      const { sheet } = await p.shows((s) => s.doc, 'a drawing');
      const at = ([x, y]) => ['--window', win, Math.round(sheet.left + x * sheet.zoom), Math.round(sheet.top + y * sheet.zoom)];
      await p.xdotool('mousemove', ...at(from), 'mousedown', 1);
      for (const f of [0.25, 0.5, 0.75, 1]) await p.xdotool('mousemove', ...at([from[0] + (to[0] - from[0]) * f, from[1] + (to[1] - from[1]) * f]));
      await p.xdotool('mouseup', 1);
    },
  });
}
