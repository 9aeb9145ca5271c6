// The window grab in the real program on its own X screen, without a window manager: windows of another
// program (tests/e2e/x11_fixture) are captured whole, also where covered or off the screen, and scaled.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { DesktopProgram, pngSize as size, pngColourAt } from './desktop-remote.mjs';

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
let p;

before(async () => { p = await DesktopProgram.start({ pageSnips: false, events: ['grab-ready', 'grab-failed'] }); });
after(() => p?.stop());

const colourAt = (png, x, y) => pngColourAt(png, x, y, p.env);

async function showWindow(title, w, h, kind = 'quadrants', x = 0, y = 0) {
  const { child, match } = await p.fixture(['window', title, w, h, kind, x, y], /window (\d+)/);
  return { child, id: match[1] };
}

const programWindow = async () => (await p.xdotool('search', '--name', '^Zentrel Markup$')).toString().trim().split('\n')[0];

async function grab(n) {
  assert.deepEqual(await p.call('grab_window_now'), { value: null });
  const heard = p.events().filter((e) => e.name.startsWith('grab-'));
  for (let i = 0; heard.length < n && i < 600; i++) {
    await sleep(50);
    heard.splice(0, heard.length, ...p.events().filter((e) => e.name.startsWith('grab-')));
  }
  return heard[n - 1];
}

let grabs = 0;

test('a covered window of another program is captured with its own content; the picture is taken once', { timeout: 60000 }, async () => {
  const target = await showWindow('Quadrants ▦ one', 600, 400, 'quadrants', 100, 100);
  await p.xdotool('windowraise', await programWindow());  // the program now covers it wholly
  await p.xdotool('windowfocus', target.id);
  try {
    assert.deepEqual(await grab(++grabs), { name: 'grab-ready', payload: 'Quadrants ▦ one' });
    const { bytes } = await p.call('take_screen_grab');
    assert.deepEqual(size(bytes), [600, 400]);
    assert.deepEqual(await colourAt(bytes, 150, 100), [255, 0, 0]);
    assert.deepEqual(await colourAt(bytes, 450, 100), [0, 255, 0]);
    assert.deepEqual(await colourAt(bytes, 150, 300), [0, 0, 255]);
    assert.deepEqual(await colourAt(bytes, 450, 300), [255, 255, 255]);
    assert.deepEqual(await p.call('take_screen_grab'), { error: 'nothing-waiting' });
  } finally {
    target.child.kill();
  }
});

test('with the program in front, the topmost other window is taken; tool windows and blank titles never are', { timeout: 60000 }, async () => {
  const lower = await showWindow('Lower', 300, 200, 'quadrants', 50, 50);
  const upper = await showWindow('Upper', 300, 200, 'quadrants', 80, 80);
  const blank = await showWindow('  \u3000', 300, 200, 'quadrants', 90, 90);
  const tool = await showWindow('Palette', 200, 200, 'tool', 100, 100);
  await p.xdotool('windowfocus', await programWindow());
  try {
    assert.deepEqual(await grab(++grabs), { name: 'grab-ready', payload: 'Upper' });
    await p.call('take_screen_grab');
  } finally {
    for (const w of [lower, upper, blank, tool]) w.child.kill();
  }
});

test('a window larger than the screen is read whole and scaled to 2000 pixels by area averaging', { timeout: 60000 }, async () => {
  const big = await showWindow('Wide sheet', 2999, 1000, 'quadrants', 0, 0);
  await p.xdotool('windowfocus', big.id);
  try {
    assert.deepEqual(await grab(++grabs), { name: 'grab-ready', payload: 'Wide sheet' });
    const { bytes } = await p.call('take_screen_grab');
    assert.deepEqual(size(bytes), [2000, 667]);
    assert.deepEqual(await colourAt(bytes, 1990, 10), [0, 255, 0], 'the part past the screen\'s right edge');
    assert.deepEqual(await colourAt(bytes, 1990, 660), [255, 255, 255]);
    // Red ends at source column 1499; output pixel 999 covers 1999/2000 of a pixel of red, then 1000/2000
    // of green: 255 * 1999 / 2999 = 170 red and 255 * 1000 / 2999 = 85 green.
    assert.deepEqual(await colourAt(bytes, 998, 10), [255, 0, 0]);
    assert.deepEqual(await colourAt(bytes, 999, 10), [170, 85, 0]);
    assert.deepEqual(await colourAt(bytes, 1000, 10), [0, 255, 0]);
  } finally {
    big.child.kill();
  }
});

test('a blank window fails with its message; a second grab while one runs is ignored', { timeout: 60000 }, async () => {
  const solid = await showWindow('Empty canvas', 3000, 2000, 'solid', 10, 10);
  await p.xdotool('windowfocus', solid.id);
  try {
    assert.deepEqual(await p.callTogether(2, 'grab_window_now'), [{ value: null }, { value: null }]);
    await p.waitForEvent('grab-failed');
    await sleep(1000);
    const outcomes = p.events().filter((e) => e.name.startsWith('grab-')).slice(grabs);
    assert.deepEqual(outcomes, [{ name: 'grab-failed', payload: 'That window came back blank. Some programs — anything running as administrator, and protected video — cannot be captured.' }]);
    grabs += 1;
  } finally {
    solid.child.kill();
  }
});

test('with no other window, the command says so', { timeout: 30000 }, async () => {
  await sleep(300);
  assert.deepEqual(await p.call('grab_window_now'), { error: 'There is no other window open to capture.' });
});
