// Updates against a local https server with a throwaway key and a certificate made for the test: a
// newer signed program file replaces a copy of the program and runs in its place; every refused
// update leaves the program file as it was.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { chmodSync, copyFileSync, mkdirSync, readdirSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { tempHome, runHost, PROGRAM } from './host-harness.mjs';
import { makeCertificate, minisignKey, startHttpsServer, startSilentServer } from './update-server.mjs';

const home = tempHome();
const ARCH = { x64: 'x86_64', arm64: 'aarch64' }[process.arch] ?? process.arch;
// Bytes after the end of a program file do not stop it running; they tell the new file from the old.
const SUFFIX = '\n#zentrel-update-test-package\n';

let tls, ours, theirs, server, silent, original, newProgram, tampered;
const asked = [];
const scenarioFile = () => join(home.path, 'scenario');
const base = () => `https://127.0.0.1:${server.port}`;

const offer = (url, signature, version = '2.9.3') => ({ version, notes: 'Faster saves', platforms: { [`linux-${ARCH}`]: { url, signature } } });
const SCENARIOS = {
  good: () => offer(`${base()}/package`, ours.sign(newProgram, 'timestamp:1 file:zentrel_markup version:2.9.3')),
  unsigned: () => offer(`${base()}/package`, ''),
  'an older version': () => offer(`${base()}/package`, ours.sign(newProgram, 'version:2.9.1'), '2.9.1'),
  'signed by another key': () => offer(`${base()}/package`, theirs.sign(newProgram, 'version:2.9.3')),
  'a tampered byte': () => offer(`${base()}/tampered`, ours.sign(newProgram, 'version:2.9.3')),
  'an older package offered as newer': () => offer(`${base()}/package`, ours.sign(newProgram, 'version:2.9.1')),
  'an http address': () => offer(`http://127.0.0.1:${server.port}/package`, ours.sign(newProgram, 'version:2.9.3')),
  'a redirection to http': () => offer(`${base()}/to-http`, ours.sign(newProgram, 'version:2.9.3')),
  'a server that never answers': () => offer(`https://127.0.0.1:${silent.port}/package`, ours.sign(newProgram, 'version:2.9.3')),
};

function route(url) {
  const [path, query] = url.split('?');
  if (path === '/updates/latest.json') {
    asked.push(query);
    return { body: JSON.stringify(SCENARIOS[readFileSync(scenarioFile(), 'utf8')]()) };
  }
  if (path === '/package') return { body: newProgram };
  if (path === '/tampered') return { body: tampered };
  if (path === '/to-http') return { status: 302, headers: { location: `http://127.0.0.1:${server.port}/package` } };
  return undefined;
}

before(async () => {
  tls = makeCertificate(home.path);
  ours = minisignKey();
  theirs = minisignKey();
  original = readFileSync(PROGRAM);
  newProgram = Buffer.concat([original, Buffer.from(SUFFIX)]);
  tampered = Buffer.from(newProgram);
  tampered[4096] ^= 1;
  server = await startHttpsServer(tls, route);
  silent = await startSilentServer();
});

after(async () => {
  await server?.close();
  await silent?.close();
});

// A copy of the program, installed as `make install` lays it out, for the update to replace.
function installedCopy() {
  const bin = join(home.path, 'bin');
  rmSync(bin, { recursive: true, force: true });
  mkdirSync(bin);
  copyFileSync(PROGRAM, join(bin, 'zentrel_markup'));
  chmodSync(join(bin, 'zentrel_markup'), 0o755);
  return { bin, program: join(bin, 'zentrel_markup') };
}

// Runs that copy with the test's update settings; the server offers the good update until the page
// names another case.
async function runCopy(script, endpointBase = base()) {
  const copy = installedCopy();
  writeFileSync(scenarioFile(), 'good');
  const env = {
    ZENTREL_TEST_UPDATE_ENDPOINT: `${endpointBase}/updates/latest.json?target={{target}}&arch={{arch}}&current={{current_version}}`,
    ZENTREL_TEST_UPDATE_KEY: ours.publicB64,
    ZENTREL_TEST_CA_FILE: tls.caFile,
  };
  return { ...copy, result: await runHost({ home, program: copy.program, env, script }) };
}

