// The crash-recovery check in headless Chromium, with ten tabs holding ten 5 MB pictures between
// them: an idle check (target ≤ 1 ms, writes nothing) and a check after one mark changed (target: the
// page's thread blocked ≤ 16.7 ms, only the index written). Also what a write that waits for the disk
// costs beside one that does not, measured side by side.
import os from 'node:os';
import { chromium } from 'playwright-core';
import { startServer } from '../scripts/serve.mjs';

const TABS = 10;
const RUNS = 15;

async function measure({ tabCount, runs }) {
  const median = (xs) => xs.slice().sort((a, b) => a - b)[xs.length >> 1];
  const picture = 'A'.repeat(5 * 1024 * 1024);
  for (let i = 0; i < tabCount; i++) {
    await newCanvas('a4');
    addAsset('image/png', picture.slice(0, -1) + String.fromCharCode(65 + i));
    pageAnns().push({ id: 'r' + i, type: 'rect', x1: 1, y1: 1, x2: 9, y2: 9, color: '#000000', stroke: 1, layer: 'Markup' });
  }
  await recoverWrite();
  const written = [];
  const set = idbSet;
  window.idbSet = (key, value) => { written.push(key); return set(key, value); };

  const idle = [];
  for (let i = 0; i < runs; i++) {
    const t = performance.now();
    await recoverWrite();
    idle.push(performance.now() - t);
  }
  const idleWrites = written.splice(0).length;

  const blocked = [];
  const total = [];
  let changedWrites = [];
  for (let i = 0; i < runs; i++) {
    pageAnns().push({ id: 'm' + i, type: 'rect', x1: i, y1: i, x2: i + 9, y2: i + 9, color: '#000000', stroke: 1, layer: 'Markup' });
    const t = performance.now();
    const check = recoverWrite();
    // Everything up to the check's first wait on the store runs on the page's thread in one piece.
    blocked.push(performance.now() - t);
    await check;
    total.push(performance.now() - t);
    changedWrites = written.splice(0);
  }
  window.idbSet = set;

  // One index-sized record, put with and without waiting for the disk, alternately.
  const record = { savedAt: Date.now(), tabs: Array.from({ length: tabCount }, (_, i) => ({ id: 't' + i, title: 'x', markup: 'y'.repeat(2000) })) };
  const db = await idbOpen();
  const put = (durability) => new Promise((resolve, reject) => {
    const tx = db.transaction(IDB_STORE, 'readwrite', { durability });
    tx.objectStore(IDB_STORE).put(record, 'bench:record');
    tx.oncomplete = resolve;
    tx.onerror = () => reject(tx.error);
  });
  const strict = [];
  const relaxed = [];
  for (let i = 0; i < runs; i++) {
    let t = performance.now();
    await put('strict');
    strict.push(performance.now() - t);
    t = performance.now();
    await put('relaxed');
    relaxed.push(performance.now() - t);
  }
  db.close();
  return {
    idle: median(idle), idleWrites, blocked: median(blocked), blockedMax: Math.max(...blocked), total: median(total),
    changedWrites, strict: median(strict), relaxed: median(relaxed),
  };
}

const server = await startServer();
const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', headless: true, args: ['--no-sandbox', '--disable-gpu'] });
try {
  console.log(`bench/recovery-check: ${os.cpus().length} cores, load ${os.loadavg()[0].toFixed(1)}; ${TABS} tabs, ` +
    `one 5 MB picture each; median of ${RUNS}`);
  const page = await (await browser.newContext()).newPage();
  await page.goto(`http://127.0.0.1:${server.address().port}/index.html`);
  await page.waitForFunction(() => recoverState === 'ready');
  const r = await page.evaluate(measure, { tabCount: TABS, runs: RUNS });
  const verdict = (ok) => (ok ? 'met' : 'MISSED');
  console.log(`  idle check ${r.idle.toFixed(3)} ms, ${r.idleWrites} writes (target 1 ms, none: ` +
    `${verdict(r.idle <= 1 && r.idleWrites === 0)})`);
  const onlyIndex = r.changedWrites.length === 1 && r.changedWrites[0] === 'recover:index';
  console.log(`  check after one mark: thread blocked ${r.blocked.toFixed(2)} ms (worst ${r.blockedMax.toFixed(2)}), ` +
    `done in ${r.total.toFixed(1)} ms, writes [${r.changedWrites.join(', ')}] (target 16.7 ms, index only: ` +
    `${verdict(r.blocked <= 16.7 && onlyIndex)})`);
  console.log(`  one index write: waiting for the disk ${r.strict.toFixed(1)} ms, not waiting ${r.relaxed.toFixed(1)} ms ` +
    `(ratio ${(r.strict / r.relaxed).toFixed(1)})`);
} finally {
  await browser.close();
  server.close();
}
