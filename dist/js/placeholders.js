// Stand-ins for functions that later parts of the page define. Whoever builds the real one
// deletes its stand-in here.

// Tabs and recent files.
function renderTabs() {}
function captureTab() {}
function rememberRecent() {}

// Match mode, layers panel.
function exitMatchMode() {}
function renderLayers() {}

// Selection looks, groups and match classes.
function matchClass() { return null; }
function selGroupGid() { return null; }
function annBBoxWorld() { return null; }
function groupOutlineBox() { return null; }
function groupBlocker() { return null; }
function groupHandles() { return []; }

// Controls that follow the selection.
function syncEllipseShadeBtn() {}
function syncShapeStyleBar() {}
function renderProps() {}

// Editing: match mode, groups, selection windows, the text bar, counts and region capture.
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
function syncTextButtons() {}
