// The workbook writer against openpyxl's write-only mode writing the same cells: a drawing with
// 10 000 comment pins and 10 000 count marks (each in its own category, so both sheets have
// 10 000 rows). The runs alternate in one go and the medians are compared. The whole Excel
// export (gathering and sorting the rows too) is shown beside.
// Target: the writer takes at most 0.25 times openpyxl's time.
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
    window.benchSheets = [commentsSheet(buildSchedule(), false), countsSheet(countRows(), false)];
    return window.benchSheets;
  }));
  const runs = {
    writer: () => page.evaluate(() => {
      const t = performance.now();
      const blob = xlsxBlob(window.benchSheets);
      const ms = performance.now() - t;
      if (!blob.size) throw new Error('no workbook');
      return ms;
    }),
    exportAll: () => page.evaluate(() => {
      let handed = null;
      downloadBlob = (blob) => { handed = blob; };
      toast = () => {};
      const t = performance.now();
      exportWorkbook();
      const ms = performance.now() - t;
      if (!handed || !handed.size) throw new Error('no workbook');
      return ms;
    }),
    openpyxl: () => Number(execFileSync('/usr/bin/python3', ['-c', OPENPYXL], { input: cells, encoding: 'utf8' })),
  };
  const times = { writer: [], exportAll: [], openpyxl: [] };
  for (let r = 0; r < ROUNDS; r++) for (const [k, run] of Object.entries(runs)) times[k].push(await run());
  const [writer, all, theirs] = [median(times.writer), median(times.exportAll), median(times.openpyxl)];
  const ratio = writer / theirs;
  console.log(`workbook: ${N} pins and ${N} counts`);
  console.log(`  workbook writer           ${writer.toFixed(0)} ms`);
  console.log(`  whole Excel export        ${all.toFixed(0)} ms (ratio ${(all / theirs).toFixed(3)})`);
  console.log(`  openpyxl write-only       ${theirs.toFixed(0)} ms`);
  console.log(`  writer ratio ${ratio.toFixed(3)} (target ≤ 0.25) ${ratio <= 0.25 ? 'ok' : 'OVER'}`);
});
