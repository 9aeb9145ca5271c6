import { test } from 'node:test';
import { readFileSync } from 'node:fs';
import assert from 'node:assert/strict';
import { pageSession } from './harness.mjs';
import { makePng } from './view-helpers.mjs';

const session = pageSession();

// A 400 × 300 blank sheet at 100 % (docUnit 1) with the given layers, and a pixel reader in
// document units on the markup canvas.
async function sheet(layers) {
  const page = await session.open();
  await page.evaluate(async (ls) => {
    await openCanvasDoc({ canvasW: 400, canvasH: 300 });
    if (ls) state.layers = ls;
    window.px = (x, y) => {
      const rs = renderScale();
      return [...annoCtx.getImageData(Math.floor(x * rs), Math.floor(y * rs), 1, 1).data];
    };
  }, layers);
  return page;
}

test('colours, opacities and layers show as the marks say', async () => {
  const page = await sheet([{ name: 'Markup', visible: true }, { name: 'Hidden', visible: false }]);
  const p = await page.evaluate(() => {
    pageAnns().push(
      { id: 'z', type: 'zone', color: '#1e88e5', stroke: 2, x1: 10, y1: 10, x2: 110, y2: 60 },
      { id: 'r', type: 'rect', color: '#e53935', stroke: 4, x1: 150, y1: 10, x2: 250, y2: 60 },
      { id: 'h', type: 'rect', color: '#43a047', stroke: 10, x1: 10, y1: 100, x2: 110, y2: 160, fillOn: true, fillAlpha: 0.5, hatch: 'horiz', hatchAlpha: 1, hatchColor: '#000000' },
      { id: 'hid', type: 'line', color: '#e53935', stroke: 6, layer: 'Hidden', x1: 150, y1: 120, x2: 250, y2: 120 },
      { id: 'ghost', type: 'line', color: '#e53935', stroke: 6, layer: 'No such layer', x1: 150, y1: 150, x2: 250, y2: 150 },
      { id: 'c', type: 'count', color: '#f00', stroke: 2, x: 300, y: 200, num: 1, size: 14 },
    );
    state.drawing = { id: 'd', type: 'line', color: '#1e88e5', stroke: 6, layer: 'Hidden', x1: 150, y1: 250, x2: 250, y2: 250 };
    drawAnnotations();
    return {
      zoneInside: px(60, 35), zoneEdge: px(10, 35), rectInside: px(200, 35), rectEdge: px(150, 35),
      hatchLine: px(60, 116), fillOnly: px(60, 124), hidden: px(200, 120), ghost: px(200, 150), drawing: px(200, 250),
      count: px(290, 200),
    };
  });
  const near = (a, b, tol = 3) => a.every((v, i) => Math.abs(v - b[i]) <= tol);
  assert.ok(near(p.zoneInside, [30, 136, 229, 77]), `zone fills at 30 %: ${p.zoneInside}`);
  assert.ok(near(p.zoneEdge, [0, 0, 0, 255]), `zone edge black: ${p.zoneEdge}`);
  assert.equal(p.rectInside[3], 0, 'a plain rect is outline only');
  assert.ok(near(p.rectEdge, [229, 57, 53, 255]));
  assert.equal(p.hatchLine[3], 255, 'the hatch is drawn at its own opacity, not under the fill');
  assert.ok(near(p.fillOnly, [67, 160, 71, 128]), `half-transparent fill: ${p.fillOnly}`);
  assert.equal(p.hidden[3], 0, 'a mark on a hidden layer is not painted');
  assert.equal(p.ghost[3], 255, 'a mark naming an unknown layer is painted');
  assert.equal(p.drawing[3], 255, 'the mark being drawn shows whatever its layer');
  assert.ok(p.count[0] > 240 && p.count[1] < 15 && p.count[2] < 15, `a three-digit colour paints: ${p.count}`);
});

