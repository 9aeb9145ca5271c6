// shotprobe on a real X server: each mode against a known screen and a titled window, its report lines and
// exit statuses, the PNG it writes and the clipboard it fills, read back with ImageMagick and xclip.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawn, execFile } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import {
  BUILD, startXvfb, run, screenRgb, pictureRgb, clipboard, cropRgb,
} from './snip-x11.mjs';

const SHOTPROBE = path.join(BUILD, 'shotprobe');
const WIDTH = 1280;
const HEIGHT = 800;
const VIEWER = { title: 'Zebra Plan Viewer', left: 70, top: 90, width: 360, height: 240 };

let screen;
let viewer;
let folder;

// Runs shotprobe in `folder`; resolves with its status and printed lines, whatever the status.
function shotprobe(args, env = screen.env) {
  return new Promise((resolve, reject) => {
    execFile(SHOTPROBE, args, { env, cwd: folder, encoding: 'utf8', timeout: 20000 }, (error, stdout) => {
      if (error && typeof error.code !== 'number') reject(error);
      else resolve({ status: error ? error.code : 0, lines: stdout.split('\n').slice(0, -1) });
    });
  });
}

async function waitForWindow(title) {
  for (let i = 0; i < 100; i++) {
    const found = await run('xdotool', ['search', '--name', title], screen.env).catch(() => null);
    if (found) return found.toString().trim().split('\n')[0];
    await new Promise((r) => setTimeout(r, 50));
  }
  throw new Error(`no window titled ${title}`);
}

before(async () => {
  folder = mkdtempSync(path.join(tmpdir(), 'shotprobe-'));
  screen = await startXvfb(WIDTH, HEIGHT);
  const backdrop = await run('convert', ['-seed', '7', '-size', `${WIDTH}x${HEIGHT}`, 'plasma:fractal', 'png:-'], screen.env);
  await run('display', ['-window', 'root', 'png:-'], screen.env, { input: backdrop }).catch(() => {});
  const picture = path.join(folder, 'viewer.png');
  await run('convert', ['-seed', '3', '-size', `${VIEWER.width}x${VIEWER.height}`, 'plasma:fractal', picture], screen.env);
  viewer = spawn('display', ['-title', VIEWER.title, '-geometry', `+${VIEWER.left}+${VIEWER.top}`, picture],
    { env: screen.env, stdio: 'ignore' });
  VIEWER.id = await waitForWindow(VIEWER.title);
  await new Promise((r) => setTimeout(r, 300));  // let it paint
});

after(() => {
  viewer?.kill();
  screen?.stop();
  if (folder) rmSync(folder, { recursive: true, force: true });
});

test('--screen writes the whole screen as it is and reports its size, origin and bytes', async () => {
  const { status, lines } = await shotprobe(['screen.png', '--screen']);
  const bytes = statSync(path.join(folder, 'screen.png')).size;
  assert.equal(status, 0);
  assert.deepEqual(lines, [`screen : ${WIDTH}x${HEIGHT} at (0,0), ${bytes} bytes -> screen.png`]);
  const written = await pictureRgb(readFileSync(path.join(folder, 'screen.png')), screen.env);
  assert.ok(written.equals(await screenRgb(screen.env)), 'the PNG differs from the screen');
});

test('a window found by its title, or in front, is measured, then written with what the screen shows', async () => {
  const box = { left: VIEWER.left, top: VIEWER.top, right: VIEWER.left + VIEWER.width, bottom: VIEWER.top + VIEWER.height };
  const shown = cropRgb(await screenRgb(screen.env), WIDTH, box);
  await run('xdotool', ['windowfocus', '--sync', VIEWER.id], screen.env);
  const cases = [
    { name: 'title in other letter case', args: ['titled.png', 'plan VIEW'], file: 'titled.png' },
    { name: 'window in front, default file name', args: [], file: 'grab.png' },
  ];
  for (const { name, args, file } of cases) {
    const { status, lines } = await shotprobe(args);
    const bytes = statSync(path.join(folder, file)).size;
    assert.equal(status, 0, name);
    assert.deepEqual(lines, [
      `target : ${VIEWER.title}`,
      `GetWindowRect   : ${VIEWER.width}x${VIEWER.height}`,
      'invisible border: L0 T0 R0 B0',
      `visible frame   : ${VIEWER.width}x${VIEWER.height}  <- the capture should match this`,
      `ok     : ${VIEWER.width}x${VIEWER.height}, ${bytes} bytes -> ${file}`,
    ], name);
    const written = await pictureRgb(readFileSync(path.join(folder, file)), screen.env);
    assert.ok(written.equals(shown), `${name}: the PNG differs from the window on screen`);
  }

  const none = await shotprobe(['none.png', 'no such title']);
  assert.deepEqual(none, { status: 0, lines: ['NO TARGET: nothing eligible in front'] });
  assert.ok(!existsSync(path.join(folder, 'none.png')));
});

test('--clip puts the 300 x 200 centre on the clipboard, kept after the program ends', async () => {
  const { status, lines } = await shotprobe(['untouched.png', '--clip']);
  assert.equal(status, 0);
  assert.deepEqual(lines, ['clip   : put 300x200 on the clipboard']);
  assert.ok(!existsSync(path.join(folder, 'untouched.png')));
  const left = (WIDTH - 300) / 2;
  const top = (HEIGHT - 200) / 2;
  const want = cropRgb(await screenRgb(screen.env), WIDTH, { left, top, right: left + 300, bottom: top + 200 });
  const got = await pictureRgb(await clipboard('image/png', screen.env), screen.env);
  assert.ok(got.equals(want), 'the clipboard differs from the centre of the screen');

  // The owner left behind ends once another program takes the clipboard.
  const owners = async () => (await run('ps', ['-eo', 'args'], screen.env)).toString().split('\n')
    .filter((l) => l.trim() === `${SHOTPROBE} untouched.png --clip`).length;
  assert.equal(await owners(), 1);
  const taker = spawn('xclip', ['-selection', 'clipboard', '-quiet'], { env: screen.env, stdio: ['pipe', 'ignore', 'ignore'] });
  taker.stdin.end('taken');
  try {
    for (let i = 0; i < 50 && await owners() > 0; i++) await new Promise((r) => setTimeout(r, 100));
    assert.equal(await owners(), 0);
  } finally {
    taker.kill();
  }
});

test('--clip on a screen smaller than the box says so and ends with status 0', async () => {
  const small = await startXvfb(280, 180);
  try {
    assert.deepEqual(await shotprobe(['x.png', '--clip'], small.env),
      { status: 0, lines: ['ERR    : That area is outside the screen.'] });
  } finally {
    small.stop();
  }
});

test('an output file that cannot be written ends with a non-zero status and no ok line', async () => {
  for (const args of [['missing/screen.png', '--screen'], ['missing/window.png', VIEWER.title]]) {
    const { status, lines } = await shotprobe(args);
    assert.notEqual(status, 0, args.join(' '));
    assert.equal(lines.at(-1), `ERR    : could not write ${args[0]}: No such file or directory`);
    assert.ok(!lines.some((l) => /^(ok|screen) /.test(l)), args.join(' '));
  }
});
