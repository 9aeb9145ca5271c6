// Screen capture with PNG encoding against ImageMagick's `import -window root`, side by side on the same
// 3840x2160 Xvfb screen showing a desktop-like picture (flat windows, text, a photograph). Target: our
// capture plus PNG in at most half of import's time. Also compares PNG encoder settings on that picture.
import { startXvfb, run, BUILD } from '../tests/e2e/snip-x11.mjs';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';

const WIDTH = 3840;
const HEIGHT = 2160;
const RUNS = 5;

async function desktopPicture(env) {
  const text = Array.from({ length: 60 }, (_, i) => `${i + 1}. Revision cloud at grid C-${i % 9}: check the beam depth against the schedule`).join('\n');
  return run('convert', [
    '-size', `${WIDTH}x${HEIGHT}`, 'gradient:#2b4a6f-#0d1b2a',
    '(', '-size', '1800x1500', 'xc:#f3f3f3', '-fill', '#202020', '-font', 'DejaVu-Sans', '-pointsize', '18',
    '-annotate', '+20+40', text, ')', '-geometry', '+120+160', '-composite',
    '(', '-size', '1500x1000', 'plasma:fractal', '-blur', '0x2', ')', '-geometry', '+2100+300', '-composite',
    '(', '-size', '1600x500', 'xc:white', '-fill', 'none', '-stroke', '#c0392b', '-strokewidth', '3',
    '-draw', 'rectangle 40,40 700,400', '-draw', 'circle 1100,250 1250,250', ')', '-geometry', '+2000+1450', '-composite',
    '-fill', '#1e1e1e', '-draw', `rectangle 0,${HEIGHT - 48} ${WIDTH},${HEIGHT}`,
    'png:-',
  ], env, { timeout: 300000 });
}

async function bestOf(runs, work) {
  let best = Infinity;
  for (let i = 0; i < runs; i++) {
    const start = process.hrtime.bigint();
    await work();
    best = Math.min(best, Number(process.hrtime.bigint() - start) / 1e9);
  }
  return best;
}

const screen = await startXvfb(WIDTH, HEIGHT);
const dir = mkdtempSync(path.join(tmpdir(), 'zentrel-bench-'));
try {
  await run('display', ['-window', 'root', 'png:-'], screen.env, { input: await desktopPicture(screen.env), timeout: 120000 })
    .catch(() => {});  // it may end with a complaint about the window manager after painting the root
  const measures = Object.fromEntries((await run(path.join(BUILD, 'capture_bench'), [String(RUNS)], screen.env, { timeout: 300000 }))
    .toString().trim().split('\n').map((line) => JSON.parse(line)).map((m) => [m.measure, m]));
  // ImageMagick's time measured right after ours, on the same screen, so that both see the same machine.
  const imagemagick = await bestOf(RUNS, () => run('import', ['-window', 'root', path.join(dir, 'root.png')], screen.env, { timeout: 120000 }));

  const ours = measures['capture+png'].seconds;
  const row = (name, seconds, extra = '') => console.log(`  ${name.padEnd(34)} ${seconds.toFixed(3).padStart(7)} s  ${extra}`);
  console.log(`capture: ${WIDTH}x${HEIGHT} screen, best of ${RUNS}`);
  row('screen capture alone', measures.capture.seconds);
  row('screen capture + PNG', ours, `${(measures['capture+png'].bytes / 1e6).toFixed(2)} MB`);
  row('ImageMagick import -window root', imagemagick);
  console.log(`  ratio ${(ours / imagemagick).toFixed(2)} (target at most 0.50): ${ours <= imagemagick / 2 ? 'met' : 'NOT MET'}`);
  console.log('PNG encoder settings on the same picture:');
  for (const [name, m] of Object.entries(measures).filter(([n]) => n.startsWith('png:'))) {
    row(name.slice(4), m.seconds, `${(m.bytes / 1e6).toFixed(2)} MB`);
  }
} finally {
  screen.stop();
  rmSync(dir, { recursive: true, force: true });
}
