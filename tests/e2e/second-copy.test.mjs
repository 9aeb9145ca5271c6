// A second start of the program hands its file to the running copy and ends at once, without a
// display; a connection from another user is refused.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { writeFileSync, readFileSync, existsSync, mkdirSync, mkdtempSync } from 'node:fs';
import { join } from 'node:path';
import { spawnSync } from 'node:child_process';
import { tempHome, runHost, PROGRAM } from './host-harness.mjs';

const home = tempHome();

// The page listens from document start, reports ready, then reports the first three files it is
// handed. (The page's own start-up listens for them too, so a listener that came later would miss
// the files the host held until the page's first listen.)
const script = (ready) => `
(async () => {
  const got = [];
  zentrelHost.listen('open-file', ({ payload }) => {
    got.push({ name: payload.name, path: payload.path, text: atob(payload.data_b64) });
    if (got.length === 3) report(got);
  });
  await zentrelHost.invoke('save_to_path', { path: ${JSON.stringify(ready)}, dataB64: btoa('1') });
})().catch((e) => report({ failed: String(e) }));
`;

async function until(check, what) {
  for (let i = 0; i < 600; i++) {
    if (check()) return;
    await new Promise((r) => setTimeout(r, 100));
  }
  throw new Error('waited in vain for ' + what);
}

// The hand-over message as the program writes it: magic, count, then length-prefixed texts.
function handOverBytes(texts) {
  const parts = [Buffer.from('ZMH1'), u32(texts.length)];
  for (const t of texts) parts.push(u32(Buffer.byteLength(t)), Buffer.from(t));
  return Buffer.concat(parts);
}
const u32 = (n) => { const b = Buffer.alloc(4); b.writeUInt32LE(n); return b; };

// Connects as the user "nobody" and sends a well-formed hand-over naming `file`. Python, since
// node pads abstract socket names.
function sendAsStranger(name, file) {
  const code = `import socket, sys, base64
s = socket.socket(socket.AF_UNIX)
s.connect(b"\\0" + sys.argv[1].encode())
try:
    s.sendall(base64.b64decode(sys.argv[2]))
except OSError:
    pass  # the program may hang up first: that is the refusal
s.close()`;
  const r = spawnSync('/usr/bin/python3', ['-c', code, name, handOverBytes(['prog', file, '/']).toString('base64')],
    { uid: 65534, gid: 65534, timeout: 10000 });
  assert.equal(r.status, 0, String(r.stderr));
}

for (const runtimeDir of [false, true]) {
  test(`second starts hand over absolute and relative paths (${runtimeDir ? 'runtime folder' : 'abstract'} socket)`,
    { timeout: 180000 }, async () => {
      const dir = mkdtempSync(join(home.path, 'case-'));
      const env = { HOME: dir };
      if (runtimeDir) {
        env.XDG_RUNTIME_DIR = join(dir, 'run');
        mkdirSync(env.XDG_RUNTIME_DIR, { mode: 0o700 });
      }
      const ready = join(dir, 'ready');
      const absolute = join(dir, 'a.pdf');
      writeFileSync(absolute, 'A');
      // The running copy's folder is home.path; a decoy there shows a path judged against the wrong folder.
      mkdirSync(join(dir, 'work', 'sub'), { recursive: true });
      writeFileSync(join(dir, 'work', 'sub', 'b.zentrel'), 'B');
      mkdirSync(join(home.path, 'sub'), { recursive: true });
      writeFileSync(join(home.path, 'sub', 'b.zentrel'), 'decoy');
      const stranger = join(dir, 'stranger.pdf');
      writeFileSync(stranger, 'S');
      const late = join(dir, 'late.pdf');
      writeFileSync(late, 'L');

      const running = runHost({ home, env, script: script(ready) });
      await until(() => existsSync(ready), 'the page');

      const secondEnv = { ...process.env, ...env };
      delete secondEnv.DISPLAY;
      for (const k of ['XDG_STATE_HOME', 'XDG_DATA_HOME', 'XDG_CACHE_HOME', 'XDG_CONFIG_HOME']) delete secondEnv[k];
      if (!runtimeDir) delete secondEnv.XDG_RUNTIME_DIR;
      const second = (arg, cwd) => {
        const r = spawnSync(PROGRAM, [arg], { env: secondEnv, cwd, timeout: 10000 });
        assert.equal(r.status, 0, `second copy: ${r.status} ${r.stderr}`);
      };

      // Two files at once: both arrive, in order.
      second(absolute, dir);
      second(join('sub', 'b.zentrel'), join(dir, 'work'));
      const log = join(dir, '.local', 'state', 'ZentrelMarkup', 'snip-log.txt');
      const address = /=== single copy: (\S+)/.exec(readFileSync(log, 'utf8'))[1];
      if (!runtimeDir) {
        assert.match(address, /^@/);
        sendAsStranger(address.slice(1), stranger);
        await until(() => readFileSync(log, 'utf8').includes('refused a connection from another user'), 'the refusal');
      } else {
        assert.equal(address.startsWith(env.XDG_RUNTIME_DIR + '/'), true, address);
      }
      second(late, dir);

      const r = await running;
      assert.deepEqual(r.value, [
        { name: 'a.pdf', path: absolute, text: 'A' },
        { name: 'b.zentrel', path: join(dir, 'work', 'sub', 'b.zentrel'), text: 'B' },
        { name: 'late.pdf', path: late, text: 'L' },
      ]);
    });
}
