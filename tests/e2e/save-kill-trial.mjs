// Kill trials of the desktop save: the real program saves a project over and over, alternating two
// contents, and is killed outright (SIGKILL) at a random moment. Afterwards the project must hold one
// of the two contents whole, and any temporary a killed save left beside it must be gone after the
// next save to that folder. Shared by tests/e2e/save-kill.test.mjs (a few kills) and
// bench/save-kill.mjs (the full trial).
import { spawn } from 'node:child_process';
import { mkdirSync, readdirSync, readlinkSync, readFileSync, writeFileSync, existsSync, rmSync } from 'node:fs';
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

async function until(check, what, every = 20) {
  for (const end = Date.now() + 120000; !check(); await sleep(every))
    if (Date.now() > end) throw new Error('waited in vain for ' + what);
}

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

// The host has a file of `folder` open: the save has reached the disk side (the bytes are on their way
// before that, through the page's message).
function savingInto(pid, folder) {
  try {
    return readdirSync(`/proc/${pid}/fd`).some((fd) => {
      try {
        return readlinkSync(`/proc/${pid}/fd/${fd}`).startsWith(folder + '/');
      } catch {
        return false;
      }
    });
  } catch {
    return false;
  }
}

// Runs `trials` kills in `home` (a folder of its own), each at a random moment up to `maxDelayMs` after
// the host starts writing. Answers the counts: trials, projects found whole (and how many held the newer
// bytes), corrupt ones, temporaries found right after a kill, and temporaries that outlived the next save.
export async function killTrials({ home, trials, size, maxDelayMs, env = {} }) {
  const folder = join(home, 'projects'), marks = join(home, 'marks');
  mkdirSync(folder, { recursive: true });
  const project = join(folder, 'site.zentrel');
  const [first, second] = contents(size);
  const [older, newer] = [sha(first), sha(second)];
  writeFileSync(project, first);
  const scriptPath = join(home, 'save-kill-script.js');
  writeFileSync(scriptPath, SCRIPT(project, marks, size));
  const runEnv = { ...process.env, HOME: home, ZENTREL_TEST_SCRIPT: scriptPath, TMPDIR: home, ...env };
  for (const k of ['XDG_STATE_HOME', 'XDG_DATA_HOME', 'XDG_CACHE_HOME', 'XDG_CONFIG_HOME']) delete runEnv[k];

  const counts = { trials: 0, whole: 0, newer: 0, corrupt: 0, leftByKill: 0, outlivedNextSave: 0 };
  let pending = [];  // temporaries left by the last kill, to be gone after the next save
  // One run more than trials when the last kill left a temporary: it only lets a save clean up.
  for (let t = 0; t < trials || (t === trials && pending.length); t++) {
    rmSync(marks, { recursive: true, force: true });
    mkdirSync(marks);
    const child = spawn(PROGRAM, [], { env: runEnv, cwd: home, stdio: 'ignore' });
    let failedToStart;
    const exited = new Promise((r) => {
      child.on('exit', r);
      child.on('error', (e) => r(failedToStart = e));
    });
    try {
      // The first save is under way once its mark exists; the second mark means the first save is done.
      await until(() => failedToStart || existsSync(join(marks, 'save-0')), 'the page to start saving');
      if (failedToStart) throw failedToStart;
      if (pending.length) {
        await until(() => existsSync(join(marks, 'save-1')), 'the first save to finish');
        counts.outlivedNextSave += pending.filter((n) => temporaries(folder).includes(n)).length;
        pending = [];
      }
      if (t === trials) break;
      await until(() => savingInto(child.pid, folder), 'the save to reach the disk', 2);
      await sleep(Math.random() * maxDelayMs);
    } finally {
      child.kill('SIGKILL');
      await exited;
    }
    counts.trials += 1;
    const found = sha(readFileSync(project));
    if (found === older || found === newer) counts.whole += 1;
    else counts.corrupt += 1;
    if (found === newer) counts.newer += 1;
    // The next trial's page saves the same two contents in the same order.
    if (found === newer) writeFileSync(project, first);
    pending = temporaries(folder);
    counts.leftByKill += pending.length;
  }
  return counts;
}
