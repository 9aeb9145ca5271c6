import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { pageSession } from './harness.mjs';
import { makePdf } from './pdf-fixture.mjs';
import { openProjectFile, saveByDownload, collectMessages } from './project-fixture.mjs';

const session = pageSession();
const fixture = JSON.parse(readFileSync(new URL('../fixtures/marks.json', import.meta.url), 'utf8'));
const pdf = makePdf([{ w: 300, h: 200, rgb: [1, 1, 0] }, { w: 200, h: 300, rgb: [0, 1, 1] }]);

// A saved record with one field changed: a small project file for the tables below.
const canvasRecord = (over = {}) => ({ app: 'wq-annotator', version: 2, name: 'Sketch.zentrel', kind: 'canvas',
  mime: 'image/png', data: null, rotation: 0, canvasW: 400, canvasH: 300, sheetGrow: 1, assets: {}, calib: null,
  info: null, layers: [{ name: 'Markup', visible: true }], activeLayer: 'Markup', pages: {}, ...over });
const fileOf = (record) => Buffer.from(JSON.stringify(record));

test('every mark type with layers, groups, pictures, calibration, details, rotation and paper comes back equal', async () => {
  const page = await session.open();
  await openProjectFile(page, 'two-pages.pdf', pdf);
  await page.evaluate((fx) => {
    rotateBy(90);
    state.doc.sheetGrow = 1.5;
    rebuildDisplayBitmap();
    const half = Math.ceil(fx.marks.length / 2);
    state.pages = { 1: fx.marks.slice(0, half), 2: fx.marks.slice(half) };
    state.assets = fx.assets;
    state.layers = fx.layers;
    state.activeLayer = fx.layers[1].name;
    state.doc.calib = { scale: 0.25, unit: 'mm' };
    state.doc.info = { title: 'Ground floor — ½ scale', number: 'A-101', rev: 'C' };
  }, fixture);
  const first = await saveByDownload(page);
  assert.equal(first.name, 'two-pages.pdf');
  assert.equal(Object.values(first.pages).flat().length, 21);

  await openProjectFile(page, 'two-pages.zentrel', Buffer.from(JSON.stringify(first)));
  const live = await page.evaluate(() => ({
    page: state.doc.page, dirty: state.dirty, undo: state.undoStack.length, pages: state.pages, assets: state.assets,
    layers: state.layers, activeLayer: state.activeLayer, calib: state.doc.calib, info: state.doc.info,
    rotation: state.doc.rotation, sheetGrow: state.doc.sheetGrow, sheet: [state.docW, state.docH],
    toast: $('toast').textContent,
    pastedAgain: addAsset('image/png', Object.values(state.assets)[0].b64),
  }));
  assert.deepEqual(live, {
    page: 1, dirty: false, undo: 0, pages: first.pages, assets: first.assets, layers: first.layers,
    activeLayer: first.activeLayer, calib: first.calib, info: first.info, rotation: 90, sheetGrow: 1.5,
    sheet: [600, 900], toast: 'Project restored — annotations are editable', pastedAgain: 'asfixture1',
  });
  const second = await saveByDownload(page);
  assert.deepEqual({ ...second, savedAt: '' }, { ...first, savedAt: '' });
});

