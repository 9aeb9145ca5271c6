// A second start that hands its file to the running copy, against a cold start of the program to a
// ready page, side by side in one run (target: the second copy exits in at most 0.2 x the cold
// start). Also reports how long the file takes to reach the running copy's page.
// Needs a display for the running copy; without one it runs itself under xvfb-run.
import { spawn, spawnSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync, existsSync, readFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { runHost, PROGRAM } from '../tests/e2e/host-harness.mjs';

const here = fileURLToPath(import.meta.url);
if (!process.env.DISPLAY) {
  const r = spawnSync('xvfb-run', ['-a', '-s', '-screen 0 1920x1080x24 -noreset', process.execPath, here], { stdio: 'inherit' });
  process.exit(r.status ?? 1);
}

const RUNS = 9;
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

async function until(check, what, ms = 30000) {
  for (const end = Date.now() + ms; Date.now() < end; await sleep(5)) if (check()) return;
  throw new Error('waited in vain for ' + what);
}

// Cold start in a home of its own, so it never meets the running copy.
async function coldStart(home) {
  const t0 = Date.now();
  const r = await runHost({ home, script: `window.addEventListener('load', () => report({ ready: Date.now() }));` });
  return r.value.ready - t0;
}

// The running copy's page notes the moment each handed file arrives, in a file beside it.
const RUNNING = (ready, stop) => `
window.addEventListener('load', async () => {
  zentrelHost.listen('open-file', ({ payload }) => save_mark(payload.path + '.got', String(Date.now())));
  await save_mark(${JSON.stringify(ready)}, '1');
  while (!(await zentrelHost.invoke('path_exists', { path: ${JSON.stringify(stop)} }))) await new Promise((r) => setTimeout(r, 200));
  report('done');
});
function save_mark(path, text) {
  return zentrelHost.invoke('save_to_path', { path, dataB64: btoa(text) });
}
`;

const coldHome = { path: mkdtempSync(join(tmpdir(), 'zentrel-bench-cold-')) };
const home = { path: mkdtempSync(join(tmpdir(), 'zentrel-bench-second-')) };
const ready = join(home.path, 'ready'), stop = join(home.path, 'stop');
const env = { ...process.env, HOME: home.path };
for (const k of ['XDG_STATE_HOME', 'XDG_DATA_HOME', 'XDG_CACHE_HOME', 'XDG_CONFIG_HOME']) delete env[k];
let running;
try {
  running = runHost({ home, script: RUNNING(ready, stop), timeoutMs: 600000 });
  await until(() => existsSync(ready), 'the running copy');
  const cold = [], exits = [], arrivals = [];
  for (let i = 0; i < RUNS; i++) {
    cold.push(await coldStart(coldHome));
    const file = join(home.path, `plan-${i}.pdf`);
    writeFileSync(file, '%PDF-1.4\n');
    const t0 = Date.now();
    const second = spawn(PROGRAM, [file], { env, stdio: 'ignore' });
    const code = await new Promise((r) => second.on('exit', r));
    exits.push(Date.now() - t0);
    if (code !== 0) throw new Error('the second copy ended with ' + code);
    await until(() => existsSync(file + '.got'), 'the file to arrive');
    arrivals.push(Number(readFileSync(file + '.got', 'utf8')) - t0);
  }
  writeFileSync(stop, '');
  await running;
  const ratio = median(exits) / median(cold);
  console.log(`second start until it exits: ${median(exits)} ms; until the page has the file: ${median(arrivals)} ms`);
  console.log(`cold start to a ready page: ${median(cold)} ms`);
  console.log(`second start against cold start: ${ratio.toFixed(3)} x (target at most 0.2 x: ${ratio <= 0.2 ? 'met' : 'MISSED'})`);
} finally {
  writeFileSync(stop, '');
  await running?.catch(() => {});
  rmSync(home.path, { recursive: true, force: true });
  rmSync(coldHome.path, { recursive: true, force: true });
}
