// Kill-during-edit trials of crash recovery: marks are drawn while the page's checks run on the
// test clock, Chromium is killed outright at a random moment (often while a check is writing), and
// the next start's Restore must bring back at least what the last completed check stored.
// Usage: node bench/recovery-kill.mjs [trials=20]
import { startServer } from '../scripts/serve.mjs';
import { crashBrowser } from '../tests/page/crash-browser.mjs';
import { twoDrawings } from '../tests/page/recovery-fixture.mjs';

const trials = Number(process.argv[2] || 20);
const server = await startServer();
const url = `http://127.0.0.1:${server.address().port}/index.html`;
const pause = (ms) => new Promise((r) => setTimeout(r, ms));
const rand = (lo, hi) => lo + Math.floor(Math.random() * (hi - lo));

// Keeps every index the page writes, and how many of those writes had completed.
const recordWrites = (page) => page.evaluate(() => {
  window.indexWrites = [];
  window.indexDone = 0;
  const set = idbSet;
  window.idbSet = async (key, value) => {
    if (key !== RECOVER_KEY) return set(key, value);
    const n = indexWrites.push(value.tabs.map((t) => JSON.parse(t.markup).pages));
    await set(key, value);
    indexDone = Math.max(indexDone, n);
  };
});

const markIds = (pagesList) => pagesList.flatMap((pages) => Object.values(pages).flat().map((a) => a.id)).sort();

let lost = 0;
let midCheck = 0;
for (let i = 0; i < trials; i++) {
  const chromium = crashBrowser(url);
  try {
    let run = await chromium.start();
    await run.page.waitForFunction(() => recoverState === 'ready');
    await twoDrawings(run.page);
    await recordWrites(run.page);
    const marks = rand(4, 12);
    for (let k = 0; k < marks; k++) {
      await run.page.evaluate((k) => {
        pageAnns().push({ id: 'm' + k, type: 'rect', x1: k, y1: k, x2: k + 9, y2: k + 9, color: '#000000', stroke: 1, layer: 'Markup' });
      }, k);
      if (k < marks - 1) await run.page.clock.runFor(rand(3000, 12000));
    }
    const seen = await run.page.evaluate(() => ({ done: indexDone, writes: indexWrites }));
    // Checks fall due every 20 s of page time; the kill comes while the last one may still be writing.
    const last = run.page.clock.runFor(20000).catch(() => {});
    await pause(rand(0, 80));
    await chromium.crash(run);
    await last;

    run = await chromium.start();
    // With no check completed there may be nothing to offer.
    await run.page.waitForFunction(() => recoverState === 'ready' || $('askModal').classList.contains('show'));
    let back = [];
    if (await run.page.isVisible('#askModal.show')) {
      await run.page.locator('#askRow button', { hasText: 'Restore' }).click();
      await run.page.waitForFunction(() => state.doc && recoverState === 'ready');
      back = markIds(await run.page.evaluate(() => {
        captureTab();
        return tabs.map((t) => t.data.pages);
      }));
    }
    const stored = seen.done ? markIds(seen.writes[seen.done - 1]) : [];
    const missing = stored.filter((id) => !back.includes(id));
    // The check started just before the kill holds the last mark; whether it landed is up to the kill.
    const landed = back.includes('m' + (marks - 1));
    if (!landed) midCheck++;
    lost += missing.length;
    console.log(`trial ${i + 1}: ${seen.done} checks stored before the last one, which ${landed ? 'landed' : 'was cut off'}; ` +
      `${back.length} marks restored, ${missing.length} lost of those stored`);
    await chromium.crash(run);
  } finally {
    chromium.remove();
  }
}
console.log(`${trials} trials (${midCheck} with the last check cut off by the kill): ${lost} marks lost beyond ` +
  'those made after the last completed check');
server.close();
process.exit(lost ? 1 : 0);
