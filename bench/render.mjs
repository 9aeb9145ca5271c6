// Repaints of the markup canvas: 1 000, 5 000 and 10 000 seeded mixed marks on a 4000 × 3000 sheet
// at fit zoom, device pixel ratio 1 and 2, in headless Chromium. Targets: 10 000 marks under one
// 60 Hz frame (16.7 ms median), 1 000 under 2 ms.
//  - full repaint: the repaintAll call (zoom, paging); "rasterised" adds a pixel read-back, which
//    waits for the canvas to draw;
//  - repaint after an edit of one mark, and after an undo of it, rasterised (target: one 60 Hz
//    frame at 10 000 marks); the first edit straight after opening also finds the marks' boxes
//    that the idle page has not found yet;
//  - one plain line a mark: the browser alone stroking one short line per mark, the least any
//    full repaint can cost;
//  - the full repaint's own canvas calls replayed with none of our code: the browser's share of it;
//  - pointer moves, rasterised: a mark drawn over the unchanged marks, and one mark dragged;
//  - the worst-case hit test.
import os from 'node:os';
import { chromium } from 'playwright-core';
import { startServer } from '../scripts/serve.mjs';
import { installCanvasReplay } from './canvas-replay.mjs';

const COUNTS = [1000, 5000, 10000];
const RUNS = 15;

// Runs in the page: seeded marks of every kind, then timed repaints.
async function measure({ counts, runs }) {
  let seed = 12345;
  const rnd = () => ((seed = (Math.imul(seed, 1103515245) + 12345) >>> 0) / 4294967296);
  const W = 4000, H = 3000;
  const at = () => [rnd() * W, rnd() * H];
  const pts = (n) => { const [x, y] = at(); const p = []; for (let i = 0; i < n; i++) p.push(x + rnd() * 300, y + rnd() * 300); return p; };
  const box = () => { const [x, y] = at(); return { x1: x, y1: y, x2: x + 40 + rnd() * 300, y2: y + 30 + rnd() * 200 }; };
  const HATCH = ['', '', '', 'diag', 'cross', 'brick', 'concrete', 'gravel'];
  const make = [
    () => ({ type: 'pen', points: pts(12) }),
    () => ({ type: 'highlight', points: pts(6) }),
    () => ({ type: 'line', ...box() }),
    () => ({ type: 'arrow', ...box() }),
    () => ({ type: 'rect', ...box(), hatch: HATCH[Math.floor(rnd() * HATCH.length)], fillOn: rnd() < 0.3 }),
    () => ({ type: 'ellipse', ...box(), shade: rnd() < 0.3 }),
    () => ({ type: 'zone', ...box() }),
    () => ({ type: 'area', ...box() }),
    () => ({ type: 'dim', ...box(), text: '1250' }),
    () => ({ type: 'cloud', ...box(), text: rnd() < 0.5 ? 'Revise detail' : '' }),
    () => ({ type: 'callout', ...box(), text: 'Check the fixing at this junction', w: 260 }),
    () => { const [x, y] = at(); return { type: 'count', x, y, num: 3, cat: 'Item' }; },
    () => { const [x, y] = at(); return { type: 'pin', x, y, num: 12, status: rnd() < 0.5 ? 'open' : 'closed', comment: rnd() < 0.5 ? 'Confirm size with the engineer before ordering' : '' }; },
    () => { const [x, y] = at(); return { type: 'stamp', x, y, label: 'APPROVED', meta: 'AB · 01/02/2026' }; },
    () => { const [x, y] = at(); return { type: 'text', x, y, text: 'General note: all dimensions in mm\n- verify on site', w: 500 }; },
    () => ({ type: 'poly', points: pts(5), hatch: 'diag' }),
    () => ({ type: 'areapoly', points: pts(5) }),
    () => ({ type: 'angle', points: pts(3) }),
    () => ({ type: 'pline', points: pts(6) }),
    () => ({ type: 'mline', points: pts(5) }),
  ];
  const median = (xs) => xs.slice().sort((a, b) => a - b)[xs.length >> 1];
  const results = [];
  for (const n of counts) {
    const list = [];
    for (let i = 0; i < n; i++) list.push({ id: 'b' + i, color: '#e53935', stroke: 4, size: 30, ...make[i % make.length]() });
    state.pages = { 1: list };
    const calls = [];
    const flushed = [];
    repaintAll();
    for (let r = 0; r < runs; r++) {
      let t = performance.now();
      repaintAll();
      calls.push(performance.now() - t);
      t = performance.now();
      repaintAll();
      annoCtx.getImageData(0, 0, 1, 1); // waits until the drawing is rasterised
      flushed.push(performance.now() - t);
    }
    const row = { n, repaint: median(calls), rastered: median(flushed) };
    // An edit of the middle mark and its undo, as the page does them; only the repaint is timed.
    const rastered = (fn) => {
      const t = performance.now();
      fn();
      annoCtx.getImageData(0, 0, 1, 1);
      return performance.now() - t;
    };
    const edits = [], undos = [];
    for (let r = 0; r <= runs; r++) {
      snapshot();
      translateAnn(state.pages[1][n >> 1], 9, 4);
      const edit = rastered(drawAnnotations);
      if (r === 0) row.firstEdit = edit; else edits.push(edit);
      state.redoStack.push(snapPayload());
      snapApply(state.undoStack.pop());
      undos.push(rastered(drawAnnotations));
    }
    row.edit = median(edits);
    row.undo = median(undos);
    // The first edit after opening once the page has been idle a moment, as a user's is.
    shown = null;
    repaintAll();
    await new Promise((resolve) => setTimeout(resolve, 1500));
    snapshot();
    translateAnn(state.pages[1][n >> 1], 9, 4);
    row.idleEdit = rastered(drawAnnotations);
    snapApply(state.undoStack.pop());
    drawAnnotations();
    const current = state.pages[1]; // rebuilt by the undo
    // Pointer moves, rasterised: a rectangle drawn over the marks, then the middle mark dragged.
    const moveTimes = (step) => {
      const times = [];
      for (let r = 0; r <= runs; r++) {
        const t = performance.now();
        step();
        annoCtx.getImageData(0, 0, 1, 1);
        if (r > 0) times.push(performance.now() - t); // the first move paints the kept marks
      }
      drawAnnotations();
      return median(times);
    };
    state.drawing = { id: 'draft', type: 'rect', color: '#1e88e5', stroke: 4, x1: 500, y1: 400, x2: 900, y2: 700 };
    row.drawing = moveTimes(() => { state.drawing.x2 += 7; repaintOverMarks(); });
    state.drawing = null;
    state.selected = current[current.length >> 1];
    row.dragging = moveTimes(() => { translateAnn(state.selected, 7, 3); repaintOverMarks([state.selected]); });
    state.selected = null;
    // The browser's own cost of the least a mark can be: one short line each, nothing of ours.
    const lines = [];
    for (let r = 0; r < runs; r++) {
      const t = performance.now();
      annoCtx.clearRect(0, 0, W, H);
      annoCtx.strokeStyle = '#e53935';
      annoCtx.lineWidth = 4;
      for (const a of current) {
        const x = a.x ?? a.x1 ?? a.points[0], y = a.y ?? a.y1 ?? a.points[1];
        annoCtx.beginPath();
        annoCtx.moveTo(x, y);
        annoCtx.lineTo(x + 40, y + 20);
        annoCtx.stroke();
      }
      annoCtx.getImageData(0, 0, 1, 1);
      lines.push(performance.now() - t);
    }
    row.lines = median(lines);
    row.replay = benchReplay(current, runs);
    if (typeof hitTest === 'function') {
      const hits = [];
      for (let r = 0; r < runs; r++) {
        const t = performance.now();
        hitTest(-1000, -1000); // misses every mark: the whole list is examined
        hits.push(performance.now() - t);
      }
      row.hitTest = median(hits);
    }
    results.push(row);
  }
  return results;
}

