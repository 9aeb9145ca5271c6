// The manual window in the real program: F1 opens it, a second F1 brings it forward, every move is
// written to help-window.json, and a later start opens it where the file says — moved onto a monitor
// when no monitor shows that place. A test script (never part of the product's page) reports the page
// ready; there is no window manager, so windows stand exactly where they are put.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { mkdtempSync, writeFileSync, readFileSync, existsSync, rmSync, mkdirSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { startXvfb, run, BUILD } from './snip-x11.mjs';
import { waitFor } from './desktop-remote.mjs';

const TITLE = 'Zentrel Markup — User manual';
let screen;
let dir;
let program = null;
let starts = 0;

const stateFile = () => path.join(dir, 'state', 'ZentrelMarkup', 'help-window.json');
const logText = () => {
  const file = path.join(dir, 'state', 'ZentrelMarkup', 'snip-log.txt');
  return existsSync(file) ? readFileSync(file, 'utf8') : '';
};
const xdotool = (...args) => run('xdotool', args.map(String), screen.env);
const windowsNamed = async (name) => (await xdotool('search', '--name', name).catch(() => Buffer.from(''))).toString().split('\n').filter(Boolean);

before(async () => {
  screen = await startXvfb(1920, 1080);
  dir = mkdtempSync(path.join(tmpdir(), 'zentrel-help-'));
});

// A copy still running would take the next start's arguments and let that start end at once.
async function stopProgram() {
  if (!program || program.exitCode !== null || program.signalCode !== null) return;
  const ended = new Promise((resolve) => program.once('exit', resolve));
  program.kill();
  await ended;
}

after(async () => {
  await stopProgram();
  screen?.stop();
  // The web view's helper processes may still be writing their storage for a moment.
  rmSync(dir, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 });
});

async function startProgram() {
  await stopProgram();
  const ready = path.join(dir, `ready-${++starts}`);
  writeFileSync(path.join(dir, 'script.js'), `
    window.addEventListener('load', () => {
      zentrelHost.invoke('save_to_path', { path: ${JSON.stringify(ready)}, dataB64: '' });
    });`);
  program = spawn(path.join(BUILD, 'zentrel_markup'), [], {
    env: {
      ...screen.env, HOME: dir, XDG_STATE_HOME: path.join(dir, 'state'), XDG_DATA_HOME: path.join(dir, 'data'),
      XDG_CACHE_HOME: path.join(dir, 'cache'), ZENTREL_TEST_SCRIPT: path.join(dir, 'script.js'), WEBKIT_DISABLE_DMABUF_RENDERER: '1',
    },
    stdio: 'ignore',
  });
  await waitFor(() => (existsSync(ready) ? true : undefined), 'the page', 60000);
}

async function pressF1() {
  const [main] = await windowsNamed('^Zentrel Markup$');
  await xdotool('windowfocus', '--sync', main);
  await xdotool('key', 'F1');
  return main;
}

async function manualWindow() {
  for (let i = 0; i < 200; i++) {
    const [id] = await windowsNamed(`^${TITLE}$`);
    if (id) return id;
    await new Promise((r) => setTimeout(r, 100));
  }
  throw new Error('the manual window never came');
}

async function geometry(id) {
  const text = (await xdotool('getwindowgeometry', id)).toString();
  const [, x, y] = text.match(/Position: (-?\d+),(-?\d+)/).map(Number);
  const [, w, h] = text.match(/Geometry: (\d+)x(\d+)/).map(Number);
  return { x, y, w, h };
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const opened = () => (logText().match(/ {2}rs {2}\| opening the manual window\n {2}rs {2}\| manual window opened\n/g) || []).length;
const stored = () => (existsSync(stateFile()) ? readFileSync(stateFile(), 'utf8') : null);

test('F1 opens the manual in its own window; a second F1 brings it forward; every move is written', { timeout: 120000 }, async () => {
  await startProgram();
  await pressF1();
  const help = await manualWindow();
  assert.equal(opened(), 1);
  const first = await geometry(help);
  assert.deepEqual([first.w, first.h], [980, 860]);

  await xdotool('windowmove', '--sync', help, 100, 50);
  await waitFor(() => (stored() === '{"x":100,"y":50,"w":980,"h":860}' ? true : undefined), `the place written (${stored()})`);
  await xdotool('windowsize', '--sync', help, 700, 500);
  await waitFor(() => (stored() === '{"x":100,"y":50,"w":700,"h":500}' ? true : undefined), `the size written (${stored()})`);

  // Behind the main window, and back with F1: the same window, in front with the focus, nothing read.
  const [main] = await windowsNamed('^Zentrel Markup$');
  await xdotool('windowraise', main);
  await xdotool('windowfocus', '--sync', main);
  await xdotool('key', 'F1');
  await waitFor(async () => ((await xdotool('getwindowfocus')).toString().trim() === help ? true : undefined), 'the focus on the manual');
  assert.deepEqual(await windowsNamed(`^${TITLE}$`), [help]);
  assert.equal(opened(), 1);
});

test('a later start opens the manual where the file says; a place no monitor shows is moved onto one; a bad file is ignored', { timeout: 180000 }, async () => {
  const cases = [
    { file: '[140,60,1200,900]', want: { x: 140, y: 60, w: 1200, h: 900 } },
    { file: '{"x":-7,"y":0,"w":980,"h":860}', want: { x: -7, y: 0, w: 980, h: 860 } },
    { file: '{"x":-3000,"y":100,"w":900,"h":700,"note":"left monitor gone"}', want: { x: 0, y: 100, w: 900, h: 700 } },
    { file: '{"x":140,"y":60,"w":980.5,"h":900}', want: { w: 980, h: 860 } },
  ];
  for (const { file, want } of cases) {
    mkdirSync(path.dirname(stateFile()), { recursive: true });
    writeFileSync(stateFile(), file);
    await startProgram();
    await pressF1();
    const help = await manualWindow();
    await sleep(300);
    const got = await geometry(help);
    for (const [k, v] of Object.entries(want)) assert.equal(got[k], v, `${file}: ${k}`);
  }
});
