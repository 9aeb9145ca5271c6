// Stand-ins for functions that later parts of the page define. Whoever builds the real one
// deletes its stand-in here.

// Tabs and recent files.
function renderTabs() {}
function captureTab() {}
function rememberRecent() {}

// Text editor, match mode, paste point, layers panel.
function commitTextEntry() {}
function exitMatchMode() {}
let lastPastePoint = null;
function renderLayers() {}

// Selection looks, groups and match classes.
function matchClass() { return null; }
function drawSelection() {}
function selGroupGid() { return null; }
function annBBoxWorld() { return null; }
function groupOutlineBox() { return null; }
function groupBlocker() { return null; }
function groupHandles() { return []; }

// Controls that follow the selection.
function syncEllipseShadeBtn() {}
function syncShapeStyleBar() {}
function renderProps() {}

