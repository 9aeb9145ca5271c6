// The current tool and each tool's remembered colour and width. Every change of tool goes
// through setTool, which also tidies whatever the old tool left behind (drafts, windows,
// selection).

const MARQUEE_TOOLS = ['zoomwin', 'copywin', 'savewin'];
const POLY_TOOLS = ['polyzone', 'measure', 'polyline', 'angle', 'areapoly'];

const TOOL_HINTS = {
  polyzone: 'Click to add points — click the first point, double-click or Enter closes; Esc cancels',
  polyline: 'Click a point at each change of direction — double-click or Enter finishes; Esc cancels',
  count: 'Name what you are counting in the box, then click each one — the tally is beside it',
  angle: 'Click along one arm, then the corner, then along the other arm',
  area: 'Drag a box — it fills in the current colour and shows the area it covers',
  areapoly: 'Click round the shape — click the first point, double-click or Enter closes it',
  zoomwin: 'Drag a box to zoom into that area',
  copywin: 'Drag a box — that area is copied to the clipboard',
  savewin: 'Drag a box — that area is saved as PNG, JPEG or PDF',
  dim: 'Drag between the two points to measure, then type the value',
  calib: 'Drag along a feature of known length, then type its real length',
  cloud: 'Drag a box around the revised area',
  callout: 'Drag from the detail to where the note should sit, then type',
  pin: 'Click to drop a numbered comment pin, then type its comment; S toggles Open/Closed',
  measure: 'Click points along the route — Enter or double-click finishes; Esc cancels',
  stamp: 'Click to place the chosen stamp',
};

const TOOLSTYLE_KEY = 'toolStyles';

// Missing, unreadable or non-object storage gives an empty table: styles then last until the page closes.
const toolStyles = (() => {
  try {
    const v = JSON.parse(localStorage.getItem(TOOLSTYLE_KEY));
    return v && typeof v === 'object' && !Array.isArray(v) ? v : {};
  } catch {
    return {};
  }
})();

function saveToolStyles() {
  try { localStorage.setItem(TOOLSTYLE_KEY, JSON.stringify(toolStyles)); } catch { /* storage off or full */ }
}

function rememberToolStyle() {
  if (!state.tool) return;
  toolStyles[state.tool] = { color: state.color, stroke: state.stroke };
  saveToolStyles();
}

function markActiveSwatch(c) {
  document.querySelectorAll('#swatches [data-color]').forEach((s) => {
    s.classList.toggle('active', s.dataset.color === c);
  });
}

function recallToolStyle(t) {
  const st = toolStyles[t];
  if (!st || typeof st !== 'object') return;
  if (typeof st.color === 'string' && st.color) {
    state.color = st.color;
    markActiveSwatch(st.color);
  }
  if (Number(st.stroke)) {
    state.stroke = Number(st.stroke);
    const box = $('strokeWidth');
    if (box) box.value = state.stroke;
  }
}

function toolCursor(t) {
  if (t === 'select') return 'default';
  return t === 'text' ? 'text' : 'crosshair';
}

function setTool(t, zone) {
  rememberToolStyle();
  exitMatchMode(true);
  const isWindow = MARQUEE_TOOLS.includes(t);
  if (isWindow && !MARQUEE_TOOLS.includes(state.tool)) state.prevTool = state.tool;
  if (!isWindow) state.marquee = null;
  if (!POLY_TOOLS.includes(t)) {
    state.polyDraft = null;
    state.polyCursor = null;
  }
  state.tool = t;
  recallToolStyle(t);
  if (zone) state.zoneColor = zone;

  document.querySelectorAll('.tool[data-tool]').forEach((b) => {
    const on = b.dataset.tool === t && (t !== 'zone' || b.dataset.zone === state.zoneColor);
    b.classList.toggle('active', on);
  });
  if (typeof annoCanvas !== 'undefined' && annoCanvas) annoCanvas.style.cursor = toolCursor(t);

  const alphaBox = $('penAlpha');
  if (alphaBox) {
    if (t === 'pen') alphaBox.value = state.penAlpha;
    else if (t === 'highlight') alphaBox.value = state.highlightAlpha;
    else if (t === 'area' || t === 'areapoly') alphaBox.value = state.areaAlpha;
  }
  const hint = $('hint');
  if (state.doc && TOOL_HINTS[t] && hint) hint.textContent = TOOL_HINTS[t];

  const countGroup = $('countGroup');
  if (countGroup) countGroup.style.display = t === 'count' ? 'flex' : 'none';
  if (t === 'count') {
    updateCountTally();
    const cat = $('countCategory');
    if (cat) {
      setTimeout(() => cat.focus(), 0);
      if (!cat.value.trim()) setTimeout(() => cat.focus(), 30);
    }
  }
  if (t !== 'select') {
    state.selected = null;
    state.multi = [];
    updateUndoButtons();
  }
  drawAnnotations();
}

function wireToolButtons() {
  document.querySelectorAll('.tool[data-tool]').forEach((b) => {
    b.addEventListener('click', () => setTool(b.dataset.tool, b.dataset.zone));
  });
}
