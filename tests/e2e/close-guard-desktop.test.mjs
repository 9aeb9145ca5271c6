// Closing the desktop program's window (Alt+F4 under openbox, which asks the window to close) with
// and without unsaved work, over several starts on one profile: whether the close asks, whether the
// program ends, and whether the next start offers the work back. A test script (never part of the
// product's page) guards the window as the bridge does at start-up, makes the work, and writes what
// the page shows into a status file.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { mkdtempSync, writeFileSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { startXvfb, run, BUILD } from './snip-x11.mjs';
import { waitFor } from './desktop-remote.mjs';

const dir = mkdtempSync(path.join(tmpdir(), 'zentrel-close-'));
const statusFile = path.join(dir, 'status.json');
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
let screen;
let wm;

// `work` runs once the recovery offer is settled: 'unsaved' leaves a marked sheet unsaved, 'saved'
// marks a sheet and then counts it saved, 'none' opens nothing. failSave makes every save fail.
const script = ({ work, failSave = false }) => `
(() => {
  const OUT = ${JSON.stringify(statusFile)};
  let last = '';
  const centre = (el) => { const r = el.getBoundingClientRect(); return [Math.round(r.left + r.width / 2), Math.round(r.top + r.height / 2)]; };
  function status() {
    const modal = $('askModal');
    return {
      recovery: recoverState,
      worked: !!window.worked,
      dialog: modal.classList.contains('show') ? {
        title: $('askTitle').textContent,
        buttons: [...$('askRow').children].map((b) => ({ label: b.textContent, at: centre(b) })),
      } : null,
      marks: state.doc ? pageAnns().length : null,
      unsaved: anyDirty(),
    };
  }
  async function makeWork() {
    if (${failSave}) window.zentrelSaveEverything = () => Promise.reject(new Error('the disk is full'));
    if (${JSON.stringify(work)} !== 'none') {
      await newCanvas('a4');
      pageAnns().push({ id: 'p1', type: 'pin', x: 100, y: 100, num: 1, comment: 'Kept', status: 'open', color: '#e53935', stroke: 2 });
      setDirty(true);
      await recoverWrite();
      if (${JSON.stringify(work)} === 'saved') setDirty(false);
    }
    window.worked = true;
  }
  window.addEventListener('load', () => {
    const settled = setInterval(() => {
      if (recoverState !== 'ready') return;
      clearInterval(settled);
      makeWork();
    }, 50);
    setInterval(() => {
      const text = JSON.stringify(status());
      if (text === last) return;
      last = text;
      zentrelHost.invoke('save_to_path', { path: OUT, dataB64: new TextEncoder().encode(text).toBase64() });
    }, 100);
  });
})();
`;

const readStatus = () => {
  try { return JSON.parse(readFileSync(statusFile, 'utf8')); } catch { return null; }  // not written yet, or being replaced
};

async function waitForStatus(ok, what) {
  try {
    return await waitFor(() => { const st = readStatus(); return st && ok(st) ? st : undefined; }, what, 60000);
  } catch (err) {
    throw new Error(`${err.message}; last status ${JSON.stringify(readStatus())}`);
  }
}

const xdotool = (...args) => run('xdotool', args.map(String), screen.env);

// One start of the program on the shared profile, its window found and in front.
async function start(options) {
  rmSync(statusFile, { force: true });
  writeFileSync(path.join(dir, 'test-script.js'), script(options));
  const program = spawn(path.join(BUILD, 'zentrel_markup'), [], {
    env: {
      ...screen.env, HOME: dir, XDG_STATE_HOME: path.join(dir, 'state'), XDG_DATA_HOME: path.join(dir, 'data'),
      XDG_CACHE_HOME: path.join(dir, 'cache'), ZENTREL_TEST_SCRIPT: path.join(dir, 'test-script.js'), WEBKIT_DISABLE_DMABUF_RENDERER: '1',
    },
    stdio: 'ignore',
  });
  const exited = new Promise((resolve) => program.on('exit', (code, signal) => resolve({ code, signal })));
  // A window of the run before may vanish while the search walks the tree (BadWindow): search again.
  for (let tries = 1; ; tries++) {
    try {
      const [id] = (await xdotool('search', '--sync', '--onlyvisible', '--name', '^Zentrel Markup$')).toString().trim().split('\n');
      return { program, exited, id };
    } catch (e) {
      if (tries === 5 || !/BadWindow/.test(e.message)) throw e;
    }
  }
}

