import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { pageSession } from './harness.mjs';

const session = pageSession();
const fixture = JSON.parse(readFileSync(new URL('../fixtures/marks.json', import.meta.url), 'utf8'));

// Installs window.paintOnStrictSurface(mark): paints the mark on a surface that serves only the
// painter's contract (anything else throws), and answers the calls it received, any value outside
// the contract, and whether the surface state came back as it was.
async function openWithStrictSurface() {
  const page = await session.open();
  await page.evaluate((fx) => {
    state.assets = { ...fx.assets };
    state.layers = fx.layers;
    const FONT = /^(italic )?((600|700) )?[\d.]+px Aptos, "Segoe UI", sans-serif$/;
    const COLOUR = /^(#[0-9a-f]{3}|#[0-9a-f]{6}|rgba\([\d.]+,[\d.]+,[\d.]+,[\d.]+\))$/i;
    const VALID = {
      fillStyle: (v) => COLOUR.test(v), strokeStyle: (v) => COLOUR.test(v), font: (v) => FONT.test(v),
      lineWidth: (v) => typeof v === 'number', globalAlpha: (v) => typeof v === 'number',
    };
    window.paintOnStrictSurface = (mark) => {
      const calls = [];
      const faults = [];
      const props = { fillStyle: '#000000', strokeStyle: '#000000', lineWidth: 1, lineCap: 'butt', lineJoin: 'miter', globalAlpha: 1, font: '10px sans-serif', textAlign: 'start', textBaseline: 'alphabetic', imageSmoothingQuality: 'low' };
      const start = JSON.stringify(props);
      const stack = [];
      let depth = 0;
      const ops = {
        save() { stack.push({ ...props }); depth++; },
        restore() { Object.assign(props, stack.pop()); depth--; },
        measureText(t) { return { width: String(t).length * 0.5 * parseFloat(/([\d.]+)px/.exec(props.font)[1]) }; },
      };
      const target = {};
      for (const op of SURFACE_OPS) {
        target[op] = (...args) => {
          calls.push({ op, args, props: { ...props } });
          return ops[op] ? ops[op](...args) : undefined;
        };
      }
      const surface = new Proxy(target, {
        get(t, k) {
          if (SURFACE_OPS.includes(k)) return t[k];
          if (Object.hasOwn(SURFACE_PROPS, k)) return props[k];
          throw new Error(`the painter read ${String(k)}, which is not in the surface contract`);
        },
        set(t, k, v) {
          if (!Object.hasOwn(SURFACE_PROPS, k)) throw new Error(`the painter set ${String(k)}, which is not in the surface contract`);
          const allowed = SURFACE_PROPS[k];
          if (allowed ? !allowed.includes(v) : VALID[k] && !VALID[k](v)) faults.push(`${k} = ${v}`);
          props[k] = v;
          return true;
        },
      });
      drawAnn(surface, mark);
      return { calls, faults, balanced: depth === 0, restored: JSON.stringify(props) === start };
    };
  }, fixture);
  return page;
}

test('every stored type, and the calibration line, paints within the surface contract and leaves it as found', async () => {
  const page = await openWithStrictSurface();
  const marks = [...fixture.marks, { id: 'cal', type: 'calib', color: '#e53935', stroke: 2, x1: 10, y1: 10, x2: 200, y2: 60 }];
  const results = await page.evaluate((list) => list.map((m) => ({ type: m.type, ...paintOnStrictSurface(m) })), marks);
  for (const r of results) {
    assert.deepEqual(r.faults, [], r.type);
    assert.ok(r.balanced && r.restored, `${r.type} leaves the surface as it found it`);
    assert.ok(r.calls.some((c) => ['stroke', 'fill', 'fillText', 'drawImage', 'strokeRect', 'fillRect'].includes(c.op)), `${r.type} draws something`);
  }
});

test('degenerate and non-finite marks draw nothing broken and never throw', async () => {
  const page = await openWithStrictSurface();
  const nan = { x1: NaN, y1: 0, x2: Infinity, y2: 5, x: NaN, y: -Infinity };
  const damaged = [
    ...fixture.marks.map((m) => ({ ...m, ...nan, points: m.points ? m.points.map(() => NaN) : undefined, size: NaN, stroke: NaN, rot: NaN })),
    ...fixture.marks.map((m) => ({ id: m.id, type: m.type })),
    { type: 'poly', color: '#000', stroke: 2, points: [0, 0, 10, 10] },
    { type: 'angle', color: '#000', stroke: 2, points: [0, 0, 10, 10] },
    { type: 'mline', color: '#000', stroke: 2, points: [5, 5] },
    { type: 'dim', color: '#000', stroke: 2, x1: 5, y1: 5, x2: 5.5, y2: 5, text: '12' },
    { type: 'cloud', color: '#000', stroke: 2, x1: 0, y1: 0, x2: 0, y2: 0, text: '' },
    { type: 'text', color: '#000', stroke: 2, x: 0, y: 0, rich: [[null, 7, { fn: 1 }], 'x', null] },
    { type: 'rect', color: '#000', stroke: 2, x1: 0, y1: 0, x2: 50, y2: 50, hatch: 'no-such-pattern' },
    { type: 'mystery', color: '#000' },
  ];
  const results = await page.evaluate((list) => list.map((m) => {
    try {
      const r = paintOnStrictSurface(m);
      return { type: m.type, ok: r.balanced && r.restored };
    } catch (e) {
      return { type: m.type, error: e.message };
    }
  }), damaged);
  for (const r of results) assert.deepEqual(r, { type: r.type, ok: true });
  const tooFew = await page.evaluate(() => ['poly', 'angle', 'mline', 'dim'].map((type) => {
    const m = { poly: { points: [0, 0, 10, 10] }, angle: { points: [0, 0, 10, 10] }, mline: { points: [5, 5] }, dim: { x1: 5, y1: 5, x2: 5.5, y2: 5, text: '1' } }[type];
    return paintOnStrictSurface({ type, color: '#000', stroke: 2, ...m }).calls.filter((c) => c.op !== 'save' && c.op !== 'restore' && c.op !== 'translate' && c.op !== 'rotate').length;
  }));
  assert.deepEqual(tooFew, [0, 0, 0, 0], 'too few points, or a dimension under one unit, draw nothing');
});

test('the painted geometry follows the figures: heads, scallops, labels, plates and turns', async () => {
  const page = await openWithStrictSurface();
  const g = await page.evaluate(() => {
    const path = (calls, at) => {
      const pts = [];
      for (let i = at - 1; i >= 0 && calls[i].op !== 'beginPath'; i--) if (calls[i].op === 'moveTo' || calls[i].op === 'lineTo') pts.unshift(calls[i].args);
      return pts;
    };
    const head = (stroke) => {
      const { calls } = paintOnStrictSurface({ type: 'arrow', color: '#e53935', stroke, x1: 0, y1: 0, x2: 100, y2: 0 });
      const [tip, c1, c2] = path(calls, calls.findIndex((c) => c.op === 'fill'));
      return [tip[0] - (c1[0] + c2[0]) / 2, Math.hypot(c1[0] - c2[0], c1[1] - c2[1])];
    };
    const arcs = (x2, y2) => paintOnStrictSurface({ type: 'cloud', color: '#e53935', stroke: 2, x1: 0, y1: 0, x2, y2 }).calls.filter((c) => c.op === 'arc').length;
    const texts = (m) => paintOnStrictSurface({ color: '#e53935', stroke: 2, ...m }).calls.filter((c) => c.op === 'fillText').map((c) => [c.args[0], c.props.font, c.props.fillStyle]);
    const dimLeft = paintOnStrictSurface({ type: 'dim', color: '#000000', stroke: 2, x1: 300, y1: 100, x2: 100, y2: 100, text: '200' }).calls.find((c) => c.op === 'rotate').args[0];
    const dimBelow = paintOnStrictSurface({ type: 'dim', color: '#000000', stroke: 2, x1: 100, y1: 100, x2: 300, y2: 100, off: -35 }).calls.filter((c) => c.op === 'lineTo').map((c) => c.args[1]);
    const pin = paintOnStrictSurface({ type: 'pin', color: '#1e88e5', stroke: 2, x: 100, y: 100, num: 7, status: 'closed', comment: 'Check', size: 20 }).calls;
    const dot = paintOnStrictSurface({ type: 'pen', color: '#000000', stroke: 6, points: [40, 40] }).calls.filter((c) => c.op === 'arc' || c.op === 'fill');
    const stamp = paintOnStrictSurface({ type: 'stamp', color: '#2e7d32', stroke: 3, x: 200, y: 200, label: 'APPROVED', meta: 'AB · 01/02/2026', rot: 0.5 }).calls;
    return {
      heads: [head(2), head(4)],
      scallops: [arcs(220, 110), arcs(10, 10), arcs(14000, 9900), arcs(1e6, 1e6)],
      angle: texts({ type: 'angle', points: [100, 0, 0, 0, 0, -100] }),
      angleNoSize: texts({ type: 'angle', points: [100, 0, 0, 0, 0, 100] }),
      area28: texts({ type: 'area', x1: 0, y1: 0, x2: 28, y2: 40 }),
      area29: texts({ type: 'area', x1: 0, y1: 0, x2: 29, y2: 19 }),
      route: texts({ type: 'mline', points: [0, 0, 30, 40, 30, 140.4] }),
      dimLeft,
      dimBelow,
      pinDisc: pin.find((c) => c.op === 'fill').props.fillStyle,
      pinPlate: pin.find((c) => c.op === 'strokeRect').props.strokeStyle,
      pinNumber: pin.find((c) => c.op === 'fillText' && c.args[0] === '7'),
      dot: dot.map((c) => [c.op, c.op === 'arc' ? c.args[2] : c.props.lineWidth]),
      stampTurn: stamp.find((c) => c.op === 'rotate')?.args[0],
      stampTexts: stamp.filter((c) => c.op === 'fillText').map((c) => c.args[0]),
    };
  });
  const close = (a, b) => Math.abs(a - b) < 1e-9;
  assert.ok(close(g.heads[0][0], 10) && close(g.heads[0][1], 11), `stroke 2 head ${g.heads[0]}`);
  assert.ok(close(g.heads[1][0], 14) && close(g.heads[1][1], 15.4), `stroke 4 head ${g.heads[1]}`);
  // A cloud round a whole large sheet keeps its true scallops; a vast one stays a repaint's worth.
  assert.deepEqual(g.scallops.slice(0, 3), [30, 4, 2 * 636 + 2 * 450]);
  assert.ok(g.scallops[3] <= 10000, `scallops of a vast cloud: ${g.scallops[3]}`);
  assert.equal(g.angle[0][0], '90.0°', 'a 270° opening reads as the smaller turn');
  assert.match(g.angleNoSize[0][1], /^600 12px/);
  assert.deepEqual(g.area28, []);
  assert.deepEqual(g.area29.map((t) => t[0]), ['551 px²']);
  assert.deepEqual(g.route.map((t) => t[0]), ['150 px']);
  assert.ok(Math.cos(g.dimLeft) > 0.99, 'a dimension drawn right to left keeps its text upright');
  assert.ok(g.dimBelow.includes(100 - 43) && g.dimBelow.includes(100 - 35), 'off −35 puts the line and extensions above');
  assert.equal(g.pinDisc, '#43a047');
  assert.equal(g.pinPlate, '#43a047');
  assert.equal(g.pinNumber.props.fillStyle, '#ffffff');
  assert.ok(close(g.pinNumber.args[2], 101), 'the number sits a twentieth of the radius low');
  assert.deepEqual(g.dot, [['arc', 3], ['fill', 6]]);
  assert.equal(g.stampTurn, 0.5);
  assert.deepEqual(g.stampTexts, ['APPROVED', 'AB · 01/02/2026']);
});

test('measurements follow the calibration: lengths and areas in the locale, with 0, 1 or 2 decimals', async () => {
  const page = await session.open();
  const out = await page.evaluate(async () => {
    await openCanvasDoc({ canvasW: 400, canvasH: 300 });
    const plain = [formatMeasure(100), areaLabel(1234567)];
    state.doc.calib = { scale: 1, unit: 'mm' };
    const lengths = [1234.56, 12.345, 12.0, 1.005, 0.5].map(formatMeasure);
    const areas = [formatArea(2e6), formatArea(123456)];
    state.doc.calib = { scale: 2, unit: 'ft' };
    // Texts are kept by value for each count of decimals; a map would take -0 for 0.
    const kept = [[1234.5, 0], [1234.5, 2], [1234.5, 0], [0, 0], [-0, 0]].map(([v, d]) => localeNumber(v, d));
    return { plain, lengths, areas, feet: formatArea(10), poly: polyAreaPx([0, 0, 10, 0, 10, 10, 0, 10]), kept };
  });
  assert.deepEqual(out.kept, ['1,235', '1,234.5', '1,235', '0', '-0']);
  assert.deepEqual(out.plain, ['', '1,234,567 px²']);
  assert.deepEqual(out.lengths.slice(0, 3), ['1,235 mm', '12.3 mm', '12 mm']);
  assert.match(out.lengths[3], /^1(\.0?1?)? mm$/);
  assert.equal(out.lengths[4], '0.5 mm');
  assert.deepEqual(out.areas, ['2 m²', '0.12 m²']);
  assert.equal(out.feet, '40 ft²');
  assert.equal(out.poly, 100);
});
