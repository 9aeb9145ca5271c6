// Stand-ins for functions that later parts of the page define. Whoever builds the real one
// deletes its stand-in here.

// Tabs and recent files.
function renderTabs() {}
function captureTab() {}
function rememberRecent() {}

// Match mode.
function exitMatchMode() {}

// Selection looks, groups and match classes.
function matchClass() { return null; }
function selGroupGid() { return null; }
function annBBoxWorld() { return null; }
function groupOutlineBox() { return null; }
function groupBlocker() { return null; }
function groupHandles() { return []; }

// Editing: match mode, groups, selection windows, counts and region capture.
function matchClick() {}
function expandToGroups(list) { return list.slice(); }
function selectionLive() { return false; }
function groupAnchor() { return null; }
function measureRefusal() { return ''; }
function geomSnapshot() { return {}; }
function scaleAnnFrom() {}
function pruneGroups() {}
const MEASURE_NAMES = {};
function selectInRect() { return []; }
function updateCountTally() {}
function nextCountNum(cat) {
  const nums = Object.values(state.pages).flat().filter((a) => a.type === 'count' && a.cat === cat).map((a) => Number(a.num) || 0);
  return nums.length ? Math.max(...nums) + 1 : 1;
}
function countColourFor() { return state.color; }
function compositeRegion() { return document.createElement('canvas'); }
async function copyCanvas() {}
async function chooseFormat() { return null; }
async function canvasToPdfBlob() { return new Blob([], { type: 'application/pdf' }); }

// Actions the key table calls that other parts of the page define (open, clipboard, stacking
// order, groups, delete and match mode).
function openViaDialog() {}
function copySelection() {}
function reorderSelection() {}
function groupSelection() {}
function ungroupSelection() {}
function deleteSelected() {}
function enterMatchMode() {}

// Growing the sheet, which the properties panel's sheet view offers.
function sheetGrowBy() {}
function applySheetGrow() {}
