// Desktop host benchmarks, each side by side with its baseline in one run:
//  1. read_file of a 50 MB file through the bridge, decoded to bytes in the page, against the
//     same number of bytes fetched from a URI scheme into a bare web view (target: at most 1.5 x);
//  2. start-up to a ready page against a bare WebKitGTK window loading an empty page
//     (target: at most 1.3 x).
// Needs a display; without one it runs itself under xvfb-run. `node bench/host.mjs startup` runs
// the second alone.
import { spawn, spawnSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync, existsSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';
import { randomBytes } from 'node:crypto';
import { runHost } from '../tests/e2e/host-harness.mjs';

const here = fileURLToPath(import.meta.url);
if (!process.env.DISPLAY) {
  const r = spawnSync('xvfb-run', ['-a', '-s', '-screen 0 1920x1080x24 -noreset', process.execPath, here, ...process.argv.slice(2)], { stdio: 'inherit' });
  process.exit(r.status ?? 1);
}

const BUILD = join(dirname(here), '..', 'build');
const BARE = join(BUILD, 'bench_bare_view');
const SIZE = 50 * 1024 * 1024;
const RUNS = 3;
// Start-ups are short and vary more with the machine's load, so they take more runs.
const STARTUP_RUNS = 7;
const startupOnly = process.argv[2] === 'startup';
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const line = (name, ours, base, target) => {
  const ratio = ours / base;
  console.log(`${name}: ${ours.toFixed(0)} ms against ${base.toFixed(0)} ms = ${ratio.toFixed(2)} x `
    + `(target at most ${target} x: ${ratio <= target ? 'met' : 'MISSED'})`);
};

async function bridgeRead(home, file) {
  const r = await runHost({
    home,
    timeoutMs: 300000,
    script: `afterLoad(async () => {
      const t0 = performance.now();
      const f = await zentrelHost.invoke('read_file', { path: ${JSON.stringify(file)} });
      const bytes = Uint8Array.fromBase64(f.data_b64);
      const ms = performance.now() - t0;
      if (bytes.length !== ${SIZE}) throw new Error('wrong size ' + bytes.length);
      report({ ms });
    });`,
  });
  if (r.value.failed) throw new Error(r.value.failed);
  return r.value.ms;
}

// The same number of bytes fetched from a scheme into a bare web view, measured by its page.
function schemeGet() {
  const r = spawnSync(join(BUILD, 'bench_scheme_get'), [String(SIZE)], { encoding: 'utf8', timeout: 300000 });
  const [ms, size] = String(r.stdout).trim().split(':').map(Number);
  if (size !== SIZE) throw new Error('the scheme baseline failed: ' + r.stdout + r.stderr);
  return ms;
}

function bareStart() {
  return new Promise((resolve, reject) => {
    const t0 = Date.now();
    const child = spawn(BARE, [], { stdio: ['ignore', 'pipe', 'ignore'] });
    const timer = setTimeout(() => { child.kill('SIGKILL'); reject(new Error('bare view did not load')); }, 60000);
    child.stdout.on('data', (d) => {
      if (String(d).includes('ready')) { clearTimeout(timer); resolve(Date.now() - t0); }
    });
    child.on('exit', () => clearTimeout(timer));
  });
}

async function ourStart(home) {
  const t0 = Date.now();
  const r = await runHost({ home, script: `window.addEventListener('load', () => report({ ready: Date.now() }));` });
  return r.value.ready - t0;
}

const home = { path: mkdtempSync(join(tmpdir(), 'zentrel-bench-')) };
try {
  if (!existsSync(BARE)) throw new Error('build first: ' + BARE);
  if (!startupOnly) {
    const file = join(home.path, 'big.bin');
    writeFileSync(file, randomBytes(SIZE));
    const bridge = [], scheme = [];
    for (let i = 0; i < RUNS; i++) {
      scheme.push(schemeGet());
      bridge.push(await bridgeRead(home, file));
    }
    line('read_file 50 MB through the bridge vs the scheme', median(bridge), median(scheme), 1.5);
  }
  const ours = [], bare = [];
  for (let i = 0; i < STARTUP_RUNS; i++) {
    bare.push(await bareStart());
    ours.push(await ourStart(home));
  }
  line('start-up to a ready page vs a bare web view', median(ours), median(bare), 1.3);
} finally {
  rmSync(home.path, { recursive: true, force: true });
}
