// The PDF drawing recorder: the operators it writes for each surface call, the strings and
// numbers it writes, and the extents it reports for the appearance box.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { pageSession } from './harness.mjs';

const session = pageSession();

// Runs `draw(r)` against a fresh recorder in the page and answers its result, ops split in lines.
async function record(page, draw, imgName) {
  return page.evaluate(`(() => {
    const measure = document.createElement('canvas').getContext('2d');
    const pic = new Image();
    const r = PdfRecorder(measure, new Map([[pic, ${JSON.stringify(imgName || 'ImA0')}]]));
    (${draw.toString()})(r, pic);
    const res = r.result();
    return { ...res, ops: res.ops ? res.ops.split('\\n') : [] };
  })()`);
}

const CASES = [
  ['a dashed round stroke writes its full preparation', (r) => {
    r.strokeStyle = '#e53935'; r.lineWidth = 3; r.lineCap = 'round'; r.lineJoin = 'round'; r.setLineDash([6, 4]);
    r.beginPath(); r.moveTo(1, 2); r.lineTo(30.456, -0.004); r.stroke();
  }, ['0.9 0.22 0.21 RG', '3 w', '1 J', '1 j', '[6 4] 0 d', '/Ga100 gs', '1 2 m', '30.46 0 l', 'S']],
  ['lineTo on an empty path moves; fill after stroke repeats the path', (r) => {
    r.lineTo(5, 5); r.lineTo(6, 7); r.stroke(); r.fill();
  }, ['0 0 0 RG', '1 w', '0 J', '0 j', '[] 0 d', '/Ga100 gs', '5 5 m', '6 7 l', 'S', '0 0 0 rg', '/Ga100 gs', '5 5 m', '6 7 l', 'f']],
  ['colour alpha multiplies the state alpha; 0.475 rounds up', (r) => {
    r.fillStyle = 'rgba(255,255,255,.95)'; r.fillRect(0, 0, 1, 1); r.globalAlpha = 0.5; r.fillRect(0, 0, 1, 1);
  }, ['1 1 1 rg', '/Ga95 gs', '0 0 1 1 re f', '1 1 1 rg', '/Ga48 gs', '0 0 1 1 re f']],
  ['bad widths, alphas and colours are ignored or read as black', (r) => {
    r.lineWidth = 2; r.lineWidth = undefined; r.lineWidth = 0; r.lineWidth = -1; r.lineWidth = NaN;
    r.globalAlpha = 0.3; r.globalAlpha = 1.5; r.globalAlpha = NaN;
    r.strokeStyle = 'papayawhip'; r.strokeRect(0, 0, 2, 2); r.strokeStyle = '  #ABC '; r.strokeRect(0, 0, 2, 2);
  }, ['0 0 0 RG', '2 w', '0 J', '0 j', '[] 0 d', '/Ga30 gs', '0 0 2 2 re S',
    '0.67 0.73 0.8 RG', '2 w', '0 J', '0 j', '[] 0 d', '/Ga30 gs', '0 0 2 2 re S']],
  ['non-finite arguments write nothing', (r) => {
    r.translate(NaN, 1); r.rotate(Infinity); r.moveTo(Infinity, 0); r.rect(0, 0, NaN, 1); r.arc(0, 0, NaN, 0, 7);
    r.fillRect(0, 0, 1, -Infinity); r.strokeRect(NaN, 0, 1, 1); r.drawImage(null, 0, NaN, 1, 1); r.fillText('x', NaN, 0);
  }, []],
  ['transforms: rotation entries round to hundredths', (r) => {
    r.save(); r.translate(10.005, -0.001); r.rotate(Math.PI / 6); r.restore(); r.restore();
  }, ['q', '1 0 0 1 10.01 0 cm', '0.87 0.5 -0.5 0.87 0 0 cm', 'Q', 'Q']],
  ['paint operators skip an empty path; clipping to nothing clips everything', (r) => {
    r.beginPath(); r.closePath(); r.fill(); r.stroke(); r.clip();
  }, ['0 0 0 0 re', 'W n']],
  ['text: faces by weight and style, baselines, escaped strings', (r) => {
    r.font = 'italic 600 24px Aptos, "Segoe UI", sans-serif'; r.fillText('a(b)', 0, 0);
    r.font = '700 12px sans-serif'; r.textBaseline = 'top'; r.fillText('x', 0, 100);
    r.font = '20px sans-serif'; r.textBaseline = 'middle'; r.fillStyle = '#1e88e5'; r.fillText('5°', 0, 100);
  }, ['/Ga100 gs', 'BT', '/FHBO 24 Tf', '0 0 0 rg', '1 0 0 -1 0 0 Tm', '(a\\(b\\)) Tj', 'ET',
    '/Ga100 gs', 'BT', '/FHB 12 Tf', '0 0 0 rg', '1 0 0 -1 0 109.12 Tm', '(x) Tj', 'ET',
    '/Ga100 gs', 'BT', '/FH 20 Tf', '0.12 0.53 0.9 rg', '1 0 0 -1 0 106 Tm', '(5\\260) Tj', 'ET']],
  ['pictures: a known one is placed upright, an unknown one writes nothing', (r, pic) => {
    r.drawImage(new Image(), 0, 0, 5, 5); r.globalAlpha = 0.5; r.drawImage(pic, 1, 2, 10, 20);
  }, ['/Ga50 gs', 'q', '10 0 0 -20 1 22 cm', '/ImA0 Do', 'Q']],
];

