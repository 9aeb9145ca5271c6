// Independent readers of the PDFs the page writes: qpdf for structure, pdf.js (the npm package,
// in Node) for annotations, poppler for rendering. None of our own code.
import { execFileSync, spawnSync } from 'node:child_process';
import { mkdtempSync, writeFileSync, readFileSync, readdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, dirname } from 'node:path';
import { createRequire } from 'node:module';

const require = createRequire(import.meta.url);
const pdfjs = require('pdfjs-dist/legacy/build/pdf.js');

// Runs fn(dir) in a fresh temporary folder, removed afterwards.
export function inTempDir(fn) {
  const dir = mkdtempSync(join(tmpdir(), 'zentrel-pdf-'));
  try {
    return fn(dir);
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

// qpdf's verdict: {ok, output}. Warnings count as failures.
export function qpdfCheck(bytes) {
  return inTempDir((dir) => {
    const file = join(dir, 'out.pdf');
    writeFileSync(file, bytes);
    const r = spawnSync('qpdf', ['--check', file], { encoding: 'utf8' });
    const output = r.stdout + r.stderr;
    return { ok: r.status === 0 && !/WARNING/i.test(output), output };
  });
}

// Every page's annotations as pdf.js reads them: [{subtype, rect, contents, title, id, hasAppearance}].
export async function pdfjsAnnotations(bytes) {
  const doc = await pdfjs.getDocument({ data: new Uint8Array(bytes), isEvalSupported: false, verbosity: 0 }).promise;
  try {
    const pages = [];
    for (let p = 1; p <= doc.numPages; p++) {
      const page = await doc.getPage(p);
      const [x0, y0, x1, y1] = page.view;
      const annots = (await page.getAnnotations()).map((a) => ({
        subtype: a.subtype, rect: a.rect, contents: a.contentsObj?.str ?? '', title: a.titleObj?.str ?? '',
        id: a.id, hasAppearance: a.hasAppearance,
      }));
      pages.push({ size: [x1 - x0, y1 - y0], annots });
    }
    return pages;
  } finally {
    await doc.destroy();
  }
}

// The face every test draws text with, on both sides of a comparison: Liberation Sans has
// Helvetica's metrics, so poppler lays out the PDF's standard fonts with it exactly. The set-up
// installs it (fonts-liberation). → {dir, files: {regular, bold, italic, boldItalic}}
export const TEST_FONT = (() => {
  const find = (style) => execFileSync('fc-match', ['-f', '%{file}', `Liberation Sans:style=${style}`], { encoding: 'utf8' });
  const files = { regular: find('Regular'), bold: find('Bold'), italic: find('Italic'), boldItalic: find('Bold Italic') };
  if (!files.regular.includes('LiberationSans-Regular')) throw new Error('Liberation Sans is missing: run scripts/setup');
  return { dir: dirname(files.regular), files };
})();

// A fontconfig set-up for poppler that knows only the test face, whatever fonts the machine has.
function pinnedFontConfig(dir) {
  const path = join(dir, 'fonts.conf');
  writeFileSync(path, `<?xml version="1.0"?>
<fontconfig>
  <dir>${TEST_FONT.dir}</dir>
  <cachedir>${join(dir, 'font-cache')}</cachedir>
  <match target="pattern"><edit name="family" mode="assign" binding="strong"><string>Liberation Sans</string></edit></match>
</fontconfig>
`);
  return path;
}

// Renders every page at 72 dpi (one point, one pixel): each page's {width, height, data} as 8-bit RGB.
// The PDF's standard fonts are drawn with the test face.
export function popplerRender(bytes) {
  return inTempDir((dir) => {
    const file = join(dir, 'out.pdf');
    writeFileSync(file, bytes);
    const env = { ...process.env, FONTCONFIG_FILE: pinnedFontConfig(dir) };
    execFileSync('pdftoppm', ['-r', '72', file, join(dir, 'page')], { env });
    return readdirSync(dir).filter((f) => f.endsWith('.ppm')).sort().map((f) => readPpm(readFileSync(join(dir, f))));
  });
}

// poppler's list of the pictures each page shows, one row per use:
// [{page, type ('image' or 'smask'), width, height, object}].
export function pdfImagesList(bytes) {
  return inTempDir((dir) => {
    const file = join(dir, 'out.pdf');
    writeFileSync(file, bytes);
    const lines = execFileSync('pdfimages', ['-list', file], { encoding: 'utf8' }).trim().split('\n').slice(2);
    return lines.map((l) => l.trim().split(/\s+/)).map((c) => ({ page: Number(c[0]), type: c[2], width: Number(c[3]), height: Number(c[4]), object: Number(c[10]) }));
  });
}

// A binary PPM (P6, 8-bit): header "P6 width height 255" then the pixels.
export function readPpm(buf) {
  const head = /^P6\s+(\d+)\s+(\d+)\s+255\s/.exec(buf.subarray(0, 64).toString('latin1'));
  if (!head) throw new Error('not an 8-bit PPM');
  return { width: Number(head[1]), height: Number(head[2]), data: buf.subarray(head[0].length) };
}

// How two renders differ: the mean absolute channel difference (0..255) and the share of pixels
// whose largest channel difference exceeds `tol`.
export function pixelDiff(a, b, tol = 48) {
  if (a.width !== b.width || a.height !== b.height) return { sameSize: false, mean: 255, share: 1 };
  let sum = 0;
  let off = 0;
  for (let i = 0; i < a.data.length; i += 3) {
    const d = Math.max(Math.abs(a.data[i] - b.data[i]), Math.abs(a.data[i + 1] - b.data[i + 1]), Math.abs(a.data[i + 2] - b.data[i + 2]));
    sum += d;
    if (d > tol) off++;
  }
  const n = a.data.length / 3;
  return { sameSize: true, mean: sum / n, share: off / n };
}
