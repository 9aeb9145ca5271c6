import { collectToasts } from './view-helpers.mjs';

// Shared steps of the editing tests: open a plain white sheet at zoom 1, turn document points into
// screen points, and drive the pointer in document units.

export async function openSheet(page, w = 1200, h = 800) {
  await page.evaluate(async ([sw, sh]) => {
    const c = whiteSheet(sw, sh);
    const blob = await new Promise((r) => c.toBlob(r, 'image/png'));
    await loadFileObj(new File([blob], 'sheet.png', { type: 'image/png' }));
    state.zoom = 1;
    applyZoom();
    viewport.scrollLeft = 0;
    viewport.scrollTop = 0;
  }, [w, h]);
}

export async function screenAt(page, x, y) {
  return page.evaluate(([dx, dy]) => {
    const r = annoCanvas.getBoundingClientRect();
    return { x: r.left + dx * state.zoom, y: r.top + dy * state.zoom };
  }, [x, y]);
}

export async function clickAt(page, x, y, { shift = false } = {}) {
  const p = await screenAt(page, x, y);
  if (shift) await page.keyboard.down('Shift');
  await page.mouse.click(p.x, p.y);
  if (shift) await page.keyboard.up('Shift');
}

// A press at `from`, a move through `steps` points to `to` and a release, all in document units.
export async function dragDoc(page, from, to, { steps = 6, shift = false } = {}) {
  const a = await screenAt(page, from[0], from[1]);
  const b = await screenAt(page, to[0], to[1]);
  if (shift) await page.keyboard.down('Shift');
  await page.mouse.move(a.x, a.y);
  await page.mouse.down();
  await page.mouse.move(b.x, b.y, { steps });
  await page.mouse.up();
  if (shift) await page.keyboard.up('Shift');
}

export const lastMark = (page) => page.evaluate(() => JSON.parse(JSON.stringify(pageAnns().at(-1) ?? null)));
export const undoDepth = (page) => page.evaluate(() => state.undoStack.length);

// Puts marks on the current page directly (fixtures for the tests that pick and edit them).
export function putMarks(page, marks) {
  return page.evaluate((list) => {
    pageAnns().push(...list);
    drawAnnotations();
  }, marks);
}

// Answers the next in-app text question by typing, as a user would.
export async function answerAsk(page, text) {
  await page.waitForSelector('#askInput', { state: 'visible' });
  await page.fill('#askInput', text);
  await page.keyboard.press('Enter');
}

// A fresh page with a white sheet (w × h), the given marks, the Select tool chosen and the page's
// toasts collected in window.toasts.
export async function selectPage(session, marks, [w, h] = []) {
  const page = await session.open();
  await openSheet(page, w, h);
  await putMarks(page, marks);
  await page.click('.tool[data-tool="select"]');
  await collectToasts(page);
  return page;
}
