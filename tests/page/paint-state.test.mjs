import { test } from 'node:test';
import { readFileSync } from 'node:fs';
import assert from 'node:assert/strict';
import { pageSession } from './harness.mjs';

const session = pageSession();
const fixture = JSON.parse(readFileSync(new URL('../fixtures/marks.json', import.meta.url), 'utf8'));

// The surface that keeps the drawing state in script must paint what the canvas paints when the
// same calls go to it directly: every mark type, turned and hatched marks, dashes, and values the
// canvas ignores (a colour or a font it cannot read, a width of zero) between valid ones.
test('painting through the state-keeping surface equals painting the canvas directly', async () => {
  const page = await session.open();
  const r = await page.evaluate(async ({ sheet, layers, assets, marks }) => {
    await openCanvasDoc({ canvasW: sheet.w, canvasH: sheet.h });
    state.layers = layers;
    state.assets = { ...assets };
    const extra = [
      { id: 'x1', type: 'rect', color: 'not-a-colour', stroke: 0, x1: 40, y1: 40, x2: 300, y2: 200, hatch: 'cross', fillOn: true, rot: 0.4 },
      { id: 'x2', type: 'ellipse', color: '#1e88e5', stroke: -3, x1: 320, y1: 60, x2: 600, y2: 260, hatch: 'brick', hatchAlpha: 2 },
      { id: 'x3', type: 'text', color: '#6d4c41', stroke: 2, x: 700, y: 80, text: 'Turned note\n- with a bullet', size: 28, rot: -0.3 },
      { id: 'x4', type: 'zone', color: '#43a047', stroke: 3, x1: 100, y1: 600, x2: 500, y2: 820, fillAlpha: 'x', lineColor: 'bad', rot: 1.1 },
      { id: 'x5', type: 'dim', color: '#e53935', stroke: 2, x1: 600, y1: 700, x2: 1100, y2: 640, text: '2400' },
    ];
    const all = [...marks, ...extra, ...marks.map((m) => ({ ...m, id: m.id + 'r', rot: 0.5 }))];
    await Promise.all(Object.keys(state.assets).map((id) => assetImage(id)?.decode?.().catch(() => {})));
    const canvas = (paint) => {
      const c = document.createElement('canvas');
      c.width = 1200;
      c.height = 900;
      const ctx = c.getContext('2d');
      ctx.setTransform(0.9, 0, 0, 0.9, 10, 5);
      paint(ctx);
      ctx.setTransform(1, 0, 0, 1, 0, 0);
      ctx.fillText('after', 5, 5); // the state after the pass is the state before it
      ctx.strokeRect(2, 2, 30, 30);
      return ctx.getImageData(0, 0, c.width, c.height).data;
    };
    const direct = canvas((ctx) => all.forEach((a) => paintGuarded(ctx, a)));
    const kept = canvas((ctx) => paintMarks(ctx, all, () => true));
    let differing = 0, inked = 0;
    for (let i = 0; i < direct.length; i++) {
      if (direct[i] !== kept[i]) differing++;
      if (i % 4 === 3 && direct[i]) inked++;
    }
    return { differing, inked };
  }, fixture);
  assert.ok(r.inked > 10000, 'the marks were painted');
  assert.equal(r.differing, 0);
});
