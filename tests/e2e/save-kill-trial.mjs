// Kill trials of the desktop save: the real program saves a project over and over, alternating two
// contents, and is killed outright (SIGKILL) at a random moment. Afterwards the project must hold one
// of the two contents whole, and any temporary a killed save left beside it must be gone after the
// next save to that folder. Shared by tests/e2e/save-kill.test.mjs (a few kills) and
// bench/save-kill.mjs (the full trial).
import { spawn } from 'node:child_process';
import { mkdirSync, readdirSync, readFileSync, writeFileSync, existsSync, rmSync } from 'node:fs';
import { createHash } from 'node:crypto';
import { join } from 'node:path';
import { PROGRAM } from './host-harness.mjs';

// Two contents of `size` bytes whose every byte depends on its position, so a mix or a cut shows.
export function contents(size) {
  const make = (mul, add) => {
    const b = new Uint8Array(size);
    for (let i = 0; i < size; i++) b[i] = (i * mul + add + (i >> 16)) & 255;
    return b;
  };
  return [make(31, 1), make(17, 5)];
}

const sha = (bytes) => createHash('sha256').update(bytes).digest('hex');
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// The page saves the two contents in turn for ever, and notes in `marks` when it starts each save.
const SCRIPT = (project, marks, size) => `
window.addEventListener('load', async () => {
  const make = (mul, add) => {
    const b = new Uint8Array(${size});
    for (let i = 0; i < b.length; i++) b[i] = (i * mul + add + (i >> 16)) & 255;
    return b.toBase64();
  };
  const both = [make(31, 1), make(17, 5)];
  const mark = (name) => zentrelHost.invoke('save_to_path', { path: ${JSON.stringify(marks)} + '/' + name, dataB64: '' });
  for (let n = 0; ; n++) {
    await mark('save-' + n);
    await zentrelHost.invoke('save_to_path', { path: ${JSON.stringify(project)}, dataB64: both[(n + 1) % 2] });
  }
});
`;

const temporaries = (folder) => readdirSync(folder).filter((n) => n.startsWith('.zentrel-save-'));

// Runs `trials` kills in `home` (a folder of its own). Answers the counts: trials, projects found whole
// (old or new), corrupt ones, temporaries found right after a kill, and temporaries that outlived the
// next save.
export async function killTrials({ home, trials, size, maxDelayMs, env = {} }) {
  const folder = join(home, 'projects'), marks = join(home, 'marks');
  mkdirSync(folder, { recursive: true });
  const project = join(folder, 'site.zentrel');
  const [first, second] = contents(size);
  const whole = new Set([sha(first), sha(second)]);
  writeFileSync(project, first);
  const scriptPath = join(home, 'save-kill-script.js');
  writeFileSync(scriptPath, SCRIPT(project, marks, size));
  const runEnv = { ...process.env, HOME: home, ZENTREL_TEST_SCRIPT: scriptPath, TMPDIR: home, ...env };
  for (const k of ['XDG_STATE_HOME', 'XDG_DATA_HOME', 'XDG_CACHE_HOME', 'XDG_CONFIG_HOME']) delete runEnv[k];

  const counts = { trials: 0, whole: 0, corrupt: 0, savesStarted: 0, leftByKill: 0, outlivedNextSave: 0 };
  let pending = [];  // temporaries left by the last kill, to be gone after the next save
  for (let t = 0; t < trials; t++) {
    rmSync(marks, { recursive: true, force: true });
    mkdirSync(marks);
    const child = spawn(PROGRAM, [], { env: runEnv, cwd: home, stdio: 'ignore' });
    const exited = new Promise((r) => child.on('exit', r));
    // The first save is under way once its mark exists; the second mark means the first save is done.
    for (const end = Date.now() + 120000; !existsSync(join(marks, 'save-0')); await sleep(20))
      if (Date.now() > end) throw new Error('the page never started saving');
    if (pending.length) {
      for (const end = Date.now() + 120000; !existsSync(join(marks, 'save-1')); await sleep(20))
        if (Date.now() > end) throw new Error('the first save never finished');
      counts.outlivedNextSave += pending.filter((n) => temporaries(folder).includes(n)).length;
    }
    await sleep(Math.random() * maxDelayMs);
    child.kill('SIGKILL');
    await exited;
    counts.trials += 1;
    counts.savesStarted += readdirSync(marks).length;
    if (whole.has(sha(readFileSync(project)))) counts.whole += 1;
    else counts.corrupt += 1;
    pending = temporaries(folder);
    counts.leftByKill += pending.length;
  }
  return counts;
}
