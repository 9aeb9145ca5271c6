// Boxes, handles, hit testing and proportional corner drags, asked of the page directly.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { pageSession } from './harness.mjs';
import { openSheet } from './edit-helpers.mjs';

const s = pageSession();

async function sheet() {
  const page = await s.open();
  await openSheet(page);
  return page;
}

// Each case: marks on the page, the zoom, then points with the id expected under them (null: none).
const HIT_CASES = [
  {
    name: 'tolerance is 8 screen pixels, never under 6 units',
    marks: [{ id: 'l', type: 'line', x1: 100, y1: 100, x2: 300, y2: 100, stroke: 2 }],
    probes: [[1, 200, 109, 'l'], [1, 200, 109.5, null], [2, 200, 107, 'l'], [2, 200, 107.5, null], [0.5, 200, 117, 'l'], [0.5, 200, 117.5, null]],
  },
  {
    name: 'the later of two overlapping marks, and never a hidden one',
    marks: [
      { id: 'a', type: 'zone', x1: 0, y1: 0, x2: 200, y2: 200 },
      { id: 'b', type: 'zone', x1: 100, y1: 100, x2: 300, y2: 300 },
      { id: 'h', type: 'zone', x1: 0, y1: 0, x2: 300, y2: 300, layer: 'Hidden' },
    ],
    probes: [[1, 150, 150, 'b'], [1, 50, 50, 'a']],
  },
  {
    name: 'an unfilled rectangle near its edges only; filled anywhere; turned with its rotation',
    marks: [
      { id: 'r', type: 'rect', x1: 100, y1: 100, x2: 300, y2: 200, stroke: 2 },
      { id: 'f', type: 'rect', x1: 400, y1: 100, x2: 600, y2: 200, stroke: 2, fillOn: true },
      { id: 't', type: 'rect', x1: 700, y1: 100, x2: 900, y2: 300, stroke: 2, rot: Math.PI / 4 },
    ],
    probes: [[1, 200, 104, 'r'], [1, 200, 150, null], [1, 500, 150, 'f'],
      [1, 800, 200 - 100 * Math.SQRT2, 't'], [1, 700, 100, null]],
  },
  {
    name: 'a shaded ellipse inside even with its fill off',
    marks: [{ id: 'e', type: 'ellipse', x1: 100, y1: 100, x2: 300, y2: 200, shade: true, fillOn: false, stroke: 2 }],
    probes: [[1, 200, 150, 'e'], [1, 310, 150, null]],
  },
  {
    name: 'pins on their plate only when the comment holds text',
    marks: [
      { id: 'p', type: 'pin', x: 100, y: 100, num: 1, comment: ' ', rich: [[{ t: 'Seen', b: false, i: false, u: false, c: null }]], size: 20 },
      { id: 'q', type: 'pin', x: 100, y: 400, num: 2, comment: '', rich: [[], []], size: 20 },
    ],
    probes: [[1, 160, 90, 'p'], [1, 160, 390, null], [1, 100, 400, 'q']],
  },
  {
    name: 'a callout on its wrapped lines but not far from its text',
    marks: [
      {
        id: 'c', type: 'callout', x1: 100, y1: 500, x2: 200, y2: 300, size: 24, w: 60, stroke: 2,
        text: 'one two three four five six', rich: [[{ t: 'one two three four five six', b: false, i: false, u: false, c: null }]],
      },
      { id: 'c2', type: 'callout', x1: 500, y1: 700, x2: 700, y2: 500, size: 24, stroke: 2, text: 'hi' },
    ],
    probes: [[1, 230, 420, 'c'], [1, 520, 650, null], [1, 715, 500, 'c2']],
  },
  {
    name: 'a dimension on its text, away from its line',
    marks: [{ id: 'd', type: 'dim', x1: 100, y1: 100, x2: 500, y2: 100, off: 35, size: 24, stroke: 2, text: '4000 mm' }],
    probes: [[1, 300, 151, 'd'], [1, 300, 80, null]],
  },
  {
    name: 'the outer crests of an unfilled cloud',
    marks: [{ id: 'k', type: 'cloud', x1: 100, y1: 100, x2: 320, y2: 210, stroke: 2 }],
    probes: [[1, 111, 90, 'k'], [1, 210, 155, null]],
  },
  {
    name: 'a filled cloud on its note plate too',
    marks: [{ id: 'k', type: 'cloud', x1: 100, y1: 300, x2: 320, y2: 400, stroke: 2, fillOn: true, size: 16, text: 'Rev B' }],
    probes: [[1, 210, 280, 'k'], [1, 210, 350, 'k'], [1, 400, 280, null]],
  },
  {
    name: 'a callout along its whole wide leader, tip included',
    marks: [{ id: 'w', type: 'callout', x1: 600, y1: 700, x2: 600, y2: 500, size: 24, stroke: 20, text: 'tip' }],
    probes: [[1, 600, 725, 'w'], [1, 600, 740, null]],
  },
  {
    name: 'a stroke between far points along its middle; a note wrapped at non-breaking spaces on its last line',
    marks: [
      { id: 'pn', type: 'pen', points: [100, 600, 900, 620], stroke: 2 },
      { id: 'n', type: 'text', x: 950, y: 300, size: 24, w: 60, text: 'aaaa\u00a0bbbb\u00a0cccc\u00a0dddd\u00a0eeee\u00a0ffff' },
    ],
    probes: [[1, 500, 612, 'pn'], [1, 500, 640, null], [1, 960, 300 + 5.5 * 30, 'n']],
  },
  {
    name: 'a polygon wherever the painter fills it',
    marks: [{ id: 's', type: 'poly', points: [500, 100, 560, 280, 410, 170, 590, 170, 440, 280] }],
    probes: [[1, 500, 200, 's'], [1, 500, 300, null]],
  },
];

