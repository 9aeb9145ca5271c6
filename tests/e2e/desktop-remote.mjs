// The real program on a private Xvfb screen, driven from a test: the test writes a command call into a
// file, a test script in the page (never part of the product's page) makes the call and writes the answer
// back; the host events named at start are written down as they arrive. So a test can act on the screen
// (xdotool, other programs) while calls are in flight.
import { spawn } from 'node:child_process';
import { mkdtempSync, writeFileSync, readFileSync, existsSync, renameSync, rmSync, readdirSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { startXvfb, run, pictureRgb, BUILD } from './snip-x11.mjs';

const pageScript = (dir, events, extra) => `
(() => {
  const DIR = ${JSON.stringify(dir)};
  const save = (name, text) => zentrelHost.invoke('save_to_path', { path: DIR + '/' + name, dataB64: new TextEncoder().encode(text).toBase64() });
  let heard = 0;
  for (const name of ${JSON.stringify(events)}) {
    zentrelHost.listen(name, ({ payload }) => save('event-' + String(heard++).padStart(4, '0') + '.json', JSON.stringify({ name, payload })));
  }
  let next = 0;
  async function answer(i, calls) {
    const out = [];
    for (const call of calls) {
      try {
        const value = await call;
        out.push(value instanceof Uint8Array ? { bytes: value.toBase64() } : { value });
      } catch (e) {
        out.push({ error: e.message });
      }
    }
    await save('answer-' + i + '.json', JSON.stringify(out));
  }
  async function poll() {
    const file = DIR + '/call-' + next + '.json';
    if (await zentrelHost.invoke('path_exists', { path: file })) {
      const read = await zentrelHost.invoke('read_file', { path: file });
      const call = JSON.parse(new TextDecoder().decode(Uint8Array.fromBase64(read.data_b64)));
      const calls = [];
      for (let k = 0; k < call.times; k++) calls.push(zentrelHost.invoke(call.cmd, call.args));  // back to back
      answer(next++, calls);
    }
    setTimeout(poll, 30);
  }
  window.addEventListener('load', () => { save('ready.json', 'true'); poll(); });
})();
${extra}
`;

async function waitFor(check, what, timeout = 30000) {
  const until = Date.now() + timeout;
  for (;;) {
    const value = check();
    if (value !== undefined) return value;
    if (Date.now() > until) throw new Error(`${what} never came`);
    await new Promise((r) => setTimeout(r, 50));
  }
}

// The page's listeners look these up by name when an event comes.
const STANDING_ASIDE = `
window.addEventListener('load', () => { window.startSnip = () => {}; window.onGrabReady = () => {}; });`;

export class DesktopProgram {
  // `before(program)` runs once the screen exists and before the program starts (to take keys first, say);
  // `script` is more page script (or a function of the program's folder giving it), run after the remote
  // control's. `pageSnips` false: the page's own answers to the snip key and to a finished window grab
  // stand aside, so that the test meets the host's events and takes the grab itself.
  static async start({ width = 1920, height = 1080, events = [], before, script = '', pageSnips = true } = {}) {
    const p = new DesktopProgram();
    p.dir = mkdtempSync(path.join(tmpdir(), 'zentrel-remote-'));
    p.screen = await startXvfb(width, height);
    p.env = p.screen.env;
    p.helpers = [];
    p.calls = 0;
    if (before) await before(p);
    const extra = (typeof script === 'function' ? script(p.dir) : script) + (pageSnips ? '' : STANDING_ASIDE);
    writeFileSync(path.join(p.dir, 'script.js'), pageScript(p.dir, events, extra));
    p.program = spawn(path.join(BUILD, 'zentrel_markup'), [], {
      env: {
        ...p.env, HOME: p.dir, XDG_STATE_HOME: path.join(p.dir, 'state'), XDG_DATA_HOME: path.join(p.dir, 'data'),
        XDG_CACHE_HOME: path.join(p.dir, 'cache'), ZENTREL_TEST_SCRIPT: path.join(p.dir, 'script.js'),
        WEBKIT_DISABLE_DMABUF_RENDERER: '1',
      },
      cwd: p.dir,
      stdio: 'ignore',
    });
    await waitFor(() => (existsSync(path.join(p.dir, 'ready.json')) ? true : undefined), 'the page', 60000);
    return p;
  }

  // Starts the call and answers a promise of what the page received: {value}, {bytes} (a Buffer) or {error}.
  call(cmd, args = {}) {
    return this.callTogether(1, cmd, args).then((answers) => answers[0]);
  }

  // The same call made `times` times back to back by the page; answers the list of what each received.
  callTogether(times, cmd, args = {}) {
    const i = this.calls++;
    const file = path.join(this.dir, `call-${i}.json`);
    writeFileSync(`${file}.tmp`, JSON.stringify({ cmd, args, times }));
    renameSync(`${file}.tmp`, file);
    const out = path.join(this.dir, `answer-${i}.json`);
    return waitFor(() => (existsSync(out) ? JSON.parse(readFileSync(out, 'utf8')) : undefined), `the answer to ${cmd}`, 60000)
      .then((answers) => answers.map((a) => (a.bytes !== undefined ? { bytes: Buffer.from(a.bytes, 'base64') } : a)));
  }

  // Every host event heard so far, in order.
  events() {
    return readdirSync(this.dir).filter((f) => /^event-\d+\.json$/.test(f)).sort()
      .map((f) => JSON.parse(readFileSync(path.join(this.dir, f), 'utf8')));
  }

  waitForEvent(name, count = 1, timeout = 30000) {
    return waitFor(() => {
      const heard = this.events().filter((e) => e.name === name);
      return heard.length >= count ? heard[count - 1] : undefined;
    }, `event ${name} #${count}`, timeout);
  }

  log() {
    const file = path.join(this.dir, 'state', 'ZentrelMarkup', 'snip-log.txt');
    return existsSync(file) ? readFileSync(file, 'utf8') : '';
  }

  xdotool(...args) {
    return run('xdotool', args.map(String), this.env);
  }

  // Starts the test fixture program; resolves with it once it printed a line matching `ready`.
  fixture(args, ready) {
    const child = spawn(path.join(BUILD, 'x11_fixture'), args.map(String), { env: this.env, stdio: ['pipe', 'pipe', 'inherit'] });
    this.helpers.push(child);
    return new Promise((resolve, reject) => {
      let out = '';
      child.stdout.on('data', (d) => {
        out += d;
        const m = out.match(ready);
        if (m) resolve({ child, match: m });
      });
      child.on('exit', (code) => reject(new Error(`x11_fixture ${args.join(' ')} ended with ${code}`)));
    });
  }

  stop() {
    for (const h of this.helpers) h.kill();
    this.program?.kill();
    this.screen?.stop();
    rmSync(this.dir, { recursive: true, force: true });
  }
}

export { waitFor };

// Width and height of a PNG, from its header.
export const pngSize = (png) => [png.readUInt32BE(16), png.readUInt32BE(20)];

// The colour at (x, y) of a PNG, read by ImageMagick.
export async function pngColourAt(png, x, y, env) {
  const [w] = pngSize(png);
  const rgb = await pictureRgb(png, env);
  const at = (y * w + x) * 3;
  return [rgb[at], rgb[at + 1], rgb[at + 2]];
}