// Ends a start that is still running; its window is gone once it returns.
async function stop(run) {
  run.program.kill();
  await run.exited;
}

// Whether the program ended within `ms`.
const endsWithin = (run, ms) => Promise.race([run.exited.then(() => true), sleep(ms).then(() => false)]);

async function closeWindow(run) {
  await xdotool('windowactivate', '--sync', run.id);
  await xdotool('key', 'alt+F4');
}

async function choose(run, label) {
  const shown = await waitForStatus((st) => st.dialog, `the question with ${label}`);
  const button = shown.dialog.buttons.find((b) => b.label === label);
  await xdotool('mousemove', '--window', run.id, button.at[0], button.at[1], 'click', 1);
}

before(async () => {
  screen = await startXvfb(1400, 900);
  wm = spawn('openbox', ['--sm-disable'], { env: screen.env, stdio: 'ignore' });
  for (let i = 0; i < 100; i++) {
    const root = (await run('xprop', ['-root', '_NET_SUPPORTING_WM_CHECK'], screen.env)).toString();
    if (/window id/.test(root)) return;
    await sleep(100);
  }
  throw new Error('openbox did not start');
});

after(() => {
  wm?.kill();
  screen?.stop();
  rmSync(dir, { recursive: true, force: true });
});

test('unsaved work: closing asks, Stay open keeps it, Close without saving ends the program and its work', { timeout: 240000 }, async () => {
  const first = await start({ work: 'unsaved' });
  try {
    await waitForStatus((st) => st.worked && st.marks === 1, 'the work');
    await closeWindow(first);
    const asked = await waitForStatus((st) => st.dialog, 'the question');
    assert.deepEqual(asked.dialog.buttons.map((b) => b.label), ['Stay open', 'Close without saving', 'Save and close']);
    assert.equal(asked.dialog.title, 'Save before closing?');
    await choose(first, 'Stay open');
    const kept = await waitForStatus((st) => !st.dialog, 'the answer');
    assert.deepEqual([kept.marks, kept.unsaved], [1, true]);
    assert.equal(await endsWithin(first, 1500), false, 'still running');

    await closeWindow(first);
    await choose(first, 'Close without saving');
    assert.equal(await endsWithin(first, 20000), true, 'the program ended');
  } finally {
    await stop(first);
  }

  const next = await start({ work: 'none' });
  try {
    const shown = await waitForStatus((st) => st.worked || st.dialog, 'the next start');
    assert.equal(shown.dialog, null, 'given up: nothing offered');
  } finally {
    await stop(next);
  }
});

test('with nothing unsaved the window closes at once and the next start offers no recovery', { timeout: 240000 }, async () => {
  const first = await start({ work: 'saved' });
  try {
    await waitForStatus((st) => st.worked && st.unsaved === false, 'the saved work');
    await closeWindow(first);
    assert.equal(await endsWithin(first, 20000), true, 'the program ended');
    assert.equal(readStatus().dialog, null, 'nothing was asked');
  } finally {
    await stop(first);
  }

  const next = await start({ work: 'none' });
  try {
    const shown = await waitForStatus((st) => st.worked || st.dialog, 'the next start');
    assert.equal(shown.dialog, null);
  } finally {
    await stop(next);
  }
});

test('a save that fails on "Save and close" still closes, and the next start offers the work back', { timeout: 240000 }, async () => {
  const first = await start({ work: 'unsaved', failSave: true });
  try {
    await waitForStatus((st) => st.worked && st.marks === 1, 'the work');
    await closeWindow(first);
    await choose(first, 'Save and close');
    assert.equal(await endsWithin(first, 20000), true, 'the program ended');
  } finally {
    await stop(first);
  }

  const next = await start({ work: 'none' });
  try {
    const offered = await waitForStatus((st) => st.dialog, 'the recovery offer');
    assert.equal(offered.dialog.title, 'Restore your work?');
    await choose(next, 'Restore');
    const restored = await waitForStatus((st) => st.worked && st.marks === 1, 'the restored work');
    assert.equal(restored.unsaved, true);
  } finally {
    await stop(next);
  }
});
