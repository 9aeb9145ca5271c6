// Opening the manual with F1 in the running program against a bare WebKitGTK program that opens a window
// with the same page on F1 (bench_bare_view --on-f1), side by side on one private Xvfb screen.
// Target: at most 1.3 x.
// Both programs have their main window up with its page loaded. Each F1 is pressed by xdotool and timed from
// the moment the X server takes the press to the moment the new window shows the picture it settles on, read
// off the screen the same way for both (bench_window_painted: the window found by its title, its area of the
// screen read until nothing new shows for a while). The product says nothing when its manual has loaded, so
// its own word is not used.
import { spawn } from 'node:child_process';
import { mkdtempSync, writeFileSync, existsSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { startXvfb, run, BUILD } from '../tests/e2e/snip-x11.mjs';

const RUNS = 7;
const TITLE = 'Zentrel Markup — User manual';
const SETTLE_MS = 2500;
const PAGE = pathToFileURL(path.resolve(path.dirname(new URL(import.meta.url).pathname), '..', 'dist', 'help.html')).href;
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const ms = (from, to) => Number(to - from) / 1e6;

async function waitFor(check, what, timeout = 60000) {
  for (const until = Date.now() + timeout; Date.now() < until; await sleep(50)) {
    if (check()) return;
  }
  throw new Error(`${what} never came`);
}

function started(child, name) {
  child.on('exit', (code, signal) => { child.ended = `${name} ended (${code ?? signal})`; });
  return child;
}

// The product with a fresh home; its test script only says when the main page has loaded.
async function startProduct(env, dir) {
  const ready = path.join(dir, 'ready');
  writeFileSync(path.join(dir, 'script.js'), `window.addEventListener('load', () => {
    zentrelHost.invoke('save_to_path', { path: ${JSON.stringify(ready)}, dataB64: '' });
  });`);
  const child = started(spawn(path.join(BUILD, 'zentrel_markup'), [], {
    env: {
      ...env, HOME: dir, XDG_STATE_HOME: path.join(dir, 'state'), XDG_DATA_HOME: path.join(dir, 'data'),
      XDG_CACHE_HOME: path.join(dir, 'cache'), ZENTREL_TEST_SCRIPT: path.join(dir, 'script.js'),
    },
    cwd: dir,
    stdio: 'ignore',
  }), 'the program');
  await waitFor(() => existsSync(ready) || child.ended, 'the program\'s page');
  if (child.ended) throw new Error(child.ended);
  return { child, mainTitle: '^Zentrel Markup$' };
}

async function startBare(env) {
  const child = started(spawn(path.join(BUILD, 'bench_bare_view'), ['--on-f1', PAGE, TITLE], { env, stdio: ['ignore', 'pipe', 'ignore'] }), 'the bare view');
  let out = '';
  child.stdout.on('data', (d) => { out += d; });
  await waitFor(() => out.includes('ready') || child.ended, 'the bare view\'s page');
  if (child.ended) throw new Error(child.ended);
  return { child, mainTitle: '^bare view$' };
}

// One F1: from the press to the new window shown and to its settled picture, in milliseconds.
async function openWithF1(env, side) {
  const [main] = (await run('xdotool', ['search', '--name', side.mainTitle], env)).toString().split('\n').filter(Boolean);
  await run('xdotool', ['windowfocus', '--sync', main], env);
  const watcher = spawn(path.join(BUILD, 'bench_window_painted'), [TITLE, String(SETTLE_MS), '60000'], { env, stdio: ['ignore', 'pipe', 'inherit'] });
  let out = '';
  watcher.stdout.on('data', (d) => { out += d; });
  const ended = new Promise((resolve) => watcher.on('exit', resolve));
  await waitFor(() => out.includes('watching'), 'the watcher');
  await run('xdotool', ['key', 'F1'], env);
  await ended;
  const m = out.match(/pressed (\d+) shown (\d+) painted (\d+) frames (\d+)/);
  if (!m) throw new Error(`the window was not read: ${out}`);
  // The closed window's processes settle before the next run.
  await sleep(1000);
  const pressed = BigInt(m[1]);
  return { shown: ms(pressed, BigInt(m[2])), painted: ms(pressed, BigInt(m[3])), frames: Number(m[4]) };
}

const screen = await startXvfb(1920, 1080);
const env = { ...screen.env, WEBKIT_DISABLE_DMABUF_RENDERER: '1' };
const dir = mkdtempSync(path.join(tmpdir(), 'zentrel-bench-manual-'));
const sides = [];
try {
  const ours = await startProduct(env, dir);
  sides.push(ours);
  const bare = await startBare(env);
  sides.push(bare);
  const results = { ours: [], bare: [] };
  for (let i = 0; i < RUNS; i++) {
    results.bare.push(await openWithF1(env, bare));
    results.ours.push(await openWithF1(env, ours));
  }
  const row = (name, list) => {
    const shown = median(list.map((r) => r.shown));
    const painted = median(list.map((r) => r.painted));
    console.log(`  ${name.padEnd(34)} window shown ${shown.toFixed(0).padStart(5)} ms, page painted ${painted.toFixed(0).padStart(5)} ms`
      + ` (runs: ${list.map((r) => r.painted.toFixed(0)).join(' ')}; ${median(list.map((r) => r.frames))} screen reads)`);
    return painted;
  };
  console.log(`manual window with F1, from the key press, median of ${RUNS}:`);
  const a = row('the program', results.ours);
  const b = row('bare WebKitGTK window, same page', results.bare);
  const ratio = a / b;
  console.log(`manual open: ${ratio.toFixed(2)} x the bare window (target at most 1.3 x: ${ratio <= 1.3 ? 'met' : 'MISSED'})`);
} finally {
  for (const s of sides) s.child.kill();
  screen.stop();
  rmSync(dir, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 });
}
