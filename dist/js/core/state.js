// The page's one state record, created once and never replaced: only its fields change.
// Lengths and coordinates are document units (pixels of the page bitmap, y downwards).

// Open documents: setDirty reads these, so they come before the state record.
let tabs = [];
let activeTab = -1;
let switchingTab = false;

const PALETTE = ['#e53935', '#1e88e5', '#43a047', '#fb8c00', '#fdd835', '#000000', '#ffffff'];

// PDF pages are rendered at twice their size: one PDF point is two document units.
const PDF_RENDER_SCALE = 2;

const state = {
  doc: null,
  pages: {},
  assets: {},
  tool: 'arrow',
  color: PALETTE[0],
  zoneColor: '#e53935',
  ellipseShade: false,
  countCategory: '',
  multi: [],
  autoMeasure: true,
  textBold: false,
  textItalic: false,
  textUnderline: false,
  penAlpha: 100,
  highlightAlpha: 35,
  areaAlpha: 30,
  stampPreset: { label: 'APPROVED', color: '#2e7d32' },
  initials: '',
  layers: [{ name: 'Markup', visible: true }],
  activeLayer: 'Markup',
  compare: null,
  stroke: 4,
  textSize: 50,
  zoom: 1,
  selected: null,
  drawing: null,
  prevTool: 'select',
  marquee: null,
  polyDraft: null,
  polyCursor: null,
  undoStack: [],
  redoStack: [],
  dirty: false,
  docW: 0,
  docH: 0,
};

// Fixed elements of the frame, taken once; null where the frame lacks them.
const viewport = $('viewport');
const stage = $('stage');
const docCanvas = $('docCanvas');
const annoCanvas = $('annoCanvas');
const docCtx = docCanvas ? docCanvas.getContext('2d') : null;
const annoCtx = annoCanvas ? annoCanvas.getContext('2d') : null;
const textEntry = $('textEntry');
