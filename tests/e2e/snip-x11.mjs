// A private Xvfb screen and the snip driver for the snip end-to-end tests. Each test file gets its own
// display, started with -noreset so that monitors set with xrandr survive clients coming and going.
import { spawn, execFile } from 'node:child_process';
import { before, after } from 'node:test';
import { mkdtempSync, writeFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { fileURLToPath } from 'node:url';
import path from 'node:path';

const ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
export const BUILD = process.env.ZENTREL_BUILD || path.join(ROOT, 'build');

export async function startXvfb(width, height) {
  const server = spawn('Xvfb', ['-displayfd', '3', '-noreset', '-nolisten', 'tcp', '-screen', '0', `${width}x${height}x24`],
    { stdio: ['ignore', 'ignore', 'ignore', 'pipe'] });
  const number = await new Promise((resolve, reject) => {
    let text = '';
    server.stdio[3].on('data', (d) => {
      text += d;
      if (text.includes('\n')) resolve(text.trim());
    });
    server.on('exit', (code) => reject(new Error(`Xvfb ended with ${code}`)));
  });
  return {
    env: { ...process.env, DISPLAY: `:${number}` },
    stop: () => server.kill(),
  };
}

// The desktop program on the screen, with its home, data and state in `dir` and `script` run in
// its page at document start.
export function startProgram(screen, dir, script) {
  const scriptPath = path.join(dir, 'test-script.js');
  writeFileSync(scriptPath, script);
  return spawn(path.join(BUILD, 'zentrel_markup'), [], {
    env: {
      ...screen.env, HOME: dir, XDG_STATE_HOME: path.join(dir, 'state'), XDG_DATA_HOME: path.join(dir, 'data'),
      XDG_CACHE_HOME: path.join(dir, 'cache'), ZENTREL_TEST_SCRIPT: scriptPath, WEBKIT_DISABLE_DMABUF_RENDERER: '1',
    },
    stdio: 'ignore',
  });
}

// One desktop program for the tests of a file: a fresh folder (`dir`: its home, data and state),
// a private screen (`env` once started) and the program running the text `script()` gives in its
// page; all stopped and removed when the file's tests are done.
export function desktopSession(prefix, width, height, script) {
  const s = { dir: mkdtempSync(path.join(tmpdir(), prefix)), env: null, screen: null, program: null };
  s.out = (name) => path.join(s.dir, name);
  s.xdotool = (...args) => run('xdotool', args.map(String), s.env);
  before(async () => {
    s.screen = await startXvfb(width, height);
    s.env = s.screen.env;
    s.program = startProgram(s.screen, s.dir, script());
  });
  after(() => {
    s.program?.kill();
    s.screen?.stop();
    rmSync(s.dir, { recursive: true, force: true });
  });
  return s;
}

// Runs a program to its end; resolves with its output as a Buffer, rejects on a non-zero status.
export function run(command, args, env, { input, timeout = 20000 } = {}) {
  return new Promise((resolve, reject) => {
    const child = execFile(command, args, { env, encoding: 'buffer', maxBuffer: 1 << 28, timeout },
      (error, stdout, stderr) => (error ? reject(new Error(`${command} failed: ${error.code ?? error.signal} ${stderr}`)) : resolve(stdout)));
    if (input !== undefined) child.stdin.end(input);
  });
}

// The screen (or a picture file given as bytes) as raw 8-bit RGB, through ImageMagick.
export const screenRgb = (env) => run('import', ['-window', 'root', '-depth', '8', 'rgb:-'], env);
export const pictureRgb = (bytes, env) => run('convert', ['-', '-depth', '8', 'rgb:-'], env, { input: bytes });
export const clipboard = (type, env) => run('xclip', ['-selection', 'clipboard', '-t', type, '-o'], env);

// The part of a raw RGB picture `width` wide inside the box.
export function cropRgb(rgb, width, { left, top, right, bottom }) {
  const rows = [];
  for (let y = top; y < bottom; y++) rows.push(rgb.subarray((y * width + left) * 3, (y * width + right) * 3));
  return Buffer.concat(rows);
}

export class SnipDriver {
  constructor(env) {
    this.lines = [];
    this.waiters = [];
    this.child = spawn(path.join(BUILD, 'snip_driver'), [], { env, stdio: ['pipe', 'pipe', 'inherit'] });
    let partial = '';
    this.child.stdout.on('data', (d) => {
      const parts = (partial + d).split('\n');
      partial = parts.pop();
      for (const line of parts) {
        this.lines.push(line);
        this.waiters = this.waiters.filter((w) => !w());
      }
    });
  }

  send(command) {
    this.child.stdin.write(`${command}\n`);
  }

  // Resolves with the lines from `from` up to and including the first that matches.
  waitFor(pattern, { from = 0, timeout = 15000 } = {}) {
    return new Promise((resolve, reject) => {
      const check = () => {
        const at = this.lines.findIndex((l, i) => i >= from && pattern.test(l));
        if (at < 0) return false;
        clearTimeout(timer);
        resolve(this.lines.slice(from, at + 1));
        return true;
      };
      const timer = setTimeout(() => {
        this.waiters = this.waiters.filter((w) => w !== check);
        reject(new Error(`no line matching ${pattern}; had:\n${this.lines.slice(from).join('\n')}`));
      }, timeout);
      if (!check()) this.waiters.push(check);
    });
  }

  // Starts a snip and waits until its overlay shows; answers the index of its first line.
  async openOverlay() {
    const from = this.lines.length;
    this.send('snip');
    await this.waitFor(/overlay window/, { from });
    return from;
  }

  stop() {
    this.child.kill();
  }
}
