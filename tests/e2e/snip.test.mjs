// The region snip on a real X server: the overlay, the box, the clipboard, the monitor mask and the
// ways out, driven with xdotool and read back with xclip and ImageMagick.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import {
  startXvfb, run, screenRgb, pictureRgb, clipboard, cropRgb, SnipDriver,
} from './snip-x11.mjs';

const WIDTH = 1280;
const HEIGHT = 800;
let screen;
let driver;

before(async () => {
  screen = await startXvfb(WIDTH, HEIGHT);
  // A picture on the root window in which every box differs from its neighbours.
  const backdrop = await run('convert', ['-seed', '7', '-size', `${WIDTH}x${HEIGHT}`, 'plasma:fractal', 'png:-'], screen.env);
  await run('display', ['-window', 'root', 'png:-'], screen.env, { input: backdrop }).catch(() => {});
  driver = new SnipDriver(screen.env);
});

after(() => {
  driver?.stop();
  screen?.stop();
});

const xdotool = (...args) => run('xdotool', args.map(String), screen.env);
const drag = (from, to) => xdotool('mousemove', ...from, 'mousedown', 1, 'mousemove', ...to, 'mouseup', 1);

test('a dragged box lands on the clipboard as PNG and BMP holding the screen\'s pixels', async () => {
  const cases = [
    { name: 'dragged up and left', from: [310, 330], to: [100, 200], box: { left: 100, top: 200, right: 310, bottom: 330 } },
    // Larger than one X request: the forms travel in pieces.
    { name: 'nearly the whole screen', from: [10, 10], to: [WIDTH - 1, HEIGHT - 1], box: { left: 10, top: 10, right: WIDTH - 1, bottom: HEIGHT - 1 } },
  ];
  const reference = await screenRgb(screen.env);
  for (const { name, from, to, box } of cases) {
    const start = await driver.openOverlay();
    await drag(from, to);
    const lines = await driver.waitFor(/overlay closed/, { from: start });
    const w = box.right - box.left;
    const h = box.bottom - box.top;
    assert.ok(lines.includes(`log:   rs  | copied ${w}x${h} from (${box.left},${box.top})`), name);
    assert.ok(lines.includes('event: snip-copied '), name);

    const targets = (await clipboard('TARGETS', screen.env)).toString().split('\n');
    assert.ok(targets.includes('image/png') && targets.includes('image/bmp'), name);
    const want = cropRgb(reference, WIDTH, box);
    for (const type of ['image/png', 'image/bmp']) {
      const got = await pictureRgb(await clipboard(type, screen.env), screen.env);
      assert.ok(got.equals(want), `${name}: ${type} differs from the screen`);
    }
  }
});

test('Esc, a right click and focus loss close the overlay without touching the clipboard', async () => {
  const owner = spawn('xclip', ['-quiet', '-selection', 'clipboard'], { env: screen.env, stdio: ['pipe', 'ignore', 'ignore'] });
  owner.stdin.end('left alone');
  try {
    const rootId = (await run('xwininfo', ['-root'], screen.env)).toString().match(/Window id: (0x[0-9a-f]+)/)[1];
    const ways = [
      { name: 'Esc', act: () => xdotool('key', 'Escape'), log: ['log:   rs  | cancelled with Esc'] },
      { name: 'right click', act: () => xdotool('click', 3), log: [] },
      { name: 'focus loss', act: () => xdotool('windowfocus', rootId), log: [] },
    ];
    for (const { name, act, log } of ways) {
      const start = await driver.openOverlay();
      await act();
      const lines = await driver.waitFor(/overlay closed/, { from: start });
      assert.deepEqual(lines.slice(lines.findIndex((l) => l.includes('overlay window')) + 1), [...log, 'log:   rs  | overlay closed'], name);
      assert.equal((await clipboard('UTF8_STRING', screen.env)).toString(), 'left alone', name);
    }
  } finally {
    owner.kill();
  }
});

test('one snip at a time: a second start is ignored, and every way out lets a new one start', async () => {
  let start = await driver.openOverlay();
  const from = driver.lines.length;
  driver.send('snip');
  assert.deepEqual(await driver.waitFor(/^answer:/, { from }),
    ['log: --- snip started', 'log:   rs  | ignored: a snip is already open', 'answer: null']);

  // A click, then a drag 7 pixels wide: neither is a box, and the overlay stays open.
  await xdotool('mousemove', 50, 50, 'click', 1);
  await driver.waitFor(/too small to be a box - start again/, { from: start });
  const afterClick = driver.lines.length;
  await drag([60, 60], [67, 120]);
  await driver.waitFor(/too small to be a box - start again/, { from: afterClick });
  const again = driver.lines.length;
  driver.send('snip');
  await driver.waitFor(/ignored: a snip is already open/, { from: again });
  assert.ok(!driver.lines.slice(start).some((l) => l.includes('overlay closed')), 'a box too small keeps the overlay open');

  await xdotool('key', 'Escape');
  await driver.waitFor(/overlay closed/, { from: start });
  start = await driver.openOverlay();
  await xdotool('click', 3);
  await driver.waitFor(/overlay closed/, { from: start });

  // A capture that fails clears the flag before the command answers.
  const blind = new SnipDriver({ ...screen.env, DISPLAY: ':65000' });
  try {
    for (let i = 0; i < 2; i++) {
      const from = blind.lines.length;
      blind.send('snip');
      const lines = await blind.waitFor(/^answer:/, { from });
      assert.deepEqual(lines, ['log: --- snip started', 'answer: error The display would not provide a drawing surface.']);
    }
  } finally {
    blind.stop();
  }
});

test('with monitors of different sizes the area no monitor shows is dark grey, on the overlay and in the box', async () => {
  await run('xrandr', ['--setmonitor', 'left', '800/200x600/150+0+0', 'screen'], screen.env);
  await run('xrandr', ['--setmonitor', 'right', '480/120x800/200+800+0', 'none'], screen.env);
  try {
    const reference = await screenRgb(screen.env);
    const box = { left: 700, top: 500, right: 900, bottom: 700 };
    const start = await driver.openOverlay();
    const shown = cropRgb(await screenRgb(screen.env), WIDTH, box);  // the overlay at rest: all of it veiled
    await drag([box.left, box.top], [box.right, box.bottom]);
    await driver.waitFor(/overlay closed/, { from: start });
    const got = await pictureRgb(await clipboard('image/png', screen.env), screen.env);
    const want = cropRgb(reference, WIDTH, box);
    const w = box.right - box.left;
    for (let y = box.top; y < box.bottom; y++) {
      for (let x = box.left; x < box.right; x++) {
        const at = ((y - box.top) * w + (x - box.left)) * 3;
        const uncovered = x < 800 && y >= 600;
        const expected = uncovered ? [46, 46, 46] : [...want.subarray(at, at + 3)];
        assert.deepEqual([...got.subarray(at, at + 3)], expected, `pixel ${x},${y}`);
        // The veil scales each channel by 140/255.
        for (let k = 0; k < 3; k++) {
          assert.ok(Math.abs(Math.round((expected[k] * 140) / 255) - shown[at + k]) <= 1, `overlay pixel ${x},${y}`);
        }
      }
    }
  } finally {
    await run('xrandr', ['--delmonitor', 'left'], screen.env);
    await run('xrandr', ['--delmonitor', 'right'], screen.env);
  }
});
