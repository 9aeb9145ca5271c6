// The page's desktop bridge against a stand-in host object that answers like the real one (same
// command names, answers and error texts): Save As and its filters, opening by path with the rule
// that only a new document records where it lives, system file drops and their drop point, the
// start-up order, and a page without the host keeping its browser behaviour.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { pageSession } from './harness.mjs';
import { makePng, collectToasts } from './view-helpers.mjs';

const s = pageSession();

const PNG = makePng('60x40').toString('base64');
const PROJECT = Buffer.from(JSON.stringify({
  app: 'wq-annotator', version: 2, name: 'site.zentrel', kind: 'image', mime: 'image/png', data: PNG, pages: {},
})).toString('base64');
const TEXT = Buffer.from('not a drawing').toString('base64');

// Runs in the page before its scripts. Every call and every listener is recorded in host.log;
// files: path → base64 contents (read_file, path_exists); answers: queued answers per command
// ({error} rejects), used up in order.
function fakeHost({ files = {}, answers = {}, ratio }) {
  if (ratio) Object.defineProperty(window, 'devicePixelRatio', { get: () => ratio });
  const host = { log: [], files, answers, heard: {} };
  window.host = host;
  const leaf = (path) => path.split('/').pop();
  const answer = (cmd, args) => {
    const queued = host.answers[cmd];
    if (queued && queued.length) {
      const next = queued.shift();
      if (next && next.error) throw new Error(next.error);
      return next;
    }
    if (cmd === 'read_file') {
      if (!(args.path in host.files)) throw new Error(`Could not read ${args.path}: No such file or directory (os error 2)`);
      return { name: leaf(args.path), path: args.path, data_b64: host.files[args.path] };
    }
    if (cmd === 'path_exists') return args.path in host.files;
    if (cmd === 'save_to_path') return args.path;
    if (cmd === 'grab_key_state') return { active: 'ctrl+alt+c', problem: '' };
    if (cmd === 'take_screen_grab') throw new Error('No window grab is waiting');
    return null;
  };
  window.zentrelHost = {
    invoke(cmd, args = {}) {
      host.log.push(['invoke', cmd, args]);
      try {
        return Promise.resolve(answer(cmd, args));
      } catch (err) {
        return Promise.reject(err);
      }
    },
    listen(event, callback) {
      host.log.push(['listen', event]);
      (host.heard[event] ||= []).push(callback);
      return () => {};
    },
    window: { label: 'main', onCloseRequested() { return () => {}; }, close: async () => null, destroy: async () => null },
    version: '2.9.2',
  };
  // What the host sends, as the host object delivers it.
  host.send = (event, payload) => {
    for (const cb of host.heard[event] || []) cb({ event, payload });
  };
}

const desktop = async (config = {}, allowErrors = []) => {
  const page = await s.open({ init: fakeHost, initArg: config, allowErrors });
  await collectToasts(page);
  return page;
};

const paths = (page) => page.evaluate(() => state.doc && [state.doc.srcPath, state.doc.path, state.doc.pathConfirmed]);
const recent = (page) => page.evaluate(() => JSON.parse(localStorage.getItem('recentFiles') || '[]').map((e) => e.path));
const calls = (page, cmd) => page.evaluate((c) => host.log.filter((e) => e[1] === c).map((e) => e[2]), cmd);

test('without the host object nothing is replaced: downloads, the file input and no recent list', async () => {
  const page = await s.open();
  await page.evaluate(() => rememberRecent('/a/plan.pdf'));
  const [download] = await Promise.all([
    page.waitForEvent('download'),
    page.evaluate(() => downloadBlob(new Blob(['x']), 'notes.txt')),
  ]);
  assert.equal(download.suggestedFilename(), 'notes.txt');
  const [chooser] = await Promise.all([page.waitForEvent('filechooser'), page.click('#btnOpen')]);
  assert.ok(chooser, 'Open uses the browser\'s file input');
  assert.deepEqual(await page.evaluate(() => [
    typeof window.zentrelSaveTo, typeof window.zentrelPathExists, typeof window.zentrelOpenPath, $('dzRecent').hidden,
  ]), ['undefined', 'undefined', 'undefined', true]);
});