test('hatch spacing: true in exports, floored to 5 screen pixels on screen with the approx note', async () => {
  const page = await sheet();
  const r = await page.evaluate(() => {
    const a = { type: 'rect', hatch: 'diag', hatchScale: 1 };
    const at = (zoom) => {
      state.zoom = zoom;
      hatchClamped = false;
      return [hatchSpacing(a), hatchClamped];
    };
    const out = { quarter: at(0.25), exact: at(0.3125) };
    exportMode = true;
    out.exported = at(0.25);
    exportMode = false;
    state.zoom = 0.25;
    applyZoom();
    pageAnns().push({ id: 'h', type: 'rect', color: '#000000', stroke: 2, x1: 0, y1: 0, x2: 100, y2: 100, hatch: 'diag' });
    drawAnnotations();
    out.noteShown = $('hatchClampNote').style.display !== 'none';
    state.zoom = 1;
    applyZoom();
    out.noteAfter = $('hatchClampNote').style.display !== 'none';
    // Kept texts: each colour and opacity answers its own.
    out.rgba = [['#f00', 0.5], ['#1e88e5', 0.22], ['#f00', 0.25], ['#f00', 0.5], ['nope', 1], [null, 1]].map(([c, a]) => hexToRgba(c, a));
    return out;
  });
  assert.deepEqual(r.quarter, [20, true]);
  assert.deepEqual(r.exact, [16, false]);
  assert.deepEqual(r.exported, [16, false]);
  assert.deepEqual([r.noteShown, r.noteAfter], [true, false]);
  assert.deepEqual(r.rgba, ['rgba(255,0,0,0.5)', 'rgba(30,136,229,0.22)', 'rgba(255,0,0,0.25)', 'rgba(255,0,0,0.5)', 'rgba(0,0,0,1)', 'rgba(0,0,0,1)']);
});

test('scatter hatches repaint identically, and damaged hatch values stay bounded', async () => {
  const page = await sheet();
  const r = await page.evaluate(() => {
    const snap = () => Array.from(annoCtx.getImageData(0, 0, annoCanvas.width, annoCanvas.height).data).join();
    pageAnns().push(
      { id: 'c', type: 'rect', color: '#000000', stroke: 2, x1: 10, y1: 10, x2: 190, y2: 140, hatch: 'concrete' },
      { id: 'g', type: 'ellipse', color: '#000000', stroke: 2, x1: 200, y1: 10, x2: 390, y2: 140, hatch: 'gravel', rot: 0.3 },
    );
    drawAnnotations();
    const first = snap();
    drawAnnotations();
    const same = first === snap();
    // Counting surface: how many subpaths one hatch adds.
    const count = (a, exporting) => {
      let subpaths = 0;
      const c = new Proxy({}, { get: (t, k) => (k === 'moveTo' ? () => { subpaths++; } : () => {}), set: () => true });
      exportMode = exporting;
      state.docUnit = a.docUnit;
      paintInterior(c, a, () => {}, { x: 0, y: 0, w: 100000, h: 100000 });
      exportMode = false;
      return subpaths;
    };
    const damaged = [-1, 0, NaN, 1e-12].flatMap((scale) => [NaN, -3, 1e-9].map((docUnit) => ({ type: 'rect', hatch: 'stipple', hatchScale: scale, docUnit })));
    const counts = damaged.flatMap((a) => [count(a, false), count(a, true)]);
    state.docUnit = 1;
    state.zoom = 1;
    const plain = hatchSpacing({ hatchScale: -1 });
    // The spacing an export lays a hatch at, read from where its first two lines start.
    const exported = (hatch, w, h) => {
      const starts = [];
      const c = new Proxy({}, { get: (t, k) => (k === 'moveTo' ? (x, y) => { starts.push([x, y]); } : () => {}), set: () => true });
      exportMode = true;
      state.docUnit = 2.755;
      paintInterior(c, { type: 'rect', stroke: 2, hatch, hatchScale: 0.6 }, () => {}, { x: 0, y: 0, w, h });
      exportMode = false;
      const [a, b] = starts;
      return hatch === 'horiz' ? b[1] - a[1] : (b[0] - a[0]) / Math.SQRT2;
    };
    // A1 at 300 dots an inch: a fine hatch over the whole sheet, beside the same in a small box.
    const fine = ['diag', 'horiz'].map((h) => [exported(h, 9933, 7016), exported(h, 200, 100)]);
    state.docUnit = 1;
    return { same, max: Math.max(...counts), plain, fine };
  });
  assert.ok(r.same, 'concrete and gravel are seeded by position');
  assert.ok(r.max > 0 && r.max <= 50000, `subpaths per hatch: ${r.max}`);
  for (const [whole, small] of r.fine) {
    assert.ok(Math.abs(small - 16 * 0.6 * 2.755) < 1e-6, `true spacing ${small}`);
    assert.ok(Math.abs(whole - small) < 1e-6, `a sheet-wide hatch exports at its true spacing: ${whole} for ${small}`);
  }
  assert.equal(r.plain, 16, 'a non-positive scale counts as 1');
});

