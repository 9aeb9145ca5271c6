// The shape style bar: outline, fill and hatch of the selected fillable shapes. It shows only
// while the selection holds one, and it follows the first of them on every repaint.

const barPicks = {};
// A drag in a native colour picker is one undo step: the first change takes it, the closing
// change ends it. Held as the marks it started on, so a picker left without a closing change
// never swallows the first step of a later edit on other marks.
let shapeColourGesture = null;

function styleTargets() {
  return selectionTargets().filter((a) => FILLABLE.has(a.type));
}

// Whether a colour change needs its own undo step; `final` ends the gesture.
function colourChangeTakesStep(targets, final) {
  const running = !!shapeColourGesture && sameMarks(shapeColourGesture, targets);
  shapeColourGesture = final ? null : targets.slice();
  return !running;
}

// One edit of these marks, as one undo step unless a gesture already took it. Answers whether
// there was anything to edit.
function editMarks(targets, fn, skipSnapshot) {
  if (!targets.length) return false;
  if (!skipSnapshot) snapshot();
  targets.forEach(fn);
  setDirty(true);
  drawAnnotations();
  updateUndoButtons();
  return true;
}

function applyToShapes(fn, note, skipSnapshot) {
  if (!editMarks(styleTargets(), fn, skipSnapshot)) return;
  syncShapeStyleBar();
  if (note) toast(note);
}

// Opacity entry in per cent: `fallback` when 0 or not a number, kept within 10..100, not rounded.
function percentEntry(raw, fallback) {
  const v = Number(raw);
  return Math.min(100, Math.max(10, v || fallback));
}

function setIfChanged(el, prop, v) {
  if (el && el[prop] !== v && document.activeElement !== el) el[prop] = v;
}

function syncShapeStyleBar() {
  const group = $('shapeStyleGroup');
  if (!group) return;
  const first = styleTargets()[0];
  if (group.classList.contains('show') !== !!first) group.classList.toggle('show', !!first);
  if (!first) return;
  const st = shapeStyle(first);
  if (barPicks.fill) barPicks.fill.value = st.fill;
  if (barPicks.line) barPicks.line.value = st.line;
  if (barPicks.hatch) barPicks.hatch.value = st.hatchColor;
  setIfChanged($('fillAlpha'), 'value', String(Math.round(st.fillAlpha * 100)));
  setIfChanged($('lineAlpha'), 'value', String(Math.round(st.lineAlpha * 100)));
  setIfChanged($('hatchAlpha'), 'value', String(Math.round(st.hatchAlpha * 100)));
  setIfChanged($('hatchPick'), 'value', st.hatch);
  setIfChanged($('hatchScale'), 'value', String(Number(first.hatchScale) || 1));
}

function hatchLabel(key) {
  const h = HATCHES.find((p) => p.key === key);
  return h ? h.label : key;
}

function buildHatchList() {
  const list = $('hatchPick');
  if (!list) return;
  list.replaceChildren(...HATCHES.map((h) => {
    const o = document.createElement('option');
    o.value = h.key;
    o.textContent = h.key ? `Hatch: ${h.label}` : 'No hatch';
    return o;
  }));
}

function shapeColourField(id, initial, set) {
  return makeColourPick(id, initial, (c, final) => {
    const targets = styleTargets();
    if (!targets.length) return;
    applyToShapes((a) => set(a, c), null, !colourChangeTakesStep(targets, final));
  });
}

function wireShapeBox(id, fallback, set) {
  const box = $(id);
  if (!box) return;
  box.addEventListener('change', () => {
    const v = percentEntry(box.value, fallback);
    box.value = v;
    applyToShapes((a) => set(a, v / 100));
  });
}

function initStyleBar() {
  buildHatchList();
  barPicks.fill = shapeColourField('cpFill', '#e53935', (a, c) => { a.fillColor = c; a.fillOn = true; });
  barPicks.line = shapeColourField('cpLine', '#000000', (a, c) => { a.lineColor = c; });
  barPicks.hatch = shapeColourField('cpHatch', '#000000', (a, c) => { a.hatchColor = c; });
  wireShapeBox('fillAlpha', 30, (a, v) => { a.fillAlpha = v; a.fillOn = true; });
  wireShapeBox('lineAlpha', 100, (a, v) => { a.lineAlpha = v; });
  wireShapeBox('hatchAlpha', 100, (a, v) => { a.hatchAlpha = v; });
  $('btnFillOff')?.addEventListener('click', () => {
    applyToShapes((a) => { a.fillOn = false; delete a.shade; }, 'Fill removed — outline only');
  });
  const pick = $('hatchPick');
  pick?.addEventListener('change', () => {
    const key = pick.value;
    applyToShapes((a) => { a.hatch = key; }, key ? `Hatch: ${hatchLabel(key)}` : 'Hatch removed');
  });
  const scale = $('hatchScale');
  scale?.addEventListener('change', () => {
    const v = Number(scale.value) || 1;
    applyToShapes((a) => { a.hatchScale = v; });
  });
}
