// Independent readers of the workbooks the page writes: unzip for the archive, openpyxl for the
// cells, LibreOffice (when installed) for a spreadsheet program's own verdict. None of our code.
import { spawnSync, execFileSync } from 'node:child_process';
import { writeFileSync, readFileSync, readdirSync } from 'node:fs';
import { join } from 'node:path';
import { inTempDir } from '../pdf/readers.mjs';

// unzip's integrity test (CRCs, sizes, directory): {ok, output}.
export function unzipTest(bytes) {
  return inTempDir((dir) => {
    const file = join(dir, 'book.xlsx');
    writeFileSync(file, bytes);
    const r = spawnSync('unzip', ['-t', file], { encoding: 'utf8' });
    return { ok: r.status === 0, output: r.stdout + r.stderr };
  });
}

// Debian's python3, which carries openpyxl even where another python3 comes first on the PATH.
const READ_BOOK = `
import json, sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
out = []
for ws in wb.worksheets:
    rows = [[{"v": c.value, "t": c.data_type} for c in row] for row in ws.iter_rows()]
    out.append({"name": ws.title, "rows": rows})
print(json.dumps(out))
`;

// Every sheet as openpyxl reads it: [{name, rows: [[{v, t}]]}], t "n" for numbers, "s" for text.
export function openpyxlRead(bytes) {
  return inTempDir((dir) => {
    const file = join(dir, 'book.xlsx');
    writeFileSync(file, bytes);
    return JSON.parse(execFileSync('/usr/bin/python3', ['-c', READ_BOOK, file], { encoding: 'utf8', maxBuffer: 1 << 28 }));
  });
}

// The cell values alone, empty cells of openpyxl's grid as null.
export function sheetValues(sheet) {
  return sheet.rows.map((row) => row.map((c) => c.v));
}

// LibreOffice's CSV of the first sheet, or null when it could not open the file.
export function libreOfficeCsv(bytes) {
  return inTempDir((dir) => {
    const file = join(dir, 'book.xlsx');
    writeFileSync(file, bytes);
    spawnSync('soffice', [`-env:UserInstallation=file://${dir}/profile`, '--headless', '--convert-to', 'csv', '--outdir', dir, file],
      { encoding: 'utf8', timeout: 120000 });
    const csv = readdirSync(dir).find((f) => f.endsWith('.csv'));
    return csv ? readFileSync(join(dir, csv), 'utf8') : null;
  });
}
