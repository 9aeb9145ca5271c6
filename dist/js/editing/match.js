// Match properties: one mark's look copied onto others of its kind, one click per target. Only
// like matches like: a pin's colour tells its status, so a colour from elsewhere would misstate it.

const MATCH_CLASS = {
  text: 'text', callout: 'text', stamp: 'text', pin: 'text',
  line: 'line', arrow: 'line', pline: 'line', mline: 'line', angle: 'line', dim: 'line', pen: 'line', highlight: 'line',
  rect: 'shape', ellipse: 'shape', zone: 'shape', area: 'shape', areapoly: 'shape', poly: 'shape', cloud: 'shape',
};
const MATCH_PROPS = {
  line: ['color', 'stroke', 'alpha'],
  text: ['color', 'size', 'bold', 'italic', 'underline'],
};
const MATCH_NAMES = { text: 'text-like', line: 'line-like', shape: 'shape-like' };

state.matchSource = null;

function matchClass(a) {
  return (a && Object.hasOwn(MATCH_CLASS, a.type) && MATCH_CLASS[a.type]) || null;
}

function enterMatchMode() {
  const mark = state.selected;
  if (!mark || state.multi.length > 1) return;
  const cls = matchClass(mark);
  if (!cls) {
    toast("This item's look can't be copied to others");
    return;
  }
  // Choosing a tool ends match mode, so the switch comes before the source is set.
  if (state.tool !== 'select') setTool('select');
  state.matchSource = mark;
  if (annoCanvas) annoCanvas.style.cursor = 'copy';
  $('btnMatch')?.classList.add('on');
  setHint('Match properties — click ' + MATCH_NAMES[cls] + " items to give them this one's look · Esc to finish");
}

function exitMatchMode(silent) {
  if (!state.matchSource) return;
  state.matchSource = null;
  if (annoCanvas) annoCanvas.style.cursor = toolCursor(state.tool);
  $('btnMatch')?.classList.remove('on');
  if (!silent) setHint('Match properties finished');
}

// A press of the select tool while matching: it only ever picks a target.
function matchClick(hit) {
  const source = state.matchSource;
  if (!hit) {
    setHint('Nothing there — click an item to restyle it, or press Esc to finish');
    return;
  }
  if (hit === source) return;
  const cls = matchClass(source);
  if (matchClass(hit) !== cls) {
    toast('Only ' + MATCH_NAMES[cls] + ' items can take this look');
    return;
  }
  applyMatch(source, hit);
}

// The look a shape shows, resolved from its type's defaults where its own fields are unset.
function matchShape(source, target) {
  const st = shapeStyle(source);
  Object.assign(target, {
    color: source.color, stroke: source.stroke, lineColor: st.line, lineAlpha: st.lineAlpha, fillOn: st.fillOn,
    fillColor: st.fill, fillAlpha: st.fillAlpha, hatch: st.hatch, hatchColor: st.hatchColor, hatchAlpha: st.hatchAlpha,
    hatchScale: source.hatchScale || 1,
  });
  delete target.shade;
}

// Absent on the source means absent on the target.
function copyField(source, target, from, to) {
  if (source[from] == null) delete target[to];
  else target[to] = source[from];
}

// A pin's `size` is its disc radius and its `tsize` its comment height; a note's `size` is a text
// height. Pins exchange only sizes, each with its like: radius with radius, text height with text height.
function matchText(source, target) {
  const pinSource = source.type === 'pin', pinTarget = target.type === 'pin';
  if (pinSource && pinTarget) copyField(source, target, 'size', 'size');
  else if (pinSource) target.size = pinTextSize(source);
  else if (pinTarget) copyField(source, target, 'size', 'tsize');
  else for (const p of MATCH_PROPS.text) copyField(source, target, p, p);
}

function applyMatch(source, target) {
  snapshot();
  const cls = matchClass(source);
  if (cls === 'shape') matchShape(source, target);
  else if (cls === 'text') matchText(source, target);
  else for (const p of MATCH_PROPS.line) copyField(source, target, p, p);
  setDirty(true);
  drawAnnotations();
  updateUndoButtons();
}
