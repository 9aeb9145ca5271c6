// The right-click menu with real pointer input (its entries, its actions, where it opens) and the
// window's paste handling: a picture on the clipboard wins over copied marks.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { pageSession } from './harness.mjs';
import { collectToasts, makePng } from './view-helpers.mjs';
import { selectPage, clickAt, screenAt, undoDepth } from './edit-helpers.mjs';

const s = pageSession();

const rect = (id, x, y, extra = {}) => ({ id, type: 'rect', color: '#1e88e5', stroke: 2, x1: x, y1: y, x2: x + 100, y2: y + 100, layer: 'Markup', ...extra });
const PIN = { id: 'pin', type: 'pin', x: 700, y: 400, num: 3, comment: '', status: 'open', size: 20, tsize: 40, color: '#e53935', stroke: 2 };
const COUNT = { id: 'cnt', type: 'count', x: 900, y: 400, cat: 'A', num: 1, size: 14, color: '#e53935', stroke: 2 };
const NOTE = { id: 'note', type: 'text', x: 400, y: 600, text: 'Check', size: 30, color: '#000000', stroke: 2 };


// Right-clicks at a document point; answers the menu's entries (label | key hint, "-" a separator).
async function rightClick(page, x, y) {
  const p = await screenAt(page, x, y);
  await page.mouse.click(p.x, p.y, { button: 'right' });
  return page.evaluate(() => ($('ctxMenu').classList.contains('show')
    ? [...$('ctxMenu').children].map((el) => (el.className === 'sep' ? '-' : [...el.children].map((c) => c.textContent).join(' | ')))
    : null));
}

const choose = (page, label) => page.click(`#ctxMenu button:has-text("${label}")`);
const selectedIds = (page) => page.evaluate(() => (state.multi.length ? state.multi : [state.selected].filter(Boolean)).map((a) => a.id));

test('the entries follow what was right-clicked', async () => {
  const page = await selectPage(s, [rect('g1', 100, 100, { gid: 'g' }), rect('g2', 300, 100, { gid: 'g' }), rect('a', 100, 300), rect('b', 300, 300), PIN, COUNT]);
  const tail = ['-', 'Bring to front | Ctrl+]', 'Send to back | Ctrl+[', '-'];
  assert.deepEqual(await rightClick(page, 100, 150),
    ['Copy group (2 items) | Ctrl+C', 'Ungroup | Ctrl+Shift+G', ...tail, 'Delete group (2 items) | Del']);
  assert.deepEqual(await selectedIds(page), ['g1', 'g2'], 'a member brings its whole group');

  await clickAt(page, 100, 350);
  await clickAt(page, 300, 350, { shift: true });
  assert.deepEqual(await rightClick(page, 300, 350),
    ['Copy 2 items | Ctrl+C', 'Group these 2 items | Ctrl+G', ...tail, 'Delete 2 items | Del']);
  assert.deepEqual(await selectedIds(page), ['a', 'b'], 'a loose set is kept');

  assert.deepEqual(await rightClick(page, 900, 400), ['Copy | Ctrl+C', ...tail, 'Delete | Del']);
  assert.deepEqual(await rightClick(page, 700, 400),
    ['Edit text | dbl-click', 'Mark as Closed | S', 'Copy | Ctrl+C', 'Match properties | M', ...tail, 'Delete | Del']);
  await choose(page, 'Mark as Closed');
  assert.deepEqual(await page.evaluate(() => [pageAnns().find((a) => a.id === 'pin').status, window.toasts.at(-1), $('ctxMenu').classList.contains('show')]),
    ['closed', 'Pin 3 is now Closed', false]);
  assert.equal((await rightClick(page, 700, 400))[1], 'Mark as Open | S');
  assert.equal(await undoDepth(page), 1);
});

test('a member picked alone keeps its single selection, so Delete removes only it', async () => {
  const page = await selectPage(s, [rect('g1', 100, 100, { gid: 'g' }), rect('g2', 300, 100, { gid: 'g' })]);
  const p = await screenAt(page, 300, 150);
  await page.keyboard.down('Alt');
  await page.mouse.click(p.x, p.y);
  await page.keyboard.up('Alt');
  const entries = await rightClick(page, 300, 150);
  assert.deepEqual([entries[0], entries.at(-1)], ['Copy | Ctrl+C', 'Delete | Del']);
  assert.deepEqual(await selectedIds(page), ['g2']);
  await choose(page, 'Delete');
  assert.deepEqual(await page.evaluate(() => pageAnns().map((a) => [a.id, 'gid' in a])), [['g1', false]]);
});