test('older, oddly named and incomplete projects open with their defaults', async () => {
  const page = await session.open();
  const png = fixture.assets.asfixture1;
  const cases = [
    {
      what: 'version 1 picture project without assets or layers, named .anno.json',
      file: 'site.anno.json',
      record: { app: 'wq-annotator', version: 1, name: 'site.png', kind: 'image', mime: 'image/png', data: png.b64,
        rotation: 0, pages: { 1: [{ id: 'p', type: 'pin', x: 1, y: 2, num: 1, comment: 'old', color: '#e53935', stroke: 2 }] } },
      expect: { name: 'site.png', kind: 'image', sheet: [4, 4], assets: {}, layers: ['Markup'], activeLayer: 'Markup', marks: 1 },
    },
    {
      what: 'a blank sheet without sizes, name, paper or layers',
      file: 'blank.zentrel',
      record: { app: 'wq-annotator', kind: 'canvas' },
      expect: { name: 'Canvas.zentrel', kind: 'canvas', sheet: [3508, 2480], assets: {}, layers: ['Markup'], activeLayer: 'Markup', marks: 0 },
    },
    {
      what: 'layers without an active one, and an empty layer list',
      file: 'layers.JSON',
      record: canvasRecord({ layers: [{ name: 'Civil', visible: false }, { name: 'Markup', visible: true }], activeLayer: undefined }),
      expect: { name: 'Sketch.zentrel', kind: 'canvas', sheet: [400, 300], assets: {}, layers: ['Civil', 'Markup'], activeLayer: 'Civil', marks: 0 },
    },
    {
      what: 'an empty layer list keeps the default layer',
      file: 'nolayers.zentrel',
      record: canvasRecord({ layers: [], activeLayer: 'Gone' }),
      expect: { name: 'Sketch.zentrel', kind: 'canvas', sheet: [400, 300], assets: {}, layers: ['Markup'], activeLayer: 'Markup', marks: 0 },
    },
    {
      what: 'a sheet wider than a canvas can be is brought within it',
      file: 'wide.zentrel',
      record: canvasRecord({ canvasW: 40000, canvasH: 100 }),
      expect: { name: 'Sketch.zentrel', kind: 'canvas', sheet: [16000, 40], assets: {}, layers: ['Markup'], activeLayer: 'Markup', marks: 0 },
    },
  ];
  for (const c of cases) {
    await openProjectFile(page, c.file, fileOf(c.record));
    const got = await page.evaluate(() => ({
      name: state.doc.name, kind: state.doc.kind, sheet: [state.docW, state.docH], assets: state.assets,
      layers: state.layers.map((l) => l.name), activeLayer: state.activeLayer, marks: Object.values(state.pages).flat().length,
    }));
    assert.deepEqual(got, c.expect, c.what);
  }
});

// A file that does not open is also written to the console.
const OPEN_FAILED = [/^console: (SyntaxError|Error|InvalidPDFException)\b/];

test('damaged files give the messages and leave the open document in place', async () => {
  const page = await session.open({ allowErrors: OPEN_FAILED });
  await openProjectFile(page, 'good.zentrel', fileOf(canvasRecord()));
  await collectMessages(page);
  const good = JSON.stringify(canvasRecord());
  const cases = [
    ['truncated.zentrel', good.slice(0, good.length / 2), /^Could not open file: .*JSON/],
    ['other.zentrel', JSON.stringify({ ...canvasRecord(), app: 'someone-else' }), 'Could not open file: Not an annotator project file'],
    ['list.json', '[1,2,3]', 'Could not open file: Not an annotator project file'],
    ['notes.zentrel', 'Meeting notes, not a project', /^Could not open file: .*JSON/],
    ['nodrawing.zentrel', JSON.stringify({ app: 'wq-annotator', kind: 'pdf', name: 'x.pdf' }), 'Could not open file: The project holds no drawing'],
    ['badpdf.zentrel', JSON.stringify({ ...canvasRecord(), kind: 'pdf', data: 'JVBERi0xLjQK' }), /^Could not open file: ./],
    ['badpicture.zentrel', JSON.stringify({ ...canvasRecord(), kind: 'image', data: 'bm90IGEgcGljdHVyZQ==' }), 'Could not open file: Image failed to decode'],
  ];
  for (const [name, text, message] of cases) {
    await page.evaluate(() => { window.messages.length = 0; });
    await openProjectFile(page, name, Buffer.from(text));
    const got = await page.evaluate(() => ({ messages: window.messages.map((m) => m[0]), name: state.doc.name }));
    assert.equal(got.messages.length, 1, name);
    if (typeof message === 'string') assert.equal(got.messages[0], message, name);
    else assert.match(got.messages[0], message, name);
    assert.equal(got.name, 'Sketch.zentrel', `${name}: the open document stays`);
  }
});

