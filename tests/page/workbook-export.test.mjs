// Count tallies, the comment schedule and the Excel export, read back by openpyxl.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { pageSession } from './harness.mjs';
import { openPicture } from '../pdf/page-export.mjs';
import { openpyxlRead, sheetValues, unzipTest, libreOfficeCsv } from '../xlsx/readers.mjs';
import { catchFiles, handedFiles, toasts } from './export-helpers.mjs';

const session = pageSession();

const count = (id, cat, num, extra = {}) => ({ id, type: 'count', x: 10 * num, y: 10, cat, num, color: '#1e88e5', stroke: 2, ...extra });
const pin = (id, num, status, comment) => ({ id, type: 'pin', x: 50, y: 50, num, status, comment, color: '#e53935', stroke: 2 });

test('tallies, numbering and colours come from the marks', async () => {
  const page = await session.open();
  await openPicture(page, {
    doc: { numPages: 3 },
    pages: {
      3: [count('a', 'Socket 10', 1), count('b', 'Light', 2, { color: '#43a047' }), count('c', 'Light', 3)],
      1: [count('d', 'Light', 1), count('e', 'Socket 2', 1), count('f', '', 1), count('g', undefined, 4)],
      2: [],
    },
  });
  const got = await page.evaluate(() => {
    const out = { rows: countRows(), item: nextCountNum('Item'), light: countColourFor('Light'), fresh: countColourFor('Door') };
    $('countStart').value = '40';
    out.start40 = nextCountNum('Door');
    $('countStart').value = '';
    out.startEmpty = nextCountNum('Door');
    $('countStart').value = '-3';
    out.startNeg = nextCountNum('Door');
    return out;
  });
  assert.deepEqual(got.rows, [
    { cat: 'Item', count: 2, pages: '1' },
    { cat: 'Light', count: 3, pages: '1, 3' },
    { cat: 'Socket 2', count: 1, pages: '1' },
    { cat: 'Socket 10', count: 1, pages: '3' },
  ]);
  assert.equal(got.item, 5);
  assert.equal(got.light, '#1e88e5', 'the first mark in page order sets the colour');
  assert.equal(got.fresh, await page.evaluate(() => state.color));
  assert.deepEqual([got.start40, got.startEmpty, got.startNeg], [40, 1, -3]);
});

test('counting with the tool: the tally follows the category box and deleted numbers are not reused', async () => {
  const page = await session.open();
  await openPicture(page, { w: 800, h: 600 });
  await page.evaluate(() => setTool('count'));
  await page.fill('#countCategory', 'Twin socket');
  const box = await page.locator('#annoCanvas').boundingBox();
  const z = await page.evaluate(() => state.zoom);
  for (let i = 0; i < 5; i++) await page.mouse.click(box.x + (100 + 100 * i) * z, box.y + 200 * z);
  assert.equal(await page.textContent('#countTally'), '5');
  await page.evaluate(() => { const list = pageAnns(); list.splice(list.findIndex((a) => a.num === 3), 1); });
  await page.mouse.click(box.x + 100 * z, box.y + 400 * z);
  assert.deepEqual(await page.evaluate(() => pageAnns().map((a) => a.num)), [1, 2, 4, 5, 6]);
  await page.fill('#countCategory', 'Light');
  assert.equal(await page.textContent('#countTally'), '0');
  await page.fill('#countCategory', 'Twin socket');
  assert.equal(await page.textContent('#countTally'), '5');
});

test('the schedule lists pins by number, equal numbers in page order', async () => {
  const page = await session.open();
  await openPicture(page, { doc: { numPages: 2 }, pages: { 2: [pin('x', 1, 'closed', 'B'), pin('y', 2, undefined, undefined)], 1: [pin('z', 2, 'open', 'A')] } });
  assert.deepEqual(await page.evaluate(() => buildSchedule()), [
    { num: 1, page: 2, status: 'closed', comment: 'B' },
    { num: 2, page: 1, status: 'open', comment: 'A' },
    { num: 2, page: 2, status: 'open', comment: '' },
  ]);
});

