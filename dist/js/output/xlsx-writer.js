// The .xlsx workbook: the smallest set of parts spreadsheet programs accept, strings written
// inline in each cell (no shared strings, no styles, no formulas), packed by zipStored. Generic:
// named sheets of rows of cells.

const XML_HEAD = '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>';
const OOXML = 'http://schemas.openxmlformats.org';
const NS_MAIN = OOXML + '/spreadsheetml/2006/main';
const NS_DOC_REL = OOXML + '/officeDocument/2006/relationships';
const NS_PKG_REL = OOXML + '/package/2006/relationships';
const NS_TYPES = OOXML + '/package/2006/content-types';
const SHEET_NAME_MAX = 31;
// Spreadsheet programs refuse a cell holding more characters than this.
const CELL_TEXT_MAX = 32767;

const XML_ENTITIES = { '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;', "'": '&apos;' };
// Characters XML 1.0 cannot hold at all (tab, line feed and carriage return can).
const XML_FORBIDDEN = /[\u0000-\u0008\u000b\u000c\u000e-\u001f\ufffe\uffff]/g;
// Most texts need neither cleaning nor escaping; one test spares them both passes.
const XML_SPECIAL = /[\u0000-\u0008\u000b\u000c\u000e-\u001f\ufffe\uffff&<>"']/;

function xmlClean(value) {
  return value == null ? '' : String(value).replace(XML_FORBIDDEN, '');
}

function xmlEsc(value) {
  const text = value == null ? '' : String(value);
  if (!XML_SPECIAL.test(text)) return text;
  return text.replace(XML_FORBIDDEN, '').replace(/[&<>"']/g, (c) => XML_ENTITIES[c]);
}

// The first n UTF-16 units of text, one fewer rather than half a surrogate pair.
function cutUnits(text, n) {
  if (text.length <= n) return text;
  const high = text.charCodeAt(n - 1);
  return text.slice(0, high >= 0xd800 && high <= 0xdbff ? n - 1 : n);
}

// Blanks and apostrophes at either end: a sheet name may not begin or end with an apostrophe.
const trimSheetName = (s) => s.replace(/^[\s']+|[\s']+$/g, '');

function safeSheetName(name, fallback) {
  let s = trimSheetName(xmlClean(name).replace(/[:\\/?*[\]]/g, '-'));
  if (!s) s = fallback || 'Sheet1';
  if (s.length > SHEET_NAME_MAX) s = trimSheetName(cutUnits(s, SHEET_NAME_MAX));
  return s;
}

// Bijective base 26: 0 → A, 25 → Z, 26 → AA.
const colRefs = [];
function colRef(i) {
  if (colRefs[i] === undefined) colRefs[i] = colLetters(i);
  return colRefs[i];
}

function colLetters(i) {
  let n = i + 1;
  let letters = '';
  while (n > 0) {
    const rem = (n - 1) % 26;
    letters = String.fromCharCode(65 + rem) + letters;
    n = (n - 1 - rem) / 26;
  }
  return letters;
}

function cellXml(value, ref) {
  if (typeof value === 'number' && Number.isFinite(value)) return '<c r="' + ref + '"><v>' + value + '</v></c>';
  let text = value == null ? '' : String(value);
  if (text.length > CELL_TEXT_MAX) text = cutUnits(xmlClean(text), CELL_TEXT_MAX);
  return '<c r="' + ref + '" t="inlineStr"><is><t xml:space="preserve">' + xmlEsc(text) + '</t></is></c>';
}

// Rows joined a few hundred at a time: encoding many flat texts is much cheaper than one text of
// millions of characters built up piece by piece.
const ROWS_PER_PIECE = 500;

// A sheet's XML as a list of texts.
function sheetXml(rows) {
  const pieces = [XML_HEAD + `<worksheet xmlns="${NS_MAIN}"><sheetData>`];
  let lines = [];
  for (let r = 0; r < rows.length; r++) {
    const row = rows[r] || [];
    const n = String(r + 1);
    let line = '<row r="' + n + '">';
    for (let c = 0; c < row.length; c++) line += cellXml(row[c], colRef(c) + n);
    lines.push(line + '</row>');
    if (lines.length === ROWS_PER_PIECE) {
      pieces.push(lines.join(''));
      lines = [];
    }
  }
  pieces.push(lines.join('') + '</sheetData></worksheet>');
  return pieces;
}

// Names made safe and distinct without regard to case; a clash gets " (2)", " (3)" …, the
// name shortened first so that the whole stays within the limit.
function distinctSheetNames(sheets) {
  const taken = new Set();
  return sheets.map((sheet, i) => {
    const fallback = 'Sheet' + (i + 1);
    const base = safeSheetName(sheet.name, fallback);
    let name = base;
    for (let k = 2; taken.has(name.toLowerCase()); k++) {
      const suffix = ` (${k})`;
      name = safeSheetName(cutUnits(base, SHEET_NAME_MAX - suffix.length) + suffix, fallback);
    }
    taken.add(name.toLowerCase());
    return name;
  });
}

function contentTypesXml(count) {
  const sheets = [];
  for (let i = 1; i <= count; i++) {
    sheets.push(`<Override PartName="/xl/worksheets/sheet${i}.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>`);
  }
  return XML_HEAD + `<Types xmlns="${NS_TYPES}">`
    + '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
    + '<Default Extension="xml" ContentType="application/xml"/>'
    + '<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>'
    + sheets.join('') + '</Types>';
}

function packageRelsXml() {
  return XML_HEAD + `<Relationships xmlns="${NS_PKG_REL}">`
    + `<Relationship Id="rId1" Type="${NS_DOC_REL}/officeDocument" Target="xl/workbook.xml"/></Relationships>`;
}

function workbookXml(names) {
  const sheets = names.map((name, i) => `<sheet name="${xmlEsc(name)}" sheetId="${i + 1}" r:id="rId${i + 1}"/>`);
  return XML_HEAD + `<workbook xmlns="${NS_MAIN}" xmlns:r="${NS_DOC_REL}"><sheets>${sheets.join('')}</sheets></workbook>`;
}

function workbookRelsXml(count) {
  const rels = [];
  for (let i = 1; i <= count; i++) {
    rels.push(`<Relationship Id="rId${i}" Type="${NS_DOC_REL}/worksheet" Target="worksheets/sheet${i}.xml"/>`);
  }
  return XML_HEAD + `<Relationships xmlns="${NS_PKG_REL}">${rels.join('')}</Relationships>`;
}

// sheets: [{name, rows}] → Blob of the workbook.
function xlsxBlob(sheets) {
  const names = distinctSheetNames(sheets);
  return zipStored([
    { name: '[Content_Types].xml', data: contentTypesXml(sheets.length) },
    { name: '_rels/.rels', data: packageRelsXml() },
    { name: 'xl/workbook.xml', data: workbookXml(names) },
    { name: 'xl/_rels/workbook.xml.rels', data: workbookRelsXml(sheets.length) },
    ...sheets.map((sheet, i) => ({ name: `xl/worksheets/sheet${i + 1}.xml`, data: sheetXml(sheet.rows) })),
  ]);
}