test('non-finite numbers and misplaced groups are repaired; paper of a failed open is not carried over', async () => {
  const page = await session.open({ allowErrors: OPEN_FAILED });
  const marks = [
    { id: 'g1', type: 'rect', x1: 0, y1: 0, x2: 10, y2: 10, gid: 'gA', color: '#000000', stroke: 2, rot: 0.5 },
    { id: 'g2', type: 'line', x1: 0, y1: 0, x2: 10, y2: 10, gid: 'gA', color: '#000000', stroke: 2 },
    { id: 'lone', type: 'line', x1: 5, y1: 5, x2: 9, y2: 9, gid: 'gB', color: '#000000', stroke: 2 },
    { id: 'far', type: 'rect', x1: 'HUGE', y1: 0, x2: 10, y2: 10, color: '#000000', stroke: 2 },
    { id: 'sized', type: 'pin', x: 20, y: 20, num: 1, size: 'HUGE', comment: '', color: '#e53935', stroke: 2 },
    { id: 'route', type: 'pline', points: [0, 0, 'HUGE', 5], color: '#000000', stroke: 2 },
    null,
    // Finite but far beyond any sheet: damaged too. Half a million units away is still a place.
    { id: 'vast', type: 'cloud', x1: 0, y1: 0, x2: 1e7, y2: 10, color: '#000000', stroke: 2 },
    { id: 'away', type: 'pline', points: [0, 0, 2e21, 5], color: '#000000', stroke: 2 },
    { id: 'wide', type: 'line', x1: -5e5, y1: 0, x2: 5e5, y2: 10, color: '#000000', stroke: 2 },
  ];
  // JSON has no infinity, but a number too large for a double reads as one.
  const text = JSON.stringify(canvasRecord({ rotation: 'HUGE', sheetGrow: 7, canvasW: 'MINUS_HUGE',
    calib: { scale: 'HUGE', unit: 'mm' }, pages: { 1: marks } }))
    .replaceAll('"HUGE"', '1e999').replaceAll('"MINUS_HUGE"', '-1e999');
  await openProjectFile(page, 'damaged.zentrel', Buffer.from(text));
  const got = await page.evaluate(() => ({
    ids: state.pages[1].map((m) => m.id), gids: state.pages[1].map((m) => m.gid ?? null),
    pinSize: 'size' in state.pages[1].find((m) => m.id === 'sized'),
    rotation: state.doc.rotation, sheetGrow: state.doc.sheetGrow, calib: state.doc.calib ?? null,
    sheet: [state.docW, state.docH], toast: $('toast').textContent,
  }));
  assert.deepEqual(got, {
    ids: ['g1', 'g2', 'lone', 'sized', 'wide'], gids: ['gA', 'gA', null, null, null], pinSize: false, rotation: 0, sheetGrow: 3,
    calib: null, sheet: [3508 * 3, 2480 * 3], toast: 'Project restored — annotations are editable (5 damaged marks could not be read)',
  });

  await openProjectFile(page, 'grown-but-broken.zentrel', fileOf(canvasRecord({ kind: 'image', data: 'AAAA', sheetGrow: 2 })));
  await openProjectFile(page, 'plain.zentrel', fileOf(canvasRecord()));
  assert.equal(await page.evaluate(() => state.doc.sheetGrow), 1);
});

test('text from a file stays text: markup in every text field runs nothing', async () => {
  const page = await session.open();
  const TAGS = [];
  const bad = (tag) => TAGS.push(tag) && `<img src=x onerror="window.ran='${tag}'"><script>window.ran='${tag}'</script><b>${tag}</b>`;
  const rich = [[{ t: bad('rich'), b: false, i: false, u: false, c: null }]];
  const record = canvasRecord({
    name: bad('name') + '.zentrel',
    info: { title: bad('title'), number: bad('number'), rev: bad('rev') },
    calib: { scale: 1, unit: bad('unit') },
    layers: [{ name: bad('layer'), visible: true }],
    activeLayer: bad('layer'),
    pages: { 1: [
      { id: bad('id'), type: 'text', x: 10, y: 10, text: bad('text'), rich, size: 24, color: '#000000', stroke: 1, layer: bad('layer') },
      { id: 'c', type: 'callout', x1: 50, y1: 50, x2: 150, y2: 80, text: bad('callout'), rich, color: '#000000', stroke: 2 },
      { id: 'p', type: 'pin', x: 60, y: 60, num: 1, comment: bad('comment'), rich, status: bad('status'), color: '#e53935', stroke: 2 },
      { id: 's', type: 'stamp', x: 200, y: 150, label: bad('label'), meta: bad('meta'), color: bad('colour'), stroke: 3 },
      { id: 'n', type: 'count', x: 250, y: 200, cat: bad('cat'), num: 1, color: '#1e88e5', stroke: 2 },
      { id: 'd', type: 'dim', x1: 10, y1: 250, x2: 300, y2: 250, text: bad('dim'), color: '#000000', stroke: 2 },
      { id: 'k', type: 'cloud', x1: 300, y1: 20, x2: 380, y2: 90, text: bad('cloud'), color: '#e53935', stroke: 2 },
    ] },
  });
  await openProjectFile(page, 'hostile.zentrel', fileOf(record));
  await page.waitForTimeout(300);
  const got = await page.evaluate((TAGS) => ({
    ran: window.ran ?? null,
    injected: document.querySelectorAll('img[src="x"]').length + [...document.querySelectorAll('b')].filter((b) => TAGS.includes(b.textContent)).length,
    name: state.doc.name, fileInfo: $('fileInfo') ? $('fileInfo').textContent : null,
  }), TAGS);
  assert.deepEqual({ ran: got.ran, injected: got.injected, name: got.name }, { ran: null, injected: 0, name: record.name });
  if (got.fileInfo !== null) assert.ok(got.fileInfo.startsWith(record.name), 'the name is shown as text');
});

