// On X11 clipboard data lives in the program that offers it: when the program ends, a clipboard manager
// that runs is asked to keep the snipped picture.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import { spawn } from 'node:child_process';
import { startXvfb, BUILD, run, clipboard, SnipDriver } from './snip-x11.mjs';

let screen;
before(async () => { screen = await startXvfb(640, 480); });
after(() => screen.stop());

test('the snipped picture stays on the clipboard after the program ends, where a clipboard manager runs', { timeout: 60000 }, async () => {
  const manager = spawn(path.join(BUILD, 'clipboard_manager'), [], { env: screen.env, stdio: ['ignore', 'pipe', 'inherit'] });
  let said = '';
  const waiting = [];
  manager.stdout.on('data', (d) => {
    said += d;
    for (const check of waiting.splice(0)) check();
  });
  const heard = (pattern) => new Promise((resolve) => {
    const check = () => (pattern.test(said) ? resolve() : waiting.push(check));
    check();
  });
  try {
    await heard(/ready/);
    const driver = new SnipDriver(screen.env);
    const start = await driver.openOverlay();
    await run('xdotool', ['mousemove', '100', '100', 'mousedown', '1', 'mousemove', '220', '180', 'mouseup', '1'], screen.env);
    await driver.waitFor(/overlay closed/, { from: start });
    const ours = await clipboard('image/png', screen.env);
    const ended = new Promise((resolve) => driver.child.on('exit', resolve));
    driver.child.stdin.end();
    await ended;
    await heard(/saved \d+/);
    const kept = await clipboard('image/png', screen.env);
    assert.ok(kept.equals(ours), 'the manager holds the same PNG');
    assert.equal(kept.readUInt32BE(16), 120);
    assert.equal(kept.readUInt32BE(20), 80);
  } finally {
    manager.kill();
  }
});