test('Save As offers one filter by the name\'s extension and carries the bytes', async () => {
  const page = await desktop();
  const names = ['plan.zentrel', 'old.JSON', 'shot.png', 'a.jpg', 'b.jpeg', 'c.pdf', 'd.txt', 'Site rev B.xlsx', 'README', 'x.constructor'];
  await page.evaluate(async (list) => {
    host.answers.save_as = list.map((n) => '/saved/' + n);
    for (const n of list) await downloadBlob(new Blob(['bytes of ' + n]), n);
  }, names);
  const offered = (await calls(page, 'save_as')).map((a) => [a.defaultName, a.filterName, a.extensions, Buffer.from(a.dataB64, 'base64').toString()]);
  assert.deepEqual(offered, [
    ['plan.zentrel', 'Zentrel Markup project', ['zentrel'], 'bytes of plan.zentrel'],
    ['old.JSON', 'Zentrel Markup project', ['zentrel', 'json'], 'bytes of old.JSON'],
    ['shot.png', 'PNG image', ['png'], 'bytes of shot.png'],
    ['a.jpg', 'JPEG image', ['jpg', 'jpeg'], 'bytes of a.jpg'],
    ['b.jpeg', 'JPEG image', ['jpg', 'jpeg'], 'bytes of b.jpeg'],
    ['c.pdf', 'PDF document', ['pdf'], 'bytes of c.pdf'],
    ['d.txt', 'Text file', ['txt'], 'bytes of d.txt'],
    ['Site rev B.xlsx', 'File', ['xlsx'], 'bytes of Site rev B.xlsx'],
    ['README', 'File', ['*'], 'bytes of README'],
    ['x.constructor', 'File', ['constructor'], 'bytes of x.constructor'],
  ]);
  assert.equal(await page.evaluate(() => toasts.at(-1)), 'Saved to /saved/x.constructor');
});

test('Save As answers the path, or false for a cancel and a failure; the caller keeps its unsaved mark', async () => {
  const page = await desktop();
  await page.evaluate(async (png) => {
    await loadFileObj(new File([Uint8Array.fromBase64(png)], 'plan.png', { type: 'image/png' }));
    setDirty(true);
    host.answers.save_as = [null, { error: 'Could not save the file: Permission denied (os error 13)' }, '/jobs/plan.zentrel'];
  }, PNG);
  const tries = [];
  for (let i = 0; i < 3; i++) {
    tries.push(await page.evaluate(async () => [await saveProject(true), toasts.at(-1), state.dirty]));
  }
  assert.deepEqual(tries, [
    [false, 'Save cancelled', true],
    [false, 'Could not save: Could not save the file: Permission denied (os error 13)', true],
    [true, 'Saved to /jobs/plan.zentrel', false],
  ]);
  assert.deepEqual(await paths(page), [undefined, '/jobs/plan.zentrel', true]);
  // The page PNG export, cancelled in the dialog.
  await page.evaluate(() => { host.answers.save_as = [null]; });
  await page.click('#btnExport');
  await page.waitForFunction(() => toasts.at(-1) === 'Save cancelled');
  assert.equal((await calls(page, 'save_as')).at(-1).defaultName, 'plan-annotated.png');
});

