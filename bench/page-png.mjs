// The page PNG export of an A1 sheet (a PDF page at twice its size: 3368 × 4768 units) with the
// fixture's markup, against the browser's own PNG encoding of a canvas of that size holding the
// same picture. Both run alternately in one go and the medians are compared.
// Target: the export takes at most 1.5 times the bare encoding.
import { withPage, median } from './page-bench.mjs';
import { FIXTURE, openPicture } from '../tests/pdf/page-export.mjs';

const ROUNDS = 5;
const W = 3368;
const H = 4768;

await withPage(async (page) => {
  await openPicture(page, { w: W, h: H, pattern: true, pages: { 1: FIXTURE.marks }, layers: FIXTURE.layers, assets: FIXTURE.assets });
  const runs = {
    export: () => page.evaluate(async () => {
      let done;
      const handed = new Promise((r) => { done = r; });
      downloadBlob = (blob) => done(blob);
      toast = () => {};
      const t = performance.now();
      await exportPng();
      const blob = await handed;
      if (!blob.size) throw new Error('no PNG');
      return performance.now() - t;
    }),
    encode: () => page.evaluate(async () => {
      const c = compositeRegion({ x: 0, y: 0, w: state.docW, h: state.docH });
      const t = performance.now();
      const blob = await new Promise((r) => c.toBlob(r, 'image/png'));
      if (!blob) throw new Error('no PNG');
      return performance.now() - t;
    }),
  };
  const ms = { export: [], encode: [] };
  for (let r = 0; r < ROUNDS; r++) for (const [k, run] of Object.entries(runs)) ms[k].push(await run());
  const a = median(ms.export);
  const b = median(ms.encode);
  console.log(`page PNG: A1 sheet, ${W} × ${H} pixels, ${FIXTURE.marks.length} marks`);
  console.log(`  page PNG export           ${a.toFixed(0)} ms`);
  console.log(`  browser's PNG encoding    ${b.toFixed(0)} ms`);
  console.log(`  ratio ${(a / b).toFixed(2)} (target ≤ 1.50) ${a / b <= 1.5 ? 'ok' : 'OVER'}`);
});
