// Reliability trial of the desktop save: 50 kills (SIGKILL) of the real program at random moments
// while it saves a 50 MB project over and over. Target: 0 corrupt or truncated projects (each holds
// the old or the new bytes whole) and no temporary file that the next save does not clean up.
// `node bench/save-kill.mjs [trials] [megabytes]`. Needs a display; without one it runs itself under
// xvfb-run.
import { spawnSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { killTrials } from '../tests/e2e/save-kill-trial.mjs';

const here = fileURLToPath(import.meta.url);
if (!process.env.DISPLAY) {
  const r = spawnSync('xvfb-run', ['-a', '-s', '-screen 0 1920x1080x24 -noreset', process.execPath, here, ...process.argv.slice(2)], { stdio: 'inherit' });
  process.exit(r.status ?? 1);
}

const trials = Number(process.argv[2] || 50);
const megabytes = Number(process.argv[3] || 50);
const home = mkdtempSync(join(tmpdir(), 'zentrel-save-kill-'));
try {
  const c = await killTrials({ home, trials, size: megabytes << 20, maxDelayMs: 400 });
  console.log(`${c.trials} kills during saves of a ${megabytes} MB project, each up to 0.4 s after the host began writing`);
  console.log(`projects whole: ${c.whole} (${c.whole - c.newer} old bytes, ${c.newer} new); corrupt or truncated: ${c.corrupt}`);
  console.log(`temporaries left right after a kill: ${c.leftByKill}; still there after the next save: ${c.outlivedNextSave}`);
  const met = c.corrupt === 0 && c.outlivedNextSave === 0;
  console.log(`target 0 corrupt and 0 stray temporaries: ${met ? 'met' : 'MISSED'}`);
  process.exitCode = met ? 0 : 1;
} finally {
  rmSync(home, { recursive: true, force: true });
}
