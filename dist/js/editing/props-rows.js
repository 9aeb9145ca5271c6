// What the properties panel shows: the title and the rows for the sheet, a multiple selection or
// one mark. Rows are plain descriptions; props-panel.js turns them into controls. Edits take
// (mark, value) and run once per selected mark as one undo step.

const TYPE_NAMES = {
  rect: 'Rectangle', ellipse: 'Ellipse', zone: 'Zone', area: 'Area', areapoly: 'Area (shape)', poly: 'Zone (shape)',
  cloud: 'Revision cloud', line: 'Line', arrow: 'Arrow', dim: 'Dimension', pline: 'Polyline', mline: 'Measured route',
  angle: 'Angle', pen: 'Pen', highlight: 'Highlighter', text: 'Text note', callout: 'Callout', pin: 'Comment pin',
  count: 'Count mark', stamp: 'Stamp', image: 'Picture',
};

const COORD_MAX = 1000000;
const DENSITIES = [{ value: '0.6', label: 'Fine' }, { value: '1', label: 'Medium' }, { value: '1.7', label: 'Coarse' }];
const TEXT_TYPES = ['text', 'callout', 'pin', 'stamp', 'dim', 'cloud', 'count'];
const NO_LINE_TYPES = ['image', 'text', 'count', 'pin'];

const pGroup = (text) => ({ k: 'group', text });
const pNote = (text, cls) => ({ k: 'note', text, cls });
const pRow = (label, ...ctls) => ({ k: 'row', label, ctls });
const pLine = (...ctls) => ({ k: 'row', label: null, ctls });
const pNum = (value, min, max, step, edit) => ({ t: 'num', value, min, max, step, edit });
const pText = (value, edit) => ({ t: 'text', value, edit });
const pList = (options, value, edit) => ({ t: 'list', options, value, edit });
const pTog = (label, on, edit) => ({ t: 'toggle', label, on, edit });
const pColour = (value, edit) => ({ t: 'colour', value, edit });
const pBtn = (label, act) => ({ t: 'button', label, act });
const pInfo = (value) => ({ t: 'info', value });

const percentOf = (v, unset) => Math.round((v ?? unset) * 100);

function layerRow(shown) {
  const options = state.layers.map((l) => ({ value: l.name, label: l.name }));
  return pRow('Layer', pList(options, shown || state.activeLayer, (m, name) => {
    m.layer = name;
    if (m.gid) pageAnns().forEach((o) => { if (o.gid === m.gid) o.layer = name; });
  }));
}

// One span of a box along an axis. A dimension keeps the order of its ends, so its line stays on
// the side of the measured points it was drawn on; other marks start from the left (top) edge.
function setBoxSpan(m, axis, len) {
  const [k1, k2] = axis === 'x' ? ['x1', 'x2'] : ['y1', 'y2'];
  const lo = Math.min(m[k1], m[k2]);
  if (m.type === 'dim' && m[k1] > m[k2]) {
    m[k2] = lo;
    m[k1] = lo + len;
  } else {
    m[k1] = lo;
    m[k2] = lo + len;
  }
}

const lockedPicture = (m) => m.type === 'image' && m.lockAspect !== false;

function remeasureDim(m) {
  if (m.type === 'dim' && m.auto && docCalib()) m.text = formatMeasure(Math.hypot(m.x2 - m.x1, m.y2 - m.y1));
}

function setBoxSize(m, axis, len) {
  const ratio = lockedPicture(m) ? aspectOf(m) : 0;
  setBoxSpan(m, axis, len);
  if (ratio > 0) setBoxSpan(m, axis === 'x' ? 'y' : 'x', axis === 'x' ? len / ratio : len * ratio);
  remeasureDim(m);
}

