// Chromium on a profile of its own that a test can kill outright, as a power cut or a crash would
// end it, and start again on the same profile. The page's timers run on the test clock.
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync, readlinkSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { chromium } from 'playwright-core';

const alive = (pid) => {
  try {
    process.kill(pid, 0);
    return true;
  } catch {
    return false;
  }
};

export function crashBrowser(url) {
  const profile = mkdtempSync(path.join(tmpdir(), 'zentrel-recovery-'));
  // The browser process that holds the profile (the launcher may hand over to another process): the
  // profile's lock names it as host-pid. It leads its own process group.
  const browserPid = () => Number(readlinkSync(path.join(profile, 'SingletonLock')).split('-').pop());
  // The running browser's process group, null while none runs.
  let running = null;

  async function start() {
    const proc = spawn('/usr/bin/chromium', [
      '--headless=new', '--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync', '--disable-dev-shm-usage', `--user-data-dir=${profile}`,
      '--remote-debugging-port=0', 'about:blank',
    ], { detached: true, stdio: ['ignore', 'ignore', 'pipe'] });
    const ws = await new Promise((resolve, reject) => {
      let text = '';
      proc.stderr.on('data', (d) => {
        text += d;
        const m = text.match(/DevTools listening on (ws:\S+)/);
        if (m) resolve(m[1]);
      });
      proc.on('exit', () => reject(new Error('chromium ended: ' + text)));
    });
    running = browserPid();
    const browser = await chromium.connectOverCDP(ws);
    const page = await browser.contexts()[0].newPage();
    page.setDefaultTimeout(60000);
    const errors = [];
    page.on('pageerror', (e) => errors.push(e.message));
    await page.clock.install();
    await page.goto(url);
    await page.waitForFunction(() => document.readyState === 'complete');
    return { browser, page, errors };
  }

  // Kills every process of the browser at once and waits until the profile is free.
  async function crash({ browser }) {
    const pid = running;
    running = null;
    process.kill(-pid, 'SIGKILL');
    while (alive(pid)) await new Promise((r) => setTimeout(r, 20));
    await browser.close().catch(() => {});
  }

  function remove() {
    // A failed step may leave a browser running on the profile.
    if (running) process.kill(-running, 'SIGKILL');
    rmSync(profile, { recursive: true, force: true });
  }

  return { start, crash, remove };
}
