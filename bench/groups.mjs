// Groups and selection windows on a busy sheet: 10 000 seeded mixed marks on a 4000 × 3000 sheet
// at fit zoom, device pixel ratio 1 and 2, in headless Chromium.
//  - a group of 1 000 marks dragged and resized from a corner: each pointer move (whole screen
//    pixels, as a pointer reports them), rasterised, with the group's members spread through the
//    page (grouped long after they were drawn) and packed together (drawn one after another);
//    target under one 60 Hz frame (16.7 ms median);
//    beside them, measured in the same run, a full repaint, a single mark dragged, and the members'
//    own canvas calls replayed with none of our code (the least a move that repaints them can cost);
//  - a selection window over the sheet: selectInRect over all 10 000 marks; target ≤ 5 ms median.
import os from 'node:os';
import { chromium } from 'playwright-core';
import { startServer } from '../scripts/serve.mjs';
import { installCanvasReplay } from './canvas-replay.mjs';

const N = 10000;
const GROUP = 1000;
const RUNS = 15;

function measure({ n, group, runs }) {
  let seed = 4242;
  const rnd = () => ((seed = (Math.imul(seed, 1103515245) + 12345) >>> 0) / 4294967296);
  const W = 4000, H = 3000;
  const at = () => [rnd() * W, rnd() * H];
  const pts = (k) => { const [x, y] = at(); const p = []; for (let i = 0; i < k; i++) p.push(x + rnd() * 300, y + rnd() * 300); return p; };
  const box = () => { const [x, y] = at(); return { x1: x, y1: y, x2: x + 40 + rnd() * 300, y2: y + 30 + rnd() * 200 }; };
  const make = [
    () => ({ type: 'pen', points: pts(12) }),
    () => ({ type: 'line', ...box() }),
    () => ({ type: 'arrow', ...box() }),
    () => ({ type: 'rect', ...box(), hatch: rnd() < 0.2 ? 'diag' : '', fillOn: rnd() < 0.3 }),
    () => ({ type: 'ellipse', ...box() }),
    () => ({ type: 'zone', ...box() }),
    () => ({ type: 'cloud', ...box(), text: rnd() < 0.5 ? 'Revise detail' : '' }),
    () => ({ type: 'callout', ...box(), text: 'Check the fixing at this junction', w: 260 }),
    () => { const [x, y] = at(); return { type: 'count', x, y, num: 3, cat: 'Item' }; },
    () => { const [x, y] = at(); return { type: 'pin', x, y, num: 12, comment: rnd() < 0.5 ? 'Confirm size on site' : '' }; },
    () => { const [x, y] = at(); return { type: 'stamp', x, y, label: 'APPROVED', meta: 'AB · 01/02/2026' }; },
    () => { const [x, y] = at(); return { type: 'text', x, y, text: 'General note: all dimensions in mm', w: 500 }; },
    () => ({ type: 'poly', points: pts(5) }),
    () => ({ type: 'pline', points: pts(6) }),
  ];
  const list = [];
  for (let i = 0; i < n; i++) list.push({ id: 'b' + i, color: '#e53935', stroke: 4, size: 30, layer: 'Markup', ...make[i % make.length]() });
  state.pages = { 1: list };
  state.tool = 'select';
  const median = (xs) => xs.slice().sort((a, b) => a - b)[xs.length >> 1];
  const fakeEvent = { shiftKey: false, altKey: false };

  // Each pointer move as the select tool handles it, rasterised before the clock stops.
  const moves = (members, mode) => {
    setSelection(members);
    const gid = newGid();
    for (const a of members) a.gid = gid;
    drawAnnotations();
    pointer = freshPointer(0, 0, true);
    pointer.moved = true;
    let x = 0, y = 0;
    if (mode === 'gscale') {
      const box = groupOutlineBox(state.multi);
      const A = groupAnchor('g3', box);
      Object.assign(pointer, { mode, gBox: box, gAnchor: A, gSign: { x: 1, y: 1 }, gOrig: state.multi.map(geomSnapshot) });
      x = box.x + box.w;
      y = box.y + box.h;
    } else {
      pointer.mode = mode;
    }
    pointer.lastX = x;
    pointer.lastY = y;
    const times = [];
    // A pointer reports whole screen pixels, so each step is whole screen pixels in document units.
    const step = mode === 'gscale' ? [-2, -1] : [2, 1];
    for (let r = 0; r <= runs; r++) {
      x += step[0] / state.zoom;
      y += step[1] / state.zoom;
      const t = performance.now();
      selectMove(fakeEvent, { x, y });
      annoCtx.getImageData(0, 0, 1, 1);
      if (r > 0) times.push(performance.now() - t); // the first move paints the kept marks
      pointer.lastX = x;
      pointer.lastY = y;
    }
    pointer = freshPointer();
    for (const a of members) delete a.gid;
    setSelection([]);
    return median(times);
  };
  const spread = list.filter((_, i) => i % (n / group) === 0);
  const packed = list.slice(n / 2, n / 2 + group);
  const full = [];
  for (let r = 0; r < runs; r++) {
    const t = performance.now();
    repaintAll(); // drawAnnotations repaints only what changed: here, nothing
    annoCtx.getImageData(0, 0, 1, 1);
    full.push(performance.now() - t);
  }
  const row = {
    full: median(full),
    single: moves([list[n >> 1]], 'move'),
    dragSpread: moves(spread, 'movemulti'),
    dragPacked: moves(packed, 'movemulti'),
    resizeSpread: moves(spread, 'gscale'),
    resizePacked: moves(packed, 'gscale'),
    replaySpread: benchReplay(spread, runs),
    replayPacked: benchReplay(packed, runs),
  };
  // A window over the middle of the sheet, and a crossing one; each looks at every mark.
  const windows = [];
  for (let r = 0; r < runs * 2; r++) {
    const t = performance.now();
    selectInRect({ x: 1000, y: 800, w: 2000, h: 1400 }, r % 2 === 1);
    windows.push(performance.now() - t);
  }
  row.window = median(windows);
  return row;
}

