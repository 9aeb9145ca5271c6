// The select tool: pick, move, resize, reshape and rotate marks. A drag records the undo payload
// at pointer down and keeps it only when the pointer really moved; nothing changes before that.

function setHint(text) {
  const hint = $('hint');
  if (hint) hint.textContent = text;
}

function inPageOrder(list) {
  const anns = pageAnns();
  return [...new Set(list)].sort((a, b) => anns.indexOf(a) - anns.indexOf(b));
}

function setSelection(list) {
  const sel = inPageOrder(list);
  state.multi = sel.length > 1 ? sel : [];
  state.selected = sel.length === 1 ? sel[0] : null;
  updateUndoButtons();
  syncTextButtons();
}

const currentSet = () => (state.multi.length > 1 ? state.multi.slice() : state.selected ? [state.selected] : []);
const pickOf = (hit, alt) => (alt || !hit.gid ? [hit] : expandToGroups([hit]));

function shiftSelectHint(sel) {
  if (sel.length > 1) {
    return selGroupGid()
      ? `Group of ${sel.length} selected — Shift+click another mark to add it`
      : `${sel.length} items selected — Ctrl+G groups them`;
  }
  return sel.length === 1 ? '1 item selected — Shift+click another to add it' : 'Nothing selected';
}

function pickHint(sel) {
  if (sel.length > 1) {
    const blocker = groupBlocker(sel);
    const how = blocker
      ? ` — drag to move it. It contains ${MEASURE_NAMES[blocker.type] || 'a measurement'}, so it cannot be resized.`
      : ' — drag it to move it, a corner to resize it all.';
    setHint(`Group of ${sel.length}${how} Alt+click or double-click to work on one item.`);
  } else if (sel.length === 1 && sel[0].type === 'pin') {
    const a = sel[0];
    setHint(`Pin ${a.num} · ${a.status === 'closed' ? 'Closed' : 'Open'} · ${a.comment || '(no comment)'}  —  S toggles status, double-click edits`);
  }
}

// The one selected mark's geometry at pointer down, so resizes never creep over a long drag.
function handleStart(a) {
  if (a.type === 'pin') return { r: pinRadius(a), t: Number(a.tsize) || 2 * pinRadius(a) };
  if (a.type === 'stamp') return { box: stampBox(a), size: sizeOf(a) };
  return {};
}

function startGroupScale(p) {
  if (!selGroupGid() || !selectionLive()) return false;
  const near = 10 / state.zoom;
  const box = groupOutlineBox(state.multi);
  const h = box && groupHandles(box).find((g) => Math.hypot(g.x - p.x, g.y - p.y) <= near);
  if (!h) return false;
  const blocker = groupBlocker(state.multi);
  if (blocker) {
    pointer.down = false;
    toast(measureRefusal(blocker), 8000);
    return true;
  }
  const A = groupAnchor(h.id, box);
  Object.assign(pointer, {
    mode: 'gscale', gBox: box, gAnchor: A, gSign: { x: Math.sign(h.x - A.x) || 1, y: Math.sign(h.y - A.y) || 1 },
    gOrig: state.multi.map(geomSnapshot), preMove: snapPayload(),
  });
  return true;
}

function startHandleDrag(p) {
  const a = state.selected;
  if (!a) return false;
  const near = 10 / state.zoom;
  const h = annHandles(a).find((g) => Math.hypot(g.x - p.x, g.y - p.y) <= near);
  if (!h) return false;
  Object.assign(pointer, { mode: 'handle', handle: h.id, preMove: snapPayload(), aspect: aspectOf(a), start: handleStart(a) });
  return true;
}

function selectDown(e, p) {
  if (state.matchSource) {
    pointer.down = false;
    matchClick(hitTest(p.x, p.y));
    return;
  }
  if (!e.altKey && startGroupScale(p)) return;
  if (startHandleDrag(p)) return;
  const hit = hitTest(p.x, p.y);
  if (e.shiftKey) {
    pointer.down = false;
    if (!hit) return;
    const cur = currentSet();
    const group = pickOf(hit, e.altKey);
    setSelection(cur.includes(hit) ? cur.filter((m) => !group.includes(m)) : cur.concat(group));
    setHint(shiftSelectHint(currentSet()));
    drawAnnotations();
    return;
  }
  if (hit && !e.altKey && state.multi.length > 1 && state.multi.includes(hit)) {
    Object.assign(pointer, { mode: 'movemulti', preMove: snapPayload() });
    drawAnnotations();
    return;
  }
  const picks = hit ? pickOf(hit, e.altKey) : [];
  setSelection(picks);
  pickHint(currentSet());
  if (hit) {
    Object.assign(pointer, { mode: picks.length > 1 ? 'movemulti' : 'move', preMove: snapPayload() });
  } else {
    pointer.mode = 'marquee';
    state.marquee = { x1: p.x, y1: p.y, x2: p.x, y2: p.y, select: true };
  }
  drawAnnotations();
}

