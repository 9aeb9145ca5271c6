// File commands on a file system as users really have them (names that are not UTF-8, named pipes), and
// window requests that come again after the window is gone.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, writeFileSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { spawnSync } from 'node:child_process';
import { tempHome, runHost } from './host-harness.mjs';

const home = tempHome();

test('a name that is not UTF-8 is listed, opened and saved under its own bytes', { timeout: 120000 }, async () => {
  const folder = join(home.path, 'latin1');
  mkdirSync(folder);
  const odd = Buffer.concat([Buffer.from(folder + '/plan'), Buffer.from([0xe9]), Buffer.from('.pdf')]);
  writeFileSync(odd, '%PDF-old');
  mkdirSync(Buffer.concat([Buffer.from(folder + '/Ordner'), Buffer.from([0xff])]));
  const r = await runHost({
    home,
    script: `afterLoad(async () => {
      const listing = await zentrelHost.invoke('list_dir', { path: ${JSON.stringify(folder)} });
      const [file] = listing.files;
      const opened = await zentrelHost.invoke('read_file', { path: file.path });
      const inside = await zentrelHost.invoke('list_dir', { path: listing.dirs[0].path });
      const saved = await zentrelHost.invoke('save_to_path', { path: file.path, dataB64: btoa('%PDF-new') });
      report({ name: file.name, dir: listing.dirs[0].name, samePath: opened.path === file.path && saved === file.path,
        data: atob(opened.data_b64), inside });
    });`,
  });
  assert.deepEqual(r.value, { name: 'plan\ufffd.pdf', dir: 'Ordner\ufffd', samePath: true, data: '%PDF-old',
    inside: { dirs: [], files: [] } });
  assert.equal(readFileSync(odd, 'latin1'), '%PDF-new');
  assert.equal(r.exit.code, 0);
});

test('a named pipe is neither listed nor waited on', { timeout: 120000 }, async () => {
  const folder = join(home.path, 'pipes');
  mkdirSync(folder);
  assert.equal(spawnSync('mkfifo', [join(folder, 'fifo.pdf')]).status, 0);
  writeFileSync(join(folder, 'plan.pdf'), '%PDF');
  const r = await runHost({
    home,
    script: `afterLoad(async () => {
      const listing = await zentrelHost.invoke('list_dir', { path: ${JSON.stringify(folder)} });
      const tries = await Promise.allSettled(['fifo.pdf', 'plan.pdf'].map((name) =>
        zentrelHost.invoke('read_file', { path: ${JSON.stringify(folder + '/')} + name })));
      const exists = await zentrelHost.invoke('path_exists', { path: ${JSON.stringify(folder + '/fifo.pdf')} });
      report({ files: listing.files.map((f) => f.name), tries: tries.map((t) => t.reason ? t.reason.message : t.value.name), exists });
    });`,
  });
  assert.deepEqual(r.value, { files: ['plan.pdf'],
    tries: [`Could not read ${folder}/fifo.pdf: not a regular file`, 'plan.pdf'], exists: false });
  assert.equal(r.exit.code, 0);
});

test('a burst of destroy and close requests closes the window once', { timeout: 120000 }, async () => {
  const r = await runHost({
    home,
    script: `afterLoad(async () => {
      await save('saved');
      zentrelHost.window.onCloseRequested(() => {});
      for (let i = 0; i < 20; i++) {
        zentrelHost.window.destroy();
        zentrelHost.window.close();
      }
    });`,
  });
  assert.equal(r.value, 'saved');
  assert.equal(r.exit.code, 0);
  assert.doesNotMatch(r.stderr, /CRITICAL|WARNING/);
});
