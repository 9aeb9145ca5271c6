// The start-up record of the monitor layout comes from the same enumeration as the snip's capture:
// physical positions and sizes, and each monitor's output name.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { startXvfb, run } from './snip-x11.mjs';
import { tempHome, runHost } from './host-harness.mjs';

const home = tempHome();
let screen;
before(async () => {
  screen = await startXvfb(1280, 800);
  await run('xrandr', ['--setmonitor', 'left', '800/200x600/150+0+0', 'screen'], screen.env);
  await run('xrandr', ['--setmonitor', 'right', '480/120x800/200+800+0', 'none'], screen.env);
});
after(() => screen?.stop());

test('the log lists every monitor in physical pixels with its name', async () => {
  const r = await runHost({ home, env: { DISPLAY: screen.env.DISPLAY }, script: 'afterLoad(async () => report(1));' });
  assert.equal(r.value, 1);
  const log = readFileSync(join(home.path, '.local', 'state', 'ZentrelMarkup', 'snip-log.txt'), 'utf8');
  const lines = log.split('\n');
  const at = lines.indexOf('=== monitors: 2');
  assert.ok(at >= 0, log);
  assert.deepEqual(lines.slice(at + 1, at + 3), [
    '  mon | 800x600 at (0,0) scale 1 \u2014 left',
    '  mon | 480x800 at (800,0) scale 1 \u2014 right',
  ]);
});