function dragCorner(a, id, P, shift) {
  if (id === 'p1' || id === 'p3') a.x1 = P.x; else a.x2 = P.x;
  if (id === 'p1' || id === 'p4') a.y1 = P.y; else a.y2 = P.y;
  keepProportion(a, id, shift, pointer.aspect);
}

function dragTextWidth(a, id, P) {
  const least = 2 * sizeOf(a);
  if (id === 'w2' || id === 'w4') {
    a.w = Math.max(least, P.x - a.x);
    return;
  }
  const right = Number(a.w) ? a.x + Number(a.w) : a.x + annBBox(a).w - 4;
  a.x = Math.min(P.x, right - least);
  a.w = right - a.x;
}

function dragPinCorner(a, P) {
  const { r, t } = pointer.start;
  const f = Math.max(Math.abs(P.x - a.x) / r, Math.abs(P.y - a.y) / r);
  if (!(Number.isFinite(f) && f > 0)) return;
  const nr = Math.min(400, Math.max(6, r * f));
  a.tsize = Math.max(8, Math.round(t * nr / r));
  a.size = nr;
}

function dragStampCorner(a, P) {
  const { box, size } = pointer.start;
  const f = Math.max(Math.abs(P.x - a.x) / (box.w / 2 || 1), Math.abs(P.y - a.y) / (box.h / 2 || 1));
  if (Number.isFinite(f) && f > 0) a.size = Math.min(600, Math.max(12, size * f));
}

function dimNormal(a) {
  const dx = a.x2 - a.x1, dy = a.y2 - a.y1;
  const L = Math.hypot(dx, dy) || 1;
  return { x: -dy / L, y: dx / L };
}

function dragDimHandle(a, id, p) {
  if (id === 'd1' || id === 'd2') {
    const g = dimGeom(a);
    if (!g) return;
    const k = id === 'd1' ? '1' : '2';
    a[`x${k}`] = p.x - g.nx * g.off;
    a[`y${k}`] = p.y - g.ny * g.off;
  } else if (id === 'off') {
    const n = dimNormal(a);
    a.off = (p.x - a.x1) * n.x + (p.y - a.y1) * n.y;
  } else if (id === 'e1' || id === 'e2') {
    const n = dimNormal(a);
    const o = a.off ?? 35;
    const s = Math.sign(o) || 1;
    const k = id === 'e1' ? '1' : '2';
    const proj = (p.x - a[`x${k}`]) * n.x + (p.y - a[`y${k}`]) * n.y;
    a[`ext${k}`] = Math.min(4000, Math.max(0, s * proj - Math.abs(o)));
  }
}

function dragHandle(a, id, p, shift) {
  const P = toLocal(a, p.x, p.y);
  if (/^p[1-4]$/.test(id)) dragCorner(a, id, P, shift);
  else if (id === 'rot') {
    const c = annCenter(a);
    let rot = Math.atan2(p.y - c.y, p.x - c.x) + Math.PI / 2;
    if (shift) rot = Math.round(rot / (Math.PI / 12)) * (Math.PI / 12);
    a.rot = rot;
  } else if (/^w[1-4]$/.test(id)) dragTextWidth(a, id, P);
  else if (/^n[1-4]$/.test(id)) dragPinCorner(a, P);
  else if (/^s[1-4]$/.test(id)) dragStampCorner(a, P);
  else if (/^v\d+$/.test(id)) {
    const i = Number(id.slice(1));
    a.points[2 * i] = p.x;
    a.points[2 * i + 1] = p.y;
  } else dragDimHandle(a, id, p);
  if (a.type === 'dim' && a.auto && state.doc.calib && ['p1', 'p2', 'd1', 'd2'].includes(id)) {
    a.text = formatMeasure(Math.hypot(a.x2 - a.x1, a.y2 - a.y1));
  }
}

function scaleGroup(p) {
  const { gBox: B, gAnchor: A, gSign: S, gOrig } = pointer;
  let f = Math.max((p.x - A.x) * S.x / (Math.abs(B.w) || 1), (p.y - A.y) * S.y / (Math.abs(B.h) || 1));
  if (!Number.isFinite(f)) return;
  f = Math.min(40, Math.max(0.05, f));
  state.multi.forEach((m, i) => scaleAnnFrom(m, gOrig[i], A.x, A.y, f));
}