test('pictures show a footprint until decoded, share one asset, and a hidden selection shows no handles', async () => {
  const page = await sheet([{ name: 'Markup', visible: true }, { name: 'Hidden', visible: false }]);
  const red = makePng('8x8', [], '#ff0000').toString('base64');
  const r = await page.evaluate(async (b64) => {
    const id = addAsset('image/png', b64);
    const again = addAsset('image/png', b64);
    pageAnns().push({ id: 'i', type: 'image', color: '#000000', stroke: 1, x1: 100, y1: 100, x2: 200, y2: 200, assetId: id });
    pageAnns().push({ id: 'm', type: 'image', color: '#000000', stroke: 1, x1: 250, y1: 100, x2: 300, y2: 150, assetId: 'asMissing' });
    drawAnnotations();
    const before = [px(100, 150), px(150, 150)];
    await ensureAssetsReady();
    await new Promise((res) => requestAnimationFrame(res));
    const after = px(150, 150);
    const missing = px(250, 125);
    let handles = 0;
    window.drawSelection = () => { handles++; };
    state.selected = { id: 's', type: 'rect', color: '#000000', stroke: 2, layer: 'Hidden', x1: 0, y1: 0, x2: 10, y2: 10 };
    drawAnnotations();
    return { same: id === again, assets: Object.keys(state.assets).length, before, after, missing, handles };
  }, red);
  assert.ok(r.same && r.assets === 1, 'the same picture is stored once');
  assert.ok(r.before[0][3] > 0 && r.before[1][3] === 0, 'a dashed footprint while decoding');
  assert.deepEqual(r.after, [255, 0, 0, 255], 'the picture appears once decoded');
  assert.ok(r.missing[3] > 0, 'a missing asset shows its footprint');
  assert.equal(r.handles, 0);
});

test('selection windows and polygon drafts preview as the tool in hand means', async () => {
  const page = await sheet();
  const r = await page.evaluate(() => {
    const look = (marquee) => {
      state.marquee = marquee;
      drawAnnotations();
      // Inside, and just above the top edge, along a stretch that a dash gap would break.
      const edge = [0, 1, 2, 3, 4, 5, 6, 7, 8, 9].map((i) => px(110 + i, 49)[3] > 0);
      return { inside: px(150, 100), solidEdge: edge.every(Boolean) };
    };
    const out = { left: look({ x1: 200, y1: 50, x2: 100, y2: 150, select: true }), right: look({ x1: 100, y1: 50, x2: 200, y2: 150, select: true }) };
    state.marquee = null;
    const draft = (kind) => {
      state.polyDraft = { color: '#1e88e5', kind, points: [20, 200, 120, 200] };
      state.polyCursor = { x: 120, y: 280 };
      drawAnnotations();
      return { fill: px(90, 220), edge: px(70, 200) };
    };
    out.zone = draft('poly');
    out.apoly = draft('apoly');
    return out;
  });
  const near = (a, b, tol = 4) => a.every((v, i) => Math.abs(v - b[i]) <= tol);
  assert.ok(near(r.left.inside, [67, 160, 71, Math.round(0.13 * 255)]), `crossing window is green: ${r.left.inside}`);
  assert.equal(r.left.solidEdge, false, 'and dashed');
  assert.ok(near(r.right.inside, [61, 139, 253, Math.round(0.15 * 255)]), `enclosing window is blue: ${r.right.inside}`);
  assert.equal(r.right.solidEdge, true, 'and solid');
  assert.ok(near(r.zone.fill, [30, 136, 229, Math.round(0.22 * 255)]), `zone draft fills at 22 %: ${r.zone.fill}`);
  assert.ok(r.zone.edge[0] < 40 && r.zone.edge[2] < 40 && r.zone.edge[3] > 100, `with a black edge: ${r.zone.edge}`);
  assert.ok(near(r.apoly.fill, [30, 136, 229, Math.round(0.3 * 255)]), `area draft at the area opacity: ${r.apoly.fill}`);
  assert.ok(r.apoly.edge[2] > 150, `in its own colour: ${r.apoly.edge}`);
});

