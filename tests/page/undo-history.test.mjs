import { test } from 'node:test';
import assert from 'node:assert/strict';
import { pageSession } from './harness.mjs';

const session = pageSession();

const EDIT_BUTTONS = ['btnUndo', 'btnRedo', 'btnDelete', 'btnToFront', 'btnToBack', 'btnMatch', 'btnGroup', 'btnUngroup'];

test('the history keeps the last 100 steps and a new edit empties redo', async () => {
  const page = await session.open();
  const r = await page.evaluate(() => {
    const edit = (n) => { snapshot(); pageAnns().push({ id: `m${n}`, type: 'pen', points: [n, n] }); };
    for (let n = 1; n <= 101; n++) edit(n);
    const kept = state.undoStack.length;
    for (let n = 0; n < 100; n++) undo();
    const oldest = pageAnns().map((a) => a.id);
    undo(); // nothing left: changes nothing
    const afterEmpty = pageAnns().map((a) => a.id);
    redo();
    edit(200);
    const redoLeft = state.redoStack.length;
    redo();
    return { kept, oldest, afterEmpty, redoLeft, last: pageAnns().map((a) => a.id).at(-1) };
  });
  assert.equal(r.kept, 100);
  assert.deepEqual(r.oldest, ['m1']);
  assert.deepEqual(r.afterEmpty, ['m1']);
  assert.equal(r.redoLeft, 0);
  assert.equal(r.last, 'm200');
});

test('a drag counts only beyond 2 screen pixels, and its step rests on the payload from pointer-down', async () => {
  const page = await session.open();
  const slop = await page.evaluate(() => [[1, 2, 0], [1, 3, 0], [1, 1.5, 1.5], [2, 1, 0], [2, 1.6, 0], [0.5, 3.9, 0]]
    .map(([zoom, dx, dy]) => { state.zoom = zoom; return leftDragSlop(10, 10, 10 + dx, 10 + dy); }));
  assert.deepEqual(slop, [false, true, true, false, true, false]);

  const r = await page.evaluate(() => {
    state.zoom = 1;
    const mark = { id: 'r', type: 'rect', x1: 0, y1: 0, x2: 10, y2: 10 };
    pageAnns().push(mark);
    state.selected = mark;
    // A click: nothing recorded, nothing dirty.
    recordDragStep(snapPayload(), false);
    const afterClick = [state.undoStack.length, state.dirty];
    // A move that Escape interrupts: the selection is gone before release.
    const preMove = snapPayload();
    mark.x1 += 50; mark.x2 += 50;
    state.selected = null;
    recordDragStep(preMove, true);
    const afterDrag = [state.undoStack.length, state.dirty];
    undo();
    return { afterClick, afterDrag, x1: pageAnns()[0].x1 };
  });
  assert.deepEqual(r, { afterClick: [0, false], afterDrag: [1, true], x1: 0 });
});

test('undo drops the selection, repaints, and the edit buttons follow history and selection', async () => {
  const page = await session.open();
  const r = await page.evaluate((ids) => {
    let repaints = 0;
    let wholeGroup = null;
    window.drawAnnotations = () => { repaints++; };
    window.matchClass = (a) => (a.type === 'rect' ? 'shape' : null);
    window.selGroupGid = () => wholeGroup;
    const enabled = () => ids.filter((id) => !document.getElementById(id).disabled);
    const out = {};
    updateUndoButtons();
    out.atStart = enabled();

    snapshot();
    const [a, b] = [{ id: 'a', type: 'rect', gid: 'g1' }, { id: 'b', type: 'line', gid: 'g1' }];
    pageAnns().push(a, b);
    state.selected = a;
    updateUndoButtons();
    out.oneGroupedRect = enabled();

    state.selected = null;
    state.multi = [a, b];
    wholeGroup = 'g1';
    updateUndoButtons();
    out.wholeGroup = enabled();
    wholeGroup = null;
    delete a.gid; delete b.gid;
    updateUndoButtons();
    out.twoLoose = enabled();

    state.multi = [a]; // a lone member is no multiple selection
    updateUndoButtons();
    out.loneMulti = enabled();

    undo();
    out.afterUndo = { enabled: enabled(), selected: state.selected, multi: state.multi.length, dirty: state.dirty, repaints };
    return out;
  }, EDIT_BUTTONS);
  assert.deepEqual(r.atStart, []);
  assert.deepEqual(r.oneGroupedRect, ['btnUndo', 'btnDelete', 'btnToFront', 'btnToBack', 'btnMatch', 'btnUngroup']);
  assert.deepEqual(r.wholeGroup, ['btnUndo', 'btnDelete', 'btnToFront', 'btnToBack', 'btnUngroup']);
  assert.deepEqual(r.twoLoose, ['btnUndo', 'btnDelete', 'btnToFront', 'btnToBack', 'btnGroup']);
  assert.deepEqual(r.loneMulti, ['btnUndo']);
  assert.deepEqual(r.afterUndo, { enabled: ['btnRedo'], selected: null, multi: 0, dirty: true, repaints: 1 });
});

test('undo puts back rotation and sheet growth with the marks, on every page, without turning the page', async () => {
  const page = await session.open();
  const r = await page.evaluate(() => {
    let rebuilds = 0;
    window.rebuildDisplayBitmap = () => { rebuilds++; };
    window.applyZoom = () => {};
    state.doc = { kind: 'pdf', page: 2, numPages: 2, rotation: 0 };
    state.pages = { 1: [{ id: 'p1', type: 'pen', points: [0, 0] }], 2: [] };
    snapshot();
    // A page turn plus a sheet change rewrote page 1's marks while page 2 is shown.
    state.doc.rotation = 90;
    state.doc.sheetGrow = 1.5;
    state.pages[1][0].points = [100, 0];
    undo();
    const back = { rotation: state.doc.rotation, grow: state.doc.sheetGrow, points: state.pages[1][0].points, page: state.doc.page, rebuilds };
    // Text edits alone leave the bitmap alone.
    snapshot();
    state.pages[2].push({ id: 't', type: 'text', x: 1, y: 1 });
    undo();
    back.rebuildsAfterPlainEdit = rebuilds;
    // The older entry form: a bare pages record keeps the current rotation.
    state.doc.rotation = 180;
    snapApply(JSON.stringify({ 1: [{ id: 'old', type: 'line' }] }));
    back.older = { rotation: state.doc.rotation, ids: state.pages[1].map((a) => a.id) };
    return back;
  });
  assert.deepEqual(r, {
    rotation: 0, grow: 1, points: [0, 0], page: 2, rebuilds: 1, rebuildsAfterPlainEdit: 1,
    older: { rotation: 180, ids: ['old'] },
  });
});
