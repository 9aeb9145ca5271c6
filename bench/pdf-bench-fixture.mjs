// What the PDF export benchmarks share: a drawing-like PDF, marks for its pages, and the resident
// memory of the browser this process started.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { FIXTURE } from '../tests/pdf/page-export.mjs';

// A drawing-like PDF: per page a grid and 15 000 short strokes, as a plan would carry.
export function drawingPdf(pageCount) {
  const objects = [];
  const add = (body) => objects.push(body);
  add('<< /Type /Catalog /Pages 2 0 R >>');
  add(null);
  const kids = [];
  let seed = 7;
  const rnd = () => ((seed = (seed * 1103515245 + 12345) % 2147483648) / 2147483648);
  for (let p = 0; p < pageCount; p++) {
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
  objects[1] = `<< /Type /Pages /Kids [${kids.map((k) => `${k} 0 R`).join(' ')}] /Count ${pageCount} >>`;
  let out = '%PDF-1.4\n';
  const offsets = objects.map((body, i) => { const at = out.length; out += `${i + 1} 0 obj\n${body}\nendobj\n`; return at; });
  const xref = out.length;
  out += `xref\n0 ${objects.length + 1}\n0000000000 65535 f \n${offsets.map((o) => `${String(o).padStart(10, '0')} 00000 n \n`).join('')}`;
  out += `trailer\n<< /Size ${objects.length + 1} /Root 1 0 R >>\nstartxref\n${xref}\n%%EOF`;
  return Buffer.from(out, 'latin1');
}

// marksPerPage marks on each page: the fixture's 21 types, shifted about the page.
export function markPages(pageCount, marksPerPage) {
  const pages = {};
  for (let p = 1; p <= pageCount; p++) {
    pages[p] = Array.from({ length: marksPerPage }, (_, i) => {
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
export function sampleMemory() {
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

// Opens the drawing PDF as a user does, from a file through the page's file input, then gives its
// pages their marks (the page already shows index.html). Handed to the page as a script argument,
// the drawing left the protocol's copies of its base64 text in the browser and in the page's heap,
// tens of megabytes that the page never holds and that moved its garbage collections.
export async function openDrawingPdf(page, pageCount, marksPerPage) {
  const dir = mkdtempSync(join(tmpdir(), 'zentrel-bench-'));
  try {
    const file = join(dir, 'bench.pdf');
    writeFileSync(file, drawingPdf(pageCount));
    await page.setInputFiles('#fileInput', file);
    await page.waitForFunction((n) => state.doc?.name === 'bench.pdf' && state.doc.numPages === n, pageCount);
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
  await page.evaluate(async ({ pages, assets, layers }) => {
    state.pages = pages;
    state.assets = assets;
    state.layers = layers;
    await ensureAssetsReady();
  }, { pages: markPages(pageCount, marksPerPage), assets: FIXTURE.assets, layers: FIXTURE.layers });
}