test('each surface call writes the operators a canvas call means', async () => {
  const page = await session.open();
  for (const [name, draw, ops] of CASES) assert.deepEqual((await record(page, draw)).ops, ops, name);
});

test('arcs: whole circles, joining lines and zero sweeps', async () => {
  const page = await session.open();
  const kinds = async (draw) => (await record(page, draw)).ops.filter((l) => /[mlc]$/.test(l)).map((l) => l.at(-1)).join('');
  assert.equal(await kinds((r) => { r.arc(0, 0, 10, 0, 7); r.stroke(); }), 'mcccc');
  assert.equal(await kinds((r) => { r.moveTo(50, 50); r.arc(0, 0, 10, 0, 7); r.stroke(); }), 'mlcccc');
  assert.equal(await kinds((r) => { r.arc(0, 0, 10, 1, 1, true); r.stroke(); }), 'mcccc');
  assert.equal(await kinds((r) => { r.arc(0, 0, 10, 1, 1); r.stroke(); }), 'mc');
  assert.equal(await kinds((r) => { r.ellipse(0, 0, 20, 10, 0, 0, Math.PI); r.stroke(); }), 'mcc');
  const quarter = await record(page, (r) => { r.arc(0, 0, 100, 0, Math.PI / 2); r.stroke(); });
  assert.deepEqual(quarter.ops.slice(-3, -1), ['100 0 m', '100 55.23 55.23 100 0 100 c']);
});

test('resources are listed in order of first use, each once', async () => {
  const page = await session.open();
  const res = await record(page, (r, pic) => {
    r.globalAlpha = 0.3; r.fillRect(0, 0, 1, 1); r.font = '700 9px x'; r.fillText('a', 0, 0); r.globalAlpha = 1;
    r.fillRect(0, 0, 1, 1); r.drawImage(pic, 0, 0, 1, 1); r.drawImage(pic, 0, 0, 1, 1); r.font = '9px x'; r.fillText('b', 0, 0);
    r.fillRect(0, 0, 1, 1); r.font = '700 9px x'; r.fillText('c', 0, 0);
  });
  assert.deepEqual([res.alphas, res.fonts, res.images], [[30, 100], ['FHB', 'FH'], ['ImA0']]);
});

test('every alpha level of two-decimal state and colour alphas rounds its exact product, halves upwards', async () => {
  const page = await session.open();
  const levels = await record(page, (r) => {
    for (let i = 0; i <= 100; i++) {
      for (let j = 0; j <= 100; j++) {
        r.globalAlpha = i / 100; r.fillStyle = `rgba(0,0,0,${j / 100})`; r.fillRect(0, 0, 1, 1);
      }
    }
  });
  const written = levels.ops.filter((l) => l.endsWith(' gs')).map((l) => Number(/Ga(\d+)/.exec(l)[1]));
  const wrong = [];
  for (let i = 0; i <= 100; i++) {
    for (let j = 0; j <= 100; j++) {
      // i·j / 100 percent, rounded in whole numbers: no floating point on this side.
      const want = Math.floor(i * j / 100) + (i * j % 100 >= 50 ? 1 : 0);
      if (written[i * 101 + j] !== want) wrong.push(`${i / 100} × ${j / 100}: ${written[i * 101 + j]} for ${want}`);
    }
  }
  assert.deepEqual(wrong, []);
});

