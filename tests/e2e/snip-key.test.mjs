// The global snip key in the real program on its own X screen: grabbed on the root window, heard from
// anywhere, and replaced by a fallback when another program holds it first.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { DesktopProgram } from './desktop-remote.mjs';

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const pressed = (p) => p.events().filter((e) => e.name === 'snip-hotkey').length;

test('with the key free, Ctrl+Alt+C is in force and every press (not release) reaches the page once', { timeout: 120000 }, async () => {
  // The page writes down each Ctrl+Shift+S it receives (its own Save As key).
  const p = await DesktopProgram.start({ pageSnips: false,
    events: ['snip-hotkey'],
    script: (dir) => `let pageKeys = 0;
      document.addEventListener('keydown', (e) => {
        if (e.ctrlKey && e.shiftKey && e.code === 'KeyS') zentrelHost.invoke('save_to_path', { path: ${JSON.stringify(`${dir}/page-keys`)}, dataB64: btoa(String(++pageKeys)) });
      });`,
  });
  const pageKeys = () => (existsSync(path.join(p.dir, 'page-keys')) ? Number(readFileSync(path.join(p.dir, 'page-keys'), 'utf8')) : 0);
  try {
    assert.deepEqual(await p.call('grab_key_state'), { value: { active: 'ctrl+alt+c', problem: '' } });
    assert.deepEqual(await p.call('grab_problem'), { value: null });
    assert.match(p.log(), /=== snip key: active 'ctrl\+alt\+c' ok\n/);

    await p.xdotool('key', 'ctrl+alt+c');
    const event = await p.waitForEvent('snip-hotkey');
    assert.equal(event.payload, null);
    // Held down with the keyboard repeating: still one press. Caps Lock on: still the key.
    await p.xdotool('keydown', 'ctrl+alt+c');
    await sleep(1200);
    await p.xdotool('keyup', 'ctrl+alt+c');
    await p.xdotool('key', 'Caps_Lock', 'ctrl+alt+c', 'Caps_Lock');
    await p.waitForEvent('snip-hotkey', 3);
    await sleep(500);
    assert.equal(pressed(p), 3);
    assert.equal(p.log().match(/ {2}rs {2}\| snip key pressed\n/g).length, 3);

    // Another key, asked in capitals; the old one stops working.
    assert.deepEqual(await p.call('set_grab_hotkey', { spec: 'CTRL+SHIFT+S' }), { value: { active: 'ctrl+shift+s', problem: '' } });
    assert.match(p.log(), / {2}rs {2}\| key asked 'CTRL\+SHIFT\+S' -> active 'ctrl\+shift\+s' ok\n/);
    // Pressed in the program's own window: the snip starts and the page never sees its Save As key.
    const program = (await p.xdotool('search', '--name', '^Zentrel Markup$')).toString().trim().split('\n')[0];
    await p.xdotool('windowfocus', '--sync', program);
    await p.xdotool('key', 'ctrl+alt+c');
    await p.xdotool('key', 'ctrl+shift+s');
    await p.waitForEvent('snip-hotkey', 4);
    await sleep(500);
    assert.equal(pressed(p), 4, 'only the new key snips');
    assert.equal(pageKeys(), 0);

    // The empty spec turns the key off: the same press now reaches the page, and snips nothing.
    assert.deepEqual(await p.call('set_grab_hotkey', { spec: '' }), { value: { active: '', problem: '' } });
    await p.xdotool('key', 'ctrl+shift+s');
    await sleep(700);
    assert.equal(pressed(p), 4);
    assert.equal(pageKeys(), 1);
  } finally {
    p.stop();
  }
});

test('a key held by another program gives way to the first free fallback, and the problem says why', { timeout: 120000 }, async () => {
  const p = await DesktopProgram.start({ pageSnips: false,
    events: ['snip-hotkey'],
    before: (program) => program.fixture(['hold', 'ctrl+alt+c', 'f9'], /held/),
  });
  try {
    const problem = 'Ctrl+Alt+C is already being used by another program, so Ctrl+Space is snipping instead. Pick a different one here if you would rather.';
    assert.deepEqual(await p.call('grab_key_state'), { value: { active: 'ctrl+space', problem } });
    assert.deepEqual(await p.call('grab_problem'), { value: problem });
    assert.ok(p.log().includes(`=== snip key: active 'ctrl+space' ${problem}\n`), p.log());
    await p.xdotool('key', 'ctrl+space');
    await p.waitForEvent('snip-hotkey');

    const f9 = await p.call('set_grab_hotkey', { spec: 'f9' });
    assert.deepEqual(f9.value, {
      active: 'ctrl+space',
      problem: 'That key is already being used by another program, so Ctrl+Space is snipping instead. Pick a different one here if you would rather.',
    });
  } finally {
    p.stop();
  }
});
