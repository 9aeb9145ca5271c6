// Dragging a group with real pointer input: while its members lie together in the stacking order
// their picture is slid instead of painted, and every drag frame still shows what a full repaint
// of the same marks shows; where sliding would show something else, the members are painted.
import { test } from 'node:test';
import { readFileSync } from 'node:fs';
import assert from 'node:assert/strict';
import { pageSession } from './harness.mjs';

const session = pageSession();
const fixture = JSON.parse(readFileSync(new URL('../fixtures/marks.json', import.meta.url), 'utf8'));

// The 21-type fixture at an uneven zoom, so that one screen pixel is a fraction of a unit; the
// marks at `members` (page positions) grouped and selected, the second given `hatch` if any.
async function groupedSheet(members, hatch) {
  const page = await session.open();
  await page.evaluate(async ({ sheet, layers, marks, members: at, hatch: h }) => {
    await openCanvasDoc({ canvasW: sheet.w, canvasH: sheet.h });
    state.layers = layers;
    pageAnns().push(...marks);
    const group = at.map((i) => pageAnns()[i]);
    for (const a of group) a.gid = 'gtest';
    if (h) group[1].hatch = h;
    state.zoom = 0.73;
    applyZoom();
    setTool('select');
    setSelection(group);
    drawAnnotations();
    window.pixels = () => annoCtx.getImageData(0, 0, annoCanvas.width, annoCanvas.height).data;
    // What a full repaint would show, painted aside so that a drag keeps its layers.
    window.fullPixels = () => {
      const c = document.createElement('canvas');
      c.width = annoCanvas.width;
      c.height = annoCanvas.height;
      const ctx = c.getContext('2d');
      screenContexts.add(ctx);
      ctx.setTransform(renderScale(), 0, 0, renderScale(), 0, 0);
      paintMarks(ctx, pageAnns());
      paintLooks(ctx);
      return ctx.getImageData(0, 0, c.width, c.height).data;
    };
    // Premultiplied, as the canvas holds them: the largest difference, the pixels that differ by
    // more than rounding, and those a full repaint inks that the frame leaves (nearly) empty.
    window.compare = (frame, full) => {
      const pm = (d, i) => ((i & 3) === 3 ? d[i] : (d[i] * d[i | 3]) / 255);
      let worst = 0, off = 0, missing = 0;
      for (let i = 0; i < frame.length; i++) {
        const d = Math.abs(pm(frame, i) - pm(full, i));
        worst = Math.max(worst, d);
        if (d > 2) off++;
        if ((i & 3) === 3 && full[i] >= 128 && frame[i] < 64) missing++;
      }
      return { worst, off, missing };
    };
  }, { ...fixture, members, hatch });
  return page;
}

// Presses on the first member, moves by whole screen pixels and compares the drag frame, with
// the button still down, and the picture left after the release with a full repaint. Where a
// path is cut at a clip or the canvas edge, a slid picture may antialias a few pixels of it
// differently from one painted in place.
async function dragFrame(page, member, moves) {
  const at = await page.evaluate((i) => {
    const b = annBBox(pageAnns()[i]);
    const r = annoCanvas.getBoundingClientRect();
    return { x: r.left + (b.x + b.w / 2) * state.zoom, y: r.top + (b.y + b.h / 2) * state.zoom };
  }, member);
  await page.mouse.move(at.x, at.y);
  await page.mouse.down();
  for (const [dx, dy] of moves) await page.mouse.move(at.x + dx, at.y + dy);
  const frame = await page.evaluate(() => ({ slid: !!(keptMarks && keptMarks.slid), ...compare(pixels(), fullPixels()) }));
  await page.mouse.up();
  const released = await page.evaluate(() => compare(pixels(), fullPixels()));
  return { ...frame, released };
}

test('a group lying together is slid; a drag frame shows what a full repaint shows', async (t) => {
  // Dim, cloud and callout slide left under the stamp, text and picture drawn after them.
  const left = [[-5, 0], [-31, 17], [-64, 40], [-130, 95], [-180, 120]];
  const cases = [
    { name: 'members together', members: [8, 9, 10], moves: left, slid: true },
    { name: 'a mark between members', members: [8, 10], moves: left, slid: false },
    { name: 'a member hatched with a scatter', members: [8, 9, 10], hatch: 'concrete', moves: left, slid: false },
    // Part of the callout is off the canvas when pictured and comes back into view.
    { name: 'pulled past the edge and back', members: [8, 9, 10], moves: [[120, 0], [260, 20], [30, 10]], slid: true },
  ];
  for (const c of cases) {
    await t.test(c.name, async () => {
      const page = await groupedSheet(c.members, c.hatch);
      const r = await dragFrame(page, c.members[0], c.moves);
      assert.equal(r.slid, c.slid);
      assert.equal(r.missing, 0, 'no part of the group is missing');
      assert.ok(r.off <= 20, `${r.off} pixels differ from a full repaint by more than rounding (worst ${r.worst})`);
      assert.equal(r.released.worst, 0, 'after the release the canvas equals a full repaint, byte for byte');
    });
  }
});

test('a move by part of a device pixel paints the members for the rest of the drag', async () => {
  const page = await groupedSheet([3, 4, 5, 6]);
  const r = await page.evaluate(() => {
    pointer = freshPointer(0, 0, true);
    Object.assign(pointer, { mode: 'movemulti', moved: true, lastX: 0, lastY: 0 });
    const px = 1 / renderScale();
    return [[3, 2], [9, 4], [9.4, 4], [14.4, 7]].map(([x, y]) => {
      selectMove({}, { x: x * px, y: y * px });
      Object.assign(pointer, { lastX: x * px, lastY: y * px });
      return { slid: !!keptMarks.slid, ...compare(pixels(), fullPixels()) };
    });
  });
  // The first move takes the picture and the next slides it; part of a pixel ends the sliding.
  assert.deepEqual(r.map((f) => f.slid), [true, true, false, false]);
  for (const f of r) assert.ok(f.worst <= 2, `a frame differs from a full repaint by ${f.worst}`);
});