test('extents cover strokes by half their width, follow transforms and stop at clips', async () => {
  const page = await session.open();
  const box = async (draw) => (await record(page, draw)).extents;
  assert.deepEqual(await box((r) => { r.lineWidth = 4; r.moveTo(0, 0); r.lineTo(100, 0); r.stroke(); }),
    { x0: -2, y0: -2, x1: 102, y1: 2 });
  const turned = await box((r) => { r.save(); r.translate(50, 50); r.rotate(Math.PI / 2); r.fillRect(0, 0, 10, 20); r.restore(); r.fillRect(0, 0, 1, 1); });
  assert.deepEqual(Object.values(turned).map(Math.round), [0, 0, 50, 60]);
  const clipped = await box((r) => {
    r.save(); r.rect(10, 10, 20, 20); r.clip(); r.lineWidth = 2; r.beginPath(); r.moveTo(-500, -500); r.lineTo(500, 500); r.stroke(); r.restore();
    r.beginPath(); r.moveTo(0, 40); r.lineTo(0, 40); r.stroke();
  });
  assert.deepEqual(clipped, { x0: -0.5, y0: 10, x1: 30, y1: 40.5 });
  assert.equal(await box((r) => { r.clip(); r.fillRect(0, 0, 5, 5); }), null);
});

test('numbers stay in PDF form under a locale that writes decimal commas', async () => {
  const page = await session.open({ locale: 'de-DE' });
  const got = await page.evaluate(() => ({
    locale: (1.5).toLocaleString(),
    ops: [12.5, 3, -0.25, 0.87, -0.004, 1234567.891, 0.005, -0.005].map(pdfNum),
    fixed: [pdfFix2(35.5), pdfFix2(-3.255), pdfFix2(1234567), pdfFix2(NaN), pdfFix3(229 / 255), pdfFix3(-0.0004)],
    rec: (() => { const r = PdfRecorder(document.createElement('canvas').getContext('2d')); r.lineWidth = 2.5; r.rect(0.5, 1.25, 3, 4); r.stroke(); return r.result().ops; })(),
  }));
  assert.equal(got.locale, '1,5', 'the page runs under the decimal-comma locale');
  assert.deepEqual(got.ops, ['12.5', '3', '-0.25', '0.87', '0', '1234567.89', '0.01', '0']);
  assert.deepEqual(got.fixed, ['35.50', '-3.26', '1234567.00', '0.00', '0.898', '0.000']);
  assert.match(got.rec, /^2\.5 w$/m);
  assert.match(got.rec, /^0\.5 1\.25 3 4 re$/m);
});

test('strings: content strings in WinAnsi, dictionary text in UTF-16 when not ASCII', async () => {
  const page = await session.open();
  const got = await page.evaluate(() => {
    const strs = ['a(b)c\\d', '5°', 'A–B', '中', 'x\r\ny\rz', undefined, '😀'].map(pdfStr);
    const texts = ['plain (1)', 'Socket — 7', 'é½中😀'].map(pdfText);
    return { strs, texts };
  });
  assert.deepEqual(got.strs, ['(a\\(b\\)c\\\\d)', '(5\\260)', '(A\\226B)', '(\\077)', '(x\\ny\\nz)', '()', '(\\077)']);
  assert.deepEqual(got.texts, ['(plain \\(1\\))', '<FEFF0053006F0063006B006500740020201400200037>', '<FEFF00E900BD4E2DD83DDE00>']);
});

test('the recorder serves the whole drawing-surface contract of the painter', async () => {
  const page = await session.open();
  const missing = await page.evaluate(() => {
    const r = PdfRecorder(document.createElement('canvas').getContext('2d'));
    const ops = SURFACE_OPS.filter((op) => typeof r[op] !== 'function');
    const props = Object.entries(SURFACE_PROPS).filter(([prop, values]) => {
      const v = values ? values[0] : { lineWidth: 3, globalAlpha: 0.5 }[prop] ?? '#123456';
      r[prop] = v;
      return r[prop] !== v;
    }).map(([prop]) => prop);
    return [...ops, ...props];
  });
  assert.deepEqual(missing, []);
});
