// Folders of drawings on disk for the file panel's tests and benchmarks.
import { mkdtempSync, mkdirSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, dirname } from 'node:path';
import { makePng } from './view-helpers.mjs';
import { makePdf } from './pdf-fixture.mjs';

export const RED_PNG = makePng('80x60', [], 'red');
export const BLUE_PNG = makePng('80x60', [], 'blue');
// A page twice as wide as high, all green.
export const GREEN_PDF = makePdf([{ w: 200, h: 100, rgb: [0, 1, 0] }]);
export const HTML_NAME = '<img src=x onerror=window.pwned=1>.png';
export const ODD_NAME = 'Ünïcødé 图纸.pdf';

export function projectBytes(name) {
  return Buffer.from(JSON.stringify({
    app: 'wq-annotator', version: 2, name, kind: 'image', mime: 'image/png', data: BLUE_PNG.toString('base64'),
    pages: { 1: [{ id: 'm1', type: 'rect', x1: 1, y1: 1, x2: 9, y2: 9, color: '#e53935', stroke: 2, layer: 'Markup' }] },
  }));
}

function writeTree(root, files) {
  for (const [rel, bytes] of Object.entries(files)) {
    const at = join(root, rel);
    mkdirSync(dirname(at), { recursive: true });
    writeFileSync(at, bytes);
  }
}

// Drawings/ with two pictures whose names differ in 2 and 10, a picture named in HTML, a PDF with a
// name outside ASCII and a text file; Sub/ holds a project and Deeper/ a picture; "Text only" holds
// nothing the panel lists.
export function drawingFolder() {
  const dir = join(mkdtempSync(join(tmpdir(), 'zentrel-panel-')), 'Drawings');
  writeTree(dir, {
    'Plan 10.png': RED_PNG,
    'Plan 2.png': BLUE_PNG,
    [HTML_NAME]: BLUE_PNG,
    [ODD_NAME]: GREEN_PDF,
    'notes.txt': 'not a drawing',
    'Sub/site.zentrel': projectBytes('site.zentrel'),
    'Sub/Deeper/deep.png': RED_PNG,
    'Text only/readme.txt': 'nothing to list',
  });
  return dir;
}

// `count` files alternating between pictures and PDFs, named 0001.png, 0002.pdf and so on.
export function bigFolder(count) {
  const dir = join(mkdtempSync(join(tmpdir(), 'zentrel-many-')), 'Many');
  const files = {};
  for (let i = 1; i <= count; i++) {
    const n = String(i).padStart(4, '0');
    if (i % 2) files[`${n}.png`] = RED_PNG;
    else files[`${n}.pdf`] = GREEN_PDF;
  }
  writeTree(dir, files);
  return dir;
}