function positionRows(a) {
  const rows = [];
  if (ANN_FAMILY[a.type] === 'box') {
    rows.push(
      pRow('Left', pNum(Math.min(a.x1, a.x2), -COORD_MAX, COORD_MAX, 1, (m, v) => translateAnn(m, v - Math.min(m.x1, m.x2), 0))),
      pRow('Top', pNum(Math.min(a.y1, a.y2), -COORD_MAX, COORD_MAX, 1, (m, v) => translateAnn(m, 0, v - Math.min(m.y1, m.y2)))),
      pRow('Width', pNum(Math.abs(a.x2 - a.x1), 1, COORD_MAX, 1, (m, v) => setBoxSize(m, 'x', v))),
      pRow('Height', pNum(Math.abs(a.y2 - a.y1), 1, COORD_MAX, 1, (m, v) => setBoxSize(m, 'y', v))),
    );
  } else if (ANN_FAMILY[a.type] === 'anchor') {
    rows.push(
      pRow('Left', pNum(a.x, -COORD_MAX, COORD_MAX, 1, (m, v) => { m.x = v; })),
      pRow('Top', pNum(a.y, -COORD_MAX, COORD_MAX, 1, (m, v) => { m.y = v; })),
    );
  }
  if (ROTATABLE.has(a.type)) {
    rows.push(pRow('Rotation', pNum((a.rot || 0) * 180 / Math.PI, -360, 360, 1, (m, v) => { m.rot = v * Math.PI / 180; })));
  }
  return rows.length ? [pGroup('Position and size'), ...rows] : [];
}

function pictureRows(a) {
  const locked = a.lockAspect !== false;
  return [
    pGroup('Picture'),
    pRow('Opacity', pNum(percentOf(a.alpha, 1), 10, 100, 5, (m, v) => { m.alpha = v / 100; })),
    pRow('Shape', pTog(locked ? 'Locked to original' : 'Free to stretch', locked, (m, on) => { m.lockAspect = on; })),
    pLine(pBtn('Reset to original size', () => {
      const img = assetImage(a.assetId);
      const w = img && (img.naturalWidth || img.width), h = img && (img.naturalHeight || img.height);
      if (!(w > 0 && h > 0)) return;
      pEdit((m) => {
        const x = Math.min(m.x1, m.x2), y = Math.min(m.y1, m.y2);
        Object.assign(m, { x1: x, y1: y, x2: x + w, y2: y + h });
      });
    })),
    pNote("Corner drags keep a picture's shape. Hold Shift while dragging to stretch it freely."),
  ];
}

function lineRows(a) {
  if (NO_LINE_TYPES.includes(a.type)) return [];
  const fillable = FILLABLE.has(a.type);
  const rows = [pGroup(fillable ? 'Outline' : 'Line')];
  rows.push(fillable
    ? pRow('Colour', pColour(shapeStyle(a).line, (m, c) => { m.lineColor = c; }))
    : pRow('Colour', pColour(a.color || '#000000', (m, c) => { m.color = c; })));
  if (a.stroke != null) rows.push(pRow('Thickness', pNum(a.stroke, 1, 60, 1, (m, v) => { m.stroke = v; })));
  if (fillable) rows.push(pRow('Opacity', pNum(percentOf(shapeStyle(a).lineAlpha, 1), 10, 100, 5, (m, v) => { m.lineAlpha = v / 100; })));
  if (a.type === 'pen' || a.type === 'highlight') {
    rows.push(pRow('Opacity', pNum(percentOf(a.alpha, a.type === 'highlight' ? 0.35 : 1), 10, 100, 5, (m, v) => { m.alpha = v / 100; })));
  }
  return rows;
}

