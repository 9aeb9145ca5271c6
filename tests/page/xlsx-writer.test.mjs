// The workbook writer: each part against a short expected text, the archive byte by byte, and
// whole workbooks through independent readers.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { crc32 } from 'node:zlib';
import { pageSession } from './harness.mjs';
import { unzipTest, openpyxlRead, sheetValues, libreOfficeCsv } from '../xlsx/readers.mjs';

const session = pageSession();
const HEAD = '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>';
const MAIN = 'http://schemas.openxmlformats.org/spreadsheetml/2006/main';
const REL = 'http://schemas.openxmlformats.org/officeDocument/2006/relationships';
const PKG = 'http://schemas.openxmlformats.org/package/2006/relationships';

// Builds a workbook in the page: its bytes.
async function workbook(page, sheets) {
  const b64 = await page.evaluate(async (s) => bufToB64(await xlsxBlob(s).arrayBuffer()), sheets);
  return Buffer.from(b64, 'base64');
}

// The archive as its records say: entries with their header fields and data, and the end record.
function readZip(buf) {
  const end = buf.length - 22;
  assert.equal(buf.readUInt32LE(end), 0x06054b50, 'the archive ends with its end record');
  const count = buf.readUInt16LE(end + 10);
  const cdSize = buf.readUInt32LE(end + 12);
  const cdOffset = buf.readUInt32LE(end + 16);
  const entries = [];
  let at = 0;
  for (let i = 0; i < count; i++) {
    assert.equal(buf.readUInt32LE(at), 0x04034b50);
    const nameLen = buf.readUInt16LE(at + 26);
    const size = buf.readUInt32LE(at + 18);
    const fields = [4, 6, 8, 10, 12, 28].map((o) => buf.readUInt16LE(at + o));
    const name = buf.subarray(at + 30, at + 30 + nameLen).toString('utf8');
    const data = buf.subarray(at + 30 + nameLen, at + 30 + nameLen + size);
    entries.push({ at, name, fields, crc: buf.readUInt32LE(at + 14), size, usize: buf.readUInt32LE(at + 22), data });
    at += 30 + nameLen + size;
  }
  return { entries, localEnd: at, cdOffset, cdSize, end };
}

test('the parts, written exactly', async () => {
  const page = await session.open();
  const got = await page.evaluate(() => ({
    sheet: sheetXml([[7, '7', undefined, null], [], ['a&<>"\'\f\u0000\tz', 2.5, -0.125]]).join(''),
    workbook: workbookXml(['Plan "A"', 'B']),
    rels: workbookRelsXml(2),
    pkg: packageRelsXml(),
    types: contentTypesXml(1),
    cols: [0, 25, 26, 27, 701, 702, 16383].map(colRef),
    esc: [xmlEsc(undefined), xmlEsc(null), xmlEsc(0), xmlEsc('x\uffffy\ufffe\r\n')],
  }));
  assert.equal(got.sheet, `${HEAD}<worksheet xmlns="${MAIN}"><sheetData>`
    + '<row r="1"><c r="A1"><v>7</v></c><c r="B1" t="inlineStr"><is><t xml:space="preserve">7</t></is></c>'
    + '<c r="C1" t="inlineStr"><is><t xml:space="preserve"></t></is></c><c r="D1" t="inlineStr"><is><t xml:space="preserve"></t></is></c></row>'
    + '<row r="2"></row>'
    + '<row r="3"><c r="A3" t="inlineStr"><is><t xml:space="preserve">a&amp;&lt;&gt;&quot;&apos;\tz</t></is></c>'
    + '<c r="B3"><v>2.5</v></c><c r="C3"><v>-0.125</v></c></row></sheetData></worksheet>');
  assert.equal(got.workbook, `${HEAD}<workbook xmlns="${MAIN}" xmlns:r="${REL}"><sheets>`
    + '<sheet name="Plan &quot;A&quot;" sheetId="1" r:id="rId1"/><sheet name="B" sheetId="2" r:id="rId2"/></sheets></workbook>');
  assert.equal(got.rels, `${HEAD}<Relationships xmlns="${PKG}">`
    + `<Relationship Id="rId1" Type="${REL}/worksheet" Target="worksheets/sheet1.xml"/>`
    + `<Relationship Id="rId2" Type="${REL}/worksheet" Target="worksheets/sheet2.xml"/></Relationships>`);
  assert.equal(got.pkg, `${HEAD}<Relationships xmlns="${PKG}"><Relationship Id="rId1" Type="${REL}/officeDocument" Target="xl/workbook.xml"/></Relationships>`);
  assert.equal(got.types, `${HEAD}<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">`
    + '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
    + '<Default Extension="xml" ContentType="application/xml"/>'
    + '<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>'
    + '<Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/></Types>');
  assert.deepEqual(got.cols, ['A', 'Z', 'AA', 'AB', 'ZZ', 'AAA', 'XFD']);
  assert.deepEqual(got.esc, ['', '', '0', 'xy\r\n']);
});

