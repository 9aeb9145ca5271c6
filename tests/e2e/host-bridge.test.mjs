// The page in the real program: its policy, the host's script object, command round trips,
// the start-up file, saves and host events.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { writeFileSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { randomBytes, createHash } from 'node:crypto';
import { spawnSync } from 'node:child_process';
import { tempHome, runHost, PROGRAM } from './host-harness.mjs';
import { makePdf } from '../page/pdf-fixture.mjs';

const home = tempHome();

test('the page loads under its policy; an inline script without a hash does not run', { timeout: 120000 }, async () => {
  const r = await runHost({
    home,
    script: `afterLoad(async () => {
      const before = testLog.violations.slice();
      const s = document.createElement('script');
      s.textContent = 'window.inlineRan = true';
      document.body.appendChild(s);
      let evalRan = false;
      try { eval('evalRan = true'); } catch {}
      location.href = 'https://example.com/';
      await new Promise((r) => setTimeout(r, 300));
      let replaced = true;
      try { window.zentrelHost = null; } catch {}
      replaced = window.zentrelHost === null;
      report({ before, after: testLog.violations, inlineRan: window.inlineRan === true, evalRan,
        href: location.href, frozen: Object.isFrozen(zentrelHost), replaced, version: zentrelHost.version });
    });`,
  });
  assert.deepEqual(r.value.before, [], 'no policy violation while the page loads');
  assert.equal(r.value.inlineRan, false);
  assert.equal(r.value.evalRan, false);
  assert.ok(r.value.after.some((v) => v.startsWith('script-src')), 'the blocked inline script is reported');
  assert.equal(r.value.href, 'zentrel://app/index.html', 'navigation away is refused');
  assert.equal(r.value.frozen, true);
  assert.equal(r.value.replaced, false);
  assert.equal(r.value.version, '2.9.2');
  assert.deepEqual(r.log.errors, []);
  assert.equal(r.exit.code, 0);
});

test('the page\'s font lists reach the faces their ends would reach, also where named families are missing', { timeout: 120000 }, async () => {
  const r = await runHost({
    home,
    script: `afterLoad(async () => {
      const ctx = document.createElement('canvas').getContext('2d');
      const width = (font) => { ctx.font = font; return ctx.measureText('Hamburgefonstiv 0123 WQ').width; };
      const frame = getComputedStyle(document.body).fontFamily;
      const out = {};
      for (const [name, list, end] of [['frame', frame, 'system-ui'], ['drawing', 'Aptos, "Segoe UI", sans-serif', 'sans-serif']]) {
        out[name] = ['30px', '600 30px', 'italic 700 30px'].map((f) => [width(f + ' ' + list), width(f + ' ' + end)]);
      }
      out.serif = [width('30px serif'), width('30px sans-serif')];
      report(out);
    });`,
  });
  for (const name of ['frame', 'drawing']) {
    for (const [ours, end] of r.value[name]) assert.equal(ours, end, name);
  }
  assert.notEqual(r.value.serif[0], r.value.serif[1], 'the measure tells faces apart');
});

test('read_file, take_startup_file and save_to_path carry exact bytes; errors arrive as Error texts', { timeout: 120000 }, async () => {
  const bytes = randomBytes(700000);  // large enough to travel through the scheme
  const fixture = join(home.path, 'Plän Ωmega №1.pdf');
  writeFileSync(fixture, bytes);
  const saved = join(home.path, 'saved.bin');
  const r = await runHost({
    home,
    args: [fixture, join(home.path, 'ignored.pdf')],
    script: `
    // Asked before the page's own scripts can take it.
    const startup = [zentrelHost.invoke('take_startup_file'), zentrelHost.invoke('take_startup_file')];
    afterLoad(async () => {
      const [first, second] = await Promise.all(startup);
      const read = await zentrelHost.invoke('read_file', { path: ${JSON.stringify(fixture)} });
      const back = Uint8Array.fromBase64(read.data_b64);
      const savedPath = await zentrelHost.invoke('save_to_path', { path: ${JSON.stringify(saved)}, dataB64: back.toBase64() });
      let error;
      try { await zentrelHost.invoke('read_file', { path: '/no/such/file' }); } catch (e) { error = { isError: e instanceof Error, message: e.message }; }
      let unknown;
      try { await zentrelHost.invoke('grab_window_later', {}); } catch (e) { unknown = e.message; }
      report({ first: first && { name: first.name, path: first.path, same: first.data_b64 === read.data_b64 },
        second, keys: Object.keys(read), name: read.name, size: back.length, savedPath, error, unknown });
    });`,
  });
  const v = r.value;
  assert.deepEqual(v.first, { name: 'Plän Ωmega №1.pdf', path: fixture, same: true });
  assert.equal(v.second, null);
  assert.deepEqual(v.keys, ['name', 'path', 'data_b64']);
  assert.equal(v.size, bytes.length);
  assert.equal(v.savedPath, saved);
  assert.ok(readFileSync(saved).equals(bytes), 'the saved file holds exactly the bytes read');
  assert.deepEqual(v.error, { isError: true, message: 'Could not read /no/such/file: No such file or directory (os error 2)' });
  assert.equal(v.unknown, 'Unknown command grab_window_later.');
});

