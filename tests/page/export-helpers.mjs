// Catching the files the page hands to the user, and the messages it shows, for export tests.
import { execFileSync } from 'node:child_process';
import { readPpm } from '../pdf/readers.mjs';

// From now on every downloadBlob call is kept in window.handed instead of downloaded, and every
// toast in window.toasts (both are looked up by name at call time).
export async function catchFiles(page) {
  await page.evaluate(() => {
    window.handed = [];
    window.toasts = [];
    downloadBlob = (blob, name) => { window.handed.push({ blob, name }); };
    toast = (msg) => window.toasts.push(msg);
  });
}

// The files handed over so far: [{name, type, bytes}].
export async function handedFiles(page) {
  const files = await page.evaluate(() => Promise.all(window.handed.map(async ({ blob, name }) => (
    { name, type: blob.type, b64: bufToB64(await blob.arrayBuffer()) }))));
  return files.map((f) => ({ name: f.name, type: f.type, bytes: Buffer.from(f.b64, 'base64') }));
}

export const toasts = (page) => page.evaluate(() => window.toasts.slice());

// Waits until n files were handed over or a message matching `settled` was shown.
export async function settle(page, n, settled = /^$/) {
  await page.waitForFunction(([count, re]) => window.handed.length >= count || window.toasts.some((t) => new RegExp(re).test(t)),
    [n, settled.source]);
}

// A PNG or JPEG decoded by ImageMagick: {width, height, data} as 8-bit RGB.
export function decodePicture(bytes) {
  return readPpm(execFileSync('/usr/bin/convert', ['-', '-depth', '8', 'ppm:-'], { input: bytes, maxBuffer: 1 << 30 }));
}

// The RGB of one pixel of a decoded picture.
export function rgbAt(pic, x, y) {
  const i = (y * pic.width + x) * 3;
  return [...pic.data.subarray(i, i + 3)];
}

// ImageMagick's estimate of a JPEG's quality setting.
export function jpegQuality(bytes) {
  return Number(execFileSync('/usr/bin/identify', ['-format', '%Q', '-'], { input: bytes, encoding: 'utf8' }));
}
