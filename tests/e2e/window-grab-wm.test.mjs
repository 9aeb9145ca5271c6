// The window grab under a window manager (openbox): the window in front comes from its active window,
// the order from its stacking list, and the grab takes the frame the manager draws around the window.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { DesktopProgram, waitFor, pngSize as size, pngColourAt } from './desktop-remote.mjs';
import { run } from './snip-x11.mjs';

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
let p;

before(async () => {
  p = await DesktopProgram.start({ pageSnips: false,
    events: ['grab-ready', 'grab-failed'],
    before: async (program) => {
      const wm = spawn('openbox', ['--sm-disable'], { env: program.env, stdio: 'ignore' });
      program.helpers.push(wm);
      for (let i = 0; i < 100; i++) {
        const root = (await run('xprop', ['-root', '_NET_SUPPORTING_WM_CHECK'], program.env)).toString();
        if (/window id/.test(root)) return;
        await sleep(100);
      }
      throw new Error('openbox did not start');
    },
  });
});
after(() => p?.stop());

const colourAt = (png, x, y) => pngColourAt(png, x, y, p.env);

async function showWindow(title, w, h) {
  const { child, match } = await p.fixture(['window', title, w, h, 'quadrants', 200, 150], /window (\d+)/);
  return { child, id: match[1] };
}

// Left, right, top and bottom of the frame openbox draws around the window.
async function frameExtents(id) {
  const text = (await run('xprop', ['-id', id, '_NET_FRAME_EXTENTS'], p.env)).toString();
  return text.split('=')[1].split(',').map((v) => Number(v.trim()));
}

let grabs = 0;
async function grab() {
  assert.deepEqual(await p.call('grab_window_now'), { value: null });
  grabs += 1;
  return waitFor(() => p.events().filter((e) => e.name.startsWith('grab-'))[grabs - 1], 'the grab');
}

test('the active window is grabbed with the frame the window manager draws', { timeout: 60000 }, async () => {
  const win = await showWindow('Framed quadrants', 600, 400);
  try {
    await p.xdotool('windowactivate', '--sync', win.id);
    const [left, right, top, bottom] = await frameExtents(win.id);
    assert.ok(top > 0, 'openbox draws a title bar');
    assert.deepEqual(await grab(), { name: 'grab-ready', payload: 'Framed quadrants' });
    const { bytes } = await p.call('take_screen_grab');
    assert.deepEqual(size(bytes), [600 + left + right, 400 + top + bottom]);
    assert.deepEqual(await colourAt(bytes, left + 150, top + 100), [255, 0, 0]);
    assert.deepEqual(await colourAt(bytes, left + 599, top + 399), [255, 255, 255]);
  } finally {
    win.child.kill();
  }
});

test('with the program active, the topmost other window is grabbed; a minimised one never is', { timeout: 60000 }, async () => {
  const lower = await showWindow('Lower', 300, 200);
  const upper = await showWindow('Upper', 300, 200);
  try {
    await p.xdotool('windowactivate', '--sync', upper.id);
    const program = (await p.xdotool('search', '--name', '^Zentrel Markup$')).toString().trim().split('\n')[0];
    await p.xdotool('windowactivate', '--sync', program);
    assert.deepEqual(await grab(), { name: 'grab-ready', payload: 'Upper' });
    await p.call('take_screen_grab');

    await p.xdotool('windowminimize', '--sync', upper.id);
    await p.xdotool('windowactivate', '--sync', program);
    assert.deepEqual(await grab(), { name: 'grab-ready', payload: 'Lower' });
    await p.call('take_screen_grab');
    await p.xdotool('windowminimize', '--sync', lower.id);
    await sleep(300);
    assert.deepEqual(await p.call('grab_window_now'), { error: 'There is no other window open to capture.' });
  } finally {
    lower.child.kill();
    upper.child.kill();
  }
});