function fillRows(a) {
  if (!FILLABLE.has(a.type)) return [];
  const st = shapeStyle(a);
  const rows = [pGroup('Fill'), pRow('Fill', pTog(st.fillOn ? 'On' : 'Off', st.fillOn, (m, on) => {
    m.fillOn = on;
    if (!on) delete m.shade;
  }))];
  if (st.fillOn) {
    rows.push(
      pRow('Colour', pColour(st.fill, (m, c) => { m.fillColor = c; m.fillOn = true; })),
      pRow('Opacity', pNum(percentOf(st.fillAlpha, 0.3), 10, 100, 5, (m, v) => { m.fillAlpha = v / 100; })),
    );
  }
  const patterns = HATCHES.map((h) => ({ value: h.key, label: h.label }));
  rows.push(pGroup('Hatch'), pRow('Pattern', pList(patterns, st.hatch, (m, key) => { m.hatch = key; })));
  if (st.hatch) {
    rows.push(
      pRow('Colour', pColour(st.hatchColor, (m, c) => { m.hatchColor = c; })),
      pRow('Opacity', pNum(percentOf(st.hatchAlpha, 1), 10, 100, 5, (m, v) => { m.hatchAlpha = v / 100; })),
      pRow('Density', pList(DENSITIES, String(Number(a.hatchScale) || 1), (m, v) => { m.hatchScale = Number(v) || 1; })),
    );
  }
  return rows;
}

const wrapRow = (a) => pRow('Wrap width', pNum(a.w || 0, 0, COORD_MAX, 10, (m, v) => { if (v > 0) m.w = v; else delete m.w; }));

function styleToggle(a, label, prop) {
  const on = annHasFlag(a, prop);
  return pTog(label, on, (m, v) => setTextFlag(m, prop, v));
}

function textRows(a) {
  if (!TEXT_TYPES.includes(a.type)) return [];
  const rows = [pGroup('Text')];
  if (a.type !== 'pin' && a.type !== 'count') rows.push(pRow('Colour', pColour(a.color || '#111111', (m, c) => { m.color = c; })));
  if (a.size != null) rows.push(pRow('Size', pNum(a.size, 8, 200, 2, (m, v) => { m.size = v; })));
  if (a.type === 'pin' && a.tsize != null) rows.push(pRow('Comment size', pNum(a.tsize, 8, 200, 2, (m, v) => { m.tsize = v; })));
  if (a.type === 'callout' || a.type === 'pin') rows.push(wrapRow(a), pNote('0 means no wrapping. You can also stretch the box while typing.'));
  if (a.type === 'text') {
    rows.push(
      pRow('Style', styleToggle(a, 'B', 'bold'), styleToggle(a, 'I', 'italic'), styleToggle(a, 'U', 'underline')),
      wrapRow(a), pNote('0 means no wrapping — the note is as wide as its longest line.'),
    );
  }
  if (a.type === 'cloud' || a.type === 'callout' || a.type === 'dim') {
    rows.push(pRow('Text', pText(a.text, (m, v) => {
      m.text = v;
      if (m.type === 'dim') m.auto = false;
      if (m.type === 'callout') delete m.rich;
    })));
  }
  if (a.type === 'stamp') rows.push(pRow('Label', pText(a.label, (m, v) => { m.label = v; })));
  return rows;
}

function typeRows(a) {
  if (a.type === 'pin') {
    const closed = a.status === 'closed';
    return [
      pGroup('Comment'),
      pRow('Number', pNum(a.num, 1, 9999, 1, (m, v) => { m.num = v; })),
      pRow('Status', pTog(closed ? 'Closed' : 'Open', closed, (m, on) => { m.status = on ? 'closed' : 'open'; })),
      pRow('Comment', pText(a.comment, (m, v) => { m.comment = v; delete m.rich; })),
    ];
  }
  if (a.type === 'count') {
    return [
      pGroup('Tally'),
      pRow('Counting', pText(a.cat, (m, v) => { m.cat = v; })),
      pRow('Number', pNum(a.num, 1, 9999, 1, (m, v) => { m.num = v; })),
    ];
  }
  if (a.type === 'dim') {
    return [pGroup('Measurement'), pRow('Reading', pTog(a.auto ? 'Measured' : 'Typed', !!a.auto, (m, on) => {
      m.auto = on;
      if (on) m.text = formatMeasure(Math.hypot(m.x2 - m.x1, m.y2 - m.y1));
    }))];
  }
  return [];
}