test('hitTest finds the mark a user sees under the pointer', async () => {
  const page = await sheet();
  for (const c of HIT_CASES) {
    const got = await page.evaluate(({ marks, probes }) => {
      state.layers = [{ name: 'Markup', visible: true }, { name: 'Hidden', visible: false }];
      state.pages = { 1: marks };
      return probes.map(([z, x, y]) => {
        state.zoom = z;
        const a = hitTest(x, y);
        return a && a.id;
      });
    }, c);
    assert.deepEqual(got, c.probes.map((p) => p[3]), c.name);
  }
});

test('text is grabbed to its last glyph, however wide its glyphs are', async () => {
  const page = await sheet();
  const got = await page.evaluate(() => {
    state.zoom = 1;
    const marks = [
      { id: 't', type: 'text', x: 50, y: 50, size: 24, text: '‱'.repeat(20) },
      { id: 'p', type: 'pin', x: 50, y: 300, num: 1, size: 12, comment: '‱'.repeat(20) },
      { id: 'd', type: 'dim', x1: 50, y1: 600, x2: 150, y2: 600, off: 35, size: 24, stroke: 2, text: '‱'.repeat(12) },
    ];
    state.pages = { 1: marks };
    return marks.map((a) => {
      if (a.type === 'dim') {
        const g = dimGeom(a);
        return (hitTest(g.tx + measureOnScreen(a.text, 24) / 2 - 3, g.ty) || {}).id;
      }
      const b = annBBox(a);
      return (hitTest(b.x + b.w - 3, b.y + b.h - 3) || {}).id;
    });
  });
  assert.deepEqual(got, ['t', 'p', 'd']);
});

test('boxes and handles follow what is drawn', async () => {
  const page = await sheet();
  const got = await page.evaluate(() => {
    state.zoom = 1;
    const note = { type: 'text', x: 100, y: 100, size: 24, w: 400, text: 'short', color: '#000000' };
    const area = { type: 'area', x1: 0, y1: 0, x2: 100, y2: 50, stroke: 2 };
    const pin = { type: 'pin', x: 100, y: 100, size: 20, comment: '', rich: [[]] };
    const turnedRect = { type: 'rect', x1: 0, y1: 0, x2: 100, y2: 100, rot: Math.PI / 2 };
    return {
      noteWidth: annBBox(note).w,
      areaHandles: annHandles(area).map((h) => h.id),
      pinBox: annBBox(pin),
      turnedP1: annHandles(turnedRect).find((h) => h.id === 'p1'),
    };
  });
  assert.equal(got.noteWidth, 404);
  assert.deepEqual(got.areaHandles, ['p1', 'p2', 'p3', 'p4']);
  assert.deepEqual(got.pinBox, { x: 75, y: 75, w: 50, h: 50 }, 'empty rich lines add no plate');
  assert.ok(Math.abs(got.turnedP1.x - 100) < 1e-9 && Math.abs(got.turnedP1.y) < 1e-9);
});

test('corner drags keep proportions: pictures by their pixels, other marks with Shift', async () => {
  const page = await sheet();
  await page.evaluate(async () => {
    const c = document.createElement('canvas');
    c.width = 200;
    c.height = 100;
    const b64 = c.toDataURL('image/png').split(',')[1];
    window.pic = addAsset('image/png', b64);
    await assetImage(window.pic).decode();
  });
  const cases = [
    // mark, handle, where it was dragged, shift, ratio at the press → corner afterwards
    [{ type: 'image', x1: 0, y1: 0, x2: 300, y2: 50 }, 'p2', false, undefined, [300, 150]],
    [{ type: 'image', x1: 0, y1: 0, x2: 300, y2: 50 }, 'p2', true, undefined, [300, 50]],
    [{ type: 'image', x1: 0, y1: 0, x2: 300, y2: 50, lockAspect: false }, 'p2', false, undefined, [300, 50]],
    [{ type: 'image', x1: 0, y1: 0, x2: 300, y2: 50, lockAspect: false }, 'p2', true, undefined, [300, 150]],
    [{ type: 'rect', x1: 100, y1: 100, x2: 40, y2: 90 }, 'p2', true, 2, [40, 70]],
    [{ type: 'rect', x1: 100, y1: 100, x2: 40, y2: 90 }, 'p2', false, 2, [40, 90]],
  ];
  const got = await page.evaluate((list) => list.map(([m, id, shift, ar0]) => {
    const a = { ...m, assetId: window.pic };
    keepProportion(a, id, shift, ar0);
    return [a.x2, a.y2];
  }), cases);
  assert.deepEqual(got, cases.map((c) => c[4]));
});
