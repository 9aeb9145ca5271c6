// Remakes the manual's pictures (dist/help-shots/*.png): the browser build, in Chromium, paints each set of
// marks with its own painter onto a white sheet of the picture's size; where the picture shows how the
// program marks a selection, it is a screenshot of the drawing in the program at 100 %.
// Run: node scripts/make-help-shots.mjs
import { writeFileSync } from 'node:fs';
import { join, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { startServer } from './serve.mjs';

const OUT = join(dirname(fileURLToPath(import.meta.url)), '..', 'dist', 'help-shots');

const rich = (...lines) => lines.map((t) => [{ t }]);

// Marks in picture pixels (one document unit each). Calibration: 10 mm a unit.
const SHOTS = {
  'draw.png': [680, 430, [
    { type: 'pen', color: '#1e88e5', stroke: 4, points: [60, 120, 90, 80, 130, 70, 170, 95, 200, 140, 240, 160, 290, 130, 320, 90] },
    { type: 'highlight', color: '#fdd835', stroke: 6, alpha: 0.35, points: [60, 220, 330, 220] },
    { type: 'line', color: '#e53935', stroke: 4, x1: 400, y1: 80, x2: 620, y2: 170 },
    { type: 'arrow', color: '#43a047', stroke: 4, x1: 400, y1: 350, x2: 620, y2: 260 },
  ]],
  'shapes.png': [800, 640, [
    { type: 'rect', color: '#1e88e5', stroke: 4, x1: 60, y1: 70, x2: 340, y2: 260, fillOn: true, fillAlpha: 0.3 },
    { type: 'rect', color: '#37474f', stroke: 4, x1: 440, y1: 70, x2: 740, y2: 260, hatch: 'diag', hatchColor: '#37474f', fillOn: false },
    { type: 'ellipse', color: '#fb8c00', stroke: 4, x1: 60, y1: 350, x2: 340, y2: 560, fillOn: true, fillAlpha: 0.35 },
    { type: 'cloud', color: '#e53935', stroke: 4, x1: 450, y1: 380, x2: 740, y2: 580, text: 'Rev C — door moved', size: 20 },
  ]],
  'text.png': [760, 580, [
    { type: 'text', color: '#1e88e5', stroke: 2, x: 50, y: 60, size: 24, w: 300,
      text: 'Check the clearance in front of the switchboard before the wall is closed up.',
      rich: rich('Check the clearance in front of the switchboard before the wall is closed up.') },
    { type: 'rect', color: '#9e9e9e', stroke: 2, x1: 130, y1: 300, x2: 270, y2: 420 },
    { type: 'callout', color: '#e53935', stroke: 3, x1: 200, y1: 360, x2: 330, y2: 490, size: 24,
      text: 'Move socket 300 mm left', rich: rich('Move socket 300 mm left') },
  ]],
  'zones.png': [860, 610, [
    { type: 'zone', color: '#e53935', stroke: 2, x1: 60, y1: 50, x2: 380, y2: 260 },
    { type: 'zone', color: '#1e88e5', stroke: 2, x1: 470, y1: 50, x2: 800, y2: 260 },
    { type: 'area', color: '#43a047', stroke: 2, x1: 160, y1: 330, x2: 700, y2: 560, fillAlpha: 0.3 },
  ]],
  'dimensions.png': [800, 500, [
    { type: 'rect', color: '#9e9e9e', stroke: 2, x1: 100, y1: 150, x2: 700, y2: 400 },
    { type: 'dim', color: '#e53935', stroke: 2, x1: 100, y1: 150, x2: 700, y2: 150, off: -60, size: 24, text: '6000 mm', auto: true },
    { type: 'dim', color: '#1e88e5', stroke: 2, x1: 700, y1: 150, x2: 700, y2: 400, off: -60, size: 24, text: '2500 mm', auto: true },
  ]],
  'areas.png': [1120, 520, [
    { type: 'areapoly', color: '#43a047', stroke: 2, fillAlpha: 0.3, points: [80, 80, 480, 60, 520, 300, 300, 440, 60, 360] },
    { type: 'mline', color: '#e53935', stroke: 4, size: 22, points: [620, 440, 680, 140, 840, 180, 960, 110] },
  ]],
  'pins.png': [760, 470, [
    { type: 'pin', color: '#e53935', stroke: 2, x: 120, y: 110, num: 1, status: 'open', size: 20,
      comment: 'Fire door swings the wrong way', rich: rich('Fire door swings the wrong way') },
    { type: 'pin', color: '#43a047', stroke: 2, x: 160, y: 300, num: 2, status: 'closed', size: 20,
      comment: 'Riser size confirmed', rich: rich('Riser size confirmed') },
  ]],
};

// Marks grouped with Ctrl+G, shown selected: the group's one outline and its corner handles.
const SCREENS = {
  'group.png': [760, 470, [
    { type: 'rect', color: '#37474f', stroke: 3, x1: 150, y1: 130, x2: 430, y2: 330 },
    { type: 'cloud', color: '#e53935', stroke: 3, x1: 470, y1: 110, x2: 640, y2: 250, text: 'Door moved', size: 18 },
    { type: 'arrow', color: '#e53935', stroke: 3, x1: 470, y1: 250, x2: 400, y2: 300 },
    { type: 'pin', color: '#e53935', stroke: 2, x: 300, y: 380, num: 1, status: 'open', size: 18,
      comment: 'Check the swing', rich: rich('Check the swing') },
  ]],
};

const server = await startServer({});
const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', headless: true, args: ['--no-sandbox'] });
try {
  const page = await browser.newPage({ viewport: { width: 1400, height: 900 } });
  await page.goto(`http://127.0.0.1:${server.address().port}/index.html`);
  await page.waitForFunction(() => document.readyState === 'complete');
  await page.evaluate(async () => {
    const sheet = whiteSheet(100, 100);
    const blob = await new Promise((r) => sheet.toBlob(r, 'image/png'));
    await loadFileObj(new File([blob], 'sheet.png', { type: 'image/png' }));
    state.doc.calib = { scale: 10, unit: 'mm' };
  });
  for (const [name, [width, height, marks]] of Object.entries(SHOTS)) {
    const dataUrl = await page.evaluate(([w, h, list]) => {
      const canvas = whiteSheet(w, h);
      const ctx = canvas.getContext('2d');
      exportMode = true;
      try {
        for (const a of list) drawAnn(ctx, { id: uid(), ...a });
      } finally {
        exportMode = false;
      }
      return canvas.toDataURL('image/png');
    }, [width, height, marks]);
    writeFileSync(join(OUT, name), Buffer.from(dataUrl.split(',')[1], 'base64'));
    console.log(`help-shots/${name} ${width}x${height}`);
  }
  for (const [name, [width, height, marks]] of Object.entries(SCREENS)) {
    await page.evaluate(async ([w, h, list]) => {
      const blob = await new Promise((r) => whiteSheet(w, h).toBlob(r, 'image/png'));
      await loadFileObj(new File([blob], 'sheet.png', { type: 'image/png' }));
      const added = list.map((a) => newMark(a));
      pageAnns().push(...added);
      setSelection(added);
      groupSelection();
      state.zoom = 1;
      applyZoom();
    }, [width, height, marks]);
    await page.locator('#annoCanvas').screenshot({ path: join(OUT, name) });
    console.log(`help-shots/${name} ${width}x${height}`);
  }
} finally {
  await browser.close();
  server.close();
}
