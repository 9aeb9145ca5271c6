import { test } from 'node:test';
import { readFileSync } from 'node:fs';
import assert from 'node:assert/strict';
import { pageSession } from './harness.mjs';

const session = pageSession();
const fixture = JSON.parse(readFileSync(new URL('../fixtures/marks.json', import.meta.url), 'utf8'));

// The 21-type fixture, with hatched and translucent shapes laid over it, on a blank sheet of its
// size. In the page: check(step) makes a change, repaints as the page does after it and compares
// the canvas with a full repaint of the same state; full counts the full repaints.
async function busySheet() {
  const page = await session.open();
  await page.evaluate(async ({ sheet: s, layers, marks }) => {
    await openCanvasDoc({ canvasW: s.w, canvasH: s.h });
    state.layers = layers;
    const extra = ['diag', 'cross', 'brick', 'concrete', 'gravel', 'insul'].map((hatch, i) => ({
      id: `h${i}`, type: i % 2 ? 'ellipse' : 'rect', color: '#6d4c41', stroke: 3, hatch, fillOn: true, fillAlpha: 0.4,
      hatchAlpha: 0.7, x1: 60 + i * 170, y1: 520, x2: 200 + i * 170, y2: 640,
    }));
    extra.push(
      { id: 't1', type: 'highlight', color: '#fdd835', stroke: 8, points: [40, 560, 1100, 600] },
      { id: 't2', type: 'zone', color: '#1e88e5', stroke: 2, x1: 150, y1: 480, x2: 700, y2: 700, fillAlpha: 0.25 },
    );
    pageAnns().push(...marks, ...extra);
    const counted = repaintAll;
    window.full = 0;
    window.repaintAll = () => { window.full++; counted(); };
    const pixels = () => annoCtx.getImageData(0, 0, annoCanvas.width, annoCanvas.height).data;
    window.check = (step) => {
      const before = window.full;
      step();
      drawAnnotations();
      const inArea = window.full === before;
      const area = pixels();
      counted();
      const whole = pixels();
      let differing = 0;
      for (let i = 0; i < area.length; i++) if (area[i] !== whole[i]) differing++;
      return { inArea, differing };
    };
    repaintAll();
  }, fixture);
  return page;
}

test('after edits, undo and redo the area repaint equals a full repaint byte for byte', async () => {
  const page = await busySheet();
  const r = await page.evaluate(() => {
    const byId = (id) => pageAnns().find((a) => a.id === id);
    const edit = (fn) => () => { snapshot(); fn(); };
    const out = {};
    out.select = check(() => { state.selected = byId('h1'); });
    out.recolour = check(edit(() => { byId('h1').hatchColor = '#00897b'; byId('h1').fillAlpha = 0.6; }));
    out.moveInto = check(edit(() => translateAnn(byId('h2'), -150, -380)));
    out.moveOut = check(edit(() => translateAnn(byId('h2'), 600, 250)));
    out.rotate = check(edit(() => { byId('h3').rot = 0.7; }));
    out.draw = check(edit(() => pageAnns().push({ id: 'new', type: 'cloud', color: '#e53935', stroke: 4, x1: 300, y1: 300, x2: 520, y2: 420, text: 'Revise' })));
    out.toFront = check(edit(() => { const list = pageAnns(); list.push(...list.splice(list.indexOf(byId('t2')), 1)); }));
    out.remove = check(edit(() => { const list = pageAnns(); list.splice(list.indexOf(byId('h4')), 1); state.selected = null; }));
    out.undo = check(() => undo());
    out.undo2 = check(() => undo());
    out.redo = check(() => redo());
    out.drawing = check(() => { state.drawing = { id: 'd', type: 'rect', color: '#43a047', stroke: 6, x1: 100, y1: 100, x2: 400, y2: 300, hatch: 'grid' }; });
    out.drawn = check(edit(() => { pageAnns().push(state.drawing); state.drawing = null; }));
    // Closer in, where the backing scale is above one and marks reach past the canvas edges.
    state.zoom = 1.7;
    applyZoom();
    out.zoomedEdit = check(edit(() => translateAnn(byId('h1'), 30, -20)));
    out.zoomedUndo = check(() => undo());
    return out;
  });
  for (const [step, { inArea, differing }] of Object.entries(r)) {
    assert.ok(inArea, `${step}: only the changed area is repainted`);
    assert.equal(differing, 0, `${step}: the area repaint equals a full repaint`);
  }
});

