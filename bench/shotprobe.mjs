// shotprobe --screen (capture and PNG file) against ImageMagick's `import -window root` writing the same
// screen to a file, side by side on one 3840x2160 Xvfb screen showing a plasma picture. Target: shotprobe
// in at most half of import's time.
import { existsSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { startXvfb, run, BUILD } from '../tests/e2e/snip-x11.mjs';

const WIDTH = 3840;
const HEIGHT = 2160;
const RUNS = 5;
const SHOTPROBE = path.join(BUILD, 'shotprobe');

async function bestOf(work) {
  let best = Infinity;
  for (let i = 0; i < RUNS; i++) {
    const start = process.hrtime.bigint();
    await work();
    best = Math.min(best, Number(process.hrtime.bigint() - start) / 1e9);
  }
  return best;
}

if (!existsSync(SHOTPROBE)) {
  console.log('shotprobe: not built (it is built together with the window grab code); nothing measured');
} else {
  const screen = await startXvfb(WIDTH, HEIGHT);
  const dir = mkdtempSync(path.join(tmpdir(), 'zentrel-bench-'));
  try {
    const picture = await run('convert', ['-seed', '5', '-size', `${WIDTH}x${HEIGHT}`, 'plasma:fractal', 'png:-'], screen.env,
      { timeout: 300000 });
    await run('display', ['-window', 'root', 'png:-'], screen.env, { input: picture, timeout: 120000 }).catch(() => {});
    const ours = await bestOf(() => run(SHOTPROBE, [path.join(dir, 'probe.png'), '--screen'], screen.env, { timeout: 120000 }));
    const imagemagick = await bestOf(() => run('import', ['-window', 'root', path.join(dir, 'root.png')], screen.env, { timeout: 120000 }));
    const ratio = ours / imagemagick;
    console.log(`shotprobe --screen: ${WIDTH}x${HEIGHT}, best of ${RUNS}: ${ours.toFixed(3)} s against import ${imagemagick.toFixed(3)} s`
      + ` = ${ratio.toFixed(2)} × (target ≤ 0.5) — ${ratio <= 0.5 ? 'met' : 'NOT met'}`);
  } finally {
    screen.stop();
    rmSync(dir, { recursive: true, force: true });
  }
}
