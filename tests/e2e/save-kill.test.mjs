// A few kills of the desktop program during saves: the project stays whole, old or new, and no
// temporary outlives the next save. bench/save-kill.mjs runs the full trial.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { tempHome } from './host-harness.mjs';
import { killTrials } from './save-kill-trial.mjs';

const home = tempHome();

test('a save killed at any moment leaves the project whole', { timeout: 600000 }, async () => {
  const counts = await killTrials({ home: home.path, trials: 4, size: 8 << 20, maxDelayMs: 150 });
  assert.equal(counts.corrupt, 0, JSON.stringify(counts));
  assert.equal(counts.whole, 4);
  assert.equal(counts.outlivedNextSave, 0, JSON.stringify(counts));
});