test('opening by path records where the new document lives; a failed or foreign file changes nothing', async () => {
  const page = await desktop({ files: { '/jobs/site.png': PNG, '/jobs/site.zentrel': PROJECT, '/jobs/notes.txt': TEXT } }, [/Unsupported file type/]);
  await page.evaluate(() => zentrelOpenPath('/jobs/site.png'));
  assert.deepEqual(await paths(page), ['/jobs/site.png', '/jobs/site.zentrel', false]);
  await page.evaluate(() => zentrelOpenPath('/jobs/site.zentrel'));
  assert.deepEqual(await paths(page), ['/jobs/site.zentrel', '/jobs/site.zentrel', true], 'an opened project is its own path');
  assert.deepEqual(await recent(page), ['/jobs/site.zentrel', '/jobs/site.png']);
  assert.deepEqual(await page.evaluate(() => tabs.map((t) => [t.title, t.data.srcPath, t.data.path, t.data.pathConfirmed])), [
    ['site.png', '/jobs/site.png', '/jobs/site.zentrel', false],
    ['site.zentrel', '/jobs/site.zentrel', '/jobs/site.zentrel', true],
  ], 'each tab keeps its own paths');

  const missing = await page.evaluate(() => zentrelOpenPath('/jobs/gone.pdf').then(() => 'opened', (e) => e.message));
  assert.equal(missing, 'Could not read /jobs/gone.pdf: No such file or directory (os error 2)');
  await page.evaluate(() => zentrelOpenPath('/jobs/notes.txt'));
  assert.deepEqual(await paths(page), ['/jobs/site.zentrel', '/jobs/site.zentrel', true]);
  assert.equal(await page.evaluate(() => tabs.length), 2, 'no tab is left behind');
  assert.deepEqual(await recent(page), ['/jobs/site.zentrel', '/jobs/site.png']);
});

test('two opens at once: a failed one never lends its path to the document the other opened', async () => {
  const page = await desktop({ files: { '/jobs/site.png': PNG, '/jobs/notes.txt': TEXT } }, [/Unsupported file type/]);
  await page.evaluate(() => Promise.all([zentrelOpenPath('/jobs/site.png'), zentrelOpenPath('/jobs/notes.txt')]));
  assert.deepEqual(await paths(page), ['/jobs/site.png', '/jobs/site.zentrel', false]);
  assert.deepEqual(await recent(page), ['/jobs/site.png']);
});

test('the Open button runs the native dialog; its failures are told apart', async () => {
  const page = await desktop({
    files: { '/jobs/site.png': PNG },
    answers: { pick_file: [null, { error: 'no display' }, '/jobs/site.png', '/jobs/gone.png'] },
  });
  for (let i = 0; i < 4; i++) await page.click('#btnOpen');
  await page.waitForFunction(() => toasts.includes('Could not open that file'));
  assert.deepEqual((await calls(page, 'pick_file'))[0], {
    filterName: 'Drawings, PDFs and projects', extensions: ['zentrel', 'json', 'pdf', 'png', 'jpg', 'jpeg', 'gif', 'bmp', 'webp'],
  });
  assert.deepEqual(await page.evaluate(() => toasts.filter((t) => t.startsWith('Could not'))), ['Could not open the file picker', 'Could not open that file']);
  assert.deepEqual(await paths(page), ['/jobs/site.png', '/jobs/site.zentrel', false]);
});

// Drops `paths` at a document point (or at the window's corner) as the host reports it: in
// physical pixels, which are CSS pixels times the device pixel ratio.
const systemDrop = (page, paths, at) => page.evaluate(async ([list, point]) => {
  let position = { x: 2 * devicePixelRatio, y: 2 * devicePixelRatio };
  if (point) {
    const r = annoCanvas.getBoundingClientRect();
    position = { x: (r.left + point[0] * state.zoom) * devicePixelRatio, y: (r.top + point[1] * state.zoom) * devicePixelRatio };
  }
  host.send('drag-enter', { paths: list, position });
  const shown = [$('dragOverlay').classList.contains('show'), $('dragOverlay').textContent];
  const route = window.zentrelBringInFiles;
  let routed = null;
  window.zentrelBringInFiles = (...args) => (routed = route(...args));
  host.send('drag-drop', { paths: list, position });
  while (!routed) await new Promise((r) => setTimeout(r, 10));
  window.zentrelBringInFiles = route;
  await routed;
  await new Promise((r) => setTimeout(r, 0));
  return [shown, $('dragOverlay').classList.contains('show')];
}, [paths, at]);

const placed = (page) => page.evaluate(() => pageAnns().filter((a) => a.type === 'image')
  .map((a) => [Math.round((a.x1 + a.x2) / 2), Math.round((a.y1 + a.y2) / 2)]));

