// From a press of the snip key to the region-snip overlay on the screen (mapped and painted all over: the
// watcher's damage report), through the real program:
// the key grab hears the press, the page hears "snip-hotkey" and calls start_region_snip, which freezes the
// screen and opens the overlay. Target: at most 1.2 x the screen capture alone plus one frame (1/60 s),
// both measured on the same 1920x1080 screen. The press is made by xdotool, whose own start-up is measured
// apart and taken off; the region snip started directly (snip_driver) shows how the time divides.
import path from 'node:path';
import { DesktopProgram } from '../tests/e2e/desktop-remote.mjs';
import { run, BUILD, SnipDriver } from '../tests/e2e/snip-x11.mjs';

const RUNS = 5;
const FRAME = 1 / 60;
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const seconds = (from, to) => Number(to - from) / 1e9;

// Best of RUNS: from `act`'s start to the next overlay the watcher sees painted; Escape closes the overlay.
async function toOverlay(p, shown, act) {
  let best = Infinity;
  for (let i = 0; i < RUNS; i++) {
    const seen = shown.length;
    const start = process.hrtime.bigint();
    await act();
    for (let t = 0; shown.length === seen && t < 400; t++) await sleep(10);
    if (shown.length === seen) throw new Error('the overlay did not show');
    best = Math.min(best, seconds(start, shown[seen]));
    await run('xdotool', ['key', 'Escape'], p.env);
    await sleep(700);
  }
  return best;
}

const p = await DesktopProgram.start({
  script: "zentrelHost.listen('snip-hotkey', () => zentrelHost.invoke('start_region_snip'));",
});
try {
  const { child } = await p.fixture(['watch-maps'], /watching/);
  const shown = [];  // monotonic nanoseconds, the clock process.hrtime reads
  child.stdout.on('data', (d) => {
    for (const m of d.toString().matchAll(/^shown (\d+)\.(\d+) Choose an area$/gm)) shown.push(BigInt(m[1]) * 1000000000n + BigInt(m[2]));
  });
  const pressed = await toOverlay(p, shown, () => run('xdotool', ['key', 'ctrl+alt+c'], p.env));
  let xdotool = Infinity;
  for (let i = 0; i < RUNS; i++) {
    const start = process.hrtime.bigint();
    await run('xdotool', ['key', 'shift'], p.env);
    xdotool = Math.min(xdotool, seconds(start, process.hrtime.bigint()));
  }
  const driver = new SnipDriver(p.env);
  const direct = await toOverlay(p, shown, async () => driver.send('snip'));
  driver.stop();
  const measures = (await run(path.join(BUILD, 'capture_bench'), [String(RUNS)], p.env, { timeout: 300000 }))
    .toString().trim().split('\n').map((line) => JSON.parse(line));
  const capture = measures.find((m) => m.measure === 'capture').seconds;
  const net = pressed - xdotool;
  const target = 1.2 * capture + FRAME;
  const row = (name, s) => console.log(`  ${name.padEnd(40)} ${s.toFixed(3)} s`);
  console.log(`snip key: press to overlay on a 1920x1080 screen, best of ${RUNS}`);
  row('xdotool press to overlay shown', pressed);
  row('xdotool alone', xdotool);
  row('key press to overlay shown', net);
  row('region snip started directly', direct);
  row('screen capture alone', capture);
  console.log(`  target 1.2 x capture + one frame = ${target.toFixed(3)} s: ${net <= target ? 'met' : 'NOT MET'}`);
} finally {
  p.stop();
}
