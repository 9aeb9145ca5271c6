// The snip and the picture paste inside the desktop program. A test script (never part of the product's
// page) starts a snip, and records what "snip-copied" and a paste listener receive into files.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { readFileSync, existsSync } from 'node:fs';
import path from 'node:path';
import { desktopSession, run, clipboard, pictureRgb, screenRgb, cropRgb } from './snip-x11.mjs';

const WIDTH = 1280;
const HEIGHT = 800;
const session = desktopSession('zentrel-snip-', WIDTH, HEIGHT, () => TEST_SCRIPT);
const { dir, out, xdotool } = session;

const TEST_SCRIPT = `
(() => {
  const OUT = ${JSON.stringify(dir)};
  const save = (name, bytes) => zentrelHost.invoke('save_to_path', { path: OUT + '/' + name, dataB64: bytes.toBase64() });
  const text = (s) => new TextEncoder().encode(s);
  let pastes = 0;
  document.addEventListener('paste', async (event) => {
    const files = [...event.clipboardData.files];
    const bytes = files.length ? new Uint8Array(await files[0].arrayBuffer()) : new Uint8Array();
    pastes += 1;
    await save('paste-' + pastes + '.png', bytes);
    await save('paste-' + pastes + '.json', text(JSON.stringify(files.map((f) => ({ name: f.name, type: f.type })))));
  });
  zentrelHost.listen('snip-copied', ({ payload }) => save('snip-copied.json', text(JSON.stringify(payload))));
  window.addEventListener('load', async () => {
    const answer = await zentrelHost.invoke('start_region_snip').catch((e) => 'error: ' + e.message);
    await save('snip-answer.json', text(JSON.stringify(answer)));
  });
})();
`;

async function waitForFile(name, timeout = 30000) {
  const until = Date.now() + timeout;
  while (!existsSync(out(name))) {
    if (Date.now() > until) throw new Error(`${name} never came`);
    await new Promise((r) => setTimeout(r, 100));
  }
  await new Promise((r) => setTimeout(r, 100));  // written whole: the host saves by rename, but be patient
  return readFileSync(out(name));
}

async function waitForLog(pattern, timeout = 15000) {
  const log = path.join(dir, 'state', 'ZentrelMarkup', 'snip-log.txt');
  const until = Date.now() + timeout;
  while (!(existsSync(log) && pattern.test(readFileSync(log, 'utf8')))) {
    if (Date.now() > until) throw new Error(`no log line matching ${pattern}`);
    await new Promise((r) => setTimeout(r, 100));
  }
}

async function pasteInProgram() {
  const [id] = (await xdotool('search', '--sync', '--onlyvisible', '--name', 'Zentrel Markup')).toString().trim().split('\n');
  await xdotool('windowfocus', '--sync', id);
  await xdotool('key', 'ctrl+v');
}

test('start_region_snip in the program: the box goes to the clipboard and the page hears "snip-copied"', async () => {
  assert.equal(JSON.parse(await waitForFile('snip-answer.json')), null);
  await waitForLog(/overlay window/);
  const frozen = await screenRgb(session.env);  // the overlay at rest shows the frozen screen veiled
  await xdotool('mousemove', 40, 50, 'mousedown', 1, 'mousemove', 240, 150, 'mouseup', 1);
  assert.equal(JSON.parse(await waitForFile('snip-copied.json')), '');
  await waitForLog(/copied 200x100 from \(40,50\)\n {2}rs {2}\| overlay closed/);
  const png = await clipboard('image/png', session.env);
  const rgb = await pictureRgb(png, session.env);
  assert.equal(rgb.length, 200 * 100 * 3);
  // Undo the veil's darkening to compare with what the overlay showed: each channel was scaled by 140/255.
  const veiled = cropRgb(frozen, WIDTH, { left: 40, top: 50, right: 240, bottom: 150 });
  for (let i = 0; i < rgb.length; i++) assert.ok(Math.abs(Math.round((rgb[i] * 140) / 255) - veiled[i]) <= 1, `byte ${i}`);
});

test('a PNG on the clipboard reaches the page\'s paste listener as a file', async () => {
  // First the program's own snip, then a picture offered by another program.
  const own = await clipboard('image/png', session.env);
  await pasteInProgram();
  assert.ok((await waitForFile('paste-1.png')).equals(own));
  assert.deepEqual(JSON.parse(await waitForFile('paste-1.json')), [{ name: 'image.png', type: 'image/png' }]);

  const picture = await run('convert', ['-size', '31x17', 'gradient:red-blue', 'png:-'], session.env);
  const owner = spawn('xclip', ['-quiet', '-selection', 'clipboard', '-t', 'image/png'], { env: session.env, stdio: ['pipe', 'ignore', 'ignore'] });
  owner.stdin.end(picture);
  try {
    await new Promise((r) => setTimeout(r, 300));
    await pasteInProgram();
    assert.ok((await waitForFile('paste-2.png')).equals(picture));
  } finally {
    owner.kill();
  }
});
