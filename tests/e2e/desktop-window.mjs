// The desktop program on a private Xvfb screen for the tests that drive its window with xdotool: one
// program per test file, with a test script that runs in its page at document start (never part
// of the product's page) and a folder of its own for what the script writes.
import { before, after } from 'node:test';
import { spawn } from 'node:child_process';
import { mkdtempSync, writeFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { startXvfb, run, BUILD } from './snip-x11.mjs';

// script(dir) gives the test script's text for the folder `dir`.
export function desktopWindow({ width, height, prefix, script }) {
  const dir = mkdtempSync(path.join(tmpdir(), prefix));
  const session = { dir, out: (name) => path.join(dir, name), screen: null, program: null };
  session.xdotool = (...args) => run('xdotool', args.map(String), session.screen.env);

  before(async () => {
    session.screen = await startXvfb(width, height);
    writeFileSync(session.out('test-script.js'), script(dir));
    session.program = spawn(path.join(BUILD, 'zentrel_markup'), [], {
      env: {
        ...session.screen.env, HOME: dir, XDG_STATE_HOME: path.join(dir, 'state'), XDG_DATA_HOME: path.join(dir, 'data'),
        XDG_CACHE_HOME: path.join(dir, 'cache'), ZENTREL_TEST_SCRIPT: session.out('test-script.js'), WEBKIT_DISABLE_DMABUF_RENDERER: '1',
      },
      stdio: 'ignore',
    });
  });

  after(() => {
    session.program?.kill();
    session.screen?.stop();
    rmSync(dir, { recursive: true, force: true });
  });

  return session;
}