test('the menu actions act on what was right-clicked', async () => {
  const page = await selectPage(s, [rect('a', 100, 100), rect('b', 150, 150), rect('c', 500, 100)]);
  await rightClick(page, 100, 150);
  await choose(page, 'Bring to front');
  assert.deepEqual(await page.evaluate(() => pageAnns().map((a) => a.id)), ['b', 'c', 'a']);
  await rightClick(page, 500, 150);
  await choose(page, 'Match properties');
  assert.equal(await page.evaluate(() => state.matchSource.id), 'c');
  await page.evaluate(() => exitMatchMode(true));

  await clickAt(page, 100, 120);
  await clickAt(page, 500, 150, { shift: true });
  await rightClick(page, 500, 150);
  await choose(page, 'Group these 2 items');
  assert.deepEqual(await page.evaluate(() => [pageAnns()[1].gid === pageAnns()[2].gid, !!pageAnns()[1].gid]), [true, true]);
  await rightClick(page, 500, 150);
  await choose(page, 'Copy group (2 items)');
  // On empty paper: paste with the first copy's box corner at the pointer, then select all.
  assert.deepEqual(await rightClick(page, 800, 500), ['Paste here | Ctrl+V', 'Select all on this page | ']);
  await choose(page, 'Paste here');
  const pasted = await page.evaluate(() => ({ box: annBBox(pageAnns()[3]), at: lastPastePoint, n: pageAnns().length }));
  assert.deepEqual([pasted.box.x, pasted.box.y, pasted.at, pasted.n], [800, 500, { x: 800, y: 500 }, 5]);
  await rightClick(page, 900, 430);
  await choose(page, 'Select all on this page');
  assert.equal((await selectedIds(page)).length, 5);
  await clickAt(page, 900, 430);
  await rightClick(page, 100, 120);
  await choose(page, 'Delete group (2 items)');
  assert.deepEqual(await page.evaluate(() => pageAnns().map((a) => a.id).slice(0, 1)), ['b']);
});

test('"Select all" with one mark selects it alone; empty paper with nothing copied shows no menu', async () => {
  const page = await selectPage(s, [rect('a', 100, 100), rect('h', 300, 100, { layer: 'Off' })]);
  await page.evaluate(() => { state.layers.push({ name: 'Off', visible: false }); drawAnnotations(); });
  await rightClick(page, 700, 500);
  await choose(page, 'Select all on this page');
  assert.deepEqual(await page.evaluate(() => [state.selected && state.selected.id, state.multi.length]), ['a', 0]);
  await page.evaluate(() => { state.pages[1] = []; drawAnnotations(); });
  assert.equal(await rightClick(page, 700, 500), null);
});

test('"Edit text" with the pen chosen opens the editor and leaves short pen strokes alone', async () => {
  const dot = { id: 'dot', type: 'pen', points: [50, 50, 52, 51], color: '#000000', stroke: 3, alpha: 1 };
  const page = await selectPage(s, [NOTE, dot]);
  await page.click('.tool[data-tool="pen"]');
  await rightClick(page, 410, 610);
  await choose(page, 'Edit text');
  await page.waitForSelector('#textEntry', { state: 'visible' });
  assert.deepEqual(await page.evaluate(() => [state.tool, state.selected.id, pageAnns().map((a) => a.id)]), ['select', 'note', ['note', 'dot']]);
});

