// Helpers for tests that open drawings in the page: fixture files made at test time and a way to
// hand them to loadFileObj, with the page's toasts collected.
import { execFileSync } from 'node:child_process';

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

