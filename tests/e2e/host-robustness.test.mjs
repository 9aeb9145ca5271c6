// Bad input never ends the program: thousands of random and malformed calls to every command each
// get an English error (or an answer), and the program still answers afterwards.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { tempHome, runHost } from './host-harness.mjs';

const home = tempHome();

test('malformed arguments get error texts and the program keeps answering', { timeout: 240000 }, async () => {
  const r = await runHost({
    home,
    timeoutMs: 200000,
    script: `afterLoad(async () => {
      const commands = ['read_file', 'path_exists', 'list_dir', 'take_startup_file', 'snip_log_path', 'save_to_path',
        'save_as', 'pick_file', 'set_grab_hotkey', 'grab_key_state', 'grab_problem',
        'snip_note', 'no_such_command', '', 'READ_FILE'];
      let seed = 12345;
      const rnd = (n) => { seed = (seed * 1103515245 + 12345) % 2147483648; return seed % n; };
      const junkText = () => ['', 'x', '../../', '\\u0000', 'ΩΣ', '%00', 'a'.repeat(rnd(3000)), '====', 'Zg=', '/', '/proc/self/mem'][rnd(11)];
      const junkValue = (depth = 0) => {
        switch (rnd(depth > 2 ? 6 : 9)) {
          case 0: return null;
          case 1: return rnd(2) === 0;
          case 2: return rnd(1e9) - 5e8;
          case 3: return 1e308 * (rnd(2) ? 1 : -1);
          case 4: return junkText();
          case 5: return undefined;
          case 6: return [junkValue(depth + 1), junkValue(depth + 1)];
          case 7: return { path: junkValue(depth + 1), dataB64: junkValue(depth + 1) };
          default: return { [junkText()]: junkValue(depth + 1) };
        }
      };
      const keys = ['path', 'dataB64', 'data_b64', 'defaultName', 'filterName', 'extensions', 'spec', 'line'];
      const junkArgs = () => {
        if (rnd(5) === 0) return junkValue();
        const args = {};
        for (let i = rnd(4); i > 0; i--) args[keys[rnd(keys.length)]] = junkValue();
        return args;
      };
      // Commands that open dialogs would wait for a person; their arguments are always malformed
      // here, so they answer before anything opens. (pick_folder and open_help take no arguments,
      // so nothing about them can be malformed: they are left out.)
      const interactive = new Set(['save_as', 'pick_file']);
      let calls = 0, errors = 0, answers = 0;
      const bad = [];
      for (let round = 0; round < 100; round++) {
        const batch = [];
        for (let i = 0; i < 30; i++) {
          const cmd = commands[rnd(commands.length)];
          let args = junkArgs();
          if (interactive.has(cmd)) args = { defaultName: 5, filterName: 5, extensions: 5, dataB64: 5 };
          calls++;
          batch.push(zentrelHost.invoke(cmd, args).then(() => { answers++; }, (e) => {
            errors++;
            if (!(e instanceof Error) || typeof e.message !== 'string' || !/^[A-Z]/.test(e.message)) bad.push(String(e && e.message));
          }));
        }
        await Promise.all(batch);
      }
      const still = await zentrelHost.invoke('path_exists', { path: '/' });
      report({ calls, errors, answers, bad: bad.slice(0, 5), still });
    });`,
  });
  const v = r.value;
  assert.equal(v.calls, 3000);
  assert.equal(v.errors + v.answers, v.calls, 'every call settled');
  assert.ok(v.errors > 1000);
  assert.deepEqual(v.bad, []);
  assert.equal(v.still, false);
  assert.equal(r.exit.code, 0);
});