test('read_file answers whole files of every length, however the transfer splits them', { timeout: 120000 }, async () => {
  const sizes = [0, 1, 2, 3, 4, 5, 3 * 1024 * 1024 + 1, 3 * 1024 * 1024 + 2, 5 * 1024 * 1024];
  const files = sizes.map((size, i) => {
    const path = join(home.path, `sized-${i}.bin`);
    const bytes = randomBytes(size);
    writeFileSync(path, bytes);
    return { path, sha: createHash('sha256').update(bytes).digest('hex') };
  });
  const r = await runHost({
    home,
    script: `afterLoad(async () => {
      const out = [];
      for (const path of ${JSON.stringify(files.map((f) => f.path))}) {
        const read = await zentrelHost.invoke('read_file', { path });
        const bytes = Uint8Array.fromBase64(read.data_b64);
        const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', bytes));
        out.push(Array.from(digest, (b) => b.toString(16).padStart(2, '0')).join(''));
      }
      report(out);
    });`,
  });
  assert.deepEqual(r.value, files.map((f) => f.sha));
});

test('a PDF opens in the program: the PDF reader loads on demand from its own files, under the policy', { timeout: 120000 }, async () => {
  const pdf = Buffer.from(makePdf([{ w: 300, h: 200, rgb: [0, 0, 1] }])).toString('base64');
  const r = await runHost({
    home,
    script: `afterLoad(async () => {
      const atStart = typeof pdfjsLib;
      await loadFileObj(new File([Uint8Array.fromBase64('${pdf}')], 'plan.pdf', { type: 'application/pdf' }));
      report({ atStart, doc: state.doc && [state.doc.kind, state.docW, state.docH], violations: testLog.violations });
    });`,
  });
  assert.equal(r.value.atStart, 'undefined', 'not loaded at start-up');
  assert.deepEqual(r.value.doc, ['pdf', 600, 400]);
  assert.deepEqual(r.value.violations, []);
  assert.deepEqual(r.log.errors, []);
});

test('a close request reaches the page as a host event, and the page may refuse it', { timeout: 120000 }, async () => {
  // The page's own close guard is the listener: with unsaved work it refuses the close and asks.
  const r = await runHost({
    home,
    script: `afterLoad(async () => {
      const events = [];
      const stopListening = zentrelHost.listen('open-file', (e) => events.push(e));
      stopListening();
      setDirty(true);
      await zentrelHost.window.close();
      await new Promise((r) => setTimeout(r, 500));
      report({ asked: $('askTitle').textContent, events });
    });`,
  });
  assert.equal(r.value.asked, 'Save before closing?', 'the window stayed open and the page asked');
  assert.deepEqual(r.value.events, []);
  assert.equal(r.exit.code, 0);
});

test('without a display the program says it failed to start and ends with an error status', { timeout: 30000 }, () => {
  const env = { ...process.env, HOME: home.path };
  delete env.DISPLAY;
  delete env.WAYLAND_DISPLAY;
  const r = spawnSync(PROGRAM, [], { env, encoding: 'utf8', timeout: 20000 });
  assert.notEqual(r.status, 0);
  assert.match(r.stderr, /^Zentrel Markup failed to start: /);
});