test('the workbook of a three-page drawing: both sheets, page columns, header and totals', async () => {
  const page = await session.open();
  await openPicture(page, {
    doc: { name: 'plan.pdf', numPages: 3, info: { title: 'Level 1 power', number: 'E-101', rev: 'B' } },
    pages: {
      1: [pin('p1', 1, 'open', 'Move the door\n1/2 m'), count('c1', 'Socket 10', 1)],
      3: [pin('p2', 2, 'closed', 'Done'), count('c2', 'Socket 2', 1), count('c3', 'Socket 2', 2)],
    },
  });
  await catchFiles(page);
  await page.click('#btnExcel');
  const [file] = await handedFiles(page);
  assert.equal(file.name, 'Level 1 power rev B.xlsx');
  assert.deepEqual(await toasts(page), ['Exported 2 sheets to Excel']);
  assert.ok(unzipTest(file.bytes).ok);
  const [comments, counts] = openpyxlRead(file.bytes);
  assert.equal(comments.name, 'Level 1 power comments');
  assert.equal(counts.name, 'Level 1 power counts');
  const values = sheetValues(comments);
  assert.deepEqual(values.slice(0, 4).map((r) => r.slice(0, 2)), [['Drawing', 'Level 1 power'], ['Drawing number', 'E-101'], ['Revision', 'B'], ['File', 'plan.pdf']]);
  assert.equal(values[4][0], 'Exported');
  assert.match(values[4][1], /^\d\d\/\d\d\/\d{4}, \d\d:\d\d$/);
  assert.equal(comments.rows[4][1].t, 's', 'the export date is text, not a spreadsheet date');
  assert.deepEqual(values.slice(6), [
    ['Ref', 'Page', 'Status', 'Comment'],
    [1, 1, 'Open', 'Move the door\n1/2 m'],
    [2, 3, 'Closed', 'Done'],
    [null, null, null, null],
    ['Open items', 1, null, null],
    ['Closed items', 1, null, null],
  ]);
  assert.deepEqual(sheetValues(counts).slice(6), [
    ['Item', 'Count', 'Pages'],
    ['Socket 2', 2, '3'],
    ['Socket 10', 1, '1'],
    [null, null, null],
    ['Total', 3, null],
  ]);
  assert.match(libreOfficeCsv(file.bytes), /^Drawing,Level 1 power,,\n(.*\n){5}Ref,Page,Status,Comment\n/);
});

test('one-page drawings, a bare drawing and titles that cut to the same sheet name', async () => {
  const page = await session.open();
  await openPicture(page, { doc: { name: 'plan.pdf' }, pages: { 1: [pin('p1', 1, 'open', 'Check')] } });
  await catchFiles(page);
  await page.click('#btnExcel');
  let [file] = await handedFiles(page);
  assert.equal(file.name, 'plan.xlsx');
  assert.deepEqual(await toasts(page), ['Exported 1 sheet to Excel']);
  let book = openpyxlRead(file.bytes);
  assert.deepEqual(book.map((s) => s.name), ['plan comments']);
  assert.deepEqual(sheetValues(book[0])[6], ['Ref', 'Status', 'Comment']);

  await page.evaluate(() => { state.pages[1] = [{ id: 'c', type: 'count', x: 1, y: 1, cat: 'Door', num: 1, color: '#000', stroke: 2 }]; });
  await page.evaluate(() => { state.doc.info = { title: "'Ground floor: east/west' wing", number: '', rev: 'C2' }; });
  await catchFiles(page);
  await page.click('#btnExcel');
  [file] = await handedFiles(page);
  assert.equal(file.name, "'Ground floor- east-west' wing rev C2.xlsx");
  book = openpyxlRead(file.bytes);
  assert.deepEqual(book.map((s) => s.name), ["Ground floor- east-west' wing c"]);
  assert.deepEqual(sheetValues(book[0]).slice(6), [['Item', 'Count'], ['Door', 1], [null, null], ['Total', 1]]);

  await page.evaluate(() => {
    state.doc.info = { title: 'A'.repeat(30), number: '', rev: '' };
    state.pages[1].push({ id: 'p', type: 'pin', x: 5, y: 5, num: 1, status: 'open', comment: '', color: '#000', stroke: 2 });
  });
  await catchFiles(page);
  await page.click('#btnExcel');
  [file] = await handedFiles(page);
  assert.deepEqual(openpyxlRead(file.bytes).map((s) => s.name), ['A'.repeat(30), 'A'.repeat(27) + ' (2)']);

  await page.evaluate(() => { state.pages[1] = []; });
  await catchFiles(page);
  await page.click('#btnExcel');
  assert.deepEqual(await handedFiles(page), []);
  assert.deepEqual(await toasts(page), ['Nothing to export yet — place some comment pins or counts first']);
});
