import { test } from 'node:test';
import { readFileSync } from 'node:fs';
import assert from 'node:assert/strict';
import { pageSession } from './harness.mjs';

const session = pageSession();
const fixture = JSON.parse(readFileSync(new URL('../fixtures/marks.json', import.meta.url), 'utf8'));

// The 21-type fixture with marks whose hit reaches past their points (turned boxes, a thin
// ellipse, a cloud's plate, a dimension's label, a pin's note), and a mark on a hidden layer.
// In the page, differences() presses on a fine grid and around every mark's box (on its edges,
// within and just past the tolerance) and lists where the indexed hit test and the full walk
// disagree, and how many marks the index had no reach for yet (those are examined one by one).
async function denseSheet() {
  const page = await session.open();
  await page.evaluate(async ({ sheet: s, layers, marks }) => {
    await openCanvasDoc({ canvasW: s.w, canvasH: s.h });
    state.layers = [...layers, { name: 'Hidden', visible: false }];
    pageAnns().push(...marks,
      { id: 'x1', type: 'rect', color: '#6d4c41', stroke: 3, x1: 600, y1: 500, x2: 900, y2: 560, rot: 0.6 },
      { id: 'x2', type: 'ellipse', color: '#1e88e5', stroke: 2, x1: 100, y1: 700, x2: 700, y2: 712 },
      { id: 'x3', type: 'stamp', color: '#43a047', x: 950, y: 650, size: 40, label: 'APPROVED', rot: 1.1 },
      { id: 'x4', type: 'cloud', color: '#e53935', stroke: 4, x1: 300, y1: 560, x2: 340, y2: 600, text: 'A long revision note', rot: 0.4 },
      { id: 'x5', type: 'dim', color: '#000000', stroke: 2, x1: 850, y1: 80, x2: 870, y2: 80, size: 30, text: '12 500 mm' },
      { id: 'x6', type: 'pin', color: '#8e24aa', x: 1100, y: 820, num: 2, size: 14, comment: 'Check the bearing at this column' },
      { id: 'x7', type: 'rect', color: '#000000', stroke: 2, layer: 'Hidden', x1: 0, y1: 0, x2: 1200, y2: 900, fillOn: true },
    );
    repaintAll();
    // Lets the idle page find every mark's reach.
    window.settled = async () => {
      while (!hitIndex(pageAnns(), hitTol()) || hitIndex(pageAnns(), hitTol()).pending.length) await new Promise((r) => setTimeout(r, 20));
    };
    window.differences = () => {
      const marks = pageAnns(), tol = hitTol(), visible = layerVisibility();
      const points = [];
      for (let x = -20; x <= s.w + 20; x += 8) for (let y = -20; y <= s.h + 20; y += 8) points.push([x, y]);
      for (const a of marks) {
        const b = annBBoxWorld(a) || annBBox(a);
        if (!b) continue;
        for (const d of [-tol - 1, -tol + 1, -1, 0, 1, tol - 1, tol + 1, tol + 4]) {
          for (let k = 0; k <= 20; k++) {
            const u = b.x + (b.w * k) / 20, v = b.y + (b.h * k) / 20;
            points.push([u, b.y - d], [u, b.y + b.h + d], [b.x - d, v], [b.x + b.w + d, v]);
          }
        }
      }
      const out = { hits: 0, misses: 0, differing: [], pending: hitIndex(marks, tol).pending.length };
      for (const [x, y] of points) {
        const want = hitWalk(marks, x, y, tol, visible);
        const got = indexedHit(marks, x, y, tol, visible);
        if (got === undefined) return { noIndex: true };
        if (got !== want) out.differing.push([x, y, want && want.id, got && got.id]);
        if (want) out.hits++; else out.misses++;
      }
      out.differing = out.differing.slice(0, 5);
      return out;
    };
  }, fixture);
  return page;
}

test('the indexed hit test finds the same mark as the full walk after every kind of change', async () => {
  const page = await denseSheet();
  const r = await page.evaluate(async () => {
    const byId = (id) => pageAnns().find((a) => a.id === id);
    const edit = (fn) => () => { snapshot(); fn(); drawAnnotations(); };
    const steps = {
      painted: () => {},
      moved: edit(() => translateAnn(byId('x1'), -300, 120)),
      dragged: () => {
        const a = byId('x2');
        translateAnn(a, 40, -300);
        repaintOverMarks([a], { x: 40, y: -300 });
      },
      edited: edit(() => { byId('x5').text = 'A far longer dimension label'; byId('fx01pen').stroke = 30; }),
      added: edit(() => pageAnns().push({ id: 'new', type: 'callout', color: '#e53935', stroke: 3, x1: 200, y1: 420, x2: 420, y2: 300, size: 24, text: 'New note' })),
      deleted: edit(() => { const list = pageAnns(); list.splice(list.indexOf(byId('x6')), 1); }),
      undone: () => undo(),
      redone: () => redo(),
      zoomedOut: () => { state.zoom = 0.4; applyZoom(); drawAnnotations(); },
      zoomedIn: () => { state.zoom = 2.5; applyZoom(); drawAnnotations(); },
      movedZoomedIn: edit(() => translateAnn(byId('x4'), 500, 50)),
    };
    const out = {};
    for (const [name, step] of Object.entries(steps)) {
      step();
      out[`${name}, at once`] = differences();
      await settled();
      out[name] = differences();
    }
    return out;
  });
  assert.equal(r.painted.pending, 0);
  assert.ok(r['moved, at once'].pending > 0, 'a moved mark waits for its reach');
  for (const [step, d] of Object.entries(r)) {
    assert.ok(!d.noIndex, `${step}: the press used the index`);
    assert.ok(d.hits > 1000 && d.misses > 1000, `${step}: the presses both hit and miss (${d.hits} / ${d.misses})`);
    assert.deepEqual(d.differing, [], `${step}: same mark as the full walk`);
  }
});

test('an index that leaves out a mark is caught; marks changed since the last repaint are walked', async () => {
  const page = await denseSheet();
  const r = await page.evaluate(async () => {
    const entry = shown.entries[pageAnns().findIndex((a) => a.id === 'fx01pen')];
    await settled();
    gridRemove(shown.hits.grid, entry.hit);
    const missing = differences().differing.length;
    // Changed in place with no repaint since: the press walks every mark and still finds it.
    pageAnns().push({ id: 'late', type: 'count', color: '#e53935', x: 30, y: 870, size: 14, num: 1 });
    const late = hitTest(30, 870);
    return { missing, late: late && late.id, walked: indexedHit(pageAnns(), 30, 870, hitTol(), layerVisibility()) === undefined };
  });
  assert.ok(r.missing > 0, 'a mark left out of the index shows as a difference');
  assert.equal(r.late, 'late');
  assert.ok(r.walked);
});
