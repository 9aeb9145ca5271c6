// The installed desktop entry and project file type: the file manager's way of opening a project
// (`gio open`) hands it to the running program.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { writeFileSync, existsSync, readFileSync } from 'node:fs';
import { join, dirname } from 'node:path';
import { spawnSync } from 'node:child_process';
import { fileURLToPath } from 'node:url';
import { tempHome, runHost } from './host-harness.mjs';

const ROOT = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
const home = tempHome();

test('gio open on a .zentrel file hands it to the running program', { timeout: 180000 }, async () => {
  const prefix = join(home.path, 'prefix');
  const install = spawnSync('bash', [join(ROOT, 'scripts', 'install-desktop')], { env: { ...process.env, PREFIX: prefix } });
  assert.equal(install.status, 0, String(install.stderr));
  const data = join(prefix, 'share');
  const entry = readFileSync(join(data, 'applications', 'zentrel-markup.desktop'), 'utf8');
  assert.match(entry, new RegExp(`^Exec="${join(prefix, 'bin', 'zentrel_markup')}" %f$`, 'm'));

  const env = { HOME: home.path, XDG_DATA_HOME: data, XDG_DATA_DIRS: '/usr/share', XDG_CONFIG_HOME: join(home.path, 'config') };
  const project = join(home.path, 'site plan.zentrel');
  writeFileSync(project, '{"format":"test"}');
  const type = spawnSync('gio', ['info', '-a', 'standard::content-type', project], { env: { ...process.env, ...env } });
  assert.match(String(type.stdout), /application\/x-zentrel-project/);

  const ready = join(home.path, 'ready');
  const running = runHost({
    home, env,
    script: `zentrelHost.listen('open-file', ({ payload }) => report({ name: payload.name, path: payload.path, text: atob(payload.data_b64) }));
      zentrelHost.invoke('save_to_path', { path: ${JSON.stringify(ready)}, dataB64: btoa('1') });`,
  });
  for (let i = 0; i < 600 && !existsSync(ready); i++) await new Promise((r) => setTimeout(r, 100));
  const open = spawnSync('gio', ['open', project], { env: { ...process.env, ...env }, timeout: 20000 });
  assert.equal(open.status, 0, String(open.stderr));
  const r = await running;
  assert.deepEqual(r.value, { name: 'site plan.zentrel', path: project, text: '{"format":"test"}' });
});
