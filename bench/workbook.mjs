// The Excel export against openpyxl's write-only mode writing the same cells: a drawing with
// 10 000 comment pins and 10 000 count marks (each in its own category, so both sheets have
// 10 000 rows). The two run alternately in one go and the medians are compared.
// Target: the export takes at most 0.25 times openpyxl's time.
import { execFileSync } from 'node:child_process';
import { withPage, median } from './page-bench.mjs';
import { openPicture } from '../tests/pdf/page-export.mjs';

const N = 10000;
const ROUNDS = 5;

const pins = Array.from({ length: N }, (_, i) => ({
  id: `p${i}`, type: 'pin', x: i % 1000, y: 10, num: i + 1, status: i % 3 ? 'open' : 'closed',
  comment: `Comment ${i + 1}: check the fixing detail & the clearance <${i % 50} mm>`, color: '#e53935', stroke: 2,
}));
const counts = Array.from({ length: N }, (_, i) => ({
  id: `c${i}`, type: 'count', x: i % 1000, y: 20, cat: `Socket type ${i}`, num: 1, color: '#1e88e5', stroke: 2,
}));

// The cells the export writes, made by the page, written by openpyxl; → milliseconds.
const OPENPYXL = `
import json, sys, time, io
from openpyxl import Workbook
sheets = json.load(sys.stdin)
t = time.perf_counter()
wb = Workbook(write_only=True)
for s in sheets:
    ws = wb.create_sheet(s["name"])
    for row in s["rows"]:
        ws.append(row)
wb.save(io.BytesIO())
print((time.perf_counter() - t) * 1000)
`;

await withPage(async (page) => {
  await openPicture(page, { w: 1200, h: 900, pages: { 1: [...pins, ...counts] } });
  const cells = JSON.stringify(await page.evaluate(() => {
    const paged = false;
    return [commentsSheet(buildSchedule(), paged), countsSheet(countRows(), paged)];
  }));
  const ours = () => page.evaluate(async () => {
    let handed = null;
    downloadBlob = (blob) => { handed = blob; };
    toast = () => {};
    const t = performance.now();
    exportWorkbook();
    const ms = performance.now() - t;
    if (!handed || !handed.size) throw new Error('no workbook');
    return ms;
  });
  const theirs = () => Number(execFileSync('/usr/bin/python3', ['-c', OPENPYXL], { input: cells, encoding: 'utf8' }));
  const times = { ours: [], theirs: [] };
  for (let r = 0; r < ROUNDS; r++) {
    times.ours.push(await ours());
    times.theirs.push(theirs());
  }
  const a = median(times.ours);
  const b = median(times.theirs);
  const ratio = a / b;
  console.log(`workbook: ${N} pins and ${N} counts`);
  console.log(`  Excel export              ${a.toFixed(0)} ms`);
  console.log(`  openpyxl write-only       ${b.toFixed(0)} ms`);
  console.log(`  ratio ${ratio.toFixed(3)} (target ≤ 0.25) ${ratio <= 0.25 ? 'ok' : 'OVER'}`);
});
