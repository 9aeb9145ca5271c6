import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { pageSession } from './harness.mjs';

const session = pageSession();
const fixture = JSON.parse(readFileSync(new URL('../fixtures/marks.json', import.meta.url), 'utf8'));

const LEAST_POINTS = { pen: 1, highlight: 1, poly: 3, areapoly: 3, angle: 3, pline: 2, mline: 2 };
const isNum = (v) => typeof v === 'number' && Number.isFinite(v);

test('the shared fixture holds one well-formed mark of every stored type', async () => {
  const page = await session.open();
  const model = await page.evaluate(() => ({ types: ANN_TYPES, family: ANN_FAMILY }));
  const { marks, layers, assets } = fixture;

  assert.equal(model.types.length, 21);
  assert.deepEqual(marks.map((m) => m.type), model.types, 'one mark per type, in type order');
  assert.equal(new Set(marks.map((m) => m.id)).size, marks.length, 'ids are unique');

  const layerNames = new Set(layers.map((l) => l.name));
  for (const m of marks) {
    assert.match(m.color, /^#[0-9a-f]{6}$/, m.id);
    assert.ok(isNum(m.stroke), m.id);
    assert.ok(m.layer === undefined || layerNames.has(m.layer), `${m.id} names a known layer`);
    const fam = model.family[m.type];
    if (fam === 'box') assert.ok([m.x1, m.y1, m.x2, m.y2].every(isNum), m.id);
    if (fam === 'anchor') assert.ok([m.x, m.y].every(isNum), m.id);
    if (fam === 'points') {
      assert.ok(m.points.length % 2 === 0 && m.points.every(isNum), m.id);
      const n = m.points.length / 2;
      assert.ok(m.type === 'angle' ? n === 3 : n >= LEAST_POINTS[m.type], `${m.id} has ${n} points`);
    }
  }
  assert.ok(marks.some((m) => m.layer === undefined), 'an older mark without a layer is included');
  const img = marks.find((m) => m.type === 'image');
  assert.ok(assets[img.assetId]?.b64, 'the picture finds its asset');
  const grouped = marks.filter((m) => m.gid);
  assert.ok(grouped.length >= 2 && new Set(grouped.map((m) => m.layer)).size === 1, 'a group of two on one layer');
});

test('pin radius and comment height fall back to their defaults, rounding halves up', async () => {
  const page = await session.open();
  const cases = [
    [{}, 20, 40],
    [{ size: 12.25 }, 12.25, 25],
    [{ size: 30, tsize: 18 }, 30, 18],
  ];
  for (const [pin, radius, height] of cases) {
    const got = await page.evaluate((a) => [pinRadius(a), pinTextSize(a)], { type: 'pin', ...pin });
    assert.deepEqual(got, [radius, height], JSON.stringify(pin));
  }
});
