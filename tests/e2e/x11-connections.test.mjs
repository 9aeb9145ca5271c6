// The tests of the X connections' own code that need a display, run under a private Xvfb.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import { startXvfb, BUILD, run } from './snip-x11.mjs';

let x;
before(async () => { x = await startXvfb(640, 480); });
after(() => x.stop());

test('errors on a connection of ours stay with it, whatever handler the process has', async () => {
  const out = String(await run(path.join(BUILD, 'capture_tests'), ['--gtest_filter=X11Display.*'], x.env));
  assert.match(out, /\[  PASSED  \] 1 test/);
});