test('an area repaint that leaves out a mark reaching into it shows the difference', async () => {
  const page = await busySheet();
  const r = await page.evaluate(() => {
    const zone = pageAnns().find((a) => a.id === 't2');
    // The hatched rect lies on the zone; the zone's box is moved off the sheet, so it is not found.
    return check(() => {
      ensureGrid();
      const e = shown.entries[pageAnns().indexOf(zone)];
      gridRemove(shown.grid, e);
      e.box = { x0: -20, y0: -20, x1: -10, y1: -10 };
      gridAdd(shown.grid, e);
      pageAnns().find((a) => a.id === 'h1').color = '#000000';
    });
  });
  assert.ok(r.inArea);
  assert.ok(r.differing > 0, 'the comparison sees the mark that was left out');
});

test('changes that cannot be bounded repaint in full', async () => {
  const page = await busySheet();
  const r = await page.evaluate(() => {
    const out = {};
    out.layerHidden = check(() => { state.layers[1].visible = false; }).inArea;
    out.calibrated = check(() => { state.doc.calib = { scale: 2, unit: 'mm' }; }).inArea;
    out.everywhere = check(() => { snapshot(); for (const a of pageAnns()) translateAnn(a, 5, 0); }).inArea;
    out.undoEverywhere = check(() => undo()).inArea;
    out.nothing = check(() => {}).inArea;
    return out;
  });
  assert.deepEqual(r, { layerHidden: false, calibrated: false, everywhere: false, undoEverywhere: false, nothing: true });
});

test('the approx note follows the clamped hatches left on the sheet after an area repaint', async () => {
  const page = await busySheet();
  const r = await page.evaluate(() => {
    const note = () => $('hatchClampNote').style.display !== 'none';
    state.zoom = 0.2;
    applyZoom();
    const clampedAtFull = note();
    const hatchedIds = pageAnns().filter((a) => a.hatch).map((a) => a.id);
    const steps = hatchedIds.map((id) => check(() => {
      const list = pageAnns();
      list.splice(list.findIndex((a) => a.id === id), 1);
    }));
    return { clampedAtFull, left: note(), steps };
  });
  assert.ok(r.clampedAtFull);
  assert.equal(r.left, false, 'with the last hatched shape gone the note hides');
  for (const s of r.steps) assert.deepEqual(s, { inArea: true, differing: 0 });
});

test('a canvas cleared by a resize at the same size is repainted in full', async () => {
  const page = await busySheet();
  const r = await page.evaluate(() => {
    state.zoom = 0.5;
    applyZoom();
    return check(() => { annoCanvas.width = annoCanvas.width; pageAnns()[0].color = '#000000'; });
  });
  assert.deepEqual(r, { inArea: false, differing: 0 });
});

// Text widths, layouts and glyph ink are kept from one repaint to the next: a font that loads
// later changes them, and the repaints after it, full or of an area, must measure afresh.
test('text is measured afresh once a font loads after the marks were painted', async () => {
  const page = await busySheet();
  const mono = [...readFileSync('/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf')];
  const r = await page.evaluate(async (bytes) => {
    const pixels = (ctx) => ctx.getImageData(0, 0, annoCanvas.width, annoCanvas.height).data;
    // The marks painted on a canvas of their own, which measures as it paints and keeps nothing.
    const painted = () => {
      const c = document.createElement('canvas');
      c.width = annoCanvas.width;
      c.height = annoCanvas.height;
      const ctx = c.getContext('2d');
      ctx.setTransform(renderScale(), 0, 0, renderScale(), 0, 0);
      paintMarks(ctx, pageAnns());
      return pixels(ctx);
    };
    const differing = (a, b) => a.reduce((n, v, i) => n + (v !== b[i]), 0);
    // Narrow letters, which a monospaced face widens most.
    const note = { id: 'narrow', type: 'text', color: '#37474f', stroke: 2, x: 80, y: 740, size: 36, text: 'iiiiiiii llllllll' };
    pageAnns().push(note);
    repaintAll();
    ensureGrid(); // the boxes, as an idle moment finds them
    const before = pixels(annoCtx);
    const out = { beforeFont: differing(before, painted()) };
    const face = new FontFace('Aptos', new Uint8Array(bytes).buffer);
    document.fonts.add(face);
    await face.load();
    await document.fonts.ready;
    out.repaint = check(() => {});
    out.afterFont = differing(pixels(annoCtx), painted());
    out.fontShows = differing(before, pixels(annoCtx)) > 0;
    out.edit = check(() => { snapshot(); translateAnn(note, 0, 70); });
    return out;
  }, mono);
  assert.equal(r.beforeFont, 0);
  assert.ok(r.fontShows, 'the loaded font changes the text');
  assert.deepEqual(r.repaint, { inArea: false, differing: 0 });
  assert.equal(r.afterFont, 0);
  assert.deepEqual(r.edit, { inArea: true, differing: 0 });
});