// The 21-type fixture on a blank sheet of its size, with a reader of every markup pixel.
async function fixtureSheet() {
  const fixture = JSON.parse(readFileSync(new URL('../fixtures/marks.json', import.meta.url), 'utf8'));
  const page = await session.open();
  await page.evaluate(async ({ sheet: s, layers, marks }) => {
    await openCanvasDoc({ canvasW: s.w, canvasH: s.h });
    state.layers = layers;
    pageAnns().push(...marks);
    window.pixels = () => annoCtx.getImageData(0, 0, annoCanvas.width, annoCanvas.height).data;
  }, fixture);
  return page;
}

test('pointer moves over unchanged marks repaint the same pixels; a full repaint shows later changes', async () => {
  const page = await fixtureSheet();
  const r = await page.evaluate(() => {
    const differing = (a, b) => a.reduce((n, v, i) => n + (v !== b[i]), 0);
    state.drawing = { id: 'd', type: 'rect', color: '#1e88e5', stroke: 3, x1: 40, y1: 40, x2: 300, y2: 200, hatch: 'cross' };
    state.marquee = { x1: 10, y1: 10, x2: 200, y2: 150, select: true };
    drawAnnotations();
    repaintOverMarks();
    state.drawing.x2 = 320;
    state.marquee.x2 = 220;
    repaintOverMarks();
    const overKept = pixels();
    const kept = keptMarks !== null;
    drawAnnotations();
    const moved = pixels();
    pageAnns()[0].color = '#00ff00';
    pageAnns()[2].x1 += 40;
    drawAnnotations();
    const dropped = keptMarks === null;
    const changed = pixels();
    repaintOverMarks();
    return { kept, dropped, overVsFull: differing(overKept, moved), changedShows: differing(moved, changed) > 0, afterChange: differing(pixels(), changed) };
  });
  assert.ok(r.kept, 'the marks are kept between pointer moves');
  assert.equal(r.overVsFull, 0, 'a repaint over kept marks equals a full repaint, byte for byte');
  assert.ok(r.dropped, 'a full repaint drops the kept marks');
  assert.ok(r.changedShows);
  assert.equal(r.afterChange, 0, 'after a change and a full repaint, pointer moves show the changed marks');
});

test('dragging marks repaints as a full repaint would, under the marks drawn after them', async () => {
  const page = await fixtureSheet();
  const r = await page.evaluate(() => {
    const worst = (a, b) => a.reduce((m, v, i) => Math.max(m, Math.abs(v - b[i])), 0);
    const byType = (t) => pageAnns().find((a) => a.type === t);
    const out = {};
    // The rect slides onto the shaded ellipse, drawn after it; with the cloud, marks between them
    // are painted live.
    for (const types of [['rect'], ['rect', 'cloud']]) {
      const dragged = types.map(byType);
      drawAnnotations();
      for (let step = 0; step < 3; step++) {
        dragged.forEach((a) => translateAnn(a, 40, 10));
        repaintOverMarks(dragged);
      }
      const dragFrame = pixels();
      const kept = keptMarks !== null && keptMarks.over !== null;
      drawAnnotations();
      out[types.join('+')] = { kept, worstShade: worst(dragFrame, pixels()) };
    }
    repaintOverMarks([{ type: 'line', x1: 0, y1: 0, x2: 10, y2: 10 }]);
    out.strangerRepaintsInFull = keptMarks === null;
    return out;
  });
  for (const c of ['rect', 'rect+cloud']) {
    assert.ok(r[c].kept, `${c}: the marks under and over the dragged ones are kept`);
    assert.ok(r[c].worstShade <= 2, `${c}: a drag frame differs from a full repaint only by rounding: ${r[c].worstShade}`);
  }
  assert.ok(r.strangerRepaintsInFull, 'a mark that is not on the page gets a full repaint');
});
