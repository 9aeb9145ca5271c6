// The annotated PDF export against the part no writer can avoid: pdf.js rendering the same pages.
// A 20-page drawing (each page some 15 000 vector strokes, a busy plan) with 2 000 marks, 100 per page, of
// every type. Both runs happen side by side in one browser, alternating, and the medians are
// compared; peak memory is the renderer's resident size while each run goes.
// Target: the export costs at most 1.3 times the bare render.
import { execFileSync } from 'node:child_process';
import { chromium } from 'playwright-core';
import { startServer } from '../scripts/serve.mjs';
import { FIXTURE, openPicture } from '../tests/pdf/page-export.mjs';

const PAGES = 20;
const MARKS_PER_PAGE = 100;
const ROUNDS = 3;

// A drawing-like PDF: per page a grid and 15 000 short strokes, as a plan would carry.
function drawingPdf() {
  const objects = [];
  const add = (body) => objects.push(body);
  add('<< /Type /Catalog /Pages 2 0 R >>');
  add(null);
  const kids = [];
  let seed = 7;
  const rnd = () => ((seed = (seed * 1103515245 + 12345) % 2147483648) / 2147483648);
  for (let p = 0; p < PAGES; p++) {
    const ops = ['0.2 0.2 0.3 RG 0.5 w'];
    for (let x = 0; x <= 842; x += 20) ops.push(`${x} 0 m ${x} 595 l`);
    for (let y = 0; y <= 595; y += 20) ops.push(`0 ${y} m 842 ${y} l`);
    ops.push('S 0.8 w');
    for (let i = 0; i < 15000; i++) {
      const x = rnd() * 842, y = rnd() * 595;
      ops.push(`${x.toFixed(1)} ${y.toFixed(1)} m ${(x + rnd() * 60 - 30).toFixed(1)} ${(y + rnd() * 60 - 30).toFixed(1)} l`);
    }
    ops.push('S');
    const content = ops.join('\n');
    add(`<< /Length ${content.length} >>\nstream\n${content}\nendstream`);
    kids.push(objects.length + 1);
    add(`<< /Type /Page /Parent 2 0 R /MediaBox [0 0 842 595] /Contents ${objects.length} 0 R /Resources << >> >>`);
  }
  objects[1] = `<< /Type /Pages /Kids [${kids.map((k) => `${k} 0 R`).join(' ')}] /Count ${PAGES} >>`;
  let out = '%PDF-1.4\n';
  const offsets = objects.map((body, i) => { const at = out.length; out += `${i + 1} 0 obj\n${body}\nendobj\n`; return at; });
  const xref = out.length;
  out += `xref\n0 ${objects.length + 1}\n0000000000 65535 f \n${offsets.map((o) => `${String(o).padStart(10, '0')} 00000 n \n`).join('')}`;
  out += `trailer\n<< /Size ${objects.length + 1} /Root 1 0 R >>\nstartxref\n${xref}\n%%EOF`;
  return Buffer.from(out, 'latin1');
}

// 100 marks per page: the fixture's 21 types, shifted about the page.
function markPages() {
  const pages = {};
  for (let p = 1; p <= PAGES; p++) {
    pages[p] = Array.from({ length: MARKS_PER_PAGE }, (_, i) => {
      const m = structuredClone(FIXTURE.marks[i % FIXTURE.marks.length]);
      const dx = ((i * 37) % 5) * 100, dy = ((i * 53) % 4) * 80;
      m.id = `b${p}-${i}`;
      if (Array.isArray(m.points)) m.points = m.points.map((v, k) => v + (k % 2 ? dy : dx));
      for (const [k, d] of [['x1', dx], ['x2', dx], ['x', dx], ['y1', dy], ['y2', dy], ['y', dy]]) if (k in m) m[k] += d;
      return m;
    });
  }
  return pages;
}

// Resident memory of every process this one started (the browser and its children), in MB,
// sampled until stop() is called.
function sampleMemory() {
  let peak = 0;
  const read = () => {
    const rows = execFileSync('ps', ['-eo', 'pid=,ppid=,rss='], { encoding: 'utf8' }).trim().split('\n')
      .map((l) => l.trim().split(/\s+/).map(Number));
    const mine = new Set([process.pid]);
    let grew = true;
    while (grew) {
      grew = false;
      for (const [pid, ppid] of rows) if (mine.has(ppid) && !mine.has(pid)) { mine.add(pid); grew = true; }
    }
    const kb = rows.filter(([pid]) => pid !== process.pid && mine.has(pid)).reduce((s, r) => s + r[2], 0);
    peak = Math.max(peak, kb / 1024);
  };
  read();
  const timer = setInterval(read, 50);
  return () => { clearInterval(timer); read(); return peak; };
}

const median = (xs) => xs.slice().sort((a, b) => a - b)[Math.floor(xs.length / 2)];

const server = await startServer();
const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', headless: true, args: ['--no-sandbox', '--disable-gpu'] });
try {
  const page = await (await browser.newContext({ viewport: { width: 1400, height: 900 } })).newPage();
  page.on('pageerror', (e) => { throw e; });
  await page.goto(`http://127.0.0.1:${server.address().port}/index.html`);
  await openPicture(page, { w: 100, h: 100, layers: FIXTURE.layers, assets: FIXTURE.assets });
  await page.evaluate(async ({ b64, pages, assets, layers }) => {
    await openPdf('bench.pdf', b64, pages);
    state.assets = assets;
    state.layers = layers;
    await ensureAssetsReady();
  }, { b64: drawingPdf().toString('base64'), pages: markPages(), assets: FIXTURE.assets, layers: FIXTURE.layers });

  const runs = {
    // The canvas records drawing and rasterises it when read, so reading one pixel is part of
    // rendering: without it the pages would never become pixels at all.
    render: () => page.evaluate(async () => {
      const t = performance.now();
      for (let p = 1; p <= state.doc.numPages; p++) {
        (await pdfPageBitmap(state.doc.pdf, p)).getContext('2d').getImageData(0, 0, 1, 1);
      }
      return performance.now() - t;
    }),
    export: () => page.evaluate(async () => {
      const t = performance.now();
      const { blob, count } = await annotatedPdfBlob();
      if (count !== 2000 || !blob.size) throw new Error('the export lost marks');
      return performance.now() - t;
    }),
  };
  const result = { render: { ms: [], mb: [] }, export: { ms: [], mb: [] } };
  for (let r = 0; r < ROUNDS; r++) {
    for (const [name, run] of Object.entries(runs)) {
      const stop = sampleMemory();
      result[name].ms.push(await run());
      result[name].mb.push(stop());
    }
  }
  const render = { ms: median(result.render.ms), mb: median(result.render.mb) };
  const exp = { ms: median(result.export.ms), mb: median(result.export.mb) };
  const ratio = exp.ms / render.ms;
  console.log(`export: ${PAGES} pages, ${PAGES * MARKS_PER_PAGE} marks`);
  console.log(`  pdf.js render alone  ${render.ms.toFixed(0)} ms, peak ${render.mb.toFixed(0)} MB`);
  console.log(`  annotated PDF export ${exp.ms.toFixed(0)} ms, peak ${exp.mb.toFixed(0)} MB`);
  console.log(`  time ratio ${ratio.toFixed(2)} (target ≤ 1.30) ${ratio <= 1.3 ? 'ok' : 'OVER'}; memory ratio ${(exp.mb / render.mb).toFixed(2)}`);
} finally {
  await browser.close();
  server.close();
}
