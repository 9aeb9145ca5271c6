// The window grab (capture, scale to at most 2000 pixels, PNG) of a 1920x1080 window of another program
// against ImageMagick's `import -window ID` writing a PNG of the same window, side by side on one screen.
// Target: ours in at most half of import's time. The window is ImageMagick's `display` showing a
// desktop-like picture (text, a photograph, flat areas).
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { startXvfb, run, BUILD } from '../tests/e2e/snip-x11.mjs';

const RUNS = 5;
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

const screen = await startXvfb(2560, 1440);
const dir = mkdtempSync(path.join(tmpdir(), 'zentrel-bench-'));
let viewer;
try {
  const text = Array.from({ length: 40 }, (_, i) => `${i + 1}. Revision cloud at grid C-${i % 9}: check the beam depth`).join('\n');
  const picture = path.join(dir, 'window.png');
  writeFileSync(picture, await run('convert', [
    '-size', '1920x1080', 'gradient:#2b4a6f-#0d1b2a',
    '(', '-size', '900x1000', 'xc:#f3f3f3', '-fill', '#202020', '-font', 'DejaVu-Sans', '-pointsize', '18',
    '-annotate', '+20+40', text, ')', '-geometry', '+40+40', '-composite',
    '(', '-size', '850x700', 'plasma:fractal', '-blur', '0x2', ')', '-geometry', '+1000+80', '-composite',
    'png:-'], screen.env, { timeout: 120000 }));
  viewer = spawn('display', ['-geometry', '+0+0', '-title', 'Bench drawing', picture], { env: screen.env, stdio: 'ignore' });
  let id = '';
  for (let i = 0; i < 100 && !id; i++) {
    await sleep(100);
    id = (await run('xdotool', ['search', '--onlyvisible', '--name', '^Bench drawing$'], screen.env).catch(() => '')).toString().trim();
  }
  if (!id) throw new Error('the window did not show');
  await sleep(2000);  // shown is not yet painted
  const ours = JSON.parse((await run(path.join(BUILD, 'window_grab_bench'), [id, String(RUNS)], screen.env, { timeout: 120000 })).toString());
  let imagemagick = Infinity;
  for (let i = 0; i < RUNS; i++) {
    const start = process.hrtime.bigint();
    await run('import', ['-window', id, path.join(dir, 'import.png')], screen.env, { timeout: 120000 });
    imagemagick = Math.min(imagemagick, Number(process.hrtime.bigint() - start) / 1e9);
  }
  console.log(`window grab: 1920x1080 window of another program, best of ${RUNS}`);
  console.log(`  ours (capture + scale + PNG)        ${ours.seconds.toFixed(3)} s  ${ours.width}x${ours.height}, ${(ours.bytes / 1e6).toFixed(2)} MB`);
  console.log(`  ImageMagick import -window ID       ${imagemagick.toFixed(3)} s`);
  console.log(`  ratio ${(ours.seconds / imagemagick).toFixed(2)} (target at most 0.50): ${ours.seconds <= imagemagick / 2 ? 'met' : 'NOT MET'}`);
} finally {
  viewer?.kill();
  screen.stop();
  rmSync(dir, { recursive: true, force: true });
}