test('sheet names are cleaned, cut and told apart', async () => {
  const page = await session.open();
  const cases = [
    // [name, fallback, expected]
    ['A/B: C [1]', 'S', 'A-B- C -1-'],
    ['What? *All* \\ of it', 'S', 'What- -All- - of it'],
    ['x'.repeat(30) + ' and then ten', 'S', 'x'.repeat(30)],
    ['', '', 'Sheet1'],
    ['   ', 'Counts', 'Counts'],
    ["'Quoted'", 'S', 'Quoted'],
    ["' spaced ' ", 'S', 'spaced'],
    ['y'.repeat(30) + "'tail", 'S', 'y'.repeat(30)],
    ['a'.repeat(30) + '\u{1F600}', 'S', 'a'.repeat(30)],
    ['Bad\ufffeName\u0001\uffff', 'S', 'BadName'],
  ];
  const got = await page.evaluate((rows) => rows.map(([n, f]) => safeSheetName(n, f)), cases);
  assert.deepEqual(got, cases.map((c) => c[2]));

  const distinct = await page.evaluate(() => distinctSheetNames([
    { name: 'Plan' }, { name: 'PLAN' }, { name: 'plan' }, { name: '' }, { name: 'T'.repeat(40) }, { name: 't'.repeat(31) },
  ]));
  assert.deepEqual(distinct, ['Plan', 'PLAN (2)', 'plan (3)', 'Sheet4', 'T'.repeat(31), 't'.repeat(27) + ' (2)']);
});

test('the archive: stored entries in order, true CRCs and offsets, the same bytes every time', async () => {
  const page = await session.open();
  const sheets = [{ name: 'Café ✓', rows: [['Ref', 'Comment'], [1, 'Move the door — 1/2 m']] }];
  const bytes = await workbook(page, sheets);
  assert.deepEqual(await workbook(page, sheets), bytes);
  const zip = readZip(bytes);
  assert.deepEqual(zip.entries.map((e) => e.name),
    ['[Content_Types].xml', '_rels/.rels', 'xl/workbook.xml', 'xl/_rels/workbook.xml.rels', 'xl/worksheets/sheet1.xml']);
  assert.equal(zip.entries[0].at, 0);
  for (const e of zip.entries) {
    assert.deepEqual(e.fields, [20, 0, 0, 0, 0, 0], `${e.name}: version 20, no flags, stored, no time, no extra field`);
    assert.equal(e.crc, crc32(e.data), `${e.name}: CRC`);
    assert.equal(e.usize, e.size);
  }
  assert.equal(zip.cdOffset, zip.localEnd, 'the directory follows the last entry');
  assert.equal(zip.cdOffset + zip.cdSize, zip.end);
  assert.equal(zip.cdSize, zip.entries.reduce((s, e) => s + 46 + Buffer.byteLength(e.name), 0));
  assert.ok(zip.entries[2].data.toString('utf8').includes('name="Café ✓"'));
  const check = unzipTest(bytes);
  assert.ok(check.ok, check.output);
  assert.equal(await page.evaluate(() => xlsxBlob([{ name: 'a', rows: [] }]).type),
    'application/vnd.openxmlformats-officedocument.spreadsheetml.sheet');
});

test('readers accept tricky names and texts and read numbers as numbers', async () => {
  const page = await session.open();
  const long = 'é'.repeat(32766) + '\u{1F600}' + 'more';
  const sheets = [
    { name: "'O'Brien's' sheet", rows: [['Ref', 'n'], [7, '7'], [], [2.5, long]] },
    { name: 'Q1/Q2: [draft]?', rows: [['x']] },
    { name: 'Level 2 — East wing power and lighting', rows: [['y']] },
    { name: 'LEVEL 2 — EAST WING POWER AND LIGHTING', rows: [['z']] },
    { name: '', rows: [[]] },
    { name: 'many', rows: Array.from({ length: 1200 }, (_, i) => [i, 'ü✓'.repeat(i % 5) + i]) },
  ];
  const bytes = await workbook(page, sheets);
  const check = unzipTest(bytes);
  assert.ok(check.ok, check.output);
  const book = openpyxlRead(bytes);
  assert.deepEqual(book.map((s) => s.name), [
    "O'Brien's' sheet", 'Q1-Q2- -draft--', 'Level 2 — East wing power and l', 'LEVEL 2 — EAST WING POWER A (2)', 'Sheet5', 'many',
  ]);
  assert.deepEqual(sheetValues(book[5]), sheets[5].rows, 'long sheets are written across many pieces');
  const first = book[0];
  assert.deepEqual(first.rows[1].map((c) => [c.v, c.t]), [[7, 'n'], ['7', 's']]);
  assert.deepEqual(sheetValues(first)[2], [null, null]);
  const cut = first.rows[3][1].v;
  assert.equal(cut.length, 32766, 'the text is cut to the cell limit, not inside the surrogate pair');
  assert.equal(first.rows[3][0].v, 2.5);
  const csv = libreOfficeCsv(bytes);
  assert.ok(csv, 'LibreOffice opens the workbook');
  assert.match(csv, /^Ref,n\n7,7\n/);
});