test('a file does not choose where Save writes; the program\'s own records do', async () => {
  const page = await session.open();
  await openProjectFile(page, 'planted.zentrel', fileOf(canvasRecord({ path: '/home/ana/.bashrc.json' })));
  assert.equal(await page.evaluate(() => state.doc.path ?? null), null);
  await page.evaluate((rec) => openProject(rec, true), canvasRecord({ path: '/home/ana/job.zentrel' }));
  assert.equal(await page.evaluate(() => state.doc.path), '/home/ana/job.zentrel');
});

test('a project too large for the engine says so before reading it', async () => {
  const page = await session.open({ allowErrors: OPEN_FAILED });
  await collectMessages(page);
  const got = await page.evaluate(async () => {
    const file = new File([new Uint8Array(2 ** 29).fill(32)], 'huge.zentrel');
    await loadFileObj(file);
    return window.messages;
  });
  assert.deepEqual(got, [['Could not open file: The project is too large to open (the limit is 512 MB)', 0]]);
});

test('damaged rich runs are cleaned when read, and no reader of runs trips on them', async () => {
  const page = await session.open();
  const run = { t: 'Note', b: false, i: false, u: false, c: null };
  const damaged = [[null, run, 7, 'text'], 'not a line', [{ fn: '1', fd: '2', b: false, i: false, u: false, c: null }]];
  const marks = [
    { id: 'n', type: 'text', x: 50, y: 50, size: 24, text: 'Note', rich: damaged, color: '#000000', stroke: 2 },
    { id: 'p', type: 'pin', x: 50, y: 200, num: 1, size: 12, comment: 'Note', rich: damaged, color: '#e53935', stroke: 2 },
    { id: 'c', type: 'callout', x1: 250, y1: 250, x2: 300, y2: 200, size: 24, text: 'Note', rich: 'oops', color: '#000000', stroke: 2 },
  ];
  await openProjectFile(page, 'runs.zentrel', fileOf(canvasRecord({ pages: { 1: marks } })));
  const cleaned = await page.evaluate(() => state.pages[1].map((m) => m.rich ?? null));
  assert.deepEqual(cleaned, [[[run], [], [damaged[2][0]]], [[run], [], [damaged[2][0]]], null]);

  // Marks that reach the page another way go through the same guard.
  const picked = await page.evaluate((list) => {
    state.pages[1].push(...list);
    state.zoom = 1;
    drawAnnotations();
    const hits = [[60, 60], [100, 200], [310, 195], [460, 60]].map(([x, y]) => (hitTest(x, y) || {}).id);
    openTextEntry(400, 50, state.pages[1].at(-1));
    const shown = textEntry.textContent;
    cancelTextEntry();
    return { hits, shown };
  }, [{ id: 'late', type: 'text', x: 450, y: 50, size: 24, text: 'Late', rich: [[null, { t: 'Late' }], 5], color: '#000000', stroke: 2 }]);
  assert.deepEqual(picked, { hits: ['n', 'p', 'c', 'late'], shown: 'Late' });
});