function oneMarkRows(a) {
  const rows = [...positionRows(a)];
  if (a.type === 'image') rows.push(...pictureRows(a));
  rows.push(...lineRows(a), ...fillRows(a), ...textRows(a), ...typeRows(a));
  if (a.gid) {
    rows.push(pGroup('Group'), pLine(pBtn('Ungroup', ungroupSelection)),
      pNote('You are working on one item out of a group. Click it without holding Alt to pick the whole group up again.'));
  }
  rows.push(pGroup('Layer and order'), layerRow(a.layer),
    pLine(pBtn('Front', () => reorderSelection('front')), pBtn('Back', () => reorderSelection('back'))),
    pLine(pBtn('Delete this item', deleteSelected)));
  return rows;
}

function multiRows(list) {
  const n = list.length;
  const group = !!selGroupGid();
  const rows = [pGroup(group ? `Group of ${n}` : `All ${n} items`),
    pLine(group ? pBtn('Ungroup', ungroupSelection) : pBtn(`Group these ${n}`, groupSelection))];
  if (group) {
    const blocker = groupBlocker(list);
    rows.push(pNote(blocker ? measureRefusal(blocker)
      : 'Drag the group to move it, or a corner to resize it all — line weight and text scale with it. Alt+click, or double-click, to work on one item on its own.'));
  }
  rows.push(layerRow(list[0].layer),
    pLine(pBtn('Bring to front', () => reorderSelection('front'))),
    pLine(pBtn('Send to back', () => reorderSelection('back'))),
    pLine(pBtn(`Delete all ${n}`, deleteSelected)));
  return rows;
}

const lastPathPart = (p) => p.split(/[\\/]/).pop();

function fileNote(doc) {
  if (doc.path) {
    const src = doc.srcPath && doc.srcPath !== doc.path ? `  (the drawing itself, ${lastPathPart(doc.srcPath)}, is never changed)` : '';
    return 'Save writes straight to: ' + doc.path + src;
  }
  return typeof window.zentrelSaveTo === 'function'
    ? 'Not saved anywhere yet — the first Save will ask you where, and after that Save goes straight there.'
    : 'This is the browser version, so every save is a download.';
}

function sheetRows(doc) {
  const grow = doc.sheetGrow || 1;
  const rows = [pGroup('Paper size'), pRow('Now', pInfo(`${state.docW} × ${state.docH}`))];
  if (grow > 1) rows.push(pRow('Grown to', pInfo(`${Math.round(grow * 100)}% of the original`)));
  rows.push(pLine(pBtn('+10%', () => sheetGrowBy(10)), pBtn('+25%', () => sheetGrowBy(25)), pBtn('+50%', () => sheetGrowBy(50))));
  if (grow > 1) rows.push(pLine(pBtn('Back to original size', () => applySheetGrow(1))));
  rows.push(
    pNote('More paper is added to the right and below. The drawing and everything on it stays exactly where it is.'),
    pGroup('This file'), pNote(fileNote(doc), 'ppath'), pGroup('Nothing selected'),
  );
  return rows;
}

function propsContent() {
  const multi = state.multi.length > 1 ? state.multi : null;
  const a = multi ? null : state.selected;
  if (multi) {
    const title = selGroupGid() ? `Group of ${multi.length}` : `${multi.length} items selected`;
    return { title, items: multiRows(multi) };
  }
  if (a) return { title: (TYPE_NAMES[a.type] || 'Item') + (a.gid ? ' (in a group)' : ''), items: oneMarkRows(a) };
  const doc = state.doc;
  const items = doc ? sheetRows(doc) : [];
  items.push({
    k: 'empty',
    text: doc ? 'Click a mark on the drawing and everything about it appears here.'
      : 'Nothing selected. Click a mark on the drawing and everything about it appears here.',
  });
  return { title: doc ? 'Sheet' : 'Properties', items };
}
