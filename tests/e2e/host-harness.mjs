// Starts the real desktop program under the display of xvfb-run with a test script that runs in
// its page at document start. The script reports through `report(value)`, which writes JSON with
// the host's own save_to_path and closes the window; the harness then reads what was written.
import { before, after } from 'node:test';
import { spawn } from 'node:child_process';
import { mkdtempSync, readFileSync, writeFileSync, existsSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';

export const PROGRAM = join(dirname(fileURLToPath(import.meta.url)), '..', '..', 'build', 'zentrel_markup');

// Runs in the page before its own scripts: collects policy violations and errors, and offers
// report(value), which saves the result and closes the window, and save(value), which only saves it.
const PRELUDE = (resultPath) => `
const testLog = { violations: [], errors: [] };
document.addEventListener('securitypolicyviolation', (e) => testLog.violations.push(e.violatedDirective + ' ' + e.blockedURI));
window.addEventListener('error', (e) => testLog.errors.push(String(e.message)));
function bytesToB64(bytes) { return bytes.toBase64(); }
async function save(value) {
  const text = JSON.stringify({ value, log: testLog });
  await zentrelHost.invoke('save_to_path', { path: ${JSON.stringify(resultPath)}, dataB64: bytesToB64(new TextEncoder().encode(text)) });
}
async function report(value) {
  await save(value);
  await zentrelHost.window.destroy();
}
function afterLoad(fn) {
  window.addEventListener('load', () => fn().catch((e) => report({ failed: String(e && e.stack || e) })));
}
`;

// A fresh home for the runs of one test file, so storage and the data folder start empty;
// removed when the file's tests are done.
export function tempHome() {
  const home = { path: '' };
  before(() => { home.path = mkdtempSync(join(tmpdir(), 'zentrel-e2e-')); });
  after(() => rmSync(home.path, { recursive: true, force: true }));
  return home;
}

// Runs the program (a copy of it where `program` names one) once; resolves with what the script
// reported (with the exit status and what the program wrote to stderr), or rejects on timeout.
// crash: every process of the program is killed outright as soon as the script has saved a result,
// as a power cut would end it.
export async function runHost({ home: { path: home }, script, args = [], env: extraEnv = {}, timeoutMs = 90000, program = PROGRAM, crash = false }) {
  const resultPath = join(home, `result-${process.hrtime.bigint()}.json`);
  const scriptPath = join(home, 'test-script.js');
  writeFileSync(scriptPath, PRELUDE(resultPath) + script);
  const env = { ...process.env, HOME: home, ZENTREL_TEST_SCRIPT: scriptPath, TMPDIR: home };
  for (const k of ['XDG_STATE_HOME', 'XDG_DATA_HOME', 'XDG_CACHE_HOME', 'XDG_CONFIG_HOME']) delete env[k];
  Object.assign(env, extraEnv);
  const child = spawn(program, args, { env, cwd: home, stdio: ['ignore', 'ignore', 'pipe'], detached: crash });
  let stderr = '';
  child.stderr.on('data', (d) => { stderr += d; });
  const exited = new Promise((resolve) => child.on('exit', (code, signal) => resolve({ code, signal })));
  if (crash) {
    const saved = setInterval(() => {
      if (existsSync(resultPath)) process.kill(-child.pid, 'SIGKILL');
    }, 20);
    exited.then(() => clearInterval(saved));
  }
  let timer;
  const timedOut = new Promise((resolve) => { timer = setTimeout(() => resolve(null), timeoutMs); });
  const outcome = await Promise.race([exited, timedOut]);
  clearTimeout(timer);
  if (!outcome) {
    child.kill('SIGKILL');
    await exited;
    throw new Error(`the program did not finish within ${timeoutMs} ms\n${stderr}`);
  }
  if (!existsSync(resultPath)) throw new Error(`no result (exit ${outcome.code} ${outcome.signal})\n${stderr}`);
  return { ...JSON.parse(readFileSync(resultPath, 'utf8')), exit: outcome, stderr };
}