const server = await startServer();
const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', headless: true, args: ['--no-sandbox', '--disable-gpu'] });
try {
  console.log(`bench/render: ${os.cpus().length} cores, ${os.cpus()[0]?.model ?? 'unknown cpu'}, load ${os.loadavg()[0].toFixed(1)}; median of ${RUNS} repaints`);
  for (const dpr of [1, 2]) {
    const context = await browser.newContext({ viewport: { width: 1400, height: 900 }, deviceScaleFactor: dpr });
    const page = await context.newPage();
    await page.goto(`http://127.0.0.1:${server.address().port}/index.html`);
    await page.evaluate(() => openCanvasDoc({ canvasW: 4000, canvasH: 3000 }));
    await installCanvasReplay(page);
    for (const r of await page.evaluate(measure, { counts: COUNTS, runs: RUNS })) {
      const target = r.n === 10000 ? 16.7 : r.n === 1000 ? 2 : null;
      const verdict = (ms) => (target === null ? '' : ` (target ${target} ms: ${ms <= target ? 'met' : 'MISSED'})`);
      const hit = r.hitTest === undefined ? '' : `; hitTest ${r.hitTest.toFixed(2)} ms`;
      const frame = (ms) => (r.n === 10000 ? ` (target 16.7 ms: ${ms <= 16.7 ? 'met' : 'MISSED'})` : '');
      console.log(`  dpr ${dpr}, ${String(r.n).padStart(5)} marks: full repaint ${r.repaint.toFixed(1)} ms${verdict(r.repaint)}, `
        + `rasterised ${r.rastered.toFixed(1)} ms, one plain line a mark ${r.lines.toFixed(1)} ms `
        + `(rasterised ${(r.rastered / r.lines).toFixed(1)} × that; target 8 ×), its canvas calls replayed `
        + `${r.replay.toFixed(1)} ms (${(r.replay / r.lines).toFixed(1)} ×); pointer move `
        + `drawing ${r.drawing.toFixed(2)} ms${verdict(r.drawing)}, dragging ${r.dragging.toFixed(2)} ms${verdict(r.dragging)}${hit}`);
      console.log(`      repaint after a one-mark edit ${r.edit.toFixed(2)} ms${frame(r.edit)}, after its undo ${r.undo.toFixed(2)} ms${frame(r.undo)}; `
        + `first edit after opening ${r.firstEdit.toFixed(1)} ms, once the page was idle a moment ${r.idleEdit.toFixed(1)} ms`);
    }
    await context.close();
  }
} finally {
  await browser.close();
  server.close();
}
