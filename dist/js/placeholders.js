// Stand-ins for functions that later parts of the page define. Whoever builds the real one
// deletes its stand-in here.

function renderTabs() {}

// Project files.
const FILE_MAGIC = 'wq-annotator';
async function openProject() { throw new Error('Project files cannot be opened yet'); }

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

