import { test } from 'node:test';
import assert from 'node:assert/strict';
import { pageSession } from './harness.mjs';
import { RECORD_KEYS, useBlankSheet, useDesktop, answerDialog } from './project-fixture.mjs';

const session = pageSession();

async function downloaded(download) {
  const chunks = [];
  for await (const c of await download.createReadStream()) chunks.push(c);
  return Buffer.concat(chunks).toString('utf8');
}

test('a browser save downloads the record: exact keys, compact, blank sheet, used pictures once', async () => {
  const page = await session.open();
  await useBlankSheet(page);
  const [download, result] = await Promise.all([page.waitForEvent('download'), page.evaluate(() => saveProject())]);
  assert.equal(result, true);
  assert.equal(download.suggestedFilename(), 'Canvas.zentrel');
  const text = await downloaded(download);
  const rec = JSON.parse(text);
  assert.equal(text, JSON.stringify(rec), 'written compactly');
  assert.deepEqual(Object.keys(rec), RECORD_KEYS);
  assert.match(rec.savedAt, /^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z$/);
  assert.deepEqual(
    [rec.app, rec.version, rec.product, rec.productVersion, rec.kind, rec.mime, rec.data, rec.canvasW, rec.canvasH],
    ['wq-annotator', 2, 'Zentrel Markup', '2.9.2', 'canvas', 'image/png', null, 800, 600]);
  assert.deepEqual(rec.assets, { asKept: { mime: 'image/png', b64: 'S0VQVA==' } });
  assert.deepEqual(Object.keys(rec.pages), ['1', '2']);
  assert.deepEqual([rec.calib, rec.info, rec.sheetGrow, rec.rotation], [null, null, 1, 0]);
  assert.equal(await page.evaluate(() => state.dirty), false);
  assert.equal(await page.textContent('#toast'), 'Project saved — re-open it any time to keep editing');
});

test('browser Save As asks for the name first; cancelled or empty saves nothing', async () => {
  const page = await session.open();
  const cases = [
    // [answer, result, document name afterwards, download]
    [{ button: 'Cancel' }, undefined, 'Canvas.zentrel', null],
    [{ text: '   ', button: 'OK' }, undefined, 'Canvas.zentrel', null],
    [{ text: ' Site plan.ZENTREL ', button: 'OK' }, true, 'Site plan.zentrel', 'Site plan.zentrel'],
  ];
  for (const [answer, result, name, file] of cases) {
    await useBlankSheet(page);
    const downloads = [];
    const onDownload = (d) => downloads.push(d.suggestedFilename());
    page.on('download', onDownload);
    const saving = page.evaluate(() => saveProject(true));
    await page.waitForFunction(() => $('askInput').value === 'Canvas');
    await answerDialog(page, answer);
    assert.equal(await saving, result, JSON.stringify(answer));
    await page.waitForTimeout(300);
    page.off('download', onDownload);
    assert.equal(await page.evaluate(() => state.doc.name), name);
    assert.deepEqual(downloads, file ? [file] : []);
    assert.equal(await page.evaluate(() => state.dirty), !file);
  }
});

test('desktop: quiet save, its failure, and Save As answers', async () => {
  const page = await session.open();
  const cases = [
    {
      what: 'confirmed path writes quietly',
      doc: { path: '/home/ana/job.zentrel', pathConfirmed: true },
      expect: { result: true, writes: ['/home/ana/job.zentrel'], saveAs: [], toasts: [['Saved', 0]],
        recent: [['/home/ana/job.zentrel', 'Canvas.zentrel']], dirty: false },
    },
    {
      what: 'silent quiet save says nothing',
      doc: { path: '/home/ana/JOB.JSON', pathConfirmed: true }, silent: true,
      expect: { result: true, writes: ['/home/ana/JOB.JSON'], saveAs: [], toasts: [],
        recent: [['/home/ana/JOB.JSON', 'Canvas.zentrel']], dirty: false },
    },
    {
      what: 'a path that is not a project goes to Save As; cancelling keeps the mark',
      doc: { path: '/home/ana/plan.pdf', pathConfirmed: true }, saveAs: [false],
      expect: { result: false, writes: [], saveAs: ['Canvas.zentrel'], toasts: [], recent: [], dirty: true },
    },
    {
      what: 'a failed write says why, then Save As',
      doc: { path: '/gone/job.zentrel', pathConfirmed: true }, saveAs: [false],
      fail: 'Could not save to /gone/job.zentrel: No such file or directory',
      expect: { result: false, writes: [], saveAs: ['Canvas.zentrel'], recent: [], dirty: true,
        toasts: [['Could not save to /gone/job.zentrel — Could not save to /gone/job.zentrel: No such file or directory. Choose a location instead.', 9000]] },
    },
    {
      what: 'Save As takes the chosen path and name',
      doc: {}, asNew: true, saveAs: ['/home/ana/New Plan.ZENTREL'],
      expect: { result: true, writes: [], saveAs: ['Canvas.zentrel'], toasts: [], dirty: false,
        recent: [['/home/ana/New Plan.ZENTREL', 'New Plan.zentrel']],
        doc: { name: 'New Plan.zentrel', path: '/home/ana/New Plan.ZENTREL', pathConfirmed: true } },
    },
  ];
  for (const c of cases) {
    await useBlankSheet(page, c.doc);
    await useDesktop(page, { saveAs: c.saveAs });
    const got = await page.evaluate(async ({ asNew, silent, fail }) => {
      window.failWrite = fail || null;
      const result = await saveProject(asNew, silent);
      const { name, path, pathConfirmed } = state.doc;
      return { result, writes: log.writes.map((w) => w[0]), saveAs: log.saveAs, toasts: window.messages,
        recent: log.recent, dirty: state.dirty, doc: { name, path, pathConfirmed } };
    }, c);
    if (!c.expect.doc) delete got.doc;
    assert.deepEqual(got, c.expect, c.what);
  }
});