// Called only once the pointer has left its 2-pixel circle; until then nothing changes.
function selectMove(e, p) {
  const dx = p.x - pointer.lastX, dy = p.y - pointer.lastY;
  if (pointer.mode === 'move' && state.selected) translateAnn(state.selected, dx, dy);
  else if (pointer.mode === 'movemulti') state.multi.forEach((m) => translateAnn(m, dx, dy));
  else if (pointer.mode === 'gscale') scaleGroup(p);
  else if (pointer.mode === 'handle' && state.selected) dragHandle(state.selected, pointer.handle, p, e.shiftKey);
  else return;
  if (pointer.mode === 'movemulti') repaintOverMarks(state.multi, { x: dx, y: dy });
  else repaintOverMarks(pointer.mode === 'move' || pointer.mode === 'handle' ? [state.selected] : state.multi);
}

function finishSelectWindow() {
  const m = state.marquee;
  const crossing = m.x2 < m.x1;
  const r = marqueeRect();
  state.marquee = null;
  if (r.w > 4 && r.h > 4) {
    const caught = selectInRect(r, crossing);
    const all = expandToGroups(caught);
    setSelection(all);
    const n = all.length, extra = n - caught.length;
    if (n) {
      const msg = `${n} item${n === 1 ? '' : 's'} selected${extra ? ` — ${extra} more came in with their group` : ''}${crossing ? ' (crossing)' : ''}`;
      toast(msg, extra ? 4000 : 2500);
    } else {
      toast('Nothing in that window');
    }
  } else {
    setSelection([]);
  }
  drawAnnotations();
}

function offSheetCount(list) {
  return list.filter((m) => {
    const b = annBBoxWorld(m);
    return b && (b.x + b.w < 0 || b.y + b.h < 0 || b.x > state.docW || b.y > state.docH);
  }).length;
}

function selectUp() {
  const mode = pointer.mode;
  pointer.mode = null;
  if (mode === 'marquee') {
    finishSelectWindow();
    return;
  }
  if (!pointer.moved || !pointer.preMove) return;
  recordDragStep(pointer.preMove, true);
  // A group slid through the drag is painted afresh where it came to rest.
  drawAnnotations();
  if (mode === 'gscale') {
    const off = offSheetCount(state.multi);
    if (off) toast(`${off} ${off === 1 ? 'mark is' : 'marks are'} now off the sheet — Ctrl+Z undoes it`, 5000);
  }
}

// Where the editor opens for each text-bearing type, or null for a mark that is only selected.
function editorPointFor(a) {
  switch (a.type) {
    case 'text': return { x: a.x, y: a.y };
    case 'dim': { const g = dimGeom(a); return g && { x: g.tx, y: g.ty }; }
    case 'pin': return { x: a.x + pinRadius(a) + 6, y: a.y - pinTextSize(a) * 0.7 };
    case 'callout': return { x: a.x2 + 6, y: a.y2 - 14 };
    case 'stamp': { const b = stampBox(a); return { x: b.x + b.pad, y: b.y + b.pad * 0.55 + b.size * 1.12 }; }
    case 'cloud': return { x: Math.min(a.x1, a.x2), y: Math.min(a.y1, a.y2) - sizeOf(a) * 1.6 };
    default: return null;
  }
}

// Removes the dots that the two presses of a double-click left with the pen or highlighter.
function dropDoubleClickDots() {
  for (let i = 0; i < 2; i++) {
    const list = pageAnns();
    const last = list[list.length - 1];
    if (!last || (last.type !== 'pen' && last.type !== 'highlight') || (last.points || []).length > 4) break;
    list.pop();
    state.undoStack.pop();
  }
  updateUndoButtons();
  drawAnnotations();
}

// The double-click, and the right-click menu's "Edit text" (which leaves the pen dots alone).
function editAt(p, fromDoubleClick) {
  if (state.polyDraft && POLY_TOOLS.includes(state.tool) && state.tool !== 'angle') {
    finishPoly();
    return;
  }
  if (!state.doc) return;
  if (fromDoubleClick && (state.tool === 'pen' || state.tool === 'highlight')) dropDoubleClickDots();
  const hit = hitTest(p.x, p.y);
  if (!hit) return;
  setTool('select');
  setSelection([hit]);
  drawAnnotations();
  const at = editorPointFor(hit);
  if (at) openTextEntry(at.x, at.y, hit);
}

function onCanvasDoubleClick(e) {
  editAt(evtPos(e), true);
}