// The page's own silent check runs 4 s after start; the test's checks come after it, so that one
// never replaces the offer between a check and its install.
const SETTLE = 'await new Promise((r) => setTimeout(r, 5000));';

test('a newer signed program file is installed in place of the running one, which then runs anew', async () => {
  const installedMark = join(home.path, 'installed.json');
  const { bin, program, result } = await runCopy(`
afterLoad(async () => {
  if (await zentrelHost.invoke('path_exists', { path: ${JSON.stringify(installedMark)} })) {
    // The relaunched program: the file this process runs is the new one.
    const exe = await zentrelHost.invoke('read_file', { path: '/proc/self/exe' });
    return report({ relaunched: true, newImage: atob(exe.data_b64.slice(-64)).endsWith(${JSON.stringify(SUFFIX)}) });
  }
  ${SETTLE}
  const check = await zentrelHost.updater.check();
  await zentrelHost.updater.install();
  await zentrelHost.invoke('save_to_path', { path: ${JSON.stringify(installedMark)}, dataB64: btoa(JSON.stringify(check)) });
  await zentrelHost.process.relaunch();
  await report({ failed: 'the relaunch answered' });
});`);
  assert.deepEqual(result.value, { relaunched: true, newImage: true }, result.stderr);
  assert.deepEqual(JSON.parse(readFileSync(installedMark, 'utf8')), { available: true, version: '2.9.3', notes: 'Faster saves' });
  assert.ok(readFileSync(program).equals(newProgram), 'the program file is the package');
  assert.equal(statSync(program).mode & 0o777, 0o755);
  assert.deepEqual(readdirSync(bin), ['zentrel_markup'], 'no temporary file is left');
  assert.equal(asked.at(-1), `target=linux&arch=${ARCH}&current=2.9.2`);
  assert.equal(result.exit.code, 0);
});

test('refused updates leave the program file as it was', async () => {
  const names = Object.keys(SCENARIOS).filter((n) => n !== 'good');
  const { bin, program, result } = await runCopy(`
afterLoad(async () => {
  ${SETTLE}
  const out = {};
  for (const name of ${JSON.stringify(names)}) {
    await zentrelHost.invoke('save_to_path', { path: ${JSON.stringify(scenarioFile())}, dataB64: btoa(name) });
    const r = {};
    try { r.offered = (await zentrelHost.updater.check()).version || 'nothing'; } catch (e) { r.checkError = e.message; }
    try { await zentrelHost.updater.install(); r.installed = true; } catch (e) { r.installError = e instanceof Error && e.message; }
    out[name] = r;
  }
  await report(out);
});`);
  const bad = "The update's signature is not valid: ";
  const httpPackage = `http://127.0.0.1:${server.port}/package`;
  const noOffer = 'There is no update to install: check for updates first.';
  assert.deepEqual(result.value, {
    unsigned: { checkError: "The update server's offer is incomplete.", installError: noOffer },
    'an older version': { offered: 'nothing', installError: noOffer },
    'signed by another key': { offered: '2.9.3', installError: bad + 'it was made with another key.' },
    'a tampered byte': { offered: '2.9.3', installError: bad + 'the package does not match it.' },
    'an older package offered as newer': { offered: '2.9.3', installError: bad + 'it was made for another version.' },
    'an http address': {
      checkError: `Updates come only from secure (https) addresses, not from "${httpPackage}".`,
      installError: noOffer,
    },
    'a redirection to http': {
      offered: '2.9.3', installError: 'The update could not be downloaded: only secure (https) addresses are allowed.',
    },
    'a server that never answers': {
      offered: '2.9.3', installError: 'The update could not be downloaded: the server did not answer in time.',
    },
  }, result.stderr);
  assert.ok(readFileSync(program).equals(original), 'the program file is unchanged');
  assert.deepEqual(readdirSync(bin), ['zentrel_markup']);
});

test('a copy whose update server is not https offers no updater, only the relaunch', async () => {
  const { result } = await runCopy(`
afterLoad(async () => {
  let refused = '';
  try { await zentrelHost.invoke('updater:check'); } catch (e) { refused = e.message; }
  report({ updater: 'updater' in zentrelHost, relaunch: typeof zentrelHost.process?.relaunch, refused });
});`, `http://127.0.0.1:${server.port}`);
  assert.deepEqual(result.value, { updater: false, relaunch: 'function', refused: 'Unknown command updater:check.' });
});