test('a system drop on the drawing places the picture at the drop point at the zoom and pixel ratio', async () => {
  const page = await desktop({ files: { '/in/shot.png': PNG, '/in/a.png': PNG, '/in/b.png': PNG }, ratio: 2 });
  await page.evaluate(async (png) => {
    await loadFileObj(new File([Uint8Array.fromBase64(png)], 'plan.png', { type: 'image/png' }));
    state.zoom = 3;
    applyZoom();
  }, makePng('400x300').toString('base64'));
  await page.evaluate(() => notePaths(state.doc, '/jobs/plan.png'));
  const overlay = await systemDrop(page, ['/in/shot.png'], [120, 80]);
  assert.deepEqual(overlay, [[true, 'Drop to add it to this drawing'], false]);
  assert.deepEqual(await placed(page), [[120, 80]]);
  assert.deepEqual(await paths(page), ['/jobs/plan.png', '/jobs/plan.zentrel', false], 'a placed picture names no place');
  await systemDrop(page, ['/in/a.png', '/in/missing.png', '/in/b.png'], null);
  assert.deepEqual(await placed(page), [[120, 80], [200, 150], [200, 150]], 'off the drawing: at the sheet\'s centre');
  assert.match(await page.evaluate(() => toasts.at(-1)), /^2 added to this drawing/);
});

test('a system drop with nothing open opens the file and records its path; several files record none', async () => {
  const page = await desktop({ files: { '/in/shot.png': PNG, '/in/a.png': PNG, '/in/b.png': PNG } });
  const [overlay] = await systemDrop(page, ['/in/shot.png'], null);
  assert.deepEqual(overlay, [true, 'Drop to open']);
  assert.deepEqual(await paths(page), ['/in/shot.png', '/in/shot.zentrel', false]);
  await page.evaluate(() => { closeTab(0); });
  await page.waitForFunction(() => !state.doc);
  await systemDrop(page, ['/in/a.png', '/in/b.png', '/in/shot.png'], null);
  assert.deepEqual(await paths(page), [undefined, undefined, undefined]);
  assert.equal((await placed(page)).length, 2, 'the rest were added to the first');
  await page.evaluate(() => host.send('drag-drop', { paths: ['/in/gone.png'] }));
  await page.waitForFunction(() => toasts.at(-1) === 'Could not read that file');
});

test('start-up: drops are heard first, then the start-up file opens, and only then second-copy files', async () => {
  const page = await desktop({
    files: { '/jobs/b.png': PNG },
    answers: { take_startup_file: [{ name: 'a.png', path: '/jobs/a.png', data_b64: PNG }] },
  });
  await page.waitForFunction(() => host.log.some((e) => e[1] === 'open-file'));
  const order = await page.evaluate(() => host.log
    .filter((e) => e[0] === 'listen' || e[1] === 'take_startup_file').map((e) => e[1]));
  assert.deepEqual(order.filter((e) => /^drag-|take_startup_file|open-file/.test(e)),
    ['drag-enter', 'drag-over', 'drag-leave', 'drag-drop', 'take_startup_file', 'open-file']);
  assert.deepEqual(await paths(page), ['/jobs/a.png', '/jobs/a.zentrel', false]);
  await page.evaluate(() => host.send('open-file', { name: 'b.png', path: '/jobs/b.png', data_b64: host.files['/jobs/b.png'] }));
  await page.waitForFunction(() => tabs.length === 2 && state.doc.srcPath === '/jobs/b.png');
  assert.deepEqual(await recent(page), ['/jobs/b.png', '/jobs/a.png']);
  assert.equal(await page.isVisible('#dzRecent'), false, 'the start screen is hidden while a document is open');
  assert.equal(await page.evaluate(() => $('dzRecent').childElementCount > 0), true, 'the recent list is drawn for the desktop');
});

test('help through the host: true when it opens, its error for 6 s when it fails; a failing existence test is no file', async () => {
  const page = await desktop({ answers: { open_help: [null, { error: 'Unknown command open_help.' }], path_exists: [{ error: 'boom' }] } });
  await page.evaluate(() => { window.toast = (msg, ms) => toasts.push([msg, ms]); });
  assert.deepEqual(await page.evaluate(async () => [await zentrelOpenHelp(), await zentrelOpenHelp(), toasts]),
    [true, false, [['Unknown command open_help.', 6000]]]);
  assert.equal(await page.evaluate(() => zentrelPathExists('/x')), false);
});