const server = await startServer();
const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', headless: true, args: ['--no-sandbox', '--disable-gpu'] });
try {
  console.log(`bench/groups: ${os.cpus().length} cores, load ${os.loadavg()[0].toFixed(1)}; ${N} marks, a group of ${GROUP}; median of ${RUNS} moves`);
  const verdict = (ms, target) => `${ms.toFixed(2)} ms (target ${target} ms: ${ms <= target ? 'met' : 'MISSED'})`;
  for (const dpr of [1, 2]) {
    const context = await browser.newContext({ viewport: { width: 1400, height: 900 }, deviceScaleFactor: dpr });
    const page = await context.newPage();
    await page.goto(`http://127.0.0.1:${server.address().port}/index.html`);
    await page.evaluate(() => openCanvasDoc({ canvasW: 4000, canvasH: 3000 }));
    await installCanvasReplay(page);
    const r = await page.evaluate(measure, { n: N, group: GROUP, runs: RUNS });
    console.log(`  dpr ${dpr}: for comparison, in the same run: full repaint ${r.full.toFixed(1)} ms, one mark dragged ${verdict(r.single, 16.7)}`);
    console.log(`  dpr ${dpr}: the ${GROUP} members painted alone, their canvas calls replayed: spread ${r.replaySpread.toFixed(1)} ms, packed ${r.replayPacked.toFixed(1)} ms`);
    console.log(`  dpr ${dpr}: group drag, members spread ${verdict(r.dragSpread, 16.7)}, packed ${verdict(r.dragPacked, 16.7)}`);
    console.log(`  dpr ${dpr}: group resize, members spread ${verdict(r.resizeSpread, 16.7)}, packed ${verdict(r.resizePacked, 16.7)}`);
    console.log(`  dpr ${dpr}: selection window over ${N} marks ${verdict(r.window, 5)}`);
    await context.close();
  }
} finally {
  await browser.close();
  server.close();
}