test('desktop: a derived path asks once before overwriting a file that is there', async () => {
  const page = await session.open();
  const path = '/home/ana/job.zentrel';
  await useBlankSheet(page, { path, pathConfirmed: false });
  await useDesktop(page, { existing: [path], saveAs: [false] });
  const question = 'job.zentrel is already in that folder. Overwrite it with this markup?';

  let saving = page.evaluate(() => saveProject());
  await answerDialog(page, { button: 'Choose another name' });
  assert.equal(await saving, false);
  assert.equal(await page.textContent('#askHint'), question);
  assert.deepEqual(await page.evaluate(() => [log.writes.length, log.saveAs, state.doc.pathConfirmed]), [0, ['Canvas.zentrel'], false]);

  saving = page.evaluate(() => saveProject());
  await answerDialog(page, { button: 'Overwrite' });
  assert.equal(await saving, true);
  assert.equal(await page.evaluate(() => saveProject()), true, 'no question the third time');
  assert.deepEqual(await page.evaluate(() => [log.writes.length, state.doc.pathConfirmed]), [2, true]);

  await useBlankSheet(page, { path: '/home/ana/new.zentrel', pathConfirmed: false });
  assert.equal(await page.evaluate(() => saveProject()), true, 'nothing there: writes without asking');
  assert.equal(await page.evaluate(() => state.doc.pathConfirmed), true);
});

test('desktop: edits made while a write waits stay unsaved, and saves do not overlap', async () => {
  const page = await session.open();
  await useBlankSheet(page, { path: '/home/ana/job.zentrel', pathConfirmed: true });
  await useDesktop(page);
  const got = await page.evaluate(async () => {
    let release;
    window.holdWrite = new Promise((r) => { release = r; });
    const first = saveProject();
    await new Promise((r) => setTimeout(r, 50));
    pageAnns().push({ id: 'late', type: 'pin', x: 1, y: 1, num: 2, comment: '', status: 'open', color: '#e53935', stroke: 2 });
    setDirty(true);
    const second = saveProject();
    await new Promise((r) => setTimeout(r, 50));
    const writesStartedWhileHeld = log.started;
    const afterFirst = first.then(() => state.dirty);
    window.holdWrite = null;
    release();
    const dirtyAfterFirst = await afterFirst;
    await second;
    return { writesStartedWhileHeld, dirtyAfterFirst, dirtyAfterSecond: state.dirty,
      marksWritten: log.writes.map((w) => w[1].pages['1'].length) };
  });
  assert.deepEqual(got, { writesStartedWhileHeld: 1, dirtyAfterFirst: true, dirtyAfterSecond: false, marksWritten: [2, 3] });
});

test('a project too large for one text says so instead of failing inside the engine', async () => {
  const page = await session.open();
  await useBlankSheet(page, { kind: 'pdf', name: 'scan.pdf', mime: 'application/pdf' });
  const got = await page.evaluate(async () => {
    state.doc.b64 = 'A'.repeat(2 ** 29 - 64);
    const result = await saveProject();
    return { result, toast: $('toast').textContent, dirty: state.dirty };
  });
  assert.deepEqual(got, { result: false, toast: 'Could not save — the project is too large to write as one file', dirty: true });
});