test('the menu opens at the pointer at any scroll and stays 8 px inside the window', async () => {
  const page = await selectPage(s, [rect('a', 1500, 900), rect('b', 2880, 1300)], [3000, 2000]);
  for (const [sx, sy] of [[0, 0], [700, 450], [1600, 1000]]) {
    await page.evaluate(([x, y]) => { viewport.scrollLeft = x; viewport.scrollTop = y; }, [sx, sy]);
    const target = sx ? (sx > 1000 ? [2880, 1350] : [1500, 950]) : [300, 300];
    if (!sx) await page.evaluate(() => { pageAnns().push({ id: 'c', type: 'rect', x1: 300, y1: 250, x2: 400, y2: 350, color: '#000000', stroke: 2 }); });
    const p = await screenAt(page, ...target);
    assert.ok(await rightClick(page, ...target), `menu at scroll ${sx}, ${sy}`);
    const box = await page.evaluate(() => {
      const r = $('ctxMenu').getBoundingClientRect();
      return { left: r.left, top: r.top, right: r.right, width: innerWidth };
    });
    const clipped = p.x > box.width - (box.right - box.left) - 8;
    if (clipped) assert.equal(box.right, box.width - 8, 'kept 8 px inside the right edge');
    else assert.equal(box.left, p.x);
    assert.equal(box.top, p.y);
  }
  // A press anywhere outside the menu hides it.
  await page.mouse.click(5, 5);
  assert.equal(await page.evaluate(() => $('ctxMenu').classList.contains('show')), false);
});

// Dispatches a paste as the desktop host does: a synthetic event whose data holds a picture file.
function pastePicture(page, png, target = 'body') {
  return page.evaluate(([b64, where]) => {
    const bytes = Uint8Array.from(atob(b64), (c) => c.charCodeAt(0));
    const dt = new DataTransfer();
    if (bytes.length) dt.items.add(new File([bytes], 'image.png', { type: 'image/png' }));
    const el = where === 'window' ? window : document.querySelector(where);
    const e = new ClipboardEvent('paste', { clipboardData: dt, bubbles: true, cancelable: true });
    el.dispatchEvent(e);
    return e.defaultPrevented;
  }, [png ? png.toString('base64') : '', target]);
}

test('a pasted picture wins over copied marks, lands where the pointer last was, and reuses its asset', async () => {
  const page = await selectPage(s, [rect('a', 100, 100)]);
  await clickAt(page, 100, 150);
  await page.evaluate(() => copySelection());
  const png = makePng('60x40', [], 'blue');
  const at = await screenAt(page, 600, 500);
  await page.mouse.move(at.x, at.y);
  assert.equal(await pastePicture(page, png), true);
  await page.waitForFunction(() => pageAnns().length === 2);
  assert.deepEqual(await page.evaluate(() => { const a = pageAnns()[1]; return [a.type, a.x1, a.y1, a.x2, a.y2]; }), ['image', 570, 480, 630, 520]);
  assert.equal(await undoDepth(page), 1);
  assert.equal(await pastePicture(page, png, 'window'), true, 'a paste aimed at the window itself');
  await page.waitForFunction(() => pageAnns().length === 3);
  assert.deepEqual(await page.evaluate(() => [Object.keys(state.assets).length, pageAnns()[1].assetId === pageAnns()[2].assetId]), [1, true]);
  // No picture: the copied marks are pasted one step on.
  assert.equal(await pastePicture(page, null), true);
  assert.deepEqual(await page.evaluate(() => [pageAnns().length, pageAnns()[3].x1]), [4, 124]);
  // Pasting into a field is typing: nothing lands on the drawing.
  await page.evaluate(() => { $('countGroup').style.display = 'flex'; });
  assert.equal(await pastePicture(page, png, '#countCategory'), false);
  assert.equal(await pastePicture(page, null, '#countCategory'), false);
  await page.waitForTimeout(200);
  assert.equal(await page.evaluate(() => pageAnns().length), 4);
});

test('Ctrl+V with a picture on the system clipboard places it; with nothing open it starts a sheet', async () => {
  const page = await s.open();
  await page.context().grantPermissions(['clipboard-read', 'clipboard-write'], { origin: s.base });
  await collectToasts(page);
  const wrote = await page.evaluate(async (b64) => {
    const bytes = Uint8Array.from(atob(b64), (c) => c.charCodeAt(0));
    await navigator.clipboard.write([new ClipboardItem({ 'image/png': new Blob([bytes], { type: 'image/png' }) })]);
    return true;
  }, makePng('80x50', [], 'green').toString('base64'));
  assert.ok(wrote);
  await page.keyboard.press('Control+V');
  await page.waitForFunction(() => state.doc && pageAnns().length === 1);
  assert.deepEqual(await page.evaluate(() => {
    const a = pageAnns()[0];
    return [state.doc.kind, tabs.length, a.type, a.x2 - a.x1, a.y2 - a.y1, state.undoStack.length];
  }), ['canvas', 1, 'image', 80, 50, 1]);
});
