// Helpers for tests that open drawings in the page: fixture files made at test time and a way to
// hand them to loadFileObj, with the page's toasts collected.
import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';

// A PNG made by ImageMagick: size "WxH", then draw arguments (e.g. ['-fill', 'red', '-draw', ...]).
export function makePng(size, draw = [], background = 'white') {
  return execFileSync('convert', ['-size', size, `xc:${background}`, ...draw, 'png:-']);
}

// Page sizes in points from poppler's pdfinfo: the independent reader.
export function pdfPageSizes(path) {
  const out = execFileSync('pdfinfo', ['-f', '1', '-l', '999', path], { encoding: 'utf8' });
  return [...out.matchAll(/Page\s+\d+ size:\s+([\d.]+) x ([\d.]+) pts/g)].map((m) => [Number(m[1]), Number(m[2])]);
}

// Collects toasts in window.toasts (toast is looked up by name at call time).
export async function collectToasts(page) {
  await page.evaluate(() => {
    window.toasts = [];
    window.toast = (msg) => window.toasts.push(msg);
  });
}

// Opens bytes as a file through loadFileObj.
export function openFile(page, name, type, bytes) {
  return page.evaluate(async ([n, t, b64]) => {
    const data = Uint8Array.from(atob(b64), (c) => c.charCodeAt(0));
    await loadFileObj(new File([data], n, { type: t }));
  }, [name, type, Buffer.from(bytes).toString('base64')]);
}

// Until the page frame is in place, tests serve index.html with the few elements the view needs.
export function frameRoutes() {
  const html = readFileSync(new URL('../../dist/index.html', import.meta.url), 'utf8');
  if (html.includes('id="viewport"')) return {};
  const frame = '<div id="viewport" style="position:relative;width:1000px;height:700px;overflow:auto">'
    + '<div id="dropzone"></div><div id="stage" style="display:none;position:relative">'
    + '<canvas id="docCanvas" style="position:absolute;left:0;top:0"></canvas>'
    + '<canvas id="annoCanvas" style="position:absolute;left:0;top:0"></canvas></div></div>'
    + '<span id="zoomInfo"></span><span id="fileInfo"></span><span id="pageInfo"></span><span id="hint"></span>'
    + '<span id="hatchClampNote" hidden>approx</span><input id="strokeWidth"><input id="textSize">';
  return { '/index.html': { type: 'text/html; charset=utf-8', body: html.replace('<div id="app"></div>', frame) } };
}
